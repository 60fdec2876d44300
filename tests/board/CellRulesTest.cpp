/*
 * Checks the rules a single ReduzCell keeps: which field values survive of_format, when a piece
 * may swap or fall, what travels along in an exchange, clone or copy, and what a generator cell
 * emits. A cell is mostly built in place, given a few fields and asked for one result, so fields a
 * test leaves alone keep their defaults. Tests that need goals, the frame time or the task list
 * reach them through goals and g, which are shared state outside the cell. Generator tests depend
 * on random draws, so they repeat a spawn or accept a span of counts.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>

#include "BoardFixture.h"
#include "baby/BabyTask.h"
#include "manager/ReduzManager.h"

class CellRulesTest : public BoardTest {};

// Every row starts from a default cell, applies setup, runs of_format once and inspects the
// result. A row therefore shows the combined effect of all format rules on that input, not of one
// rule alone.
TEST_F(CellRulesTest, FormatBringsFieldsIntoRangeAndAgreement) {
    // setup and check are plain function pointers, so the lambdas in the table must stay
    // captureless. A row that needs outside data would not compile.
    struct Case {
        const char* name;
        void (*setup)(ReduzCell&);
        bool (*check)(const ReduzCell&);
    };
    // Some rows depend on several fields agreeing. Symbol 7 alone is out of range and gets a
    // random colour, so only the range 0..5 can be checked, while symbol 7 with tool 7 becomes the
    // colourless 8. A second colour equal to the first moves one down, 3 to 2, but 0 has nothing
    // below it and moves up to 1. Obstacle layers are capped per kind: 9 becomes 5 for kind 0, and
    // 3 becomes 1 for kind 1.
    const Case cases[] = {
        {"colour 7 becomes a random colour 0..5", [](ReduzCell& c) { c.symbol = 7; },
         [](const ReduzCell& c) { return c.symbol >= 0 && c.symbol <= 5; }},
        {"a wheel is colourless", [](ReduzCell& c) { c.symbol = 7; c.tool = 7; },
         [](const ReduzCell& c) { return c.symbol == 8 && c.tool == 7; }},
        {"symbol 8 without a colourless tool is a colour bomb", [](ReduzCell& c) { c.symbol = 8; c.tool = 1; },
         [](const ReduzCell& c) { return c.tool == 5; }},
        {"tool 3 is a row line", [](ReduzCell& c) { c.symbol = 2; c.tool = 3; },
         [](const ReduzCell& c) { return c.tool == 1; }},
        {"absent position keeps nothing", [](ReduzCell& c) { c.map = 0; c.jelly = 3; c.symbol = 2; c.lock = 2; },
         [](const ReduzCell& c) { return c.jelly == 0 && c.symbol == -1 && c.lock == 0; }},
        {"a reduz hides no obstacle", [](ReduzCell& c) { c.symbol = 1; c.haveobstacle = "H"; },
         [](const ReduzCell& c) { return c.haveobstacle == "0"; }},
        {"unknown obstacle code", [](ReduzCell& c) { c.symbol = 11; c.movable_count = 1; c.haveobstacle = "Z"; },
         [](const ReduzCell& c) { return c.haveobstacle == "0"; }},
        {"long obstacle code", [](ReduzCell& c) { c.symbol = 11; c.movable_count = 1; c.haveobstacle = std::string(21, 'A'); },
         [](const ReduzCell& c) { return c.haveobstacle == "0"; }},
        {"known obstacle code stays", [](ReduzCell& c) { c.symbol = 11; c.movable_count = 1; c.haveobstacle = "H"; },
         [](const ReduzCell& c) { return c.haveobstacle == "H"; }},
        {"a piece under wind is removed", [](ReduzCell& c) { c.symbol = 2; c.tool = 1; c.wind = 1; },
         [](const ReduzCell& c) { return c.symbol == -1 && c.tool == 0 && c.wind == 1; }},
        {"second colour differs from the first", [](ReduzCell& c) { c.symbol = 0; c.color2 = 0; },
         [](const ReduzCell& c) { return c.color2 == 1; }},
        {"second colour one below", [](ReduzCell& c) { c.symbol = 3; c.color2 = 3; },
         [](const ReduzCell& c) { return c.color2 == 2; }},
        {"obstacle loses lock, oil and tool",
         [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 0; c.obstacle_layers = 9; c.lock = 2; c.tool = 4; },
         [](const ReduzCell& c) { return c.lock == 0 && c.tool == 0 && c.obstacle_layers == 5; }},
        {"single stone has one layer and no colour",
         [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 1; c.obstacle_layers = 3; c.obstacle_color = 2; },
         [](const ReduzCell& c) { return c.obstacle_layers == 1 && c.obstacle_color == -1; }},
        {"factory drops its jelly",
         [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 30; c.obstacle_layers = 2; c.jelly = 2; },
         [](const ReduzCell& c) { return c.jelly == 0; }},
        {"a non-obstacle loses obstacle fields", [](ReduzCell& c) { c.symbol = 2; c.obstacle_layers = 3; },
         [](const ReduzCell& c) { return c.obstacle_layers == 0 && c.obstacle_color == -1; }},
        {"a coin has one hit point", [](ReduzCell& c) { c.symbol = 11; c.movable_kind = 5; c.movable_count = 4; },
         [](const ReduzCell& c) { return c.movable_count == 1; }},
        {"empty cell loses lock and collect mark", [](ReduzCell& c) { c.lock = 2; c.collect_type = 3; },
         [](const ReduzCell& c) { return c.lock == 0 && c.collect_type == 0; }},
        {"generator without a kind has no second kind",
         [](ReduzCell& c) { c.is_new = true; c.new_type2 = 3; c.new_ratio = 0; c.new_ratio2 = -1; },
         [](const ReduzCell& c) { return c.new_type2 == -1 && c.new_ratio == 1 && c.new_ratio2 == 1; }},
        {"conveyor cell has no jelly", [](ReduzCell& c) { c.symbol = 1; c.road = true; c.jelly = 2; },
         [](const ReduzCell& c) { return c.jelly == 0; }},
    };
    for (const Case& k : cases) {
        // A fresh cell per row keeps the fields set by one setup from leaking into the next.
        ReduzCell cell;
        k.setup(cell);
        cell.of_format();
        EXPECT_TRUE(k.check(cell)) << k.name;
    }
}

TEST_F(CellRulesTest, FormatClampsEachEndOfARange) {
    // The pointer to member lets one loop drive different fields. It only accepts int32_t fields,
    // so a field of another type needs its own test.
    struct Range {
        int32_t ReduzCell::*field;
        int32_t low, high;
    };
    // These fields are clamped independently of the rest of the default cell. A field that
    // of_format also changes because of the symbol or obstacle kind would not fit this table.
    const Range ranges[] = {{&ReduzCell::cover_count, 0, 300},
                            {&ReduzCell::cover_row, -1, 20},
                            {&ReduzCell::new_ratio, 1, 10000},
                            {&ReduzCell::bigstone_hits, 0, 16}};
    for (const Range& k : ranges) {
        // Probes both sides of each limit and the extremes of the type. For 0..300 the inner
        // values are -1, 0, 1, 299, 300 and 301, which must come back as 0, 0, 1, 299, 300 and
        // 300.
        const int64_t values[] = {INT32_MIN, k.low - 1, k.low, k.low + 1, k.high - 1, k.high, k.high + 1, INT32_MAX};
        for (const int64_t v : values) {
            ReduzCell cell;
            cell.*k.field = static_cast<int32_t>(v);
            cell.of_format();
            // std::clamp works on int64_t here so that the value and both limits share one type,
            // as the template requires.
            EXPECT_EQ(cell.*k.field, std::clamp<int64_t>(v, k.low, k.high)) << k.low << ".." << k.high << " from " << v;
        }
    }
}

TEST_F(CellRulesTest, SwapAndFallPredicates) {
    ReduzCell walled;
    walled.symbol = 2;
    // Walls on all four sides stop an ordinary piece from moving or swapping. With tool 4 the same
    // walled cell becomes exchangeable again, so the tool is an exception to the wall rule and the
    // order of these checks matters.
    walled.bar_top = walled.bar_left = walled.bar_right = walled.bar_bottom = true;
    EXPECT_FALSE(walled.can_move());
    EXPECT_FALSE(walled.can_move_exchange());
    walled.tool = 4;
    EXPECT_TRUE(walled.can_move_exchange());
    EXPECT_TRUE(walled.can_move_except_bar());

    ReduzCell plain;
    plain.symbol = 1;
    EXPECT_TRUE(plain.can_move_exchange());
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda
    // would have its own type and the braced list could not be deduced.
    for (auto block : {+[](ReduzCell& c) { c.lock = 1; }, +[](ReduzCell& c) { c.oil = 1; },
                       +[](ReduzCell& c) { c.top_covering = 1; }, +[](ReduzCell& c) { c.moveoil = 1; },
                       +[](ReduzCell& c) { c.wind = 2; }, +[](ReduzCell& c) { c.map = 0; },
                       +[](ReduzCell& c) { c.symbol = 11; c.movable_kind = 2; c.movable_count = 1; },
                       +[](ReduzCell& c) { c.symbol = 10; c.chocolate = 1; }}) {
        // Each blocker is applied to a new copy of the swappable piece, so a refusal can only come
        // from that one change.
        ReduzCell c = plain;
        block(c);
        EXPECT_FALSE(c.can_move_exchange());
    }
    ReduzCell moveoiled = plain;
    moveoiled.moveoil = 1;
    EXPECT_TRUE(moveoiled.can_move());  // move-oil only stops swaps
}

// Direction 1 is a straight fall, 2 comes from the upper left and 3 from the upper right. A
// straight fall has a single edge to cross, so a wall recorded on either side of it is enough to
// stop the piece.
TEST_F(CellRulesTest, FallingAcrossWalls) {
    struct Case {
        const char* name;
        bool src_bottom, src_right, src_left, dst_top, dst_left, dst_right;
        int direction;
        bool open;
    };
    // A diagonal fall has two ways round the corner: sideways and then down, or down and then
    // sideways. From the upper left, a floor under the source shuts only the lower way, and a roof
    // over the destination shuts only the top one, so each alone leaves the fall open. Both ways
    // must be shut before the answer is false.
    const Case cases[] = {
        {"straight, open", false, false, false, false, false, false, 1, true},
        {"straight, floor under source", true, false, false, false, false, false, 1, false},
        {"straight, roof over destination", false, false, false, true, false, false, 1, false},
        {"from upper left, both routes shut", true, true, false, false, true, false, 2, false},
        {"from upper left, top route open", true, false, false, false, false, false, 2, true},
        {"from upper left, lower route open", false, false, false, true, false, false, 2, true},
        {"from upper right, both routes shut", true, false, true, true, false, true, 3, false},
        {"from upper right, lower route open", false, false, true, true, false, false, 3, true},
    };
    for (const Case& k : cases) {
        ReduzCell src, dst;
        src.symbol = 1;
        src.bar_bottom = k.src_bottom;
        src.bar_right = k.src_right;
        src.bar_left = k.src_left;
        dst.bar_top = k.dst_top;
        dst.bar_left = k.dst_left;
        dst.bar_right = k.dst_right;
        EXPECT_EQ(dst.can_down_from(&src, k.direction), k.open) << k.name;
    }
    // A missing source and a source without a piece both answer false, so the caller need not test
    // for them first.
    ReduzCell dst, empty;
    EXPECT_FALSE(dst.can_down_from(nullptr, 1));
    EXPECT_FALSE(dst.can_down_from(&empty, 1));
}

// An exchange swaps what belongs to the piece, here symbol, tool and lock. Jelly, walls and
// footcloth belong to the position and stay where they were, so a keeps its jelly of 2 although
// its piece leaves.
TEST_F(CellRulesTest, ExchangeMovesContentButNotPosition) {
    ReduzCell a, b;
    a.symbol = 1;
    a.tool = 4;
    a.tool_state = 1;
    a.jelly = 2;
    a.bar_top = true;
    b.symbol = 3;
    b.lock = 1;
    b.footcloth = 1;
    EXPECT_TRUE(ReduzCell::do_exchange(&a, &b));
    EXPECT_EQ(a.symbol, 3);
    EXPECT_EQ(a.lock, 1);
    EXPECT_EQ(a.jelly, 2);
    EXPECT_TRUE(a.bar_top);
    EXPECT_EQ(a.footcloth, 0);
    EXPECT_EQ(b.symbol, 1);
    EXPECT_EQ(b.tool, 4);
    EXPECT_EQ(b.jelly, 0);
    EXPECT_EQ(b.footcloth, 1);
    // With a null partner the exchange reports false and must leave the first cell untouched,
    // which the next check confirms through the symbol it already received.
    EXPECT_FALSE(ReduzCell::do_exchange(&a, nullptr));
    EXPECT_EQ(a.symbol, 3);
}

// Jelly and top covering go into the clone, but portal links, the cover count and the held flag
// start again at their empty values.
TEST_F(CellRulesTest, CloneLeavesPortalsCoversAndHeldBehind) {
    ReduzCell a;
    a.symbol = 2;
    a.jelly = 1;
    a.top_covering = 1;
    a.from_points = {{1, 1}};
    a.cover_count = 5;
    a.held = true;
    // of_clone hands back a heap object that the caller owns, hence the delete at the end.
    ReduzCell* copy = a.of_clone();
    EXPECT_EQ(copy->symbol, 2);
    EXPECT_EQ(copy->jelly, 1);
    EXPECT_EQ(copy->top_covering, 1);
    EXPECT_TRUE(copy->from_points.empty());
    EXPECT_EQ(copy->cover_count, 0);
    EXPECT_FALSE(copy->held);
    delete copy;
}

// Source and destination are given different values on both sides of the rule. Piece and position
// fields, even map 0, must arrive, while cover fields, held and the portal links must stay those
// of the destination.
TEST_F(CellRulesTest, CopyAllKeepsTheDestinationsCoverHeldAndLinks) {
    ReduzCell from, to;
    from.map = 0;
    from.jelly_bear_anchor = {2, 3};
    from.symbol = 5;
    from.havetool = 2;
    from.task_collect_type = 4;
    from.from_combination = true;
    from.hold_until = 1.5;
    from.haveobstacle = "ABC";
    from.covered = 1;
    from.cover_kind = 3;
    from.cover_main = 1;
    from.held = true;
    from.to_points = {{0, 0}};
    to.cover_row = 4;
    to.cover_count = 7;
    to.from_points = {{1, 1}};
    ReduzCell::of_copy_all(&from, &to);
    EXPECT_EQ(to.map, 0);
    EXPECT_EQ(to.jelly_bear_anchor, CellPoint(2, 3));
    EXPECT_EQ(to.symbol, 5);
    EXPECT_EQ(to.havetool, 2);
    EXPECT_EQ(to.task_collect_type, 4);
    EXPECT_TRUE(to.from_combination);
    EXPECT_EQ(to.hold_until, 1.5);
    EXPECT_EQ(to.haveobstacle, "ABC");
    // The source had 1, 3 and 1 in these three fields, so zeros prove that they were skipped. Row
    // 4 and count 7 below were set on the destination and prove that it was not reset either.
    EXPECT_EQ(to.covered, 0);
    EXPECT_EQ(to.cover_kind, 0);
    EXPECT_EQ(to.cover_main, 0);
    EXPECT_EQ(to.cover_row, 4);
    EXPECT_EQ(to.cover_count, 7);
    EXPECT_FALSE(to.held);
    EXPECT_EQ(to.from_points, std::vector<CellPoint>({{1, 1}}));
    EXPECT_TRUE(to.to_points.empty());
    ReduzCell::of_copy_all(&to, &to);  // onto itself: nothing changes
    EXPECT_EQ(to.symbol, 5);
    EXPECT_EQ(to.cover_row, 4);
}

TEST_F(CellRulesTest, NewSpecialIsHeldFromTheSweepThatMadeIt) {
    ReduzCell cell;
    cell.symbol = 2;
    // Tool 0 and colour 9 are refused, so a false result means that no special was made.
    EXPECT_FALSE(cell.of_create_tool(2, 0));
    EXPECT_FALSE(cell.of_create_tool(9, 1));
    EXPECT_TRUE(cell.of_create_tool(2, 4));
    EXPECT_EQ(cell.tool_state, 1);
    // The hold is an absolute time, 0.3 past the current frame time, and not a remaining duration.
    EXPECT_DOUBLE_EQ(cell.hold_until, g->frame_time + 0.3);
    // Tool 5 has no colour of its own: colour 2 is passed in, yet the symbol ends as 8.
    EXPECT_TRUE(cell.of_create_tool(2, 5));
    EXPECT_EQ(cell.symbol, 8);
}

// A colour counts as wanted while its real count is below its target. With target 5 and real 0 a
// piece of colour 3 may not become a special, and once real reaches 5 it may again.
TEST_F(CellRulesTest, NoSpecialOnAColourStillWanted) {
    make({"012", "120", "201", "012"});
    ReduzCell cell;
    cell.symbol = 3;
    EXPECT_TRUE(cell.can_create_tool());
    goals.target_s3 = 5;
    EXPECT_FALSE(cell.can_create_tool());
    goals.real_s3 = 5;
    EXPECT_TRUE(cell.can_create_tool());
    // The goal is already met here, so the refusal comes from the lock alone.
    cell.lock = 1;
    EXPECT_FALSE(cell.can_create_symbol_or_tool());
    ReduzCell empty;
    EXPECT_TRUE(empty.can_create_symbol_or_tool());
}

TEST_F(CellRulesTest, TaskCollectTypesComeFromTheWantedList) {
    BabyTask tasks;
    // tasks lives on this stack frame, so the saved pointer has to go back into g before the test
    // returns. Keep the checks in between as EXPECT: a failing ASSERT would return early and leave
    // g pointing at a dead object.
    BabyTask* saved = g->baby_task;
    g->baby_task = &tasks;
    std::set<int> seen;
    // i % 6 gives each of the six colours 50 tries, so a result tied to one colour would show up
    // in the set.
    for (int i = 0; i < 300; ++i) {
        ReduzCell cell;
        cell.symbol = i % 6;
        cell.of_set_task_collect_type();
        seen.insert(cell.task_collect_type);
    }
    EXPECT_EQ(seen, (std::set<int>{0}));
    tasks.wanted_piece_kinds = {2, 3};
    for (int i = 0; i < 300; ++i) {
        ReduzCell cell;
        cell.symbol = i % 6;
        cell.of_set_task_collect_type();
        seen.insert(cell.task_collect_type);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 2, 3}));
    // A piece that already carries a tool must never get a collect type, even with a wanted list
    // in place. Fifty tries keep one lucky draw from hiding a mistake.
    ReduzCell special;
    special.symbol = 1;
    special.tool = 1;
    for (int i = 0; i < 50; ++i) special.of_set_task_collect_type();
    EXPECT_EQ(special.task_collect_type, 0);
    g->baby_task = saved;
}

TEST_F(CellRulesTest, FishAimLayerCounts) {
    struct Case {
        const char* name;
        void (*setup)(ReduzCell&);
        int count;
    };
    // Jelly adds to the count: a stone of 2 layers on 1 jelly gives 3. The 2x2 stones count one
    // less than their layers, so 3 gives 2 and 1 gives 0. Zero also comes back for the charge
    // obstacle, the bug and a cell under wind, whatever layers they hold.
    const Case cases[] = {
        {"plain reduz", [](ReduzCell& c) { c.symbol = 1; }, 1},
        {"reduz on 3 jelly under a lock", [](ReduzCell& c) { c.symbol = 1; c.jelly = 3; c.lock = 1; }, 4},
        {"stone of 2 on jelly", [](ReduzCell& c) { c.symbol = 9; c.obstacle_layers = 2; c.jelly = 1; }, 3},
        {"2x2 stone of 3", [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 20; c.obstacle_layers = 3; }, 2},
        {"2x2 stone of 1", [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 10; c.obstacle_layers = 1; }, 0},
        {"charge obstacle", [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 40; c.obstacle_layers = 9; }, 0},
        {"bug", [](ReduzCell& c) { c.symbol = 11; c.movable_kind = 1; c.movable_count = 1; }, 0},
        {"wind", [](ReduzCell& c) { c.symbol = 9; c.obstacle_layers = 2; c.wind = 2; }, 0},
    };
    for (const Case& k : cases) {
        ReduzCell cell;
        k.setup(cell);
        EXPECT_EQ(cell.of_get_layer_count_for_fish_aim(), k.count) << k.name;
    }
}

// The two calls differ only in the third argument. When it is true the goods appear on every
// spawn, and when it is false they never do, so in this setting the ratio of 3 decides nothing.
// Twenty hits in a row at one in three would be practically impossible.
TEST_F(CellRulesTest, GeneratorRatioModeGoodsWhenNeeded) {
    make({"012", "120", "201", "012"});
    ReduzCell gen;
    gen.is_new = true;
    gen.new_type = 1;
    gen.new_ratio = 3;
    gen.of_format();
    for (int i = 0; i < 20; ++i) {
        ReduzCell out;
        ASSERT_TRUE(gen.of_create_by_new_type(4, 10, true, false, true, false, &out));
        EXPECT_EQ(out.symbol, 12);
        EXPECT_FALSE(gen.of_create_by_new_type(4, 10, false, false, true, false, &out));
    }
}

// Both ratios are 1 after formatting, so a second draw would succeed each time. The missing second
// kind, -1, is what must keep it from replacing the first. The timer comes from the second
// argument, 12, and the colour stays below the first, 4.
TEST_F(CellRulesTest, GeneratorWithoutSecondKindStillEmitsItsOwnSpecial) {
    ReduzCell gen;
    gen.is_new = true;
    gen.new_type = 2;  // bomb timer every time
    gen.new_ratio = 1;
    gen.of_format();   // new_type2 -1, new_ratio2 1
    for (int i = 0; i < 10; ++i) {
        ReduzCell out;
        ASSERT_TRUE(gen.of_create_by_new_type(4, 12, false, false, false, false, &out));
        EXPECT_EQ(out.tool, 10);
        EXPECT_EQ(out.timer, 12);
        EXPECT_GE(out.symbol, 0);
        EXPECT_LT(out.symbol, 4);
    }
}

// With a second ratio of 1 the second kind wins on every spawn. Kind 2 alone would give a piece
// with tool 10, so chocolate on symbol 10 shows the replacement.
TEST_F(CellRulesTest, GeneratorSecondKindReplacesTheFirst) {
    ReduzCell gen;
    gen.is_new = true;
    gen.new_type = 2;
    gen.new_type2 = 4;
    gen.new_ratio2 = 1;
    gen.of_format();
    ReduzCell out;
    ASSERT_TRUE(gen.of_create_by_new_type(4, 12, false, false, false, false, &out));
    EXPECT_EQ(out.symbol, 10);
    EXPECT_EQ(out.chocolate, 1);
}

TEST_F(CellRulesTest, OneInRRatio) {
    // Fires when rand() % R == 0: R = 1 always, R <= 0 never.
    ReduzCell gen;
    gen.is_new = true;
    gen.new_type = 3;
    gen.new_ratio = 0;  // not formatted: never fires
    ReduzCell out;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(gen.of_create_by_new_type(4, 0, false, false, false, false, &out));
    gen.new_ratio = 3;
    int fired = 0;
    // At one in three, 3000 spawns should fire about 1000 times with a standard deviation near 26.
    // The limits lie 150 away on each side, so chance alone should hardly ever break them.
    for (int i = 0; i < 3000; ++i) fired += gen.of_create_by_new_type(4, 0, false, false, false, false, &out);
    EXPECT_GT(fired, 850);
    EXPECT_LT(fired, 1150);
}

// The generator only reads the idle move counter here and the test raises it, as a finished move
// would. The run may cross a move boundary, because it is counted in spawns and not in moves.
TEST_F(CellRulesTest, GeneratorStepModeWaitsThenEmitsARun) {
    ReduzCell gen;
    gen.is_new = true;
    gen.new_by_step = true;
    gen.new_type = 3;
    gen.new_ratio = 2;  // idle moves to wait
    gen.new_step_count = 3;
    gen.of_format();
    std::string got;
    // Two spawns per move for four moves.
    for (int move = 0; move < 4; ++move) {
        for (int spawn = 0; spawn < 2; ++spawn) {
            ReduzCell out;
            got += gen.of_create_by_new_type(4, 0, false, false, false, false, &out) ? 'M' : '.';
        }
        ++gen.new_idle_moves;
    }
    // Moves one and two wait, giving four dots. The third move spawns twice and the fourth once,
    // which completes the run of 3, and the last spawn is back to waiting.
    EXPECT_EQ(got, "....MMM.");
    ReduzCell plain, out;
    // A cell that was not made a generator emits nothing, even with all four flags set.
    EXPECT_FALSE(plain.of_create_by_new_type(4, 0, true, true, true, true, &out));
}

TEST_F(CellRulesTest, PictureNames) {
    // The three names are separate layers: the piece itself, an overlay such as the timer number,
    // and a badge. An empty string means that the layer has no picture.
    struct Case {
        void (*setup)(ReduzCell&);
        std::string symbol, overlay, badge;
    };
    const Case cases[] = {
        {[](ReduzCell& c) { c.symbol = 0; c.tool = 10; c.timer = 12; }, "timer_bomb0.png", "num12.png", ""},
        {[](ReduzCell& c) { c.symbol = 2; c.tool = 9; }, "f2.png", "add5moves.png", ""},
        {[](ReduzCell& c) { c.symbol = 4; c.tool = 11; }, "egg4.png", "", ""},
        {[](ReduzCell& c) { c.symbol = 3; c.tool = 2; }, "batch_back_128.png", "", "target_col.png"},
        {[](ReduzCell& c) { c.symbol = 8; c.tool = 7; }, "wheel.png", "", "wheel.png"},
        {[](ReduzCell& c) { c.symbol = 8; c.tool = 5; }, "batch_back_128.png", "", "same.png"},
        {[](ReduzCell& c) { c.symbol = 9; c.obstacle_layers = 2; c.obstacle_color = 3; }, "stone_color3_2.png", "", ""},
        {[](ReduzCell& c) { c.symbol = 9; c.obstacle_layers = 2; }, "stone2.png", "", ""},
        {[](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 90; }, "lotus0.png", "", ""},
        {[](ReduzCell& c) { c.symbol = 11; c.movable_kind = 4; c.movable_count = 1; c.bottle_color = 4; }, "bottle4.png", "", ""},
        {[](ReduzCell& c) { c.symbol = 11; c.movable_kind = 1; c.movable_count = 1; }, "move_stone_bug.png", "", ""},
        {[](ReduzCell& c) { c.symbol = 1; c.tool = 3; }, "", "", ""},
        {[](ReduzCell& c) { c.symbol = 1; c.map = 0; }, "", "", ""},
    };
    // of_format is not called here on purpose of the table: tool 3, which formatting would turn
    // into tool 1, reaches the naming code unchanged and must give three empty names.
    for (const Case& k : cases) {
        ReduzCell cell;
        k.setup(cell);
        EXPECT_EQ(cell.of_get_tex_file_symbol(), k.symbol);
        EXPECT_EQ(cell.of_get_tex_file_tool(), k.overlay);
        EXPECT_EQ(cell.of_get_tool_png_name(), k.badge);
    }
    ReduzCell stone;
    // Types 0 and 9 fall back to the picture of type 1, while type 5 has a file of its own.
    for (int type : {0, 9}) {
        stone.bigstone_type = type;
        EXPECT_EQ(stone.of_get_big_stone_csb_file(),
                  "csb/csb_symbol/bigstone/node_symbol_bigstone_type1.csb");
    }
    stone.bigstone_type = 5;
    EXPECT_EQ(stone.of_get_big_stone_csb_file(), "csb/csb_symbol/bigstone/node_symbol_bigstone_type5.csb");
}
