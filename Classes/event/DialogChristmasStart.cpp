/*
 * Shows the festival's start notice and pays its gift. of_init_ui picks the button by whether
 * today is a festival day; on_continue stores the flag and the gift, then opens the gift dialog
 * with this notice as its listener, and doDialogAction closes the notice on the answer. continued_
 * and closed_ keep repeated taps and answers from acting twice.
 */
#include "event/DialogChristmasStart.h"

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

DialogChristmasStart* DialogChristmasStart::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogChristmasStart>(parent_layer, z_order, listener);
}

// Dividing by 10000 drops month and day: 20241220 gives 2024 and the name
// christmas_2024award_start.
std::string DialogChristmasStart::of_get_flag_file() {
    const int64_t year = g->magic->of_christmas_get_current().first / 10000;
    return "christmas_" + PF::tostring(static_cast<long long>(year)) + "award_start";
}

void DialogChristmasStart::of_init_ui() {
    if (!of_init_layout("csb/csb_ui_1080/festival_collect/dialog_christmas_start.csb", 105, 115)) return;
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_continue", [this] { on_continue(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    const bool festival = g->magic->of_christmas_have_today();
    PUI::of_find_by_name_set_visible(root, "button_close", !festival);
    PUI::of_find_by_name_set_visible(root, "button_continue", festival);
    if (plat::Node* box = PUI::of_find_by_name(root, "sp_award_box")) {
        // A jump with no travel makes the box bounce in place, resting half a second between
        // bounces.
        box->runAction(plat::RepeatForever::create(plat::Sequence::create(
            plat::JumpBy::create(0.3f, plat::Vec2(0, 0), 3, 1), plat::DelayTime::create(0.5f))));
        if (dialog_kit::marker_set(of_get_flag_file())) box->setVisible(false);
    }
}

void DialogChristmasStart::on_close() {
    if (closed_) return;
    closed_ = true;
    g->play_click();
    of_close_dialog();
}

// When the saves cannot land, it returns before continued_ is set, so the button can be tried
// again. A gift already taken only closes the notice.
void DialogChristmasStart::on_continue() {
    if (continued_ || closed_) return;
    const std::string flag = of_get_flag_file();
    const bool taken = dialog_kit::marker_set(flag);
    if (!taken && !award_saves::can_land("the festival start gift")) return;
    continued_ = true;
    PUI::of_node_set_visible(root, false);
    if (taken) {
        on_close();
        return;
    }
    {
        // The year's flag and the gift land together.
        plat::SaveGroup claim;
        dialog_kit::set_marker(flag);
        g->magic->of_award_by_string(kStartGift, "ui_christmas_start", "");
    }
    g->gift_box_skin = "skin_red";
    g->dialog_argument = std::string("NEED_BOX_TOUCH:HAVE_AWARD") + kStartGift;
    // The gift is already paid; this only shows it. If the dialog does not open, no answer will
    // come, so the argument is cleared and the notice closes itself.
    if (!dialog_kit::open_gift(this, 999, this)) {
        g->dialog_argument.clear();
        on_close();
    }
}

void DialogChristmasStart::doDialogAction(DialogPub* /*sender*/, DialogAction /*code*/) {
    if (closed_) return;
    closed_ = true;
    of_close_dialog();
}
