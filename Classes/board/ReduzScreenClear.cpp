/*
 * Works out what a swap of two board cells does, records hits on board->clears, plans new specials
 * on board->combine_tools and searches for hint moves. A swap goes through of_get_action for its
 * action number, then do_clear, which resets the records, runs the combination or the match sweep,
 * spreads carpet and ends with splash on neighbours. After a fall do_clear_auto runs the same
 * sweep and splash without a reset, so reasons already on the records still count. Effects queued
 * as ToolNeeding entries are carried out one at a time by do_need_tool_clearing. The sweep places
 * new specials by swap_points and landed_points, so these must be filled before it and are emptied
 * after use.
 */
#include "board/ReduzScreenClear.h"

#include <algorithm>
#include <cstdlib>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "common/PR.h"
#include "manager/ReduzManager.h"

namespace {

// One value wider than is_colour: a cell with symbol 8 can be set off by the sweep and can splash,
// while a partner whose colour reads 8 does not give a colour special action 5 or 13.
bool is_piece(int32_t s) { return s >= 0 && s <= 8; }
bool is_colour(int32_t s) { return s >= 0 && s <= 7; }

// Matrix entry, or -1 off the matrix.
int32_t at(const IntMatrix& m, int32_t r, int32_t c) {
    if (r < 0 || c < 0 || static_cast<size_t>(r) >= m.size()) return -1;
    const auto& line = m[static_cast<size_t>(r)];
    // The column is measured against its own row, so a matrix with rows of unequal length reads as
    // -1 past the short ones.
    if (static_cast<size_t>(c) >= line.size()) return -1;
    return line[static_cast<size_t>(c)];
}

// Tells a cell off the matrix from an empty one, which at() cannot do since both read as -1.
// Needed before writing to a matrix that may be smaller than the board.
bool inside(const IntMatrix& m, int32_t r, int32_t c) {
    return r >= 0 && c >= 0 && static_cast<size_t>(r) < m.size() &&
           static_cast<size_t>(c) < m[static_cast<size_t>(r)].size();
}

bool contains(const std::vector<int32_t>& list, int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Without a manager the switch counts as on, so matching works on a board that has none.
bool auto_match_on() { return !g || g->auto_match; }

// Colour grids for the match tests are flat, rows of `width` = cols + 4, with
// a border of two empty (-1) cells all round, so that a test reads the
// neighbours of any board cell without bounds checks.
constexpr int32_t kBorder = 2;

// A line of three or a two-by-two box through the cell at p, which holds v >= 0.
[[gnu::always_inline]] inline bool match_at(const int32_t* p, int32_t width, int32_t v) {
    const bool left = p[-1] == v, right = p[1] == v;
    // With a left neighbour of the same colour the cell is either the middle of three (right
    // matches too) or the right end (two to the left match). The last test covers the left end.
    // The vertical test below has the same form.
    if ((left && (right || p[-2] == v)) || (right && p[2] == v)) return true;
    // Row numbers grow upwards: row + 1 lies one width further on in the flat grid and is called
    // up, row - 1 is called down.
    const bool down = p[-width] == v, up = p[width] == v;
    if ((down && (up || p[-2 * width] == v)) || (up && p[2 * width] == v)) return true;
    // A box needs two sides at right angles and the diagonal between them. The sides are already
    // compared, so only the diagonal cell is read here.
    return (up && right && p[width + 1] == v) || (up && left && p[width - 1] == v) ||
           (down && right && p[-width + 1] == v) || (down && left && p[-width - 1] == v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Small helpers

bool ReduzScreenClear::is_pair(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
    // The row and column distances must add up to 1, so (2,3) and (2,4) are a pair, a diagonal
    // gives 2 and the same cell twice gives 0. Points off the board are not a pair.
    if (!is_in(row1, col1) || !is_in(row2, col2)) return false;
    const int32_t dr = row1 > row2 ? row1 - row2 : row2 - row1;
    const int32_t dc = col1 > col2 ? col1 - col2 : col2 - col1;
    return dr + dc == 1;
}

// Indexes the board without a test, so the caller must have checked the point. Repeated calls add
// repeated reasons; they are not merged.
void ReduzScreenClear::of_queue(int32_t row, int32_t col, int32_t reason) {
    board->clears[row][col].reasons.push_back(reason);
}

// Like of_queue, at_point must be on the board. The reason is put on the list first, then the
// record is told where the effect started.
void ReduzScreenClear::of_queue_travelling(const CellPoint& at_point, const CellPoint& origin,
                                           int32_t reason) {
    ReduzCellClear& rec = board->clears[at_point.row][at_point.col];
    rec.reasons.push_back(reason);
    rec.of_set_effect_time_post(at_point, origin, reason);
}

// Keeps the shortest delay offered, with values below 0.0001 standing for no delay. Starting from
// 0, sources of 0.3, 0.2 and 0.5 leave 0.3, 0.2 and 0.2. A source without a delay changes nothing.
void ReduzScreenClear::of_pass_delay(ReduzCellClear& to, const ReduzCellClear& source) const {
    if (source.effect_delay > 0.0001f &&
        (to.effect_delay < 0.0001f || to.effect_delay > source.effect_delay))
        to.effect_delay = source.effect_delay;
}

// Length of the unbroken run of one colour through the cell, the cell included. With the colour in
// columns 3 to 6, a start at column 4 gives 1 + 1 + 2 = 4. Callers rule out a start below 0 first,
// or a stretch of empty cells would be counted as a run.
int32_t ReduzScreenClear::of_run_length(const IntMatrix& matrix, int32_t row, int32_t col, bool horizontal) const {
    const int32_t v = at(matrix, row, col);
    int32_t n = 1;
    if (horizontal) {
        // The edge test is needed besides the comparison: at() gives -1 off the matrix, which
        // would go on matching if the start itself were -1.
        for (int32_t c = col - 1; c >= 0 && at(matrix, row, c) == v; --c) ++n;
        for (int32_t c = col + 1; c < cols && at(matrix, row, c) == v; ++c) ++n;
    } else {
        for (int32_t r = row - 1; r >= 0 && at(matrix, r, col) == v; --r) ++n;
        for (int32_t r = row + 1; r < rows && at(matrix, r, col) == v; ++r) ++n;
    }
    return n;
}

// Lists the cells that of_run_length counts: the start first, then outwards on the lower side,
// then on the upper side. The order matters to of_set_combine_position, where the last acceptable
// cell wins if no swapped or landed cell is in the shape.
std::vector<CellPoint> ReduzScreenClear::of_run(const IntMatrix& matrix, int32_t row, int32_t col,
                                                bool horizontal) const {
    std::vector<CellPoint> run;
    const int32_t v = at(matrix, row, col);
    run.emplace_back(row, col);
    if (horizontal) {
        for (int32_t c = col - 1; c >= 0 && at(matrix, row, c) == v; --c) run.emplace_back(row, c);
        for (int32_t c = col + 1; c < cols && at(matrix, row, c) == v; ++c) run.emplace_back(row, c);
    } else {
        for (int32_t r = row - 1; r >= 0 && at(matrix, r, col) == v; --r) run.emplace_back(r, col);
        for (int32_t r = row + 1; r < rows && at(matrix, r, col) == v; ++r) run.emplace_back(r, col);
    }
    return run;
}

// ---------------------------------------------------------------------------
// Match finding

bool ReduzScreenClear::of_match_box4_at(const IntMatrix& matrix, int32_t row, int32_t col,
                                        int32_t colour) const {
    // The point is the lower left corner of the box. Testing it and the opposite corner for the
    // board covers the other two as well.
    return is_in(row, col) && is_in(row + 1, col + 1) && at(matrix, row, col) == colour &&
           at(matrix, row + 1, col) == colour && at(matrix, row + 1, col + 1) == colour &&
           at(matrix, row, col + 1) == colour;
}

// True when the matrix has a value for each board cell, which lets of_match_fitted index it
// without tests. A matrix larger than the board passes too.
bool ReduzScreenClear::of_fits(const IntMatrix& matrix) const {
    // The row count has to be tested first, since the loop below indexes the matrix by board row.
    if (matrix.size() < static_cast<size_t>(rows)) return false;
    for (int32_t r = 0; r < rows; ++r)
        if (matrix[static_cast<size_t>(r)].size() < static_cast<size_t>(cols)) return false;
    return true;
}

bool ReduzScreenClear::of_match(const IntMatrix& matrix, int32_t row, int32_t col) const {
    if (!auto_match_on() || !is_in(row, col)) return false;
    // A matrix that covers the board takes the quicker path. The rest of the method gives the same
    // answer through at(), which tolerates short rows.
    if (of_fits(matrix)) return of_match_fitted(matrix, row, col);
    const int32_t v = at(matrix, row, col);
    if (v < 0) return false;
    // n leaves out the cell itself, so 2 stands for a line of three. It starts again from 0 for
    // the column, because cells from the two directions do not add up to a line.
    int32_t n = 0;
    for (int32_t c = col - 1; c >= 0 && at(matrix, row, c) == v; --c) ++n;
    for (int32_t c = col + 1; c < cols && at(matrix, row, c) == v; ++c) ++n;
    if (n >= 2) return true;
    n = 0;
    for (int32_t r = row - 1; r >= 0 && at(matrix, r, col) == v; --r) ++n;
    for (int32_t r = row + 1; r < rows && at(matrix, r, col) == v; ++r) ++n;
    if (n >= 2) return true;
    // The cell may be any of the four corners of a box, so the box is tried from each lower left
    // corner that would include it.
    return of_match_box4_at(matrix, row, col, v) || of_match_box4_at(matrix, row, col - 1, v) ||
           of_match_box4_at(matrix, row - 1, col, v) || of_match_box4_at(matrix, row - 1, col - 1, v);
}

// of_match on a matrix known to cover the board, with the switch and the
// point already checked.
bool ReduzScreenClear::of_match_fitted(const IntMatrix& m, int32_t row, int32_t col) const {
    const int32_t* line = m[static_cast<size_t>(row)].data();
    const int32_t v = line[col];
    if (v < 0) return false;
    const bool left = col > 0 && line[col - 1] == v;
    const bool right = col + 1 < cols && line[col + 1] == v;
    // The reads two columns away are guarded by the column tests in front of them, so the order
    // inside these conditions matters.
    if ((left && (right || (col > 1 && line[col - 2] == v))) ||
        (right && col + 2 < cols && line[col + 2] == v))
        return true;
    // Null at the lower and upper edge of the board. The flags down and up are then false, and
    // later reads through these pointers are skipped.
    const int32_t* below = row > 0 ? m[static_cast<size_t>(row - 1)].data() : nullptr;
    const int32_t* above = row + 1 < rows ? m[static_cast<size_t>(row + 1)].data() : nullptr;
    const bool down = below && below[col] == v;
    const bool up = above && above[col] == v;
    // down already proves that row - 1 exists, so row > 1 is the remaining test before reading row
    // - 2. The upper side is guarded the same way by row + 2 < rows.
    if ((down && (up || (row > 1 && m[static_cast<size_t>(row - 2)][col] == v))) ||
        (up && row + 2 < rows && m[static_cast<size_t>(row + 2)][col] == v))
        return true;
    // Two-by-two boxes around the cell.
    if (up && right && above[col + 1] == v) return true;
    if (up && left && above[col - 1] == v) return true;
    if (down && right && below[col + 1] == v) return true;
    if (down && left && below[col - 1] == v) return true;
    return false;
}

// Returns the first box found that contains the cell, or an empty list. The cell is tried as lower
// left, lower right, upper left and upper right corner in that order, so of several overlapping
// boxes just one is used.
std::vector<CellPoint> ReduzScreenClear::of_match_box4(const IntMatrix& matrix, int32_t row,
                                                       int32_t col) const {
    if (!is_in(row, col)) return {};
    const int32_t v = at(matrix, row, col);
    if (v < 0) return {};
    const CellPoint corners[4] = {{row, col}, {row, col - 1}, {row - 1, col}, {row - 1, col - 1}};
    for (const CellPoint& p : corners) {
        auto box = of_match_box4_left_down(matrix, p.row, p.col, v);
        if (!box.empty()) return box;
    }
    return {};
}

std::vector<CellPoint> ReduzScreenClear::of_match_box4_left_down(const IntMatrix& matrix,
                                                                 int32_t row, int32_t col,
                                                                 int32_t colour) const {
    if (!of_match_box4_at(matrix, row, col, colour)) return {};
    // The cells go round the box and end at the lower right. That corner gets the new special when
    // no swapped or landed cell is in the box and the corner can take it.
    return {CellPoint(row, col), CellPoint(row + 1, col), CellPoint(row + 1, col + 1),
            CellPoint(row, col + 1)};
}

// Finds a run of four (mode 1) or five (other modes), takes it out of the matrix and plans a
// special on one of its cells. The matrix is changed so that later shapes cannot use the same
// cells. True means that the run was used up, even if no cell could take the special.
bool ReduzScreenClear::of_match_combine_same_line(IntMatrix& matrix, int32_t row, int32_t col,
                                                  int32_t mode) {
    if (!is_in(row, col) || at(matrix, row, col) < 0) return false;
    const int32_t threshold = mode == 1 ? 4 : 5;
    for (const bool horizontal : {true, false}) {
        // The row is tried before the column and the first run that is long enough ends the
        // search, so one call makes one special at most.
        if (of_run_length(matrix, row, col, horizontal) < threshold) continue;
        const std::vector<CellPoint> run = of_run(matrix, row, col, horizontal);
        CellPoint position;
        for (const CellPoint& p : run) {
            matrix[p.row][p.col] = -1;
            of_set_combine_position(position, p);
        }
        // The position is still off the board here when each cell of the run was refused by
        // of_set_combine_position. The run then stays removed without a special.
        if (is_in(position)) {
            // A horizontal four clears a column, a vertical four a row.
            board->combine_tools[position.row][position.col] = mode == 1 ? (horizontal ? 2 : 1) : 5;
            of_match_combine_set_source_pos(run, position);
        }
        return true;
    }
    return false;
}

// Finds a row run and a column run of three or more that share a cell, which covers L, T and plus
// shapes. The start must lie in the row run; cells found just in the column part return false, and
// the sweep reaches the shape through its row cells.
bool ReduzScreenClear::of_match_combine_bomb(IntMatrix& matrix, int32_t row, int32_t col) {
    if (!is_in(row, col) || at(matrix, row, col) < 0) return false;
    if (of_run_length(matrix, row, col, true) < 3) return false;
    const std::vector<CellPoint> across = of_run(matrix, row, col, true);
    // Cells are tried in of_run's order and the first one with a long enough column becomes the
    // crossing. The special goes there directly, without regard to swapped or landed cells.
    for (const CellPoint& crossing : across) {
        if (of_run_length(matrix, crossing.row, crossing.col, false) < 3) continue;
        // Must be read before the matrix is emptied below: with the crossing at -1 the column run
        // would be lost.
        const std::vector<CellPoint> up = of_run(matrix, crossing.row, crossing.col, false);
        for (const auto* run : {&across, &up})
            for (const CellPoint& p : *run) matrix[p.row][p.col] = -1;
        board->combine_tools[crossing.row][crossing.col] = 4;
        of_match_combine_set_source_pos(across, crossing);
        of_match_combine_set_source_pos(up, crossing);
        return true;
    }
    return false;
}

// Turns a two-by-two box into a planned special of kind 6 and takes its four cells out of the
// matrix. As with lines, the cells are used up even if none of them can hold the special.
bool ReduzScreenClear::of_match_combine_fish(IntMatrix& matrix, int32_t row, int32_t col) {
    const std::vector<CellPoint> box = of_match_box4(matrix, row, col);
    if (box.size() != 4) return false;
    CellPoint position;
    for (const CellPoint& p : box) {
        matrix[p.row][p.col] = -1;
        of_set_combine_position(position, p);
    }
    if (is_in(position)) {
        board->combine_tools[position.row][position.col] = 6;
        of_match_combine_set_source_pos(box, position);
    }
    return true;
}

// Called once for each cell of a shape, with position holding the best cell so far. The point
// swapped to comes first, then the point swapped from, then landed points from the front of their
// list, then whichever acceptable cell comes last.
void ReduzScreenClear::of_set_combine_position(CellPoint& position,
                                               const CellPoint& candidate) const {
    if (!is_in(candidate)) return;
    const ReduzCell* cell = board->cells[candidate.row][candidate.col];
    // A cell that already has a special under a lock, oil or moveoil cannot become the place for a
    // new one, and position stays as it was.
    if (cell->tool >= cell_tool::row && cell->tool <= cell_tool::add5moves && (cell->lock > 0 || cell->oil > 0 || cell->moveoil > 0))
        return;
    if (cell->tool == cell_tool::bomb && (cell->tool_state == 1 || cell->tool_state == 3)) return;
    // Read from the back, so point2 of do_clear's {point1, point2} outranks point1. If position is
    // point1 and the candidate is point2, the candidate takes over; the other way round the method
    // returns with position unchanged.
    for (size_t i = swap_points.size(); i-- > 0;) {
        if (swap_points[i] == position) return;
        if (swap_points[i] == candidate) {
            position = candidate;
            return;
        }
    }
    // Here the front of the list wins: with landed points A and B in that order, B gives way to A
    // but A does not give way to B.
    for (const CellPoint& p : landed_points) {
        if (p == position) return;
        if (p == candidate) {
            position = candidate;
            return;
        }
    }
    position = candidate;
}

// Notes on each cell of a shape where its special will appear. do_remove_clear_and_combine_status
// sets these entries back to an empty point.
void ReduzScreenClear::of_match_combine_set_source_pos(const std::vector<CellPoint>& points,
                                                       const CellPoint& position) {
    for (const CellPoint& p : points)
        if (is_in(p)) board->combine_sources[p.row][p.col] = position;
}

// Walks from the cell in four directions for as long as the colour stays the same and reports
// carpet found on the way. The cell's own carpet is not looked at. There is no minimum length,
// because the sweep passes a matrix that holds just the cells it has hit.
bool ReduzScreenClear::of_footcolth_by_match(const IntMatrix& carpet, const IntMatrix& matrix,
                                             int32_t row, int32_t col) const {
    if (!is_in(row, col)) return false;
    const int32_t v = at(matrix, row, col);
    if (v < 0) return false;
    const int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : steps) {
        for (int32_t r = row + s[0], c = col + s[1]; is_in(r, c) && at(matrix, r, c) == v;
             r += s[0], c += s[1])
            if (at(carpet, r, c) == 1) return true;
    }
    return false;
}

bool ReduzScreenClear::of_have_matched() const {
    for (int32_t r = 0; r < rows; ++r)
        for (const ReduzCell* cell : board->cells[r])
            if (cell->is_goods() && cell->exit) return true;
    if (!auto_match_on()) return false;
    // Some cell matches when some line of three or two-by-two box is of one colour.
    const int32_t width = cols + 2 * kBorder;
    const int32_t* const grid = of_colour_grid(true, false);
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t* p = grid + (r + kBorder) * width + kBorder;
        for (int32_t c = 0; c < cols; ++c, ++p) {
            const int32_t v = *p;
            if (v < 0) continue;
            // Looking right and up is enough: each line and each box has a lowest, leftmost cell
            // from which its other cells lie to the right or above, and the loop visits that cell
            // too.
            const bool right = p[1] == v, up = p[width] == v;
            if ((right && (p[2] == v || (up && p[width + 1] == v))) || (up && p[2 * width] == v)) return true;
        }
    }
    return false;
}

// Fills the shared buffer colour_grid_ and returns a pointer to its first border cell, so the next
// call overwrites the grid a caller still holds. Cells left out by a flag read as -1 and break
// lines like empty ones. The sweep leaves out held and locked cells, of_have_matched just the held
// ones.
int32_t* ReduzScreenClear::of_colour_grid(bool skip_held, bool skip_locked) const {
    const int32_t width = cols + 2 * kBorder;
    std::vector<int32_t>& grid = colour_grid_;
    // The border stays empty from one call to the next; every board cell is written.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(rows + 2 * kBorder);
    if (grid.size() != size) grid.assign(size, -1);
    for (int32_t r = 0; r < rows; ++r) {
        int32_t* out = grid.data() + (r + kBorder) * width + kBorder;
        const ReduzCell* const* line = board->cells[r].data();
        const int32_t* lock = board->locks[r].data();
        for (int32_t c = 0; c < cols; ++c) {
            const ReduzCell* cell = line[c];
            out[c] = (skip_held && cell->held) || (skip_locked && lock[c] > 0) ? -1 : cell->of_get_color();
        }
    }
    return grid.data();
}

// Two cells that are not neighbours count as walled off. The wall is read from the first cell
// alone, on the side facing the second: from row 3 to row 2 that is bar_bottom of the cell in row
// 3.
bool ReduzScreenClear::of_exists_bar(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
    if (!is_pair(row1, col1, row2, col2)) return true;
    const ReduzCell* a = board->cells[row1][col1];
    if (row2 == row1 - 1) return a->bar_bottom;
    if (row2 == row1 + 1) return a->bar_top;
    if (col2 == col1 + 1) return a->bar_right;
    return a->bar_left;
}

// ---------------------------------------------------------------------------
// Swap actions

int32_t ReduzScreenClear::of_get_action(int32_t row1, int32_t col1, int32_t row2,
                                        int32_t col2) const {
    // The same cell given twice stands for using a special where it is. The answer is 1 if the
    // cell may move and holds such a special, else 0.
    if (row1 == row2 && col1 == col2) {
        if (!is_in(row1, col1)) return 0;
        const ReduzCell* cell = board->cells[row1][col1];
        return (cell->can_move_exchange() && cell->is_can_double_tool()) ? 1 : 0;
    }
    if (!is_pair(row1, col1, row2, col2)) return 0;
    board->of_get_color_matrix(action_matrix_);
    // check is false, so walls and the swappable flag are not tested on this path; a caller that
    // cares must use the overload with check. The true at the end relies on the matrix just filled
    // covering the board.
    return of_get_action_on(row1, col1, row2, col2, action_matrix_, false, true);
}

// The caller's matrix is changed during the test and put back before the return, so it must not be
// read by others meanwhile. Its size is measured again at each call.
int32_t ReduzScreenClear::of_get_action(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                                        IntMatrix& matrix, bool check) const {
    return of_get_action_on(row1, col1, row2, col2, matrix, check, of_fits(matrix));
}

// Reduces a cell to what a swap needs to know, with tools folded so that of_pair_action can
// compare plain numbers.
ReduzScreenClear::SwapFacts ReduzScreenClear::of_swap_facts(const ReduzCell* cell) {
    SwapFacts f;
    f.swappable = cell->can_move_exchange();
    f.double_tool = cell->is_can_double_tool();
    int32_t t = cell->of_get_tool();
    if (t == 4 && cell->tool_state != 1) t = 0;  // a spent bomb counts as plain
    // A special already set off no longer combines. double_tool is not touched by this and stays
    // as the cell reports it.
    if (cell->fire) t = 0;
    if (t == 2) t = 1;  // both lines combine alike
    f.tool = t;
    f.colour = cell->of_get_color();
    return f;
}

// The one path behind both of_get_action overloads. If facts is given it is read at row * cols +
// col, so it must cover the board and match its present state; otherwise the facts are taken from
// the two cells.
int32_t ReduzScreenClear::of_get_action_on(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                                           IntMatrix& matrix, bool check, bool fitted,
                                           const std::vector<SwapFacts>* facts) const {
    if (!is_pair(row1, col1, row2, col2)) return 0;
    const ReduzCell* a = board->cells[row1][col1];
    const SwapFacts fa = facts ? (*facts)[static_cast<size_t>(row1 * cols + col1)] : of_swap_facts(a);
    const SwapFacts fb = facts ? (*facts)[static_cast<size_t>(row2 * cols + col2)]
                               : of_swap_facts(board->cells[row2][col2]);
    if (check) {
        if (!fa.swappable || !fb.swappable) return 0;
        // The same choice of side as in of_exists_bar, without its pair test, which has been done
        // above.
        const bool wall = row2 == row1 - 1 ? a->bar_bottom
                        : row2 == row1 + 1 ? a->bar_top
                        : col2 == col1 + 1 ? a->bar_right
                                           : a->bar_left;
        if (wall) return 0;
    }
    // Specials are looked at before matches, so the matrix is searched just for pairs whose pieces
    // bring no action of their own.
    const int32_t action = of_pair_action(fa, fb);
    if (action != clear_action::none) return action;
    return of_swap_matches(row1, col1, row2, col2, matrix, fitted) ? clear_action::match : clear_action::none;
}

// Gives the action number for two pieces whatever their order: 4 with 1 and 1 with 4 both give 4.
// Row and column lines arrive here as 1, so there is no case for tool 2. A result of 0 means that
// the pair acts just if it makes a match.
int32_t ReduzScreenClear::of_pair_action(const SwapFacts& fa, const SwapFacts& fb) {
    const int32_t t1 = fa.tool, t2 = fb.tool;
    if (t1 != 0 || t2 != 0) {
        auto is = [t1, t2](int32_t x, int32_t y) { return (t1 == x && t2 == y) || (t1 == y && t2 == x); };
        if (is(1, 1)) return 2;
        if (is(4, 4)) return 3;
        if (is(5, 5)) return 8;
        if (is(4, 1)) return 4;
        if (is(5, 1)) return 6;
        if (is(5, 4)) return 7;
        if (is(6, 1)) return 10;
        if (is(6, 4)) return 11;
        if (is(6, 5)) return 9;
        if (is(6, 6)) return 12;
        if (is(7, 1)) return 14;
        if (is(7, 4)) return 15;
        if (is(7, 5)) return 16;
        if (is(7, 6)) return 17;
        if (is(7, 7)) return 18;
        // Reached when the partner is not one of the specials in the table, so a colour from 0 to
        // 7 decides: tool 5 beside colour 3 gives 5, tool 7 beside it gives 13. Without such a
        // colour the pair falls through to the general rule.
        if ((t1 == 5 && is_colour(fb.colour)) || (t2 == 5 && is_colour(fa.colour))) return 5;
        if ((t1 == 7 && is_colour(fb.colour)) || (t2 == 7 && is_colour(fa.colour))) return 13;
    }
    // A special swapped with any piece is set off; plain pieces need a match.
    return (fa.double_tool || fb.double_tool) ? 1 : 0;
}

// Swaps the two values, tests both cells and swaps back. Two tests are enough because a shape made
// by the swap must pass through one of the changed cells.
bool ReduzScreenClear::of_swap_matches(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                                       IntMatrix& matrix, bool fitted) const {
    if (!auto_match_on()) return false;
    // A matrix smaller than the board may lack one of the points, and the swap below writes
    // without a test.
    if (!fitted && (!inside(matrix, row1, col1) || !inside(matrix, row2, col2))) return false;
    std::swap(matrix[row1][col1], matrix[row2][col2]);
    const bool matched =
        fitted ? (of_match_fitted(matrix, row1, col1) || of_match_fitted(matrix, row2, col2))
               : (of_match(matrix, row1, col1) || of_match(matrix, row2, col2));
    // Must run whatever the result was, since the caller goes on using the matrix for other pairs.
    std::swap(matrix[row1][col1], matrix[row2][col2]);
    return matched;
}

// Carries out an action number on two cells and returns how many cells the board counts as
// clearing. The points are used in the order given: most combinations take point2 as the centre of
// the effect.
int32_t ReduzScreenClear::do_clear(const CellPoint& point1, const CellPoint& point2,
                                   int32_t action) {
    if (action == clear_action::none || !is_in(point1) || !is_in(point2)) return 0;
    // Set before the sweep so that a new special appears on one of the swapped cells. The sweep
    // empties the list at its end.
    swap_points = {point1, point2};
    board->tool_needings.clear();
    board->tool_needings_ending.clear();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            // Earlier hits and plans must go first, or they would be counted and splashed again
            // along with this action.
            board->cells[r][c]->clearable = true;
            board->clears[r][c].of_reset();
            board->combine_tools[r][c] = 0;
        }
    // Comes after the reset, so a number outside the range still leaves the board with empty
    // records and no pending effects.
    if (action < 0 || action > 18) return 0;
    switch (action) {
        case clear_action::match:
            if (point1 == point2) {
                // The same cell twice: the special is set off where it stands, without a sweep.
                of_queue(point1.row, point1.col, clear_reason::normal);
            } else {
                // The sweep runs first so that the loop below can tell which specials were already
                // hit by a match.
                do_clear_by_status(false);
                const CellPoint pts[2] = {point1, point2};
                for (int i = 0; i < 2; ++i) {
                    const ReduzCell* cell = board->cells[pts[i].row][pts[i].col];
                    if (!cell->is_can_double_tool()) continue;
                    ReduzCellClear& rec = board->clears[pts[i].row][pts[i].col];
                    // A special swapped without being part of a match gets its reason here. The
                    // test on the empty list keeps a matched one from being hit twice.
                    if (rec.reasons.empty()) rec.reasons.push_back(clear_reason::normal);
                    const CellPoint& other = pts[1 - i];
                    // Carpet carries over from the cell it was swapped with.
                    if (board->cells[other.row][other.col]->footcloth == 1) rec.footcloth = 1;
                }
            }
            break;
        case clear_action::line_line: do_clear_line_line(point1, point2); break;
        case clear_action::bomb_bomb: do_clear_bomb_bomb(point1, point2); break;
        case clear_action::bomb_line: do_clear_bomb_line(point1, point2); break;
        case clear_action::same: do_clear_same(point1, point2); break;
        case clear_action::same_line: do_clear_same_line(point1, point2); break;
        case clear_action::same_bomb:
            // For types 2 and 3 the partner is left as it is, and do_tool_same later turns the
            // aims into bombs. For other types do_clear_same_bomb changes the partner into a
            // second colour special.
            if (board->same_bomb_type != 2 && board->same_bomb_type != 3)
                do_clear_same_bomb(point1, point2);
            else
                do_clear_same_bomb2(point1, point2);
            break;
        case clear_action::same_same: do_clear_same_same(point1, point2); break;
        case clear_action::fish_same: do_clear_fish_same(point1, point2); break;
        case clear_action::fish_line: do_clear_fish_line(point1, point2); break;
        case clear_action::fish_bomb: do_clear_fish_bomb(point1, point2); break;
        case clear_action::fish_fish: do_clear_fish_fish(point1, point2); break;
        case clear_action::wheel_wheel: do_clear_wheel_wheel(point1, point2); break;
        // Takes the numbers without a case of their own above. do_clear_wheel_pub sorts them out
        // and refuses those that are not wheel actions.
        default: do_clear_wheel_pub(point1, point2, action); break;
    }
    // The order matters: carpet goes to records that already have a reason, and splash adds
    // reasons to neighbours afterwards. Cells reached just by splash therefore get no carpet from
    // here.
    of_footcloth_by_exchange_tool(action, point1, point2);
    do_exp_around();
    return board->of_count_clearing();
}

// ---------------------------------------------------------------------------
// Combinations

bool ReduzScreenClear::do_clear_line_line(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    ReduzCell* a = board->cells[point1.row][point1.col];
    ReduzCell* b = board->cells[point2.row][point2.col];
    a->in_combination = true;
    b->in_combination = true;
    of_queue(point1.row, point1.col, clear_reason::normal);
    of_queue(point2.row, point2.col, clear_reason::normal);
    // Row and column through point2 are hit at once. The centre is left out with false because
    // both swapped cells were queued above.
    do_tool_line_row(point2, false);
    do_tool_line_col(point2, false);
    ToolNeeding t(3);
    t.point = point2;
    t.color = b->symbol;
    board->tool_needings.push_back(t);
    return true;
}

// Puts both bombs in tool_state 3 and hits both cells. No area is hit and no pending effect is
// queued here. of_set_combine_position refuses bombs in this state as places for new specials.
bool ReduzScreenClear::do_clear_bomb_bomb(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    ReduzCell* a = board->cells[point1.row][point1.col];
    ReduzCell* b = board->cells[point2.row][point2.col];
    a->tool_state = 3;
    b->tool_state = 3;
    a->in_combination = true;
    of_queue(point1.row, point1.col, clear_reason::normal);
    of_queue(point2.row, point2.col, clear_reason::normal);
    return true;
}

bool ReduzScreenClear::do_clear_bomb_line(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    ReduzCell* a = board->cells[point1.row][point1.col];
    ReduzCell* b = board->cells[point2.row][point2.col];
    // The line piece has to be found before the loop below sets both tools to none, and it gives
    // the colour of the effect.
    const ReduzCell* line = (a->tool == cell_tool::row || a->tool == cell_tool::col) ? a : b;
    const int32_t colour = line->symbol;
    for (ReduzCell* x : {a, b}) {
        x->in_combination = true;
        x->tool = cell_tool::none;
    }
    // The three-by-three block round point2 is cut off at the board's edges, so in a corner it is
    // 4 cells. point1 is a neighbour of point2 and so lies inside, which is why neither point is
    // queued separately.
    for (int32_t r = point2.row - 1; r <= point2.row + 1; ++r)
        for (int32_t c = point2.col - 1; c <= point2.col + 1; ++c)
            if (is_in(r, c)) of_queue(r, c, clear_reason::bomb);
    // The direction follows the swap: 8 for two cells in one row, 9 for two in one column.
    ToolNeeding t(point1.row == point2.row ? 8 : 9);
    t.point = point2;
    t.color = colour;
    t.id = 1;
    board->tool_needings.push_back(t);
    return true;
}

// Sorts the two points into colour special and partner, then flags and hits the special. The
// partner gets no reason here. If point1 does not hold the special, point2 is taken to hold it
// without a test, so the caller must know that one of them does.
void ReduzScreenClear::of_fire_colour_bomb(const CellPoint& point1, const CellPoint& point2, CellPoint& bomb,
                                           CellPoint& partner) {
    const bool first = board->cells[point1.row][point1.col]->tool == cell_tool::same;
    bomb = first ? point1 : point2;
    partner = first ? point2 : point1;
    board->cells[bomb.row][bomb.col]->in_combination = true;
    of_queue(bomb.row, bomb.col, clear_reason::normal);
}

// Builds the pending effect shared by the colour special's combinations with line, bomb and fish.
// The colour comes from the board and not from the partner, unlike in do_clear_same. An empty
// point as skip1 or skip2 stands for no cell to skip.
ToolNeeding ReduzScreenClear::of_colour_bomb_needing(int32_t type, const CellPoint& bomb, const CellPoint& partner,
                                                     const CellPoint& skip1, const CellPoint& skip2) const {
    ToolNeeding t(type);
    t.point = bomb;
    t.color = board->of_get_same_color_random(-1, -1);
    t.same_color = t.color;
    t.partner_point = partner;
    t.same_aims = board->of_get_same_aims(t.same_color, skip1, skip2, partner);
    return t;
}

bool ReduzScreenClear::do_clear_same(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    CellPoint bomb, partner;
    of_fire_colour_bomb(point1, point2, bomb, partner);
    ToolNeeding t(10);
    t.point = bomb;
    t.color = board->cells[partner.row][partner.col]->symbol;
    t.same_color = t.color;
    // Collects each cell whose symbol is the partner's, the partner included. do_tool_same asks
    // the board for a new list when the effect is carried out, so board changes in between are
    // allowed for.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            if (board->cells[r][c]->symbol == t.same_color) t.same_aims.emplace_back(r, c);
    board->tool_needings.push_back(t);
    return true;
}

bool ReduzScreenClear::do_clear_same_line(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    CellPoint bomb, partner;
    of_fire_colour_bomb(point1, point2, bomb, partner);
    board->tool_needings.push_back(of_colour_bomb_needing(11, bomb, partner, CellPoint(), CellPoint()));
    return true;
}

bool ReduzScreenClear::do_clear_same_bomb(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    CellPoint bomb, partner;
    of_fire_colour_bomb(point1, point2, bomb, partner);
    ReduzCell* p = board->cells[partner.row][partner.col];
    p->symbol = reduz_symbol::colourless_special;
    p->tool = cell_tool::same;
    // Keeps the sweep from setting off the partner although fire is true. It becomes clearable
    // again at the next do_clear or do_remove_clear_status_all.
    p->clearable = false;
    p->fire = true;
    board->tool_needings.push_back(of_colour_bomb_needing(12, bomb, point2, CellPoint(), CellPoint()));
    return true;
}

// The variant for same_bomb_type 2 and 3: the partner keeps its symbol, tool and flags.
bool ReduzScreenClear::do_clear_same_bomb2(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    CellPoint bomb, partner;
    of_fire_colour_bomb(point1, point2, bomb, partner);
    board->tool_needings.push_back(of_colour_bomb_needing(12, bomb, partner, CellPoint(), CellPoint()));
    return true;
}

bool ReduzScreenClear::do_clear_same_same(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    board->cells[point1.row][point1.col]->in_combination = true;
    board->cells[point2.row][point2.col]->in_combination = true;
    of_queue(point1.row, point1.col, clear_reason::same_same);
    of_queue(point2.row, point2.col, clear_reason::same_same);
    // This combination has one slot of its own on the board instead of joining tool_needings, so
    // the slot must exist and a second call replaces the first. Assigning a new ToolNeeding drops
    // the aims of an earlier use.
    ToolNeeding& t = *board->same_same_needing;
    t = ToolNeeding(tool_doing_type::same_same);
    t.point = point2;
    t.point2 = point1;
    t.point3 = point2;
    // Aims are listed column by column, each from row 0 upwards. The two swapped cells are left
    // out because they are queued above.
    for (int32_t c = 0; c < cols; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const CellPoint p(r, c);
            if (p == point1 || p == point2) continue;
            if (board->cells[r][c]->can_clear_by_same_same()) t.same_same_aims.push_back(p);
        }
    return true;
}

bool ReduzScreenClear::do_clear_fish_same(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    CellPoint bomb, partner;
    of_fire_colour_bomb(point1, point2, bomb, partner);
    // Both swapped points are passed as cells to skip, where the line and bomb versions pass empty
    // points.
    board->tool_needings.push_back(of_colour_bomb_needing(18, bomb, partner, point1, point2));
    return true;
}

bool ReduzScreenClear::do_clear_fish_line(const CellPoint& point1, const CellPoint& point2) {
    return do_clear_fish_with(point1, point2, 16);
}

bool ReduzScreenClear::do_clear_fish_bomb(const CellPoint& point1, const CellPoint& point2) {
    return do_clear_fish_with(point1, point2, 15);
}

// Shared by fish with line (kind 16) and fish with bomb (kind 15). Both cells are hit, one pending
// effect is queued for the fish with its load, and a second, smaller one for the place where they
// met.
bool ReduzScreenClear::do_clear_fish_with(const CellPoint& point1, const CellPoint& point2, int32_t kind) {
    if (!is_in(point1) || !is_in(point2)) return false;
    ReduzCell* a = board->cells[point1.row][point1.col];
    ReduzCell* b = board->cells[point2.row][point2.col];
    // If a is not a fish, b is taken to be one. The effect's colour comes from the fish, its
    // direction from the partner.
    const ReduzCell* fish = a->tool == cell_tool::fish ? a : b;
    const ReduzCell* partner = a->tool == cell_tool::fish ? b : a;
    const bool line = kind == 16;
    a->in_combination = true;
    b->in_combination = true;
    of_queue(point1.row, point1.col, clear_reason::normal);
    of_queue(point2.row, point2.col, clear_reason::normal);
    ToolNeeding t(kind);
    t.point = point2;
    t.point2 = point1;
    t.point3 = point2;
    t.tool1 = a->tool;
    t.tool2 = b->tool;
    t.color = fish->symbol;
    t.value = fish->symbol;
    if (line) t.line_direction = partner->tool;
    t.footcloth = a->footcloth == 1 || b->footcloth == 1;
    // The last argument follows from the partner: 4 for kind 15, 2 for a column line and 1 for
    // other lines.
    t.aims = board->of_get_fish_positions(point1, point2, 1, !line ? 4 : partner->tool == cell_tool::col ? 2 : 1);
    board->tool_needings.push_back(t);
    // Queued after the fish effect, so a reader going through tool_needings from the front meets
    // the fish first.
    ToolNeeding little(5);
    little.point = point2;
    little.color = fish->symbol;
    board->tool_needings.push_back(little);
    return true;
}

bool ReduzScreenClear::do_clear_fish_fish(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    board->cells[point1.row][point1.col]->in_combination = true;
    of_queue(point1.row, point1.col, clear_reason::normal);
    // The reason differs between the two cells, so the second one's record alone carries the mark
    // of the combination. No pending effect is queued here.
    of_queue(point2.row, point2.col, clear_reason::fish_fish);
    return true;
}

// Sets up a wheel for its partner: the action picks wheel_type, the partner's side picks
// wheel_count, and both cells are hit.
bool ReduzScreenClear::do_clear_wheel_pub(const CellPoint& point1, const CellPoint& point2,
                                          int32_t action) {
    if (!is_in(point1) || !is_in(point2)) return false;
    int32_t type;
    switch (action) {
        case clear_action::wheel: type = 0; break;
        case clear_action::wheel_line: type = 1; break;
        case clear_action::wheel_bomb: type = 4; break;
        case clear_action::wheel_same: type = 2; break;
        case clear_action::wheel_fish: type = 5; break;
        // Leaves before the board is touched, so an action that does not belong to a wheel has no
        // effect.
        default: return false;
    }
    of_queue(point1.row, point1.col, clear_reason::normal);
    of_queue(point2.row, point2.col, clear_reason::normal);
    const bool second = board->cells[point2.row][point2.col]->tool == cell_tool::wheel;
    const CellPoint w = second ? point2 : point1;
    const CellPoint p = second ? point1 : point2;
    ReduzCell* wheel = board->cells[w.row][w.col];
    wheel->wheel_type = type;
    // Numbers the partner's side as seen from the wheel: 1 right, 2 below, 3 left, 4 above. A
    // wheel at (3,3) with its partner at (4,3) gets 4. If the cells are not neighbours the old
    // count stays.
    if (p.row == w.row + 1 && p.col == w.col) wheel->wheel_count = 4;
    else if (p.row == w.row - 1 && p.col == w.col) wheel->wheel_count = 2;
    else if (p.row == w.row && p.col == w.col - 1) wheel->wheel_count = 3;
    else if (p.row == w.row && p.col == w.col + 1) wheel->wheel_count = 1;
    return true;
}

// This and the four wrappers after it fix the action number and go straight to do_clear_wheel_pub.
// They skip what do_clear does around it: no reset before, no carpet or splash after.
bool ReduzScreenClear::do_clear_wheel(const CellPoint& p1, const CellPoint& p2) {
    return do_clear_wheel_pub(p1, p2, 13);
}
bool ReduzScreenClear::do_clear_wheel_line(const CellPoint& p1, const CellPoint& p2) {
    return do_clear_wheel_pub(p1, p2, 14);
}
bool ReduzScreenClear::do_clear_wheel_bomb(const CellPoint& p1, const CellPoint& p2) {
    return do_clear_wheel_pub(p1, p2, 15);
}
bool ReduzScreenClear::do_clear_wheel_same(const CellPoint& p1, const CellPoint& p2) {
    return do_clear_wheel_pub(p1, p2, 16);
}
bool ReduzScreenClear::do_clear_wheel_fish(const CellPoint& p1, const CellPoint& p2) {
    return do_clear_wheel_pub(p1, p2, 17);
}

// Both cells are wheels, so both get type 3 and a side number pointing at each other, with the
// numbering of do_clear_wheel_pub. One above the other gives 4 and 2, side by side gives 1 and 3.
bool ReduzScreenClear::do_clear_wheel_wheel(const CellPoint& point1, const CellPoint& point2) {
    if (!is_in(point1) || !is_in(point2)) return false;
    of_queue(point1.row, point1.col, clear_reason::normal);
    of_queue(point2.row, point2.col, clear_reason::normal);
    ReduzCell* a = board->cells[point1.row][point1.col];
    ReduzCell* b = board->cells[point2.row][point2.col];
    a->wheel_type = 3;
    b->wheel_type = 3;
    int32_t ca = 0, cb = 0;
    if (point2.row == point1.row + 1 && point2.col == point1.col) { ca = 4; cb = 2; }
    else if (point2.row == point1.row - 1 && point2.col == point1.col) { ca = 2; cb = 4; }
    else if (point2.row == point1.row && point2.col == point1.col - 1) { ca = 3; cb = 1; }
    else if (point2.row == point1.row && point2.col == point1.col + 1) { ca = 1; cb = 3; }
    // Zero means that the cells are not neighbours. The earlier counts are then kept, while type
    // and reasons have been set already.
    if (ca != 0) {
        a->wheel_count = ca;
        b->wheel_count = cb;
    }
    return true;
}

void ReduzScreenClear::of_footcloth_by_exchange_tool(int32_t action, const CellPoint& point1,
                                                     const CellPoint& point2) {
    if (action == clear_action::none) return;
    // One carpet answer is taken for the two points together, and without carpet nothing is
    // marked.
    const bool f = board->of_get_footcolth_by_region({point1, point2});
    if (!f) return;
    for (const CellPoint& p : {point1, point2})
        if (is_in(p) && board->cells[p.row][p.col]->is_can_double_tool())
            board->cells[p.row][p.col]->footcloth = 1;
    // Marks each record that has a reason by now, not just the two swapped cells. That is why
    // do_clear calls this after the combination and before the splash.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            if (!board->clears[r][c].reasons.empty()) board->clears[r][c].footcloth = 1;
}

// ---------------------------------------------------------------------------
// Sweeps

int32_t ReduzScreenClear::do_clear_auto() { return do_clear_auto(false); }

int32_t ReduzScreenClear::do_clear_auto(bool during_fall) {
    // With the switch off the landed points are kept for a later call. Without a manager the sweep
    // runs.
    if (g && !g->auto_clear) return 0;
    do_clear_by_status(during_fall);
    do_exp_around();
    // Cleared after the sweep, which uses them to place new specials. Left in place they would
    // draw the specials of a later, unrelated sweep.
    landed_points.clear();
    return board->of_count_clearing();
}

int32_t ReduzScreenClear::do_clear_by_status() { return do_clear_by_status(false); }

// Hits cells that are set off, marked for another hit, at an exit or matched, then adds carpet,
// plans specials and finds their areas. Returns the number of cells with a reason, which includes
// reasons present before the call. during_fall holds back pieces waiting on fire.
int32_t ReduzScreenClear::do_clear_by_status(bool during_fall) {
    // The hits and matches on the flat grid, copied to the matrix the shapes use after.
    const int32_t width = cols + 2 * kBorder;
    int32_t* const grid = of_colour_grid(true, true);
    // Looks ahead for a special on fire other than the colour special. While there is one, colour
    // specials on fire are passed over below and wait for a later sweep.
    bool other_fire = false;
    for (int32_t r = 0; r < rows && !other_fire; ++r)
        for (const ReduzCell* cell : board->cells[r])
            if (is_piece(cell->symbol) && cell->clearable && cell->fire &&
                ((cell->tool >= cell_tool::row && cell->tool <= cell_tool::bomb) || cell->tool == cell_tool::fish || cell->tool == cell_tool::wheel)) {
                other_fire = true;
                break;
            }

    const bool matching = auto_match_on();
    int32_t fired = 0, repeated = 0, hit_count = 0, coloured_hits = 0;
    // Goes from the top row down, so when the limits of 20 fired and 100 repeated hits are reached
    // it is the lower rows that wait.
    for (int32_t r = rows - 1; r >= 0; --r) {
        const ReduzCell* const* line = board->cells[r].data();
        ReduzCellClear* const recs = board->clears[r].data();
        int32_t* const grid_line = grid + (r + kBorder) * width + kBorder;
        for (int32_t c = 0; c < cols; ++c) {
            const ReduzCell* cell = line[c];
            ReduzCellClear& rec = recs[c];
            int32_t* const at_grid = grid_line + c;
            bool handled = false;
            if (is_piece(cell->symbol) && cell->clearable) {
                // During a fall, or past the limit, a piece on fire is not handled here and can
                // still be hit by the branches below through hit_again or a match.
                if (cell->fire && fired < 20 && !during_fall) {
                    // Set even when the colour special is held back, so that it is not hit by a
                    // match in the same sweep either.
                    handled = true;
                    if (!(other_fire && cell->tool == cell_tool::same)) {
                        rec.reasons.push_back(clear_reason::normal);
                        // The colour on the record is what coloured stones and bottles next to it
                        // compare with in the splash. Hits through hit_again add none.
                        rec.of_push_normal_color(cell->symbol);
                        ++fired;
                    }
                } else if (cell->hit_again && repeated < 100) {
                    handled = true;
                    rec.reasons.push_back(clear_reason::normal);
                    ++repeated;
                }
            }
            if (!handled) {
                // Symbols 12 and 13 leave the board at an exit, and not while moveoil lies on
                // them.
                if ((cell->symbol == 12 || cell->symbol == 13) && cell->exit && cell->moveoil < 1) {
                    rec.reasons.push_back(clear_reason::normal);
                } else if (matching && *at_grid >= 0 && match_at(at_grid, width, *at_grid)) {
                    rec.reasons.push_back(clear_reason::normal);
                    rec.of_push_normal_color(cell->symbol);
                }
            }
            // Blanking during the scan costs the neighbours nothing: a tested cell belonging to a
            // shape would have matched too and so have a reason. Afterwards the grid holds the
            // colours of hit cells alone.
            if (rec.reasons.empty()) {
                *at_grid = -1;
            } else {
                ++hit_count;
                if (*at_grid >= 0) ++coloured_hits;
            }
        }
    }
    if (coloured_hits == 0) {
        // No carpet, shape or area can come of the sweep.
        for (int32_t r = 0; r < rows; ++r) {
            std::fill_n(board->combine_tools[r].begin(), cols, 0);
            std::fill_n(board->combine_area[r].begin(), cols, 0);
        }
        // The swap is used up on this way out as well, or its points would steer the next sweep.
        swap_points.clear();
        return hit_count;
    }
    // The shapes below eat cells out of this copy, while colours keeps the whole picture for
    // carpet and areas. Both are members so that their memory is reused between sweeps.
    IntMatrix& m = sweep_matched_;
    m.resize(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t* from = grid + (r + kBorder) * width + kBorder;
        m[static_cast<size_t>(r)].assign(from, from + cols);
    }

    // Carpet along matched lines.
    IntMatrix& colours = sweep_colours_;
    colours = m;
    IntMatrix& carpet = sweep_carpet_;
    carpet.resize(static_cast<size_t>(rows));
    bool any_carpet = false;
    for (int32_t r = 0; r < rows; ++r) {
        carpet[static_cast<size_t>(r)].resize(static_cast<size_t>(cols));
        for (int32_t c = 0; c < cols; ++c) {
            const ReduzCell* cell = board->cells[r][c];
            // Recorded once for the whole board so that carpet marks set on records below do not
            // feed back into the search.
            carpet[r][c] = (cell->map == 1 && cell->footcloth == 1) ? 1 : 0;
            any_carpet = any_carpet || carpet[r][c] == 1;
            board->combine_tools[r][c] = 0;
            board->combine_area[r][c] = 0;
        }
    }
    if (any_carpet)
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                if (colours[r][c] >= 0 && of_footcolth_by_match(carpet, colours, r, c))
                    board->clears[r][c].footcloth = 1;

    // Shapes: fives, crosses, boxes, fours; a cell serves one shape. Each
    // takes four cells at least.
    for (int pass = 0; pass < 4 && coloured_hits >= 4; ++pass)
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                if (m[r][c] < 0) continue;
                // Larger shapes must come first. A row of five would also pass the test for four,
                // and would then give a line special in place of kind 5.
                switch (pass) {
                    case 0: of_match_combine_same_line(m, r, c, 5); break;
                    case 1: of_match_combine_bomb(m, r, c); break;
                    case 2: of_match_combine_fish(m, r, c); break;
                    default: of_match_combine_same_line(m, r, c, 1); break;
                }
            }
    // Emptied after the last shape, since of_set_combine_position reads the points in three of the
    // four passes.
    swap_points.clear();

