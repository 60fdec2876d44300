#include "baby/DialogBabySelect.h"

#include "common/PUI.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"

DialogBabySelect* DialogBabySelect::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogBabySelect>(parent_layer, z_order, listener);
}

void DialogBabySelect::of_init_ui() {
    of_init_layout("csb/csb_ui_baby_dressup/layer_baby_select.csb", 60, 60);
    auto on = [this](const char* name, const std::function<void()>& fn) {
        if (auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(this, name)))
            button->addClickEventListener([fn](plat::Ref*) { fn(); });
    };
    on("button_select_1", [this] { skin_name = "role_boy_white"; });
    on("button_select_2", [this] { skin_name = "role_girl_black"; });
    on("button_ok", [this] {
        plat::UserDefault* defaults = plat::UserDefault::getInstance();
        defaults->setStringForKey("spine_baby_skin_name", skin_name);
        defaults->flush();  // the choice must outlive the process
        of_send_action(baby_chosen);
    });
    of_bind_action("button_close", baby_chosen);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { of_send_action(baby_chosen); });
}
