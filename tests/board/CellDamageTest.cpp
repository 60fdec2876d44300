/*
 * Checks what hits do to a single cell, both to the layers over a piece and to the piece itself.
 * do_clear_by_reason applies one reason and returns whether the hit counted, which is not the same
 * as whether something changed. do_clear takes a queued list, refuses cells that can't be hit at
 * the moment, and otherwise stops at a hit that counted, except on a big stone. Two tables cover
 * the first method, and the shorter tests cover the second and the lookups that tell which reason
 * reaches a lock or a piece.
 */
#include <functional>

#include "BoardFixture.h"
#include "manager/ReduzManager.h"

namespace {

// The cells here stand alone and belong to no board. A default ReduzCell is present, clearable and
// empty, so a builder sets only what makes up the piece.
ReduzCell reduz(int colour) {
    ReduzCell c;
    c.symbol = colour;
    return c;
}
// Symbol 9 says that the cell holds an obstacle and obstacle_kind says which one, so both have to
// be set together.
ReduzCell obstacle(int kind, int layers, int colour = -1) {
    ReduzCell c;
    c.symbol = 9;
    c.obstacle_kind = kind;
    c.obstacle_layers = layers;
    c.obstacle_color = colour;
    return c;
}
// The count is what is left to hit. For a bottle (kind 4) it is a stage: at 2 the bottle is empty,
// a hit fills it and leaves 1, and the next hit breaks it.
ReduzCell movable(int kind, int count) {
    ReduzCell c;
    c.symbol = 11;
    c.movable_kind = kind;
    c.movable_count = count;
    return c;
}
// Takes the cell by value and returns the changed copy, so a builder's result can be adjusted
// inside a table row.
template <typename F>
ReduzCell with(ReduzCell c, F f) {
    f(c);
    return c;
}

struct HitCase {
    const char* name;
    ReduzCell cell;
    int reason;
    // The expected return value. False does not promise an untouched cell: a kind 20 obstacle goes
    // from 3 layers to 2 and still returns false.
    bool counted;
    // A predicate, because the fields worth checking differ from case to case.
    std::function<bool(const ReduzCell&)> after;
};

}  // namespace

class CellDamageTest : public BoardTest {};

