#pragma once
#include "common/DialogPub.h"

// The level-start dialog. A stand-in until the level entry screens are
// built: its play buttons report select_play, its close button (and Back)
// select_close.
class DialogSelect : public DialogPub {
public:
    static DialogSelect* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
};
