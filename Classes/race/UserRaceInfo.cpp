// The race record: kinds, schedule, entry and state.
#include "race/UserRaceInfo.h"

#include <algorithm>
#include <optional>

#include "common/AwardSaves.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// A period is not opened in its last half hour.
constexpr int64_t kShortestPeriod = 1800;
// Continue pass and pass15 may be entered again while this much is left.
constexpr int64_t kAgainMargin = 20;
// Seconds a same-light race runs from its entry; the free life granted with it has the same
// length.
constexpr int64_t kSameLightWindow = 3600;

// The fixed rules of one race kind. The rows in kinds() fill these fields by position, so a change
// of field order must be made in the rows too.
struct KindConfig {
    const char* key;
    int64_t min_level;
    int64_t player_count;
    int64_t target;
    int64_t race_kind;
    std::vector<int64_t> end_weekdays;
    std::vector<RaceAwardInfo> awards;
};

// Built once, on the first call. Continue pass has no awards here because
// of_reset_config_award_list supplies them from the win count, and the ice river's row is replaced
// there as well. An empty end_weekdays belongs to kinds whose period ends on the day it opens.
const std::vector<KindConfig>& kinds() {
    static const std::vector<KindConfig> table = {
        {"race_type_week_rank", 14, 10, 0, 1, {7},
         {{"beforelineline,2;beforebombbomb,2;beforesame,2;hammer,1;bomb,1;life_unlimited,1", "skin_purple"},
          {"hammer,1;bomb,1", "skin_blue"},
          {"hammer,1", "skin_green"}}},
        {"race_type_cup_rank", 9, 30, 0, 1, {2, 4, 7},
         {{"beforelineline,3;beforebombbomb,3;beforesame,3;hammer,1;bomb,1;life_unlimited,3", "skin_purple"},
          {"beforelineline,2;beforebombbomb,2;beforesame,2;hammer,1;life_unlimited,2", "skin_red"},
          {"beforelineline,2;beforebombbomb,2;beforesame,2;life_unlimited,1", "skin_blue"},
          {"beforelineline,1;beforebombbomb,1", "skin_green"},
          {"beforelineline,1;beforebombbomb,1", "skin_green"},
          {"beforelineline,1;beforebombbomb,1", "skin_green"},
          {"beforelineline,1;beforebombbomb,1", "skin_green"},
          {"beforelineline,1;beforebombbomb,1", "skin_green"},
          {"beforelineline,1;beforebombbomb,1", "skin_green"},
          {"beforelineline,1;beforebombbomb,1", "skin_green"}}},
        {"race_type_continue_pass", 19, 5, 3, 2, {1, 2, 3, 4, 5, 6, 7}, {}},
        {"race_type_pass15", 19, 5, 15, 1, {1, 2, 3, 4, 5, 6, 7},
         {{"beforelineline,1;beforebombbomb,1;beforesame,1;hammer,1;bomb,1;life_unlimited,30m", "wood_box6"},
          {"beforelineline,1;beforebombbomb,1;beforesame,1;life_unlimited,15m", "wood_box2"},
          {"beforelineline,1;beforebombbomb,1", "wood_box1"}}},
        {"race_type_same_light", 39, 5, 0, 1, {},
         {{"beforelineline,1;beforebombbomb,1;beforesame,1;hammer,1;bomb,1;life_unlimited,1", "skin_purple"}}},
        {"race_type_through_ice_river", 49, 100, 7, 1, {}, {{"coin_big,1000", ""}}},
    };
    return table;
}

int64_t now() { return plat::Clock::now(); }

// Same light and ice river open, and are entered, once per host day.
bool once_a_day(const UserRaceInfo& race) {
    return race.is_type("race_type_same_light") || race.is_type("race_type_through_ice_river");
}

bool enters_at_once(const UserRaceInfo& race) {
    return race.is_type("race_type_week_rank") || race.is_type("race_type_cup_rank");
}

}  // namespace

UserRaceInfo::UserRaceInfo(const std::string& race_type_key) { of_init_config_data(race_type_key); }

// Sets defaults first, then the row of the matching kind. An unknown key keeps the defaults: level
// 20, five players, no target and no awards. Wins and players are cleared before the award rows
// are rebuilt, since those rows depend on them.
void UserRaceInfo::of_init_config_data(const std::string& key) {
    race_type = key;
    race_kind = 1;
    min_level = 20;
    first_weekday = 1;
    last_weekday = 7;
    target = 0;
    player_count = 5;
    end_weekdays.clear();
    award_list.clear();
    race_time_begin = race_time_end = race_win_count = 0;
    race_entry_state = 0;
    rank_self = 0;
    race_score_self = 0;
    race_entry_date_last = 0;
    list_user.clear();
    for (const KindConfig& kind : kinds()) {
        if (std::string_view(key) != kind.key) continue;
        min_level = kind.min_level;
        player_count = kind.player_count;
        target = kind.target;
        race_kind = kind.race_kind;
        end_weekdays = kind.end_weekdays;
        award_list = kind.awards;
    }
    of_reset_config_award_list();
}

