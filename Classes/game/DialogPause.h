#pragma once
#include "common/DialogPub.h"

// The pause dialog, named "dialog_pause_current_gaming". A stand-in until the
// level entry screens are built: close (and Back) reports pause_resume,
// retry pause_retry.
class DialogPause : public DialogPub {
public:
    static DialogPause* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
};
