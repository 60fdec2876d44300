/*
 * Runs a generic panel under the name and closing code of another screen. make builds the dialog
 * and then gives it both values; the close button, the Back key and the optional timer all end in
 * on_close, which reports the code or closes the panel. The second button stays hidden until
 * of_set_yes supplies an action.
 */
#include "dialog/DialogStandIn.h"

#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_stand_in.csb";

// A name that is missing, or is not a button, is passed over.
void bind(plat::Node* root, const char* name, const std::function<void()>& handler) {
    if (auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(root, name))) {
        button->addClickEventListener([handler](plat::Ref*) { handler(); });
    }
}

}  // namespace

DialogStandIn* DialogStandIn::make(plat::Node* parent, int z_order, DialogListener* listener,
                                   const std::string& screen, int close_code) {
    DialogStandIn* dialog = make_dialog<DialogStandIn>(parent, z_order, listener);
    // Screen and code are set after make_dialog returns, so nothing that runs inside it can read
    // them.
    if (dialog) dialog->of_set_screen(screen, close_code);
    return dialog;
}

DialogStandIn* DialogStandIn::create(const std::string& screen, int close_code) {
    return make(nullptr, 0, nullptr, screen, close_code);
}

void DialogStandIn::of_init_ui() {
    of_init_layout(kLayout, 20, 40);
    PUI::of_find_by_name_set_visible(root, "button_yes", false);
    bind(root, "button_close", [this]() { on_close(); });
    bind(root, "button_yes", [this]() {
        // The action is looked up at the press, so of_set_yes may set or change it after the
        // button is bound.
        if (yes_action_) yes_action_();
    });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
}

void DialogStandIn::of_set_screen(const std::string& name, int code) {
    screen = name;
    close_code = code;
    setName("dialog_stand_in_" + name);
}

void DialogStandIn::on_close() {
    g->play_sound("music/sound_button_clicked.mp3");
    // A reported code leaves the closing to the listener.
    if (listener && close_code != kNoReport) listener->doDialogAction(this, static_cast<DialogAction>(close_code));
    else of_close_dialog();
}

// An empty action hides the button again.
void DialogStandIn::of_set_yes(const std::function<void()>& action) {
    yes_action_ = action;
    PUI::of_find_by_name_set_visible(root, "button_yes", static_cast<bool>(action));
}

void DialogStandIn::of_close_after(float seconds) {
    runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::CallFunc::create([this]() {
        // A closing dialog has its buttons disabled already.
        auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(root, "button_close"));
        // The timer acts like a press of the close button, and also closes a layout that has no
        // such button.
        if (!button || button->isEnabled()) on_close();
    })));
}
