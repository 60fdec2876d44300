/*
 * Builds a level's board from its text and answers the questions the game asks of it: which pieces
 * to generate, how much of each goal is present, what falls where, and which cells a special
 * effect should hit. Row 0 is the bottom row, so "above" means row + 1 throughout. Each position
 * has a visible cell, a cell under its cover and a snapshot from before clearing. Hits waiting on
 * a cell sit in clears and effects still to run in tool_needings; the aiming code deducts both so
 * that one layer is not spent twice. Random picks come from rand() over lists in scan order, so
 * changing a scan or a draw changes the outcome for a given seed.
 */
#include "board/ReduzScreen.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "board/ReduzScreenClear.h"
#include "common/PF.h"
#include "common/PR.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

namespace {

// Decimal integer of a header value, clamped into 32 bits; 0 without digits.
int32_t to_int(const std::string& text) {
    // strtoll stops at the first character that is no digit and saturates on overflow, so "12x"
    // reads as 12 and a 30-digit number still reaches the clamps below.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A need of 0 or less means the level has no such goal. With a need of 10 the goal is open at 9
// done and closed at 10.
bool open_goal(int64_t need, int64_t done) { return need > 0 && done < need; }

// Accepts a null target, unlike the three helpers after it; of_is_target_area returns before
// calling those when there is no target.
bool colour_goal_open(const ReduzTarget* t, int c) {
    if (!t) return false;
    switch (c) {
        case 0: return open_goal(t->target_s0, t->real_s0);
        case 1: return open_goal(t->target_s1, t->real_s1);
        case 2: return open_goal(t->target_s2, t->real_s2);
        case 3: return open_goal(t->target_s3, t->real_s3);
        case 4: return open_goal(t->target_s4, t->real_s4);
        case 5: return open_goal(t->target_s5, t->real_s5);
        case 6: return open_goal(t->target_s6, t->real_s6);
        case 7: return open_goal(t->target_s7, t->real_s7);
        default: return false;
    }
}

bool stone_colour_goal_open(const ReduzTarget* t, int c) {
    switch (c) {
        case 0: return open_goal(t->target_stone_0_color0, t->real_stone_0_color0);
        case 1: return open_goal(t->target_stone_0_color1, t->real_stone_0_color1);
        case 2: return open_goal(t->target_stone_0_color2, t->real_stone_0_color2);
        case 3: return open_goal(t->target_stone_0_color3, t->real_stone_0_color3);
        case 4: return open_goal(t->target_stone_0_color4, t->real_stone_0_color4);
        case 5: return open_goal(t->target_stone_0_color5, t->real_stone_0_color5);
        default: return false;
    }
}

// Collect types count from 1, so 0, a cell with nothing to collect, falls to the default.
bool collect_goal_open(const ReduzTarget* t, int n) {
    switch (n) {
        case 1: return open_goal(t->target_collect1, t->real_collect1);
        case 2: return open_goal(t->target_collect2, t->real_collect2);
        case 3: return open_goal(t->target_collect3, t->real_collect3);
        case 4: return open_goal(t->target_collect4, t->real_collect4);
        case 5: return open_goal(t->target_collect5, t->real_collect5);
        case 6: return open_goal(t->target_collect6, t->real_collect6);
        case 7: return open_goal(t->target_collect7, t->real_collect7);
        case 8: return open_goal(t->target_collect8, t->real_collect8);
        case 9: return open_goal(t->target_collect9, t->real_collect9);
        default: return false;
    }
}

bool bigstone_goal_open(const ReduzTarget* t, int n) {
    switch (n) {
        case 1: return open_goal(t->target_bigstone_type1, t->real_bigstone_type1);
        case 2: return open_goal(t->target_bigstone_type2, t->real_bigstone_type2);
        case 3: return open_goal(t->target_bigstone_type3, t->real_bigstone_type3);
        case 4: return open_goal(t->target_bigstone_type4, t->real_bigstone_type4);
        case 5: return open_goal(t->target_bigstone_type5, t->real_bigstone_type5);
        case 6: return open_goal(t->target_bigstone_type6, t->real_bigstone_type6);
        case 7: return open_goal(t->target_bigstone_type7, t->real_bigstone_type7);
        case 8: return open_goal(t->target_bigstone_type8, t->real_bigstone_type8);
        default: return false;
    }
}

bool contains(const std::vector<CellPoint>& list, const CellPoint& p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

// Whether text holds part, by the C library's search (a level text holds
// many '[').
bool holds_text(const std::string& text, const char* part) {
    // memmem takes both lengths, so a zero byte inside the text does not end the search. It is an
    // extension of the C library rather than standard C++.
    return memmem(text.data(), text.size(), part, strlen(part)) != nullptr;
}

// Relies on the fish codes being consecutive: any code placed between the two ends is treated as a
// fish.
bool is_fish_kind(int32_t doing) { return doing >= tool_doing_type::fish && doing <= tool_doing_type::fish_carry_line; }

// The colour a cell draws from the symbols around it (-1 off the board): one
// of 0 .. color_count - 1 that completes no line of three and no 2x2 box, in
// ascending order by a second draw; the first draw when every colour would.
int32_t pick_colour(int32_t color_count, int32_t L1, int32_t L2, int32_t R1, int32_t R2, int32_t U1,
                    int32_t U2, int32_t D1, int32_t D2, int32_t DL, int32_t DR, int32_t UL, int32_t UR) {
    // A bit for each colour 0 .. color_count - 1 (at most 32, the board holds
    // 3 .. 6) that would complete a line or a box; a neighbour off the board,
    // empty or of no such colour has no bit, so it matches nothing.
    const uint32_t colours = static_cast<uint32_t>(std::clamp<int32_t>(color_count, 0, 32));
    // The cast turns -1 into a huge unsigned value, so one comparison rejects both ends and keeps
    // the shift in range. With 4 colours, symbol 2 gives binary 100, while 5 and -1 give 0.
    auto bit = [colours](int32_t s) -> uint32_t {
        return static_cast<uint32_t>(s) < colours ? 1u << s : 0u;
    };
    const uint32_t l1 = bit(L1), l2 = bit(L2), r1 = bit(R1), r2 = bit(R2);
    const uint32_t u1 = bit(U1), u2 = bit(U2), d1 = bit(D1), d2 = bit(D2);
    // Each term is one shape the new piece would finish: a run of three with the cell at an end or
    // in the middle, then the four boxes that have the cell as a corner. ANDing the bits leaves a
    // colour only where all the neighbours of that shape share it.
    const uint32_t ruled_out = (l1 & (l2 | r1)) | (u1 & (u2 | d1)) | (r1 & r2) | (d1 & d2) |
                               (l1 & bit(DL) & d1) | (r1 & bit(DR) & d1) | (l1 & bit(UL) & u1) |
                               (r1 & bit(UR) & u1);

    // Drawn even when the second draw decides, so taking it out would shift all later rand()
    // results.
    const int32_t r0 = color_count >= 1 ? rand() % color_count : 0;
    // With 5 colours and colours 1 and 3 ruled out, 3 are left and k below is 0, 1 or 2.
    const int32_t left = static_cast<int32_t>(colours) - __builtin_popcount(ruled_out);
    if (left <= 0) return r0;
    // The k-th colour still allowed, in ascending order.
    int32_t k = static_cast<int32_t>(static_cast<size_t>(rand()) % static_cast<size_t>(left));
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for 32 colours.
    uint32_t allowed = (colours == 32 ? ~0u : (1u << colours) - 1) & ~ruled_out;
    // Each step drops the lowest set bit. From binary 10101 (colours 0, 2 and 4) k = 2 leaves
    // 10000, which is colour 4. Since k is below the number of bits set, the mask cannot become 0,
    // for which the count of trailing zeros is undefined.
    for (; k > 0; --k) allowed &= allowed - 1;
    return __builtin_ctz(allowed);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void ReduzScreen::of_check_loaded() {
    // A fruit leaves the board only at an exit: a board holding fruit, or
    // with generators that make it, and no exit on the board could never
    // be cleared of it, and is refused.
    bool fruit = has_goods_new, exit_here = false;
    // has_goods_new has to be final by now, which is why the constructor scans the generators
    // before it calls this.
    for (const auto& line : cells)
        for (const ReduzCell* cell : line) {
            fruit = fruit || cell->is_goods();
            exit_here = exit_here || (cell->exit && cell->is_present());
        }
    if (fruit && !exit_here) {
        plat::logWarning("board with fruit and no exit for it refused");
        // Unlike a refusal for size, this one comes after loading, so the board keeps its
        // dimensions and cells and just carries the flag.
        refused = true;
    }
}

// Switches the tutorial off when its two points form a swap that does nothing, and returns true if
// it did. It asks clear for the action, so it cannot run before the constructor has created that
// helper.
bool ReduzScreen::of_drop_idle_help() {
    // The count is capped at 2, so this lets through lists with more than two points as well; the
    // exact size is tested below.
    if (of_get_help_points_count() != 2) return false;
    std::vector<CellPoint> two;
    for (const CellPoint& p : help_points)
        if (is_in_screen(p) && (two.empty() || two.back() != p)) two.push_back(p);
    if (two.size() == 2 && clear->of_get_action(two[0].row, two[0].col, two[1].row, two[1].col) == clear_action::none) {
        plat::logWarning("tutorial swap (%d,%d)-(%d,%d) does nothing: the level is played without it", two[0].row,
                         two[0].col, two[1].row, two[1].col);
        // From here on of_get_help_points_count gives 0 and of_check_help_region_can_clicked no
        // longer limits taps to the tutorial points. The points themselves stay in the list.
        has_help_region = false;
        return true;
    }
    return false;
}

// The order matters: sizes are fixed before the grids are allocated, the grids exist before the
// loader fills them, and the snapshot is taken from loaded cells. The fruit check comes last
// because it needs the result of the generator scan.
ReduzScreen::ReduzScreen(const std::string& level_text) {
    const PF::KeyReader keys(level_text);
    row_count = to_int(keys.key("row_count"));
    column_count = to_int(keys.key("column_count"));
    color_count = to_int(keys.key("color_count"));
    charge_screen_tool_need = to_int(keys.key("charge_screen_tool_need"));
    jelly_bear_png_type = keys.key_format("jelly_bear_png_type");
    if (jelly_bear_png_type != "panda" && jelly_bear_png_type != "rabbit" &&
        jelly_bear_png_type != "gingerbread") {
        // Without a known name the look follows the level number in cycles of 20: levels 1 to 10
        // give panda, 11 to 15 rabbit, 16 to 20 gingerbread, and 21 is panda again. With no
        // manager n is 0 and m is -1, which also gives panda.
        const int64_t n = g ? g->level_number : 0;
        const int64_t m = (n - 1) % 20;
        jelly_bear_png_type = m < 10 ? "panda" : (m < 15 ? "rabbit" : "gingerbread");
    }
    // A header value without digits has become 0 by now, so it ends up at the minimum as well.
    if (row_count < 4) row_count = 4;
    if (column_count < 3) column_count = 3;
    if (color_count < 3) color_count = 3;
    if (color_count > 6) color_count = 6;
    // A value below 1 is replaced by 100 instead of being raised to the nearest allowed one.
    if (charge_screen_tool_need < 1) charge_screen_tool_need = 100;
    // A board larger than the cell ranges allow is refused: smallest board,
    // nothing loaded.
    refused = row_count > max_side || column_count > max_side;
    // Decided before any grid is allocated, so an oversized header never reaches the 3 * rows *
    // cols allocation. The refused board still gets 4 x 3 cells, which keeps the grids valid for
    // callers that look at it.
    if (refused) {
        plat::logWarning("board of %d x %d refused (at most %d x %d)", row_count, column_count,
                         max_side, max_side);
        row_count = 4;
        column_count = 3;
    }
    // The highest row index, 8 on a board of 9 rows; of_get_bug_up_failing starts its scan there.
    top_row = row_count - 1;

    const size_t rows = static_cast<size_t>(row_count);
    const size_t cols = static_cast<size_t>(column_count);
    const std::vector<ReduzCell*> no_cells(cols, nullptr);
    // The three grids hold plain pointers into cell_store, which owns the cells. Nothing may be
    // deleted through a grid.
    cells.assign(rows, no_cells);
    cells_under.assign(rows, no_cells);
    cells_before_clearing.assign(rows, no_cells);
    // Every member of a cell has its initial value: no zeroing first.
    cell_store.reset(new ReduzCell[3 * rows * cols]);
    // Each position takes three neighbouring slots: visible, under the cover, snapshot. With 9
    // columns, position (1, 2) starts at slot 3 * (1 * 9 + 2) = 33.
    size_t next = 0;
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < cols; ++c) {
            cells[r][c] = &cell_store[next++];
            cells_under[r][c] = &cell_store[next++];
            cells_before_clearing[r][c] = &cell_store[next++];
        }
    }
    clears.resize(rows);
    for (auto& line : clears) line.resize(cols);
    // A lock count for each position, raised by of_lock and lowered by of_unlock; 0 means free.
    locks = PF::create_matrix(row_count, column_count, 0);
    map_top_half.assign(cols, 0);
    // All positions start inside the tutorial region, but the queries below look at this grid just
    // while has_help_region is set.
    help_screen = PF::create_matrix(row_count, column_count, 1);
    combine_tools = PF::create_matrix(row_count, column_count, 0);
    combine_area = PF::create_matrix(row_count, column_count, 0);
    combine_sources = PF::create_matrix(row_count, column_count, CellPoint());
    // A raw pointer owned by the board, as is clear; the destructor deletes both.
    same_same_needing = new ToolNeeding(0);
    // The spawn queues get their grids from the load, when the level fills them.

    if (!refused) of_load(keys.key("screen"));
    // Done for a refused board too, so the snapshot matches the visible cells from the start in
    // either case.
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) ReduzCell::of_copy_all(cells[r][c], cells_before_clearing[r][c]);
    if (!refused) of_load_help(keys.key("help"));
    clear = new ReduzScreenClear(row_count, column_count, this);

    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < cols; ++c) {
            const ReduzCell* cell = cells[r][c];
            // A generator with new_type below 1 is passed over here, whatever its new_type2 holds.
            if (!cell->is_present() || !cell->is_new || cell->new_type < 1) continue;
            // Type 1 is fruit. A generator that works by steps is judged by new_type alone; the
            // other sort can also make fruit through new_type2.
            if (cell->new_by_step ? cell->new_type == 1
                                  : (cell->new_type == 1 || cell->new_type2 == 1))
                has_goods_new = true;
        }
    }
    if (!refused) of_check_loaded();
}