TEST_F(CellDamageTest, EachReasonOnEachLayerAndObstacle) {
    // The board is needed for its colour count: a bottle filled by reason 3 must get a colour from
    // 0 to 3.
    make({"012", "120", "201", "012"}, 4);
    auto sym = [](int s) { return [s](const ReduzCell& c) { return c.symbol == s; }; };
    auto layers = [](int n) {
        // The symbol is checked along with the layers, so an obstacle that vanished can't pass on
        // its layer count alone.
        return [n](const ReduzCell& c) { return c.symbol == 9 && c.obstacle_layers == n; };
    };
    // This is the state straight after do_clear_by_reason, with kind -1. After do_clear the kind
    // reads 0 instead, as the locked stone test shows.
    auto broken = [](const ReduzCell& c) { return c.symbol == -1 && c.obstacle_kind == -1; };
    // Hits work from the outside in, one layer at a time: top covering before piece, lock before
    // oil, oil before move-oil. A firing line is an exception and loses its lock, oil and piece in
    // one hit, and reason 13 takes a locked piece together with both lock layers. Wind at 2 drops
    // to 1 for reason 4 and spares the stone under it, while reason 1 leaves the wind alone and
    // takes a layer off the stone.
    const HitCase cases[] = {
        // Guards and layers above the piece.
        {"reason 0", reduz(1), 0, false, sym(1)},
        {"wind left behind", with(reduz(1), [](ReduzCell& c) { c.wind = 1; }), 1, false, sym(1)},
        {"under a cover piece", with(reduz(1), [](ReduzCell& c) { c.covered = 1; }), 3, false, sym(1)},
        {"top covering first", with(reduz(1), [](ReduzCell& c) { c.top_covering = 2; }), 3, true,
         [](const ReduzCell& c) { return c.top_covering == 1 && c.symbol == 1; }},
        {"empty charge obstacle", obstacle(40, 0), 1, false, layers(0)},
        {"charge obstacle", obstacle(40, 5), 1, false, layers(5)},
        {"wind blown free by a bomb", with(obstacle(0, 2), [](ReduzCell& c) { c.wind = 2; }), 4, true,
         [](const ReduzCell& c) { return c.wind == 1 && c.obstacle_layers == 2; }},
        {"wind stays for a match", with(obstacle(0, 2), [](ReduzCell& c) { c.wind = 2; }), 1, true,
         [](const ReduzCell& c) { return c.wind == 2 && c.obstacle_layers == 1; }},
        {"wind sweeps a locked reduz", with(reduz(2), [](ReduzCell& c) { c.lock = 2; }), 13, true,
         [](const ReduzCell& c) { return c.symbol == -1 && c.lock == 0; }},
        {"wind sweeps chocolate", with(ReduzCell(), [](ReduzCell& c) { c.symbol = 10; c.chocolate = 2; }),
         13, true, sym(-1)},
        {"wind sweeps a move stone, hit not counted", movable(0, 2), 13, false, sym(-1)},
        {"wind passes a stone by", obstacle(0, 2), 13, true, layers(1)},
        {"lock", with(reduz(1), [](ReduzCell& c) { c.lock = 2; c.oil = 1; }), 1, true,
         [](const ReduzCell& c) { return c.lock == 1 && c.oil == 1 && c.symbol == 1; }},
        {"oil", with(reduz(1), [](ReduzCell& c) { c.oil = 1; c.moveoil = 1; }), 1, true,
         [](const ReduzCell& c) { return c.oil == 0 && c.moveoil == 1; }},
        {"move-oil", with(reduz(1), [](ReduzCell& c) { c.moveoil = 2; }), 1, true,
         [](const ReduzCell& c) { return c.moveoil == 1 && c.symbol == 1; }},
        {"firing line takes every layer at once",
         with(reduz(1), [](ReduzCell& c) { c.tool = 1; c.fire = true; c.lock = 2; c.oil = 1; }), 1, true,
         [](const ReduzCell& c) { return c.lock == 0 && c.oil == 0 && c.symbol == -1; }},
        {"firing fish from a combination takes a jelly",
         with(reduz(1), [](ReduzCell& c) { c.tool = 6; c.fire = true; c.from_combination = true; c.jelly = 2; }),
         1, true, [](const ReduzCell& c) { return c.jelly == 1 && c.symbol == -1; }},
        // Obstacles.
        {"stone", obstacle(0, 2), 1, true, layers(1)},
        {"stone last layer", obstacle(0, 1, 3), 3, true,
         [broken](const ReduzCell& c) { return broken(c) && c.obstacle_color == -1; }},
        {"single stone", obstacle(1, 1), 4, true, broken},
        {"firefly", obstacle(50, 3), 6, true, layers(2)},
        {"hard stone", obstacle(60, 2), 5, true, layers(1)},
        {"factory never below 1", obstacle(30, 1, 2), 1, true, layers(1)},
        {"2x2 stone first family", obstacle(11, 3), 1, true, layers(2)},
        {"2x2 first family ignores group hit while layered", obstacle(10, 2), 8, false, layers(2)},
        {"2x2 first family last layer waits", with(obstacle(12, 1), [](ReduzCell& c) { c.obstacle_ready = true; }),
         7, false, layers(1)},
        {"2x2 first family not ready", obstacle(13, 1), 8, false, layers(1)},
        {"2x2 first family group hit", with(obstacle(13, 1), [](ReduzCell& c) { c.obstacle_ready = true; }), 8,
         true, broken},
        {"2x2 second family loses a layer, not counted", obstacle(20, 3), 1, false, layers(2)},
        {"2x2 second family group hit", with(obstacle(22, 1), [](ReduzCell& c) { c.obstacle_ready = true; }), 10,
         true, broken},
        {"2x2 second family wrong group", with(obstacle(22, 1), [](ReduzCell& c) { c.obstacle_ready = true; }), 8,
         false, layers(1)},
        {"soft cookie box", obstacle(51, 3), 1, true, layers(2)},
        {"cookie box on its goal", obstacle(51, 3), 12, true, broken},
        {"hard cookie box last layer", obstacle(52, 1), 4, true, broken},
        {"mushroom group", with(obstacle(70, 1), [](ReduzCell& c) { c.obstacle_ready = true; }), 11, true, broken},
        {"mushroom by a match", with(obstacle(70, 1), [](ReduzCell& c) { c.obstacle_ready = true; }), 1, false,
         layers(1)},
        {"lotus keeps a layer, not counted", with(obstacle(90, 2), [](ReduzCell& c) { c.lotus_touched = 1; }), 1,
         false, [](const ReduzCell& c) { return c.obstacle_layers == 1 && c.lotus_touched == 0; }},
        {"lotus last layer", obstacle(90, 1), 1, true, sym(-1)},
        {"big stone main cell",
         with(obstacle(100, 4), [](ReduzCell& c) { c.bigstone_main = 1; c.bigstone_type = 2; c.bigstone_hits = 3; }),
         1, true, [](const ReduzCell& c) { return c.bigstone_hits == 2; }},
        {"big stone other cell",
         with(obstacle(100, 4), [](ReduzCell& c) { c.bigstone_type = 2; c.bigstone_hits = 3; }), 1, false,
         [](const ReduzCell& c) { return c.bigstone_hits == 3; }},
        {"under a cover (kind 80)", obstacle(80, 1), 1, false, layers(1)},
        // Chocolate, movable pieces, goods, empty cells, pieces.
        {"chocolate", with(ReduzCell(), [](ReduzCell& c) { c.symbol = 10; c.chocolate = 2; }), 3, true,
         [](const ReduzCell& c) { return c.symbol == 10 && c.chocolate == 1; }},
        {"bug takes no damage", movable(1, 1), 4, false, sym(11)},
        {"move stone", movable(0, 1), 1, true, sym(-1)},
        {"hard move stone", movable(3, 2), 4, true, [](const ReduzCell& c) { return c.movable_count == 1; }},
        {"coin", movable(5, 1), 3, true, sym(-1)},
        {"empty bottle filled by a match", movable(4, 2), 1, true,
         [](const ReduzCell& c) { return c.movable_count == 1 && c.bottle_color == 0; }},
        {"bottle keeps the match colour",
         with(movable(4, 2), [](ReduzCell& c) { c.bottle_color = 3; }), 1, true,
         [](const ReduzCell& c) { return c.movable_count == 1 && c.bottle_color == 3; }},
        {"bottle filled by a line gets a board colour", movable(4, 2), 3, true,
         [](const ReduzCell& c) { return c.bottle_color >= 0 && c.bottle_color < 4; }},
        {"full bottle breaks", with(movable(4, 1), [](ReduzCell& c) { c.bottle_color = 2; }), 1, true, sym(-1)},
        {"goods stay for a line", with(ReduzCell(), [](ReduzCell& c) { c.symbol = 12; }), 3, false, sym(12)},
        {"goods collected by a match", with(ReduzCell(), [](ReduzCell& c) { c.symbol = 13; }), 1, true, sym(-1)},
        {"empty jelly by a bomb", with(ReduzCell(), [](ReduzCell& c) { c.jelly = 2; }), 4, false,
         [](const ReduzCell& c) { return c.jelly == 1; }},
        {"empty jelly kept by a colour-bomb ray", with(ReduzCell(), [](ReduzCell& c) { c.jelly = 2; }), 5, false,
         [](const ReduzCell& c) { return c.jelly == 2; }},
        {"reduz on jelly", with(reduz(2), [](ReduzCell& c) { c.jelly = 1; }), 1, true,
         [](const ReduzCell& c) { return c.symbol == -1 && c.jelly == 0; }},
        {"fresh bomb is set off and stays", with(reduz(2), [](ReduzCell& c) { c.tool = 4; c.tool_state = 1; }), 1,
         true, [](const ReduzCell& c) {
             // A bomb is cleared in two stages. The first hit moves tool_state from 1 to 2, sets
             // fire and makes the cell unclearable for now, while the piece stays. A bomb in state
             // 3 goes to 4 in the same way but also asks for another hit through hit_again.
             return c.symbol == 2 && c.tool_state == 2 && !c.clearable && c.fire && !c.hit_again;
         }},
        {"big bomb is set off and hits again", with(reduz(2), [](ReduzCell& c) { c.tool = 4; c.tool_state = 3; }),
         1, true, [](const ReduzCell& c) { return c.symbol == 2 && c.tool_state == 4 && c.hit_again; }},
        {"set-off bomb goes", with(reduz(2), [](ReduzCell& c) { c.tool = 4; c.tool_state = 2; }), 1, true, sym(-1)},
        {"bomb in a combination goes",
         with(reduz(2), [](ReduzCell& c) { c.tool = 4; c.tool_state = 1; c.in_combination = true; }), 1, true,
         sym(-1)},
        {"colour bomb", with(ReduzCell(), [](ReduzCell& c) { c.symbol = 8; c.tool = 5; }), 9, true, sym(-1)},
    };
    for (const HitCase& c : cases) {
        // The table is const and a hit changes the cell, so each case is run on a copy.
        ReduzCell cell = c.cell;
        EXPECT_EQ(cell.do_clear_by_reason(c.reason), c.counted) << c.name;
        EXPECT_TRUE(c.after(cell)) << c.name;
    }
}

