/*
 * Keeps a chain of twelve wins inside a time window and pays awards on the way. Two counters carry
 * it: level_passed rises with wins and drops on losses, while level_awarded follows as milestones
 * are paid, and a milestone lying between them is a due award. of_add_level_passed only names the
 * award it reaches; of_award_do pays it. A due award holds back the next window, because
 * of_open_new_task zeroes both counters and would lose it.
 */
#include "event/ReduzBuildingLittle.h"

#include <algorithm>
#include <cstdlib>

#include "common/AwardSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "event/EventSaves.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kSaveFile[] = "pub_save_active_little_build";
constexpr int64_t kWindow = 172800;
constexpr int64_t kNextWindow = 259200;
constexpr int64_t kAfterLastWin = 43200;

// Both ends are included, and dates compare as month times 100 plus day, so 1220 is 20 December.
bool within(int64_t mmdd, int64_t from, int64_t to) { return mmdd >= from && mmdd <= to; }

}  // namespace

bool ReduzBuildingLittle::of_is_window_open() const {
    const int64_t now = plat::Clock::now();
    return time_begin <= now && now <= time_end;
}

void ReduzBuildingLittle::of_load_data() {
    const std::string text = PF::read_string(kSaveFile);
    if (text.size() <= 9) return;
    if (!event_save_reads(text,
                          {"role_name", "time_begin", "time_end", "time_next_task_begin", "level_begin", "level_passed",
                           "level_awarded", "level_played"},
                          kSaveFile))
        return;
    role_name = PF::key_format(text, "role_name");
    time_begin = read_time(PF::key(text, "time_begin"), "ReduzBuildingLittle: time_begin");
    time_end = read_time(PF::key(text, "time_end"), "ReduzBuildingLittle: time_end");
    time_next_task_begin = read_time(PF::key(text, "time_next_task_begin"), "ReduzBuildingLittle: time_next_task_begin");
    level_begin = read_count(PF::key(text, "level_begin"), "ReduzBuildingLittle: level_begin");
    level_passed = read_count(PF::key(text, "level_passed"), "ReduzBuildingLittle: level_passed");
    level_awarded = read_count(PF::key(text, "level_awarded"), "ReduzBuildingLittle: level_awarded");
    level_played = read_count(PF::key(text, "level_played"), "ReduzBuildingLittle: level_played");
    // Any other saved name, an empty one included, becomes the cake.
    if (role_name != "snowman") role_name = "cake";
}

void ReduzBuildingLittle::of_save_data() {
    std::string text;
    text += PF::create_key("role_name", role_name) + "\n";
    text += PF::create_key("time_begin", static_cast<long long>(time_begin)) + "\n";
    text += PF::create_key("time_end", static_cast<long long>(time_end)) + "\n";
    text += PF::create_key("time_next_task_begin", static_cast<long long>(time_next_task_begin)) + "\n";
    text += PF::create_key("level_begin", static_cast<long long>(level_begin)) + "\n";
    text += PF::create_key("level_passed", static_cast<long long>(level_passed)) + "\n";
    text += PF::create_key("level_awarded", static_cast<long long>(level_awarded)) + "\n";
    text += PF::create_key("level_played", static_cast<long long>(level_played)) + "\n";
    PF::save_string(kSaveFile, text);
}

bool ReduzBuildingLittle::of_need_award() const {
    for (int64_t m : milestone_levels) {
        // With 2 paid, 5 wins leave nothing due, while 6 wins make the second milestone due.
        if (level_awarded < m && m <= level_passed) return true;
    }
    return false;
}

bool ReduzBuildingLittle::of_need_open_task() const {
    if (of_need_award()) return false;
    // Once all twelve are paid, an open window no longer blocks the next one. A 12th win 10 hours
    // in lets a new window open at hour 22, although this one would have run to hour 48.
    if (of_is_window_open() && level_awarded <= 11) return false;
    if (!g || g->model != "001" || g->level_number <= 50) return false;
    return plat::Clock::now() >= time_next_task_begin;
}

