#pragma once
#include <string>

#include "common/DialogPub.h"

namespace plat::spine {
class SkeletonAnimation;
}

// The little building: the figure at its stage, the progress bar, the three
// milestone boxes with their previews and the time left. New progress fills
// the bar and grows the figure once; a reached milestone is paid a second
// after opening (one per opening) and shown in the gift dialog. Close and
// continue report little_building_closed without a sender, then close.
// Removed at once.
class DialogLittleBuildingMain : public DialogPub {
public:
    static constexpr const char* kName = "DialogLittleBuildingMain";
    static DialogLittleBuildingMain* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void on_close();
    void on_continue();
    // Shows the preview of box 1 to 3 (or hides it again); 0 hides them all.
    void on_box(int box);

    plat::spine::SkeletonAnimation* building = nullptr;

private:
    void of_spine_play_grew(int64_t passed);
    void of_award_auto();
    void of_award_auto_show_box(const std::string& award);
    void of_lock_button(const std::string& name);
    void of_timer_building();
    bool closed_ = false;
};