// Must run again whenever the wins or the listed players change, or target and awards go stale.
// Races other than these two keep their rows from the table.
void UserRaceInfo::of_reset_config_award_list() {
    if (is_type("race_type_continue_pass")) {
        target = race_win_count < 1 ? 3 : race_win_count == 1 ? 5 : 7;
        award_list.clear();
        if (target == 3) award_list.emplace_back("beforelineline,1;beforebombbomb,1;hammer,1;life_unlimited,15m", "wood_box3");
        else if (target == 5)
            award_list.emplace_back("beforelineline,1;beforebombbomb,1;beforesame,1;hammer,1;life_unlimited,15m", "wood_box5");
        else
            award_list.emplace_back("beforelineline,1;beforebombbomb,1;beforesame,1;hammer,1;bomb,1;life_unlimited,30m",
                                    "wood_box7");
    } else if (is_type("race_type_through_ice_river")) {
        // The prize is shared by whole division: 3 players give 3333 each, and an empty list gives
        // 0 instead of dividing by zero.
        const int64_t n = static_cast<int64_t>(list_user.size());
        award_list.clear();
        award_list.emplace_back("coin_big," + PF::tostring(static_cast<long long>(n < 1 ? 0 : 10000 / n)), "");
    }
}

// Derives the state from entry, scores, rank and clock on each call. The not entered and handled
// codes come first, so old scores cannot revive a closed race. It relies on rank_self being
// current, so the list should be sorted before a finished race is judged.
int UserRaceInfo::of_get_race_state() {
    if (race_entry_state == 0) return race_state_none;
    if (race_entry_state == 3) return race_state_lost;
    const int64_t t = now();
    const int64_t rows = static_cast<int64_t>(award_list.size());
    if (is_type("race_type_through_ice_river")) {
        // Reaching the target wins even after the end time, as it is tested first. The rank is set
        // here because the single award row belongs to rank 1.
        if (race_score_self >= target) {
            rank_self = 1;
            return race_state_won;
        }
        if (t >= race_time_end) return race_state_lost;
    }
    if ((is_type("race_type_week_rank") || is_type("race_type_cup_rank") || is_type("race_type_same_light")) &&
        t >= race_time_end) {
        // These races are judged only at the end. A player without points loses whatever the rank;
        // otherwise the rank must have an award row: week rank has three, so rank 3 wins and rank
        // 4 loses.
        if (race_score_self < 1) return race_state_lost;
        return rank_self >= 1 && rank_self <= rows ? race_state_won : race_state_lost;
    }
    int64_t reached = 0;
    // Without a target each entry would count as finished, hence the guard.
    if (target >= 1) reached = std::count_if(list_user.begin(), list_user.end(), [this](const UserInfo& u) {
        return u.score >= target;
    });
    if (is_type("race_type_pass15") || is_type("race_type_continue_pass")) {
        // The race closes early once every award is taken. Pass15 has three rows and target 15:
        // when three others hold 15 and the player 12, the race is lost before its time is up.
        if (reached >= rows || race_score_self >= target || t >= race_time_end)
            return race_score_self >= target ? race_state_won : race_state_lost;
    }
    return race_state_running;
}

// Opens a period only when the last one is over, the race is not entered, and day and level allow
// it. The schedule is written after the last check, so a refused call leaves it as it was and can
// be repeated.
void UserRaceInfo::of_reset_race_base_state() {
    if (!g || g->model != "001") return;
    const int64_t t = now();
    if (race_time_end >= t) return;
    if (of_get_race_state() != race_state_none) return;
    if (once_a_day(*this) && PFJava::of_get_today_number() == race_entry_date_last) return;
    // The next level counts, not the last passed one: with min_level 14, a highest passed index of
    // 13 is enough.
    if (!g->stage || g->stage->of_get_passed_index_max() + 1 < min_level) return;
    const int64_t w = PFJava::of_get_weekday();
    if (w < first_weekday || w > last_weekday) return;
    // Continue pass opens on odd weekdays and pass15 on even ones, so the two do not open on the
    // same day.
    if (is_type("race_type_continue_pass") && w % 2 == 0) return;
    if (is_type("race_type_pass15") && w % 2 == 1) return;
    const int64_t left = g->of_get_time_second_count_by_today();
    int64_t end = t + left;
    if (enters_at_once(*this)) {
        // Takes the first end day not before today, so end_weekdays must be ascending. Cup rank on
        // weekday 5 skips 2 and 4, picks 7 and adds two days, 172800 s.
        int64_t e = last_weekday;
        for (int64_t day : end_weekdays) {
            if (day >= w) {
                e = day;
                break;
            }
        }
        end += (e - w) * 86400;
    }
    if (end - t < kShortestPeriod) return;
    race_time_begin = t;
    race_time_end = end;
    // The wins must be zero before the award rows are rebuilt, so that continue pass starts again
    // at target 3.
    race_win_count = 0;
    of_reset_config_award_list();
    // A successful entry saves the record itself, so only the other races need the save here.
    if (enters_at_once(*this)) of_entry_race();
    else of_save_race_info();
}

