/*
 * Holds the rules of a single board cell: how hits wear it down, how its content moves, what a
 * generator puts into it, which values may stand together and which picture it shows. symbol
 * decides which of the kind and count fields mean something. do_clear feeds a record of reasons
 * one by one to do_clear_by_reason, which works from the outermost layer inwards, and then resets
 * the leftovers of an emptied cell. of_format first clamps fields and then settles contradictions
 * between them, so its steps depend on their order. The clock, goals, colour count and task model
 * come from the global g, and the code has a fallback for a null g.
 */
#include "board/ReduzCell.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "baby/BabyTask.h"
#include "board/ReduzScreen.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

namespace {

// lo <= hi. A value already in range (nearly every one) costs one comparison.
int clampi(int v, int lo, int hi) {
    // Seen as unsigned, a value below lo wraps round to a huge number, so one comparison tests
    // both ends. clampi(-3, 0, 5) compares 4294967293 with 5, fails, and returns 0 below. Casting
    // before subtracting also keeps signed overflow out.
    if (static_cast<unsigned>(v) - static_cast<unsigned>(lo) <= static_cast<unsigned>(hi) - static_cast<unsigned>(lo))
        return v;
    return v < lo ? lo : hi;
}

// of_create_tool sets hold_until by this clock and do_clear tests against it, so the two must keep
// using the same source.
double now_frame_time() { return g ? g->frame_time : 0.0; }

// 6 and 7 count as colours here, although of_format replaces them by one of 0..5.
bool is_colour(int s) { return s >= 0 && s <= 7; }
bool is_piece(int s) { return s >= 0 && s <= 8; }  // a reduz or a special

// A colour goal (target_s0 .. target_s5) still open for colour c.
bool colour_goal_open(int c) {
    // Only the colours 0..5 can have a goal, and a need of 0 means there is none. With 20 needed
    // the goal is open at 19 done and closed at 20.
    const ReduzTarget* t = g ? g->target : nullptr;
    if (!t) return false;
    int64_t need = 0, done = 0;
    switch (c) {
        case 0: need = t->target_s0; done = t->real_s0; break;
        case 1: need = t->target_s1; done = t->real_s1; break;
        case 2: need = t->target_s2; done = t->real_s2; break;
        case 3: need = t->target_s3; done = t->real_s3; break;
        case 4: need = t->target_s4; done = t->real_s4; break;
        case 5: need = t->target_s5; done = t->real_s5; break;
        default: return false;
    }
    return need > 0 && done < need;
}

// of_format accepts haveobstacle when it occurs in this text as a substring, so the order of the
// letters matters: "AB" is found, "BA" is not.
const char* const kObstacleCodes = "0ABCDEHIJKOPQRSTUVXY";

}  // namespace

// ---------------------------------------------------------------------------
// Copies

namespace {

// The fields a piece takes along when it moves to another cell.
void copy_dynamic(const ReduzCell& from, ReduzCell& to) {
    // What is not listed belongs to the place and stays there, such as jelly, top_covering, the
    // bars, the cover and the generator's settings. A new field that describes the piece has to be
    // added here, or it stays behind when the piece moves.
    to.symbol = from.symbol;
    to.obstacle_kind = from.obstacle_kind;
    to.lotus_touched = from.lotus_touched;
    to.obstacle_layers = from.obstacle_layers;
    to.obstacle_ready = from.obstacle_ready;
    to.obstacle_color = from.obstacle_color;
    to.charge_tool = from.charge_tool;
    to.movable_count = from.movable_count;
    to.movable_kind = from.movable_kind;
    to.bottle_color = from.bottle_color;
    to.chocolate = from.chocolate;
    to.tool = from.tool;
    to.tool_state = from.tool_state;
    to.wheel_type = from.wheel_type;
    to.wheel_count = from.wheel_count;
    to.timer = from.timer;
    to.timer_paused = from.timer_paused;
    to.color2 = from.color2;
    to.lock = from.lock;
    to.oil = from.oil;
    to.wind = from.wind;
    to.moveoil = from.moveoil;
    to.havechocolate = from.havechocolate;
    to.havetool = from.havetool;
    // A one-character code (nearly every cell's) is copied without the string's call.
    if (from.haveobstacle.size() == 1 && to.haveobstacle.size() == 1)
        to.haveobstacle[0] = from.haveobstacle[0];
    else
        to.haveobstacle = from.haveobstacle;
    to.collect_type = from.collect_type;
    to.bigstone_type = from.bigstone_type;
    to.bigstone_hits = from.bigstone_hits;
    to.bigstone_rows = from.bigstone_rows;
    to.bigstone_cols = from.bigstone_cols;
    to.bigstone_anchor = from.bigstone_anchor;
    to.bigstone_main = from.bigstone_main;
    to.festival_collect_type = from.festival_collect_type;
    to.task_collect_type = from.task_collect_type;
    to.clearable = from.clearable;
    to.hit_again = from.hit_again;
    to.fire = from.fire;
    to.in_combination = from.in_combination;
    to.from_combination = from.from_combination;
    to.hold_until = from.hold_until;
}

}  // namespace

// A null on either side makes this a no-op.
void ReduzCell::of_copy_dynamic(const ReduzCell* from, ReduzCell* to) {
    if (from && to) copy_dynamic(*from, *to);
}

void ReduzCell::of_copy_all(const ReduzCell* from, ReduzCell* to) {
    if (!from || !to || from == to) return;
    // Every plain value but the cover's and `held`, which stay the
    // destination's; the piece's code as copy_dynamic copies it; the links
    // stay.
    ReduzCell& t = *to;
    // These have to be read before the assignment below, which overwrites them along with the rest
    // of the plain values.
    const int32_t covered = t.covered, cover_kind = t.cover_kind, cover_count = t.cover_count,
                  cover_rows = t.cover_rows, cover_cols = t.cover_cols, cover_row = t.cover_row,
                  cover_col = t.cover_col, cover_main = t.cover_main;
    const bool held = t.held;
    // Assigning through the base type limits the copy to the members of ReduzCellValues.
    static_cast<ReduzCellValues&>(t) = *from;
    t.covered = covered;
    t.cover_kind = cover_kind;
    t.cover_count = cover_count;
    t.cover_rows = cover_rows;
    t.cover_cols = cover_cols;
    t.cover_row = cover_row;
    t.cover_col = cover_col;
    t.cover_main = cover_main;
    t.held = held;
    if (from->haveobstacle.size() == 1 && t.haveobstacle.size() == 1)
        t.haveobstacle[0] = from->haveobstacle[0];
    else
        t.haveobstacle = from->haveobstacle;
}

