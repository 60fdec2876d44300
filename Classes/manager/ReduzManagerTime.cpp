// The manager's clock sums: seconds to a day's end, and to today's end.
#include <algorithm>
#include <ctime>

#include "common/PF.h"
#include "engine/Clock.h"
#include "manager/ReduzManager.h"

int64_t ReduzManager::of_get_time_second_count_by_end_day(int month, int day, bool next_year) {
    std::tm t = plat::Clock::localNow();
    t.tm_mday = day;
    t.tm_mon = month - 1;
    t.tm_hour = 23;
    t.tm_min = 59;
    // Second 60 is normalised by mktime to midnight of the following day, so the whole end day
    // counts: month 12, day 31 ends at 00:00 on January 1.
    t.tm_sec = 60;
    if (next_year) t.tm_year += 1;
    const std::time_t end = std::mktime(&t);
    if (end == static_cast<std::time_t>(-1)) return 0;
    // Negative once the day has passed; of_get_time_string_by_end_day clamps that to 0.
    return static_cast<int64_t>(end) - plat::Clock::now();
}

std::string ReduzManager::of_get_time_string_by_end_day(int month, int day, bool next_year) {
    return PF::time_string2(std::max<int64_t>(0, of_get_time_second_count_by_end_day(month, day, next_year)));
}

int64_t ReduzManager::of_get_time_second_count_by_today() {
    const std::tm t = plat::Clock::localNow();
    // Gives 10 at 23:59:50 and the full 86400 at midnight.
    return 86400 - (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec);
}
