#pragma once
#include "common/DialogPub.h"

// The baby task board, named "csbnode_dialog_baby_task_current". A stand-in
// until the baby screens are built: close (and Back) closes it.
class DialogBabyTask : public DialogPub {
public:
    static DialogBabyTask* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
};
