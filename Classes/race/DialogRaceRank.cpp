/*
 * Holds what the race dialogs share: opening a layout, waiting for the race server, the countdown,
 * the award tip, granting the award and the helpers for rows and skeletons. A derived dialog sets
 * race, calls of_open and, if that succeeds, of_start_waiting; from then on of_times ticks every
 * second and calls the derived of_create_player_info once the server has answered or failed. A won
 * race goes through of_auto_send_award, which ends in the derived of_after_award. Derived classes
 * set own_row while drawing, so that a changed name can be redrawn through of_refresh_own.
 */
#include "race/DialogRaceRank.h"

#include <cstdio>

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kLoading[] = "csb/csb_ui_1080/effect_node_buy_loading.csb";
const char kLoadingName[] = "csb_node_race_loading";
const char kTip[] = "node_click_award_content";
const char kNotFetched[] = "label_race_standings_not_fetched";
// Ticks (seconds) the standings wait for the server before saying they
// could not be fetched; a later answer is still taken while the dialog is open.
constexpr int64_t kFetchWait = 10;

}  // namespace

// Needs race to be set already. On false there is no layout and no button is bound, so the caller
// must stop there and not start waiting.
bool DialogRaceRank::of_open(const Look& look) {
    look_ = look;
    // Argument text left by whoever opened this dialog is dropped, so it cannot reach a dialog
    // opened from here.
    g->dialog_argument.clear();
    // Rows count from 0, so -1 matches none.
    open_tip_row = -1;
    layout_root = PUI::of_create_dialog(this, look.layout, 0, g->dialog_scale, 60);
    if (!layout_root) {
        plat::logWarning("race standings: layout %s does not load", look.layout);
        return false;
    }
    g->of_set_ui_by_country(layout_root);
    layout_root->setName(look.root_name);
    race->of_show_server_id_test(this, "label_room_id");
    dialog_kit::on_click(layout_root, "button_close", [this] { on_close(); });
    // The key listener and the tap lead to the same on_close, so both ways of closing report to
    // the listener alike.
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    dialog_kit::on_click(layout_root, look.help_button, [this] { on_help(); });
    return true;
}

// Sends the request first, then covers the dialog with the loading movie, and runs the first tick
// at once instead of a second later. The movie is scaled by the width over 480, so a width of 1920
// gives 4.
void DialogRaceRank::of_start_waiting() {
    g->of_server_race_fetch(race->of_get_server_race_type(), race->server_room_id);
    const plat::Size v = g->visible_size;
    if (plat::Node* overlay =
            PUI::of_create_movie_by_csb_repeatforever(this, kLoading, v.width / 2, v.height / 2, 1999, v.width / 480))
        overlay->setName(kLoadingName);
    waiting_ = true;
    waited_ = 0;
    of_times();
}

// Replaces the loading movie with a text but leaves waiting_ set, which is why of_times can still
// draw the standings when an answer comes late.
void DialogRaceRank::of_fetch_timed_out() {
    plat::logWarning("%s: no answer from the race server; the standings are not shown", race->race_type.c_str());
    if (plat::Node* overlay = getChildByName(kLoadingName)) overlay->removeFromParent();
    const plat::Size v = g->visible_size;
    auto* text =
        plat::ui::Text::create(g->of_get_string_by_language("trans_language_race_standings_not_fetched"), "", 48);
    text->setTextAreaSize(plat::Size(v.width * 0.8f, 0));
    text->setTextHorizontalAlignment(plat::TextHAlignment::CENTER);
    text->setPosition(plat::Vec2(v.width / 2, v.height / 2));
    addChild(text, 1999, kNotFetched);
}

