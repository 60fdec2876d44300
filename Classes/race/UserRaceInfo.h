#pragma once
#include <cstdint>
#include <string>

#include "common/PF.h"
#include "engine/Clock.h"

// A race's state code.
enum RaceState : int {
    race_state_none = 0,     // not entered
    race_state_running = 1,
    race_state_won = 2,      // finished with an award to grant
    race_state_lost = 3,     // finished without award, or the result was handled
};

// One race against other players; the manager holds one per race type.
class UserRaceInfo {
public:
    explicit UserRaceInfo(const std::string& race_type_key);
    // The countdown of the home bar's race button: the time to the end of
    // the period ("" once it has passed; a shell until the race model).
    std::string of_get_time_left_string() const {
        const int64_t left = race_time_end - plat::Clock::now();
        return left > 0 ? PF::time_string(left) : std::string();
    }
    // Ice river: a lost level put the player out; whoever shows it clears it.
    bool fail_notice_pending = false;

    std::string race_type;
    int64_t min_level = 20;       // a period opens only from this highest passed level on
    int64_t race_time_begin = 0;  // start of the current period, seconds
    int64_t race_time_end = 0;    // end of the current period, seconds
    int64_t race_entry_date_last = 0;  // host day (yyyymmdd) of the last entry
    int32_t race_entry_state = 0; // 0 not entered, 1 entered, 3 result handled
    int64_t same_light_count = 0; // same light: lit pieces of the running level
    bool same_light_bonus = false;  // same light: the counter shows in this level
    std::string server_room_id;   // room of the server race joined; empty while none

    // 0 not entered, 3 handled, else running (the finish rules come with the
    // race model).
    int of_get_race_state();
    // The race's icon (and dialog) is offered now.
    bool of_need_show_icon();
    // Not entered, inside the period, and (same light, ice river) not yet
    // entered on this host day.
    bool of_can_entry_race();

    // Shells until the race model: after a shown result, at a new period,
    // after a lost level.
    void of_stop_show_result() {}
    void of_reset_race_base_state() {}
    void of_fail() {}
    // A level starts: the same-light race counts its lit pieces afresh.
    void of_start_level();
    // Shells until the race model: a fetched score list, the race file.
    void of_parse_sever_score(const std::string& /*list*/) {}
    void of_save_race_info() {}
    // Loads the race file; a shell until the race model is built.
    void of_load_race_info() {}
    // Shells until the race model: the player's rank ("" while not
    // entered) and a won level's points (added while the race runs before
    // its end; the points added, 0 otherwise).
    std::string of_get_rank_number_string() { return ""; }
    int64_t of_succ_add_score(int64_t points) {
        if (of_get_race_state() != race_state_running || plat::Clock::now() >= race_time_end) return 0;
        score_self += points;
        return points;
    }
    int64_t score_self = 0;
};
