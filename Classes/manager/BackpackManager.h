#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One good of the bag table.
class BackpackConfig {
public:
    std::string props_id;  // an award name; names the icon and the grid cell
    std::string props_name;
    std::string props_name_id;  // UI text of the good's name
    std::string props_type;
    std::string props_explain;
    std::string props_explain_id;  // UI text of the explanation
    int32_t props_number = 0;      // the count shown
    int32_t props_buy_number = 0;  // how many one purchase gives
    int32_t props_price = 0;       // coins; below 1: not for sale
};

// Holds the bag table for the process; created on first use.
class BackpackManager {
public:
    // Where save_backpack_data writes; nothing reads it.
    static constexpr const char* kSaveFile = "backpack_config.json";

    static BackpackManager* getInstance();

    std::vector<BackpackConfig> backpack_configs;  // in table order

    // Appends the goods of "backpack/tinwhistle_bag_config.txt". A member of
    // the wrong JSON type is skipped with a warning.
    void load_backpack_data();
    // The counts of the goods the wallet and the baby tasks keep.
    void of_reset_current_backpack_data();
    // Adds one purchase of the good to its count and grants it.
    void of_save_props_buy(const BackpackConfig& config);
    // Whether buying the good grants anything: its id is an award name and a
    // purchase gives at least one.
    static bool of_is_sellable(const BackpackConfig& config);
    // Writes the ids and counts, {"backpack_data": [{"props_id", "props_number"}, ...]},
    // to kSaveFile and gives that text.
    std::string save_backpack_data();

private:
    BackpackManager() = default;
};
