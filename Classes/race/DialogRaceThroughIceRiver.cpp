#include "race/DialogRaceThroughIceRiver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"
#include "race/DialogRaceRank.h"
#include "race/DialogRaceThroughIceRiverEnd.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kRiver[] = "scroll_view_race_through_ice_river";
const char kFirstKey[] = "race_through_ice_river_first";

std::string numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

std::string players_text(int n) { return numbered("%d/100", n); }

void pulse(plat::Node* node, float up, float down) {
    if (node) node->runAction(plat::Sequence::create(plat::ScaleTo::create(up, 1.2f), plat::ScaleTo::create(down, 1.0f)));
}

void pop(plat::Node* head, float delay, float a, float b, float c) {
    head->runAction(plat::Sequence::create(plat::DelayTime::create(delay), plat::ScaleTo::create(0.05f, a),
                                           plat::ScaleTo::create(0.05f, b), plat::ScaleTo::create(0.05f, c)));
}

void resume_music() {
    if (g->music_on) plat::AudioEngine::getInstance()->resumeBackgroundMusic();
}

}  // namespace

DialogRaceThroughIceRiver* DialogRaceThroughIceRiver::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_laid_out_dialog<DialogRaceThroughIceRiver>(parent, z_order, listener);
}

DialogRaceThroughIceRiver* DialogRaceThroughIceRiver::create() { return make(nullptr, 0, nullptr); }

UserRaceInfo* DialogRaceThroughIceRiver::race() const { return g->race_through_ice_river; }

int DialogRaceThroughIceRiver::own_score() const { return race() ? race()->race_score_self : 0; }

plat::Node* DialogRaceThroughIceRiver::of_point(int k) {
    plat::Node* content = PUI::of_find_by_name(this, "node_race_content");
    return content ? PUI::of_find_by_name(content, numbered("panel_point%d", k)) : nullptr;
}

void DialogRaceThroughIceRiver::of_river_position(int point, float& percent, plat::Vec2& jump) {
    struct Place {
        float percent;
        plat::Vec2 jump;
    };
    static const Place kPlaces[] = {{0, {758, 100}},   {10, {628, 138}},  {30, {674, -26}}, {50, {690, -132}},
                                    {70, {609, -169}}, {85, {618, 102}}, {100, {694, 168}}};
    if (point >= 1 && point <= 7) {
        percent = kPlaces[point - 1].percent;
        jump = kPlaces[point - 1].jump;
    } else {
        percent = -1;
        jump = plat::Vec2(758, 100);
    }
}

