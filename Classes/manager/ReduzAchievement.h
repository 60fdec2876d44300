#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One rung of an achievement ladder.
class ReduzAchievementOne {
public:
    ReduzAchievementOne() = default;
    // Defaults, then the fields of a "count,award,amount" or
    // "count::award string" line.
    ReduzAchievementOne(int64_t index, const std::string& line);

    int64_t index = 0;
    int64_t need_count = 10;
    int64_t begin_count = 1;
    int64_t base_count = 0;
    std::string award_name = "same";
    int64_t award_count = 1;
    bool is_awarded = false;
    std::string award_string;
};

// The "star" and "succ_box" ladders read from
// "level/level_config/achievement_config", with their awarded flags in
// "achieve_<ladder>.saved", and the one-number counter files.
// A rebuild reuses the rung objects by position, so a rung held across a
// rebuild stays valid while its ladder keeps at least that many rungs.
class ReduzAchievement {
public:
    ReduzAchievement() = default;
    ~ReduzAchievement();
    ReduzAchievement(const ReduzAchievement&) = delete;
    ReduzAchievement& operator=(const ReduzAchievement&) = delete;

    // Rebuilds both ladders. The argument is not used.
    void of_reset_data(long unused);
    // The same from that text of the table (of_reset_data reads the table's file).
    void of_reset_data_from(const std::string& config);
    // Refills the list with the ladder of that name; every rung gets the base count.
    void of_load(const std::string& name, int64_t base_count, std::vector<ReduzAchievementOne*>& list);
    void of_save();
    // Writes the ladder's awarded flags; an empty (never built) list writes nothing.
    void of_save(const std::string& name, const std::vector<ReduzAchievementOne*>& list);

    // The number in the counter file of that name, read like atol (0 when
    // missing, empty, below 0 or beyond any count). A text that is not wholly
    // such a count is kept aside before the next write.
    int64_t of_load_key(const std::string& key);
    // Adds 1 to that counter file.
    void of_add_key(const std::string& key);

    // First star rung not awarded; null when none.
    ReduzAchievementOne* of_get_star_last();
    // First success-box rung needing exactly n; null when none.
    ReduzAchievementOne* of_get_succ_box(int64_t n);

    std::vector<ReduzAchievementOne*> star_list;      // owned
    std::vector<ReduzAchievementOne*> succ_box_list;  // owned
};
