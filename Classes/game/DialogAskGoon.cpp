/*
 * Runs the offer shown after a lost level, from its prices to the single answer the listener gets.
 * of_init_ui picks the prices from goon_count and wires the buttons; the coin, video and jump
 * paths then each end in a call to the listener. choice_made locks the other offers once one is
 * taken, and grant_pending also blocks closing while a paid continue is on its way. Videos have no
 * callback here: their state is polled by a timer until it leaves the playing state.
 */
#include "game/DialogAskGoon.h"

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "game/LayerGame.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kVideo[] = "n_video_goon";
const char kFreeVideo[] = "n_video_goon_freecoin";
constexpr int64_t kFreeCoins = 30;

struct Rung {
    int64_t goon;
    int64_t jump;
};
// Prices by the continues already granted in this attempt.
constexpr Rung kLadder[] = {{900, 1800}, {1600, 2400}, {2000, 3000}};

}  // namespace

DialogAskGoon* DialogAskGoon::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogAskGoon>(parent_layer, z_order, listener);
}

void DialogAskGoon::of_init_ui() {
    loss_info_shown = false;
    choice_made = false;
    grant_pending = false;
    bonus_tag.clear();
    // The loss is booked only while no continue has been granted in this attempt. A later offer in
    // the same attempt finds goon_count above 0 and does not count the fail again.
    if (g->goon_count == 0) {
        if (g->tracker) g->tracker->of_track_fail();
        g->continue_succ_count = 0;
        g->continue_fail_count += 1;
    }
    // The count is clamped to the ladder's three rungs: 0 gives 900 and 1800, 1 gives 1600 and
    // 2400, and 2 or more stay at 2000 and 3000.
    const int rung = g->goon_count < 0 ? 0 : (g->goon_count > 2 ? 2 : g->goon_count);
    continue_price = kLadder[rung].goon;
    jump_price = kLadder[rung].jump;
    if (rung >= 1) bonus_tag = "goon_bomb";
    reason = g->dialog_argument;

    if (plat::Node* layout = of_init_layout("csb/csb_ui_1080/dialog_continue.csb", 80, 0))
        layout->setName("dialog_continue_csb");
    close_mode = 0;  // closing removes the offer at once
    const std::pair<const char*, void (DialogAskGoon::*)()> buttons[] = {
        {"button_close", &DialogAskGoon::on_exit},
        {"button_goon_coin", &DialogAskGoon::on_goon_coin},
        {"button_jump", &DialogAskGoon::on_jump},
        {"button_goon_video", &DialogAskGoon::on_goon_video},
        {"button_freecoins", &DialogAskGoon::on_freecoins}};
    // The init capture copies the handler pointer, since before C++20 a lambda cannot capture a
    // structured binding directly.
    for (const auto& [name, handler] : buttons)
        dialog_kit::on_click(this, name, [this, handler = handler] { (this->*handler)(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_exit(); });
    PUI::of_find_by_name_set_visible(this, "button_freecoins", g->of_video_can_play(kFreeVideo));

    PUI::of_find_by_name_textbmfont_set_text(this, "label_continue_price", PF::tostring(continue_price));
    PUI::of_find_by_name_textbmfont_set_text(this, "label_jump_price", PF::tostring(jump_price));
    PUI::of_find_by_name_set_visible(this, "button_goon_coin", true);
    PUI::of_find_by_name_set_visible(this, "button_goon_video", false);
    for (const char* name : {"sp_title_outmove", "sp_coin_5m"})
        PUI::of_find_by_name_set_visible(this, name, reason == "fail_moves_out");
    for (const char* name : {"sp_title_outtime", "sp_coin_20s"})
        PUI::of_find_by_name_set_visible(this, name, reason == "fail_time_out");
    PUI::of_find_by_name_set_visible(this, "goon_bomb_gift", bonus_tag == "goon_bomb");
    dialog_kit::turn_sunlight(this);
    g->of_track_function("n_event_goon_dialog");
    dialog_kit::add_coin_bar(this, 10, this);
    PUI::of_find_by_name_set_visible(this, "node_info_will_lost", false);

    // The video button takes the place of the jump button, so a playable video hides the jump
    // until a video fails to bring its reward. The icon pulses five times, 1.1 s a round.
    if (g->of_video_can_play(kVideo)) {
        PUI::of_find_by_name_set_visible(this, "button_goon_video", true);
        PUI::of_find_by_name_set_visible(this, "button_jump", false);
        if (plat::Node* sign = PUI::of_find_by_name(this, "sp_icon_ad_video_show"))
            sign->runAction(plat::Repeat::create(
                plat::Sequence::create(plat::ScaleTo::create(0.3f, 1.3f), plat::ScaleTo::create(0.3f, 1.0f),
                                       plat::DelayTime::create(0.5f)),
                5));
    }
}

// The code is ignored: a dialog that reports here is simply closed, and the offer below it stays
// as it was.
void DialogAskGoon::doDialogAction(DialogPub* sender, DialogAction) {
    if (sender) sender->of_close_dialog();
}

// False means that no coins were taken, either because there are too few or because can_land
// refused. It is asked before money1 changes, so callers can return on false without giving
// anything back.
bool DialogAskGoon::of_pay(int64_t price) {
    ReduzMagic* magic = g->magic;
    if (magic->money1 < price) {
        // The shop opens on its coin page; nothing is paid.
        dialog_kit::open_shop(this, 900, nullptr);
        return false;
    }
    if (!award_saves::can_land("the continue bought")) return false;
    award_saves::expect_group("the continue's price");
    magic->money1 -= price;
    magic->of_save();
    return true;
}

void DialogAskGoon::on_goon_coin() {
    if (choice_made) return;
    g->of_track_function("n_event_goon_coin_click");
    // The hold has to be set before of_pay, because of_pay already saves the reduced coins. It is
    // skipped when the coins do not suffice, as then only the shop opens.
    if (g->magic->money1 >= continue_price) {
        // What the coins buy lives in the level: the payment lands with the
        // level's end, or after a kill not at all.
        if (auto* level = dynamic_cast<LayerGame*>(listener)) level->hold_saves_until_awards();
    }
    if (!of_pay(continue_price)) return;
    if (ReduzZarvoTrack* tracker = g->tracker) {
        tracker->of_track_goon();
        g->of_track_function("n_event_goon_coin_done");
        tracker->of_add_magic_used("goon_coin");
        tracker->of_track_money1_use("goon_coin", 1, continue_price);
    }
    g->of_adjust_event_time("continue_tool");
    // Raised only after the payment, so this purchase keeps its price and the next offer moves up
    // a rung, for example from 900 to 1600.
    g->goon_count += 1;
    dialog_kit::set_marker("FIRST_GOONCOIN_DONE");
    // Both flags must be set before on_wait, which may grant within the same call and clears
    // grant_pending when it does.
    choice_made = true;
    grant_pending = true;
    on_wait();
    g->play_click();
}

// Works in two passes with can_goon_times as the mark between them. The first finds 0, plans a
// second call in 0.5 s and sets 1; the second finds 1, resets it, saves and grants. If the mark is
// already 1 on entry, the continue is granted at once.
void DialogAskGoon::on_wait() {
    ReduzMagic* magic = g->magic;
    if (magic->can_goon_times >= 1) {
        magic->can_goon_times = 0;
        magic->of_save();
        grant_pending = false;
        // The listener reads the bonus tag from dialog_argument, so it must be written before the
        // call. It is empty on the first rung.
        g->dialog_argument = bonus_tag;
        if (listener) listener->doDialogAction(this, continue_granted);
        return;
    }
    dialog_kit::after(this, 0.5f, [this] { on_wait(); });
    magic->can_goon_times = 1;
}

void DialogAskGoon::on_goon_video() {
    if (choice_made) return;
    // Taken before the video starts, so no other offer can be bought while it plays; the polling
    // gives the lock back if no reward comes.
    choice_made = true;
    g->of_video_play(kVideo);
    on_goon_video_waiting();
    g->play_click();
}

// Calls itself every 0.1 s while the video plays. Both ending branches consume the video state, so
// a finished result is not met again by the next poll.
void DialogAskGoon::on_goon_video_waiting() {
    switch (dialog_kit::video_state()) {
        case video_state_rewarded: {
            dialog_kit::video_consumed();
            g->magic->can_goon_times = 0;
            g->magic->of_save();
            g->dialog_argument = bonus_tag;
            if (!listener) return;
            g->goon_count += 1;
            listener->doDialogAction(this, continue_granted);
            if (g->tracker) g->tracker->of_add_magic_used("goon_video");
            g->of_adjust_event_time("continue_tool");
            return;
        }
        case video_state_playing:
            dialog_kit::after(this, 0.1f, [this] { on_goon_video_waiting(); });
            return;
        default:
            // No video came: the jump is offered again.
            dialog_kit::video_consumed();
            PUI::of_find_by_name_set_visible(this, "button_goon_video", false);
            PUI::of_find_by_name_set_visible(this, "button_jump", true);
            choice_made = false;
    }
}

void DialogAskGoon::on_jump() {
    if (choice_made) return;
    g->of_track_function("n_event_goon_jump_click");
    // The coins and the won level (saved as the jump ends the level) land together.
    plat::SaveGroup purchase;
    if (!of_pay(jump_price)) return;
    g->of_track_function("n_event_goon_jump_done");
    if (g->tracker) g->tracker->of_track_jump();
    g->of_adjust_event_time("continue_tool");
    dialog_kit::set_marker("FIRST_JUMP_DONE");
    if (g->tracker) {
        g->tracker->of_add_magic_used("goon_jump");
        g->tracker->of_track_money1_use("goon_jump", 1, jump_price);
    }
    choice_made = true;
    // Still within the scope of purchase, which closes as the function returns, so what the
    // listener saves during this call joins the payment.
    if (listener) listener->doDialogAction(this, jump_bought);
}

// choice_made stays unset, so the other offers remain open and the coins won can pay for one of
// them. The button is hidden before the video check, which leaves one try for each opening of the
// dialog.
void DialogAskGoon::on_freecoins() {
    if (choice_made) return;
    PUI::of_find_by_name_set_visible(this, "button_freecoins", false);
    if (!g->of_video_can_play(kFreeVideo)) return;
    g->of_video_play(kFreeVideo);
    g->play_click();
    on_freecoins_waiting();
}

void DialogAskGoon::on_freecoins_waiting() {
    if (choice_made) return;
    switch (dialog_kit::video_state()) {
        case video_state_rewarded:
            dialog_kit::video_consumed();
            DialogGiftShow::of_grant_coins(this, kFreeCoins);
            if (g->tracker) g->tracker->of_track_award("coin_little", kFreeCoins, "one", "video", "goon_freecoin");
            return;
        case video_state_playing:
            dialog_kit::after(this, 0.1f, [this] { on_freecoins_waiting(); });
            return;
        default:
            dialog_kit::video_consumed();
            PUI::of_find_by_name_set_visible(this, "button_freecoins", false);
    }
}

void DialogAskGoon::on_exit() {
    if (grant_pending) return;
    if (!loss_info_shown) {
        loss_info_shown = true;
        plat::Node* lost = PUI::of_find_by_name(this, "node_info_will_lost");
        // With nothing to lose the test fails and the first press already declines. Otherwise that
        // press only swaps the info panels, and the next one, finding loss_info_shown set, goes on
        // to the end.
        if (lost && g->of_get_exit_confirm_reason(lost)) {
            lost->setVisible(true);
            PUI::of_find_by_name_set_visible(this, "node_info_continue", false);
            return;
        }
    }
    choice_made = true;
    if (listener) listener->doDialogAction(this, continue_declined);
    g->play_click();
}
