#include "race/DialogPubRaceStart.h"

#include "manager/ReduzManager.h"

DialogPubRaceStart* DialogPubRaceStart::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogPubRaceStart>(parent_layer, z_order, listener);
}

void DialogPubRaceStart::of_init_ui() {
    race_type = g->dialog_argument;
    g->dialog_argument.clear();
    std::string layout = "csb/csb_ui_1080/race/continue_pass_start.csb";
    if (race_type == "race_type_pass15") layout = "csb/csb_ui_1080/race/race_pass15_start.csb";
    else if (race_type == "race_type_same_light") layout = "csb/csb_ui_1080/race/same_light_start.csb";
    else if (race_type == "race_type_through_ice_river") layout = "csb/csb_ui_1080/race/through_ice_river_start.csb";
    else if (race_type == "race_type_cup_rank") layout = "csb/csb_ui_1080/race/cup_rank_start.csb";
    of_init_layout(layout, 60, 60);
    of_bind_action("button_continue", race_dialog_closed);
    of_bind_action("button_close", race_dialog_closed);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { of_send_action(race_dialog_closed); });
}
