#pragma once
#include "common/DialogPub.h"

// The rate dialog. A stand-in until the app dialogs are built: close (and
// Back) closes it; like-it writes "true" into "rate_5star", asks the host to
// rate and closes.
class DialogRate : public DialogPub {
public:
    static DialogRate* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
};
