#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The little-building event: a 48-hour window in which won levels build a
// cake or a snowman; 2, 6 and 12 won levels each pay a milestone award, and
// a lost level falls back to the last milestone reached. A new window opens
// 72 hours after the last one opened, or at most 12 hours after the 12th
// win. Saved in "pub_save_active_little_build".
class ReduzBuildingLittle {
public:
    ReduzBuildingLittle() = default;

    std::string role_name = "snowman";  // "cake" or "snowman"
    int64_t time_begin = 0;
    int64_t time_end = 0;
    int64_t time_next_task_begin = 0;  // earliest start of the next window
    int64_t level_begin = 10;          // highest opened level when the window opened
    int64_t level_passed = 0;
    int64_t level_awarded = 0;  // the highest milestone paid
    int64_t level_played = 0;   // the progress the main dialog has shown
    std::vector<int64_t> milestone_levels{2, 6, 12};
    std::vector<std::string> milestone_awards{
        "life_unlimited,15m;beforelineline,1",
        "life_unlimited,15m;beforelineline,15m",
        "life_unlimited,15m;beforelineline,1;beforesame,1;beforebombbomb,1;hammer,1",
    };

    void of_load_data();
    void of_save_data();

    // A new window may open: no award pending, no window running with
    // fewer than 12 levels paid, level pack "001" above level 50, and its
    // time has come.
    bool of_need_open_task() const;
    // Opens a window now, its figure by the host's date; always true.
    bool of_open_new_task(int64_t level);
    // The event is shown: an award is pending, or the window is open with
    // fewer than 12 levels paid.
    bool of_is_in_task() const;
    // A won level counts while the window is open; the award of the
    // milestone it reaches, else "".
    std::string of_add_level_passed();
    // A lost level: back to the last milestone (not past 12).
    void of_level_failed();
    // A reached milestone is not yet paid (also after the window closed).
    bool of_need_award() const;
    // Pays the first pending milestone and returns its award; "" when none.
    std::string of_award_do();
    // "0/2", "5/6", "12/12".
    std::string of_get_ui_level_progress_string() const;
    // Time left of the window, "00:00" when closed.
    std::string of_get_left_time() const;
    // The figure's animation that quitting would undo, or "".
    std::string of_get_failed_spine_act() const;

private:
    bool of_is_window_open() const;
};
