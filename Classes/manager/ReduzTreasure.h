#pragma once
#include <string>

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
};
