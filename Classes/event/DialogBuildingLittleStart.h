#pragma once
#include "common/DialogPub.h"

// The little-building start dialog. A stand-in until the event screens are
// built: continue (and Back) closes it and reports
// little_building_start_continue without a sender.
class DialogBuildingLittleStart : public DialogPub {
public:
    static DialogBuildingLittleStart* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_continue();
};