// A lock and two stone layers take three calls, although three reasons are queued from the start,
// because one call ends at the first hit that counts.
TEST_F(CellDamageTest, LockedStoneNeedsOneSweepPerCountedHit) {
    ReduzCell cell = obstacle(0, 2);
    cell.lock = 1;
    ReduzCellClear rec;
    rec.reasons = {1, 1, 1};
    // The first reason is spent on the lock, which goes from 1 to 0, and the other two are not
    // tried on the stone.
    EXPECT_TRUE(cell.do_clear(rec));
    EXPECT_EQ(cell.lock, 0);
    EXPECT_EQ(cell.obstacle_layers, 2);
    // do_clear leaves the record as it was, so the same list serves again: this call takes the
    // layers from 2 to 1 and the next one removes the piece.
    EXPECT_TRUE(cell.do_clear(rec));
    EXPECT_EQ(cell.obstacle_layers, 1);
    EXPECT_TRUE(cell.do_clear(rec));
    EXPECT_EQ(cell.symbol, -1);
    EXPECT_EQ(cell.obstacle_kind, 0);  // reset once the piece is gone
}

// Unlike other pieces, a big stone takes several hits in one call. Six are queued and four are
// applied, so 10 becomes 6.
TEST_F(CellDamageTest, BigStoneTakesUpToFourHitsAStep) {
    ReduzCell cell = obstacle(100, 4);
    // Only the main cell keeps the hit count; without this flag hits on the stone would not count.
    cell.bigstone_main = 1;
    cell.bigstone_type = 3;
    cell.bigstone_hits = 10;
    ReduzCellClear rec;
    rec.reasons = {1, 4, 3, 1, 1, 1};
    EXPECT_TRUE(cell.do_clear(rec));
    EXPECT_EQ(cell.bigstone_hits, 6);
}

