#pragma once
#include <cstdint>

// The level rush event. Default state; loads nothing by itself.
class ReduzMainLevelRush {
public:
    ReduzMainLevelRush() = default;

    int64_t level_last_start = -1;
    int64_t level_failed_count = 0;

    // Loads and writes the event save; shells until the event is built.
    void of_load() {}
    void of_save() {}
    void of_last_start_set(int64_t level) {
        level_last_start = level;
        of_save();
    }
    // A lost level, booked when it is final.
    void of_fail() {
        level_failed_count += 1;
        of_save();
    }
};