// The cells are not freed here, because cell_store releases them as a block.
ReduzScreen::~ReduzScreen() {
    delete same_same_needing;
    delete clear;
}

// of_load and of_load_help: ReduzScreenLoader.cpp.

void ReduzScreen::of_reset_screen_old_before_clearing() {
    // Brings the snapshot level with the visible cells. It copies contents and leaves the grid
    // pointers alone, so pointers to snapshot cells stay valid.
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c)
            ReduzCell::of_copy_all(cells[r][c], cells_before_clearing[r][c]);
}

// ---------------------------------------------------------------------------
// Shared scans

template <typename Pred>
std::vector<CellPoint> ReduzScreen::of_collect(Pred pred) const {
    // The points come out from the bottom row up and left to right. of_draw picks by index into
    // this order. The predicate also sees cells that are not present, so it has to test for that
    // itself.
    std::vector<CellPoint> out;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c)
            if (pred(r, c, *cells[r][c])) out.emplace_back(r, c);
    return out;
}

// Draws up to n different entries from the pool, which is its own copy. Asking for 5 out of 3
// returns all 3 in random order; an n of 0 or less returns nothing.
std::vector<CellPoint> ReduzScreen::of_draw(std::vector<CellPoint> pool, int32_t n) {
    std::vector<CellPoint> out;
    for (int32_t i = 0; i < n && !pool.empty(); ++i) {
        // The loop condition has just shown the pool to be non-empty, so the remainder is never
        // taken by zero.
        const size_t k = static_cast<size_t>(rand()) % pool.size();
        out.push_back(pool[k]);
        // Erasing the drawn entry is what prevents the same cell from being returned twice. It
        // also keeps the rest in scan order.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return out;
}

// Gives the cell that counts for goals: under a cover that is the hidden one, since its content
// will still have to be cleared. The position is not checked against the board.
const ReduzCell* ReduzScreen::of_cell_through_cover(int32_t row, int32_t col) const {
    const ReduzCell* cell = cells[row][col];
    return cell->covered == 1 ? cells_under[row][col] : cell;
}

// Counts over the cells behind covers. In contrast to of_collect, the predicate is called for
// present cells alone.
template <typename Pred>
int32_t ReduzScreen::of_count_through_covers(Pred pred) const {
    int32_t n = 0;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* cell = of_cell_through_cover(r, c);
            if (cell->is_present() && pred(*cell)) ++n;
        }
    return n;
}

// ---------------------------------------------------------------------------
// Piece generation

