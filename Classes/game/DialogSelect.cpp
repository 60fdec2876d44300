#include "game/DialogSelect.h"

#include "manager/ReduzManager.h"

DialogSelect* DialogSelect::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogSelect>(parent_layer, z_order, listener);
}

void DialogSelect::of_init_ui() {
    if (g->dialog_argument != "need_show_less_money_help") g->select_mark = true;
    g->dialog_argument.clear();
    of_init_layout("csb/csb_ui_1080/dialog_selectmagic.csb", 80, 100);
    for (const char* play : {"button_play", "button_play_two", "button_retry"}) of_bind_action(play, select_play);
    of_bind_action("button_close", select_close);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { of_send_action(select_close); });
}
