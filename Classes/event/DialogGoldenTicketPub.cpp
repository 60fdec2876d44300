/*
 * Shows a season notice in one of two forms, picked by a text that the opener leaves in the shared
 * dialog argument. Building the layout consumes that text, reveals the matching node and wires the
 * buttons. Both ways out, closing and starting, pass through one closed flag, so whichever comes
 * first wins and later taps do nothing.
 */
#include "event/DialogGoldenTicketPub.h"

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "event/DialogGoldenTicket.h"
#include "event/EventDialog.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/golden_ticket/dialog_golden_ticket_pub.csb";

}  // namespace

DialogGoldenTicketPub* DialogGoldenTicketPub::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogGoldenTicketPub>(parent_layer, z_order, listener);
}

void DialogGoldenTicketPub::of_init_ui() {
    notice_mode = g->dialog_argument;
    // Cleared before the layout loads, so the text does not linger for the next dialog even when
    // loading fails.
    g->dialog_argument.clear();
    if (!load_layout_closing_at_once(*this, kLayout, 60)) return;
    root->setName("csbnode_golden_ticket_start_and_end");

    if (notice_mode == "golden_ticket_end") PUI::of_find_by_name_set_visible(root, "node_golden_ticket_end", true);
    if (notice_mode == "golden_ticket_start") {
        PUI::of_find_by_name_set_visible(root, "node_golden_ticket_start", true);
        std::string text = g->of_get_string_by_language("trans_language_home_pass_start");
        PF::replaceall(text, "%s", g->of_get_string_by_language("trans_language_home_pass"));
        PUI::of_find_by_name_text_set_text(root, "label_home_pass_start", text);
        plat::UserDefault::getInstance()->setBoolForKey("is_show_golden_ticket_vip", true);
        // Flushed at once, so the flag does not wait for a later write.
        plat::UserDefault::getInstance()->flush();
    }
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_golden_start", [this] { on_golden_start(); });
    dialog_kit::on_click(root, "button_golden_continue", [this] { on_golden_continue(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
}

void DialogGoldenTicketPub::doDialogAction(DialogPub* /*sender*/, DialogAction /*code*/) {}

void DialogGoldenTicketPub::on_close() {
    if (closed_) return;
    closed_ = true;
    of_close_dialog();
    g->play_click();
}

void DialogGoldenTicketPub::on_golden_continue() { on_close(); }

void DialogGoldenTicketPub::on_golden_start() {
    if (closed_) return;
    closed_ = true;
    if (g->golden_ticket) g->golden_ticket->of_start_golden_ticket();
    // The pass dialog is made before this one closes, while the parent and z order can still be
    // read from it. It gets no listener.
    DialogGoldenTicket::make(parent ? parent : getParent(), getLocalZOrder(), nullptr);
    of_close_dialog();
}