bool UserRaceInfo::of_can_entry_race() {
    if (of_get_race_state() != race_state_none) return false;
    const int64_t t = now();
    if (t < race_time_begin || t > race_time_end) return false;
    if (once_a_day(*this)) return PFJava::of_get_today_number() != race_entry_date_last;
    return true;
}

// Order matters: target and awards are set before the list is filled, and the entry state and end
// time before of_start_level, which reads both. The save comes after all of them.
bool UserRaceInfo::of_entry_race() {
    if (!of_can_entry_race()) return false;
    // Same light: the free hour and the entry land together, or neither.
    const bool free_hour = is_type("race_type_same_light");
    const std::string what = "the free hour of " + race_type;
    if (free_hour && !award_saves::can_land(what)) return false;
    // Lives until the function returns, so both the life save and the race save fall within the
    // group.
    std::optional<plat::SaveGroup> entry;
    if (free_hour) entry.emplace();
    g->of_track_function(race_type + "_entry");
    of_reset_config_award_list();
    // A room is accepted only while none is held, so the old one must go before the new join.
    server_room_id.clear();
    race_entry_state = 1;
    race_entry_date_last = PFJava::of_get_today_number();
    // Kept before same light shortens race_time_end to its own hour; the join request carries the
    // end of the period.
    const int64_t end = race_time_end;
    race_score_self = 0;
    if (free_hour) {
        race_time_end = now() + kSameLightWindow;
        award_saves::expect_group(what);
        g->magic->of_add_life_free(kSameLightWindow);
        g->magic->of_save();
    }
    list_user.clear();
    of_init_user_list();
    // The ice river's prize follows the new list.
    of_reset_config_award_list();
    of_start_level();
    of_save_race_info();
    if (g->tracker) g->tracker->of_track_race_event(race_type, "entry", 0, 0);
    g->of_server_race_join(of_get_server_race_type(), end);
    return true;
}

void UserRaceInfo::of_start_level() {
    if (!is_type("race_type_same_light")) return;
    same_light_count = 0;
    same_light_bonus = race_entry_state == 1 && now() < race_time_end;
}

// An entered race keeps its icon past the end time, so that its result can still be opened.
bool UserRaceInfo::of_need_show_icon() { return now() < race_time_end || of_get_race_state() != race_state_none; }

// Only a lost race changes its entry state here; a won one stays entered with its award still to
// be granted.
void UserRaceInfo::of_show_done() {
    const int st = of_get_race_state();
    if (st == race_state_none) return;
    for (UserInfo& u : list_user) {
        u.score_shown = u.score;
        u.rank_shown = u.rank;
    }
    if (st == race_state_lost) {
        race_entry_state = of_handled_entry_state();
        if (g->tracker) g->tracker->of_track_race_event(race_type, "fail", rank_self, race_score_self);
    }
    of_save_race_info();
}

// Leaves race_entry_date_last alone, so a once-a-day race still refuses a second entry on the same
// day.
void UserRaceInfo::of_stop_show_result() {
    if (race_entry_state != 3) return;
    race_entry_state = 0;
    of_reset_config_award_list();
    of_save_race_info();
}

std::string UserRaceInfo::of_get_time_left_string() {
    const int64_t t = now();
    const int64_t to = race_time_begin > t ? race_time_begin : race_time_end;
    if (to <= t) return "";
    std::string text = is_type("race_type_week_rank") ? PF::time_string2(to - t) : PF::time_string(to - t);
    if (text.find('d') != std::string::npos && g) PF::replaceall(text, "d", g->of_get_string_by_language("trans_language_day_symbol"));
    return text;
}

std::string UserRaceInfo::of_get_rank_number_string() const {
    return race_entry_state != 0 ? PF::tostring(rank_self) : std::string();
}

std::string UserRaceInfo::of_get_server_race_type() const {
    // Each continue pass stage joins under its own type: target 5 gives
    // "race_type_continue_pass5". The target must therefore be current before a join.
    if (is_type("race_type_continue_pass") && (target == 3 || target == 5 || target == 7))
        return "race_type_continue_pass" + PF::tostring(static_cast<int>(target));
    return race_type;
}

int32_t UserRaceInfo::of_handled_entry_state() const {
    const bool again = is_type("race_type_continue_pass") || is_type("race_type_pass15");
    // With the end at 1000, a result handled at 979 gives 0 and allows another entry; from 980 on
    // it gives 3.
    return again && now() < race_time_end - kAgainMargin ? 0 : 3;
}
