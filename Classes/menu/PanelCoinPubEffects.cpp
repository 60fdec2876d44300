// The home bar's progress boxes, effects and answers, and its reduced form.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/EffectFlight.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/RenderTexture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "event/ReduzTreasure.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "menu/LayerStageMap.h"
#include "menu/PanelCoinPub.h"
#include "story/StoryManager.h"

using plat::Node;

namespace {

constexpr float kSlideSeconds = 0.5f;

}  // namespace

// Switches the bar to its reduced form. is_full_panel is cleared along with the nodes, so code
// that reads the flag sees the same form the player does.
void PanelCoinPub::of_close_other() {
    is_full_panel = false;
    for (const char* name : {"node_other", "node_ui_down", "button_setting"}) PUI::of_find_by_name_set_visible(this, name, false);
}

void PanelCoinPub::of_close_test() {
    for (const char* name : {"button_test_dis1", "button_test_dis2", "button_test_dis3"})
        PUI::of_find_by_name_set_visible(this, name, false);
}

void PanelCoinPub::of_refresh_coin() {
    const ReduzMagic& wallet = *g->magic;
    set_label(this, "label_coin_count_pub", wallet.money1);
    // cash_using is the sum of the chunks that of_play_use_cash_begin has sent off, so this label
    // drops as cash flies: with money3 at 500 and 120 in cash_using it reads 380.
    set_label(this, "label_cash_count_pub", wallet.money3 - wallet.cash_using);
    set_label(this, "label_box_key_count_top", wallet.box_key_count);
    set_label(this, "label_box_key_count_left", wallet.box_key_count);
}

// Draws the progress towards the next award box of the current area. award_box_state picks the
// box, and the parts that earlier boxes used up are taken off the count, so each box starts from
// zero again.
void PanelCoinPub::of_refresh_award_part() {
    Node* box = find("node_part_progress");
    if (!box) return;
    StoryManager* story = StoryManager::getInstance();
    const AreaConfig& area = story->get_area_data(story->area_id);
    const int64_t s = area.award_box_state;
    const int64_t n = area.award_box_number;
    const int64_t c = area.area_part_count;
    const int64_t p1 = area.part_number_1, p2 = area.part_number_2, p3 = area.part_number_3;
    const int64_t t = area.area_part_all_number;
    // Once the state reaches the number of boxes there is no next box, so the whole node is hidden
    // and the labels keep their old text.
    if (s >= n) {
        box->setVisible(false);
        return;
    }
    int64_t current = c;
    int64_t needed = p1;
    // On the map each box takes p1 parts and the last one takes what is left of the total. With p1
    // = 10, n = 3 and t = 25, box 2 needs 25 - 20 = 5 parts, and a count of 23 shows as 3 of 5.
    if (story->area_id == "map") {
        current = c - p1 * s;
        needed = s == n - 1 ? t - p1 * s : p1;
    } else if (s == 1) {
        // Outside the map each box has its own size. With p1 = 3, p2 = 4 and 5 parts done, the
        // second box shows 5 - 3 = 2 of 4, which is 50 percent.
        current = c - p1;
        needed = p2;
    } else if (s == 2) {
        current = c - p1 - p2;
        needed = p3;
    }
    // A box that needs no parts is full at once (and no percent divides by 0).
    const float percent = needed > 0 ? static_cast<float>(current) * 100.0f / static_cast<float>(needed) : 100.0f;
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(box, "loadingbar_progress"))) {
        bar->setPercent(percent);
    }
    set_label(box, "label_current", current);
    set_label(box, "label_needed", needed);
    of_swap_frame_and_box(box, "button_part_box", current >= needed);
}

// Holds the screen for 1.5 seconds before the box opens. The touch-enabled layout reaches beyond
// the panel's origin by 240 and 180 and takes presses meanwhile, so the box can't be pressed again
// during the delay.
void PanelCoinPub::of_paly_box_action() {
    auto* blocker = plat::ui::Layout::create();
    blocker->setContentSize(plat::Size(2400, 1440));
    blocker->setPosition(plat::Vec2(-240, -180));
    blocker->setTouchEnabled(true);
    addChild(blocker, 1, "panel");
    runAction(plat::Sequence::create(plat::DelayTime::create(1.5f),
                                     plat::CallFunc::create([this]() { of_open_box_call_back(); })));
}

void PanelCoinPub::of_open_box_call_back() {
    // The blocker goes after on_part_box has run, so touches stay held until the box is dealt
    // with. The name must match the one given in of_paly_box_action.
    on_part_box();
    removeChildByName("panel");
}

