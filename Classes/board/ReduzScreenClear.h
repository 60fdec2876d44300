#pragma once
#include <cstdint>
#include <vector>

#include "board/CellPoint.h"
#include "board/ReduzCellClear.h"
#include "board/ToolNeeding.h"

class ReduzCell;
class ReduzScreen;
using IntMatrix = std::vector<std::vector<int32_t>>;

// The clearing rules of one board: match finding and special creation, swap
// actions and combinations, sweeps and splash damage, pending effects and
// hints. It only queues hits in the board's clear records; the cells apply
// them (ReduzCell::do_clear).
class ReduzScreenClear {
public:
    ReduzScreenClear(int32_t rows_, int32_t cols_, ReduzScreen* board_)
        : rows(rows_), cols(cols_), board(board_) {}

    int32_t rows = 0;
    int32_t cols = 0;
    ReduzScreen* board = nullptr;  // not owned
    std::vector<CellPoint> swap_points;    // first, then second selected cell
    std::vector<CellPoint> landed_points;  // in landing order

    // Match finding.
    bool of_match(const IntMatrix& matrix, int32_t row, int32_t col) const;
    std::vector<CellPoint> of_match_box4(const IntMatrix& matrix, int32_t row, int32_t col) const;
    std::vector<CellPoint> of_match_box4_left_down(const IntMatrix& matrix, int32_t row,
                                                   int32_t col, int32_t colour) const;
    bool of_match_combine_same_line(IntMatrix& matrix, int32_t row, int32_t col, int32_t mode);
    bool of_match_combine_bomb(IntMatrix& matrix, int32_t row, int32_t col);
    bool of_match_combine_fish(IntMatrix& matrix, int32_t row, int32_t col);
    void of_set_combine_position(CellPoint& position, const CellPoint& candidate) const;
    void of_match_combine_set_source_pos(const std::vector<CellPoint>& points,
                                         const CellPoint& position);
    bool of_footcolth_by_match(const IntMatrix& carpet, const IntMatrix& matrix, int32_t row,
                               int32_t col) const;
    bool of_have_matched() const;
    bool of_exists_bar(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;

    // Swap actions and combinations.
    int32_t of_get_action(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
    int32_t of_get_action(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                          IntMatrix& matrix, bool check) const;
    int32_t do_clear(const CellPoint& point1, const CellPoint& point2, int32_t action);
    bool do_clear_line_line(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_bomb_bomb(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_bomb_line(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_same(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_same_line(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_same_bomb(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_same_bomb2(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_same_same(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_fish_same(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_fish_line(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_fish_bomb(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_fish_fish(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_wheel_pub(const CellPoint& point1, const CellPoint& point2, int32_t action);
    bool do_clear_wheel(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_wheel_line(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_wheel_bomb(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_wheel_same(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_wheel_fish(const CellPoint& point1, const CellPoint& point2);
    bool do_clear_wheel_wheel(const CellPoint& point1, const CellPoint& point2);
    void of_footcloth_by_exchange_tool(int32_t action, const CellPoint& point1,
                                       const CellPoint& point2);

    // Sweeps and splash damage.
    int32_t do_clear_auto();
    int32_t do_clear_auto(bool during_fall);
    int32_t do_clear_by_status();
    int32_t do_clear_by_status(bool during_fall);
    bool do_exp_around();
    bool do_exp_around_top_covering(int32_t row, int32_t col, const ReduzCellClear& source);
    bool do_exp_around_stone(int32_t row, int32_t col, const ReduzCellClear& source);
    bool do_exp_around_move_stone(int32_t row, int32_t col, const ReduzCellClear& source);
    bool do_exp_around_moveoil(int32_t row, int32_t col, const ReduzCellClear& source);
    bool do_exp_around_chocolate(int32_t row, int32_t col, const ReduzCellClear& source);
    bool do_exp_around_oil(int32_t row, int32_t col, const ReduzCellClear& source);
    bool do_exp_around_cake(int32_t row, int32_t col, const ReduzCellClear& source);
    void do_clear_cell_by_magic(int32_t row, int32_t col, bool two_by_two, bool goods);
    bool do_clear_wind();
    void do_remove_clear_and_combine_status();
    void do_remove_clear_status_all();

    // Pending special effects.
    int32_t do_need_tool_clearing(ToolNeeding& needing);
    bool do_tool_line_row(const CellPoint& point, bool with_origin);
    bool do_tool_line_col(const CellPoint& point, bool with_origin);
    bool do_tool_bomb_area(const CellPoint& point, int32_t radius);
    bool do_tool_bomb_little(const CellPoint& point);
    bool do_tool_bomb(const CellPoint& point, bool big);
    bool do_tool_same(ToolNeeding& needing);
    bool do_tool_bomb_line(const ToolNeeding& needing);
    bool do_tool_fish(const ToolNeeding& needing) const;
    bool do_tool_fish_by_effect_end(int32_t row, int32_t col, int32_t doing, int32_t value,
                                    bool footcloth);
    bool do_need_tool_ending(const ToolNeeding& needing) const;

    // Hints and the no-move check.
    std::vector<CellPoint> of_get_help_points() const;

private:
    // The fish with a line (kind 16: its fish fly along the line's way) or a
    // bomb (kind 15), then the little fish (5).
    bool do_clear_fish_with(const CellPoint& point1, const CellPoint& point2, int32_t kind);
    bool is_in(int32_t row, int32_t col) const {
        return row >= 0 && col >= 0 && row < rows && col < cols;
    }
    bool is_in(const CellPoint& p) const { return is_in(p.row, p.col); }
    // The colour bomb of a swapped pair and its partner; marks the bomb and
    // queues its hit.
    void of_fire_colour_bomb(const CellPoint& point1, const CellPoint& point2, CellPoint& bomb,
                             CellPoint& partner);
    // A pending colour-bomb effect fired from `bomb` at a random colour.
    ToolNeeding of_colour_bomb_needing(int32_t type, const CellPoint& bomb, const CellPoint& partner,
                                       const CellPoint& skip1, const CellPoint& skip2) const;
    bool is_pair(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
    bool of_match_box4_at(const IntMatrix& matrix, int32_t row, int32_t col, int32_t colour) const;
    bool of_fits(const IntMatrix& matrix) const;
    bool of_match_fitted(const IntMatrix& matrix, int32_t row, int32_t col) const;
    // The board's colours (of_get_color) on a flat grid with an empty border,
    // held or locked cells empty when asked; valid until the next call.
    int32_t* of_colour_grid(bool skip_held, bool skip_locked) const;
    bool of_swap_matches(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                         IntMatrix& matrix, bool fitted) const;
    // What a cell brings to a swap.
    struct SwapFacts {
        bool swappable = false;  // can_move_exchange
        bool double_tool = false;  // is_can_double_tool
        int32_t tool = cell_tool::none;        // the tool as the pair tests count it
        int32_t colour = -1;     // of_get_color
    };
    static SwapFacts of_swap_facts(const ReduzCell* cell);
    // The action two specials (or a special and a piece) make when swapped;
    // 0 for a pair that needs a match.
    static int32_t of_pair_action(const SwapFacts& fa, const SwapFacts& fb);
    // of_get_action on a matrix known (fitted) or not to cover the board;
    // facts, when given, holds every cell's SwapFacts row by row.
    int32_t of_get_action_on(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                             IntMatrix& matrix, bool check, bool fitted,
                             const std::vector<SwapFacts>* facts = nullptr) const;
    std::vector<CellPoint> of_run(const IntMatrix& matrix, int32_t row, int32_t col,
                                  bool horizontal) const;
    // The length of that run, without making it.
    int32_t of_run_length(const IntMatrix& matrix, int32_t row, int32_t col, bool horizontal) const;
    void of_queue(int32_t row, int32_t col, int32_t reason);
    void of_queue_travelling(const CellPoint& at, const CellPoint& origin, int32_t reason);
    void of_pass_delay(ReduzCellClear& to, const ReduzCellClear& source) const;
    template <typename Qualify>
    void of_splash(int32_t row, int32_t col, const ReduzCellClear& source, bool need_uncovered,
                   Qualify qualify);
    bool do_tool_line(const CellPoint& point, bool with_origin, bool horizontal);

    // Grids of a sweep, kept from one sweep to the next so that it allocates nothing.
    IntMatrix sweep_matched_;
    IntMatrix sweep_colours_;
    IntMatrix sweep_carpet_;
    IntMatrix sweep_work_;
    // The same for the hint search.
    mutable std::vector<int32_t> hint_grid_;
    mutable std::vector<SwapFacts> hint_facts_;
    mutable std::vector<uint8_t> hint_kinds_;
    // The grid of of_colour_grid.
    mutable std::vector<int32_t> colour_grid_;
    // The matrix of a single swap's action.
    mutable IntMatrix action_matrix_;
};