bool ReduzBuildingLittle::of_open_new_task(int64_t level) {
    role_name = "cake";
    const int64_t mmdd = PFJava::of_get_today_number() % 10000;
    // The cold season crosses the year's end and so takes two ranges. Inside it the figure is a
    // coin toss, except from 20 to 26 December, when it is fixed.
    if (within(mmdd, 1101, 1231) || within(mmdd, 101, 229)) {
        if (std::rand() % 2 == 0) role_name = "snowman";
        if (within(mmdd, 1220, 1226)) role_name = "snowman";
    }
    const int64_t now = plat::Clock::now();
    time_begin = now;
    time_end = now + kWindow;
    time_next_task_begin = now + kNextWindow;
    level_begin = level;
    // level_awarded has to restart with level_passed; left at 12, it would hide every milestone of
    // the new window.
    level_passed = level_awarded = level_played = 0;
    of_save_data();
    if (g) g->of_track_function("activity_little_build_start");
    return true;
}

bool ReduzBuildingLittle::of_is_in_task() const {
    if (of_need_award()) return true;
    return of_is_window_open() && level_awarded < 12;
}

std::string ReduzBuildingLittle::of_add_level_passed() {
    if (!of_is_window_open()) return "";
    level_passed = award_add(level_passed, 1);
    if (level_passed >= 12) {
        const int64_t now = plat::Clock::now();
        // Only ever brings the next window nearer. A 13th win finds less than 12 hours remaining
        // and leaves the time as it is.
        if (time_next_task_begin - now > kAfterLastWin) time_next_task_begin = now + kAfterLastWin;
        if (g) g->of_track_function("activity_little_build_succ");
    }
    of_save_data();
    for (size_t i = 0; i < milestone_levels.size() && i < milestone_awards.size(); ++i) {
        // Only the win that lands exactly on a milestone returns its award; the third win gives
        // "".
        if (milestone_levels[i] == level_passed) return milestone_awards[i];
    }
    return "";
}

void ReduzBuildingLittle::of_level_failed() {
    if (!of_is_window_open() || level_passed >= 12) return;
    // A loss at 5 wins falls to 2, at 11 to 6 and at 1 to 0. The count never drops below a
    // milestone once reached, so a due award survives the loss and a paid one isn't reached again.
    level_passed = level_passed < 2 ? 0 : level_passed < 6 ? 2 : 6;
    of_save_data();
}

std::string ReduzBuildingLittle::of_award_do() {
    for (size_t i = 0; i < milestone_levels.size() && i < milestone_awards.size(); ++i) {
        const int64_t m = milestone_levels[i];
        if (!(level_passed >= m && m > level_awarded)) continue;
        // Returns before anything is marked, so the award stays due for a later call. An empty
        // result can therefore mean a postponed award as well as none.
        if (!award_saves::can_land("the little building's prize")) return "";
        // The milestone's mark and its goods land together.
        plat::SaveGroup claim;
        // Set to this milestone and not to level_passed: with 2 and 6 both due, this call pays 2
        // and the next one pays 6.
        level_awarded = m;
        of_save_data();
        if (g && g->magic) g->magic->of_award_by_string(milestone_awards[i], "little_build", "step_" + PF::tostring(static_cast<long long>(m)));
        return milestone_awards[i];
    }
    return "";
}

std::string ReduzBuildingLittle::of_get_ui_level_progress_string() const {
    // Wins past the 12th still show "12/12". A reached milestone already shows the next target, so
    // two wins read "2/6".
    const int64_t p = std::min<int64_t>(level_passed, 12);
    const char* next = p < 2 ? "/2" : p < 6 ? "/6" : "/12";
    return PF::tostring(static_cast<long long>(p)) + next;
}

std::string ReduzBuildingLittle::of_get_left_time() const {
    if (!of_is_window_open()) return "00:00";
    return PF::time_string(time_end - plat::Clock::now());
}

std::string ReduzBuildingLittle::of_get_failed_spine_act() const {
    if (!of_is_window_open() || level_passed >= 12) return "";
    // At these counts a loss takes nothing away, so there is no animation to show.
    if (level_passed == 0 || level_passed == 2 || level_passed == 6) return "";
    // Integer division gives the stage: 1 win is stage 0, 3 wins stage 1, 4 and 5 wins stage 2,
    // and 11 wins stage 5.
    return "normal_stage" + PF::tostring(static_cast<long long>(level_passed / 2));
}
