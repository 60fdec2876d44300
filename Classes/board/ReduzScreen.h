#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardCodes.h"
#include "board/CellPoint.h"
#include "board/ReduzCell.h"
#include "board/ReduzCellClear.h"
#include "board/ToolNeeding.h"

class ReduzScreenClear;
class ReduzTarget;

using IntMatrix = std::vector<std::vector<int32_t>>;
using SpawnGrid = std::vector<std::vector<std::vector<int32_t>>>;

// One level's board: its size and colours, the grids of cells, the clearing
// records, busy counts, pending special effects, spawn queues and tutorial
// data. Grids are row_count x column_count, indexed [row][col], row 0 at the
// bottom; they keep their size for the life of the board. A spawn queue the
// level leaves empty has no grid at all (size 0): nothing is queued in it.
class ReduzScreen {
public:
    // Largest side the cell ranges (cover and big-stone anchors 0..20) allow.
    static constexpr int32_t max_side = 21;

    explicit ReduzScreen(const std::string& level_text);
    ~ReduzScreen();
    ReduzScreen(const ReduzScreen&) = delete;
    ReduzScreen& operator=(const ReduzScreen&) = delete;

    int32_t same_bomb_type = 1;
    ReduzTarget* target = nullptr;  // not owned
    int32_t row_count = 0;
    int32_t column_count = 0;
    int32_t color_count = 0;
    int32_t top_row = 0;
    int32_t charge_screen_tool_need = 100;
    bool has_goods_new = false;
    // The level text's board was too large (nothing was loaded), or holds
    // fruit with no exit for it.
    bool refused = false;
    // A tutorial whose swap does nothing would hold the level on a move the
    // board refuses: it is dropped (the level is played without it). True
    // when it was.
    bool of_drop_idle_help();
    std::string jelly_bear_png_type = "panda";
    ReduzScreenClear* clear = nullptr;  // owned
    std::vector<std::vector<ReduzCell*>> cells;  // cells of cell_store
    std::vector<std::vector<ReduzCell*>> cells_under;  // cells of cell_store
    IntMatrix locks;
    std::vector<std::vector<ReduzCell*>> cells_before_clearing;  // cells of cell_store
    // The cells of the three grids above, in one block.
    std::unique_ptr<ReduzCell[]> cell_store;
    std::vector<int32_t> map_top_half;
    std::vector<std::vector<CellPoint>> roads;
    SpawnGrid new_cell_data;
    SpawnGrid new_cell_data_step_5;
    SpawnGrid new_cell_data_step_10;
    SpawnGrid new_cell_data_step_15;
    SpawnGrid new_cell_data_step_20;
    SpawnGrid new_cell_data_step_25;
    SpawnGrid new_cell_data_step_30;
    // 50 sets, or none when the level has no step data; each a queue as above.
    std::vector<SpawnGrid> new_step_data;
    std::vector<SpawnGrid> new_step_left_data;  // the same
    bool has_help_region = false;
    std::string help_png_begin;
    std::string help_symbol_config_name;
    IntMatrix help_screen;
    std::vector<CellPoint> help_points;
    std::string helping_magic_gaming;
    std::vector<CellPoint> helping_magic_gaming_points;
    bool has_covering = false;
    std::vector<std::vector<ReduzCellClear>> clears;
    IntMatrix combine_tools;
    IntMatrix combine_area;
    std::vector<std::vector<CellPoint>> combine_sources;
    ToolNeeding* same_same_needing = nullptr;  // owned
    std::vector<ToolNeeding> tool_needings;
    std::vector<ToolNeeding> tool_needings_ending;
    std::vector<int32_t> wind_counters;
    std::vector<CellPoint> combine_fire_points;
    bool level_passed = false;

    bool is_in_screen(int32_t row, int32_t col) const {
        return row >= 0 && col >= 0 && row < row_count && col < column_count;
    }
    bool is_in_screen(const CellPoint& p) const { return is_in_screen(p.row, p.col); }

    // Construction helpers: the "screen" layers and the "help" tutorial.
    void of_load(const std::string& text);
    void of_load_help(const std::string& text);
    // After the load: fruit without an exit refuses the board.
    void of_check_loaded();
    void of_reset_screen_old_before_clearing();

    // Piece generation.
    int32_t of_get_rand_symbol(int32_t row, int32_t col) const;
    // Every cell, or each whose flag in draw (row_count x column_count, row
    // by row) is set, takes of_get_rand_symbol in grid order: each draw sees
    // the colours drawn before it.
    void of_fill_rand_symbols(const uint8_t* draw = nullptr);
    int32_t of_get_same_color_random_new() const;
    int32_t of_get_same_color_random(int32_t row, int32_t col) const;
    IntMatrix of_get_color_matrix() const;
    // The same into `out`, reusing its storage.
    void of_get_color_matrix(IntMatrix& out) const;
    IntMatrix of_get_symbol_matrix_random() const;
    std::vector<CellPoint> of_get_adjust_arrays_random() const;
    std::vector<CellPoint> of_get_finish_succ_tool_create(int32_t n) const;
    std::vector<CellPoint> of_get_start_game_tool_create(int32_t n) const;
    std::vector<CellPoint> of_get_pos_create_symbol_or_tool(int32_t n, int32_t color,
                                                            IntMatrix& used) const;

