#include "baby/DialogBabyTask.h"

DialogBabyTask* DialogBabyTask::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogBabyTask>(parent_layer, z_order, listener);
}

void DialogBabyTask::of_init_ui() {
    setName("csbnode_dialog_baby_task_current");
    of_init_layout("csb/csb_ui_baby_task/dialog_baby_task.csb", 60, 60);
    of_bind_action("button_close", baby_task_closed);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { of_send_action(baby_task_closed); });
}
