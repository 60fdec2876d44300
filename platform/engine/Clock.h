#pragma once
#include <cstdint>
#include <ctime>

namespace plat {

// The one wall clock of the process. Real time by default; tests and the
// desktop host may fix it or move it.
class Clock {
public:
    // Seconds since the epoch.
    static int64_t now();
    // Milliseconds since the epoch (same source as now()).
    static int64_t nowMillis();
    // Fix the clock at the given epoch seconds (it no longer moves by itself).
    static void set(int64_t epochSeconds);
    // Move a fixed clock, or shift a real one, by the given seconds.
    static void advance(int64_t seconds);
    // Back to the system clock.
    static void useSystem();
    static bool isFixed();
    // Broken-down local time of now() (the process time zone).
    static std::tm localNow();
};

}  // namespace plat
