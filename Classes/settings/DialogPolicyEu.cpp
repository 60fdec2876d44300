/*
 * Offers two buttons that have the host show a document while the dialog stays open, and two that
 * close it. Close and accept share on_close, so the listener gets the same policy_closed from both
 * and cannot tell them apart.
 */
#include "settings/DialogPolicyEu.h"

#include "common/DialogKit.h"
#include "common/PFJava.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_policy_eu.csb";

}  // namespace

DialogPolicyEu* DialogPolicyEu::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogPolicyEu>(parent_layer, z_order, listener);
}

void DialogPolicyEu::of_init_ui() {
    // Set before the layout is loaded, so the answer is in place even when loading fails and the
    // rest of the setup is skipped.
    cancel_answer = [this] {
        if (listener) listener->doDialogAction(nullptr, policy_closed);
    };
    if (!of_init_layout(kLayout, 60, close_frame)) return;
    close_mode = 0;  // no closing animation: removed at once
    dialog_kit::on_click(this, "button_close", [this] { on_close(); });
    g->of_set_button_touch_effect(this, "button_privacy_policy", "trans_language_privacy_policy", "");
    dialog_kit::on_click(this, "button_privacy_policy", [this] { on_privacy_policy(); });
    g->of_set_button_touch_effect(this, "button_terms_of_service", "trans_language_terms_of_service", "");
    dialog_kit::on_click(this, "button_terms_of_service", [this] { on_terms_of_service(); });
    dialog_kit::on_click(this, "button_accept", [this] { on_accept(); });
    of_add_key_listener("button_accept", [this](plat::ui::Button*) { on_accept(); });
}

void DialogPolicyEu::on_close() {
    g->play_click();
    // The sender is null, so a listener has to go by the action alone. DialogSetting opens this
    // dialog without a listener, hence the check.
    if (listener) listener->doDialogAction(nullptr, policy_closed);
    of_close_dialog();
}

void DialogPolicyEu::on_privacy_policy() {
    g->play_click();
    PFJava::of_static_call_void(PFJava::BROOK_PUB_CLASS, "of_policy_show");
}

void DialogPolicyEu::on_terms_of_service() {
    g->play_click();
    PFJava::of_static_call_void(PFJava::BROOK_PUB_CLASS, "of_term_and_serivce_show");
}

void DialogPolicyEu::on_accept() { on_close(); }
