/*
 * Runs a board of nine boxes, each opened with one key for a prize drawn by weight from a text
 * file. Opening a box pays and saves first, then plays the effects, and a short delay later
 * decides what follows: a fresh board when all nine are open, or the next random box in automatic
 * mode. The box states and the automatic flag are shared by taps, timers and buttons, so each step
 * checks them again when it runs. Keys can also be earned from a video or bought with coins, and a
 * repeating timer refreshes the balances whatever changed them.
 */
#include "event/DialogKeyBoxMain.h"

#include "baby/BabyPub.h"
#include "baby/BabyTask.h"
#include "baby/PanelBabyTaskCollect.h"
#include "baby/PanelBabyTaskIcons.h"
#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "event/DialogKeyBoxBuy.h"
#include "event/EventDialog.h"
#include "event/WeightedDraw.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_key_box_main.csb";
const char kBoardLayout[] = "csb/csb_ui_1080/key_box/panel_key_box_main.csb";
const char kOpenEffect[] = "csb/csb_ui_1080/key_box/effect_keybox_exp_one.csb";
const char kWeights[] = "config/config_box_key_award_weight.txt";
const char kBoard[] = "csbnode_boxes_panel";
const char kVideo[] = "n_video_key_box";
// Also the range of the layout's numbered names: "button_open_box_0" to "button_open_box_8", and
// "node_key_box0" to "node_key_box8".
constexpr int kBoxes = 9;
constexpr int64_t kTenKeysCoins = 1500;

std::string number(int64_t n) { return PF::tostring(static_cast<long long>(n)); }

// Plays the named part of the layout's timeline on the node.
void play_part(plat::Node* node, const char* layout, const char* part, bool loop) {
    if (!node) return;
    // This stops everything running on the node, not just an earlier timeline, so any other action
    // must be started after this call.
    node->stopAllActions();
    if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(layout)) {
        node->runAction(timeline);
        timeline->play(part, loop);
    }
}

}  // namespace

DialogKeyBoxMain* DialogKeyBoxMain::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogKeyBoxMain>(parent_layer, z_order, listener);
}

// Each line reads as a weight, a colon and an award. The award is parsed and written out again in
// one form, so a good named box_key with a count of 2 becomes "box_key,2;", and a timed one gets
// an "m" after its count. Lines without a colon, with a weight of zero or less, or with no goods
// are left out.
std::vector<KeyBoxPrize> DialogKeyBoxMain::of_read_award_pool(const std::string& text, int64_t max_level) {
    std::vector<KeyBoxPrize> pool;
    for (const std::string& line : PF::spilt(PF::key_format(text, "award"), "\n")) {
        const std::vector<std::string> parts = PF::spilt(line, ":");
        if (parts.size() < 2) continue;
        const int64_t weight = award_read_number(parts[0]);
        if (weight <= 0) continue;
        const std::vector<struct_award_info> goods = g->magic->of_parse_award_string(parts[1]);
        bool timed = false;
        std::string award;
        for (const struct_award_info& good : goods) {
            timed = timed || good.is_minute;
            award += good.name + "," + number(good.count) + (good.is_minute ? "m" : "") + ";";
        }
        // One timed good drops the whole line while the level is 9 or lower; from level 10 on,
        // such lines stay in the pool.
        if (award.empty() || (max_level <= 9 && timed)) continue;
        pool.push_back({award, weight});
    }
    return pool;
}

// The weights are listed in pool order, so the drawn index fits both lists. A negative index means
// nothing could be drawn and gives an empty prize.
std::string DialogKeyBoxMain::of_draw_prize(const std::vector<KeyBoxPrize>& pool) {
    std::vector<int64_t> weights;
    for (const KeyBoxPrize& prize : pool) weights.push_back(prize.weight);
    const int i = of_weighted_index(weights);
    return i < 0 ? "" : pool[static_cast<size_t>(i)].award;
}

