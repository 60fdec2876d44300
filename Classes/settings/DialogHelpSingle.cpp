/*
 * Shows one help layout, chosen by a type text that the opener leaves in the manager before the
 * dialog is built. of_init_ui takes that text, finds its layout in a table and wires the buttons;
 * two types need more, a filled-in rule text or a countdown that reschedules itself. Closing runs
 * through on_close, which answers the listener before the dialog goes.
 */
#include "settings/DialogHelpSingle.h"

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"

namespace {

struct Page {
    const char* type;
    const char* layout;
};

const Page kPages[] = {
    {"key_box", "csb/csb_ui_1080/dialog_help_key_box.csb"},
    {"box_task", "csb/csb_ui_1080/dialog_help_box_task.csb"},
    {"golden_ticket", "csb/csb_ui_1080/golden_ticket/dialog_help_golden_ticket.csb"},
    {"race_type_cup_rank", "csb/csb_ui_1080/race/cup_rank_help.csb"},
    {"race_type_week_rank", "csb/csb_ui_1080/race/week_rank_help.csb"},
    {"race_type_same_light", "csb/csb_ui_1080/race/same_light_help.csb"},
    {"race_type_pass15", "csb/csb_ui_1080/race/race_pass15_help.csb"},
    {"race_type_continue_pass", "csb/csb_ui_1080/race/continue_pass_help.csb"},
    {"race_type_through_ice_river", "csb/csb_ui_1080/race/through_ice_river_help.csb"},
};
const char kCashPage[] = "csb/csb_ui_1080/dialog_help_cash.csb";

}  // namespace

DialogHelpSingle* DialogHelpSingle::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_dialog<DialogHelpSingle>(parent, z_order, listener);
}

// The match is exact, so "key_box" gets its own page, while an empty or unknown type falls through
// to the cash page. The result is never null.
const char* DialogHelpSingle::of_layout_for(const std::string& type) {
    for (const Page& page : kPages)
        if (type == page.type) return page.layout;
    return kCashPage;
}

void DialogHelpSingle::of_init_ui() {
    help_type = g->dialog_argument;
    // The argument is shared through the manager: left in place, it would still be there for the
    // next dialog that reads it.
    g->dialog_argument.clear();
    if (!of_init_layout(of_layout_for(help_type), 150, 45)) return;
    close_mode = 0;  // removed at once
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    if (help_type == "golden_ticket") {
        std::string rule = g->of_get_string_by_language("trans_language_home_pass_rule");
        // The pass's name goes in by text replacement, not printf formatting, so other percent
        // signs in a translation do no harm.
        PF::replaceall(rule, "%s", g->of_get_string_by_language("trans_language_home_pass"));
        PUI::of_find_by_name_text_set_text(root, "label_home_pass_rule", rule);
    } else if (help_type == "race_type_cup_rank") {
        dialog_kit::on_click(root, "button_continue", [this] { on_close(); });
        of_times();
    }
}

void DialogHelpSingle::of_times() {
    // The next tick is booked before the label is looked up, so a missing label skips one update
    // without ending the countdown.
    dialog_kit::after(this, 1.0f, [this] { of_times(); });
    plat::Node* count_down = PUI::of_find_by_name(this, "node_count_down");
    auto* label = count_down ? dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(count_down, "label_time")) : nullptr;
    if (!label) return;
    const std::string left = g->of_get_race_time_left_string("race_type_cup_rank");
    label->setString(left.empty() ? g->of_get_string_by_language("trans_language_finished") : left);
}

void DialogHelpSingle::on_close() {
    g->play_click();
    // The listener gets this dialog as the sender, so it must be told before the closing starts.
    if (listener) listener->doDialogAction(this, help_closed);
    of_close_dialog();
}
