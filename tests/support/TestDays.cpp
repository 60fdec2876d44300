/*
 * Converts between calendar days and the test clock, which setDay() sets and the others read.
 */
#include "support/TestDays.h"

#include <ctime>

#include "engine/Clock.h"

namespace testsupport {

int64_t today() {
    const std::tm t = plat::Clock::localNow();
    // tm counts years from 1900 and months from 0: tm_year 124, tm_mon 2 and tm_mday 5 give
    // 20240305.
    return (t.tm_year + 1900) * 10000LL + (t.tm_mon + 1) * 100 + t.tm_mday;
}

void answerToday(plat::host::RecordingHost& host) {
    host.answer("of_get_today_number", plat::host::sig::kLong,
                [](const plat::host::HostCall&) { return plat::host::HostValue{today(), {}}; });
}

void setDay(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 10;
    t.tm_min = 30;
    plat::Clock::set(static_cast<int64_t>(timegm(&t)));
}

int64_t secondsToEndOf(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    // The end is midnight of the next day; timegm carries a day 32 into the next month. From 10:30
    // on the same day this gives 48600, and for a past day a negative number.
    t.tm_mday = day + 1;
    return static_cast<int64_t>(timegm(&t)) - plat::Clock::now();
}

}  // namespace testsupport
