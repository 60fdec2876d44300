#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Clock.h"

// The little-building event. Default state; loads nothing by itself.
class ReduzBuildingLittle {
public:
    ReduzBuildingLittle() = default;

    // Loads the event's save and configuration, and writes the save; shells
    // until the event is built.
    void of_load_data() {}
    void of_save() {}

    std::string role_name = "snowman";  // the event's edition: "cake" or "snowman"
    int64_t time_begin = 0;
    int64_t time_end = 0;
    int64_t time_next_task_begin = 0;  // earliest start of the next window
    int64_t level_passed = 0;
    int64_t level_awarded = 0;
    std::vector<int64_t> milestones{2, 6, 12};  // passed levels that earn a box

    // A reached milestone is unclaimed, or the window is open with fewer than 12 levels passed.
    bool of_is_in_task() const {
        for (int64_t m : milestones) {
            if (level_awarded < m && m <= level_passed) return true;
        }
        return of_is_window_open() && level_passed < 12;
    }
    // The skeleton animation shown on the quit confirmation; "" when none.
    std::string of_get_failed_spine_act() const {
        if (!of_is_window_open() || level_passed >= 12) return "";
        if (level_passed == 0 || level_passed == 2 || level_passed == 6) return "";
        return "normal_stage" + std::to_string(level_passed / 2);
    }

    // A new window may open: no award pending, no window running, level
    // pack "001" above level 50, and its time has come.
    bool of_need_open_task() const;
    // A won level counts while the window is open (12 at most); the award
    // text of a milestone it reached ("" while the awards are not built).
    std::string of_add_level_passed();
    // A reached milestone is not yet awarded.
    bool of_need_award() const {
        for (int64_t m : milestones) {
            if (level_awarded < m && m <= level_passed) return true;
        }
        return false;
    }
    // Time left of the window, "00:00" when closed.
    std::string of_get_left_time() const;
    // Passed levels, "/", the next milestone.
    std::string of_get_ui_level_progress_string() const;
    // A lost level: progress falls back to the last milestone.
    void of_level_failed() {
        if (!of_is_window_open() || level_passed >= 12) return;
        level_passed = level_passed < 2 ? 0 : level_passed < 6 ? 2 : 6;
        of_save();
    }

private:
    bool of_is_window_open() const {
        const int64_t now = plat::Clock::now();
        return time_begin <= now && now < time_end;
    }
};
