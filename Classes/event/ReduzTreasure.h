#pragma once
#include <string>
#include <vector>

// The treasure streak: a 24-hour run in which every won level that follows
// the last won one extends a streak; the streak gives a gift grade of 1 to 5
// and special pieces at each level start, and a lost level breaks it. The
// owner fills the fields when it makes it; saved in save_file_name.
class ReduzTreasure {
public:
    std::string save_file_name;
    long time_begin = 0;
    long time_end = 0;
    int level_last_passed = -1;  // -1: none won yet in this run
    int level_succ_continue_count = 0;
    int level_last_start = -1;
    int level_succ_continue_count_last = 0;  // the streak before its last change; not saved

    // A level started and not won before the process ended counts as a break.
    void of_load();
    void of_save();

    // A run may start: pack "001", level 31 on, none running, and a day
    // since the last one ended.
    bool of_need_start() const;
    // A run of 24 h from now, the streak at 0.
    void of_start_treasure();
    // time_begin <= now <= time_end.
    bool of_is_doing() const;
    // Gift grade 0 to 5 of the streak while the run lasts.
    int of_get_gift() const;
    void of_last_start_set(int level);
    // A won level: the streak grows when it follows the last won one, else
    // starts again at 1; true when the gift grade rose. Nothing outside a run.
    bool of_pass_level(int level);
    // A lost level breaks the streak (also outside a run).
    void of_fail();
    // The specials the streak puts on the board (1 or 2 a line, drawn anew
    // at each call, 4 a bomb, 5 a colour bomb); empty outside the run.
    std::vector<int> of_get_current_award_tools() const;
    // "99:99:99" with more than four days left, "00:00" outside the run.
    std::string of_get_time_left_string() const;

    // The gift grade of a streak.
    static int of_get_gift_by_count(int streak);
};