// The caller owns the new cell. As of_copy_all skips them, its cover fields, `held` and links are
// those of a fresh cell and not of this one.
ReduzCell* ReduzCell::of_clone() const {
    ReduzCell* c = new ReduzCell();
    of_copy_all(this, c);
    return c;
}

bool ReduzCell::do_exchange(ReduzCell* a, ReduzCell* b) {
    if (!a || !b) return false;
    // Only what copy_dynamic moves changes places; jelly and floor stay. If a has symbol 2 on
    // jelly 1 and b has symbol 5 without jelly, a ends with symbol 5 on jelly 1 and b with symbol
    // 2 and no jelly. The scratch copy is needed because a is overwritten first.
    ReduzCell scratch;
    of_copy_all(a, &scratch);
    of_copy_dynamic(b, a);
    of_copy_dynamic(&scratch, b);
    return true;
}

// ---------------------------------------------------------------------------
// Clearing

void ReduzCell::do_break_obstacle() {
    // Leaves the kind at -1. When the hit came through do_clear, its final reset turns that into
    // stone, the resting value of a cell without an obstacle.
    obstacle_layers = 0;
    symbol = reduz_symbol::empty;
    obstacle_kind = -1;
    obstacle_color = -1;
}

bool ReduzCell::do_clear_by_reason(int32_t reason) {
    // One call is one hit and takes at most one covering off an ordinary cell. The tests run from
    // the outside in, so their order is the order of the layers. A piece with lock 1 and oil 1
    // needs three calls: lock, oil, then the piece. The result tells do_clear whether the hit was
    // used up.
    if (reason == clear_reason::none) return false;
    if (wind == 1 || covered == 1) return false;
    // The top covering takes the hit whatever the reason and whatever lies below, even a wind hit.
    if (top_covering >= 1) {
        --top_covering;
        return true;
    }
    // A charge obstacle without layers left ignores hits, but only once its top covering is gone.
    if (symbol == reduz_symbol::obstacle && obstacle_kind == obstacle_kind::charge && obstacle_layers < 1) return false;
    // Only these three reasons change wind 2 to 1. From then on the test at the top of this method
    // refuses further hits.
    if (wind == 2 && (reason == clear_reason::line || reason == clear_reason::bomb || reason == clear_reason::stone_group1)) {
        wind = 1;  // blown free of the wind
        return true;
    }
    // A wind hit takes a piece away in one go together with its lock and oil, where other hits
    // would have to remove those first. The jelly below is not touched.
    if (reason == clear_reason::wind) {
        if (is_piece(symbol)) {
            lock = 0;
            oil = 0;
            symbol = reduz_symbol::empty;
            return true;
        }
        if (symbol == reduz_symbol::chocolate) {
            chocolate = 0;
            symbol = reduz_symbol::empty;
            return true;
        }
        if (symbol == reduz_symbol::movable && (movable_kind == movable_kind::move_stone || movable_kind == movable_kind::move_static_stone || movable_kind == movable_kind::hard_move_stone)) {
            movable_count = 0;
            symbol = reduz_symbol::empty;
        }
    }

    // Layers above the piece.
    if (fire) {
        // A burning cell loses its coverings all at once. Anything but a bomb is emptied right
        // here; a bomb goes on to the switch and is handled as a piece. Jelly is reduced here just
        // for a fish that came from a combination.
        lock = 0;
        oil = 0;
        moveoil = 0;
        if (tool != cell_tool::bomb) {
            if (tool == cell_tool::fish && from_combination && jelly > 0) --jelly;
            symbol = reduz_symbol::empty;
            return true;
        }
    } else if (lock >= 1) {
        // Lock, then oil, then moveoil: the else chain lets a hit remove one step of one covering,
        // and it never reaches the piece on the same call.
        --lock;
        return true;
    } else if (oil >= 1) {
        --oil;
        return true;
    } else if (moveoil >= 1) {
        --moveoil;
        return true;
    }

    // The piece itself.
    switch (symbol) {
        case reduz_symbol::obstacle: {
            const int k = obstacle_kind;
            if (k == obstacle_kind::stone || k == obstacle_kind::stone_single || k == obstacle_kind::firefly || k == obstacle_kind::hard_stone) {
                // The check before the decrement keeps the layers from going negative; an obstacle
                // already at 0 is removed by the hit.
                if (obstacle_layers > 0) --obstacle_layers;
                if (obstacle_layers <= 0) do_break_obstacle();
                return true;
            }
            if (k == obstacle_kind::factory) {
                // A factory cannot be destroyed by hits: 3 layers go to 2, then 1, and stay at 1.
                // Each hit still reports true.
                obstacle_layers = std::max(1, obstacle_layers - 1);
                return true;
            }
            if (k >= obstacle_kind::stone_10 && k <= obstacle_kind::stone_13) {
                // Ordinary hits wear the stone down to its last layer and no further. That layer
                // goes only with stone_group1 and only when obstacle_ready is set, so a hit on an
                // unready stone at 1 reports false.
                if (obstacle_layers >= 2 && reason != clear_reason::stone_group1) {
                    --obstacle_layers;
                    return true;
                }
                if (obstacle_layers == 1 && obstacle_ready && reason == clear_reason::stone_group1) {
                    do_break_obstacle();
                    return true;
                }
                return false;
            }
            if ((k >= obstacle_kind::stone_20 && k <= obstacle_kind::stone_23) || k == obstacle_kind::mushroom) {
                // 11 is mushroom_group and 10 is stone_group2. Wearing off a layer reports false
                // here, so do_clear goes on to the next reason in its record. At 2 layers and
                // ready, one group hit lowers the count to 1 and breaks the obstacle in the same
                // call.
                const int group_reason = k == obstacle_kind::mushroom ? 11 : 10;
                if (obstacle_layers >= 2) --obstacle_layers;
                if (obstacle_layers == 1 && obstacle_ready && reason == group_reason) {
                    do_break_obstacle();
                    return true;
                }
                return false;
            }
            if (k == obstacle_kind::cookie_soft || k == obstacle_kind::cookie_hard) {
                // cookie_box breaks the cookie outright however many layers are left; other
                // reasons take one layer each.
                if (reason == clear_reason::cookie_box) {
                    do_break_obstacle();
                    return true;
                }
                if (obstacle_layers > 0) --obstacle_layers;
                if (obstacle_layers <= 0) do_break_obstacle();
                return true;
            }
            if (k == obstacle_kind::lotus) {
                // Each lost layer clears lotus_touched. The result is true only when the last
                // layer goes, so a lotus at 2 reports false on its first hit and true on its
                // second.
                if (obstacle_layers >= 1) {
                    --obstacle_layers;
                    lotus_touched = 0;
                }
                if (obstacle_layers <= 0) {
                    obstacle_layers = 0;
                    symbol = reduz_symbol::empty;
                    obstacle_kind = -1;
                    return true;
                }
                return false;
            }
            if (k == obstacle_kind::bigstone) {
                // Only the main cell of a big stone counts hits, on bigstone_hits and not on the
                // layers, and never below 0. The cell is not emptied here, even when the count
                // reaches 0.
                if (bigstone_main == 1 && bigstone_type >= 1) {
                    bigstone_hits = std::max(0, bigstone_hits - 1);
                    return true;
                }
                return false;
            }
            // Kinds without a branch above, such as a cover or a charge that still has layers,
            // take no hits.
            return false;
        }
        case reduz_symbol::chocolate:
            --chocolate;
            if (chocolate <= 0) {
                chocolate = 0;
                symbol = reduz_symbol::empty;
            }
            return true;
        case reduz_symbol::movable: {
            const int k = movable_kind;
            // Of the named movable kinds this leaves out only the ghost, which do_clear has
            // already turned away.
            if (k != movable_kind::move_stone && k != movable_kind::move_static_stone && k != movable_kind::hard_move_stone && k != movable_kind::bottle && k != movable_kind::coin) return false;
            // The first hit on a full count of 2 gives the bottle its colour and the second
            // removes it. A normal hit keeps a colour set beforehand, or uses 0 if there is none;
            // other reasons draw one from the board's colours. With no board or no colours it
            // becomes 0, which also avoids a remainder by zero.
            if (k == movable_kind::bottle && movable_count == 2) {
                if (reason == clear_reason::normal) {
                    if (bottle_color < 0) bottle_color = 0;
                } else {
                    const ReduzScreen* b = g ? g->board : nullptr;
                    const int n = b ? b->color_count : 0;
                    bottle_color = n >= 1 ? rand() % n : 0;
                }
                movable_count = 1;
                return true;
            }
            --movable_count;
            if (movable_count <= 0) {
                movable_count = 0;
                symbol = reduz_symbol::empty;
            }
            return true;
        }
        case 12:
        case 13:
            // Goods leave the board only by a normal hit; lines, bombs and the rest pass over
            // them.
            if (reason == clear_reason::normal) {
                symbol = reduz_symbol::empty;
                return true;
            }
            return false;
        case reduz_symbol::empty:
            // Jelly under an empty cell still loses a layer to these reasons, yet the result stays
            // false because nothing in the cell itself was hit.
            if ((reason == clear_reason::normal || reason == clear_reason::line || reason == clear_reason::bomb || reason == clear_reason::fish || reason == clear_reason::stone_group1) &&
                jelly > 0)
                --jelly;
            return false;
        default:
            break;
    }
    if (!is_piece(symbol)) return false;
    // Tool states 1 and 3 are the armed ones. A bomb in a combination skips this branch and is
    // emptied like an ordinary piece.
    if (tool == cell_tool::bomb && (tool_state == 1 || tool_state == 3) && !in_combination) {
        // The bomb goes off and stays to fire once more.
        if (tool_state == 1) {
            tool_state = 2;
        } else {
            tool_state = 4;
            hit_again = true;
        }
        // While clearable is false do_clear refuses the cell, so the burning bomb takes no more
        // hits until clearable is set again. Symbol and jelly stay as they are.
        clearable = false;
        fire = true;
        return true;
    }
    // Jelly goes down only with the piece itself. Hits spent on lock or oil returned earlier and
    // never get here.
    symbol = reduz_symbol::empty;
    if (jelly > 0) --jelly;
    return true;
}

