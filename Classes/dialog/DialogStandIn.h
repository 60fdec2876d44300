#pragma once
#include <string>

#include "common/DialogPub.h"

// Stands in for a screen that is not built yet (an event, race, baby or
// album screen): a panel saying so, named "dialog_stand_in_" + the screen's
// class name, whose close button and Back key report the screen's closing
// code to the listener (the listener closes it); a screen that reports
// nothing, or one without a listener, closes itself.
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

    std::string screen;
    int close_code = kNoReport;

private:
    void of_set_screen(const std::string& name, int code);
};