    // Areas behind each new special.
    IntMatrix& work = sweep_work_;
    bool work_ready = false;
    std::vector<plat::Vec2> area;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            if (board->combine_tools[r][c] <= 0) continue;
            if (!work_ready) {
                // Copied once per sweep, when the first special needs it, and then handed on from
                // one area search to the next.
                work = colours;
                work_ready = true;
            }
            board->combine_area[r][c] = PR::of_find_area(colours, r, c, work, rows, cols, area);
            bool any_carpet = false;
            // The points hold the row in x and the column in y.
            for (const plat::Vec2& p : area)
                if (board->cells[static_cast<int>(p.x)][static_cast<int>(p.y)]->footcloth == 1)
                    any_carpet = true;
            // One carpeted cell is enough to mark the whole area, including parts that no straight
            // line joins to the carpet.
            if (any_carpet)
                for (const plat::Vec2& p : area)
                    board->clears[static_cast<int>(p.x)][static_cast<int>(p.y)].footcloth = 1;
        }
    return hit_count;
}

// ---------------------------------------------------------------------------
// Splash damage

bool ReduzScreenClear::do_exp_around() {
    // Goes through the records with a reason and lets plain pieces damage what lies next to them.
    // Splash adds reasons during the same scan, so a cell first hit by it may be read here in its
    // turn and must pass the same tests.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const ReduzCellClear& rec = board->clears[r][c];
            if (rec.reasons.empty()) continue;
            const ReduzCell* cell = board->cells[r][c];
            // Skipped as sources: cells off the map, symbols that are not pieces, cells under a
            // covering or wind, and pieces made by a combination.
            if (cell->map != 1 || !is_piece(cell->symbol) ||
                cell->top_covering > 0 || cell->wind > 0 || cell->from_combination)
                continue;
            // Line, bomb, fish and wheel pieces do not splash through here; colour specials and
            // tools numbered above the wheel do.
            if (!(cell->tool == cell_tool::none || cell->tool == cell_tool::same || cell->tool > cell_tool::wheel)) continue;
            const int32_t s = cell->of_get_clear_symbol_reason(rec);
            const int32_t l = cell->of_get_clear_lock_reason(rec);
            // Coverings, stones, movables and moveoil need a symbol reason of 1 or 5. Chocolate
            // and oil below accept more: a symbol reason of 3 reaches them but leaves a stone
            // alone, and so does a lock reason of 1 or 4.
            if (s == 1 || s == 5) {
                do_exp_around_top_covering(r, c, rec);
                do_exp_around_stone(r, c, rec);
                do_exp_around_move_stone(r, c, rec);
                do_exp_around_moveoil(r, c, rec);
            }
            if (s == 1 || s == 3 || s == 4 || s == 5 || l == 1 || l == 4) {
                do_exp_around_chocolate(r, c, rec);
                do_exp_around_oil(r, c, rec);
            }
        }
    return true;
}