bool ReduzCell::do_clear(const ReduzCellClear& record) {
    // A cell that cannot be hit is left unchanged and the answer is false. The caller must have at
    // least one reason in the record.
    if (!is_present() || wind == 1 || record.reasons.empty() || !clearable) return false;
    if (symbol == reduz_symbol::movable && movable_kind == movable_kind::ghost) return false;  // bugs take no hits
    // The hold keeps a special made by of_create_tool from being cleared by the very hits that
    // created it.
    if (covered == 1 || now_frame_time() < hold_until) return false;

    // Taken before the loop because the hits change symbol, counts and clearable, and the loop has
    // to judge by the state at the start.
    const bool big_stone = symbol == reduz_symbol::obstacle && obstacle_kind == obstacle_kind::bigstone && obstacle_layers > 0;
    const bool live_bottle = is_bottle();
    const bool was_clearable = clearable;
    bool any = false;
    int counted = 0;
    // Reasons that have no effect are passed over, and normally the first one that works ends the
    // loop. A big stone may take four: counted runs 1, 2, 3 and stops at 4. A burning cell that
    // was not a bottle goes on through the record.
    for (int32_t reason : record.reasons) {
        const bool hit = do_clear_by_reason(reason);
        if (hit) any = true;
        // Stops when the hit lowered wind to 1 or set off a bomb, which flips clearable. Otherwise
        // a later reason in the record would be tried on a cell that has just changed its state.
        if (wind == 1 || clearable != was_clearable) break;
        if (!hit) continue;
        ++counted;
        if (big_stone) {
            if (counted > 3) break;
        } else if (!(fire && !live_bottle)) {
            break;
        }
    }
    // The cell was emptied, so marks that described the piece are removed; a new piece falling in
    // would inherit what is left here. Jelly and the other properties of the place are kept.
    if (symbol < 0) {
        collect_type = 0;
        hit_again = false;
        fire = false;
        color2 = -1;
        festival_collect_type = 0;
        task_collect_type = 0;
        tool = cell_tool::none;
        tool_state = 0;
        obstacle_kind = obstacle_kind::stone;
        obstacle_color = -1;
        movable_kind = movable_kind::move_stone;
        bottle_color = -1;
    } else if (tool_state == 2 || tool_state == 4) {
        // A bomb that has gone off gives up its second colour.
        color2 = -1;
    }
    return any;
}

