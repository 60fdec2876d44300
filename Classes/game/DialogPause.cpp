#include "game/DialogPause.h"

DialogPause* DialogPause::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogPause>(parent_layer, z_order, listener);
}

void DialogPause::of_init_ui() {
    setName("dialog_pause_current_gaming");
    of_init_layout("csb/csb_ui_1080/dialog_pause.csb", 30, 40);
    of_bind_action("button_close", pause_resume);
    of_bind_action("button_close_full", pause_resume);
    of_bind_action("button_retry", pause_retry);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { of_send_action(pause_resume); });
}
