#pragma once
#include <cstdlib>
#include <string>
#include <vector>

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

    // Loads and writes the streak save; shells until the event is built.
    void of_load() {}
    void of_save() {}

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
    // The specials the streak puts on the board at level start (1 or 2 a
    // line, 4 a bomb, 5 a colour bomb); empty outside the run or without a streak.
    std::vector<int> of_get_current_award_tools() const {
        const int grade = of_get_gift();
        const int line = std::rand() % 2 + 1;
        if (grade == 1) return {line};
        if (grade == 2) return {line, 4};
        if (grade == 3) return {4, 5};
        if (grade >= 4) return {line, 4, 5};
        return {};
    }
    // A lost level breaks the streak; the old one stays for display.
    void of_fail() {
        level_succ_continue_count_last = level_succ_continue_count;
        level_succ_continue_count = 0;
        of_save();
    }
    void of_last_start_set(int level) {
        level_last_start = level;
        of_save();
    }

    // A run may start: pack "001", level 31 on, none running, and a day
    // since the last one ended.
    bool of_need_start() const;
    // A run of 24 h from now.
    void of_start_treasure();
    // A won level adds to the streak; true when the gift grade rose.
    bool of_pass_level(int level);
    // "99:99:99" with more than four days left, "00:00" outside the run.
    std::string of_get_time_left_string() const;
};
