// The home bar's buttons: what each opens, grants and reports.
#include <string>

#include "common/AwardSaves.h"
#include "album/DialogPhoto.h"
#include "baby/DialogBabyDressup.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "dialog/DialogBackpack.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/ui/Text.h"
#include "event/GoldenTicketManager.h"
#include "game/DialogBuyLife.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "menu/PanelCoinPub.h"
#include "story/StoryManager.h"

using plat::Node;

namespace {

// The award string follows this prefix with no separator, so an argument reads like
// "NEED_BOX_TOUCH:HAVE_AWARDcoin_big,1000". Both on_awardbox() and on_part_box() build their gift
// dialog's argument this way.
const char kGiftBehindBox[] = "NEED_BOX_TOUCH:HAVE_AWARD";

// Press feedback: the search root, the button and the node that shrinks.
struct TouchEffect {
    // Looked up first, and the button is then searched from this node. Three rows use the sprite
    // name "sp_add_little_button", so the root is what tells their sprites apart.
    const char* root;
    const char* button;
    const char* sprite;
};
// Rows where the node that shrinks is not the button itself. A button that shrinks as a whole
// belongs in kSelfShrinking, which needs one name instead of three.
const TouchEffect kTouchEffects[] = {
    {"sp_coin_frame", "button_add_coin_pub", "sp_add_little_button"},
    {"sp_life_frame", "button_add_life_pub", "sp_add_little_button"},
    {"sp_box_key_frame", "button_add_key_box", "sp_add_little_button"},
    {"sp_cash_frame", "button_add_cash_pub", "sp_cash_icon"},
    {"node_award_box", "button_help_single_box_task", "sp_doing_frame"},
    {"node_part_progress", "button_part_progress", "sp_doing_frame"},
};
// Buttons that shrink themselves.
const char* const kSelfShrinking[] = {
    "button_key_box",          "button_photoes",         "button_rank_board",     "button_rank_cup",
    "button_golden_ticket",    "button_discount_show",   "button_buy_halloween",  "button_buy_autumn",
    "button_buy_allsoulssale", "button_buy_christmas",   "button_buy_thanksgiving", "button_buy_blackfriday",
    "button_buy_newyear",      "button_buy_circus",      "button_buy_valentine",  "button_buy_easter",
    "button_buy_spring",       "button_buy_forestpark",
};

// Handlers that use this call it before their early returns, so a press is heard even when nothing
// opens.
void click() { g->play_click(); }

}  // namespace

// Handlers are tied to buttons by layout name, so the layouts must already be in place when this
// runs. The callbacks hold a plain pointer to the bar, so they must not fire after it is gone.
void PanelCoinPub::of_bind_buttons() {
    dialog_kit::on_click(this, "button_add_coin_pub", [this]() { on_add_coin1(); });
    dialog_kit::on_click(this, "button_add_life_pub", [this]() { on_add_life(); });
    // The cash button opens the help dialog on the subject "cash", while the coin button beside it
    // opens the shop.
    dialog_kit::on_click(this, "button_add_cash_pub", [this]() { on_help("cash"); });
    of_bind_touch_effects();
    dialog_kit::on_click(this, "button_spin", [this]() { on_spin(); });
    // The spin button is bound but starts hidden. of_reset_other_buttons_pos() skips hidden
    // buttons, so it takes no slot in the left column unless something shows it.
    PUI::of_find_by_name_set_visible(this, "button_spin", false);
    dialog_kit::on_click(this, "button_discount_show", [this]() { on_discont_big(); });
    dialog_kit::on_click(this, "button_competition", [this]() { on_competition(); });
    dialog_kit::on_click(this, "button_add_key_box", [this]() { on_box_key_buy(); });
    dialog_kit::on_click(this, "button_key_box", [this]() { on_box_key_enter(); });
    dialog_kit::on_click(this, "button_open_box", [this]() { on_awardbox(); });
    dialog_kit::on_click(this, "button_help_single_box_task", [this]() { on_help("box_task"); });
    dialog_kit::on_click(this, "button_part_progress", [this]() { on_part_progress(); });
    dialog_kit::on_click(this, "button_part_box", [this]() { on_part_box(); });
    dialog_kit::on_click(this, "button_rank_board", [this]() { on_bank_board(); });
    dialog_kit::on_click(this, "button_rank_cup", [this]() { on_bank_cup(); });
    dialog_kit::on_click(this, "button_golden_ticket", [this]() { on_golden_ticket(); });
    dialog_kit::on_click(this, "button_christmas", [this]() { on_christmas(); });
    dialog_kit::on_click(this, "button_photoes", [this]() { on_photoes(); });
    dialog_kit::on_click(this, "button_baby_dressup", [this]() { on_baby_dressup(); });
    dialog_kit::on_click(this, "button_area_select", [this]() { on_select_area(); });
    dialog_kit::on_click(this, "button_story_task_show", [this]() { on_story_task(); });
    dialog_kit::on_click(this, "button_setting", [this]() { on_setting(); });
    dialog_kit::on_click(this, "button_backpack", [this]() { on_backpack(); });
    dialog_kit::on_click(this, "button_to_map", [this]() { on_to_map(); });
}

