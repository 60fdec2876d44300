#pragma once
#include <string>

#include "common/DialogPub.h"

// The continue offer after a lost level. A stand-in: it names itself
// "dialog_continue_csb", keeps the failure reason from dialog_argument and
// waits for its listener to be told the answer.
class DialogAskGoon : public DialogPub {
public:
    static DialogAskGoon* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;

    std::string reason;
};