int32_t ReduzScreen::of_get_rand_symbol(int32_t row, int32_t col) const {
    int L1, L2, R1, R2, U1, U2, D1, D2, DL, DR, UL, UR;
    // On a 9 x 9 board this branch serves rows and columns 2 to 6, which leaves the slower one to
    // the two outer rings.
    if (row >= 2 && col >= 2 && row + 2 < row_count && col + 2 < column_count) {
        // Two cells or more from every edge: no neighbour needs a bounds check.
        const ReduzCell* const* below2 = cells[row - 2].data() + col;
        // The pointers are set to the cell's own column, so index -1 is the neighbour on the left
        // and 1 the one on the right.
        const ReduzCell* const* below = cells[row - 1].data() + col;
        const ReduzCell* const* line = cells[row].data() + col;
        const ReduzCell* const* above = cells[row + 1].data() + col;
        const ReduzCell* const* above2 = cells[row + 2].data() + col;
        L1 = line[-1]->symbol, L2 = line[-2]->symbol, R1 = line[1]->symbol, R2 = line[2]->symbol;
        U1 = above[0]->symbol, U2 = above2[0]->symbol, D1 = below[0]->symbol, D2 = below2[0]->symbol;
        DL = below[-1]->symbol, DR = below[1]->symbol, UL = above[-1]->symbol, UR = above[1]->symbol;
    } else {
        // A bit for each row and each column two either side that is on the
        // board, found once (one unsigned comparison each: the sides are
        // positive); off the board reads as -1.
        const ReduzCell* const* lines[5] = {};
        // Bit d stands for the offset d - 2. At row 0 of a board with three rows or more, bits 0
        // and 1 stay clear and row_on is binary 11100.
        unsigned row_on = 0, col_on = 0;
        for (int d = 0; d < 5; ++d) {
            // A negative position wraps to a huge unsigned value and fails the comparison below,
            // just as one past the far edge does.
            const uint64_t r = static_cast<uint64_t>(int64_t{row} + d - 2);
            const uint64_t c = static_cast<uint64_t>(int64_t{col} + d - 2);
            if (r < static_cast<uint64_t>(row_count)) {
                lines[d] = cells[r].data();
                row_on |= 1u << d;
            }
            col_on |= static_cast<unsigned>(c < static_cast<uint64_t>(column_count)) << d;
        }
        // Both bits are tested before the read, so a null entry in lines is not followed and the
        // column index stays inside the row.
        auto sym = [&](int dr, int dc) __attribute__((always_inline)) {
            return ((row_on >> (dr + 2)) & (col_on >> (dc + 2)) & 1u) ? lines[dr + 2][col + dc]->symbol : -1;
        };
        L1 = sym(0, -1), L2 = sym(0, -2), R1 = sym(0, 1), R2 = sym(0, 2);
        U1 = sym(1, 0), U2 = sym(2, 0), D1 = sym(-1, 0), D2 = sym(-2, 0);
        DL = sym(-1, -1), DR = sym(-1, 1), UL = sym(1, -1), UR = sym(1, 1);
    }

    return pick_colour(color_count, L1, L2, R1, R2, U1, U2, D1, D2, DL, DR, UL, UR);
}

// Fills cells from the bottom row up, each one seeing the colours drawn before it. draw is a flat
// mask of row_count * column_count bytes, row after row, and null means fill them all. Cells left
// out keep their symbol and still count as neighbours.
void ReduzScreen::of_fill_rand_symbols(const uint8_t* draw) {
    const int32_t rows = row_count, cols = column_count;
    if (rows < 1 || cols < 1) return;
    // The grid below has a fixed size, so a larger board takes the path that looks each neighbour
    // up in the cells. The order of the cells and the colour rule are the same.
    if (rows > max_side || cols > max_side) {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                if (!draw || draw[r * cols + c]) cells[r][c]->symbol = of_get_rand_symbol(r, c);
        return;
    }
    // The symbols with two lines of -1 (off the board) on every side, kept
    // up to date as cells draw: every neighbour is one plain read.
    constexpr int32_t kPad = 2, kWidth = max_side + 2 * kPad;
    int32_t grid[kWidth * kWidth];
    // Setting each byte to 0xff makes each 32-bit entry -1.
    memset(grid, 0xff, sizeof grid);
    for (int32_t r = 0; r < rows; ++r) {
        const ReduzCell* const* line = cells[r].data();
        // The padding shifts cell (0, 0) to grid row 2 and column 2, so reads two steps outside
        // the board still land inside the array.
        int32_t* out = grid + (r + kPad) * kWidth + kPad;
        for (int32_t c = 0; c < cols; ++c) out[c] = line[c]->symbol;
    }
    // One step of W in the grid is one row up, so p[W] is the cell above and p[-W] the cell below.
    constexpr int32_t W = kWidth;
    for (int32_t r = 0; r < rows; ++r) {
        ReduzCell* const* line = cells[r].data();
        int32_t* p = grid + (r + kPad) * kWidth + kPad;
        for (int32_t c = 0; c < cols; ++c, ++p) {
            // Skipping a cell still advances p, because the loop header moves it together with c.
            if (draw && !draw[r * cols + c]) continue;
            *p = pick_colour(color_count, p[-1], p[-2], p[1], p[2], p[W], p[2 * W], p[-W], p[-2 * W],
                             p[-W - 1], p[-W + 1], p[W - 1], p[W + 1]);
            // The colour goes into both places: the grid feeds the neighbours drawn later, and the
            // cell is what the board keeps.
            line[c]->symbol = *p;
        }
    }
}

// Despite the name nothing is drawn at random. The result is the commonest colour on the board
// that no pending effect of the same-colour kinds has claimed.
int32_t ReduzScreen::of_get_same_color_random_new() const {
    if (color_count < 1) return 0;
    std::vector<int32_t> counts(static_cast<size_t>(color_count), 0);
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const int32_t colour = cells[r][c]->of_get_color();
            // Cells whose colour lies outside 0 .. color_count - 1 are left out, which also keeps
            // the index in range.
            if (colour >= 0 && colour < color_count) ++counts[static_cast<size_t>(colour)];
        }
    for (const ToolNeeding& t : tool_needings) {
        if (t.doing != tool_doing_type::same && t.doing != tool_doing_type::same_line && t.doing != tool_doing_type::same_bomb && t.doing != tool_doing_type::fish_same) continue;
        // Zeroing the count makes a claimed colour lose to any other colour still present. If all
        // counts are 0, the result is colour 0.
        if (t.same_color >= 0 && t.same_color < color_count) counts[static_cast<size_t>(t.same_color)] = 0;
    }
    int32_t best = 0;
    // The comparison is strict, so the lowest colour wins a tie: counts of 4, 7, 7 give colour 1.
    for (int32_t c = 1; c < color_count; ++c)
        if (counts[static_cast<size_t>(c)] > counts[static_cast<size_t>(best)]) best = c;
    return best;
}

// The position plays no part in the choice.
int32_t ReduzScreen::of_get_same_color_random(int32_t, int32_t) const {
    return of_get_same_color_random_new();
}

IntMatrix ReduzScreen::of_get_color_matrix() const {
    IntMatrix m;
    of_get_color_matrix(m);
    return m;
}

// Resizes the caller's matrix in place, so repeated calls with the same matrix can reuse its
// storage. Each entry is overwritten, and old values do not matter.
void ReduzScreen::of_get_color_matrix(IntMatrix& out) const {
    out.resize(static_cast<size_t>(row_count));
    for (int32_t r = 0; r < row_count; ++r) {
        std::vector<int32_t>& line = out[static_cast<size_t>(r)];
        line.resize(static_cast<size_t>(column_count));
        for (int32_t c = 0; c < column_count; ++c) line[static_cast<size_t>(c)] = cells[r][c]->of_get_color();
    }
}

IntMatrix ReduzScreen::of_get_symbol_matrix_random() const {
    // A board-sized matrix of -1, with nothing random in it.
    return PF::create_matrix(row_count, column_count, -1);
}

// Returns the positions of all pieces that may be shuffled, in random order, by drawing as many as
// the pool holds.
std::vector<CellPoint> ReduzScreen::of_get_adjust_arrays_random() const {
    auto pool = of_collect([](int32_t, int32_t, const ReduzCell& cell) {
        return cell.can_move() && cell.symbol >= 0 && cell.symbol <= reduz_symbol::colourless_special && cell.tool >= cell_tool::none &&
               cell.tool <= cell_tool::add5moves && cell.moveoil < 1;
    });
    // Read into a variable first: inside the call the pool might already have been moved from when
    // its size is evaluated.
    const int32_t n = static_cast<int32_t>(pool.size());
    return of_draw(std::move(pool), n);
}

// Up to n places for a tool, leaving out the tutorial region while it is in force. Fewer come back
// when the board has fewer.
std::vector<CellPoint> ReduzScreen::of_get_finish_succ_tool_create(int32_t n) const {
    auto pool = of_collect([this](int32_t r, int32_t c, const ReduzCell& cell) {
        return cell.can_create_tool() && !(has_help_region && help_screen[r][c] == 1);
    });
    return of_draw(std::move(pool), n);
}

std::vector<CellPoint> ReduzScreen::of_get_start_game_tool_create(int32_t n) const {
    // The region is left out just while helping_magic_gaming is empty; once that is set, cells
    // inside the region can be drawn as well.
    const bool skip_region = has_help_region && helping_magic_gaming.empty();
    auto pool = of_collect([this, skip_region](int32_t r, int32_t c, const ReduzCell& cell) {
        return cell.can_create_symbol_or_tool() && !(skip_region && help_screen[r][c] == 1);
    });
    return of_draw(std::move(pool), n);
}

