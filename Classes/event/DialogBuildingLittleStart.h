#pragma once
#include "common/DialogPub.h"

// The little-building start dialog, where a due window opens before a
// level: the snowman or the cake by the window's figure. Continue (and
// Back) reports little_building_start_continue without a sender, then closes.
class DialogBuildingLittleStart : public DialogPub {
public:
    static constexpr const char* kName = "DialogBuildingLittleStart";
    static DialogBuildingLittleStart* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_continue();

private:
    bool continued_ = false;
};
