// What the level fuzz targets share: the checks that a board built from
// any bytes is whole, and hint moves played on it as a touch plays them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "board/ReduzScreenLoader.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

namespace fuzz_level {

constexpr int kHintMoves = 4;

inline bool in(int v, int low, int high) { return v >= low && v <= high; }

inline void check_board(const ReduzScreen& b) {
    const int rows = b.row_count, cols = b.column_count;
    FUZZ_CHECK(in(rows, 4, ReduzScreen::max_side) && in(cols, 3, ReduzScreen::max_side));
    FUZZ_CHECK(in(b.color_count, 3, 6) && in(b.top_row, 0, rows - 1));
    FUZZ_CHECK(static_cast<int>(b.cells.size()) == rows && static_cast<int>(b.help_screen.size()) == rows);
    FUZZ_CHECK(static_cast<int>(b.map_top_half.size()) == cols);
    FUZZ_CHECK(b.new_cell_data.empty() || static_cast<int>(b.new_cell_data.size()) == rows);
    FUZZ_CHECK(b.new_step_data.empty() || b.new_step_data.size() == 50);
    FUZZ_CHECK(b.new_step_left_data.empty() || b.new_step_left_data.size() == 50);
    for (const auto& road : b.roads) {
        FUZZ_CHECK(road.size() >= 2);
        for (const CellPoint& p : road) FUZZ_CHECK(b.is_in_screen(p));
    }
    for (const CellPoint& p : b.help_points) FUZZ_CHECK(b.is_in_screen(p));
    for (const CellPoint& p : b.helping_magic_gaming_points) FUZZ_CHECK(b.is_in_screen(p));
    for (int r = 0; r < rows; ++r) {
        FUZZ_CHECK(static_cast<int>(b.cells[r].size()) == cols);
        FUZZ_CHECK(b.new_cell_data.empty() || static_cast<int>(b.new_cell_data[r].size()) == cols);
        for (int c = 0; c < cols; ++c) {
            const ReduzCell& x = *b.cells[r][c];
            for (const CellPoint& p : x.from_points) FUZZ_CHECK(b.is_in_screen(p));
            for (const CellPoint& p : x.to_points) FUZZ_CHECK(b.is_in_screen(p));
            FUZZ_CHECK(x.jelly_bear_anchor == CellPoint() || b.is_in_screen(x.jelly_bear_anchor));
            FUZZ_CHECK(x.bigstone_anchor == CellPoint() || b.is_in_screen(x.bigstone_anchor));
            FUZZ_CHECK(in(x.map, 0, 5) && in(x.symbol, -1, 13) && in(x.tool, 0, 12) && in(x.timer, 0, 30));
            FUZZ_CHECK(in(x.jelly_bear_rows, 0, 9) && in(x.jelly_bear_cols, 0, 9) && in(x.bigstone_hits, 0, 16));
            FUZZ_CHECK(in(x.cover_rows, 0, 20) && in(x.cover_cols, 0, 20) && in(x.cover_count, 0, 300));
        }
    }
}

inline bool neighbours(const CellPoint& a, const CellPoint& b) {
    return std::abs(a.row - b.row) + std::abs(a.col - b.col) == 1;
}

// Something of the move happens: a cell is hit or an effect waits to fire.
inline bool anything_hit(const ReduzScreen& b) {
    if (!b.tool_needings.empty() || !b.tool_needings_ending.empty()) return true;
    if (b.same_same_needing && !b.same_same_needing->same_same_aims.empty()) return true;
    for (int r = 0; r < b.row_count; ++r)
        for (int c = 0; c < b.column_count; ++c)
            if (!b.clears[r][c].reasons.empty() || b.combine_tools[r][c] != 0) return true;
    return false;
}

// Hint moves as the touch makes them, each hit applied to its cell; the
// falls and the effects that would follow are left out.
inline void play_hints(ReduzScreen& b) {
    ReduzTarget goals;
    b.target = &goals;
    g->board = &b;
    g->target = &goals;
    // As the level view does: a tutorial whose swap does nothing is dropped.
    b.of_drop_idle_help();
    for (int move = 0; move < kHintMoves; ++move) {
        // A tutorial's hand points where its file says.
        if ((b.has_help_region && !b.help_points.empty()) || !b.helping_magic_gaming.empty()) break;
        const std::vector<CellPoint> hint = b.clear->of_get_help_points();
        if (hint.empty()) break;
        FUZZ_CHECK(hint.size() <= 2);
        const CellPoint p1 = hint.front(), p2 = hint.back();
        FUZZ_CHECK(b.is_in_screen(p1) && b.is_in_screen(p2));
        ReduzCell* a = b.cells[p1.row][p1.col];
        ReduzCell* z = b.cells[p2.row][p2.col];
        FUZZ_CHECK(a->can_move_exchange() && z->can_move_exchange());
        if (p1 == p2) {
            FUZZ_CHECK(a->is_can_double_tool());
        } else {
            FUZZ_CHECK(neighbours(p1, p2) && !b.clear->of_exists_bar(p1.row, p1.col, p2.row, p2.col));
        }
        const int32_t action = b.clear->of_get_action(p1.row, p1.col, p2.row, p2.col);
        FUZZ_CHECK(action >= 1 && action <= 18);
        if (p1 != p2) ReduzCell::do_exchange(a, z);
        b.clear->do_clear(p1, p2, action);
        FUZZ_CHECK(anything_hit(b));
        for (int r = 0; r < b.row_count; ++r)
            for (int c = 0; c < b.column_count; ++c) {
                ReduzCellClear& record = b.clears[r][c];
                if (!record.reasons.empty()) b.cells[r][c]->do_clear(record);
                record.of_reset();
            }
        b.clear->do_remove_clear_and_combine_status();
        b.tool_needings.clear();
        b.tool_needings_ending.clear();
        check_board(b);
    }
    b.target = nullptr;
    g->board = nullptr;
    g->target = nullptr;
}

// The manager as a level's board expects it, once per process.
inline int set_up() {
    plat::setLogQuiet(true);
    g->festival_collect_on = 0;
    g->level_number = 1;
    g->auto_match = true;
    g->auto_clear = true;
    return 0;
}

}  // namespace fuzz_level