TEST_F(CellDamageTest, ApplyingHitsIsRefusedForHeldBusyOrWaitingCells) {
    ReduzCellClear one;
    one.reasons = {1};
    ReduzCell held = reduz(1);
    // SetUp puts the clock at 100, so the hold lasts until 100.3. The first call is refused and
    // leaves the piece alone, and moving the clock to 100.31 lets the same hit through.
    held.hold_until = g->frame_time + 0.3;
    EXPECT_FALSE(held.do_clear(one));
    g->frame_time += 0.31;
    EXPECT_TRUE(held.do_clear(one));

    // A cell that is not clearable turns the hit away even with no hold running, which is what
    // keeps a bomb that has just been set off in place.
    ReduzCell waiting = reduz(1);
    waiting.clearable = false;
    EXPECT_FALSE(waiting.do_clear(one));
    ReduzCell absent = reduz(1);
    absent.map = 0;
    EXPECT_FALSE(absent.do_clear(one));
    ReduzCell plain = reduz(1);
    // With no reason queued there is nothing to apply, so an ordinary piece reports false too.
    EXPECT_FALSE(plain.do_clear(ReduzCellClear()));
}

// Two hits are queued, and a bomb already in state 2 would be removed by one. The call therefore
// has to end after the first hit, which takes the state from 1 to 2 and keeps the piece with its
// main colour.
TEST_F(CellDamageTest, SetOffBombStopsAndDropsItsSecondColour) {
    ReduzCell bomb = reduz(2);
    bomb.tool = 4;
    bomb.tool_state = 1;
    bomb.color2 = 4;
    ReduzCellClear rec;
    rec.reasons = {1, 1};
    EXPECT_TRUE(bomb.do_clear(rec));
    EXPECT_EQ(bomb.tool_state, 2);
    EXPECT_EQ(bomb.color2, -1);
    EXPECT_EQ(bomb.symbol, 2);
}