void PanelCoinPub::of_part_play_effect() {
    Node* box = find("node_part_progress");
    Node* star = box ? PUI::of_find_by_name(box, "sp_star1") : nullptr;
    if (!star || !star->getParent()) return;
    // The star's position is relative to its own parent, but the effect becomes a child of this
    // panel, so the point goes through world space into the panel's space.
    const plat::Vec2 world = star->getParent()->convertToWorldSpace(star->getPosition());
    const plat::Vec2 at = convertToNodeSpace(world);
    Node* effect = PUI::of_create_movie_by_csb_once(this, "csb/csb_effect1/effect_home_succ_add_task.csb", at.x, at.y,
                                                    9, g->dialog_scale);
    if (effect) g->of_set_ui_by_country(effect);
    g->play_sound("music/sound_progress_star.mp3");
}

// Moves a named node to an absolute position within its parent. Since the target is not an offset,
// calling it twice ends at the same place; a missing node is skipped.
void PanelCoinPub::of_slide(const std::string& name, float x, float y) {
    Node* node = find(name);
    if (!node) return;
    // A slide still running the other way would go on moving the node beside the new one, so it is
    // stopped first.
    node->stopAllActions();
    node->runAction(plat::MoveTo::create(kSlideSeconds, plat::Vec2(x, y)));
}

// Clears the home bar off the screen edges. Kind 1 leaves node_ui_info where it is and hides just
// the progress box; other kinds slide the whole info node up by 300. effect_state becomes 1 at
// once, while the slides are still running.
void PanelCoinPub::of_effect_out(int kind) {
    if (kind == 1) PUI::of_find_by_name_set_visible(this, "node_part_progress", false);
    else of_slide("node_ui_info", 0, 300);
    of_slide("node_other_left_effect", -380, 0);
    of_slide("node_other_right_effect", 380, 0);
    of_slide("node_ui_down_left_effect", 0, -300);
    of_slide("node_ui_down_right_effect", 300, 0);
    effect_state = 1;
}

// Undoes of_effect_out, setting effect_state to 2 at the start of the slides. It should get the
// same kind, because the progress box is shown again for kind 1 alone.
void PanelCoinPub::of_effect_in(int kind) {
    Node* info = find("node_ui_info");
    if (info) info->stopAllActions();
    if (kind == 1) {
        // Kind 1 puts the info node in place without a slide. Its actions were stopped above,
        // otherwise a slide left from another kind would carry it off again.
        if (info) info->setPosition(0, 0);
        PUI::of_find_by_name_set_visible(this, "node_part_progress", true);
    } else {
        of_slide("node_ui_info", 0, 0);
    }
    for (const char* name :
         {"node_other_left_effect", "node_other_right_effect", "node_ui_down_left_effect", "node_ui_down_right_effect"})
        of_slide(name, 0, 0);
    effect_state = 2;
}

void PanelCoinPub::of_layout_show(bool show) {
    if (show) of_play_use_cash(g->magic->cash_spend);
    else PUI::of_find_by_name_set_visible(this, "layer_money_effect", false);
}

void PanelCoinPub::of_money3_layout_show() {
    PUI::of_find_by_name_set_visible(this, "layer_money_effect", true);
    PUI::of_find_by_name_set_visible(this, "panel_dialog_back_money_effect", false);
}

// Plays the spending of cash as a flight of chunks. The effect label starts from money3 and each
// chunk counts it down, while cash_using grows by the same amount.
void PanelCoinPub::of_play_use_cash(int64_t amount) {
    PUI::of_find_by_name_set_visible(this, "layer_money_effect", true);
    PUI::of_find_by_name_set_visible(this, "panel_dialog_back_money_effect", true);
    set_label(this, "label_cash_count_pub_effect", g->magic->money3);
    if (Node* light = find("node_effect_light")) {
        light->setPosition(0, 0);
        // cash_point is in world space, so it is converted for the light's parent. This comes
        // before the shares are started, because each chunk reads the light's position as its
        // target.
        if (Node* up = light->getParent()) light->setPosition(up->convertToNodeSpace(g->magic->cash_point));
    }
    EffectFlight::of_spend_in_shares(this, amount, [this](int64_t chunk) { of_play_use_cash_begin(chunk); });
    g->play_sound("music/sound_money_fly_much.mp3");
}

