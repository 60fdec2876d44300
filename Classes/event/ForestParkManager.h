#pragma once
#include <cstdint>
#include <string>
#include <vector>


// One step of the forest park ladder: its number, "free" or the price tag
// that picks its store product, its goods and its wood-box picture.
struct ForestParkOneInfo {
    int64_t step_id = 0;
    std::string step_price;
    std::string step_award;
    std::string step_icon;  // empty: a single-item step
    int64_t step_state = 0;
};

// The weekly forest park ladder: the steps from the configuration, the steps
// taken this week and the week's end, which are saved.
class ForestParkManager {
public:
    ForestParkManager() = default;

    int64_t count_id = 0;  // steps taken this week
    std::vector<ForestParkOneInfo> award_list;
    int64_t forest_park_time_end = 0;  // end of the current or last week, seconds

    // Reads the ladder from its configuration, then the save.
    void of_load_config_forest_park();
    void of_load_forest_park();
    void of_save_forest_park();
    // The last week has ended, main levels are played and level index 18 is passed.
    bool of_need_start_forest_park();
    // Starts a week running to the local midnight ending the host's week.
    void of_start_forest_park();
    // The time left while steps are left, the finished text once all are
    // taken, "" outside a week.
    std::string of_get_forest_park_time_left_string();
    // Steps left; 0 before the first week.
    int of_get_forest_park_award_count();

    // The row at position base + offset; null outside the ladder.
    const ForestParkOneInfo* of_get_row(int64_t base, int64_t offset) const;
    // The store product a price tag sells; "" for "free" and unknown tags.
    static std::string of_get_buy_key(const std::string& price_tag);

private:
};