bool ReduzCell::do_color2() {
    if (!is_present() || !is_colour(symbol) || !is_colour(color2)) return false;
    // Both values must be colours 0..7. The old colour is kept in color2, so a second call swaps
    // back.
    std::swap(symbol, color2);
    return true;
}

bool ReduzCell::do_clear_symbol_for_down() {
    // Empties the cell without looking at its state or counting a hit, so jelly and floor stay
    // untouched.
    symbol = reduz_symbol::empty;
    // -1 and not none. Tests like tool > none and tool >= row treat both alike, but a comparison
    // with none does not; of_format brings it back to 0.
    tool = -1;
    tool_state = 0;
    timer = 0;
    timer_paused = false;
    lock = 0;
    oil = 0;
    wind = 0;
    moveoil = 0;
    havechocolate = 0;
    havetool = 0;
    obstacle_kind = obstacle_kind::stone;
    obstacle_layers = 0;
    movable_count = 0;
    movable_kind = movable_kind::move_stone;
    collect_type = 0;
    haveobstacle = "0";
    return true;
}

int32_t ReduzCell::of_get_clear_symbol_reason(const ReduzCellClear& record) const {
    if (!is_present() || !is_piece(symbol) || wind > 0 || record.reasons.empty()) return 0;
    // Each layer above the piece uses up one reason, so the number of layers is the index of the
    // reason that reaches it. With lock 1, oil 1 and the reasons line, bomb, fish the index is 2
    // and the answer is fish. With too few reasons the piece is not reached and the answer is 0.
    int idx = lock + oil + moveoil + top_covering;
    if (idx < 0) idx = 0;
    if (static_cast<size_t>(idx) >= record.reasons.size()) return 0;
    return record.reasons[static_cast<size_t>(idx)];
}

int32_t ReduzCell::of_get_clear_lock_reason(const ReduzCellClear& record) const {
    if (!is_present() || !is_piece(symbol) || wind > 0 || lock <= 0 || record.reasons.empty())
        return 0;
    // The first reason in the record is the one that meets the lock.
    return record.reasons[0];
}

// ---------------------------------------------------------------------------
// Queries

int32_t ReduzCell::of_get_tool_award_finish() const {
    // Indexed by tool: row, column and fish weigh 1, bomb, same and wheel 2. The range test below
    // must come before the lookup, since tools go up to 12 and can be -1.
    static const int kWeights[8] = {0, 1, 1, 0, 2, 2, 1, 2};
    if (!is_present() || !is_piece(symbol) || tool < cell_tool::row || tool > cell_tool::wheel) return 0;
    return kWeights[tool];
}

int32_t ReduzCell::of_get_layer_count_for_fish_aim() const {
    if (!is_present() || wind > 0) return 0;
    // The layers over the piece count for each kind of content; the branches below add what the
    // content itself still takes.
    const int base = lock + top_covering + oil + moveoil;
    if (symbol == reduz_symbol::movable) {
        // A ghost takes no hits, so only what lies over it counts.
        if (movable_kind == movable_kind::ghost) return base;
        return base + movable_count + jelly;
    }
    if (symbol == reduz_symbol::chocolate) return base + chocolate + jelly;
    if (symbol == reduz_symbol::obstacle) {
        const int k = obstacle_kind;
        // The last layer of these groups falls only to their group hit and is left out: 3 layers
        // count as 2.
        if ((k >= obstacle_kind::stone_10 && k <= obstacle_kind::stone_13) || (k >= obstacle_kind::stone_20 && k <= obstacle_kind::stone_23) || k == obstacle_kind::mushroom)
            return base + (obstacle_layers >= 2 ? obstacle_layers - 1 : 0);
        // One less for the same kind of reason, as a factory never drops below one layer.
        if (k == obstacle_kind::factory) return base + obstacle_layers - 1;
        if (k == obstacle_kind::charge || k == obstacle_kind::cover) return base;
        if (k == obstacle_kind::bigstone && bigstone_main == 1) return base + obstacle_layers;
        return base + obstacle_layers + jelly;
    }
    // The hit that clears a piece also takes a jelly layer, so the two are not added up: jelly 0
    // and 1 both count as 1, jelly 2 as 2.
    return base + std::max(jelly, 1);
}

bool ReduzCell::can_create_tool() const { return can_create_symbol_or_tool(); }

bool ReduzCell::can_create_symbol_or_tool() const {
    if (!is_present() || wind > 0) return false;
    // An empty cell is allowed, and so are colours 0..7; the colourless special and the other
    // contents are not.
    if (symbol < reduz_symbol::empty || symbol > 7) return false;
    // Only the tools 1..7 block. The extras from 8 on, such as add5moves, may be replaced.
    if (tool >= cell_tool::row && tool <= cell_tool::wheel) return false;
    if (lock > 0 || oil > 0) return false;
    // A colour that an open goal still needs is not used up for a special.
    if (symbol >= 0 && symbol <= 5 && colour_goal_open(symbol)) return false;
    return true;
}