void DialogRaceThroughIceRiver::of_init_ui() {
    open_mode = g->dialog_argument;
    g->dialog_argument.clear();
    first_show = false;
    if (!of_init_layout("csb/csb_ui_1080/race/through_ice_river.csb", 60, 45) || !race()) return;
    root->setName("csb_dialog_main_through_ice_river");
    g->play_sound("music/sound_fantasy_space_main.mp3");
    plat::AudioEngine::getInstance()->pauseBackgroundMusic();

    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, kRiver));
    float width = g->visible_size.width;
    if (view && view->getParent()) {
        const plat::Vec2 a = view->getParent()->convertToNodeSpace(plat::Vec2(0, 0));
        const plat::Vec2 b =
            view->getParent()->convertToNodeSpace(plat::Vec2(g->visible_size.width, g->visible_size.height));
        width = b.x - a.x;
        view->setPositionX(a.x);
        view->setScrollBarEnabled(false);
        view->setContentSize(plat::Size(width, view->getContentSize().height));
        if (plat::Node* top = PUI::of_find_by_name(root, "node_top")) top->setPositionY(b.y);
        if (plat::Node* base = PUI::of_find_by_name(root, "node_base")) base->setPositionY(a.y);
    }
    if (plat::ui::Button* close = dialog_kit::on_click(root, "button_close", [this] { on_close(); }))
        close->setPositionX(width * 0.5f - 120);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    if (plat::ui::Button* help = dialog_kit::on_click(root, "button_help", [this] { on_help(); }))
        help->setPositionX(width * -0.5f + 120);
    dialog_kit::on_click(root, "button_continue", [this] { on_continue(); });

    const struct {
        const char* name;
        plat::Vec2 by;
        float seconds;
    } drift[] = {{"node_cloud1", {200, 0}, 10}, {"node_cloud2", {500, 0}, 15}, {"node_hotballon1", {0, 30}, 3},
                 {"node_hotballon2", {0, 60}, 2}};
    for (const auto& d : drift)
        if (plat::Node* node = PUI::of_find_by_name(root, d.name))
            node->runAction(plat::RepeatForever::create(
                plat::Sequence::create(plat::MoveBy::create(d.seconds, d.by), plat::MoveBy::create(d.seconds, -d.by))));

    const int score = own_score();
    std::string sentence;
    if (open_mode == "fail") {
        sentence = g->of_get_string_by_language("trans_language_fantasy_space_failed");
    } else if (score == 0) {
        sentence = g->of_get_string_by_language("trans_language_fantasy_space_desc");
    } else if (score == 7) {
        sentence = g->of_get_string_by_language("trans_language_fantasy_space_succeed");
    } else {
        sentence = g->of_get_string_by_language("trans_language_fantasy_space_more_levels");
        PF::replaceall(sentence, "%s", std::to_string(7 - score));
    }
    PUI::of_find_by_name_text_set_text(root, "trans_language_fantasy_space_rule4", sentence);
    PUI::of_find_by_name_text_set_text(root, "label_level", numbered("%d/7", score));
    of_times();

    for (int k = 1; k <= 9; ++k) {
        if (plat::ui::Button* point = dialog_kit::on_click(root, numbered("button_click_%d", k), [this, k] {
                on_button_click(k);
            }))
            point->setSwallowTouches(false);
    }

    const int n_in = static_cast<int>(race()->list_user.size());
    const int n_out = static_cast<int>(race()->list_user_removed.size());
    int blocks = score;
    if (open_mode == "show") {
        PUI::of_find_by_name_text_set_text(root, "label_player", players_text(n_in));
        // A won race whose end dialog was closed before it opened: the award
        // is reached from the race icon too.
        if (race()->of_get_race_state() == race_state_won && score >= 7)
            dialog_kit::after(this, 1.5f, [this] { of_race_over(true); });
    } else {
        of_set_scroll_veiw_enabled(false);
        dialog_kit::after(this, 2.5f, [this] { of_set_scroll_veiw_enabled(true); });
        if (open_mode == "succ") blocks = score - 1;
        PUI::of_find_by_name_text_set_text(root, "label_player", players_text(n_in + n_out));
        dialog_kit::after(this, 3.0f, [this] { of_update_race_ui(); });
        if (score == 7) dialog_kit::after(this, 4.0f, [this] { of_race_over(true); });
        if (open_mode == "fail") {
            PUI::of_find_by_name_set_visible(root, "sp_desc_frame", false);
            dialog_kit::after(this, 4.0f, [this] { of_race_over(false); });
        }
    }
    for (int k = 1; k <= 7; ++k) {
        plat::Node* block = PUI::of_find_by_name(root, numbered("node_block_%d", k));
        if (!block) continue;
        if (k < blocks) {
            block->setVisible(false);
        } else {
            block->runAction(plat::RepeatForever::create(plat::Sequence::create(
                plat::MoveBy::create(2.0f, plat::Vec2(0, 20)), plat::MoveBy::create(2.0f, plat::Vec2(0, -20)))));
        }
    }

    const int m = open_mode == "fail" ? score + 1 : score;
    float percent = -1;
    plat::Vec2 jump;
    of_river_position(m, percent, jump);
    if (view && percent >= 0) view->jumpToPercentHorizontal(percent);
    if (plat::UserDefault::getInstance()->getBoolForKey(kFirstKey, true)) {
        first_show = true;
        if (view) view->jumpToPercentHorizontal(100);
        dialog_kit::after(this, 0.8f, [this] { of_to_left(); });
    }
    int start = 1;
    if (score >= 1 && score <= 7) start = open_mode == "succ" ? score : score + 1;
    of_create_player_head(of_point(start), n_in + n_out, jump);
}

