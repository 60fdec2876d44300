#pragma once
#include <string>

#include "common/DialogPub.h"

// The race start dialog for the race type in dialog_argument. A stand-in
// until the race screens are built: continue and close (and Back) close it.
class DialogPubRaceStart : public DialogPub {
public:
    static DialogPubRaceStart* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;

    std::string race_type;
};