    // Counts for goals.
    int32_t of_cal_s5() const;
    int32_t of_cal_map_region() const;
    int32_t of_cal_jelly() const;
    int32_t of_cal_jelly_for_track() const;
    int32_t of_cal_bear() const;
    int32_t of_cal_target_footcloth() const;
    int32_t of_cal_footcolth_real() const;
    int32_t of_count_symbol(int32_t symbol) const;
    int32_t of_cal_target_collect(int32_t type, int64_t& count) const;
    int32_t of_count_clearing() const;
    void of_clear_bear();
    bool is_bear_can_clear(int32_t row, int32_t col) const;
    int32_t of_cal_target_chocolate(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_firefly(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_hardstone1(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_lock(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_movestone(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_move_static_stone(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_hard_move_stone(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_bottle(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_oil(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_stone_0(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_stone_1(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_stone_10(const std::string& level_text, int64_t& count) const;
    int32_t of_cal_target_stone_20(const std::string& level_text, int64_t& count) const;

    // Turn rules.
    std::vector<CellPoint> of_get_wind_from_positions();
    std::vector<CellPoint> of_get_wind_to_positions(int32_t count) const;
    bool of_reset_pie_bomb_state();
    bool of_reset_mushroom_state();
    bool of_reset_cookie_box_state();
    void of_add_no_new_moves_count();
    CellPoint of_get_from_point(int32_t row, int32_t col, const IntMatrix& moving, bool diagonal,
                                bool second) const;
    bool is_top_cell(int32_t row, int32_t col) const;
    std::vector<CellPoint> of_get_bug_up_failing() const;
    CellPoint of_get_bug_up_to(int32_t row, int32_t col) const;
    CellPoint of_get_chocolate_position(bool machines) const;
    std::vector<CellPoint> of_get_bomb_timer_zero_position() const;
    std::vector<CellPoint> of_get_finish_succ_tool_active() const;
    std::vector<CellPoint> of_get_positions_bug() const;
    std::vector<CellPoint> of_get_positions_bombtimer() const;
    std::vector<CellPoint> of_get_positions_red() const;
    int32_t of_get_help_points_count() const;
    bool of_check_help_region_can_clicked(int32_t row, int32_t col) const;
    bool is_have_tool_need_doing(std::vector<ToolNeeding> list, int32_t doing, int32_t id) const;
    bool is_have_tool_need_doing_same(std::vector<ToolNeeding> list) const;
    bool of_get_footcolth_by_region(const std::vector<CellPoint>& points) const;
    bool is_footcolth(int32_t row, int32_t col) const;
    void of_lotus_set_do_touch();
    void of_lock(int32_t row, int32_t col);
    void of_unlock(int32_t row, int32_t col);
    bool of_have_locking_pos() const;
    bool can_move_path(const std::vector<CellPoint>& path) const;
    void of_format_all();
    int32_t of_cal_info_cannot_exit_pos() const;
    int32_t of_cal_info_area_connected_max(int32_t& area_count, int32_t& adjacency) const;
    int32_t of_cal_info_from_to() const;

    // Special-effect aiming.
    std::vector<CellPoint> of_get_fish_positions(const CellPoint& point1, const CellPoint& point2,
                                                 int32_t count, int32_t doing,
                                                 bool footcloth) const;
    std::vector<CellPoint> of_get_fish_positions(const CellPoint& point1, const CellPoint& point2,
                                                 int32_t count, int32_t doing) const;
    bool of_is_target_area(int32_t row, int32_t col, const ReduzCell* cell, int32_t doing,
                           bool footcloth, int32_t s5_on_board) const;
    bool of_is_target_area(int32_t row, int32_t col, const ReduzCell* cell, int32_t doing,
                           bool footcloth) const;
    bool of_is_target_area_for_12_13(int32_t row, int32_t col, int32_t goods,
                                     const ReduzCell* cell) const;
    bool is_at_fish_aims(int32_t row, int32_t col) const;
    std::vector<CellPoint> of_get_same_aims(int32_t colour, const CellPoint& point1,
                                            const CellPoint& point2,
                                            const CellPoint& point3) const;

private:
    // The cell the counts "through covers" look at.
    const ReduzCell* of_cell_through_cover(int32_t row, int32_t col) const;
    template <typename Pred>
    int32_t of_count_through_covers(Pred pred) const;
    template <typename Pred>
    std::vector<CellPoint> of_collect(Pred pred) const;
    static std::vector<CellPoint> of_draw(std::vector<CellPoint> pool, int32_t n);
};