// Offers the four side neighbours to qualify, which returns the reason to record or none. It may
// also move target, so that the hit lands on another cell than the neighbour. Reasons are added
// without merging: a stone beside two cleared cells can collect two.
template <typename Qualify>
void ReduzScreenClear::of_splash(int32_t row, int32_t col, const ReduzCellClear& source,
                                 bool need_uncovered, Qualify qualify) {
    if (!is_in(row, col)) return;
    const CellPoint around[4] = {{row, col + 1}, {row, col - 1}, {row + 1, col}, {row - 1, col}};  // get_around's order
    for (const CellPoint& p : around) {
        if (!is_in(p)) continue;
        ReduzCell* cell = board->cells[p.row][p.col];
        if (cell->map != 1 || (need_uncovered && cell->top_covering > 0)) continue;
        CellPoint target = p;
        const int32_t reason = qualify(*cell, target);
        if (reason == clear_reason::none || !is_in(target)) continue;
        ReduzCellClear& rec = board->clears[target.row][target.col];
        rec.reasons.push_back(reason);
        // The neighbour takes over the source's delay if that is shorter than its own or it has
        // none.
        of_pass_delay(rec, source);
    }
}

bool ReduzScreenClear::do_exp_around_top_covering(int32_t row, int32_t col,
                                                  const ReduzCellClear& source) {
    bool hit = false;
    // The one caller that passes false, because covered cells are what it looks for. The others
    // leave a covered cell alone, so nothing under a covering is damaged before it is gone.
    of_splash(row, col, source, false, [&hit](ReduzCell& n, CellPoint&) {
        if (n.top_covering > 0 && n.top_covering_type == 1) {
            hit = true;
            return 2;
        }
        return 0;
    });
    return hit;
}