void PanelCoinPub::of_play_use_cash_begin(int64_t chunk) {
    ReduzMagic& wallet = *g->magic;
    // The chunk is booked before the nodes are looked up, so the amounts stay right even when a
    // node is missing and no coin flies.
    wallet.cash_using += chunk;
    Node* frame = find("sp_cash_frame_effect");
    Node* start = frame ? PUI::of_find_by_name(frame, "node_money_effect_start") : nullptr;
    Node* light = find("node_effect_light");
    if (frame && start && light) {
        // Start and target both have to be in the frame's space, as the coin flies inside the
        // frame; the light lives elsewhere and is converted through world space.
        const plat::Vec2 to = frame->convertToNodeSpace(light->convertToWorldSpace(plat::Vec2(0, 0)));
        EffectFlight::of_play_coin_add_one(frame, start->getPosition(), to,
                                         plat::CallFunc::create([this, chunk]() { of_play_use_cash_end(chunk); }), 5);
    }
    EffectFlight::of_count_down(this, "label_cash_count_pub_effect", chunk);
}

// Plays the burst where a coin lands. The chunk is not needed here, since of_play_use_cash_begin
// has already booked it.
void PanelCoinPub::of_play_use_cash_end(int64_t /*chunk*/) {
    if (Node* light = find("node_effect_light")) {
        PUI::of_create_movie_by_csb_once(light, "csb/csb_effect1/effect_collect.csb", 0, 0, 1, 0.5f);
    }
}

void PanelCoinPub::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    // A recovered account leaves for the map at once, so the refresh below is skipped for a scene
    // that is about to go.
    if (code == account_recovered) {
        on_to_map();
        return;
    }
    if (code == open_golden_ticket) SceneRouter::open_screen("DialogGoldenTicket", this, 999, this);
    // Brings coin_shown level with the wallet, ending any lag left by of_add_coin_show.
    coin_shown = g->magic->money1;
    of_refresh();
}

void PanelCoinPub::on_to_map_post() {
    g->of_init_model("001");
    StoryManager::getInstance()->area_id = "map";
    // The argument is set before the scene is replaced so that it is ready when the new scene
    // starts up.
    g->dialog_argument = "open_room_task";
    SceneRouter::replace_scene("LayerStageMap");
}

void PanelCoinPub::on_start_max_level(int64_t level_index) {
    g->play_click();
    Node* up = getParent();
    // A level starts just when the parent is a LayerStageMap and also bears this name; under any
    // other parent the press makes its click and does nothing more.
    auto* map = dynamic_cast<LayerStageMap*>(up);
    if (map && map->getName() == "layer_long_map_current") map->of_start(level_index);
}

void PanelCoinPub::of_add_coin_show(int64_t n) {
    // The shown amount never passes the wallet: 90 shown plus 20 with 100 owned gives 100.
    coin_shown = std::min<int64_t>(coin_shown + n, g->magic->money1);
    of_refresh_coin();
}

// Draws the running scene into a texture, saves it as a PNG named by size and language, and
// returns it. The result is null when no scene runs or the texture can't be created.
plat::RenderTexture* PanelCoinPub::of_screen_shot() {
    plat::Scene* scene = plat::Director::getInstance()->getRunningScene();
    const plat::Size size = g->visible_size;
    plat::RenderTexture* shot = scene ? plat::RenderTexture::create(static_cast<int>(size.width),
                                                                    static_cast<int>(size.height))
                                      : nullptr;
    if (!shot) return nullptr;
    std::vector<std::pair<Node*, bool>> hidden;
    for (const char* name : {"node_spine_baby_position", "csbnode_panel_baby_task_icons"}) {
        if (Node* node = PUI::of_find_by_name(scene, name)) {
            hidden.emplace_back(node, node->isVisible());
            node->setVisible(false);
        }
    }
    shot->beginWithClear(0, 0, 0, 0);
    shot->visit(scene);
    shot->end();
    // Each node gets back the visibility it had before, so one that was already hidden stays
    // hidden.
    for (const auto& [node, visible] : hidden) node->setVisible(visible);
    shot->saveToFile("png/screenshot_" + PF::tostring(size.width) + "_" + PF::tostring(size.height) + "_" +
                         g->language + ".png",
                     plat::RenderTexture::Format::PNG, true);
    return shot;
}

void PanelCoinPub::of_treasure_map_show() {
    if (g->treasure && g->treasure->of_is_doing()) SceneRouter::open_screen("DialogTreasureMain", this, 5000, nullptr);
}