bool ReduzCell::of_create_tool(int32_t color, int32_t tool_) {
    if (tool_ < 1 || !is_present() || color < 0 || color > 8) return false;
    tool = tool_;
    // same and wheel have no colour and take symbol 8, the pairing that of_format enforces too.
    symbol = (tool_ == 5 || tool_ == 7) ? 8 : color;
    // State 1 arms the bomb; in do_clear_by_reason it would otherwise vanish like a plain piece.
    if (tool_ == 4) tool_state = 1;
    // Until then do_clear refuses the cell.
    hold_until = now_frame_time() + 0.3;
    return true;
}

void ReduzCell::of_set_festival_collect_type() {
    if (!g || g->festival_collect_on != 1) return;
    if (!is_present() || symbol < 0 || symbol > 6 || tool > cell_tool::none) return;
    // One piece in eight on average gets the mark.
    if (rand() % 8 == 1) festival_collect_type = 1;
}

void ReduzCell::of_set_task_collect_type() {
    if (!is_present() || symbol < 0 || symbol > 6 || tool > cell_tool::none) return;
    // A piece carries one mark at most, so whichever marking runs first wins. If both are called
    // for a new piece, their order sets the priority.
    if (festival_collect_type != 0 || collect_type != 0) return;
    if (rand() % 10 != 1) return;
    const BabyTask* t = g ? g->baby_task : nullptr;
    if (!t || t->wanted_piece_kinds.empty()) return;
    const auto& kinds = t->wanted_piece_kinds;
    // Kinds are drawn with equal chance per entry, so a kind listed twice comes up twice as often.
    task_collect_type = kinds[static_cast<size_t>(rand()) % kinds.size()];
}

bool ReduzCell::is_static_to_down() const {
    // A cell that is not present counts as static, so nothing is expected to fall from it.
    if (!is_present() || lock > 0 || oil > 0 || wind > 0 || symbol == reduz_symbol::obstacle || symbol == reduz_symbol::chocolate)
        return true;
    return bar_bottom;
}

bool ReduzCell::can_clear_by_same_same() const {
    return is_present() && wind < 1 && symbol >= 0 && !is_goods() && clearable;
}

bool ReduzCell::is_chocolate() const { return is_present() && symbol == reduz_symbol::chocolate && chocolate > 0; }
bool ReduzCell::is_have_lock() const { return is_present() && lock > 0; }
bool ReduzCell::is_have_oil() const { return is_present() && oil > 0; }
bool ReduzCell::is_have_moveoil() const { return is_present() && moveoil > 0; }

bool ReduzCell::is_obstacle_of(int32_t kind) const {
    // An obstacle with no layers left is not reported as its kind, although symbol and kind may
    // still say so.
    return is_present() && symbol == reduz_symbol::obstacle && obstacle_layers > 0 && obstacle_kind == kind;
}
bool ReduzCell::is_movable_of(int32_t kind) const {
    // The same rule for movables: a count of 0 means it is no longer there.
    return is_present() && symbol == reduz_symbol::movable && movable_count > 0 && movable_kind == kind;
}

// The numbers passed here and below are ObstacleKind and MovableKind codes. 0 is stone alone, so
// stone_single does not count.
bool ReduzCell::is_stone() const { return is_obstacle_of(0); }
bool ReduzCell::is_stone_10_13() const {
    return is_present() && symbol == reduz_symbol::obstacle && obstacle_layers > 0 && obstacle_kind >= obstacle_kind::stone_10 &&
           obstacle_kind <= obstacle_kind::stone_13;
}
bool ReduzCell::is_stone_20_23() const {
    return is_present() && symbol == reduz_symbol::obstacle && obstacle_layers > 0 && obstacle_kind >= obstacle_kind::stone_20 &&
           obstacle_kind <= obstacle_kind::stone_23;
}
bool ReduzCell::is_factory() const { return is_obstacle_of(30); }
bool ReduzCell::is_factory_color(int32_t c) const { return is_factory() && obstacle_color == c; }
bool ReduzCell::is_firefly() const { return is_obstacle_of(50); }
bool ReduzCell::is_cookie_soft() const { return is_obstacle_of(51); }
bool ReduzCell::is_cookie_hard() const { return is_obstacle_of(52); }
bool ReduzCell::is_hard_stone() const { return is_obstacle_of(60); }
bool ReduzCell::is_mushroom() const { return is_obstacle_of(70); }
bool ReduzCell::is_lotus() const { return is_obstacle_of(90); }
bool ReduzCell::is_bigstone() const { return is_obstacle_of(100); }
bool ReduzCell::is_move_stone() const { return is_movable_of(0); }
bool ReduzCell::is_ghost() const { return is_movable_of(1); }
bool ReduzCell::is_move_static_stone() const { return is_movable_of(2); }
bool ReduzCell::is_hard_move_stone() const { return is_movable_of(3); }
bool ReduzCell::is_bottle() const { return is_movable_of(4); }
bool ReduzCell::is_coin() const { return is_movable_of(5); }

bool ReduzCell::can_down_from(const ReduzCell* source, int32_t direction) const {
    // This cell is the destination and source the one above it. Whether this cell has room is not
    // checked, so the caller has to know that.
    if (!source || !source->is_present()) return false;
    if (source->lock > 0 || source->oil > 0 || source->wind > 0) return false;
    if (source->symbol == reduz_symbol::obstacle || source->symbol == reduz_symbol::chocolate || source->symbol < 0) return false;
    if (source->bar_top && source->bar_left && source->bar_right && source->bar_bottom)
        return false;
    // Straight down needs both sides of the shared edge open: the floor of the source and the
    // ceiling of this cell.
    if (direction == 1) return !source->bar_bottom && !bar_top;
    if (direction == 2)
        return (!source->bar_right && !bar_top) || (!source->bar_bottom && !bar_left);
    return (!source->bar_left && !bar_top) || (!source->bar_bottom && !bar_right);
}

