#include "game/DialogAskGoon.h"

#include "manager/ReduzManager.h"

DialogAskGoon* DialogAskGoon::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogAskGoon>(parent_layer, z_order, listener);
}

void DialogAskGoon::of_init_ui() {
    setName("dialog_continue_csb");
    close_mode = 0;
    reason = g->dialog_argument;
    g->dialog_argument.clear();
}