bool ReduzScreenClear::do_exp_around_stone(int32_t row, int32_t col, const ReduzCellClear& source) {
    of_splash(row, col, source, true, [&source](ReduzCell& n, CellPoint& target) {
        // Stones without layers left are passed over.
        if (n.symbol != reduz_symbol::obstacle || n.obstacle_layers <= 0) return 0;
        const int32_t k = n.obstacle_kind;
        if (k >= obstacle_kind::stone_20 && k <= obstacle_kind::stone_23) return 2;
        // These kinds take no damage from a cleared neighbour.
        if (k == obstacle_kind::charge || k == obstacle_kind::hard_stone || k == obstacle_kind::cover || k == obstacle_kind::cookie_hard) return 0;
        if (k == obstacle_kind::bigstone && n.bigstone_type > 0) {
            // A big stone covers several cells but is hit through one: a hit on a side cell goes
            // to its anchor's record.
            if (n.bigstone_main != 1) target = n.bigstone_anchor;
            return 1;
        }
        // A coloured stone needs its own colour among the source's: colour 3 is hit by a source
        // with 3 on its list and not by one with just 5. A stone with no colour from 0 to 7 takes
        // a hit from any source.
        if (k == obstacle_kind::stone && n.obstacle_color >= 0 && n.obstacle_color <= 7)
            return contains(source.colors, n.obstacle_color) ? 1 : 0;
        return 1;
    });
    return true;
}

