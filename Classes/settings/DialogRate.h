#pragma once
#include "common/DialogPub.h"

// Asks the player to rate the game. Like-it remembers the answer in
// "rate_5star" and asks the host to take the player to the rating; either
// way the dialog closes with its closing animation and reports rate_closed.
class DialogRate : public DialogPub {
public:
    static DialogRate* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_close();
    void on_likeit();
};