// Schedules itself again each second for as long as the dialog lives. It does two jobs: watching
// for the server's answer while waiting_ is set, and refreshing the countdown.
void DialogRaceRank::of_times() {
    const int server = g->magic->race_server_state;
    if (waiting_ && (server == race_server_state_answered || server == race_server_state_failed)) {
        // A failure shows the race's own players, as an answer would.
        waiting_ = false;
        // Only one of the two is on screen, the loading movie or, after a timeout, the text;
        // whichever it is makes room for the players.
        if (plat::Node* overlay = getChildByName(kLoadingName)) overlay->removeFromParent();
        if (plat::Node* text = getChildByName(kNotFetched)) text->removeFromParent();
        of_create_player_info();
        // The answer is used up here, so a later wait does not take it for its own.
        g->magic->race_server_state = race_server_state_idle;
    } else if (waiting_ && waited_++ == kFetchWait) {
        of_fetch_timed_out();
    }
    // Stands before the early return below, so the ticks go on even in a layout without a time
    // label.
    dialog_kit::after(this, 1.0f, [this] { of_times(); });
    plat::Node* holder = PUI::of_find_by_name(this, "node_count_down");
    // With an empty frame name the label is looked up directly under node_count_down; otherwise
    // the named frame is shown and searched.
    if (holder && *look_.count_down_frame) {
        holder = PUI::of_find_by_name(holder, look_.count_down_frame);
        if (holder) holder->setVisible(true);
    }
    auto* label = holder ? dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(holder, "label_time")) : nullptr;
    if (!label) return;
    const std::string left = race->of_get_time_left_string();
    // An empty string from the race means that no time is left.
    label->setString(left.empty() ? g->of_get_string_by_language("trans_language_finished") : left);
}

// Builds one row per call and comes back 0.02 seconds later for the next, so a long list does not
// stall a single frame: 50 rows are spread over about one second. next_row carries the progress
// between calls. The call that finds no row left starts the award of a won race and marks the
// scores as shown. The timers keep the view's pointer, so the view has to stay until the last row.
void DialogRaceRank::of_create_content(int content_height, plat::ui::ScrollView* view) {
    const std::vector<UserInfo> list = race->list_user;
    const int64_t n = static_cast<int64_t>(list.size());
    if (next_row < n) {
        const int64_t k = next_row;
        of_create_row(k, list[static_cast<size_t>(k)], content_height, view);
        next_row = k + 1;
        dialog_kit::after(this, 0.02f, [this, content_height, view] { of_create_content(content_height, view); });
        return;
    }
    if (race->of_get_race_state() == race_state_won) dialog_kit::after(this, 1.0f, [this] { of_auto_send_award(); });
    race->of_show_done();
}

// The row enters at x, slides to x1 in 0.2 seconds and settles at x2 in 0.1, so an x1 beyond x2
// gives a small overshoot. Without a view the row is added to the dialog itself. Returns null when
// the layout does not load.
plat::Node* DialogRaceRank::of_add_row(const char* layout, const std::string& name, int x, int y, int x1, int x2,
                                       plat::ui::ScrollView* view) {
    plat::Node* row = plat::LayoutLoader::createNode(layout);
    if (!row) {
        plat::logWarning("race standings: row layout %s does not load", layout);
        return nullptr;
    }
    g->of_set_ui_by_country(row);
    row->setPosition(plat::Vec2(static_cast<float>(x), static_cast<float>(y)));
    if (view) view->addChild(row, 6, name);
    else addChild(row, 6, name);
    const float fy = static_cast<float>(y);
    row->runAction(plat::Sequence::create(plat::MoveTo::create(0.2f, plat::Vec2(static_cast<float>(x1), fy)),
                                          plat::MoveTo::create(0.1f, plat::Vec2(static_cast<float>(x2), fy))));
    return row;
}

void DialogRaceRank::of_draw_head(plat::Node* node, const UserInfo& e) {
    plat::Node* holder = PUI::of_find_by_name(node, "node_user_icon");
    if (!holder) return;
    // Clears the old icon, so the same call serves the first drawing and a redraw after a change.
    holder->removeAllChildren();
    e.of_create_user_icon(holder, plat::Vec2(0, 0), 1.0f);
}

void DialogRaceRank::of_bind_own_head(plat::Node* node) {
    if (!dialog_kit::on_click(node, "button_user_head", [this] { on_open_user_head(); })) return;
    g->of_set_button_touch_effect(node, "button_user_head", "node_user_icon", "");
}

