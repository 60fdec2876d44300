#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One row of the star-gift ladder: stars needed and six award counts.
class ReduzTaskStarGiftOne {
public:
    ReduzTaskStarGiftOne(int64_t stars, int64_t count1, int64_t count2, int64_t count3,
                         int64_t count4, int64_t count5, int64_t count6);

    // How many of the six award counts are above 0.
    int get_count_over_zero() const;

    int64_t star_count_need = 0;
    int64_t award_count1 = 0;
    int64_t award_count2 = 0;
    int64_t award_count3 = 0;
    int64_t award_count4 = 0;
    int64_t award_count5 = 0;
    int64_t award_count6 = 0;
    bool have_award = false;
};

// The player's daily task (one goal of four kinds, drawn per day, with the
// day's counts) and the star-gift ladder. Callers raise the today_real_*
// counters and call of_save at once.
class ReduzTask {
public:
    ReduzTask();

    // Reads "pub_data_star_gift", then today's "today_task_<date>"; a day
    // without a usable file draws a new goal and saves.
    void of_load();
    // Writes the star-gift save, then today's task file under the host's
    // date asked afresh. When the date moved on since the held task was
    // loaded, the held task is first replaced by the new day's (see
    // of_check_day); the counts raised since the last write go to the new day.
    void of_save();
    // Asks the host for today's date; when it differs from the held task's
    // day, takes up the new day's task (its file, or a fresh draw), saves and
    // gives true. False when the day is unchanged.
    bool of_check_day();
    // Index of the first ladder row not given; -1 when all are (or none exist).
    // The argument is not used.
    int of_get_star_gift_index(long unused) const;

    int64_t today_target_play = 0;
    int64_t today_target_succ = 0;
    int64_t today_target_use_magic = 0;
    int64_t today_target_3star = 0;
    int64_t today_real_play = 0;
    int64_t today_real_succ = 0;
    int64_t today_real_use_magic = 0;
    int64_t today_real_3star = 0;
    bool today_have_award = false;
    std::vector<ReduzTaskStarGiftOne> star_gift_list;

    // The host date number (yyyymmdd) of the day the held task belongs to.
    int64_t today_number = 0;

private:
    struct Counts {
        int64_t play = 0, succ = 0, use_magic = 0, three_star = 0;
    };
    // Reads the task file of that day into the fields; false when it is
    // missing or unusable (an unusable one is kept aside before the next write).
    bool of_read_day(int64_t day);
    void of_draw_goal();
    void of_roll_to(int64_t day);
    void of_write(int64_t day);

    Counts written_;  // the counts as last read or written for today_number
};
