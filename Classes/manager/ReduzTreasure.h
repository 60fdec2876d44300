#pragma once
#include <string>

#include "engine/Clock.h"

// The treasure streak event. The owner fills the fields when it makes it.
class ReduzTreasure {
public:
    std::string save_file_name;
    long time_begin = 0;
    long time_end = 0;
    int level_last_passed = -1;
    int level_succ_continue_count = 0;
    int level_last_start = -1;
    int level_succ_continue_count_last = 0;

    // Loads the streak save; a shell until the event is built.
    void of_load() {}

    // The run's time window holds now.
    bool of_is_doing() const {
        const int64_t now = plat::Clock::now();
        return time_begin <= now && now < time_end;
    }
    // Gift grade 0 to 5 of the current streak while the run lasts.
    int of_get_gift() const {
        if (!of_is_doing() || level_succ_continue_count < 1) return 0;
        const int s = level_succ_continue_count;
        if (s == 1) return 1;
        if (s <= 3) return 2;
        if (s <= 5) return 3;
        if (s <= 8) return 4;
        return 5;
    }
};