// The cell stays on the board after its piece is gone, so marks left on it would pass to whatever
// piece comes next. do_clear resets them all, using 0 for the tool and the collect types and -1
// for the second colour.
TEST_F(CellDamageTest, ClearedPieceLosesItsMarks) {
    ReduzCell cell = reduz(1);
    cell.tool = 9;
    cell.collect_type = 3;
    cell.task_collect_type = 2;
    cell.festival_collect_type = 1;
    cell.color2 = 4;
    ReduzCellClear rec;
    rec.reasons = {1};
    EXPECT_TRUE(cell.do_clear(rec));
    EXPECT_EQ(cell.tool, 0);
    EXPECT_EQ(cell.collect_type, 0);
    EXPECT_EQ(cell.task_collect_type, 0);
    EXPECT_EQ(cell.festival_collect_type, 0);
    EXPECT_EQ(cell.color2, -1);
}

TEST_F(CellDamageTest, ReasonThatReachesThePiece) {
    ReduzCell cell = reduz(1);
    cell.lock = 1;
    cell.oil = 1;
    ReduzCellClear rec;
    // The reasons are matched to the layers in order: 4 is spent on the lock, 3 on the oil, and 1
    // is the first to reach the piece. Both lookups only work this out and leave the layers in
    // place, so they can be asked one after the other.
    rec.reasons = {4, 3, 1};
    EXPECT_EQ(cell.of_get_clear_symbol_reason(rec), 1);
    EXPECT_EQ(cell.of_get_clear_lock_reason(rec), 4);
    // A single reason is used up by the lock, so nothing reaches the piece and the answer is 0.
    rec.reasons = {4};
    EXPECT_EQ(cell.of_get_clear_symbol_reason(rec), 0);
    // Without a lock no reason is spent on one, even though a hit is still queued.
    cell.lock = 0;
    EXPECT_EQ(cell.of_get_clear_lock_reason(rec), 0);
}

