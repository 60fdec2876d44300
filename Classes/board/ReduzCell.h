#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardCodes.h"
#include "board/CellPoint.h"
#include "board/ReduzCellClear.h"

// The plain values of a board position (see ReduzCell), apart so that a
// copy takes them as one block.
struct ReduzCellValues {
    // Zero when fresh (the kinds stone and move_stone and the tool none are 0).
    double hold_until = 0;  // not cleared before this frame_time (see held)
    int32_t jelly = 0;
    int32_t footcloth = 0;
    int32_t jelly_bear = 0;
    int32_t jelly_bear_rows = 0;
    int32_t jelly_bear_cols = 0;
    int32_t new_type = 0;
    int32_t new_step_count = 0;
    int32_t new_idle_moves = 0;
    int32_t new_step_index = 0;
    int32_t obstacle_kind = obstacle_kind::stone;
    int32_t lotus_touched = 0;
    int32_t obstacle_layers = 0;
    int32_t charge_tool = 0;
    int32_t movable_count = 0;
    int32_t movable_kind = movable_kind::move_stone;
    int32_t chocolate = 0;
    int32_t tool = cell_tool::none;  // CellTool
    int32_t tool_state = 0;
    int32_t wheel_type = 0;
    int32_t timer = 0;
    bool is_new = false;  // generator
    bool new_by_step = false;
    bool bar_top = false;
    bool bar_left = false;
    bool bar_right = false;
    bool bar_bottom = false;
    bool exit = false;
    bool road = false;
    bool from_in = false;
    bool from_out = false;
    bool obstacle_ready = false;
    // The values a fresh cell has that are not zero, kept together: a fresh
    // cell is two runs of zeros around them.
    int32_t map = 1;
    CellPoint jelly_bear_anchor;
    int32_t new_type2 = -1;
    int32_t new_ratio = 1;
    int32_t new_ratio2 = -1;
    int32_t symbol = reduz_symbol::empty;  // ReduzSymbol
    int32_t obstacle_color = -1;
    int32_t bottle_color = -1;
    int32_t wheel_count = -1;
    int32_t color2 = -1;
    int32_t cover_row = -1;
    int32_t cover_col = -1;
    CellPoint bigstone_anchor;
    bool timer_paused = true;
    bool clearable = true;
    // Zero when fresh.
    int32_t lock = 0;
    int32_t oil = 0;
    int32_t wind = 0;
    int32_t moveoil = 0;
    int32_t top_covering = 0;
    int32_t top_covering_type = 0;
    int32_t havechocolate = 0;
    int32_t havetool = 0;
    int32_t collect_type = 0;
    int32_t covered = 0;
    int32_t cover_kind = 0;
    int32_t cover_count = 0;
    int32_t cover_rows = 0;
    int32_t cover_cols = 0;
    int32_t cover_main = 0;
    int32_t bigstone_type = 0;
    int32_t bigstone_hits = 0;
    int32_t bigstone_rows = 0;
    int32_t bigstone_cols = 0;
    int32_t bigstone_main = 0;
    int32_t festival_collect_type = 0;
    int32_t task_collect_type = 0;
    bool hit_again = false;
    bool fire = false;
    bool in_combination = false;
    bool held = false;
    bool from_combination = false;
};

// One board position: whether it exists, its piece, the layers around the
// piece, walls, its role for falling pieces, its parts of multi-cell pieces
// and the flags a clearing pass sets. A cell is present when `map` is 1.
class ReduzCell : public ReduzCellValues {
public:
    ReduzCell() = default;

    std::vector<CellPoint> from_points;
    std::vector<CellPoint> to_points;
    std::string haveobstacle = "0";

    // Copies.
    static void of_copy_dynamic(const ReduzCell* from, ReduzCell* to);
    static void of_copy_all(const ReduzCell* from, ReduzCell* to);
    ReduzCell* of_clone() const;
    static bool do_exchange(ReduzCell* a, ReduzCell* b);

    // Clearing.
    bool do_clear(const ReduzCellClear& record);
    bool do_clear_by_reason(int32_t reason);
    bool do_color2();
    bool do_clear_symbol_for_down();
    int32_t of_get_clear_symbol_reason(const ReduzCellClear& record) const;
    int32_t of_get_clear_lock_reason(const ReduzCellClear& record) const;