void DialogKeyBoxMain::of_init_list_award() {
    list_award_pool = of_read_award_pool(plat::FileUtils::getInstance()->getStringFromFile(kWeights),
                                         g->magic->match3_max_level);
    // An empty pool is only logged here; opening a box then returns before a key is spent.
    if (list_award_pool.empty())
        plat::logWarning("DialogKeyBoxMain: %s is missing or holds no prize to draw; the boxes do not open", kWeights);
}

void DialogKeyBoxMain::of_init_ui() {
    if (!load_layout_closing_at_once(*this, kLayout, 60)) return;
    root->setName("csb_node_dialoge_key_box_main_current");
    is_auto_open = false;
    of_init_list_award();

    dialog_kit::on_click(root, "button_close_key_box", [this] { on_close(); });
    dialog_kit::on_click(root, "button_box_key_auto_open", [this] { on_auto_start(); });
    dialog_kit::on_click(root, "button_box_key_auto_stop", [this] { on_auto_stop(); });
    dialog_kit::on_click(root, "button_help_key_box", [this] { on_help_box_key(); });
    dialog_kit::on_click(root, "button_key_box_ad", [this] { on_ad_get_key(); });
    dialog_kit::on_click(root, "button_key_box_buy10", [this] { on_buy_key_10(); });
    dialog_kit::on_click(root, "button_add_key_box", [this] { on_buy_keys(); });
    of_add_key_listener("button_close_key_box", [this](plat::ui::Button*) { on_close(); });
    g->of_set_button_touch_effect(PUI::of_find_by_name(root, "node_adjust_to_left_pos"), "button_add_key_box",
                                  "sp_box_key_frame", "");
    PUI::of_find_by_name_set_visible(root, "button_key_box_ad", g->of_video_can_play(kVideo));
    PUI::of_find_by_name_set_visible(root, "button_box_key_auto_stop", false);
    // The first call fills the labels and starts the repeating refresh.
    of_timing();

    DialogKeyBoxBuy::of_fit_edges(root);
    const plat::Vec2 corner(0, 0);
    // The screen corner, seen from the parent, measures how far the parent sits from the edge. At
    // an unscaled parent 200 units from the left it converts to -200, so the node moves 100 left,
    // half the gap. The button row below does the same vertically.
    if (plat::Node* role = PUI::of_find_by_name(root, "node_role"); role && role->getParent())
        role->setPositionX(role->getPositionX() + 0.5f * role->getParent()->convertToNodeSpace(corner).x);
    if (plat::Node* buttons = PUI::of_find_by_name(root, "node_button_auto"); buttons && buttons->getParent())
        buttons->setPositionY(buttons->getPositionY() + 0.5f * buttons->getParent()->convertToNodeSpace(corner).y);

    // The dressed baby with its wish bubble, whose first wish waits a full period.
    spine_baby = BabyPub::getInstance()->createSpine();
    // The wish bubble is made only when there is both a baby and a place for it. Otherwise the
    // pointer is reset, which later code reads as having no baby to animate.
    if (plat::Node* holder = PUI::of_find_by_name(root, "node_role_position"); spine_baby && holder) {
        baby_task_collect = BabyPub::getInstance()->of_create_baby_task_collect(spine_baby);
        if (baby_task_collect) baby_task_collect->of_reset_time_count(0);
        spine_baby->setPosition(0, 0);
        holder->addChild(spine_baby);
    } else {
        spine_baby = nullptr;
    }
    PanelBabyTaskIcons::create_by_parent_node(PUI::of_find_by_name(root, "node_bay_task_icons_position"), this, true);
    dialog_kit::after(this, 0.2f, [this] { of_reset_boxes(); });
}

void DialogKeyBoxMain::of_timing() {
    const ReduzMagic& wallet = *g->magic;
    PUI::of_find_by_name_textbmfont_set_text(root, "label_coin_count_box_key", number(wallet.money1));
    PUI::of_find_by_name_textbmfont_set_text(root, "label_cash_count_box_key", number(wallet.money3));
    PUI::of_find_by_name_textbmfont_set_text(root, "label_box_key_count_main", number(wallet.box_key_count));
    PUI::of_find_by_name_set_visible(root, "node_button_auto", wallet.box_key_count > 0);
    // Polling picks up spending and awards from any source, including dialogs opened on top, and
    // hides the automatic buttons when the keys run out.
    dialog_kit::after(this, 0.2f, [this] { of_timing(); });
}