TEST_F(CellDamageTest, EveryReasonAgainstEveryKind) {
    make({"012", "120", "201", "012"}, 4);
    // Whether each reason 1..13 counts as a hit, in reason order.
    struct Row {
        const char* name;
        ReduzCell cell;
        // Position i stands for reason i + 1. The single F in TTTTTTTFTTTTT is at index 7, so only
        // reason 8 fails to count.
        const char* counted;
    };
    // Marks an obstacle as ready for its group hit, which the 2x2 kinds and the mushroom need on
    // their last layer before they can break.
    auto ready = [](ReduzCell c) {
        c.obstacle_ready = true;
        return c;
    };
    // The ready rows show that a group obstacle answers to one reason only: 8 for kind 10, 10 for
    // kind 20 and 11 for kind 70. A top covering takes the hit itself, so all thirteen reasons
    // count over a kind 21 obstacle, while a bare kind 20 with as many layers counts none. The F
    // at the end of the move stone rows is reason 13, which, as the first table shows, sweeps the
    // piece away without counting it.
    const Row rows[] = {
        {"reduz", reduz(1), "TTTTTTTTTTTTT"},
        {"locked reduz", with(reduz(1), [](ReduzCell& c) { c.lock = 1; }), "TTTTTTTTTTTTT"},
        {"oiled reduz", with(reduz(1), [](ReduzCell& c) { c.oil = 1; }), "TTTTTTTTTTTTT"},
        {"move-oiled reduz", with(reduz(1), [](ReduzCell& c) { c.moveoil = 1; }), "TTTTTTTTTTTTT"},
        {"top covering", with(obstacle(21, 3), [](ReduzCell& c) { c.top_covering = 1; }), "TTTTTTTTTTTTT"},
        {"wind on a stone", with(obstacle(0, 2), [](ReduzCell& c) { c.wind = 2; }), "TTTTTTTTTTTTT"},
        {"wind left behind", with(reduz(1), [](ReduzCell& c) { c.wind = 1; }), "FFFFFFFFFFFFF"},
        {"under a cover", with(reduz(1), [](ReduzCell& c) { c.covered = 1; }), "FFFFFFFFFFFFF"},
        {"stone", obstacle(0, 2), "TTTTTTTTTTTTT"},
        {"single stone", obstacle(1, 1), "TTTTTTTTTTTTT"},
        {"2x2 first family, layered", obstacle(10, 2), "TTTTTTTFTTTTT"},
        {"2x2 first family, ready", ready(obstacle(10, 1)), "FFFFFFFTFFFFF"},
        {"2x2 second family, layered", obstacle(20, 3), "FFFFFFFFFFFFF"},
        {"2x2 second family, ready", ready(obstacle(20, 1)), "FFFFFFFFFTFFF"},
        {"factory", obstacle(30, 2, 1), "TTTTTTTTTTTTT"},
        {"charge obstacle", obstacle(40, 5, 1), "FFFFFFFFFFFFF"},
        {"firefly", obstacle(50, 5), "TTTTTTTTTTTTT"},
        {"soft cookie box", obstacle(51, 3), "TTTTTTTTTTTTT"},
        {"hard cookie box", obstacle(52, 3), "TTTTTTTTTTTTT"},
        {"hard stone", obstacle(60, 3), "TTTTTTTTTTTTT"},
        {"mushroom, layered", obstacle(70, 2), "FFFFFFFFFFFFF"},
        {"mushroom, ready", ready(obstacle(70, 1)), "FFFFFFFFFFTFF"},
        {"cover cell", obstacle(80, 1), "FFFFFFFFFFFFF"},
        {"lotus, layered", obstacle(90, 2), "FFFFFFFFFFFFF"},
        {"lotus, last layer", obstacle(90, 1), "TTTTTTTTTTTTT"},
        {"big stone, main cell",
         with(obstacle(100, 4), [](ReduzCell& c) { c.bigstone_main = 1; c.bigstone_type = 1; c.bigstone_hits = 4; }),
         "TTTTTTTTTTTTT"},
        {"big stone, other cell", with(obstacle(100, 4), [](ReduzCell& c) { c.bigstone_type = 1; }), "FFFFFFFFFFFFF"},
        {"chocolate", with(ReduzCell(), [](ReduzCell& c) { c.symbol = 10; c.chocolate = 2; }), "TTTTTTTTTTTTT"},
        {"move stone", movable(0, 2), "TTTTTTTTTTTTF"},
        {"bug", movable(1, 1), "FFFFFFFFFFFFF"},
        {"move-static stone", movable(2, 2), "TTTTTTTTTTTTF"},
        {"hard move stone", movable(3, 2), "TTTTTTTTTTTTF"},
        {"bottle", movable(4, 2), "TTTTTTTTTTTTT"},
        {"coin", movable(5, 1), "TTTTTTTTTTTTT"},
        {"goods", with(ReduzCell(), [](ReduzCell& c) { c.symbol = 12; }), "TFFFFFFFFFFFF"},
        {"empty cell on jelly", with(ReduzCell(), [](ReduzCell& c) { c.jelly = 2; }), "FFFFFFFFFFFFF"},
        {"colour bomb", with(ReduzCell(), [](ReduzCell& c) { c.symbol = 8; c.tool = 5; }), "TTTTTTTTTTTTT"},
        {"fresh bomb", with(reduz(3), [](ReduzCell& c) { c.tool = 4; c.tool_state = 1; }), "TTTTTTTTTTTTT"},
    };
    for (const Row& row : rows) {
        std::string got;
        for (int reason = 1; reason <= 13; ++reason) {
            // A fresh copy for each reason keeps an earlier hit from wearing the piece down, so
            // the letters do not depend on one another.
            ReduzCell cell = row.cell;
            got += cell.do_clear_by_reason(reason) ? 'T' : 'F';
        }
        // Comparing the whole string shows in one failure message each reason that went wrong for
        // this kind.
        EXPECT_EQ(got, row.counted) << row.name;
    }
}