// One tip node serves all rows, and index tells which row opened it. The same row again closes the
// tip, another row refills it. True means that the tip is now open, so a caller can go on to place
// it.
bool DialogRaceRank::of_toggle_tip(const std::string& award, int64_t index, int lines) {
    plat::Node* tip = PUI::of_find_by_name(this, kTip);
    if (award.empty() || !tip) return false;
    if (tip->isVisible() && index == open_tip_row) {
        tip->setVisible(false);
        return false;
    }
    open_tip_row = index;
    tip->removeAllChildren();
    tip->setLocalZOrder(10000);
    tip->setVisible(true);
    if (lines > 0) g->of_create_award_help_info(tip, award, true, lines);
    else g->of_create_award_help_info(tip, award, true);
    // Ends the earlier hide timer: a tip opened at 0 seconds and reopened from another row at 2
    // would otherwise vanish at 3 instead of 5.
    tip->stopAllActions();
    tip->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::Hide::create()));
    return true;
}

void DialogRaceRank::of_place_tip_by(plat::Node* box_sprite, const char* frame_name) {
    plat::Node* tip = PUI::of_find_by_name(this, kTip);
    if (!tip || !box_sprite) return;
    plat::Vec2 at = box_sprite->convertToWorldSpace(box_sprite->getPosition());
    // Brings the point into the frame's own coordinates; if the frame is not found, the world
    // position is used unchanged.
    if (plat::Node* frame = PUI::of_find_by_name(this, frame_name)) at = frame->convertToNodeSpace(at);
    tip->setPosition(at + plat::Vec2(25, 36));
}

void DialogRaceRank::of_hide_tip_on_scroll() {
    plat::Node* tip = PUI::of_find_by_name(this, kTip);
    if (tip && tip->isVisible()) tip->setVisible(false);
}

// The key is stored even when the layout has no anchor for the hand, so the hint gets one chance
// per key. The flush writes it out at once, so it outlasts a sudden end of the program.
void DialogRaceRank::of_play_auto_hand_once(const char* key) {
    plat::UserDefault* defaults = plat::UserDefault::getInstance();
    if (defaults->getBoolForKey(key, false)) return;
    if (plat::Node* anchor = PUI::of_find_by_name(this, "node_head_click_effect")) {
        if (plat::Node* hand = PUI::of_create_movie_by_csb_repeatforever(
                anchor, "csb/csb_symbol/help_hand/hand_click.csb", 0, 0, 1, 1)) {
            hand->setName("csb_hand_click");
            hand->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::RemoveSelf::create()));
        }
    }
    defaults->setBoolForKey(key, true);
    defaults->flush();
}

void DialogRaceRank::of_add_award_box(plat::Node* holder, const std::string& skin, const plat::Vec2& at, float scale,
                                      bool enters) {
    if (!holder) return;
    auto* box = plat::spine::SkeletonAnimation::createWithFile("spine/box/spine_box_award.skel",
                                                               "spine/box/spine_box_award.atlas", 1.0f);
    if (!box) return;
    box->setSkin(skin);
    box->setPosition(at);
    box->setScale(scale);
    box->setName("spine_award_gift_box");
    if (enters) {
        box->setAnimation(0, "act_enter", false);
        // Queued behind the entering animation, so the idle loop starts when that one has ended.
        box->addAnimation(0, "act_idle", true);
    } else {
        box->setAnimation(0, "act_idle", true);
    }
    holder->addChild(box);
}

// The award is granted first and shown afterwards. If the gift dialog does not open, the grant
// stands and of_after_award still runs.
void DialogRaceRank::of_auto_send_award() {
    const RaceAwardInfo award = race->of_race_award_do();
    // Nothing was granted (the race was no longer won): nothing to show.
    if (award.award.empty()) return;
    g->gift_box_skin = award.skin;
    g->dialog_argument = "NEED_BOX_TOUCH:HAVE_AWARD" + award.award;
    // The gift dialog gets its award through dialog_argument, so the text must be set before
    // opening, and it is cleared on failure so that the next dialog does not pick it up.
    if (!SceneRouter::open_screen("DialogGiftShow", this, 999, nullptr)) g->dialog_argument.clear();
    of_after_award();
}

