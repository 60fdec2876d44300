#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ReduzCell;

// One level's generation ratios: for each feature a new piece may have a
// one-in-R ratio (fires when R >= 1 and rand() % R == 0), plus weighted
// colour tables. Built from one ratio section of a level file.
class ReduzRadio {
public:
    ReduzRadio(const std::string& section_text, int32_t color_count);

    // Reads every key of the section; a missing or empty ratio reads 0.
    void of_init(const std::string& section_text, int32_t color_count);

    // Fills table from a weight text such as "3:1:2" (gives 0,0,0,1,2,2).
    // Left empty for a text of 4 characters or fewer, fewer than 3 parts or a
    // colour count below 1. Each weight is capped at kMaxWeight.
    static void of_parse_weight_data(std::vector<int32_t>& table, const std::string& text,
                                     int32_t color_count);

    // Draws color by the table for moves_left and a different color2; no
    // change with fewer than 3 colours, moves_left below 1 or an empty table.
    void of_set_color_by_radio(int32_t color_count, int64_t moves_left, int32_t& color,
                               int32_t& color2) const;

    // New pieces; the caller owns the result (never null).
    ReduzCell* of_create_cell_by_new(int32_t color_count, int64_t moves_left, bool want12,
                                     bool want13) const;
    ReduzCell* of_create_cell_by_tool_11(int32_t color_count) const;
    ReduzCell* of_create_cell_by_tool_12(int32_t color_count) const;

    static constexpr int32_t kMaxWeight = 10000;

    int32_t radio_map_none = 0;
    int32_t radio_jelly_1 = 0;
    int32_t radio_jelly_2 = 0;
    int32_t radio_jelly_3 = 0;
    int32_t radio_jelly_4 = 0;
    int32_t radio_jelly_5 = 0;
    int32_t radio_stone_1 = 0;
    int32_t radio_stone_2 = 0;
    int32_t radio_stone_3 = 0;
    int32_t radio_stone_4 = 0;
    int32_t radio_stone_5 = 0;
    int32_t radio_chocolate_1 = 0;
    int32_t radio_chocolate_2 = 0;
    int32_t radio_move_stone_1 = 0;
    int32_t radio_move_stone_2 = 0;
    int32_t radio_move_stone_3 = 0;
    int32_t radio_move_stone_4 = 0;
    int32_t radio_move_stone_5 = 0;
    int32_t radio_hard_move_stone_1 = 0;
    int32_t radio_hard_move_stone_2 = 0;
    int32_t radio_hard_move_stone_3 = 0;
    int32_t radio_hard_move_stone_4 = 0;
    int32_t radio_hard_move_stone_5 = 0;
    int32_t radio_bottle = 0;
    int32_t radio_bomb_timer_5 = 0;
    int32_t radio_bomb_timer_7 = 0;
    int32_t radio_bomb_timer_9 = 0;
    int32_t radio_bomb_timer_12 = 0;
    int32_t radio_bomb_timer_15 = 0;
    int32_t radio_bomb_timer_20 = 0;
    int32_t radio_bomb_timer_30 = 0;
    int32_t radio_color2 = 0;
    int32_t radio_lock_1 = 0;
    int32_t radio_lock_2 = 0;
    int32_t radio_oil_1 = 0;
    int32_t radio_oil_2 = 0;
    int32_t radio_coin_1 = 0;
    int32_t radio_coin_2 = 0;
    int32_t radio_tool_1 = 0;
    int32_t radio_tool_2 = 0;
    int32_t radio_tool_4 = 0;
    int32_t radio_tool_5 = 0;
    int32_t radio_tool_6 = 0;
    int32_t radio_tool_7 = 0;
    int32_t radio_tool_8 = 0;
    int32_t radio_tool_9 = 0;
    int32_t radio_tool_11 = 0;
    int32_t radio_tool_12 = 0;
    int32_t radio_fruit_12 = 0;
    int32_t radio_fruit_13 = 0;
    int32_t bomb_timer_base_number = 20;
    int32_t radio_color_0 = -1;
    int32_t radio_color_1 = -1;
    int32_t radio_color_2 = -1;
    int32_t radio_color_3 = -1;
    int32_t radio_color_4 = -1;
    int32_t radio_color_5 = -1;
    int32_t radio_color_6 = -1;
    int32_t radio_color_7 = -1;
    std::vector<int32_t> color_weight;          // more than 10 moves left; eggs
    std::vector<int32_t> color_weight_tail_5;   // 1 to 5 moves left
    std::vector<int32_t> color_weight_tail_10;  // 6 to 10 moves left

private:
    // Colour and second colour of a new piece, then the table draw.
    void draw_colors(int32_t color_count, int64_t moves_left, int32_t& color,
                     int32_t& color2) const;
};
