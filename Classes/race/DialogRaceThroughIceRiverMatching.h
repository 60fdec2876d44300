#pragma once

#include "common/DialogPub.h"

// Between the start dialog and the ice river: the player count climbs to
// 100 in 2.8 s while small heads appear; then continue enters the race and
// opens the river on top.
class DialogRaceThroughIceRiverMatching : public DialogPub, public DialogListener {
public:
    static DialogRaceThroughIceRiverMatching* make(plat::Node* parent, int z_order, DialogListener* listener);
    static DialogRaceThroughIceRiverMatching* create() { return make(nullptr, 0, nullptr); }

    // Players shown at count step 1..28.
    static int of_shown_at(int step);

    void of_init_ui() override;
    void on_continue();
    void update_palyer_number(int step);
    void of_box_light_effect();
    void doDialogAction(DialogPub* sender, DialogAction code) override;
};
