#pragma once
#include <string>

#include "common/DialogPub.h"

// The boy-or-girl choice. A stand-in until the baby screens are built: the
// two select buttons pick a look, ok stores it under "spine_baby_skin_name"
// in the user defaults, and ok and close (and Back) report baby_chosen.
class DialogBabySelect : public DialogPub {
public:
    static DialogBabySelect* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;

    std::string skin_name = "role_boy_white";
};