void DialogRaceThroughIceRiver::of_create_player_head(plat::Node* point, int count, const plat::Vec2& jump) {
    const int n = std::min(count, 30);
    if (!point || n <= 0) return;
    const std::vector<plat::Vec2> places = UserRaceInfo::of_get_ice_river_icon_pos(point, n, 125);
    std::vector<UserInfo> heads = of_get_head_info(n);
    const int total = static_cast<int>(places.size());
    // The jumps go in four groups; with fewer than four heads, one a group.
    const int group = std::max(1, total / 4);
    plat::FileUtils* files = plat::FileUtils::getInstance();
    for (int i = 0; i < total; ++i) {
        const std::string name = numbered("sp_head_icon%d", i);
        if (heads.empty()) continue;
        const size_t j = static_cast<size_t>(std::rand()) % heads.size();
        const std::string picture = "baby/user_icon/" + (i == 0 ? g->player_icon : heads[j].user_icon) + ".png";
        if (!files->isFileExist(picture)) continue;
        plat::Sprite* head = plat::Sprite::create(picture);
        if (head) {
            head->setAnchorPoint(plat::Vec2(0.5f, 0));
            head->setPosition(places[static_cast<size_t>(i)]);
            point->addChild(head, total - i, name);
            const float extra = first_show ? 2.0f : 0.0f;
            if (i > 0) {
                head->setScale(0.7f);
                if (open_mode == "show") {
                    pop(head, extra + 0.6f + 0.02f * static_cast<float>(i), 0.6f, 0.8f, 0.7f);
                } else {
                    const float wait = i <= group ? 0 : 0.1f * static_cast<float>((i - 1) / group);
                    if (of_is_remove(heads[j].user_name))
                        dialog_kit::after(this, wait + 1.3f, [this, jump, name] { of_panel1_to_panel2(jump, name); });
                }
            } else {
                head->setScale(0.8f);
                const char* outline = "baby/user_icon/outerline_current.png";
                if (files->isFileExist(outline))
                    if (plat::Sprite* frame = plat::Sprite::create(outline)) {
                        frame->setPosition(91, 91);
                        head->addChild(frame, 1, "head_frame");
                    }
                if (open_mode == "show") pop(head, extra + 0.3f, 0.7f, 0.9f, 0.8f);
                else if (open_mode == "succ")
                    dialog_kit::after(this, 1.0f, [this, jump, name] { of_panel1_to_panel2(jump, name); });
            }
        }
        heads.erase(heads.begin() + static_cast<std::ptrdiff_t>(j));
    }
}

std::vector<UserInfo> DialogRaceThroughIceRiver::of_get_head_info(int count) {
    const std::vector<UserInfo>& in = race()->list_user;
    const std::vector<UserInfo>& out = race()->list_user_removed;
    std::vector<UserInfo> list;
    if (open_mode == "show") {
        for (int i = 0; i < count && i < static_cast<int>(in.size()); ++i) list.push_back(in[static_cast<size_t>(i)]);
        return list;
    }
    const int k = std::min(static_cast<int>(out.size()), 4 + std::rand() % 4);
    for (int i = 0; i < count; ++i) {
        if (i < k) list.push_back(out[static_cast<size_t>(i)]);
        else if (i - k < static_cast<int>(in.size())) list.push_back(in[static_cast<size_t>(i - k)]);
        else break;
    }
    return list;
}

bool DialogRaceThroughIceRiver::of_is_remove(const std::string& name) {
    for (const UserInfo& u : race()->list_user)
        if (u.user_name == name) return true;
    return false;
}

void DialogRaceThroughIceRiver::of_panel1_to_panel2(const plat::Vec2& jump, const std::string& head_name) {
    const int score = own_score();
    const int first = open_mode == "fail" ? score + 1 : score;
    plat::Node* from = of_point(first);
    plat::Node* to = of_point(first + 1);
    plat::Node* head = from ? from->getChildByName(head_name) : nullptr;
    if (!to || !head) return;
    g->play_sound("music/sound_fantasy_space_avatar_jump.mp3");
    head->retain();
    const int z = head->getLocalZOrder();
    head->removeFromParentAndCleanup(false);
    to->addChild(head, z, head_name);
    head->release();
    head->setPosition(head->getPosition() - jump);
    head->runAction(plat::Sequence::create(plat::JumpBy::create(0.3f, jump, 200, 1), plat::RotateTo::create(0.05f, 4),
                                           plat::RotateTo::create(0.1f, -4), plat::RotateTo::create(0.05f, 0)));
}

void DialogRaceThroughIceRiver::of_update_race_ui() {
    if (open_mode == "show") return;
    dialog_kit::after(this, 0.5f, [this] { of_create_light_spine(); });
    const int score = own_score();
    const int k = open_mode == "fail" ? score : score - 1;
    const int m = open_mode == "fail" ? score + 1 : score;
    plat::Node* block = PUI::of_find_by_name(this, numbered("sp_block_%d", k));
    if (!block) {
        race()->of_show_done();
        return;
    }
    const plat::Vec2 at = block->getPosition();
    block->stopAllActions();
    block->setVisible(false);
    if (plat::Node* content = PUI::of_find_by_name(this, "node_race_content")) {
        // Without the crush skeleton only its effect is skipped.
        if (auto* crush = plat::spine::SkeletonAnimation::createWithFile(
                "spine/ui/ui_ice_river_main_stone_crush.skel", "spine/ui/ui_ice_river_main_stone_crush.atlas", 1.0f)) {
            crush->setPosition(at);
            content->addChild(crush, 0);
            crush->setAnimation(1, "animation", false);
        }
        if (plat::Node* point = of_point(m)) {
            const std::vector<plat::Node*> heads = point->getChildren();
            for (auto it = heads.rbegin(); it != heads.rend(); ++it) {
                const int h = std::rand() % 40;
                const bool even = std::rand() % 2 == 0;
                const plat::Vec2 by(even ? static_cast<float>(h + 20) : static_cast<float>(-20 - h), -900);
                (*it)->runAction(plat::Spawn::create(plat::JumpBy::create(1.0f, by, 700, 1),
                                                     plat::RotateTo::create(1.0f, even ? 90.0f : -90.0f)));
            }
        }
    }
    g->play_sound("music/sound_fantasy_space_avatar_down.mp3");
    race()->of_show_done();
}