// A root that is not found is passed over, so a layout without some of these nodes still gets the
// effects for the rest.
void PanelCoinPub::of_bind_touch_effects() {
    for (const TouchEffect& e : kTouchEffects) {
        if (Node* root = find(e.root)) g->of_set_button_touch_effect(root, e.button, e.sprite, "");
    }
    for (const char* name : kSelfShrinking) {
        // The button serves as search root, touch target and shrinking node at once, hence the
        // same name twice.
        if (Node* root = find(name)) g->of_set_button_touch_effect(root, name, name, "");
    }
    // The two boxes shrink themselves too, but they are searched from the node they share with
    // their progress frame, whose own effect comes from kTouchEffects.
    if (Node* root = find("node_part_progress")) g->of_set_button_touch_effect(root, "button_part_box", "button_part_box", "");
    if (Node* root = find("node_award_box")) g->of_set_button_touch_effect(root, "button_open_box", "button_open_box", "");
}

void PanelCoinPub::on_add_coin1() {
    click();
    // One argument slot is shared by the dialogs. It is filled before create(), so the value is in
    // place whenever the dialog reads it.
    g->dialog_argument = "buy_coins";
    // The shop goes on the owner's layer instead of on the bar, yet the bar still listens and gets
    // its answers in doDialogAction().
    of_add_dialog(DialogBuyCoin1::create(), owner_layer, true);
    // Counts openings of the shop from this button, not purchases, and saves at once so the count
    // does not wait for a later save.
    g->magic->statis_count_open_coin += 1;
    g->magic->of_save();
    g->of_adjust_event_time("n_open_shop");
}

// The dialog is given no listener, so the bar gets no answer from it through doDialogAction().
// Whatever changes there has to reach the life counter by the bar's own refresh.
void PanelCoinPub::on_add_life() {
    click();
    DialogBuyLife::make(owner_layer, 999, nullptr);
}

void PanelCoinPub::on_help(const std::string& subject) {
    click();
    g->dialog_argument = subject;
    SceneRouter::open_screen("DialogHelpSingle", this, 999, nullptr);
}

void PanelCoinPub::on_spin() {
    click();
    SceneRouter::open_screen("DialogTiger", this, 999, this);
    g->of_adjust_event_time("n_open_spin");
}

void PanelCoinPub::on_discont_big() {
    click();
    // The offer depends on the total bought so far: a total of 4.99 gives "discount_2", a total of
    // 20 gives "discount_3".
    g->dialog_argument = g->magic->money_buyed_total < 9.99 ? "discount_2" : "discount_3";
    of_add_dialog(DialogBuyCoin1::create(), this, true);
}

void PanelCoinPub::on_competition() {
    click();
    g->dialog_argument = "from_panelcoinpub";
    SceneRouter::open_screen("DialogCompetitionResult", this, 999, this);
}

void PanelCoinPub::on_box_key_buy() {
    click();
    SceneRouter::open_screen("DialogKeyBoxBuy", this, 999, nullptr);
}

void PanelCoinPub::on_box_key_enter() { SceneRouter::open_screen("DialogKeyBoxMain", this, 999, nullptr); }

void PanelCoinPub::on_awardbox() {
    click();
    ReduzAchievementOne* box = g->achievement->of_get_star_last();
    // There may be no star box at all, or the last one may already be awarded. Either way the
    // press ends here, which keeps a second press from granting the same box twice.
    if (!box || box->is_awarded) return;
    // The award is made and the bar's box redrawn before the gift dialog opens. The box is read
    // again below for its award string, so the object must stay alive through both calls.
    g->of_achievement_award_do(box);
    of_refresh_award_box();
    g->gift_box_skin = "skin_red";
    g->dialog_argument = std::string(kGiftBehindBox) + box->award_string;
    DialogGiftShow::make(this, 999, this);
    g->of_adjust_event_time("n_open_succbox");
}

void PanelCoinPub::on_part_progress() {
    click();
    SceneRouter::open_screen("DialogPartAward", this, 999, nullptr);
}

void PanelCoinPub::on_part_box() {
    click();
    StoryManager* story = StoryManager::getInstance();
    // The area id and its data are copied, so the checks, the award and the new state all refer to
    // one area as it was at the press.
    const std::string area_id = story->area_id;
    const AreaConfig area = story->get_area_data(area_id);
    // Only a box whose parts are built opens, and only once.
    if (area.award_box_state >= area.award_box_number || !story->of_get_award_open()) return;
    // Which award is given follows the number of boxes already taken: state 0 gives content 1,
    // state 1 gives content 2 and state 2 gives content 3. The area "map" gives content 1 in every
    // state, and so does a state above 2 elsewhere.
    std::string award = area.award_content_1;
    if (area_id != "map" && area.award_box_state == 1) award = area.award_content_2;
    if (area_id != "map" && area.award_box_state == 2) award = area.award_content_3;
    // Asked before anything changes, so a refusal leaves the box unclaimed and its state as it
    // was.
    if (!award_saves::can_land("the part box of " + area_id)) return;
    {
        // The goods and the box's new state land together.
        plat::SaveGroup claim;
        g->magic->of_award_by_string(award, "on_part_box", area_id);
        // The local copy still holds the old state, so this moves on by exactly one. With three
        // boxes, state 2 becomes 3, and the check at the top then turns down the next press. The
        // save has to stay inside the group's block.
        story->of_area_award_state(area_id, area.award_box_state + 1);
        story->of_area_data_save(true);
    }
    // Runs after the group has closed, so the progress box is redrawn from the state just claimed.
    of_refresh_award_part();
    g->gift_box_skin = "skin_purple";
    g->dialog_argument = std::string(kGiftBehindBox) + award;
    DialogGiftShow::make(this, 999, nullptr);
}

