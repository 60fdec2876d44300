// The listed players of a race: the made-up list, the player's own entry,
// the order, and the simulated players' scores.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/OutsideText.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "race/RaceText.h"
#include "race/UserRaceInfo.h"

namespace {

constexpr const char* kNameList = "config/user_name_list.txt";
// Simulated steps a time catch-up makes at most.
constexpr int64_t kMostSteps = 15;

int64_t now() { return plat::Clock::now(); }

// The player as the lists show them.
std::string own_name() { return strip_delimiters(g->player_name); }
std::string own_icon() { return strip_delimiters(g->player_icon); }
int32_t own_vip() { return g->golden_ticket && g->golden_ticket->current_mode == 1 ? 1 : 0; }

// Seconds per simulated step by race type.
int64_t step_seconds(const UserRaceInfo& race) {
    if (race.is_type("race_type_continue_pass") || race.is_type("race_type_pass15")) return 180;
    if (race.is_type("race_type_same_light")) return 300;
    return 3600;
}

}  // namespace

// Gives 0.0000 to 0.9999 in steps of 0.0001, so a test such as of_draw() < 0.3f holds about 30% of
// the time and the result never reaches 1.
float UserRaceInfo::of_draw() { return static_cast<float>(std::rand() % 10000) / 10000.0f; }

// Draws player_count - 1 opponents from the name file, then adds the player. Each drawn name
// leaves the pool whether it is used or not, so the loop ends even when few names are usable, and
// the list is then shorter than asked.
void UserRaceInfo::of_init_user_list() {
    list_user.clear();
    std::vector<std::string> names = PF::spilt(plat::FileUtils::getInstance()->getStringFromFile(kNameList), ",");
    const std::string me = own_name();
    const float spent = g->magic ? g->magic->money_buyed_total : 0;
    int64_t k = player_count >= 2 ? player_count - 1 : 0;
    while (k > 0 && !names.empty()) {
        const size_t i = static_cast<size_t>(std::rand()) % names.size();
        const std::string name = race_text::trimmed(names[i]);
        names.erase(names.begin() + static_cast<long>(i));
        // The length is counted in bytes, so a name in a multi-byte script fits fewer than nine
        // characters.
        if (name.size() < 1 || name.size() > 9 || name == me || !race_text::is_clean_name(name)) continue;
        UserInfo u;
        u.user_name = name;
        char icon[16];
        std::snprintf(icon, sizeof icon, "user_icon_%02d", std::rand() % 71);
        u.user_icon = icon;
        // One opponent in five is VIP. Once money has been spent a second draw of one in three is
        // added, which makes it 7 in 15 altogether.
        u.is_vip = std::rand() % 5 == 0 ? 1 : 0;
        if (spent > 0.1f && std::rand() % 3 == 0) u.is_vip = 1;
        u.rank = u.rank_shown = 1;
        // k counts down, so the opponents' times lie a second apart: with four they are now - 4 to
        // now - 1. That gives equal scores a fixed order from the start.
        u.update_time = now() - k;
        u.slot = static_cast<int64_t>(list_user.size()) + 1;
        list_user.push_back(u);
        --k;
    }
    if (k > 0)
        plat::logWarning("%s: %s gives too few usable names; %lld opponents are missing", race_type.c_str(), kNameList,
                         static_cast<long long>(k));
    of_sync_current_user();
    of_sync_current_user();
    of_sort_and_rank();
    for (UserInfo& u : list_user) {
        // The shown values begin equal to the real ones. Later score_shown tells whether an
        // opponent was already seen at the target.
        u.score_shown = u.score;
        u.rank_shown = u.rank;
    }
}

// Refreshes the player's entry in place, keeping its slot and update_time, or adds it when the
// list has none. race_score_self is the source; the entry's score is a copy of it.
void UserRaceInfo::of_sync_current_user() {
    for (UserInfo& u : list_user) {
        if (u.is_self != 1) continue;
        u.user_name = own_name();
        u.score = race_score_self;
        u.user_icon = own_icon();
        u.is_vip = own_vip();
        return;
    }
    UserInfo u;
    u.user_name = own_name();
    u.is_self = 1;
    u.user_icon = own_icon();
    u.score = u.score_shown = race_score_self;
    u.is_vip = own_vip();
    u.rank = u.rank_shown = 1;
    u.update_time = now() - 30;
    u.slot = static_cast<int64_t>(list_user.size()) + 1;
    list_user.push_back(u);
    const int n = static_cast<int>(list_user.size());
    // Adding the player deals the slots of the whole list anew, so the player does not simply hold
    // the last one. If the order has another length, the slots stay as they were given.
    const std::vector<int> order = PF::of_get_rand_postions(n, n);
    if (static_cast<int>(order.size()) == n) {
        for (int i = 0; i < n; ++i) list_user[static_cast<size_t>(i)].slot = order[static_cast<size_t>(i)] + 1;
    }
}