// used carries over between calls: passing the same matrix again yields places not handed out
// before. A place also has to be unlocked and must not already show the requested colour.
std::vector<CellPoint> ReduzScreen::of_get_pos_create_symbol_or_tool(int32_t n, int32_t color,
                                                                     IntMatrix& used) const {
    // The caller's marks must cover the board.
    used.resize(static_cast<size_t>(row_count));
    // Rows are only ever widened, with 0 for the new columns, so marks from earlier calls survive.
    for (auto& row : used)
        if (row.size() < static_cast<size_t>(column_count)) row.resize(static_cast<size_t>(column_count), 0);
    // The separate test for a negative symbol keeps such cells eligible even when color is itself
    // negative and would compare equal.
    auto pool = of_collect([this, color, &used](int32_t r, int32_t c, const ReduzCell& cell) {
        return locks[r][c] < 1 && cell.can_create_symbol_or_tool() && used[r][c] != 1 &&
               (cell.symbol < 0 || cell.symbol != color);
    });
    std::vector<CellPoint> out = of_draw(std::move(pool), n);
    // Just the places drawn are marked; the rest of the pool stays available to the next call.
    for (const CellPoint& p : out) used[p.row][p.col] = 1;
    return out;
}

// ---------------------------------------------------------------------------
// Counts for goals

int32_t ReduzScreen::of_cal_s5() const {
    // Pieces of symbol 5 that carry no tool. The aiming code takes this number off the open goal
    // for colour 5, because these pieces are already on the board.
    return static_cast<int32_t>(of_collect([](int32_t, int32_t, const ReduzCell& c) {
                                    return c.is_present() && c.symbol == 5 && c.tool == cell_tool::none;
                                }).size());
}

int32_t ReduzScreen::of_cal_map_region() const {
    return static_cast<int32_t>(
        of_collect([](int32_t, int32_t, const ReduzCell& c) { return c.is_present(); }).size());
}

int32_t ReduzScreen::of_cal_jelly() const {
    // Counts cells, whereas of_cal_jelly_for_track adds up layers: two cells with 2 layers and 1
    // layer give 2 here and 3 there.
    return static_cast<int32_t>(of_collect([](int32_t, int32_t, const ReduzCell& c) {
                                    return c.is_present() && c.jelly > 0;
                                }).size());
}

int32_t ReduzScreen::of_cal_jelly_for_track() const {
    int32_t n = 0;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c)
            if (cells[r][c]->is_present()) n += std::max(0, cells[r][c]->jelly);
    return n;
}

int32_t ReduzScreen::of_cal_bear() const {
    return static_cast<int32_t>(of_collect([](int32_t, int32_t, const ReduzCell& c) {
                                    return c.is_present() && c.jelly_bear == 1;
                                }).size());
}

// If a single present cell has carpet, the goal is the whole board, one for each present cell.
// Without any carpet it is 0, which open_goal takes as no goal.
int32_t ReduzScreen::of_cal_target_footcloth() const {
    bool any = false;
    // Both loops test the flag, so the scan ends at the first carpeted cell.
    for (int32_t r = 0; r < row_count && !any; ++r)
        for (int32_t c = 0; c < column_count && !any; ++c)
            any = cells[r][c]->is_present() && cells[r][c]->footcloth == 1;
    return any ? of_cal_map_region() : 0;
}

int32_t ReduzScreen::of_cal_footcolth_real() const {
    return static_cast<int32_t>(of_collect([](int32_t, int32_t, const ReduzCell& c) {
                                    return c.is_present() && c.footcloth != 0;
                                }).size());
}

int32_t ReduzScreen::of_count_symbol(int32_t symbol) const {
    return of_count_through_covers([symbol](const ReduzCell& c) { return c.symbol == symbol; });
}

// Returns the number and also stores it in count, even when it is 0. The automatic counts further
// down leave count alone when their marker is absent.
int32_t ReduzScreen::of_cal_target_collect(int32_t type, int64_t& count) const {
    const int32_t n =
        of_count_through_covers([type](const ReduzCell& c) { return c.collect_type == type; });
    count = n;
    return n;
}

// Counts cells with something queued, not hits: a cell with three reasons adds 1.
int32_t ReduzScreen::of_count_clearing() const {
    int32_t n = 0;
    for (const auto& row : clears)
        for (const ReduzCellClear& rec : row)
            if (!rec.reasons.empty()) ++n;
    return n;
}

void ReduzScreen::of_clear_bear() {
    // Only the visible cells are wiped; the cells under covers and the snapshot keep their bear
    // data.
    for (auto& row : cells)
        for (ReduzCell* c : row) {
            c->jelly_bear = 0;
            c->jelly_bear_rows = 0;
            c->jelly_bear_cols = 0;
            c->jelly_bear_anchor = CellPoint();
        }
}

// True when the bear anchored at this cell has no jelly left over it. The bear's rectangle runs up
// and to the right from the anchor, so a 2 x 2 bear at (3, 4) covers (3, 4), (3, 5), (4, 4) and
// (4, 5).
bool ReduzScreen::is_bear_can_clear(int32_t row, int32_t col) const {
    if (!is_in_screen(row, col)) return false;
    const ReduzCell* bear = cells[row][col];
    if (bear->jelly_bear != 1) return false;
    // A bear without a size has no area to uncover, so it counts as free straight away.
    if (bear->jelly_bear_rows < 1) return true;
    if (bear->jelly_bear_cols < 1) return true;
    for (int32_t r = row; r < row + bear->jelly_bear_rows; ++r) {
        // A rectangle that reaches past the edge of the board cannot be cleared, here for rows and
        // below for columns.
        if (r < 0 || r >= row_count) return false;
        for (int32_t c = col; c < col + bear->jelly_bear_cols; ++c) {
            if (c >= column_count) return false;
            const ReduzCell* cell = cells[r][c];
            // A gap in the board under the bear does not hold it back, even if its jelly value is
            // positive.
            if (cell->is_present() && cell->jelly > 0) return false;
        }
    }
    return true;
}

// Defines one goal count for each marker. The count is taken only if the level text asks for it
// with that marker; otherwise count keeps the value the caller put there and the function returns
// 0.
#define REDUZ_AUTO_COUNT(NAME, MARKER, PRED)                                                   \
    int32_t ReduzScreen::NAME(const std::string& level_text, int64_t& count) const {           \
        if (!holds_text(level_text, MARKER)) return 0;                                         \
        const int32_t n = of_count_through_covers([](const ReduzCell& c) { return PRED; });    \
        count = n;                                                                             \
        return n;                                                                              \
    }

// Each predicate has to reach the macro as a single argument, so a comma outside parentheses would
// break it. The parameter is called c because the macro names it so.
REDUZ_AUTO_COUNT(of_cal_target_chocolate, "[target_chocolate_auto]", c.symbol == reduz_symbol::chocolate && c.chocolate > 0)
REDUZ_AUTO_COUNT(of_cal_target_hardstone1, "[target_hardstone1_auto]", c.symbol == reduz_symbol::obstacle && c.obstacle_kind == obstacle_kind::hard_stone)
REDUZ_AUTO_COUNT(of_cal_target_lock, "[target_lock_auto]", c.lock > 0)
REDUZ_AUTO_COUNT(of_cal_target_movestone, "[target_movestone_auto]", c.symbol == reduz_symbol::movable && c.movable_kind == movable_kind::move_stone)
REDUZ_AUTO_COUNT(of_cal_target_move_static_stone, "[target_move_static_stone_auto]", c.symbol == reduz_symbol::movable && c.movable_kind == movable_kind::move_static_stone)
REDUZ_AUTO_COUNT(of_cal_target_hard_move_stone, "[target_hard_move_stone_auto]", c.symbol == reduz_symbol::movable && c.movable_kind == movable_kind::hard_move_stone)
REDUZ_AUTO_COUNT(of_cal_target_bottle, "[target_bottle_auto]", c.is_bottle())
REDUZ_AUTO_COUNT(of_cal_target_oil, "[target_oil_auto]", c.oil > 0)
REDUZ_AUTO_COUNT(of_cal_target_stone_1, "[target_stone_1_auto]", c.symbol == reduz_symbol::obstacle && c.obstacle_kind == obstacle_kind::stone_single)
REDUZ_AUTO_COUNT(of_cal_target_stone_10, "[target_stone_10_auto]", c.symbol == reduz_symbol::obstacle && c.obstacle_kind == obstacle_kind::stone_10)
REDUZ_AUTO_COUNT(of_cal_target_stone_20, "[target_stone_20_auto]", c.symbol == reduz_symbol::obstacle && c.obstacle_kind == obstacle_kind::stone_20)
#undef REDUZ_AUTO_COUNT

int32_t ReduzScreen::of_cal_target_firefly(const std::string& level_text, int64_t& count) const {
    if (!holds_text(level_text, "[target_firefly_auto]")) return 0;
    // This goal adds up layers where the macro above counts cells: fireflies with 3 and 9 layers
    // make 12.
    int32_t sum = 0;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* cell = of_cell_through_cover(r, c);
            if (cell->is_present() && cell->symbol == reduz_symbol::obstacle && cell->obstacle_kind == obstacle_kind::firefly)
                sum += cell->obstacle_layers;
        }
    count = sum;
    return sum;
}

