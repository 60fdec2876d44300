#include "settings/DialogRate.h"

#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "engine/ui/Button.h"

DialogRate* DialogRate::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogRate>(parent_layer, z_order, listener);
}

void DialogRate::of_init_ui() {
    of_init_layout("csb/csb_ui_1080/dialog_rate.csb", 80, 100);
    of_bind_action("button_close", rate_closed);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { of_send_action(rate_closed); });
    if (auto* like = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(this, "button_like_it")))
        like->addClickEventListener([this](plat::Ref*) {
            PF::save_string("rate_5star", "true");
            PFJava::of_static_call_pubfun_void("of_rate");
            of_send_action(rate_closed);
        });
}
