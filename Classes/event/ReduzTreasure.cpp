#include "event/ReduzTreasure.h"

#include "common/PF.h"
#include "manager/ReduzManager.h"

bool ReduzTreasure::of_need_start() const {
    if (!g || g->model != "001" || g->level_number < 31 || of_is_doing()) return false;
    return plat::Clock::now() - time_end > 86399;
}

void ReduzTreasure::of_start_treasure() {
    time_begin = plat::Clock::now();
    time_end = time_begin + 86400;
    level_succ_continue_count = 0;
    of_save();
}

bool ReduzTreasure::of_pass_level(int level) {
    const int before = of_get_gift();
    level_succ_continue_count += 1;
    level_last_passed = level;
    of_save();
    return of_get_gift() > before;
}

std::string ReduzTreasure::of_get_time_left_string() const {
    if (!of_is_doing()) return "00:00";
    const int64_t left = time_end - plat::Clock::now();
    if (left >= 345601) return "99:99:99";
    return PF::time_string(left);
}
