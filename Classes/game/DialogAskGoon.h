#pragma once
#include <string>

#include "common/DialogPub.h"

// The continue offer after a lost level, named "dialog_continue_csb". A
// stand-in until the level entry screens are built: it keeps the failure
// reason from dialog_argument; continue reports continue_granted (from the
// second offer of an attempt on with "goon_bomb" in dialog_argument), jump
// jump_bought and close (and Back) continue_declined.
class DialogAskGoon : public DialogPub {
public:
    static DialogAskGoon* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_goon_coin();

    std::string reason;
    std::string bonus_tag;
};
