/*
 * Moves the board's pieces down frame by frame, feeds new ones in, and sets off matches that form
 * while others still fall. Each frame first starts resting pieces that have somewhere to go, then
 * advances the sprites on their way and either lands them or sends them on. A move changes the
 * model at once, and the sprite catches up over later frames. The two steps share one word per
 * column, with bit r standing for a sprite falling in row r, so the first must run before the
 * second. When nothing is left to move, control passes to do_down_step2.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/EffectGame.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

namespace {

// A piece may not enter a cell sooner than this after a clear round hit it.
constexpr double kEntryHold = 0.2;
// The automatic match test runs at most this often.
constexpr double kAutoTestInterval = 0.01;
// A match seen during the fall is cleared this long after it was first seen.
constexpr double kAutoClearDelay = 0.1;
// A seen match stays due for this long.
constexpr double kAutoClearWindow = 0.5;
// Pieces of a colour bomb's colour landing this soon after it fired are hit too.
constexpr double kSameFollowUp = 1.2;

ReduzScreen* playing_board() { return g ? g->board : nullptr; }

}  // namespace

void PanelGame::update(float dt) { update_downing(dt); }

// Runs while a fall is active, or while some sprite still waits for a held cell. The search for
// waiting sprites covers the whole grid, so sprites_may_wait is dropped once none is found and
// later idle frames return early.
void PanelGame::update_downing(float dt) {
    ReduzScreen* board = playing_board();
    if (!board) return;
    if (of_now() < can_down_time_until) return;
    if (!is_downing_active) {
        if (!sprites_may_wait) return;
        bool waiting = false;
        for (const auto& line : reduz_sprites)
            for (const SpriteReduz* sp : line)
                if (sp && sp->dd_waiting()) waiting = true;
        if (!waiting) {
            sprites_may_wait = false;
            return;
        }
    }
    // A positive count holds back both steps, so sprites already in the air pause as well.
    if (factory_create_count > 0) return;
    uint32_t falling[ReduzScreen::max_side] = {};
    update_downing_step1(falling);
    update_downing_step2(dt, falling);
}

// Tries straight down, then portals, then the diagonals, and returns a default CellPoint when the
// piece must stay. Callers test the result with is_in_screen. The model is only read here, but the
// diagonal choice is random, so two calls for the same cell may differ.
CellPoint PanelGame::dd_find_pos_to(int32_t row, int32_t col) {
    ReduzScreen* board = playing_board();
    if (!board || !board->is_in_screen(row, col)) return CellPoint();
    if (board->locks[row][col] > 0 || !board->clears[row][col].reasons.empty()) return CellPoint();
    const ReduzCell* cell = board->cells[row][col];

    // Straight down.
    if (row > 0 && !cell->bar_bottom) {
        // A locked cell below ends the search at once: the piece stays put instead of slipping
        // into a portal or sideways.
        if (board->locks[row - 1][col] > 0) return CellPoint();
        const ReduzCell* below = board->cells[row - 1][col];
        // A space flagged is_new gets a piece of its own in update_downing_step1, so nothing may
        // fall into it. The wall between the two cells can be recorded on either one, hence both
        // bar_bottom and bar_top are tested.
        if (below->is_space() && !below->is_new && !below->bar_top) return CellPoint(row - 1, col);
    }

    // Through a portal.
    for (const CellPoint& p : cell->to_points) {
        if (!board->is_in_screen(p)) continue;
        const ReduzCell* to = board->cells[p.row][p.col];
        if (to->is_space() && !to->is_new) return p;
    }

    // Diagonally, unless the cell will be filled from straight above.
    if (row <= 0) return CellPoint();
    CellPoint candidates[2];
    int count = 0;
    const struct {
        int32_t dc;
        int32_t direction;
    } sides[2] = {{-1, 3}, {1, 2}};
    for (const auto& side : sides) {
        const int32_t c = col + side.dc;
        if (c < 0 || c >= board->column_count) continue;
        const ReduzCell* to = board->cells[row - 1][c];
        if (!to->is_space() || to->is_new || !to->can_down_from(cell, side.direction)) continue;
        bool filled_from_above = false;
        // Climbs the neighbouring column from the piece's own row, passing over open spaces. For a
        // piece at (4,2) aiming at (3,1), an empty (4,1) with a movable piece at (5,1) leaves the
        // target to that piece. A wall or an immovable cell ends the climb, and the diagonal stays
        // allowed.
        for (int32_t r = row; r < board->row_count; ++r) {
            const ReduzCell* up = board->cells[r][c];
            if (up->is_space() && !up->bar_bottom && up->is_new) {
                filled_from_above = true;
                break;
            }
            if (up->can_move() && !up->bar_bottom) {
                filled_from_above = true;
                break;
            }
            if (!(up->is_space() && !up->bar_bottom)) break;
        }
        if (!filled_from_above) candidates[count++] = CellPoint(row - 1, c);
    }
    if (count == 0) return CellPoint();
    return candidates[static_cast<size_t>(rand()) % static_cast<size_t>(count)];
}

namespace {

// The piece at `from` moves into `to` in the model; the sprite pointer follows.
void move_piece(ReduzScreen* board, ReduzSpriteGrid& sprites, const CellPoint& from, const CellPoint& to) {
    ReduzCell* source = board->cells[from.row][from.col];
    ReduzCell* dest = board->cells[to.row][to.col];
    // The copy must come before the source is cleared, or the piece would be lost.
    ReduzCell::of_copy_dynamic(source, dest);
    source->do_clear_symbol_for_down();
    SpriteReduz* sp = sprites[from.row][from.col];
    SpriteReduz* stale = sprites[to.row][to.col];
    // A different sprite left in the target is taken off the screen, since the grid is about to
    // forget it and it would stay drawn.
    if (stale && stale != sp) stale->removeFromParent();
    sprites.set(to.row, to.col, sp);
    sprites.set(from.row, from.col, nullptr);
}

// The fall's bits of one cell.
struct CellBits {
    bool space, portal, look, falling;
};

// Both the incremental update and the full recount read cells through here, so they can differ
// only when a changed cell was not marked.
CellBits read_cell(const ReduzCell* cell, const SpriteReduz* sp) {
    CellBits b;
    b.space = cell->symbol < 0 && cell->is_space();
    b.portal = !cell->to_points.empty();
    b.falling = sp && sp->dd_downing;
    b.look = !sp || (!sp->dd_downing && sp->dd_waiting());
    return b;
}

void put_bit(uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; }

}  // namespace

// Optional hook: when set, each update recounts the whole board and reports the columns whose kept
// bits differ from it. Left null, the recount is skipped.
void (*PanelGame::check_fall_cells)(int32_t) = nullptr;

// Rereads only the cells the sprite grid has marked. Code that changes a cell's space or portal
// state, or a sprite's falling or waiting state, must therefore get the cell marked, or step 1
// works from old bits.
void PanelGame::update_fall_cells(const ReduzScreen* board) {
    static_assert(ReduzScreen::max_side <= ReduzSpriteGrid::kMaxSide, "a column's cells fit in the bits of one word");
    FallCells& f = fall_cells;
    const int32_t rows = board->row_count, columns = board->column_count;
    // The lowest `rows` bits set: 9 rows give 0x1FF. The row count must stay below 32, as shifting
    // by the full width of the word is undefined.
    const uint32_t in_board = ~(~0u << rows);
    uint32_t marks[ReduzSpriteGrid::kMaxSide];
    const bool all = reduz_sprites.take_marks(marks);
    // Another board or size makes the kept bits meaningless, so they start afresh with each row of
    // each column marked.
    if (all || f.board != board || f.rows != rows || f.columns != columns) {
        f = FallCells();
        f.board = board;
        f.rows = rows;
        f.columns = columns;
        for (int32_t col = 0; col < columns; ++col) marks[col] = in_board;
    }
    for (int32_t col = 0; col < columns; ++col) {
        // Space, portal and look are stored one column to the right, so the neighbours k - 1 and k
        // + 1 exist for the outermost columns too. The falling words are not shifted.
        const size_t k = static_cast<size_t>(col) + 1;
        for (uint32_t todo = marks[col] & in_board; todo; todo &= todo - 1) {
            const int32_t row = __builtin_ctz(todo);
            const uint32_t bit = 1u << row;
            const CellBits b = read_cell(board->cells[row][col], reduz_sprites[row][col]);
            put_bit(f.space[k], bit, b.space);
            put_bit(f.portal[k], bit, b.portal);
            put_bit(f.look[k], bit, b.look);
            put_bit(f.falling[col], bit, b.falling);
        }
    }
    if (!check_fall_cells) return;
    for (int32_t col = 0; col < columns; ++col) {
        const size_t k = static_cast<size_t>(col) + 1;
        uint32_t space = 0, portal = 0, look = 0, falling = 0;
        for (int32_t row = 0; row < rows; ++row) {
            const CellBits b = read_cell(board->cells[row][col], reduz_sprites[row][col]);
            const uint32_t bit = 1u << row;
            put_bit(space, bit, b.space);
            put_bit(portal, bit, b.portal);
            put_bit(look, bit, b.look);
            put_bit(falling, bit, b.falling);
        }
        if (space != f.space[k] || portal != f.portal[k] || look != f.look[k] || falling != f.falling[col])
            check_fall_cells(col);
    }
}

namespace {

// Any distance counts, so a portal that ends lower in the same column is treated as a plain fall
// and not as an entry from above.
bool is_straight_below(const CellPoint& from, const CellPoint& to) {
    return to.col == from.col && to.row < from.row;
}

bool is_diagonal_below(const CellPoint& from, const CellPoint& to) {
    return to.row == from.row - 1 && std::abs(to.col - from.col) == 1;
}

}  // namespace

// Goes through the columns from left to right and each from the bottom up, so a gap opened by one
// piece can be used by the one above it in the same pass.
void PanelGame::update_downing_step1(uint32_t* falling) {
    ReduzScreen* board = playing_board();
    if (!board || reduz_sprites.size() < static_cast<size_t>(board->row_count)) return;
    const double now = of_now();

    // A piece finds a cell to go to only when a space is below it, below it
    // diagonally or at the end of its portal, and a new piece comes only
    // into a space. Other cells are passed over but for the waiting marks to
    // clear and the missing sprites to make, as a full look would do. A move
    // leaves a space where the piece was, which the cells after it see.
    // Each column's cells are kept as bits by row: its spaces, its portals,
    // and the cells to look at (no sprite, or one waiting and not falling).
    update_fall_cells(board);
    const int32_t rows = board->row_count, columns = board->column_count;
    // With an empty column on either side.
    uint32_t space[ReduzSpriteGrid::kMaxSide + 2], portal[ReduzSpriteGrid::kMaxSide + 2],
        look[ReduzSpriteGrid::kMaxSide + 2];
    const size_t words = static_cast<size_t>(columns) + 2;
    // Worked on as copies because the pass adds the spaces it opens, while the kept words change
    // only through update_fall_cells.
    std::copy(fall_cells.space, fall_cells.space + words, space);
    std::copy(fall_cells.portal, fall_cells.portal + words, portal);
    std::copy(fall_cells.look, fall_cells.look + words, look);
    for (int32_t col = 0; col < columns; ++col) falling[col] |= fall_cells.falling[col];

    const uint32_t in_board = ~(~0u << rows);
    for (int32_t col = 0; col < columns; ++col) {
        const size_t k = static_cast<size_t>(col) + 1;
        // The cell one row up from a space, in this column or beside it.
        auto above_space = [&] { return (space[k - 1] | space[k] | space[k + 1]) << 1; };
        // A space in row 2 (0b100) makes row 3 (0b1000) worth a look. The words are read when the
        // column's turn comes, so gaps opened in the column to its left already count.
        uint32_t todo = (space[k] | portal[k] | look[k] | above_space()) & in_board;
        while (todo) {
            const int32_t row = __builtin_ctz(todo);
            const uint32_t bit = 1u << row;
            todo &= ~bit;
            // Tested again at each cell, since moves lower in this column may have added spaces
            // after the list was built.
            const bool may_change = ((space[k] | portal[k] | above_space()) & bit) != 0;
            SpriteReduz* sp = reduz_sprites[row][col];
            // Sprites on their way belong to step 2, including one this pass has just sent into a
            // later column.
            if (sp && sp->dd_downing) continue;
            ReduzCell* cell = board->cells[row][col];
            if (!may_change) {
                if ((sp && !sp->dd_waiting()) || !cell->can_move()) continue;
                if (!sp) {
                    of_init_symbol_single(row, col);
                    sp = reduz_sprites[row][col];
                }
                if (sp) sp->set_dd_waiting(false);
                continue;
            }

            // The created cell is only a carrier: its dynamic part is copied into the board's cell
            // and it is deleted here. The explicit mark makes the next update see that the space
            // is filled.
            if (cell->is_space() && cell->is_new) {
                ReduzCell* fresh = g->of_create_cell_new(row, col);
                if (!fresh) continue;
                fresh->of_set_festival_collect_type();
                fresh->of_set_task_collect_type();
                ReduzCell::of_copy_dynamic(fresh, cell);
                delete fresh;
                reduz_sprites.mark(row, col);
                of_init_symbol_single(row, col);
                sp = reduz_sprites[row][col];
                if (sp) {
                    // Starts one cell height above its place, so the new piece slides in instead
                    // of popping up.
                    sp->setPosition(of_get_cell_center(row, col) + plat::Vec2(0, cell_height));
                    sp->dd_init_downing_state(of_get_cell_center(row, col));
                    falling[col] |= bit;
                }
                continue;
            }

            if (!cell->can_move()) continue;
            if (!sp) {
                of_init_symbol_single(row, col);
                sp = reduz_sprites[row][col];
            }
            const CellPoint to = dd_find_pos_to(row, col);
            if (!board->is_in_screen(to)) {
                if (sp) sp->set_dd_waiting(false);
                continue;
            }
            // With a hit at 10.00, a piece is refused at 10.15 and let in at 10.25. The waiting
            // mark keeps update_downing running and the cell on the look list until then.
            if (now - cell_down_time[to.row][to.col] < kEntryHold) {
                if (sp) sp->set_dd_waiting(true);
                continue;
            }
            if (sp) sp->set_dd_waiting(false);
            const CellPoint from(row, col);
            move_piece(board, reduz_sprites, from, to);
            // Bits are only added during the pass. A space filled meanwhile keeps its bit, which
            // costs a needless look but no wrong move, because dd_find_pos_to reads the cells
            // themselves.
            space[k] |= bit;
            // Puts the cell above on the list, so a whole stack starts in one frame: row 2 leaves,
            // then row 3 is visited, then row 4.
            todo |= (bit << 1) & in_board;
            if (!sp) continue;
            // A straight or diagonal move starts from the old cell's centre; a portal move is then
            // placed one cell height above its exit.
            sp->setPosition(of_get_cell_center(row, col));
            if (!is_straight_below(from, to) && !is_diagonal_below(from, to))
                sp->setPosition(of_get_cell_center(to.row, to.col) + plat::Vec2(0, cell_height));
            sp->dd_init_downing_state(of_get_cell_center(to.row, to.col));
            falling[to.col] |= 1u << to.row;
        }
    }
}

// Advances each falling sprite; one that reaches its cell lands, waits or moves on. Afterwards it
// checks whether the board has come to rest, and if not, whether landed pieces form a match.
void PanelGame::update_downing_step2(float dt, const uint32_t* falling) {
    ReduzScreen* board = playing_board();
    if (!board || reduz_sprites.size() < static_cast<size_t>(board->row_count)) return;
    const double now = of_now();

    // The falling sprites as the frame starts, so a sprite that moves on into
    // a cell not yet scanned advances once. Kept between frames so the
    // per-frame pass allocates nothing once it has grown.
    struct Falling {
        CellPoint at;
        SpriteReduz* sprite;
    };
    static std::vector<Falling> list;
    list.clear();
    for (int32_t col = 0; col < board->column_count; ++col)
        for (uint32_t rows = falling[col]; rows; rows &= rows - 1) {
            const int32_t row = __builtin_ctz(rows);
            SpriteReduz* sp = reduz_sprites[row][col];
            if (sp && sp->dd_downing) list.push_back({CellPoint(row, col), sp});
        }

    int landed = 0;
    for (const Falling& f : list) {
        SpriteReduz* sp = f.sprite;
        // The grid is compared before the sprite is touched, because a move earlier in this loop
        // may have replaced it.
        if (reduz_sprites[f.at.row][f.at.col] != sp || !sp->dd_downing) continue;
        if (!sp->dd_update_downing_pos(dt)) continue;
        const CellPoint to = dd_find_pos_to(f.at.row, f.at.col);
        if (!board->is_in_screen(to)) {
            sp->set_dd_waiting(false);
            sp->dd_end_downing();
            auto& landing = board->clear->landed_points;
            landing.insert(landing.begin(), f.at);
            ++landed;
            continue;
        }
        // The sprite stays in its falling state and asks again next frame; it does not count as
        // landed.
        if (now - cell_down_time[to.row][to.col] < kEntryHold) {
            sp->set_dd_waiting(true);
            continue;
        }
        sp->set_dd_waiting(false);
        move_piece(board, reduz_sprites, f.at, to);
        const plat::Vec2 target = of_get_cell_center(to.row, to.col);
        if (is_straight_below(f.at, to)) {
            // A sprite already falling straight keeps its motion and only gets a new target. One
            // that came in sideways is set on the cell's centre and starts a new fall.
            if (sp->dd_dist.x < 0.01f) {
                sp->dd_reset_downing_to(target);
            } else {
                sp->setPosition(of_get_cell_center(f.at.row, f.at.col));
                sp->dd_init_downing_state(target);
            }
        } else if (is_diagonal_below(f.at, to)) {
            sp->setPosition(of_get_cell_center(f.at.row, f.at.col));
            sp->dd_init_downing_state(target);
        } else {
            sp->setPosition(target + plat::Vec2(0, cell_height));
            sp->dd_init_downing_state(target);
        }
    }

    if (landed > 0) update_downing_step2_saming_do();

    const int count = static_cast<int>(list.size());
    // Rest is possible only if nothing was falling or the last sprites landed together: with 5
    // falling and 3 landed, the scan is skipped.
    if ((is_downing_active && count == 0) || (count > 0 && landed == count)) {
        bool settled = true;
        for (int32_t r = 0; r < board->row_count && settled; ++r)
            for (int32_t c = 0; c < board->column_count && settled; ++c) {
                const ReduzCell* cell = board->cells[r][c];
                if (cell->is_space() && cell->is_new) settled = false;
                const SpriteReduz* sp = reduz_sprites[r][c];
                if (sp && sp->dd_waiting()) settled = false;
            }
        if (settled && !board->of_have_locking_pos()) {
            // Cleared before the call, so a fall started from do_down_step2 is not switched off
            // again.
            is_downing_active = false;
            do_down_step2();
            return;
        }
    }

    if (landed == 0) return;
    if (now - clear_auto_test_time < kAutoTestInterval) return;
    clear_auto_test_time = now;

    // Pieces still on their way and bombs waiting to go off take no part.
    for (auto& line : board->cells)
        for (ReduzCell* cell : line) cell->held = false;
    // With cells 100 wide, a sprite within 5 units of its target already counts as arrived for the
    // match test.
    const float near = 0.05f * cell_width;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell* cell = board->cells[r][c];
            const SpriteReduz* sp = reduz_sprites[r][c];
            if (sp && sp->dd_downing && sp->getPosition().distance(sp->dd_to) > near) cell->held = true;
            if (cell->tool == cell_tool::bomb && !cell->clearable) cell->held = true;
        }

    bool clear_due = false;
    // A match seen at 10.00 is due from 10.10 until 10.60. This point is reached only in frames
    // where a piece landed, so the first such landing in that span clears it; a later one looks
    // for matches afresh.
    if (need_clear_auto && now < need_clear_auto_time + kAutoClearWindow) {
        if (now >= need_clear_auto_time) {
            need_clear_auto = false;
            clear_due = board->clear->do_clear_auto(true) > 0;
        }
    } else if (!board->clear->of_have_matched()) {
        need_clear_auto = false;
    } else {
        need_clear_auto = true;
        need_clear_auto_time = now + kAutoClearDelay;
    }

    // The held flags serve the test alone and must be gone before do_clear works on the cells.
    for (auto& line : board->cells)
        for (ReduzCell* cell : line) cell->held = false;

    if (clear_due) {
        if (g->target) g->target->combo_count += 1;
        do_clear(clear_action::match);
        is_downing_active = true;
    }
}

// Lets colour bombs that fired a moment ago also hit pieces of their colour that have just landed.
// Each entry is replayed as a copy with fresh aims, so the stored one keeps its start time and the
// span is not extended.
void PanelGame::update_downing_step2_saming_do() {
    ReduzScreen* board = playing_board();
    if (!board) return;
    const double now = of_now();
    // Iterates over a copy, so the loop stays valid if clearing changes same_doing_list.
    const std::vector<ToolNeeding> running = same_doing_list;
    for (const ToolNeeding& entry : running) {
        if (now - entry.start_time >= kSameFollowUp) continue;
        ToolNeeding copy = entry;
        if (copy.same_color < 0) copy.same_color = copy.color;
        const CellPoint skipped = copy.same_with_origin ? CellPoint() : copy.point;
        std::vector<CellPoint> aims = board->of_get_same_aims(copy.same_color, skipped, skipped, CellPoint());
        // Aims without a sprite are dropped; if none remain, the bomb is not replayed.
        aims.erase(std::remove_if(aims.begin(), aims.end(),
                                  [this](const CellPoint& p) { return !of_get_reduz_sprite(p.row, p.col); }),
                   aims.end());
        if (aims.empty()) continue;
        copy.partner_point = CellPoint();
        copy.same_aims = aims;
        board->clear->do_need_tool_clearing(copy);
        if (effect_game) effect_game->of_play_tool_needing(copy);
    }
}