// Splits the stone goal by colour and writes the numbers straight into the target held by g, so
// there is nothing to hand back: the return value is 0 and the count argument stays untouched.
int32_t ReduzScreen::of_cal_target_stone_0(const std::string& level_text, int64_t&) const {
    if (!holds_text(level_text, "[target_stone_0_auto]")) return 0;
    ReduzTarget* t = g ? g->target : nullptr;
    if (!t) return 0;
    int64_t* colour_goals[6] = {&t->target_stone_0_color0, &t->target_stone_0_color1,
                                &t->target_stone_0_color2, &t->target_stone_0_color3,
                                &t->target_stone_0_color4, &t->target_stone_0_color5};
    // All seven goals start from 0, so calling this again recounts instead of adding to the
    // previous result.
    t->target_stone_0 = 0;
    for (int64_t* goal : colour_goals) *goal = 0;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* cell = of_cell_through_cover(r, c);
            if (!cell->is_present() || cell->symbol != reduz_symbol::obstacle || cell->obstacle_kind != obstacle_kind::stone) continue;
            // A stone with a negative colour belongs to the plain goal, colours 0 to 5 to their
            // own, and a higher one to none.
            if (cell->obstacle_color < 0)
                ++t->target_stone_0;
            else if (cell->obstacle_color <= 5)
                ++*colour_goals[cell->obstacle_color];
        }
    return 0;
}

// ---------------------------------------------------------------------------
// Turn rules

std::vector<CellPoint> ReduzScreen::of_get_wind_from_positions() {
    // Not a plain query: counters that have reached 5 are used up here, so a second call in a row
    // no longer reports them.
    std::vector<CellPoint> out;
    // Running from the back keeps the lower indices valid after an erase, and testing before the
    // decrement stops the unsigned index at 0. Counters of 5, 2, 6 produce two entries and leave
    // just the 2.
    for (size_t i = wind_counters.size(); i-- > 0;) {
        if (wind_counters[i] >= 5) {
            wind_counters.erase(wind_counters.begin() + static_cast<std::ptrdiff_t>(i));
            // (-1, -1) lies off the board and stands for a wind that comes from no cell.
            out.emplace_back(-1, -1);
        }
    }
    auto standing = of_collect([](int32_t, int32_t, const ReduzCell& c) {
        return c.is_present() && c.wind == 2;
    });
    out.insert(out.end(), standing.begin(), standing.end());
    return out;
}

std::vector<CellPoint> ReduzScreen::of_get_wind_to_positions(int32_t count) const {
    // Offers cells free of wind and leaves out the four parts of the stone_10 block; the range
    // test needs those four codes to be consecutive.
    auto pool = of_collect([](int32_t, int32_t, const ReduzCell& c) {
        return c.is_present() && c.wind == 0 &&
               !(c.symbol == reduz_symbol::obstacle && c.obstacle_kind >= obstacle_kind::stone_10 && c.obstacle_kind <= obstacle_kind::stone_13);
    });
    return of_draw(std::move(pool), count);
}

// Looks for a 2 x 2 block whose four parts are all down to their last layer and marks it ready. It
// handles one block a call, the lowest and then leftmost one. obstacle_ready is not tested, so the
// same block is found again until its layers change.
bool ReduzScreen::of_reset_pie_bomb_state() {
    if (row_count < 2 || column_count < 2) return false;
    // Stopping one short of the top row and the last column guarantees that the other three parts
    // exist.
    for (int32_t r = 0; r + 1 < row_count; ++r)
        for (int32_t c = 0; c + 1 < column_count; ++c) {
            ReduzCell* a = cells[r][c];
            // The kind is checked on the lower left part alone; the other three are judged by
            // their layers.
            if (a->symbol != reduz_symbol::obstacle || (a->obstacle_kind != obstacle_kind::stone_10 && a->obstacle_kind != obstacle_kind::stone_20) ||
                a->obstacle_layers != 1)
                continue;
            ReduzCell* b = cells[r][c + 1];
            ReduzCell* u = cells[r + 1][c];
            ReduzCell* ub = cells[r + 1][c + 1];
            if (b->obstacle_layers != 1 || u->obstacle_layers != 1 || ub->obstacle_layers != 1)
                continue;
            for (ReduzCell* x : {a, b, u, ub}) x->obstacle_ready = true;
            return true;
        }
    return false;
}

// Mushrooms go together or not at all: one that still has more than one layer holds back the whole
// group.
bool ReduzScreen::of_reset_mushroom_state() {
    bool seen = false;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* cell = cells[r][c];
            if (cell->is_mushroom()) {
                if (cell->obstacle_layers > 1) return false;
                seen = true;
            }
            // A mushroom hidden under a cover can hold the group back too, although it is neither
            // marked ready nor queued below.
            if (cell->covered == 1 && cells_under[r][c]->is_mushroom() &&
                cells_under[r][c]->obstacle_layers > 1)
                return false;
        }
    if (!seen) return false;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c)
            if (cells[r][c]->is_mushroom()) {
                cells[r][c]->obstacle_ready = true;
                // No colour goes in with this reason. If a later hit on the cell brings one,
                // of_push_normal_color fills the gap with -1.
                clears[r][c].reasons.push_back(clear_reason::mushroom_group);
            }
    return true;
}

// Once the goal for one kind of cookie box is met, the boxes of that kind still on the board are
// queued for clearing. Returns true if at least one was queued.
bool ReduzScreen::of_reset_cookie_box_state() {
    if (!target) return false;
    // The first test keeps a level without this goal from clearing its boxes at once, since 0 done
    // would already satisfy a goal of 0.
    const bool soft = target->target_cookie_soft >= 1 &&
                      target->real_cookie_soft >= target->target_cookie_soft;
    const bool hard = target->target_cookie_hard >= 1 &&
                      target->real_cookie_hard >= target->target_cookie_hard;
    bool queued = false;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* cell = cells[r][c];
            if ((soft && cell->is_cookie_soft()) || (hard && cell->is_cookie_hard())) {
                clears[r][c].reasons.push_back(clear_reason::cookie_box);
                queued = true;
            }
        }
    return queued;
}

void ReduzScreen::of_add_no_new_moves_count() {
    for (auto& row : cells)
        for (ReduzCell* c : row)
            if (c->is_present() && c->is_new && c->new_by_step) ++c->new_idle_moves;
}

CellPoint ReduzScreen::of_get_from_point(int32_t row, int32_t col, const IntMatrix& moving,
                                         bool diagonal, bool) const {
    // Finds the cell whose piece should fall into this one. Candidates are tried in order: the
    // cell's portals, then either the nearest source straight above or, with diagonal set, the
    // neighbours beside a blocked column. A default CellPoint means nothing can come.
    if (!is_in_screen(row, col)) return CellPoint();
    const ReduzCell* target_cell = cells[row][col];
    // Reads 0 outside the matrix, so callers may pass one that is smaller than the board or empty.
    auto moving_at = [&moving](int32_t r, int32_t c) {
        if (r < 0 || static_cast<size_t>(r) >= moving.size()) return 0;
        const auto& line = moving[static_cast<size_t>(r)];
        return (c >= 0 && static_cast<size_t>(c) < line.size()) ? line[static_cast<size_t>(c)] : 0;
    };
    // A copy, because further candidates are appended; the cell's own portal list must stay as it
    // is.
    std::vector<CellPoint> candidates = target_cell->from_points;
    // Entries before this index are portals, which are held to a different movement test at the
    // end.
    const size_t portal_count = candidates.size();
    int32_t blocked = -1;
    for (int32_t i = row + 1; i < row_count; ++i) {
        const ReduzCell* up = cells[i][col];
        // The column is closed by a cell that lets nothing down, and also by an empty generator
        // that has a moving mark.
        if (up->is_static_to_down() || (up->is_new && up->symbol < 0 && moving_at(i, col) > 0)) {
            blocked = i;
            break;
        }
        // A cell that cannot supply a piece does not end the search; the one above it is tried
        // next.
        if (!target_cell->can_down_from(up, 1)) {
            // At the top row the search has run out. If the top cell is fed by a portal whose own
            // source lets nothing down, the column counts as blocked there, so pieces may come in
            // from the side.
            if (i == row_count - 1) {
                for (const CellPoint& p : up->from_points)
                    if (is_in_screen(p) && cells[p.row][p.col]->is_static_to_down()) blocked = i;
            }
            continue;
        }
        // In diagonal mode the straight source is left out, but the loop still ends. blocked then
        // stays -1, so pieces slide in sideways just where nothing can fall straight down.
        if (!diagonal) candidates.emplace_back(i, col);
        break;
    }
    if (diagonal && blocked > row) {
        // Runs from the blocked row downwards, left before right. For row 2 with a blocker at row
        // 5 it looks beside rows 5, 4 and 3, each time asking whether the piece fits into the cell
        // one row lower in this column.
        for (int32_t j = blocked; j >= row + 1; --j) {
            const ReduzCell* below = cells[j - 1][col];
            if (col > 0) {
                const ReduzCell* left = cells[j][col - 1];
                if (left->can_move() && below->can_down_from(left, 2)) candidates.emplace_back(j, col - 1);
            }
            if (col + 1 < column_count) {
                const ReduzCell* right = cells[j][col + 1];
                if (right->can_move() && below->can_down_from(right, 3))
                    candidates.emplace_back(j, col + 1);
            }
        }
    }
    for (size_t k = 0; k < candidates.size(); ++k) {
        const CellPoint& p = candidates[k];
        if (!is_in_screen(p)) continue;
        const ReduzCell* from = cells[p.row][p.col];
        // The first candidate that can move wins, so the order in which they were added is their
        // priority.
        if (k < portal_count ? from->can_move_except_bar() : from->can_move()) return p;
    }
    return CellPoint();
}