// Ranks are 1 to n without sharing: of two entries with score 5, the one updated at 90 ranks ahead
// of the one updated at 100. rank_self follows the player's entry.
void UserRaceInfo::of_sort_and_rank() {
    std::stable_sort(list_user.begin(), list_user.end(), [](const UserInfo& a, const UserInfo& b) {
        return a.score > b.score || (a.score == b.score && a.update_time < b.update_time);
    });
    for (size_t i = 0; i < list_user.size(); ++i) {
        list_user[i].rank = static_cast<int64_t>(i) + 1;
        if (list_user[i].is_self == 1) rank_self = static_cast<int32_t>(i + 1);
    }
}

// The player's entry must take over race_score_self first, or the ranking would use an old score.
void UserRaceInfo::of_sort_user_by_score() {
    of_sync_current_user();
    of_sort_and_rank();
}

void UserRaceInfo::of_auto_cal_user_score() { of_auto_cal_user_score_by_event("show", 0); }

// Moves the simulated opponents for one event: "succ" when the player scored, "fail" when the
// player lost, "show" for the time that has passed. Opponents with scores from a server room are
// left alone.
void UserRaceInfo::of_auto_cal_user_score_by_event(const std::string& event, int64_t points) {
    if (!server_room_id.empty()) return;
    const int st = of_get_race_state();
    if ((st != race_state_running && st != race_state_lost) || race_entry_state == 3) return;
    const int64_t t = now();
    const bool continue_pass = is_type("race_type_continue_pass");
    const bool same_light = is_type("race_type_same_light");
    const int64_t interval = step_seconds(*this);
    for (UserInfo& u : list_user) {
        if (u.is_self == 1) continue;
        if (event == "succ") {
            // An opponent level with the player or ahead rests half the time, so it gains with a
            // 45% chance against 90% for one behind.
            const bool rests = u.score >= race_score_self && of_draw() < 0.5f;
            if (!rests && of_draw() < 0.9f) {
                u.update_time = t;
                u.score = race_text::clamp_score(u.score + points);
                if (std::rand() % 3 == 0) u.update_time = t - 20;
                if (same_light) {
                    // Takes back up to half of the points just added. From 100 with 40 points and
                    // a draw of 0.5, the score goes to 140 and then to 130.
                    const float r = of_draw();
                    u.score = static_cast<int64_t>(static_cast<float>(u.score) - static_cast<float>(points) * 0.5f * r);
                }
            }
            if (continue_pass && of_draw() < 0.1f && u.score_shown < target) {
                u.score = 0;
                u.update_time = t;
            }
        } else if (event == "fail") {
            if (!continue_pass) continue;
            // Four in five fall back to 0, unless they were already shown at the target; the rest
            // gain 1 while below it.
            if (of_draw() < 0.8f && u.score_shown < target) {
                u.score = 0;
                u.update_time = t;
            } else if (u.score < target) {
                u.score += 1;
                u.update_time = t;
            }
        } else if (event == "show") {
            // Whole steps since the last update, counted no further than the race's end. At 3600
            // seconds a step, 9000 seconds make 2 steps and 50 hours are cut to 15. An opponent
            // that gains nothing keeps its old update_time, so those steps are drawn again next
            // time.
            const int64_t steps = (std::min(race_time_end, t) - u.update_time) / interval;
            if (steps < 1) continue;
            const int64_t n = std::min(steps, kMostSteps);
            int64_t gain = 0;
            for (int64_t i = 0; i < n; ++i) {
                if (of_draw() < 0.5f) {
                    gain += 1;
                    if (same_light) gain = static_cast<int64_t>(static_cast<float>(gain) + 50.0f * of_draw());
                }
                // A fall cancels the whole score, and later steps build on it: from score 4 the
                // gain becomes -4, and one more success makes it -3, leaving 1.
                if (continue_pass && of_draw() < 0.3f && u.score_shown < target) gain = -u.score;
            }
            // A target below 1 means no limit.
            if ((target < 1 || u.score < target) && gain != 0) {
                u.update_time = t;
                u.score = race_text::clamp_score(u.score + gain);
                if (target >= 1 && u.score > target) u.score = target;
            }
        }
    }
    if (continue_pass || is_type("race_type_pass15")) {
        // No more entries may newly reach the target than there are awards. With three awards and
        // five at the target, the first two opponents whose shown score is still below it go back
        // to that shown score. Those already shown as finished stay, and so does the player.
        int64_t excess = std::count_if(list_user.begin(), list_user.end(), [this](const UserInfo& u) {
                             return u.score >= target;
                         }) - static_cast<int64_t>(award_list.size());
        for (UserInfo& u : list_user) {
            if (excess < 1) break;
            if (u.is_self == 1 || u.score < target || u.score_shown >= target) continue;
            u.score = u.score_shown;
            u.update_time = t;
            --excess;
        }
    }
    of_sort_user_by_score();
    of_save_race_info();
    of_reset_config_award_list();
}