void DialogRaceRank::on_open_user_head() {
    if (look_.head_tap_sound) g->play_sound(kAvatarClick);
    // Passes this dialog as the listener, so the result comes back through doDialogAction.
    SceneRouter::open_screen("DialogSettingName", this, 999, this);
}

// Closes the dialog that reports, whatever its code, and redraws the player's own row only when
// the name has changed.
void DialogRaceRank::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    if (code != player_name_changed) return;
    const std::vector<UserInfo> list = race->list_user;
    // The list is read anew, so the new name is in it if the race has taken it over; the range
    // check covers an own row that was not set or no longer fits the list.
    if (own_row >= 0 && own_row < static_cast<int64_t>(list.size())) of_refresh_own(list[static_cast<size_t>(own_row)]);
}

void DialogRaceRank::on_help() {
    g->play_click();
    g->dialog_argument = race->race_type;
    if (!SceneRouter::open_screen("DialogHelpSingle", this, 999, nullptr)) g->dialog_argument.clear();
}

void DialogRaceRank::on_close() {
    g->play_click();
    // A dialog that reports its close leaves the closing to its listener, as DialogPubRaceStart
    // closes both. Without a listener, as after create(), it closes itself.
    if (look_.reports_close && listener) listener->doDialogAction(this, race_dialog_closed);
    else of_close_dialog();
}

void DialogRaceRank::of_pass_head_touches(plat::Node* row) {
    // Lets a drag that begins on the head also reach the scroll view beneath, so the list can
    // still be scrolled from there.
    if (auto* head = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(row, "button_user_head")))
        head->setSwallowTouches(false);
}

void DialogRaceRank::of_colour_own_name(plat::Node* node, const char* label, const plat::Color3B& colour) {
    if (plat::Node* name = PUI::of_find_by_name(node, label)) name->setColor(colour);
}

// Takes a path without an ending, so "spine/box/wood_box" loads the .skel and .atlas files of that
// name. Returns null when the holder is missing or the files do not load, which callers have to
// check before use.
plat::spine::SkeletonAnimation* DialogRaceRank::of_add_skeleton(plat::Node* holder, const std::string& path,
                                                                const std::string& name, int z_order) {
    if (!holder) return nullptr;
    auto* skeleton = plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", 1.0f);
    if (!skeleton) return nullptr;
    skeleton->setPosition(0, 0);
    skeleton->setName(name);
    holder->addChild(skeleton, z_order);
    return skeleton;
}

// Uses track 1 for both. Setting the first animation replaces whatever runs on that track, so
// repeated taps restart it instead of piling up.
void DialogRaceRank::of_play_then_loop(plat::spine::SkeletonAnimation* skeleton, const char* first, const char* loop) {
    if (!skeleton) return;
    skeleton->setAnimation(1, first, false);
    skeleton->addAnimation(1, loop, true);
}

void DialogRaceRank::of_add_finish_word(const char* holder_name, const std::string& path, const std::string& name) {
    auto* word = of_add_skeleton(PUI::of_find_by_name(this, holder_name), path, name, 1);
    if (!word) return;
    // The skins are named after language codes; a language outside this list keeps the skeleton's
    // default skin.
    for (const char* code : {"zh_fq", "zh", "en", "de", "ru", "es", "fr", "ja"})
        if (g->language == code) word->setSkin(code);
    of_play_then_loop(word, "enter", "idle");
}

// Forwards only real movement of the content, not the view's other events, to onScroll.
void DialogRaceRank::of_listen_scroll(plat::ui::ScrollView* view) {
    if (!view) return;
    view->addEventListener([this](plat::Ref*, plat::ui::ScrollView::EventType type) {
        if (type == plat::ui::ScrollView::EventType::CONTAINER_MOVED) onScroll();
    });
}

// The format must hold exactly one %d, since the number is passed as an int. Text beyond 63
// characters is cut off. "node_user_info_%d" with 3 gives "node_user_info_3".
std::string DialogRaceRank::numbered(const char* format, int64_t n) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(n));
    return text;
}
