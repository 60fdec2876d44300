#include "event/DialogBuildingLittleStart.h"

#include "common/PUI.h"
#include "engine/ui/Button.h"
#include "event/ReduzBuildingLittle.h"
#include "manager/ReduzManager.h"

DialogBuildingLittleStart* DialogBuildingLittleStart::make(plat::Node* parent_layer, int z_order,
                                                           DialogListener* listener) {
    return make_dialog<DialogBuildingLittleStart>(parent_layer, z_order, listener);
}

void DialogBuildingLittleStart::of_init_ui() {
    const bool snowman = g->building_little && g->building_little->role_name == "snowman";
    of_init_layout(snowman ? "csb/csb_ui_1080/little_building/dialog_start_snowman.csb"
                           : "csb/csb_ui_1080/little_building/dialog_start_cake.csb",
                   40, 50);
    if (auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(this, "button_continue")))
        button->addClickEventListener([this](plat::Ref*) { on_continue(); });
    of_add_key_listener("button_continue", [this](plat::ui::Button*) { on_continue(); });
}

void DialogBuildingLittleStart::on_continue() {
    DialogListener* to = listener;
    listener = nullptr;
    of_close_dialog();
    if (to) to->doDialogAction(nullptr, little_building_start_continue);
}