// ---------------------------------------------------------------------------
// Generator spawn

bool ReduzCell::of_create_by_new_type(int32_t color_count, int32_t timer_value, bool want12,
                                      bool want13, bool need12, bool need13, ReduzCell* new_cell) {
    // False means that nothing was made and new_cell is unchanged, so the caller has to fill it in
    // another way.
    if (!is_new || new_type == 0 || !new_cell) return false;
    int kind = 0;
    if (new_by_step) {
        const int count = new_step_count;
        if (count >= 1) {
            // A series in progress spawns on each call without waiting. With a count of 3 and a
            // ratio of 5, the call that finds 5 idle moves makes the first piece, the next two
            // calls make the second and third, and the index returns to 0 to wait again.
            if (new_step_index >= 1 && new_step_index < count) {
                new_idle_moves = 0;
                ++new_step_index;
                kind = new_type;
            } else if (new_idle_moves >= new_ratio) {
                new_idle_moves = 0;
                ++new_step_index;
                kind = new_type;
            }
            if (new_step_index >= count) new_step_index = 0;
        } else {
            if (new_step_index >= count) new_step_index = 0;
            // Without a series length there is a single piece for each full wait.
            if (new_idle_moves >= new_ratio) {
                new_idle_moves = 0;
                kind = new_type;
            }
        }
    } else {
        // A ratio of 4 means one call in four. The test for at least 1 comes first because a
        // remainder by zero is undefined.
        if (new_ratio >= 1 && rand() % new_ratio == 0) kind = new_type;
        // Only a real second kind draws; a missing one must not cancel the first.
        if (new_type2 >= 1 && new_ratio2 >= 1 && rand() % new_ratio2 == 0) kind = new_type2;
        // A need for goods overrides both draws, provided one of the two types is the goods type.
        if ((need12 || need13) && (new_type == 1 || new_type2 == 1)) kind = 1;
    }
    switch (kind) {
        case 1:
            // The wants have the last word: a need without a want still makes nothing. When both
            // are wanted, each has an even chance.
            if (want12 && want13) {
                new_cell->symbol = (rand() % 2 == 1) ? 13 : 12;
            } else if (want12) {
                new_cell->symbol = 12;
            } else if (want13) {
                new_cell->symbol = 13;
            } else {
                return false;
            }
            return true;
        case 2:
            new_cell->symbol = color_count >= 1 ? rand() % color_count : 0;
            // Just the fields of the chosen kind are written, here and in the other cases. What
            // new_cell held before stays, so it should arrive blank.
            new_cell->tool = cell_tool::timer_bomb;
            new_cell->timer = timer_value;
            return true;
        case 3:
            new_cell->symbol = reduz_symbol::movable;
            new_cell->movable_kind = movable_kind::move_stone;
            new_cell->movable_count = 1;
            return true;
        case 4:
            new_cell->symbol = reduz_symbol::chocolate;
            new_cell->chocolate = 1;
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------
// Range keeping

void ReduzCell::of_format() {
    // 1.
    map = clampi(map, 0, 5);
    // Plain ranges come first, so that the later steps, which compare fields with one another,
    // work on legal values.
    footcloth = clampi(footcloth, 0, 1);
    jelly = clampi(jelly, 0, 5);
    covered = clampi(covered, 0, 1);
    // 9 and 11 are legal beside 0..5 and must bypass the clamp, which would turn them into 5.
    if (cover_kind != 9 && cover_kind != 11) cover_kind = clampi(cover_kind, 0, 5);
    cover_count = clampi(cover_count, 0, 300);
    cover_rows = clampi(cover_rows, 0, 20);
    cover_cols = clampi(cover_cols, 0, 20);
    // -1 stays legal for a position, as it means no point.
    cover_row = clampi(cover_row, -1, 20);
    cover_col = clampi(cover_col, -1, 20);
    cover_main = clampi(cover_main, 0, 1);
    // 2.
    bigstone_type = clampi(bigstone_type, 0, 8);
    bigstone_hits = clampi(bigstone_hits, 0, 16);
    bigstone_rows = clampi(bigstone_rows, 0, 20);
    bigstone_cols = clampi(bigstone_cols, 0, 20);
    bigstone_anchor.row = clampi(bigstone_anchor.row, -1, 20);
    bigstone_anchor.col = clampi(bigstone_anchor.col, -1, 20);
    bigstone_main = clampi(bigstone_main, 0, 1);
    collect_type = clampi(collect_type, 0, 9);
    // 3.
    new_type = clampi(new_type, 0, 4);
    new_type2 = clampi(new_type2, -1, 4);
    // At least 1, because of_create_by_new_type divides by the ratios.
    new_ratio = clampi(new_ratio, 1, 10000);
    new_ratio2 = clampi(new_ratio2, 1, 10000);
    // 4.
    symbol = clampi(symbol, -1, 13);
    // 5.
    auto no_top = [this] {
        top_covering = 0;
        top_covering_type = 0;
    };
    // The upper limit of the layers depends on the kind, so this chain needs an entry for a new
    // kind. A kind without one, like the cookies, keeps its layers and colour as given.
    const int k = obstacle_kind;
    if (k == obstacle_kind::stone) {
        obstacle_layers = clampi(obstacle_layers, 0, 5);
        obstacle_color = clampi(obstacle_color, -1, 7);
    } else if (k == obstacle_kind::stone_single) {
        obstacle_layers = clampi(obstacle_layers, 0, 1);
        obstacle_color = -1;
    } else if (k >= obstacle_kind::stone_10 && k <= obstacle_kind::stone_13) {
        obstacle_layers = clampi(obstacle_layers, 0, 3);
        // The 2x2 stones, and the big stone below, cannot have a top covering.
        no_top();
        obstacle_color = -1;
    } else if (k >= obstacle_kind::stone_20 && k <= obstacle_kind::stone_23) {
        obstacle_layers = clampi(obstacle_layers, 0, 6);
        no_top();
        obstacle_color = -1;
    } else if (k == obstacle_kind::factory) {
        obstacle_layers = clampi(obstacle_layers, 0, 4);
        obstacle_color = clampi(obstacle_color, -1, 7);
    } else if (k == obstacle_kind::charge) {
        obstacle_layers = clampi(obstacle_layers, 0, 201);
        obstacle_color = clampi(obstacle_color, -1, 7);
    } else if (k == obstacle_kind::firefly) {
        obstacle_layers = clampi(obstacle_layers, 0, 200);
        obstacle_color = -1;
    } else if (k == obstacle_kind::hard_stone) {
        obstacle_layers = clampi(obstacle_layers, 0, 5);
        obstacle_color = -1;
    } else if (k == obstacle_kind::mushroom || k == obstacle_kind::cover) {
        obstacle_layers = clampi(obstacle_layers, 0, 2);
        obstacle_color = -1;
    } else if (k == obstacle_kind::lotus) {
        obstacle_layers = clampi(obstacle_layers, 0, 2);
        lotus_touched = 0;
        obstacle_color = -1;
    } else if (k == obstacle_kind::bigstone) {
        obstacle_layers = clampi(obstacle_layers, 0, 20);
        no_top();
        obstacle_color = -1;
    }
    // 6.
    bottle_color = clampi(bottle_color, -1, 5);
    jelly_bear = clampi(jelly_bear, 0, 1);
    jelly_bear_rows = clampi(jelly_bear_rows, 0, 9);
    jelly_bear_cols = clampi(jelly_bear_cols, 0, 9);
    charge_tool = clampi(charge_tool, 0, 7);
    movable_count = clampi(movable_count, 0, 5);
    chocolate = clampi(chocolate, 0, 2);
    moveoil = clampi(moveoil, 0, 2);
    havechocolate = clampi(havechocolate, 0, 2);
    havetool = clampi(havetool, 0, 7);
    // Tool code 3 has no meaning of its own and becomes none here.
    if (havetool == 3) havetool = 0;
    // 7.
    if (haveobstacle.empty() || haveobstacle.size() > 20 ||
        std::string_view(kObstacleCodes).find(haveobstacle) == std::string_view::npos)
        haveobstacle = "0";
    // 8.
    tool = clampi(tool, 0, 12);
    tool_state = clampi(tool_state, 0, 4);
    timer = clampi(timer, 0, 30);
    color2 = clampi(color2, -1, 7);
    lock = clampi(lock, 0, 3);
    oil = clampi(oil, 0, 2);
    wind = clampi(wind, 0, 2);
    // 9.
    if (new_type == 0) new_type2 = -1;
    // 10.
    if (map != 1) {
        // Outside map 1 the place holds nothing, so contents and floor are dropped. With symbol
        // now empty, the next step clears the remaining piece fields.
        jelly_bear = 0;
        symbol = reduz_symbol::empty;
        lock = 0;
        oil = 0;
        wind = 0;
        moveoil = 0;
        jelly = 0;
        footcloth = 0;
        havechocolate = 0;
        havetool = 0;
        collect_type = 0;
        haveobstacle = "0";
    }
    // 11.
    auto no_movable = [this] {
        movable_count = 0;
        movable_kind = movable_kind::move_stone;
        bottle_color = -1;
    };
    // A cell has one kind of content, and symbol names it. The fields of the other kinds are
    // reset, so a stone with a leftover tool or chocolate count comes out as just a stone.
    if (symbol == reduz_symbol::obstacle) {
        chocolate = 0;
        tool = cell_tool::none;
        no_movable();
        lock = 0;
        oil = 0;
        // The stones with codes below 30 may keep their moveoil; the kinds from factory on may
        // not.
        if (obstacle_kind >= obstacle_kind::factory) moveoil = 0;
    } else {
        obstacle_kind = obstacle_kind::stone;
        obstacle_color = -1;
        obstacle_layers = 0;
        if (symbol == reduz_symbol::chocolate) {
            tool = cell_tool::none;
            no_movable();
            lock = 0;
            oil = 0;
            havechocolate = 0;
        } else if (symbol == reduz_symbol::movable) {
            chocolate = 0;
            tool = cell_tool::none;
            lock = 0;
            oil = 0;
            if (movable_kind == movable_kind::ghost) moveoil = 0;
            // A coin has a single state, so its count is forced to 1; the picture lookup names a
            // coin only at that count.
            if (movable_kind == movable_kind::coin) movable_count = 1;
            if (movable_kind != movable_kind::move_stone && movable_kind != movable_kind::move_static_stone && movable_kind != movable_kind::hard_move_stone) havechocolate = 0;
        } else {
            chocolate = 0;
            no_movable();
            havechocolate = 0;
            havetool = 0;
            haveobstacle = "0";
            // Goods and empty cells carry no special and cannot be locked or oiled.
            if (symbol == 12 || symbol == 13 || symbol == reduz_symbol::empty) {
                tool = cell_tool::none;
                lock = 0;
                oil = 0;
            }
            if (symbol == reduz_symbol::empty) {
                collect_type = 0;
                moveoil = 0;
            }
        }
    }
    // 12.
    if (tool == cell_tool::same || tool == cell_tool::wheel) {
        // The tool wins over the colour here. This must follow the step above, which removed the
        // tool from obstacles, chocolate and movables; run earlier, a stone with tool 5 would turn
        // into a colourless special.
        symbol = reduz_symbol::colourless_special;
    } else if (symbol == reduz_symbol::colourless_special) {
        tool = cell_tool::same;
    }
    // Code 3 is replaced by a row special.
    if (tool == 3) tool = cell_tool::row;
    // 13.
    if (symbol >= 0 && color2 == symbol) color2 = symbol == 0 ? 1 : symbol - 1;
    // 14.
    if (is_piece(symbol) && wind >= 1) {
        // Wind and a piece cannot share a cell, and the wind stays.
        tool = cell_tool::none;
        symbol = reduz_symbol::empty;
    } else if (symbol == 6 || symbol == 7) {
        // Colours 6 and 7 are replaced by a random one of 0..5, so formatting such a cell twice
        // from the same data can give different results.
        symbol = rand() % 6;
    }
    // 15.
    if (road) jelly = 0;
    // Jelly under a factory could never be reached, as hits leave the factory standing with its
    // last layer.
    if (symbol == reduz_symbol::obstacle && obstacle_kind == obstacle_kind::factory && obstacle_layers > 0) jelly = 0;
    if (symbol == reduz_symbol::obstacle && obstacle_kind == obstacle_kind::firefly && obstacle_layers >= 100) jelly = 0;
}

// ---------------------------------------------------------------------------
// Picture names

std::string ReduzCell::of_get_tex_file_symbol() const {
    // An empty string means there is nothing to name. The blank picture is returned for contents
    // that are known but have no picture name of their own here.
    if (!is_present() || symbol < 0) return "";
    const std::string blank = "batch_back_128.png";
    if (is_colour(symbol)) {
        const std::string c = std::to_string(symbol);
        switch (tool) {
            // These extras look like a plain piece; their badge comes separately from
            // of_get_tex_file_tool.
            case cell_tool::none:
            case cell_tool::add5seconds:
            case cell_tool::add5moves: return "f" + c + ".png";
            // Symbol 2 gives "timer_bomb2.png"; the remaining count is again named by
            // of_get_tex_file_tool.
            case cell_tool::timer_bomb: return "timer_bomb" + c + ".png";
            case cell_tool::egg: return "egg" + c + ".png";
            case cell_tool::luck: return "luck" + c + ".png";
            case cell_tool::row:
            case cell_tool::col:
            case cell_tool::bomb:
            case cell_tool::fish: return blank;
            default: return "";
        }
    }
    if (symbol == reduz_symbol::colourless_special) {
        if (tool == cell_tool::same) return blank;
        if (tool == cell_tool::wheel) return "wheel.png";
        return "";
    }
    if (symbol == reduz_symbol::obstacle) {
        const int n = obstacle_layers;
        const std::string ns = std::to_string(n);
        switch (obstacle_kind) {
            case obstacle_kind::stone:
                if (n < 1) return "";
                // Colour 3 with 2 layers gives "stone_color3_2.png", and without a colour the name
                // is "stone2.png".
                if (obstacle_color >= 0 && obstacle_color <= 7)
                    return "stone_color" + std::to_string(obstacle_color) + "_" + ns + ".png";
                return "stone" + ns + ".png";
            case obstacle_kind::hard_stone: return n >= 1 ? "hardstone" + ns + ".png" : "";
            case obstacle_kind::mushroom: return n >= 1 ? "mushroom" + ns + ".png" : "";
            case obstacle_kind::lotus: return "lotus" + ns + ".png";
            case obstacle_kind::stone_single: return n >= 1 ? blank : "";
            case obstacle_kind::stone_10: case 11: case 12: case obstacle_kind::stone_13:
            case obstacle_kind::stone_20: case 21: case 22: case obstacle_kind::stone_23:
            case obstacle_kind::factory: case obstacle_kind::charge: case obstacle_kind::firefly: case obstacle_kind::cookie_soft: case obstacle_kind::cookie_hard: case obstacle_kind::cover: case obstacle_kind::bigstone:
                return blank;
            default: return "";
        }
    }
    if (symbol == reduz_symbol::chocolate) return blank;
    if (symbol == reduz_symbol::movable) {
        const int n = movable_count;
        const std::string ns = std::to_string(n);
        switch (movable_kind) {
            case movable_kind::move_stone: return n >= 1 ? "move_stone" + ns + ".png" : "";
            case movable_kind::move_static_stone: return n >= 1 ? "move_static_stone" + ns + ".png" : "";
            case movable_kind::hard_move_stone: return n >= 1 ? "hard_move_stone" + ns + ".png" : "";
            case movable_kind::ghost: return n == 1 ? "move_stone_bug.png" : "";
            case movable_kind::bottle:
                // Count 2 is the bottle before its first hit, so it has no colour yet. At 1 the
                // colour chosen by that hit is part of the name.
                if (n == 2) return "bottle_empty.png";
                if (n == 1) return "bottle" + std::to_string(bottle_color) + ".png";
                return "";
            case movable_kind::coin: return n == 1 ? "target_coin_collect.png" : "";
            default: return "";
        }
    }
    if (symbol == 12 || symbol == 13) return blank;
    return "";
}

std::string ReduzCell::of_get_tex_file_tool() const {
    if (!is_present() || !is_colour(symbol)) return "";
    if (tool == cell_tool::add5seconds) return "add5seconds.png";
    if (tool == cell_tool::add5moves) return "add5moves.png";
    // A timer at 12 gives "num12.png". Only coloured cells get this far, so the other contents
    // never show a badge.
    if (tool == cell_tool::timer_bomb && timer >= 0) return "num" + std::to_string(timer) + ".png";
    return "";
}

std::string ReduzCell::of_get_big_stone_csb_file() const {
    if (!is_present()) return "";
    // Types outside 2..8, including 0 for no big stone, fall back to the layout of type 1.
    const int t = (bigstone_type >= 2 && bigstone_type <= 8) ? bigstone_type : 1;
    return "csb/csb_symbol/bigstone/node_symbol_bigstone_type" + std::to_string(t) + ".csb";
}

std::string ReduzCell::of_get_tool_png_name() const {
    if (!is_present()) return "";
    // Here only the colours 0..5 are served, unlike in of_get_tex_file_symbol, where 6 and 7 have
    // names as well.
    if (symbol >= 0 && symbol <= 5) {
        switch (tool) {
            case cell_tool::row: return "target_row.png";
            case cell_tool::col: return "target_col.png";
            case cell_tool::bomb: return "target_bomb.png";
            case cell_tool::fish: return "target_fish.png";
            default: return "";
        }
    }
    if (symbol == reduz_symbol::colourless_special && tool == cell_tool::same) return "same.png";
    if (symbol == reduz_symbol::colourless_special && tool == cell_tool::wheel) return "wheel.png";
    return "";
}