// True for the highest cell of a column that has a non-zero map value; gaps in the column below it
// do not matter.
bool ReduzScreen::is_top_cell(int32_t row, int32_t col) const {
    if (!is_in_screen(row, col) || cells[row][col]->map == 0) return false;
    for (int32_t r = row + 1; r < row_count; ++r)
        if (cells[r][col]->map != 0) return false;
    return true;
}

// Lists the ghosts that can rise no further. That is one with nothing above it in its column, or
// one right below the column's last cell when the piece in that cell cannot move.
std::vector<CellPoint> ReduzScreen::of_get_bug_up_failing() const {
    std::vector<CellPoint> out;
    auto nothing_above = [this](int32_t r, int32_t c) {
        for (int32_t i = r + 1; i < row_count; ++i)
            if (cells[i][c]->map != 0) return false;
        return true;
    };
    // Goes from the top down, so the highest ghosts come first. The minimum keeps the start inside
    // the board whatever top_row holds.
    for (int32_t r = std::min(top_row, row_count - 1); r >= 0; --r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* cell = cells[r][c];
            if (!cell->is_present() || cell->symbol != reduz_symbol::movable || cell->movable_kind != movable_kind::ghost ||
                cell->movable_count != 1)
                continue;
            bool escapes = nothing_above(r, c);
            if (!escapes && r + 1 < row_count) {
                const ReduzCell* up = cells[r + 1][c];
                // All three are needed: the cell above exists, it is the last one of its column,
                // and it cannot give way.
                escapes = up->map != 0 && nothing_above(r + 1, c) && !up->can_move();
            }
            if (escapes) out.emplace_back(r, c);
        }
    return out;
}

// A ghost rises one cell, or two if the piece right above it cannot move but the next one can. A
// default CellPoint means it stays put.
CellPoint ReduzScreen::of_get_bug_up_to(int32_t row, int32_t col) const {
    if (!is_in_screen(row, col)) return CellPoint();
    const ReduzCell* cell = cells[row][col];
    if (!cell->is_present() || cell->symbol != reduz_symbol::movable || cell->movable_kind != movable_kind::ghost ||
        cell->movable_count != 1 || row + 1 >= row_count)
        return CellPoint();
    if (cells[row + 1][col]->can_move()) return CellPoint(row + 1, col);
    if (row + 2 < row_count && cells[row + 2][col]->can_move()) return CellPoint(row + 2, col);
    return CellPoint();
}

// Picks the cell that chocolate spreads to next. With machines set, cells of map value 5 spread it
// as well.
CellPoint ReduzScreen::of_get_chocolate_position(bool machines) const {
    std::vector<CellPoint> all;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* cell = cells[r][c];
            const bool source = (cell->is_present() && cell->symbol == reduz_symbol::chocolate && cell->chocolate > 0) ||
                                (machines && cell->map == 5);
            if (!source) continue;
            for (const CellPoint& p : CellPoint::get_around(r, c)) {
                if (!is_in_screen(p)) continue;
                const ReduzCell* n = cells[p.row][p.col];
                // A cell beside two sources enters the list twice and is therefore twice as likely
                // to be drawn.
                if (n->can_move() && n->symbol >= 0 && n->symbol <= 4 && n->moveoil < 1)
                    all.push_back(p);
            }
        }
    // Pieces without a tool are preferred; one with a tool is taken only if there is no plain
    // neighbour at all.
    std::vector<CellPoint> plain;
    for (const CellPoint& p : all)
        if (cells[p.row][p.col]->tool == cell_tool::none) plain.push_back(p);
    if (!plain.empty()) return plain[static_cast<size_t>(rand()) % plain.size()];
    if (!all.empty()) return all[static_cast<size_t>(rand()) % all.size()];
    return CellPoint();
}

std::vector<CellPoint> ReduzScreen::of_get_bomb_timer_zero_position() const {
    return of_collect([](int32_t, int32_t, const ReduzCell& c) {
        // Timer bombs that have run out. of_get_positions_bombtimer below goes by a timer above 0
        // and does not look at the tool.
        return c.is_present() && c.symbol >= 0 && c.symbol <= 7 && c.tool == cell_tool::timer_bomb && c.timer <= 0;
    });
}

std::vector<CellPoint> ReduzScreen::of_get_finish_succ_tool_active() const {
    return of_collect([](int32_t, int32_t, const ReduzCell& c) {
        // Depends on the order of the tool codes: whatever lies from row to wheel counts as a tool
        // that can be set off.
        return c.is_present() && c.symbol >= 0 && c.symbol <= reduz_symbol::colourless_special && c.lock <= 0 && c.oil <= 0 &&
               c.wind == 0 && c.tool >= cell_tool::row && c.tool <= cell_tool::wheel;
    });
}

std::vector<CellPoint> ReduzScreen::of_get_positions_bug() const {
    return of_collect([](int32_t, int32_t, const ReduzCell& c) {
        return c.is_present() && c.symbol == reduz_symbol::movable && c.movable_kind == movable_kind::ghost && c.movable_count > 0;
    });
}

std::vector<CellPoint> ReduzScreen::of_get_positions_bombtimer() const {
    return of_collect([](int32_t, int32_t, const ReduzCell& c) {
        return c.is_present() && c.symbol >= 0 && c.symbol <= 7 && c.timer > 0;
    });
}

std::vector<CellPoint> ReduzScreen::of_get_positions_red() const {
    return of_collect(
        [](int32_t, int32_t, const ReduzCell& c) { return c.is_present() && c.symbol == 0; });
}

// Counts the places the tutorial points at, ignoring those off the board and repeats that directly
// follow each other. The cap of 2 makes 2 mean two or more: A, A gives 1, A, A, B gives 2 and A,
// B, A also gives 2.
int32_t ReduzScreen::of_get_help_points_count() const {
    if (!has_help_region || help_points.empty()) return 0;
    int32_t n = 0;
    const CellPoint* last = nullptr;
    for (const CellPoint& p : help_points) {
        if (!is_in_screen(p)) continue;
        if (!last || *last != p) ++n;
        last = &p;
    }
    return std::min(n, 2);
}

bool ReduzScreen::of_check_help_region_can_clicked(int32_t row, int32_t col) const {
    if (!is_in_screen(row, col)) return false;
    const CellPoint p(row, col);
    // The tutorial region takes precedence, and there a tap needs both the region mark and a
    // listed point. Without it the magic points apply, and if neither is active any cell on the
    // board may be tapped.
    if (has_help_region && !help_points.empty())
        return help_screen[row][col] == 1 && contains(help_points, p);
    if (!helping_magic_gaming.empty()) return contains(helping_magic_gaming_points, p);
    return true;
}

bool ReduzScreen::is_have_tool_need_doing(std::vector<ToolNeeding> list, int32_t doing,
                                          int32_t id) const {
    for (const ToolNeeding& t : list)
        if (t.doing == doing && t.id == id) return true;
    return false;
}

bool ReduzScreen::is_have_tool_need_doing_same(std::vector<ToolNeeding> list) const {
    for (const ToolNeeding& t : list)
        if (t.doing == tool_doing_type::same || t.doing == tool_doing_type::same_line || t.doing == tool_doing_type::same_bomb || t.doing == tool_doing_type::fish_same) return true;
    return false;
}

bool ReduzScreen::of_get_footcolth_by_region(const std::vector<CellPoint>& points) const {
    for (const CellPoint& p : points)
        if (is_in_screen(p) && cells[p.row][p.col]->is_present() &&
            cells[p.row][p.col]->footcloth == 1)
            return true;
    return false;
}

bool ReduzScreen::is_footcolth(int32_t row, int32_t col) const {
    return is_in_screen(row, col) && cells[row][col]->footcloth == 1;
}

void ReduzScreen::of_lotus_set_do_touch() {
    for (auto& row : cells)
        for (ReduzCell* c : row)
            if (c->is_lotus()) c->lotus_touched = 1;
}

// Locks are counted, so overlapping holders each need their own of_unlock: after two locks and one
// unlock the cell is still locked.
void ReduzScreen::of_lock(int32_t row, int32_t col) {
    if (is_in_screen(row, col)) ++locks[row][col];
}

void ReduzScreen::of_unlock(int32_t row, int32_t col) {
    // A surplus unlock is ignored. A count below 0 would swallow the next lock.
    if (is_in_screen(row, col) && locks[row][col] > 0) --locks[row][col];
}

bool ReduzScreen::of_have_locking_pos() const {
    for (const auto& row : locks)
        for (int32_t v : row)
            if (v > 0) return true;
    return false;
}