    // Queries.
    bool is_present() const { return map == 1; }
    int32_t of_get_color() const;
    int32_t of_get_tool() const;
    bool is_can_double_tool() const;
    int32_t of_get_tool_award_finish() const;
    int32_t of_get_layer_count_for_fish_aim() const;
    bool can_create_tool() const;
    bool can_create_symbol_or_tool() const;
    bool of_create_tool(int32_t color, int32_t tool);
    void of_set_festival_collect_type();
    void of_set_task_collect_type();

    bool can_move() const {
        return can_move_except_bar() && !(bar_top && bar_left && bar_right && bar_bottom);
    }
    bool can_move_except_bar() const {
        return is_present() && lock <= 0 && oil <= 0 && symbol >= 0 && symbol != reduz_symbol::obstacle &&
               symbol != reduz_symbol::chocolate && wind <= 0;
    }
    bool can_move_exchange() const;
    bool is_static_to_down() const;
    bool can_clear_by_same_same() const;
    bool is_space() const { return is_present() && wind < 1 && symbol < 0; }
    bool is_goods() const { return is_present() && (symbol == 12 || symbol == 13); }
    bool is_chocolate() const;
    bool is_have_lock() const;
    bool is_have_oil() const;
    bool is_have_moveoil() const;
    bool is_stone() const;
    bool is_stone_10_13() const;
    bool is_stone_20_23() const;
    bool is_factory() const;
    bool is_factory_color(int32_t c) const;
    bool is_firefly() const;
    bool is_cookie_soft() const;
    bool is_cookie_hard() const;
    bool is_hard_stone() const;
    bool is_mushroom() const;
    bool is_lotus() const;
    bool is_bigstone() const;
    bool is_move_stone() const;
    bool is_ghost() const;
    bool is_move_static_stone() const;
    bool is_hard_move_stone() const;
    bool is_bottle() const;
    bool is_coin() const;
    // Asked of the destination: may the source's piece fall in. Direction 1
    // straight down, 2 from the upper left, anything else from the upper right.
    bool can_down_from(const ReduzCell* source, int32_t direction) const;

    // Generator spawn: writes a special spawn into new_cell when one is due.
    bool of_create_by_new_type(int32_t color_count, int32_t timer_value, bool want12, bool want13,
                               bool need12, bool need13, ReduzCell* new_cell);

    // Brings every field into its legal range.
    void of_format();

    // Picture names.
    std::string of_get_tex_file_symbol() const;
    std::string of_get_tex_file_tool() const;
    std::string of_get_big_stone_csb_file() const;
    std::string of_get_tool_png_name() const;

private:
    bool is_obstacle_of(int32_t kind) const;
    bool is_movable_of(int32_t kind) const;
    void do_break_obstacle();
};

// The queries a board scan asks of every cell, kept here to be inlined.

inline int32_t ReduzCell::of_get_color() const {
    if (tool == cell_tool::row || tool == cell_tool::col || (tool >= cell_tool::bomb && tool <= cell_tool::wheel)) return -1;
    if (top_covering > 0) return -1;
    if (is_present() && symbol >= 0 && symbol <= 7) return symbol;
    return -1;
}

inline int32_t ReduzCell::of_get_tool() const { return (is_present() && symbol >= 0 && symbol <= reduz_symbol::colourless_special) ? tool : 0; }

inline bool ReduzCell::is_can_double_tool() const {
    if (symbol >= 0 && symbol <= 7) return tool == cell_tool::row || tool == cell_tool::col || tool == cell_tool::bomb || tool == cell_tool::fish;
    return symbol == reduz_symbol::colourless_special && tool == cell_tool::same;
}

inline bool ReduzCell::can_move_exchange() const {
    if (!is_present()) return false;
    if (lock > 0 || oil > 0 || wind > 0 || top_covering > 0) return false;
    if (symbol < 0 || symbol == reduz_symbol::obstacle || symbol == reduz_symbol::chocolate || moveoil >= 1) return false;
    if (symbol == reduz_symbol::movable && movable_kind == movable_kind::move_static_stone) return false;
    if (bar_top && bar_left && bar_right && bar_bottom) return is_can_double_tool();
    return true;
}
