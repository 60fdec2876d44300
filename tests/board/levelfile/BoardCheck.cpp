/*
 * Validates a board and names the first fault it meets, or returns an empty string. The checks run
 * from the outside in: dimensions, grid shapes, point lists, then the cells row by row. That order
 * matters, because the cell loop indexes by row_count and column_count and relies on the shape
 * checks before it. Faults in a cell carry its position, so a timer of 31 in row 2, column 5 gives
 * "range at 2,5".
 */
#include "BoardCheck.h"

namespace {

// Both ends are included.
bool in(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

std::string board_fault(const ReduzScreen& b) {
    const int rows = b.row_count, cols = b.column_count;
    if (!in(rows, 4, ReduzScreen::max_side) || !in(cols, 3, ReduzScreen::max_side)) return "size";
    if (!in(b.color_count, 3, 6)) return "colours";
    if (!in(b.top_row, 0, rows - 1)) return "top_row";
    // Generic, since it measures grids of different element types; every row is checked, so a
    // ragged grid fails too.
    auto sized = [rows, cols](const auto& grid) {
        if (static_cast<int>(grid.size()) != rows) return false;
        for (const auto& row : grid)
            if (static_cast<int>(row.size()) != cols) return false;
        return true;
    };
    if (!sized(b.cells) || !sized(b.cells_under) || !sized(b.help_screen)) return "grid";
    // An empty queue is legal and means it is not used; otherwise it must cover the whole board.
    for (const SpawnGrid* q : {&b.new_cell_data, &b.new_cell_data_step_5, &b.new_cell_data_step_10,
                               &b.new_cell_data_step_15, &b.new_cell_data_step_20, &b.new_cell_data_step_25,
                               &b.new_cell_data_step_30})
        if (!q->empty() && !sized(*q)) return "queue";
    // Either no sets or exactly 50, and any one of the 50 may itself be empty.
    for (const auto* sets : {&b.new_step_data, &b.new_step_left_data}) {
        if (!sets->empty() && sets->size() != 50) return "step sets";
        for (const SpawnGrid& q : *sets)
            if (!q.empty() && !sized(q)) return "step set";
    }
    if (static_cast<int>(b.map_top_half.size()) != cols) return "map_top_half";
    auto on = [&b](const CellPoint& p) { return b.is_in_screen(p); };
    // Anchors are optional, with the default CellPoint standing for none.
    auto on_or_none = [&b](const CellPoint& p) { return p == CellPoint() || b.is_in_screen(p); };
    for (const auto& road : b.roads) {
        // A road needs a start and an end, so a single point is a fault.
        if (road.size() < 2) return "road";
        for (const CellPoint& p : road)
            if (!on(p)) return "road point";
    }
    for (const CellPoint& p : b.help_points)
        if (!on(p)) return "help point";
    for (const CellPoint& p : b.helping_magic_gaming_points)
        if (!on(p)) return "booster point";
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const ReduzCell& x = *b.cells[r][c];
            const std::string at = " at " + std::to_string(r) + "," + std::to_string(c);
            for (const CellPoint& p : x.from_points)
                if (!on(p)) return "portal" + at;
            for (const CellPoint& p : x.to_points)
                if (!on(p)) return "portal" + at;
            if (!on_or_none(x.jelly_bear_anchor) || !on_or_none(x.bigstone_anchor)) return "anchor" + at;
            if (!in(x.map, 0, 5) || !in(x.jelly, 0, 5) || !in(x.symbol, -1, 13) || !in(x.tool, 0, 12) ||
                !in(x.timer, 0, 30) || !in(x.lock, 0, 3) || !in(x.oil, 0, 2) || !in(x.movable_count, 0, 5) ||
                !in(x.chocolate, 0, 2) || !in(x.jelly_bear_rows, 0, 9) || !in(x.jelly_bear_cols, 0, 9) ||
                !in(x.new_ratio, 1, 10000) || !in(x.bigstone_hits, 0, 16) || !in(x.color2, -1, 7))
                return "range" + at;
            if (!in(x.cover_rows, 0, 20) || !in(x.cover_cols, 0, 20) || !in(x.cover_count, 0, 300) ||
                !in(x.cover_row, -1, 20) || !in(x.cover_col, -1, 20))
                return "cover" + at;
            // The range check lets -1 through for cells without a cover; a covered cell must name
            // its anchor, so -1 is a fault here.
            if (x.covered == 1 && (x.cover_row < 0 || x.cover_col < 0)) return "cover anchor" + at;
        }
    return "";
}
