/*
 * Wires the exit question's layout: the no button and the key listener share one path that closes
 * the dialog, while yes only makes a static call to the host.
 */
#include "settings/DialogExitGame.h"

#include "common/DialogKit.h"
#include "common/PFJava.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/exit_confirm_pub/dialog_exit.csb";

}  // namespace

DialogExitGame* DialogExitGame::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogExitGame>(parent_layer, z_order, listener);
}

void DialogExitGame::of_init_ui() {
    cancel_answer = [] {};
    setName("dialog_exit_game");
    // The buttons are wired only after the layout is in place; when this returns false, none of
    // them is.
    if (!of_init_layout(kLayout, 105, close_frame)) return;
    close_mode = 0;  // no closing animation: removed at once
    dialog_kit::on_click(this, "button_no", [this] { on_no(); });
    of_add_key_listener("button_no", [this](plat::ui::Button*) { on_no(); });
    dialog_kit::on_click(this, "button_yes", [this] { on_yes(); });
}

void DialogExitGame::on_no() { of_close_dialog(); }

void DialogExitGame::on_yes() { PFJava::of_static_call_void(PFJava::BROOK_PUB_CLASS, "of_exit"); }