plat::Node* DialogKeyBoxMain::of_board() const { return PUI::of_find_by_name(root, kBoard); }

// Starts a round: all states go back to closed, the old board leaves while a new one drops in, and
// the follow-up step runs 1.5 seconds later. It serves both the first board and each one after a
// full clear.
void DialogKeyBoxMain::of_reset_boxes() {
    list_box_state.assign(kBoxes, 0);
    if (plat::Node* old = of_board()) {
        // Renamed so that looking up the board by name finds the new one during the two seconds
        // both exist.
        old->setName("temp_001");
        play_part(old, kBoardLayout, "disappear", false);
        // Added after the timeline starts, because starting it stops every action on the node and
        // would cancel this removal.
        old->runAction(plat::Sequence::create(plat::DelayTime::create(2.0f), plat::RemoveSelf::create()));
    }
    plat::Node* holder = PUI::of_find_by_name(root, "node_main_panel_pos");
    plat::Node* board = plat::LayoutLoader::createNode(kBoardLayout);
    if (board && holder) {
        g->of_set_ui_by_country(board);
        holder->addChild(board);
        board->setName(kBoard);
        play_part(board, kBoardLayout, "down", false);
        // The handlers belong to this board's buttons, so each new board needs its own set.
        for (int i = 0; i < kBoxes; ++i)
            dialog_kit::on_click(board, "button_open_box_" + std::to_string(i), [this, i] { on_box(i); });
    }
    g->play_sound("music/sound_key_box_down.mp3");
    if (!is_auto_open) of_play_baby_happy();
    dialog_kit::after(this, 1.5f, [this] { of_reset_boxes_post(); });
}

// The idle loop starts once the drop has had its time. In automatic mode this call also carries
// the run over to the new board; otherwise it does nothing.
void DialogKeyBoxMain::of_reset_boxes_post() {
    play_part(of_board(), kBoardLayout, "idle", true);
    of_open_rand_auto();
}

void DialogKeyBoxMain::on_box(int index) {
    // Taps are ignored during an automatic run, which chooses the boxes itself.
    if (closed_ || is_auto_open) return;
    if (g->magic->box_key_count >= 1) {
        of_open_box(index);
        return;
    }
    DialogKeyBoxBuy::make(this, 999, nullptr);
}

// Everything that could refuse the opening is checked before the box is marked or a key taken. The
// caller must already have checked that there is a key, as both callers do, because the count is
// lowered here without another test.
void DialogKeyBoxMain::of_open_box(int index) {
    if (index < 0 || static_cast<size_t>(index) >= list_box_state.size()) {
        if (is_auto_open) on_auto_stop();
        return;
    }
    // A box that is already open returns here, so repeated taps on it cost nothing.
    if (list_award_pool.empty() || list_box_state[static_cast<size_t>(index)] != 0) return;
    // If the save cannot land, an automatic run ends here instead of trying box after box.
    if (!award_saves::can_land("the key box")) {
        if (is_auto_open) on_auto_stop();
        return;
    }
    // Marked at once, not when the effects end, so neither a second tap nor the random pick can
    // choose this box again.
    list_box_state[static_cast<size_t>(index)] = 1;
    const std::string prize = of_draw_prize(list_award_pool);
    {
        // The key, the prize and a piece counted for the baby's task land together.
        plat::SaveGroup purchase;
        award_saves::expect_group("the key box's key");
        ReduzMagic& wallet = *g->magic;
        wallet.box_key_count -= 1;
        wallet.of_award_by_string(prize, "key_box_open", "");
        if (prize.find("piece_") != std::string::npos && g->baby_task) g->baby_task->of_add_collect_from_pub_piece();
    }
    of_show_open_box(index, prize);
    // The delay sets the pace of an automatic run: each opening leads to the next through this
    // callback.
    dialog_kit::after(this, 0.2f, [this, index] { of_open_box_end(index); });
}