// Tests that each point is on the board and can move. Whether neighbouring points touch is not
// checked, and a single point is no path.
bool ReduzScreen::can_move_path(const std::vector<CellPoint>& path) const {
    if (path.size() < 2) return false;
    for (const CellPoint& p : path)
        if (!is_in_screen(p) || !cells[p.row][p.col]->can_move()) return false;
    return true;
}

void ReduzScreen::of_format_all() {
    for (auto& row : cells)
        for (ReduzCell* c : row) c->of_format();
}

// Counts the cells where falling fruit would come to rest without leaving the board. Levels
// without a goal for symbol 12 or 13 give 0.
int32_t ReduzScreen::of_cal_info_cannot_exit_pos() const {
    if (!target || (target->target_s12 <= 0 && target->target_s13 <= 0)) return 0;
    int32_t n = 0;
    for (int32_t c = 0; c < column_count; ++c)
        for (int32_t r = 0; r < row_count; ++r) {
            const ReduzCell* cell = cells[r][c];
            // An exit or a portal leading on means fruit does not get stuck here.
            if (!cell->is_present() || cell->exit || !cell->to_points.empty()) continue;
            // The test for row 0 comes first and keeps the read of row r - 1 inside the board.
            if (r == 0 || cell->bar_bottom || cells[r - 1][c]->map != 1) ++n;
        }
    return n;
}

// Returns the size of the largest connected region, the number of regions in area_count, and in
// adjacency how tightly the largest one hangs together.
int32_t ReduzScreen::of_cal_info_area_connected_max(int32_t& area_count, int32_t& adjacency) const {
    area_count = 0;
    adjacency = 0;
    IntMatrix open = PF::create_matrix(row_count, column_count, 0);
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* cell = cells[r][c];
            // A firefly with more than 9 layers is treated as a wall that separates regions.
            const bool big_firefly =
                cell->symbol == reduz_symbol::obstacle && cell->obstacle_kind == obstacle_kind::firefly && cell->obstacle_layers > 9;
            open[r][c] = (cell->is_present() && !big_firefly) ? 1 : 0;
        }
    IntMatrix work = PF::create_matrix(row_count, column_count, 0);
    int32_t largest = 0;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            if (open[r][c] != 1) continue;
            std::vector<plat::Vec2> area;
            const int32_t size = PR::of_find_area(open, r, c, work, row_count, column_count, area);
            ++area_count;
            IntMatrix in_area = PF::create_matrix(row_count, column_count, 0);
            // The area's points carry the row in x and the column in y; the copy as a grid makes
            // the neighbour test below a plain lookup.
            for (const plat::Vec2& p : area) in_area[static_cast<int>(p.x)][static_cast<int>(p.y)] = 1;
            // Closing the cells of a finished region keeps the scan from starting a second region
            // inside it.
            for (const plat::Vec2& p : area) open[static_cast<int>(p.x)][static_cast<int>(p.y)] = 0;
            // The strict comparison keeps the first region found among equals, and adjacency
            // always belongs to the region kept.
            if (size > largest) {
                largest = size;
                int32_t pairs = 0;
                for (const plat::Vec2& p : area)
                    for (const CellPoint& n :
                         CellPoint::get_around(static_cast<int>(p.x), static_cast<int>(p.y)))
                        if (is_in_screen(n) && in_area[n.row][n.col] == 1) ++pairs;
                adjacency = pairs;
            }
        }
    return largest;
}

int32_t ReduzScreen::of_cal_info_from_to() const {
    return static_cast<int32_t>(of_collect([](int32_t, int32_t, const ReduzCell& c) {
                                    return c.is_present() && !c.to_points.empty();
                                }).size());
}

// ---------------------------------------------------------------------------
// Special-effect aiming

std::vector<CellPoint> ReduzScreen::of_get_fish_positions(const CellPoint& point1,
                                                          const CellPoint& point2, int32_t count,
                                                          int32_t doing) const {
    return of_get_fish_positions(point1, point2, count, doing, false);
}

