#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One level of a pack's list with the player's progress on it.
class ReduzStagePoint {
public:
    ReduzStagePoint() = default;

    // -1 closed; otherwise stars 1..3, else 0.
    int of_get_stage_a_status() const;
    // Map picture: "level_locked.png" or "level_star0.png" .. "level_star3.png".
    std::string of_get_stage_a_tex() const;

    std::string path;  // asset path of the level file
    int64_t level = 1;
    bool opened = false;
    int64_t stars = 0;
    int64_t best_score = 0;  // above 0: the level was won
    int64_t extra_value = 0;
    bool extra_flag = false;
};

// The level list of one level pack, merged with the progress save
// "pub_data_stage_" + model (one line a level: level,opened,stars,best_score,
// extra_value,extra_flag).
class ReduzStage {
public:
    // Builds the points from the pack's list text ("level_count", "boss") for
    // the manager's current model; the first level is open.
    void of_init(const std::string& list_text);
    // Merges the progress save. A save that does not read whole is kept and
    // copied aside as "<name>.corrupt" before the next write.
    void of_load_stage();
    void of_save_stage();

    // Opens point index and saves; false when out of range or already open.
    bool of_open_level(int64_t index);
    int64_t of_get_star_count_all() const;
    // Highest open index; 0 when none.
    int64_t of_get_opened_index_max() const;
    // Highest open index with a best score; -1 when none.
    int64_t of_get_passed_index_max() const;
    // The index after the highest passed one, capped at the last; -1 when empty.
    int64_t of_get_next_index_max() const;
    // n is the 1-based number of the level just played: 1 <= n < point count.
    bool of_can_open_next(int64_t n) const;
    bool of_is_boss_stage(int64_t n) const;

    // Name of the progress save in the writable directory.
    std::string of_save_name() const { return "pub_data_stage_" + model; }

    // Longest list built; a larger "level_count" is cut to it.
    static constexpr int64_t kMaxLevels = 100000;

    std::vector<ReduzStagePoint> points;  // index = level - 1
    std::string boss;                     // "," + level numbers + ","

private:
    std::string model;
    bool save_corrupt = false;  // kept aside before the next write
};
