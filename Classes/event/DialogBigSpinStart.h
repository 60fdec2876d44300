#pragma once
#include "common/DialogPub.h"

// The big spin's notice: the prizes of the current grade, the levels still
// needed for the next spin and the run's time left (every 0.2 s). Continue
// (and Back) reports big_spin_start_continue without a sender and closes
// with its timeline.
class DialogBigSpinStart : public DialogPub {
public:
    static constexpr const char* kName = "DialogBigSpinStart";
    static DialogBigSpinStart* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_continue();
    void of_timing();

private:
    bool continued_ = false;
};