// Only shows and tracks a result that is already in the wallet, so a missing node or picture costs
// the player nothing. Without the box node it returns before the effect, the tracking and the
// sound.
void DialogKeyBoxMain::of_show_open_box(int index, const std::string& prize) {
    plat::Node* box = PUI::of_find_by_name(of_board(), "node_key_box" + std::to_string(index));
    if (!box) return;
    if (plat::Node* hat = PUI::of_find_by_name(box, "node_key_box_hat"))
        hat->runAction(plat::Sequence::create(plat::DelayTime::create(0.3f), plat::Hide::create()));
    plat::Node* spot = PUI::of_find_by_name(box, "node_effect_pos_box");
    // The key and the effect are children of the dialog, so positions inside the board pass
    // through world space into the dialog's space. Without a spot node, the box's own origin is
    // the target.
    const plat::Vec2 target =
        spot && spot->getParent() ? convertToNodeSpace(spot->getParent()->convertToWorldSpace(spot->getPosition()))
                                  : convertToNodeSpace(box->convertToWorldSpace(plat::Vec2(0, 0)));
    if (plat::Node* icon = PUI::of_find_by_name(root, "sp_box_key_icon_main"); icon && icon->getParent()) {
        const plat::Vec2 from = convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        if (plat::Sprite* key = PUI::of_create_sprite_by_position(this, from.x, from.y, "baby/task_icon/award/box_key.png", 1)) {
            key->setScale(g->dialog_scale * 0.6f);
            // The flight takes 0.1 seconds and the four turns 0.16, so the key is gone at 0.26,
            // just before the hat hides at 0.3. The turns of -15 and 15 cancel out.
            key->runAction(plat::Sequence::create(plat::MoveTo::create(0.1f, target), plat::RotateBy::create(0.04f, -15),
                                                  plat::RotateBy::create(0.04f, 15), plat::RotateBy::create(0.04f, -15),
                                                  plat::RotateBy::create(0.04f, 15), plat::RemoveSelf::create()));
        }
    }
    const std::vector<struct_award_info> goods = g->magic->of_parse_award_string(prize);
    if (!goods.empty()) {
        // A prize may hold several goods, but only the first is pictured and tracked; the wallet
        // was given the whole string.
        const struct_award_info& first = goods.front();
        if (plat::Node* effect = PUI::of_create_movie_by_csb_once(this, kOpenEffect, target.x, target.y, 1, 1)) {
            if (plat::Sprite* picture = PUI::of_create_sprite_by_position(
                    PUI::of_find_by_name(effect, "node_icon"), 0, 0, "baby/task_icon/award/" + first.name + ".png", 1))
                picture->setScale(0.7f);
            PUI::of_find_by_name_textbmfont_set_text(effect, "label_count", first.of_get_count_string_with_x());
        }
        if (g->tracker) g->tracker->of_track_key_box_open(first.name, first.count, is_auto_open ? "auto" : "handle");
    }
    g->play_sound("music/sound_key_box_open.mp3");
}

// Looks at the whole board rather than the box just opened, so the index is not needed. With eight
// of nine open it asks for another automatic pick, which does nothing after a manual tap; with
// nine it starts a new round.
void DialogKeyBoxMain::of_open_box_end(int /*index*/) {
    bool all_open = true;
    for (int state : list_box_state) all_open = all_open && state == 1;
    if (all_open) of_reset_boxes();
    else of_open_rand_auto();
}

void DialogKeyBoxMain::on_auto_start() {
    if (closed_ || g->magic->box_key_count < 1 || is_auto_open) return;
    is_auto_open = true;
    PUI::of_find_by_name_set_visible(root, "button_box_key_auto_open", false);
    PUI::of_find_by_name_set_visible(root, "button_box_key_auto_stop", true);
    // The flag must be set before this call, which returns at once when automatic mode is off.
    of_open_rand_auto();
    of_play_baby_happy();
}