// Chooses targets for count effects of one kind. Cells that serve an open goal are used up before
// the others, and point1 and point2, where the effect starts, are not targets.
std::vector<CellPoint> ReduzScreen::of_get_fish_positions(const CellPoint& point1,
                                                          const CellPoint& point2, int32_t count,
                                                          int32_t doing, bool footcloth) const {
    // Starting from a carpeted cell carries the carpet along, which changes the cells that serve
    // the carpet goal.
    const bool carpet = footcloth ||
                        (is_in_screen(point1) && cells[point1.row][point1.col]->footcloth == 1) ||
                        (is_in_screen(point2) && cells[point2.row][point2.col]->footcloth == 1);
    // Ends up as the number of hits each cell can still use: its layers, minus fish already on
    // their way, minus hits queued. With 3 layers, one fish coming and one hit queued, 1 is left;
    // another fish brings it to 0 and the cell drops out.
    IntMatrix need = PF::create_matrix(row_count, column_count, 0);
    for (const ToolNeeding& t : tool_needings) {
        if (!is_fish_kind(t.doing)) continue;
        for (const CellPoint& a : t.aims)
            if (is_in_screen(a)) --need[a.row][a.col];
    }
    // Counted once before the loop, because the shorter of_is_target_area would scan the whole
    // board again for each cell.
    const int32_t s5 = of_cal_s5();
    std::vector<CellPoint> goals, spares;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const CellPoint p(r, c);
            if (p == point1 || p == point2) continue;
            const ReduzCell* cell = cells[r][c];
            need[r][c] -= static_cast<int32_t>(clears[r][c].reasons.size());
            need[r][c] += cell->of_get_layer_count_for_fish_aim();
            // Fruit is worth a hit just while it has moveoil on it.
            const bool goods = cell->symbol == 12 || cell->symbol == 13;
            const bool candidate = need[r][c] >= 1 && cell->map == 1 && cell->wind == 0 &&
                                   cell->clearable && (!goods || cell->moveoil > 0) &&
                                   cell->covered != 1;
            if (!candidate) continue;
            if (of_is_target_area(r, c, cell, doing, carpet, s5)) {
                goals.push_back(p);
            } else {
                spares.push_back(p);
                // Zeroed so that the line and area totals below do not count these spare cells.
                need[r][c] = 0;
            }
        }

    std::vector<CellPoint> out;
    // A single line or bomb effect goes where it reaches the most useful cells; nothing is drawn
    // at random here.
    if (count == 1 && (doing == tool_doing_type::line_row || doing == tool_doing_type::line_col || doing == tool_doing_type::bomb_area2) && !goals.empty()) {
        int32_t best_count = -1;
        CellPoint best;
        for (const CellPoint& p : goals) {
            int32_t n = 0;
            if (doing == tool_doing_type::line_row) {
                for (int32_t c = 0; c < column_count; ++c) n += need[p.row][c] > 0;
            } else if (doing == tool_doing_type::line_col) {
                for (int32_t r = 0; r < row_count; ++r) n += need[r][p.col] > 0;
            } else {
                // The bomb is measured as the 5 x 5 square around the goal cell, cut off at the
                // edges of the board.
                for (int32_t r = p.row - 2; r <= p.row + 2; ++r)
                    for (int32_t c = p.col - 2; c <= p.col + 2; ++c)
                        if (is_in_screen(r, c)) n += need[r][c] > 0;
            }
            // The comparison is strict, so a tie goes to the goal with the lowest row, then the
            // lowest column.
            if (n > best_count) {
                best_count = n;
                best = p;
            }
        }
        out.push_back(best);
        return out;
    }
    // When both lists are empty the remaining rounds add nothing, so the result can be shorter
    // than count.
    for (int32_t i = 0; i < count; ++i) {
        if (!goals.empty()) {
            const size_t k = static_cast<size_t>(rand()) % goals.size();
            const CellPoint p = goals[k];
            out.push_back(p);
            // A goal stays in the list for as many picks as it has hits to use: with need 3 it can
            // be chosen three times and then leaves.
            if (need[p.row][p.col] < 2)
                goals.erase(goals.begin() + static_cast<std::ptrdiff_t>(k));
            else
                --need[p.row][p.col];
        } else if (!spares.empty()) {
            const size_t k = static_cast<size_t>(rand()) % spares.size();
            out.push_back(spares[k]);
            spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return out;
}

// Scans the board for the colour 5 count on each call. A loop over cells should count once and use
// the longer form, as of_get_fish_positions does.
bool ReduzScreen::of_is_target_area(int32_t row, int32_t col, const ReduzCell* cell,
                                    int32_t doing, bool footcloth) const {
    return of_is_target_area(row, col, cell, doing, footcloth, of_cal_s5());
}

// Tells whether a hit on this cell would bring an open goal forward. The exclusions come first,
// and after them the first matching goal decides.
bool ReduzScreen::of_is_target_area(int32_t row, int32_t col, const ReduzCell* cell,
                                    int32_t doing, bool footcloth, int32_t s5_on_board) const {
    if (!is_in_screen(row, col) || !cell) return false;
    const ReduzCell& x = *cell;
    if (x.symbol == 12 || x.symbol == 13) return x.moveoil > 0;
    // Nothing to gain from an empty cell that is carpeted already and has no jelly, from a ghost,
    // or from a cell with wind.
    if ((x.symbol < 0 && x.jelly <= 0 && x.footcloth == 1) || x.is_ghost() || x.wind > 0)
        return false;
    if ((x.is_mushroom() && x.obstacle_layers < 2) || x.covered == 1) return false;
    // Coins are wanted even in a level without a target, so this stands before the null test.
    if (x.is_coin()) return true;
    const ReduzTarget* t = target;
    if (!t) return false;
    const bool aimed = doing == tool_doing_type::line_row || doing == tool_doing_type::line_col || doing == tool_doing_type::bomb_area2 || doing == tool_doing_type::fish_carry_bomb || doing == tool_doing_type::fish_carry_line;
    if (x.is_stone_10_13()) {
        // The last layer is not for single hits: of_reset_pie_bomb_state sets the block off once
        // all four parts are down to it.
        if (x.obstacle_layers < 2) return false;
        if (open_goal(t->target_stone_10, t->real_stone_10)) return true;
    }
    if (x.is_stone_20_23()) {
        if (x.obstacle_layers < 2) return false;
        if (open_goal(t->target_stone_20, t->real_stone_20)) return true;
    }
    if (x.jelly > 0 && open_goal(t->target_jelly, t->real_jelly)) return true;
    if (x.symbol >= 0 && x.symbol <= 7 && colour_goal_open(t, x.symbol)) return true;
    for (int c = 0; c <= 7; ++c) {
        if (!x.is_factory_color(c)) continue;
        // Pieces already on the board count as good as collected. With a goal of 20, 12 done and 6
        // on the board, 2 are still missing and the factory is a target; with 8 on the board it is
        // not.
        if (c == 5) return t->target_s5 - s5_on_board - t->real_s5 > 0;
        if (colour_goal_open(t, c)) return true;
    }
    if (x.symbol >= 0) {
        // Clearing a piece that has fruit waiting above it lets the fruit come down, so such a
        // cell helps the fruit goal indirectly.
        if (open_goal(t->target_s12, t->real_s12) && of_is_target_area_for_12_13(row, col, 12, cell))
            return true;
        if (open_goal(t->target_s13, t->real_s13) && of_is_target_area_for_12_13(row, col, 13, cell))
            return true;
    }
    if (x.symbol >= 0 && x.symbol <= 7) {
        if ((x.tool == cell_tool::row || x.tool == cell_tool::col) && open_goal(t->target_line, t->real_line)) return true;
        if (x.tool == cell_tool::bomb && open_goal(t->target_bomb, t->real_bomb)) return true;
    }
    if (x.symbol == reduz_symbol::colourless_special && x.tool == cell_tool::same && open_goal(t->target_same, t->real_same)) return true;
    if (x.symbol == reduz_symbol::obstacle && x.obstacle_layers > 0) {
        const int k = x.obstacle_kind;
        if (k == obstacle_kind::stone && x.obstacle_color == -1 && open_goal(t->target_stone_0, t->real_stone_0))
            return true;
        if (k == obstacle_kind::stone && x.obstacle_color >= 0 && x.obstacle_color <= 5 &&
            stone_colour_goal_open(t, x.obstacle_color))
            return true;
        if (k == obstacle_kind::stone_single && open_goal(t->target_stone_1, t->real_stone_1)) return true;
        if (k == obstacle_kind::hard_stone && open_goal(t->target_hardstone1, t->real_hardstone1)) return true;
        if (k == obstacle_kind::firefly && open_goal(t->target_firefly, t->real_firefly)) return true;
    }
    if (x.symbol == reduz_symbol::movable && x.movable_count > 0) {
        const int k = x.movable_kind;
        if (k == movable_kind::move_stone && open_goal(t->target_movestone, t->real_movestone)) return true;
        if (k == movable_kind::move_static_stone && open_goal(t->target_move_static_stone, t->real_move_static_stone)) return true;
        if (k == movable_kind::hard_move_stone && open_goal(t->target_hard_move_stone, t->real_hard_move_stone)) return true;
        // A bottle counts just when its movable_count is 1, whereas the kinds above count at any
        // positive value.
        if (k == movable_kind::bottle && x.movable_count == 1 && open_goal(t->target_bottle, t->real_bottle)) return true;
    }
    if (x.symbol == reduz_symbol::chocolate && x.chocolate >= 1 && open_goal(t->target_chocolate, t->real_chocolate))
        return true;
    if (x.lock > 0 && open_goal(t->target_lock, t->real_lock)) return true;
    if (x.oil > 0 && open_goal(t->target_oil, t->real_oil)) return true;
    if (open_goal(t->target_footcloth, t->real_footcloth)) {
        // Without carpet to bring along, line and bomb effects are sent to a cell that has it;
        // with carpet, a cell that still lacks it is wanted.
        if (!footcloth && x.footcloth == 1 && aimed) return true;
        if (footcloth && x.footcloth != 1) return true;
    }
    if (x.collect_type >= 1 && x.collect_type <= 9 && collect_goal_open(t, x.collect_type))
        return true;
    if (x.top_covering >= 1) {
        if (x.top_covering_type == 1 && open_goal(t->target_top_soft, t->real_top_soft)) return true;
        if (x.top_covering_type == 2 && open_goal(t->target_top_hard, t->real_top_hard)) return true;
    }
    if (x.moveoil > 0 && x.is_present() && open_goal(t->target_moveoil, t->real_moveoil)) return true;
    if (x.is_lotus() && open_goal(t->target_lotus, t->real_lotus)) return true;
    if (x.is_mushroom() && open_goal(t->target_mushroom, t->real_mushroom)) return true;
    if (x.is_cookie_hard() && open_goal(t->target_cookie_hard, t->real_cookie_hard)) return true;
    if (x.is_cookie_soft() && open_goal(t->target_cookie_soft, t->real_cookie_soft)) return true;
    // Line and bomb effects aim at a big stone's main cell alone; other effects may hit any part
    // of it.
    if (x.bigstone_type >= 1 && x.bigstone_type <= 8 && bigstone_goal_open(t, x.bigstone_type) &&
        (!aimed || x.bigstone_main == 1))
        return true;
    // Jelly over a hidden bear is worth removing. The anchor stored in the jelly cell leads to the
    // bear, and the bear must still be there.
    if (x.jelly > 0 && open_goal(t->target_bear, t->real_bear) && is_in_screen(x.jelly_bear_anchor) &&
        cells[x.jelly_bear_anchor.row][x.jelly_bear_anchor.col]->jelly_bear == 1)
        return true;
    return false;
}

// Follows the path by which pieces fall into this cell backwards and reports whether the given
// fruit would arrive. From (2, 4) without portals it looks at (3, 4), (4, 4) and so on.
bool ReduzScreen::of_is_target_area_for_12_13(int32_t row, int32_t col, int32_t goods,
                                              const ReduzCell* cell) const {
    if (!is_in_screen(row, col) || (goods != 12 && goods != 13)) return false;
    // A null cell stands for the one on the board at this position.
    if (!cell) cell = cells[row][col];
    if (cell->symbol == goods && cell->moveoil > 0) return true;
    int32_t portal_steps = 0;
    CellPoint at;
    // A portal replaces the cell above as the source, and just the first one listed is followed.
    if (!cell->from_points.empty()) {
        at = cell->from_points[0];
        ++portal_steps;
    } else {
        at = CellPoint(row + 1, col);
    }
    while (true) {
        if (!is_in_screen(at)) return false;
        const ReduzCell* walked = cells[at.row][at.col];
        // A gap, a bar or a piece that cannot move breaks the path, so fruit beyond it does not
        // count.
        if (!walked->is_present() || walked->bar_bottom || !walked->can_move()) return false;
        if (walked->symbol == goods) return true;
        if (!walked->from_points.empty()) {
            // Portals can lead in a circle, and without this limit the walk might not end. Between
            // portals the row grows with each step, so the edge of the board stops it.
            if (portal_steps >= 10) return false;
            ++portal_steps;
            at = walked->from_points[0];
            continue;
        }
        at = CellPoint(at.row + 1, at.col);
    }
}

bool ReduzScreen::is_at_fish_aims(int32_t row, int32_t col) const {
    if (!is_in_screen(row, col)) return false;
    const CellPoint p(row, col);
    for (const ToolNeeding& t : tool_needings)
        if (is_fish_kind(t.doing) && contains(t.aims, p)) return true;
    return false;
}

// Collects the cells of one colour for a same-colour effect, leaving out its two starting points
// and cells that already have a hit queued.
std::vector<CellPoint> ReduzScreen::of_get_same_aims(int32_t colour, const CellPoint& point1,
                                                     const CellPoint& point2,
                                                     const CellPoint& point3) const {
    std::vector<CellPoint> out;
    // A negative colour yields nothing, not even point3.
    if (colour < 0) return out;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const CellPoint p(r, c);
            if (p == point1 || p == point2 || !clears[r][c].reasons.empty()) continue;
            const ReduzCell* cell = cells[r][c];
            // point3 is included whatever its colour, provided that it passed the exclusions
            // above.
            if ((cell->map == 1 && cell->of_get_color() == colour) || p == point3) out.push_back(p);
        }
    return out;
}
