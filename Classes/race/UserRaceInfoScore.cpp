// What levels and the race server do to a race, and its award.
#include <algorithm>

#include "common/AwardSaves.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "race/RaceText.h"
#include "race/UserRaceInfo.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// An ice-river loss: entering again is possible this much later.
constexpr int64_t kIceRiverRetry = 1800;

int64_t now() { return plat::Clock::now(); }

// Ice river: the players kept, at least, by the player's crossings so far.
int64_t ice_river_keep(int32_t score) {
    // The number falls at set crossings: a score up to 3 keeps 22, 4 keeps 17, 5 keeps 13, 6 keeps
    // 10, and 7 or more keeps 7.
    if (score < 4) return 22;
    if (score < 5) return 17;
    if (score < 6) return 13;
    if (score < 7) return 10;
    return 7;
}

}  // namespace

// Returns the points when they were taken and 0 when the race is over, is not running or the
// points are below 1; in those cases nothing is changed, saved or sent.
int64_t UserRaceInfo::of_succ_add_score(int64_t points) {
    if (race_time_end < now()) return 0;
    if (points < 1 || of_get_race_state() != race_state_running) return 0;
    // The sum is made in 64 bits so that it cannot wrap at 32 bits before the clamp sees it.
    race_score_self = static_cast<int32_t>(race_text::clamp_score(int64_t{race_score_self} + points));
    if (is_type("race_type_through_ice_river")) {
        const int64_t keep = ice_river_keep(race_score_self);
        list_user_removed.clear();
        const int64_t n = static_cast<int64_t>(list_user.size());
        // Removals stop once the list is down to limit. With 20 listed and keep 13 the limit is
        // 13; with 14 listed it is 12, so up to two may still drop out near the floor. A list of
        // one gives -1, which the loop reads as no removals.
        const int64_t limit = n < keep + 2 ? n - 2 : keep;
        // Walking from the back keeps the indexes still to be visited valid after an erase. The
        // removed entries are kept in list_user_removed, which holds those of the latest step
        // only.
        for (size_t i = list_user.size(); i-- > 0;) {
            if (list_user[i].is_self != 0) continue;
            if (limit >= 0 && limit < static_cast<int64_t>(list_user.size()) && of_draw() < 0.3f) {
                list_user_removed.push_back(list_user[i]);
                list_user.erase(list_user.begin() + static_cast<long>(i));
            }
        }
        if (race_score_self >= target) rank_self = 1;
        of_reset_config_award_list();
    }
    for (UserInfo& u : list_user) {
        if (u.is_self != 1) continue;
        // Equal scores rank the older update_time first. The simulated gains that follow are
        // stamped now or 20 seconds ago, so an opponent who draws level in this same step stays
        // behind the player.
        u.update_time = now() - 30;
        u.score = race_score_self;
    }
    // Needed even though the simulation sorts too: with a server room the simulation returns at
    // once, and this is then the sort that brings rank_self up to date.
    of_sort_user_by_score();
    of_auto_cal_user_score_by_event("succ", points);
    of_save_race_info();
    of_reset_config_award_list();
    g->of_server_race_submit(of_get_server_race_type(), server_room_id, race_score_self);
    g->of_server_race_fetch(of_get_server_race_type(), server_room_id);
    return points;
}

void UserRaceInfo::of_fail() {
    just_failed = false;
    // A won race keeps its award until it is granted.
    if (race_kind == 2 && of_get_race_state() != race_state_won) {
        race_score_self = 0;
        of_sort_user_by_score();
        of_auto_cal_user_score_by_event("fail", 0);
        of_save_race_info();
        of_reset_config_award_list();
        g->of_server_race_submit(of_get_server_race_type(), server_room_id, race_score_self);
        g->of_server_race_fetch(of_get_server_race_type(), server_room_id);
    } else if (is_type("race_type_through_ice_river") && race_entry_state == 1) {
        // The entry is given up: the player always moves to list_user_removed, and each opponent
        // goes with a 40% chance while more than 7 entries are left. The player counts towards
        // that 7 until the walk reaches them.
        just_failed = true;
        race_entry_state = 0;
        race_entry_date_last = 0;
        race_time_begin = now() + kIceRiverRetry;
        list_user_removed.clear();
        for (size_t i = list_user.size(); i-- > 0;) {
            const bool self = list_user[i].is_self != 0;
            if (self || (list_user.size() > 7 && of_draw() < 0.4f)) {
                list_user_removed.push_back(list_user[i]);
                list_user.erase(list_user.begin() + static_cast<long>(i));
            }
        }
        of_save_race_info();
    }
}

