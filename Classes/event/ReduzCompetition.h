#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One rival of the competition board.
struct ReduzCompetitionRow {
    std::string name;
    std::string head_kind = "1";  // "1" a man, "2" a woman
    std::string country_code = "us";
    int32_t score = 0;
    int64_t spare_a = 2000;
    int64_t time_last_step = 20000;  // second of the rival's last move
    int64_t spare_b = 50;
};

// The one-day competition of the type "line" against a board of generated
// rivals. While it runs the player's points come from levels; each look at
// the board moves the rivals (at most every 600 s): some stay ahead of the
// player, the others creep up. Once the day is over the player's rank picks
// the prize. It never starts from a level: the start test is always false.
// Made with the type "line", every number 0 and the lists empty; saved in
// "pub_save_ReduzCompetition_1".
class ReduzCompetition {
public:
    static constexpr const char* kSaveFile = "pub_save_ReduzCompetition_1";
    static constexpr const char* kRivalList = "config/xml_name_list.plist";
    static constexpr int64_t kLength = 86400;

    int64_t competition_count_all = 0;
    int32_t competition_state = 0;  // 1: running, or over with its prize not collected
    std::string competition_type = "line";
    int32_t score_self = 0;
    int64_t time_begin = 0;
    int64_t time_end = 0;
    int64_t time_next_competition_begin = 0;  // stored only
    int64_t level_begin = 0;
    int64_t level_count = 0;  // levels that earned points
    int64_t level_end = 0;
    std::vector<int32_t> list_history_score;
    std::vector<int32_t> list_history_rank;
    std::vector<ReduzCompetitionRow> list_row;  // best first after each move
    int32_t score_pending = 0;                  // points of the running level, not yet booked; not saved

    bool of_need_start_competition() const { return false; }
    // A day from now against at most 29 rivals of the rival list; saved.
    void of_start_competition(long level);
    // Points above 0 are booked for the level; saved.
    void of_add_score_self(int points, int level);
    // One move of the rivals (Algorithms of the board); saved when asked.
    void of_cal_score_machine(bool save, int level);
    // Rivals with more points than the player: the index of the first row
    // whose score is not above the player's.
    long of_get_self_rank_index() const;
    // Running and time_begin <= now <= time_end.
    bool is_in_competing() const;
    // Running and past its end.
    bool is_need_award() const;
    // The prize of the final rank once the day is over (the competition goes
    // back to idle and is saved); "" before.
    std::string of_finish_competition();
    // The prize of a rank.
    static std::string of_get_award_by_rank(long rank);
    void of_save_data();
    // A missing or short file keeps the values; one that holds none of the
    // records is kept aside.
    void of_load_data();

    // The rival lines of the rival list: normalised, at least 4 characters each.
    static std::vector<std::string> of_read_rival_lines(const std::string& list_names);
};
