/*
 * Serves time from a fixed value or from the system clock plus an offset, both held in state
 * shared by the whole process. set() leaves the offset alone; useSystem() clears it.
 */
#include "engine/Clock.h"

#include <chrono>

namespace plat {
namespace {
bool g_fixed = false;
int64_t g_fixed_ms = 0;
int64_t g_offset_ms = 0;

int64_t systemMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t Clock::nowMillis() { return g_fixed ? g_fixed_ms : systemMillis() + g_offset_ms; }
int64_t Clock::now() {
    int64_t ms = nowMillis();
    // Rounds down before the epoch too: -1500 ms gives -(2499 / 1000) = -2, where plain division
    // would give -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}
void Clock::set(int64_t epochSeconds) {
    g_fixed = true;
    g_fixed_ms = epochSeconds * 1000;
}
void Clock::advance(int64_t seconds) {
    if (g_fixed) g_fixed_ms += seconds * 1000;
    else g_offset_ms += seconds * 1000;
}
void Clock::useSystem() {
    g_fixed = false;
    g_offset_ms = 0;
}
bool Clock::isFixed() { return g_fixed; }
std::tm Clock::localNow() {
    std::time_t t = static_cast<std::time_t>(now());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace plat