bool ReduzScreenClear::do_exp_around_move_stone(int32_t row, int32_t col,
                                                const ReduzCellClear& source) {
    if (!is_in(row, col)) return true;
    // Read before the splash because bottles also depend on what kind of piece is cleared beside
    // them.
    const int32_t source_tool = board->cells[row][col]->tool;
    of_splash(row, col, source, true, [&source, source_tool](ReduzCell& n, CellPoint&) {
        if (n.symbol != reduz_symbol::movable || n.movable_count <= 0) return 0;
        const int32_t k = n.movable_kind;
        if (k != movable_kind::move_stone && k != movable_kind::move_static_stone && k != movable_kind::bottle && k != movable_kind::coin) return 0;
        // A bottle with two steps left takes on the colour of the piece that first hits it. With
        // one step left just that colour opens it.
        if (k == movable_kind::bottle && n.movable_count == 2) {
            if (source_tool >= 1 && source_tool <= 7) return 0;
            if (n.bottle_color < 0) {
                int32_t colour = -1;
                // The list ends at the first -1 and the last colour before it wins: 2, 4, -1, 5
                // gives 4. An empty list leaves the bottle without a colour but still hits it.
                for (int32_t v : source.colors) {
                    if (v == -1) break;
                    if (v >= 0) colour = v;
                }
                // Written while hits are still being gathered, so with several sources in one
                // round the first one with a colour settles it.
                n.bottle_color = colour;
            }
            return 1;
        }
        if (k == movable_kind::bottle && n.movable_count == 1) return contains(source.colors, n.bottle_color) ? 1 : 0;
        return 1;
    });
    return true;
}

