#pragma once
#include "common/DialogPub.h"

// Confirms leaving the game: yes asks the host to end the app (the dialog
// stays until the host does), no and Back close it.
class DialogExitGame : public DialogPub {
public:
    static DialogExitGame* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_no();
    void on_yes();
};
