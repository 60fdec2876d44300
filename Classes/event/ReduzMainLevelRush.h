#pragma once
#include <cstdint>
#include <string>

// The level rush: a one-day run in three grades ("chirstmas1" to
// "chirstmas3") in which a number of main levels won in a row pays an award.
// Its start, running and level-won tests are always false, so no run starts;
// it still records every level start and every declined continue offer in
// "pub_data_main_level_rush".
class ReduzMainLevelRush {
public:
    static constexpr int64_t kLength = 86400;

    std::string save_file = "pub_data_main_level_rush";
    std::string is_rush_name;  // grade of the current or last run
    int64_t time_begin = 0;
    int64_t time_end = 0;  // time_begin + a day, or the second of success
    int32_t level_last_passed = -1;
    int32_t level_succ_continue_count = 0;  // levels won in a row
    int32_t level_last_start = -1;

    bool of_need_start_rush() const { return false; }
    bool of_is_doing() const { return false; }
    bool of_pass_level(int /*level*/) { return false; }
    // The next grade (1, 2, 3, then 1 again) for a day from now; saved.
    void of_start_rush();
    void of_last_start_set(int64_t level);
    // The series is broken; saved.
    void of_fail();
    int of_get_succ_count_need() const;
    bool of_is_succ_state() const { return level_succ_continue_count >= of_get_succ_count_need(); }
    // The run's time left while now lies within it, else "00:00".
    std::string of_get_time_left_string() const;
    // The grade's award; "" for no grade.
    std::string of_get_award_string() const;
    // The run ends now; saved and reported.
    void of_finish_rush_succ();
    void of_save();
    // A missing or short file keeps the values; a level started and not won
    // breaks the series.
    void of_load();
};