// The two race buttons share one helper and differ in the race type they pass. The dialog is
// placed on the owner's layer.
void PanelCoinPub::on_bank_board() { DialogPub::of_open_race_dialog(owner_layer, "race_type_week_rank"); }

void PanelCoinPub::on_bank_cup() { DialogPub::of_open_race_dialog(owner_layer, "race_type_cup_rank"); }

void PanelCoinPub::on_golden_ticket() {
    click();
    // A ticket that still has to be started leads to the start dialog, otherwise the ticket's main
    // dialog opens. The bar listens to both.
    if (g->golden_ticket->of_need_start_golden_ticket()) {
        g->dialog_argument = "golden_ticket_start";
        SceneRouter::open_screen("DialogGoldenTicketPub", this, 999, this);
    } else {
        SceneRouter::open_screen("DialogGoldenTicket", this, 999, this);
    }
}

void PanelCoinPub::on_christmas() {
    // The owner opens this one, not the bar. The sender is null because no dialog is answering, so
    // the owner must not use it; without an owner the press does nothing.
    if (owner_listener) owner_listener->doDialogAction(nullptr, open_celebrate_christmas);
}

void PanelCoinPub::on_photoes() {
    click();
    g->dialog_argument = "show_all";
    of_add_dialog(DialogPhoto::create(), this, false);
    g->of_track_function("n_photo_open_from_map");
}

void PanelCoinPub::on_baby_dressup() {
    click();
    if (StoryManager::getInstance()->is_open_baby_dress()) {
        // Switches the button's alert off, as the player is now going in. The locked path below
        // leaves the alert alone.
        g->of_play_button_alert_effect(find("button_baby_dressup"), false, "baby_dressup", 7200);
        of_add_dialog(DialogBabyDressup::create(), this, true);
        return;
    }
    // Dress-up is still locked, so a short notice is shown instead of the dialog. The cast gives
    // null when the node is missing or is not a text widget.
    auto* notice = dynamic_cast<plat::ui::Text*>(find("trans_language_level6"));
    if (!notice) return;
    g->of_set_text_font_size(notice, g->of_get_string_by_language("trans_language_level6"));
    // A quick second press restarts the notice; otherwise two sequences would fade and scale the
    // same text against each other.
    notice->stopAllActions();
    // Fades in, pops to 1.2 and back to 1.0, holds for 2 s, then fades out and shrinks, about 3.4
    // s in all. The scales are absolute, so a run cut short does not affect the size of the next
    // one.
    notice->runAction(plat::Sequence::create(plat::FadeIn::create(0.01f), plat::ScaleTo::create(0.2f, 1.2f),
                                             plat::ScaleTo::create(0.1f, 1.0f), plat::DelayTime::create(2.0f),
                                             plat::FadeOut::create(1.0f), plat::ScaleTo::create(0.1f, 0.01f)));
}

void PanelCoinPub::on_select_area() {
    click();
    SceneRouter::open_screen("DialogRoomMenu", this, 999, nullptr);
}

void PanelCoinPub::on_story_task() {
    if (owner_listener) owner_listener->doDialogAction(nullptr, open_story_task);
    g->of_track_function("map_open_story_task");
}

void PanelCoinPub::on_setting() {
    click();
    SceneRouter::open_screen("DialogSetting", this, 999, this);
}

void PanelCoinPub::on_backpack() {
    click();
    DialogBackpack::make(this, 999, nullptr);
    g->of_track_function("panel_coin_up_on_backpack");
}

void PanelCoinPub::on_to_map() {
    // The loading layer goes up at once and on_to_map_post() follows 1.5 s later. The delay is an
    // action of the bar, so stopping the bar's actions in between would cancel the move.
    g->of_play_loading_layer(this, 1);
    runAction(plat::Sequence::create(plat::DelayTime::create(1.5f), plat::CallFunc::create([this]() { on_to_map_post(); })));
}

void PanelCoinPub::of_refresh_story_task() {
    // The story manager's answer is passed as the alert's on or off flag, so the same call serves
    // both cases and has to be repeated when the tasks change.
    g->of_play_button_alert_effect(find("button_story_task_show"), StoryManager::getInstance()->of_have_task_can_done(),
                                   "", 0);
}