// Returns true only when the room is taken and saved. From then on the simulated scores stand
// still, because of_auto_cal_user_score_by_event returns on a non-empty server_room_id, and
// of_parse_sever_score starts accepting records.
bool UserRaceInfo::of_set_server_room(const std::string& server_type, const std::string& room_id) {
    // A late answer (the race was left or entered again, or a continue-pass
    // stage before this one asked) or a second one would move a running race
    // to another room.
    if (race_entry_state != 1 || !server_room_id.empty() || server_type != of_get_server_race_type()) {
        plat::logWarning("%s: a join answer outside its entry ignored", race_type.c_str());
        return false;
    }
    // The room id goes into the save's records and the requests.
    if (room_id.empty() || !race_text::is_clean_name(room_id)) {
        plat::logWarning("%s: a join answer without a usable room id ignored", race_type.c_str());
        return false;
    }
    server_room_id = room_id;
    of_save_race_info();
    return true;
}

void UserRaceInfo::of_parse_sever_score(const std::string& records) {
    const int st = of_get_race_state();
    if (server_room_id.empty() || (st != race_state_running && st != race_state_lost) || race_entry_state == 3) return;
    for (const race_text::ServerRecord& r : race_text::parse_score_list(records)) {
        // A record first looks for the opponent that already carries its id, so a repeated answer
        // updates the same entry instead of claiming another. A new id claims the first opponent
        // without one. With four opponents and six new ids, the last two records are dropped.
        auto taker = std::find_if(list_user.begin(), list_user.end(),
                                  [&r](const UserInfo& u) { return u.user_id == r.id && u.is_self != 1; });
        if (taker == list_user.end()) {
            taker = std::find_if(list_user.begin(), list_user.end(),
                                 [](const UserInfo& u) { return u.user_id.empty() && u.is_self != 1; });
            if (taker == list_user.end()) continue;
            taker->user_id = r.id;
        }
        taker->score = r.score;
        // An empty name or "your_name" leaves the listed name as it is, and "user_icon_05"
        // likewise leaves the icon.
        if (!r.name.empty() && r.name != "your_name") taker->user_name = r.name;
        if (r.icon != "user_icon_05")
            taker->user_icon = race_text::is_known_head(r.icon) ? r.icon : race_text::kDefaultHead;
    }
    of_sort_user_by_score();
    of_save_race_info();
}

RaceAwardInfo UserRaceInfo::of_race_award_do() {
    if (of_get_race_state() != race_state_won) return RaceAwardInfo();
    // The race moved on and its goods land together, or neither: a race
    // still won grants at its next opening.
    if (!award_saves::can_land("the award of " + race_type)) return RaceAwardInfo();
    plat::SaveGroup claim;
    // Each sort sets rank_self from the score order, so first place is set again here, before it
    // picks the award.
    if (is_type("race_type_through_ice_river")) rank_self = 1;
    RaceAwardInfo award("beforelineline,1", "skin_green");
    // The last listed award stands for ranks beyond the list. With three awards, rank 2 takes the
    // second and rank 5 takes the third; the built-in award is left only when the list is empty.
    if (!award_list.empty()) award = award_list.back();
    if (rank_self >= 1 && rank_self <= static_cast<int64_t>(award_list.size()))
        award = award_list[static_cast<size_t>(rank_self - 1)];
    // The rank and the award are copies, so the list reset below cannot change what is granted or
    // tracked.
    const int32_t rank = rank_self;
    race_entry_state = of_handled_entry_state();
    if (is_type("race_type_through_ice_river")) race_time_end = now();
    race_win_count += 1;
    of_reset_config_award_list();
    of_save_race_info();
    g->magic->of_award_by_string(award.award, race_type, PF::tostring(rank));
    g->of_track_function(race_type + "_award");
    if (g->tracker) g->tracker->of_track_race_event(race_type, "win", rank, race_score_self);
    return award;
}