void DialogRaceThroughIceRiver::of_create_light_spine() {
    plat::Node* label = PUI::of_find_by_name(this, "label_player");
    PUI::of_find_by_name_text_set_text(this, "label_player", players_text(static_cast<int>(race()->list_user.size())));
    pulse(label, 0.1f, 0.1f);
    g->play_sound("music/sound_fantasy_space_match100.mp3");
    if (auto* light = DialogRaceRank::of_add_skeleton(PUI::of_find_by_name(this, "node_light_spine2"),
                                                      "spine/ui/ui_ice_river_light", "spine_light_effect2", 0))
        light->setAnimation(1, "animation", false);
}

void DialogRaceThroughIceRiver::of_race_over(bool won) {
    if (!won) {
        pulse(PUI::of_find_by_name(this, "node_pos_center"), 0.2f, 0.1f);
        return;
    }
    if (getChildByName("dialog_race_through_ice_river_end")) return;
    DialogRaceThroughIceRiverEnd* end = DialogRaceThroughIceRiverEnd::create();
    if (!end) return;
    end->listener = this;
    end->parent = this;
    addChild(end, 999, "dialog_race_through_ice_river_end");
}

void DialogRaceThroughIceRiver::on_button_click(int k) {
    plat::log(plat::LogLevel::Debug, "ice river", "click:%d", k);
    const int c = own_score() + 1 + (open_mode == "fail" ? 1 : 0);
    if (k < c) return;
    plat::Node* hint = PUI::of_find_by_name(this, "node_hint");
    plat::Node* content = hint ? PUI::of_find_by_name(hint, "label_hint_content") : nullptr;
    if (!content) return;
    std::string text;
    if (k == c) {
        text = g->of_get_string_by_language("trans_language_fantasy_space_click");
        PF::replaceall(text, "%s", std::to_string(race()->list_user.size()));
    } else {
        text = g->of_get_string_by_language(k < 8 ? "trans_language_fantasy_space_guide2"
                                                  : "trans_language_fantasy_space_guide3");
    }
    PUI::of_find_by_name_text_set_text(hint, "label_hint_content", text);
    static const float kX[] = {530, 1288, 1916, 2590, 3280, 3889, 4507, 5201, 5900};
    static const float kY[] = {420, 520, 658, 632, 500, 331, 433, 601, 590};
    if (k <= 9) hint->setPosition(kX[k - 1], kY[k - 1]);
    hint->setVisible(true);
    hint->stopAllActions();
    hint->runAction(plat::Sequence::create(plat::DelayTime::create(2.0f), plat::Hide::create()));
}

void DialogRaceThroughIceRiver::of_times() {
    dialog_kit::after(this, 1.0f, [this] { of_times(); });
    plat::Node* count_down = PUI::of_find_by_name(this, "node_count_down");
    plat::Node* frame = count_down ? PUI::of_find_by_name(count_down, "sp_pub_count_down") : nullptr;
    if (!frame) return;
    frame->setVisible(true);
    const std::string left = race()->of_get_time_left_string();
    PUI::of_find_by_name_text_set_text(frame, "label_time",
                                       left.empty() ? g->of_get_string_by_language("trans_language_finished") : left);
}

void DialogRaceThroughIceRiver::of_to_left() {
    if (auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(this, kRiver)))
        view->scrollToLeft(1.0f, false);
    plat::UserDefault::getInstance()->setBoolForKey(kFirstKey, false);
    plat::UserDefault::getInstance()->flush();
}

void DialogRaceThroughIceRiver::of_set_scroll_veiw_enabled(bool on) {
    if (auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(this, kRiver))) view->setEnabled(on);
}

void DialogRaceThroughIceRiver::on_close() {
    g->play_click();
    if (open_mode == "show") resume_music();
    if (listener) listener->doDialogAction(this, race_dialog_closed);
    else of_close_dialog();
}

void DialogRaceThroughIceRiver::on_help() {
    g->play_click();
    g->dialog_argument = "race_type_through_ice_river";
    if (!SceneRouter::open_screen("DialogHelpSingle", this, 999, nullptr)) g->dialog_argument.clear();
}

void DialogRaceThroughIceRiver::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    if (code != race_dialog_closed) return;
    resume_music();
    if (listener) listener->doDialogAction(this, race_dialog_closed);
    else of_close_dialog();
}
