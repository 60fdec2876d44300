/*
 * Moves a one-day level rush through its three grades and keeps its time window and win streak in
 * a small save file. Starting, failing, finishing and recording a level start each change the
 * fields and save at once, so the file follows the memory. The grade name decides both the number
 * of wins needed and the award string. Loading compares the last started level with the last won
 * one to find a series that was cut short.
 */
#include "event/ReduzMainLevelRush.h"

#include "common/PF.h"
#include "engine/Clock.h"
#include "event/EventNumbers.h"
#include "event/EventSaves.h"
#include "manager/ReduzManager.h"

void ReduzMainLevelRush::of_start_rush() {
    // A name that is none of the three lands in the last branch, so an unknown grade begins again
    // at the first.
    if (is_rush_name.empty()) is_rush_name = "chirstmas1";
    else if (is_rush_name == "chirstmas1") is_rush_name = "chirstmas2";
    else if (is_rush_name == "chirstmas2") is_rush_name = "chirstmas3";
    else is_rush_name = "chirstmas1";
    level_last_passed = -1;
    level_succ_continue_count = 0;
    time_begin = plat::Clock::now();
    time_end = event_add(time_begin, kLength);
    of_save();
}

void ReduzMainLevelRush::of_last_start_set(int64_t level) {
    level_last_start = event_clamp32(level);
    of_save();
}

void ReduzMainLevelRush::of_fail() {
    level_last_passed = -1;
    level_succ_continue_count = 0;
    of_save();
}

// An empty or unknown grade needs 3 wins, as the first grade does, so a streak of 0 does not count
// as success.
int ReduzMainLevelRush::of_get_succ_count_need() const {
    return is_rush_name == "chirstmas2" || is_rush_name == "chirstmas3" ? 5 : 3;
}

std::string ReduzMainLevelRush::of_get_time_left_string() const {
    const int64_t now = plat::Clock::now();
    // Both ends belong to the run: at now == time_end the time left is 0 seconds and still goes
    // through time_string.
    if (time_begin <= now && now <= time_end) return PF::time_string(event_sub(time_end, now));
    return "00:00";
}

std::string ReduzMainLevelRush::of_get_award_string() const {
    if (is_rush_name == "chirstmas1") return "beforesame,2;beforelineline,2;life_unlimited,2;beforebombbomb,2;hammer,2";
    if (is_rush_name == "chirstmas2" || is_rush_name == "chirstmas3")
        return "bomb,2;beforesame,2;beforelineline,2;life_unlimited,2;beforebombbomb,2;hammer,2";
    return "";
}

void ReduzMainLevelRush::of_finish_rush_succ() {
    time_end = plat::Clock::now();
    of_save();
    if (g) g->of_track_function("event_level_rush_succ:" + is_rush_name);
}

void ReduzMainLevelRush::of_save() {
    auto n = [](int64_t v) { return static_cast<long long>(v); };
    PF::save_string(save_file, PF::create_key("is_rush_name", is_rush_name) + PF::create_key("time_begin", n(time_begin)) +
                                   PF::create_key("time_end", n(time_end)) +
                                   PF::create_key("level_last_passed", n(level_last_passed)) +
                                   PF::create_key("level_succ_continue_count", n(level_succ_continue_count)) +
                                   PF::create_key("level_last_start", n(level_last_start)));
}

void ReduzMainLevelRush::of_load() {
    const std::string text = PF::read_string(save_file);
    if (text.size() < 10) return;
    if (!event_save_reads(text,
                          {"is_rush_name", "time_begin", "time_end", "level_last_passed", "level_succ_continue_count",
                           "level_last_start"},
                          save_file))
        return;
    is_rush_name = event_plain(PF::key_format(text, "is_rush_name"), "");
    time_begin = PF::keylong(text, "time_begin");
    time_end = PF::keylong(text, "time_end");
    level_last_passed = event_low32(PF::keylong(text, "level_last_passed"));
    level_succ_continue_count = event_low32(PF::keylong(text, "level_succ_continue_count"));
    level_last_start = event_low32(PF::keylong(text, "level_last_start"));
    // With level_last_start 12 and level_last_passed 11 on file, level 12 was begun without a
    // recorded win, so the loaded streak is dropped. The file keeps its old number until the next
    // save.
    if (level_last_start != level_last_passed) level_succ_continue_count = 0;
}
