#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

namespace plat {
class Node;
class Sprite;
}  // namespace plat

// A race's state code, as of_get_race_state derives it.
enum RaceState : int {
    race_state_none = 0,     // not entered
    race_state_running = 1,
    race_state_won = 2,      // finished with an award to grant
    race_state_lost = 3,     // finished without award, or the result was handled
};

// The award of one race rank: an award string and the skin of its chest.
struct RaceAwardInfo {
    RaceAwardInfo() = default;
    RaceAwardInfo(std::string award_text, std::string skin_name)
        : award(std::move(award_text)), skin(std::move(skin_name)) {}
    std::string award;
    std::string skin;
};

// One listed player of a race. Its save line is its fields joined by ",",
// so no field may hold a comma (nor a line end, nor a record marker).
struct UserInfo {
    std::string user_id;    // server user id; empty for simulated players and the player
    std::string user_name;
    std::string user_icon;  // head picture name
    int32_t is_self = 0;
    int32_t is_vip = 0;
    int64_t score = 0;
    int64_t score_shown = 0;  // as drawn before the last result animation
    int64_t rank = 0;         // 1-based place after the last sort; not saved
    int64_t rank_shown = 0;
    int64_t update_time = 0;  // seconds of the last score change; earlier wins a tie
    int64_t slot = 0;         // column or lane number, 1..n

    // name,icon,vip,score,score_shown,rank_shown,update_time,slot,self,id
    std::string of_get_save_string() const;
    // Fills the entry from a save line; a line of fewer than ten fields
    // leaves it unchanged.
    void of_parse_load_string(const std::string& line);

    // The head picture, with the VIP outline and light; null when no picture
    // can be made. Only a known head name becomes a path.
    plat::Sprite* of_create_user_icon_sprite() const;
    // The head added to the parent at the position and scale; null when none.
    plat::Sprite* of_create_user_icon(plat::Node* parent, const plat::Vec2& position, float scale) const;
};

// One race against other players; the manager holds one per race type
// ("race_type_week_rank", "race_type_cup_rank", "race_type_continue_pass",
// "race_type_pass15", "race_type_same_light", "race_type_through_ice_river").
// It keeps its schedule, entry, listed players (simulated, or filled from
// the race server), points and awards, and saves itself whole to
// "pub_save_" + race type + ".save" after every change.
class UserRaceInfo {
public:
    explicit UserRaceInfo(const std::string& race_type_key);

    std::string server_room_id;   // room of the server race joined; empty while none
    std::string race_type;
    int64_t race_kind = 1;        // 2: the own score falls back to 0 on a lost level
    int64_t min_level = 20;       // a period opens only from this highest passed level on
    int64_t first_weekday = 1;
    int64_t last_weekday = 7;
    std::vector<int64_t> end_weekdays;  // week and cup rank: weekdays a period ends on
    int64_t target = 0;           // score that finishes the race; 0 for none
    int64_t player_count = 5;
    std::vector<RaceAwardInfo> award_list;  // row k: the award of rank k + 1
    int64_t race_time_begin = 0;
    int64_t race_time_end = 0;    // same light once entered: end of its hour
    int64_t race_win_count = 0;   // races won in this period
    int32_t race_entry_state = 0; // 0 not entered, 1 entered, 3 result handled
    int32_t rank_self = 0;
    int32_t race_score_self = 0;
    int64_t race_entry_date_last = 0;  // host day (yyyymmdd) of the last entry
    std::vector<UserInfo> list_user;          // sorted, the player's own entry included
    std::vector<UserInfo> list_user_removed;  // ice river: taken out by the last level
    bool just_failed = false;     // ice river: the last lost level put the player out
    int64_t same_light_count = 0; // same light: lit pieces of the running level
    bool same_light_bonus = false;  // same light: the counter shows in this level

    // Schedule, entry and state (UserRaceInfo.cpp).
    void of_init_config_data(const std::string& key);
    // The award rows that follow the wins (continue pass) or the players
    // left (ice river).
    void of_reset_config_award_list();
    int of_get_race_state();
    // Opens a new period when one is due (week and cup rank enter at once).
    void of_reset_race_base_state();
    bool of_can_entry_race();
    // Enters when allowed: a new list, the join request; true when entered.
    bool of_entry_race();
    // A level starts: the same-light race counts its lit pieces afresh.
    void of_start_level();
    bool of_need_show_icon();
    // A race dialog has shown the result: shown scores and ranks catch up,
    // a lost race is marked handled.
    void of_show_done();
    void of_stop_show_result();
    // Time to the begin, or else to the end; "" once it has passed.
    std::string of_get_time_left_string();
    std::string of_get_rank_number_string() const;
    std::string of_get_server_race_type() const;
    // The lengths first: the kinds' keys differ in length.
    bool is_type(const char* key) const { return std::string_view(race_type) == key; }

    // Listed players and their simulation (UserRaceInfoUsers.cpp).
    void of_init_user_list();
    void of_sync_current_user();
    // The player's entry brought up to date, the list sorted and ranked.
    void of_sort_user_by_score();
    // The simulated players catch up with the time that passed.
    void of_auto_cal_user_score();
    // "show" (time passed), "succ" (a level won for points), "fail" (lost).
    void of_auto_cal_user_score_by_event(const std::string& event, int64_t points);

    // The save file (UserRaceInfoSave.cpp).
    std::string of_save_file_name() const { return "pub_save_" + race_type + ".save"; }
    std::string of_get_save_text() const;
    void of_save_race_info();
    void of_load_race_info();
    // Reads a save text into the record (no catch-up, nothing written);
    // false when it yields nothing usable.
    bool of_read_save_text(const std::string& text);

    // Points, losses, the server and the award (UserRaceInfoScore.cpp).
    int64_t of_succ_add_score(int64_t points);
    void of_fail();
    // A fetched score list laid into the listed players.
    void of_parse_sever_score(const std::string& records);
    // A join answer's room: taken only while the race is entered and has
    // none, for the join it sent (its server race type); false when refused.
    bool of_set_server_room(const std::string& server_type, const std::string& room_id);
    // Grants the award of the player's rank once; empty texts when the race
    // is not won.
    RaceAwardInfo of_race_award_do();
    void of_show_server_id_test(plat::Node* node, const std::string& label_name) const;

    // Heads on an ice-river point node (RaceHeads.cpp).
    static std::vector<plat::Vec2> of_get_ice_river_icon_pos(plat::Node* node, int count, int margin);

private:
    // A finished race once its result is handled: 3, or 0 for continue pass
    // and pass15 while more than 20 s of the period are left.
    int32_t of_handled_entry_state() const;
    // Sort and ranks, without touching the player's entry.
    void of_sort_and_rank();
    // r: (rand() % 10000) / 10000, a draw from 0 to 0.9999.
    static float of_draw();
};