bool ReduzScreenClear::do_exp_around_moveoil(int32_t row, int32_t col,
                                             const ReduzCellClear& source) {
    of_splash(row, col, source, true, [this](ReduzCell& n, CellPoint& target) {
        // Skipped if the cell already has a reason, so moveoil takes one hit from splash however
        // many cleared cells touch it. Oil follows the same rule.
        return (n.moveoil > 0 && board->clears[target.row][target.col].reasons.empty()) ? 1 : 0;
    });
    return true;
}

bool ReduzScreenClear::do_exp_around_chocolate(int32_t row, int32_t col,
                                               const ReduzCellClear& source) {
    of_splash(row, col, source, true, [](ReduzCell& n, CellPoint&) {
        return (n.symbol == reduz_symbol::chocolate && n.chocolate > 0) ? 1 : 0;
    });
    return true;
}

bool ReduzScreenClear::do_exp_around_oil(int32_t row, int32_t col, const ReduzCellClear& source) {
    of_splash(row, col, source, true, [this](ReduzCell& n, CellPoint& target) {
        return (n.oil > 0 && board->clears[target.row][target.col].reasons.empty()) ? 1 : 0;
    });
    return true;
}

// Hits any movable with a count left, whatever its kind or colour, where do_exp_around_move_stone
// picks four kinds and checks bottles.
bool ReduzScreenClear::do_exp_around_cake(int32_t row, int32_t col, const ReduzCellClear& source) {
    of_splash(row, col, source, true, [](ReduzCell& n, CellPoint&) {
        return (n.symbol == reduz_symbol::movable && n.movable_count > 0) ? 1 : 0;
    });
    return true;
}

