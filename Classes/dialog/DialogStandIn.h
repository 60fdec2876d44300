#pragma once
#include <functional>
#include <string>

#include "common/DialogPub.h"

// Stands in for a screen that is not built yet (an event, race or home
// screen, the player name page): a panel saying so, named "dialog_stand_in_" + the screen's class name, whose close
// button and Back key report the screen's closing code to the listener (the
// listener closes it); a screen that reports nothing, or one without a
// listener, closes itself. A second button "button_yes" shows when a yes
// action is given.
class DialogStandIn : public DialogPub {
public:
    // The closing code of a screen that reports nothing when it closes.
    static constexpr int kNoReport = -1;

    static DialogStandIn* make(plat::Node* parent, int z_order, DialogListener* listener, const std::string& screen,
                               int close_code = kNoReport);
    // Made without parent, as the screens that the opener adds itself.
    static DialogStandIn* create(const std::string& screen, int close_code = kNoReport);

    void of_init_ui() override;
    void on_close();
    // Shows "button_yes", which runs the action.
    void of_set_yes(const std::function<void()>& action);
    // Closes by itself after the seconds, as a video that plays to its end.
    void of_close_after(float seconds);
    // The Back key leaves it open (it is taken, and nothing happens).
    void of_ignore_back() { back_handler = nullptr; }

    std::string screen;
    int close_code = kNoReport;

private:
    void of_set_screen(const std::string& name, int code);
    std::function<void()> yes_action_;
};
