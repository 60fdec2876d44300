/*
 * Opens a due building task and then shows the start dialog that matches its figure. The order
 * matters: role_name is read after the task is opened, so the layout follows the state that leaves
 * behind.
 */
#include "event/DialogBuildingLittleStart.h"

#include "common/DialogKit.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "event/ReduzBuildingLittle.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

DialogBuildingLittleStart* DialogBuildingLittleStart::make(plat::Node* parent_layer, int z_order,
                                                           DialogListener* listener) {
    return make_event_dialog<DialogBuildingLittleStart>(parent_layer, z_order, listener);
}

void DialogBuildingLittleStart::of_init_ui() {
    ReduzBuildingLittle* building = g->building_little;
    if (building && building->of_need_open_task()) {
        // The new task starts at the level after the highest opened one, so 41 opened gives 42;
        // without a stage it is level 1.
        const int64_t opened = g->stage ? g->stage->of_get_opened_index_max() : 0;
        building->of_open_new_task(opened + 1);
    }
    // A missing building, or another role than the snowman, gets the cake layout.
    const bool snowman = building && building->role_name == "snowman";
    if (!of_init_layout(snowman ? "csb/csb_ui_1080/little_building/dialog_start_snowman.csb"
                                : "csb/csb_ui_1080/little_building/dialog_start_cake.csb",
                        40, 50))
        return;
    dialog_kit::on_click(root, "button_continue", [this] { on_continue(); });
    of_add_key_listener("button_continue", [this](plat::ui::Button*) { on_continue(); });
}

void DialogBuildingLittleStart::on_continue() {
    // Button and Back both come here; the flag keeps the report to one.
    if (continued_) return;
    continued_ = true;
    if (listener) listener->doDialogAction(nullptr, little_building_start_continue);
    of_close_dialog();
}