// The single step of an automatic run, reached from the start button, after each opening and after
// each new board. Running out of keys ends the run here.
void DialogKeyBoxMain::of_open_rand_auto() {
    if (!is_auto_open) return;
    if (g->magic->box_key_count < 1) {
        on_auto_stop();
        return;
    }
    std::vector<int> closed;
    for (size_t i = 0; i < list_box_state.size(); ++i)
        if (list_box_state[i] == 0) closed.push_back(static_cast<int>(i));
    if (closed.empty()) return;
    // Drawing from the closed boxes alone avoids retries. With boxes 0, 3 and 7 closed, a random
    // value of 8 gives 8 % 3 = 2, which is box 7.
    of_open_box(closed[static_cast<size_t>(std::rand()) % closed.size()]);
}

// Clearing the flag is enough to end the run: a step already scheduled still fires, but finds it
// off and opens nothing. The key count and buttons are set here so they do not wait for the next
// refresh.
void DialogKeyBoxMain::on_auto_stop() {
    is_auto_open = false;
    PUI::of_find_by_name_set_visible(root, "button_box_key_auto_open", true);
    PUI::of_find_by_name_set_visible(root, "button_box_key_auto_stop", false);
    const ReduzMagic& wallet = *g->magic;
    PUI::of_find_by_name_textbmfont_set_text(root, "label_box_key_count_main", number(wallet.box_key_count));
    PUI::of_find_by_name_set_visible(root, "node_button_auto", wallet.box_key_count > 0);
}

void DialogKeyBoxMain::on_ad_get_key() {
    if (closed_ || !g->of_video_can_play(kVideo)) return;
    g->of_video_play(kVideo);
    // Hidden once the video is requested, so the offer is not tapped again while the wait is under
    // way.
    PUI::of_find_by_name_set_visible(root, "button_key_box_ad", false);
    on_ad_get_key_waiting();
}

// The key is granted inside the callback handed to the wait, not when the video is requested. The
// award is saved in its own group, which closes before the gift dialog is opened to show it.
void DialogKeyBoxMain::on_ad_get_key_waiting() {
    dialog_kit::wait_for_video(this, [this] {
        if (!award_saves::can_land("the key of a video")) return;
        {
            plat::SaveGroup claim;
            g->magic->of_award_by_string("box_key,1", "dialog_gift_show", "");
        }
        g->dialog_argument = "HAVE_AWARDbox_key,1";
        if (!dialog_kit::open_gift(this, 999, nullptr)) g->dialog_argument.clear();
        g->of_track_function("get_key_by_ad");
    });
}

void DialogKeyBoxMain::on_buy_key_10() {
    // Uses the same payment as the pack dialog without opening it, at that dialog's price for ten
    // keys.
    if (!closed_) DialogKeyBoxBuy::of_pay_keys(this, 10, kTenKeysCoins, "buy_coin");
}

void DialogKeyBoxMain::on_buy_keys() {
    if (!closed_) DialogKeyBoxBuy::make(this, 999, nullptr);
}

void DialogKeyBoxMain::on_help_box_key() {
    g->dialog_argument = "key_box";
    // The help screen takes its topic from the shared argument, which is cleared if the screen
    // does not open.
    if (!SceneRouter::open_screen("DialogHelpSingle", this, 999, nullptr)) g->dialog_argument.clear();
}

// The happy animation plays once and the idle one is queued behind it to loop, so the baby never
// stops on a last frame. The wish timer restarts too, even when there is no baby to animate.
void DialogKeyBoxMain::of_play_baby_happy() {
    if (spine_baby) {
        spine_baby->setAnimation(0, "happyC", false);
        spine_baby->addAnimation(0, "idle_normal", true);
        g->play_sound("music/sound_baby_happyc.mp3");
    }
    if (baby_task_collect) baby_task_collect->of_reset_time_count(0);
}

void DialogKeyBoxMain::on_close() {
    if (closed_) return;
    closed_ = true;
    // The flag above ensures the listener hears of the closing once. It is told before the dialog
    // goes, and gets a null sender, so it must rely on the action code.
    if (listener) listener->doDialogAction(nullptr, key_box_closed);
    of_close_dialog();
}
