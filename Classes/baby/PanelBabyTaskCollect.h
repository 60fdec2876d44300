#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace plat::spine {
class SkeletonAnimation;
}

// The wish bubble above a baby: every 20 s it pops up with the award of a
// randomly chosen open task, and the baby plays that task's wish. Of the
// bubbles alive at one time only the newest acts.
class PanelBabyTaskCollect : public plat::Node {
public:
    static constexpr const char* kBubbleSkeleton = "spine/baby_task/bubble.skel";
    static constexpr const char* kBubbleAtlas = "spine/baby_task/bubble.atlas";

    // The bubble under the parent at (0, 0), for that baby; null without a parent.
    static PanelBabyTaskCollect* create_by_parent_node(plat::Node* parent, plat::spine::SkeletonAnimation* baby);
    ~PanelBabyTaskCollect() override;

    bool init() override;
    void onExit() override;

    void of_refresh_spine(float dt);
    void of_reset_time_count(int64_t n) { time_count = n; }
    // Stops the ticks for good.
    void of_stop_refresh_spine_act();
    // Shows one bubble with the picture.
    void set_spine_ation(const std::string& picture);
    void set_collect_spine_hide();
    // More than 3 s since the last bubble began.
    bool of_is_play_action() const;

    double time_last_bubble = 0;
    int64_t time_count = 40;
    plat::spine::SkeletonAnimation* spine_bubble = nullptr;  // a child
    plat::spine::SkeletonAnimation* spine_baby = nullptr;    // not owned

    // The live bubbles, oldest first; the last one acts.
    static std::vector<PanelBabyTaskCollect*> list_baby_task_collect;

private:
    void leave_list();
};
