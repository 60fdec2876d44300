/*
 * Runs a 24-hour win streak and turns its length into a gift grade and a set of special pieces. A
 * run opens with of_start_treasure; then each level start is recorded, and a win or a loss changes
 * the streak and saves it. Most answers depend on of_is_doing, which compares the clock with the
 * stored window at each call, so a run ends by time alone, without any closing step.
 */
#include "event/ReduzTreasure.h"

#include <cstdlib>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "event/EventSaves.h"
#include "manager/ReduzManager.h"

namespace {

constexpr long kRun = 86400;

// A saved level number or streak; 0 beyond any count either way (a streak is added to).
int read_int(const std::string& text, const char* key) {
    return static_cast<int>(read_number(PF::key(text, key), -kIntCountMax, kIntCountMax, 0, std::string("ReduzTreasure: ") + key));
}

}  // namespace

void ReduzTreasure::of_load() {
    const std::string text = PF::read_string(save_file_name);
    if (text.size() <= 9) return;
    if (!event_save_reads(text, {"time_begin", "time_end", "level_last_passed", "level_succ_continue_count", "level_last_start"},
                          save_file_name))
        return;
    time_begin = static_cast<long>(read_time(PF::key(text, "time_begin"), "ReduzTreasure: time_begin"));
    time_end = static_cast<long>(read_time(PF::key(text, "time_end"), "ReduzTreasure: time_end"));
    level_last_passed = read_int(text, "level_last_passed");
    // A streak below 0 reads as none: wins count up from it.
    level_succ_continue_count = static_cast<int>(read_number(PF::key(text, "level_succ_continue_count"), 0, kIntCountMax, 0,
                                                             "ReduzTreasure: level_succ_continue_count"));
    level_last_start = read_int(text, "level_last_start");
    // Level 35 started with 34 as the last win means the process ended in the middle of level 35,
    // so the streak on file no longer counts.
    if (level_last_start != level_last_passed) level_succ_continue_count = 0;
}

void ReduzTreasure::of_save() {
    const std::string text = PF::create_key("time_begin", time_begin) + PF::create_key("time_end", time_end) +
                             PF::create_key("level_last_passed", level_last_passed) +
                             PF::create_key("level_succ_continue_count", level_succ_continue_count) +
                             PF::create_key("level_last_start", level_last_start);
    PF::save_string(save_file_name, text);
}

bool ReduzTreasure::of_need_start() const {
    if (!g || g->model != "001" || g->level_number < 31 || of_is_doing()) return false;
    // A full day must have passed: with time_end 1000, second 87399 is still too early and 87400
    // is the first that passes. A time_end of 0 passes at once.
    return plat::Clock::now() - time_end > 86399;
}

void ReduzTreasure::of_start_treasure() {
    level_last_passed = -1;
    level_succ_continue_count = 0;
    time_begin = static_cast<long>(plat::Clock::now());
    time_end = time_begin + kRun;
    of_save();
}

bool ReduzTreasure::of_is_doing() const {
    const int64_t now = plat::Clock::now();
    return time_begin <= now && now <= time_end;
}

// The grade rises at streaks 1, 2, 4, 6 and 9 and stays at 5 from there on.
int ReduzTreasure::of_get_gift_by_count(int streak) {
    if (streak < 1) return 0;
    if (streak == 1) return 1;
    if (streak <= 3) return 2;
    if (streak <= 5) return 3;
    if (streak <= 8) return 4;
    return 5;
}

int ReduzTreasure::of_get_gift() const { return of_is_doing() ? of_get_gift_by_count(level_succ_continue_count) : 0; }

void ReduzTreasure::of_last_start_set(int level) {
    level_last_start = level;
    of_save();
}

bool ReduzTreasure::of_pass_level(int level) {
    if (!of_is_doing()) return false;
    level_succ_continue_count_last = level_succ_continue_count;
    const int before = of_get_gift_by_count(level_succ_continue_count);
    // After a start level_last_passed is -1, so the first win counts whatever its number. With 40
    // won last and a streak of 3, winning 41 gives 4 and lifts the grade from 2 to 3; winning 43
    // instead gives 1.
    const bool follows = level_last_passed == -1 || level == level_last_passed + 1;
    // The streak stops at INT32_MAX because one more step would overflow the int.
    if (!follows) level_succ_continue_count = 1;
    else if (level_succ_continue_count < INT32_MAX) level_succ_continue_count += 1;
    level_last_passed = level;
    of_save();
    // The clock is read again here, so a win booked in the last second can still give false if the
    // run has ended meanwhile.
    return of_is_doing() && of_get_gift_by_count(level_succ_continue_count) > before;
}

void ReduzTreasure::of_fail() {
    level_succ_continue_count_last = level_succ_continue_count;
    level_succ_continue_count = 0;
    of_save();
}

std::vector<int> ReduzTreasure::of_get_current_award_tools() const {
    // One line direction is drawn at every call, used or not.
    const int line = std::rand() % 2 + 1;
    if (!of_is_doing()) return {};
    const int s = level_succ_continue_count;
    if (s < 1) return {};
    // Streaks 4 and 5 are taken out first because they alone give no line piece; the tests below
    // then split 1, 2 to 3, and 6 upwards.
    if (s == 4 || s == 5) return {4, 5};
    if (s == 1) return {line};
    if (s <= 3) return {line, 4};
    return {line, 4, 5};
}

std::string ReduzTreasure::of_get_time_left_string() const {
    const int64_t left = static_cast<int64_t>(time_end) - plat::Clock::now();
    // 345601 is four days and one second. The test comes before the running check, so a window
    // lying far in the future shows this text and not "00:00".
    if (left >= 345601) return "99:99:99";
    if (!of_is_doing()) return "00:00";
    return PF::time_string(left);
}
