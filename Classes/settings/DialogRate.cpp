/*
 * Offers a like button and a close button that both end in on_close, which reports rate_closed;
 * only the like button first saves a mark and calls the host.
 */
#include "settings/DialogRate.h"

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_rate.csb";

}  // namespace

DialogRate* DialogRate::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogRate>(parent_layer, z_order, listener);
}

void DialogRate::of_init_ui() {
    cancel_answer = [this] {
        if (listener) listener->doDialogAction(nullptr, rate_closed);
    };
    if (!of_init_layout(kLayout, 80, 100)) return;
    dialog_kit::on_click(this, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    dialog_kit::on_click(this, "button_like_it", [this] { on_likeit(); });
}

void DialogRate::on_close() {
    if (listener) listener->doDialogAction(nullptr, rate_closed);
    of_close_dialog();
    g->play_click();
}

void DialogRate::on_likeit() {
    // Saved before the host is called, so the mark is already set if the rating takes the player
    // out of the game.
    PF::save_string("rate_5star", "true");
    PFJava::of_static_call_void(PFJava::BROOK_PUB_CLASS, "of_rate");
    // The click sound comes from on_close, so none is played here.
    on_close();
}
