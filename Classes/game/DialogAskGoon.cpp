#include "game/DialogAskGoon.h"

#include "common/PUI.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"

DialogAskGoon* DialogAskGoon::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogAskGoon>(parent_layer, z_order, listener);
}

void DialogAskGoon::of_init_ui() {
    setName("dialog_continue_csb");
    reason = g->dialog_argument;
    g->dialog_argument.clear();
    bonus_tag = g->goon_count >= 1 ? "goon_bomb" : "";
    if (of_init_layout("csb/csb_ui_1080/dialog_continue.csb", 80, 80)) root->setName("dialog_continue_csb");
    // Closing removes the offer at once.
    close_mode = 0;
    of_bind_action("button_close", continue_declined);
    of_bind_action("button_jump", jump_bought);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { of_send_action(continue_declined); });
    if (auto* goon = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(this, "button_goon_coin")))
        goon->addClickEventListener([this](plat::Ref*) { on_goon_coin(); });
}

void DialogAskGoon::on_goon_coin() {
    g->goon_count += 1;
    g->dialog_argument = bonus_tag;
    of_send_action(continue_granted);
}