// Adds one hit on a cell from outside a match. Wind and obstacles of kind charge stop it. Records
// are not reset, so it adds to what is already there.
void ReduzScreenClear::do_clear_cell_by_magic(int32_t row, int32_t col, bool two_by_two,
                                              bool goods) {
    if (!is_in(row, col)) return;
    const ReduzCell* cell = board->cells[row][col];
    if (!cell || cell->map != 1 || cell->wind >= 1) return;
    if (cell->symbol == reduz_symbol::obstacle && cell->obstacle_kind == obstacle_kind::charge) return;
    // Symbols 12 and 13 are spared unless goods is set, or moveoil or a covering lies on them to
    // take the hit.
    if ((cell->symbol == 12 || cell->symbol == 13) && !goods && cell->moveoil <= 0 &&
        cell->top_covering <= 0)
        return;
    of_queue(row, col, (two_by_two && cell->is_stone_20_23()) ? 2 : 1);
}

bool ReduzScreenClear::do_clear_wind() {
    // Just the value 1 is reset; other wind values stay.
    for (auto& line : board->cells)
        for (ReduzCell* cell : line)
            if (cell->wind == 1) cell->wind = 0;
    return true;
}

// Also empties the areas and source points, which do_remove_clear_status_all leaves alone. That
// one in turn makes the cells clearable again, which is not done here.
void ReduzScreenClear::do_remove_clear_and_combine_status() {
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            board->clears[r][c].of_reset();
            board->combine_tools[r][c] = 0;
            board->combine_area[r][c] = 0;
            board->combine_sources[r][c] = CellPoint();
        }
}

void ReduzScreenClear::do_remove_clear_status_all() {
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            board->clears[r][c].of_reset();
            board->cells[r][c]->clearable = true;
            board->combine_tools[r][c] = 0;
        }
}

// ---------------------------------------------------------------------------
// Pending special effects

int32_t ReduzScreenClear::do_need_tool_clearing(ToolNeeding& needing) {
    // Carries out one pending effect and then the splash. Records are not reset, so the splash
    // also covers hits that were there before. Returns 1 for each kind but none, even if no cell
    // was hit.
    if (needing.doing == tool_doing_type::none) return 0;
    const CellPoint origin = needing.point;
    const bool origin_carpet = is_in(origin) && board->cells[origin.row][origin.col]->footcloth == 1;
    const bool own_carpet = needing.footcloth;
    // The number of reasons per cell before the effect. Comparing with it afterwards shows which
    // cells this effect hit, so older hits get no carpet from it.
    std::vector<size_t> before(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            before[static_cast<size_t>(r * cols + c)] = board->clears[r][c].reasons.size();
    switch (needing.doing) {
        case tool_doing_type::line_row: do_tool_line_row(origin, !needing.one_way); break;
        case tool_doing_type::line_col: do_tool_line_col(origin, !needing.one_way); break;
        case tool_doing_type::bomb_area2: do_tool_bomb_area(origin, 2); break;
        case tool_doing_type::bomb_little: do_tool_bomb_little(origin); break;
        case tool_doing_type::bomb_area4: do_tool_bomb_area(origin, 4); break;
        case tool_doing_type::bomb_area1: do_tool_bomb_area(origin, 1); break;
        default: break;
    }
    // Both test the kind themselves and do nothing for the kinds handled above. do_tool_same also
    // rewrites the aims in needing, which is why it is not const.
    do_tool_same(needing);
    do_tool_bomb_line(needing);
    // Pieces that do_tool_same changes into specials gain no reason and so are not reached here;
    // it puts carpet on those cells itself.
    if (origin_carpet || own_carpet) {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                if (board->clears[r][c].reasons.size() > before[static_cast<size_t>(r * cols + c)])
                    board->clears[r][c].footcloth = 1;
    }
    do_exp_around();
    return 1;
}

// Hits the whole row or column outwards from the point, each way up to the board's edge. Carpet
// spreads in the direction of travel: from column 3 with carpet at column 5, columns 5, 6 and on
// are marked but column 4 is not. A point off the board hits nothing.
bool ReduzScreenClear::do_tool_line(const CellPoint& point, bool with_origin, bool horizontal) {
    if (!is_in(point)) return false;
    for (const int32_t dir : {-1, 1}) {
        bool carpet = false;
        for (int32_t k = 1;; ++k) {
            const CellPoint p = horizontal ? CellPoint(point.row, point.col + dir * k)
                                           : CellPoint(point.row + dir * k, point.col);
            if (!is_in(p)) break;
            of_queue_travelling(p, point, 3);
            if (board->cells[p.row][p.col]->footcloth == 1) carpet = true;
            if (carpet) board->clears[p.row][p.col].footcloth = 1;
        }
    }
    // The starting cell comes last and just on request, since combinations have often queued it
    // already.
    if (with_origin) of_queue(point.row, point.col, clear_reason::line);
    return true;
}

bool ReduzScreenClear::do_tool_line_row(const CellPoint& point, bool with_origin) {
    return do_tool_line(point, with_origin, true);
}

bool ReduzScreenClear::do_tool_line_col(const CellPoint& point, bool with_origin) {
    return do_tool_line(point, with_origin, false);
}

// Hits the square round the point without its centre, cut off at the edges. Radius 1 reaches at
// most 8 cells, radius 2 at most 24 and radius 4 at most 80.
bool ReduzScreenClear::do_tool_bomb_area(const CellPoint& point, int32_t radius) {
    if (!is_in(point)) return true;
    for (int32_t r = point.row - radius; r <= point.row + radius; ++r)
        for (int32_t c = point.col - radius; c <= point.col + radius; ++c) {
            const CellPoint p(r, c);
            if (p == point || !is_in(p)) continue;
            of_queue_travelling(p, point, 4);
        }
    return true;
}

// The four side neighbours alone, without the diagonals and the centre.
bool ReduzScreenClear::do_tool_bomb_little(const CellPoint& point) {
    if (!is_in(point)) return true;
    const CellPoint around[4] = {{point.row, point.col - 1},
                                 {point.row, point.col + 1},
                                 {point.row + 1, point.col},
                                 {point.row - 1, point.col}};
    for (const CellPoint& p : around)
        if (is_in(p)) of_queue_travelling(p, point, 4);
    return true;
}

bool ReduzScreenClear::do_tool_bomb(const CellPoint& point, bool big) {
    return do_tool_bomb_area(point, big ? 4 : 2);
}

// Acts on the cells of one colour. Kind same hits them; the other kinds turn them into specials on
// fire, which a later sweep sets off. Returns false for kinds that are not its own.
bool ReduzScreenClear::do_tool_same(ToolNeeding& needing) {
    const int32_t doing = needing.doing;
    if (doing != tool_doing_type::same && doing != tool_doing_type::same_line && doing != tool_doing_type::same_bomb && doing != tool_doing_type::fish_same) return false;
    const CellPoint origin = needing.point;
    const bool origin_carpet = is_in(origin) && board->cells[origin.row][origin.col]->footcloth == 1;
    // An empty point skips no cell, so same_with_origin lets the starting cell be among the aims.
    const CellPoint skipped = needing.same_with_origin ? CellPoint() : origin;
    needing.same_aims =
        board->of_get_same_aims(needing.same_color, skipped, skipped, needing.partner_point);
    for (const CellPoint& p : needing.same_aims) {
        if (!is_in(p)) continue;
        ReduzCell* cell = board->cells[p.row][p.col];
        ReduzCellClear& rec = board->clears[p.row][p.col];
        // A cell under a lock, oil or moveoil is hit instead of changed, whatever the kind, so the
        // cover takes the damage.
        if (cell->lock > 0 || cell->oil > 0 || cell->moveoil > 0 || doing == tool_doing_type::same) {
            rec.reasons.push_back(clear_reason::same);
            rec.of_push_normal_color(needing.same_color);
            continue;
        }
        if (doing == tool_doing_type::same_line) {
            // Gives 1 or 2, a row or a column line, chosen separately for each cell.
            cell->tool = rand() % 2 + 1;
            cell->fire = true;
        } else if (doing == tool_doing_type::same_bomb) {
            if (board->same_bomb_type == 3) {
                cell->tool = cell_tool::bomb;
                cell->tool_state = 2;
                cell->fire = true;
            } else if (board->same_bomb_type == 2) {
                cell->tool = cell_tool::bomb;
                cell->tool_state = 1;
                cell->fire = true;
            } else {
                rec.reasons.push_back(clear_reason::same);
                // Leaves the loop step early because the cell stays a plain piece: it must not be
                // flagged as coming from a combination.
                continue;
            }
        } else {
            cell->tool = cell_tool::fish;
            // Lets the sweep set the fish off even during a fall, when pieces that are just on
            // fire have to wait.
            cell->hit_again = true;
            cell->fire = true;
        }
        // Keeps do_exp_around from using the cell as a source of splash.
        cell->from_combination = true;
        if (origin_carpet) cell->footcloth = 1;
    }
    return true;
}

bool ReduzScreenClear::do_tool_bomb_line(const ToolNeeding& needing) {
    const CellPoint o = needing.point;
    if ((needing.doing == tool_doing_type::bomb_line_row || needing.doing == tool_doing_type::bomb_line_col) && !is_in(o)) return true;
    if (needing.doing == tool_doing_type::bomb_line_col) {
        // Three lines side by side, with their starting cells left out; do_clear_bomb_line has hit
        // those in its three-by-three block. At the board's edge the line that would lie outside
        // returns without a hit.
        do_tool_line_col(o, false);
        do_tool_line_col(CellPoint(o.row, o.col - 1), false);
        do_tool_line_col(CellPoint(o.row, o.col + 1), false);
        return true;
    }
    if (needing.doing == tool_doing_type::bomb_line_row) {
        do_tool_line_row(o, false);
        do_tool_line_row(CellPoint(o.row - 1, o.col), false);
        do_tool_line_row(CellPoint(o.row + 1, o.col), false);
        return true;
    }
    return false;
}

bool ReduzScreenClear::do_tool_fish(const ToolNeeding& needing) const {
    // Relies on the fish kinds lying together in the enumeration, from fish to fish_pair.
    return needing.doing >= tool_doing_type::fish && needing.doing <= tool_doing_type::fish_pair;
}

bool ReduzScreenClear::do_tool_fish_by_effect_end(int32_t row, int32_t col, int32_t doing,
                                                  int32_t value, bool footcloth) {
    if (!is_in(row, col)) return true;
    ReduzCellClear& rec = board->clears[row][col];
    rec.reasons.push_back(clear_reason::fish);
    if (footcloth) rec.footcloth = 1;
    // A plain fish just hits the cell it lands on. One with a load also leaves kind, value and
    // carpet on the record for the effect that follows there.
    if (doing != tool_doing_type::fish) {
        rec.landed_point = CellPoint(row, col);
        rec.landed_tool = doing;
        rec.landed_value = value;
        rec.landed_footcloth = footcloth;
    }
    return true;
}

bool ReduzScreenClear::do_need_tool_ending(const ToolNeeding&) const { return true; }

// ---------------------------------------------------------------------------
// Hints

std::vector<CellPoint> ReduzScreenClear::of_get_help_points() const {
    // A prepared hint region comes first, then points for a magic item, and the board is searched
    // just when neither gives an answer.
    if (board->has_help_region && !board->help_points.empty()) return board->help_points;
    if (!board->helping_magic_gaming.empty()) {
        const auto& pts = board->helping_magic_gaming_points;
        // A single point is returned twice, so that the result has the form of a pair.
        if (pts.size() == 1) return {pts[0], pts[0]};
        if (pts.size() > 1) return pts;
    }
    // Every pair in scan order as of_get_action(check) takes it, on one flat
    // colour grid with a border of two empty cells, so that the match test
    // after a swap reads its neighbours without bounds checks.
    const int32_t width = cols + 2 * kBorder;
    std::vector<int32_t>& grid = hint_grid_;
    std::vector<SwapFacts>& facts = hint_facts_;
    std::vector<uint8_t>& kinds = hint_kinds_;
    // Refilled as a whole, border included. Each call builds the grid, facts and kinds anew, so
    // nothing has to be kept up to date between hints.
    grid.assign(static_cast<size_t>(width) * static_cast<size_t>(rows + 2 * kBorder), -1);
    facts.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    kinds.resize(facts.size());
    // Walls are noted for right and up alone, because the scan pairs each cell with just its right
    // and upper neighbour.
    enum : uint8_t { kSwappable = 1, kPlain = 2, kWallRight = 4, kWallUp = 8 };
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const ReduzCell* cell = board->cells[r][c];
            const size_t at_cell = static_cast<size_t>(r * cols + c);
            SwapFacts& f = facts[at_cell];
            f = of_swap_facts(cell);
            // A plain piece brings no action of its own to a swap: only a match counts.
            kinds[at_cell] = static_cast<uint8_t>((f.swappable ? kSwappable : 0) |
                                                  (f.swappable && f.tool == cell_tool::none && !f.double_tool ? kPlain : 0) |
                                                  (cell->bar_right ? kWallRight : 0) | (cell->bar_top ? kWallUp : 0));
            grid[static_cast<size_t>((r + kBorder) * width + c + kBorder)] = f.colour;
        }
    const bool matching = auto_match_on();
    const int32_t* const g0 = grid.data();
    // A match at p after its piece came from the neighbour behind it (p -
    // ahead), p taking that piece's colour v while the neighbour takes another:
    // no shape through p may use the neighbour. `side` is across the step.
    auto match_moved_in = [](const int32_t* p, int32_t ahead, int32_t side, int32_t v) {
        // For a swap with the right neighbour, ahead is -1 and side is one row: cells are read to
        // the left, above and below, and the boxes on the left.
        const bool on = p[ahead] == v, plus = p[side] == v, minus = p[-side] == v;
        if (on && p[2 * ahead] == v) return true;
        if ((plus && (minus || p[2 * side] == v)) || (minus && p[-2 * side] == v)) return true;
        return (on && plus && p[ahead + side] == v) || (on && minus && p[ahead - side] == v);
    };
    // The swap of the cell at i with its neighbour at i + step.
    auto swap_matches = [&](int32_t i, int32_t step, int32_t side) {
        if (!matching) return false;
        const int32_t j = i + step;
        const int32_t va = g0[i], vb = g0[j];
        // Swapping equal colours changes nothing, so it counts only if one of the two cells is
        // already in a match.
        if (va == vb) return va >= 0 && (match_at(g0 + i, width, va) || match_at(g0 + j, width, va));
        // The piece from j lands on i and looks away from j, hence -step; the piece from i lands
        // on j and looks onwards with step. An empty colour cannot match.
        return (vb >= 0 && match_moved_in(g0 + i, -step, side, vb)) ||
               (va >= 0 && match_moved_in(g0 + j, step, side, va));
    };
    auto acts = [&](size_t a, size_t b, bool wall, int32_t i, int32_t step, int32_t side) {
        const uint8_t both = kinds[a] & kinds[b];
        if (!(both & kSwappable) || wall) return false;
        // kPlain survives in both just when the two cells are plain, and of_pair_action would then
        // give 0, so it is not called.
        return (!(both & kPlain) && of_pair_action(facts[a], facts[b]) != 0) || swap_matches(i, step, side);
    };
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const size_t here = static_cast<size_t>(r * cols + c);
            const uint8_t kind = kinds[here];
            const int32_t i = (r + kBorder) * width + c + kBorder;
            // The first move in scan order is returned, with the right neighbour tried before the
            // upper one. The same board therefore gives the same hint each time.
            if (c + 1 < cols && acts(here, here + 1, (kind & kWallRight) != 0, i, 1, width))
                return {CellPoint(r, c), CellPoint(r, c + 1)};
            if (r + 1 < rows && acts(here, here + static_cast<size_t>(cols), (kind & kWallUp) != 0, i, width, 1))
                return {CellPoint(r, c), CellPoint(r + 1, c)};
            const SwapFacts& f = facts[here];
            // A special that no neighbour pair has used can still be set off alone. The list then
            // has one point instead of two, and an empty list below means that no move was found.
            if (f.swappable && f.double_tool) return {CellPoint(r, c)};
        }
    return {};
}
