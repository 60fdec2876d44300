/*
 * Pins down which cells a board picks for fish and colour bombs, and which cells still count as
 * wanted by the level's goals. A test builds a small board with make, marks cells through at or
 * rec, sets counters in goals, and then compares the board's answer. The board reads goals through
 * a pointer that make installs, so a counter changed after make takes effect at the next query.
 * Where whole lists are compared, their order is checked too.
 */
#include <functional>
#include <set>

#include "BoardFixture.h"
#include "manager/ReduzManager.h"

namespace {
using Points = std::vector<CellPoint>;

// Neighbours in a row or column differ by one modulo 3, so no three equal pieces line up. Lines
// come out top row first: for 4 x 4 the first line is row 3, which reads 0120.
std::vector<std::string> diagonal(int rows, int cols) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i) {
        const int r = rows - 1 - i;
        std::string line;
        for (int c = 0; c < cols; ++c) line += static_cast<char>('0' + (r + c) % 3);
        lines.push_back(line);
    }
    return lines;
}
}  // namespace

class AimTest : public BoardTest {};

// The first two points are cells the fish must stay off, the third argument is the number of fish,
// and 14 is the value the goal rules below use for a plain fish. The picks are random, so the test
// checks their properties and not fixed cells.
TEST_F(AimTest, WithoutGoalsFishTakeRandomCellsThatStillNeedHits) {
    make(diagonal(4, 4));
    const Points got = board->of_get_fish_positions(CellPoint(0, 0), CellPoint(0, 1), 3, 14);
    ASSERT_EQ(got.size(), 3u);
    std::set<std::pair<int, int>> distinct;
    for (const CellPoint& p : got) {
        EXPECT_NE(p, CellPoint(0, 0));
        EXPECT_NE(p, CellPoint(0, 1));
        distinct.insert({p.row, p.col});
    }
    EXPECT_EQ(distinct.size(), 3u);
    // Once every cell has a hit queued, none needs another, and the list comes back empty instead
    // of being filled with repeats.
    for (auto& row : board->clears)
        for (ReduzCellClear& r : row) r.reasons = {1};
    EXPECT_TRUE(board->of_get_fish_positions(CellPoint(), CellPoint(), 3, 14).empty());
}

// The search counts the hits it has already handed out. One jelly layer is used up by the first
// fish, so the second has to go elsewhere.
TEST_F(AimTest, AOneLayerGoalCellDrawsOneFish) {
    make(diagonal(4, 4));
    goals.target_jelly = 5;
    at(2, 2).jelly = 1;
    // The second pick is random, so several seeds are tried; the goal cell must come first with
    // each of them.
    for (unsigned seed = 1; seed < 6; ++seed) {
        srand(seed);
        const Points got = board->of_get_fish_positions(CellPoint(), CellPoint(), 2, 14);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], CellPoint(2, 2));
        EXPECT_NE(got[1], CellPoint(2, 2));
    }
    // An aim listed in tool_needings counts as a hit to come, so the single layer at (2, 2) is
    // spoken for and none of the four new fish may pick it.
    ToolNeeding flying(14);
    flying.aims = {{2, 2}};
    board->tool_needings.push_back(flying);
    EXPECT_TRUE(board->is_at_fish_aims(2, 2));
    EXPECT_FALSE(board->is_at_fish_aims(1, 1));
    for (const CellPoint& p : board->of_get_fish_positions(CellPoint(), CellPoint(), 4, 14))
        EXPECT_NE(p, CellPoint(2, 2));
    // A cell needing two hits can draw two fish.
    board->tool_needings.clear();
    at(2, 2).jelly = 2;
    EXPECT_EQ(board->of_get_fish_positions(CellPoint(), CellPoint(), 2, 14), (Points{{2, 2}, {2, 2}}));
}

TEST_F(AimTest, CarryingFishPicksTheFullestLine) {
    // Goal cells (jelly) at (0,0) and down column 3; other cells count for nothing.
    make(diagonal(5, 5));
    goals.target_jelly = 10;
    for (const CellPoint& p : {CellPoint(0, 0), CellPoint(0, 3), CellPoint(2, 3), CellPoint(4, 3)})
        at(p.row, p.col).jelly = 1;
    // Column 3 holds three goal cells, so each cell in it scores the same and the lowest, (0, 3),
    // wins.
    EXPECT_EQ(board->of_get_fish_positions(CellPoint(), CellPoint(), 1, 2), (Points{{0, 3}}));
    EXPECT_EQ(board->of_get_fish_positions(CellPoint(), CellPoint(), 1, 1), (Points{{0, 0}}));  // tie
    // From (2, 3) the goal cells two rows up and two rows down are both in reach, which makes
    // three. From either end of the column the far one is four rows off and does not count.
    EXPECT_EQ(board->of_get_fish_positions(CellPoint(), CellPoint(), 1, 4), (Points{{2, 3}}));
}

TEST_F(AimTest, GoalTestRules) {
    struct Case {
        const char* name;
        // Runs on a colour 0 piece with no goals set, so a case states only what differs from
        // that.
        std::function<void(ReduzCell&, ReduzTarget&)> setup;
        int doing;
        bool carpet;
        bool target;
    };
    // The colour decides which goal a kind 0 stone serves: with colour 3 it answers to
    // target_stone_0_color3 and not to target_stone_0.
    auto obstacle = [](ReduzCell& c, int kind, int layers, int colour = -1) {
        c.symbol = 9;
        c.obstacle_kind = kind;
        c.obstacle_layers = layers;
        c.obstacle_color = colour;
    };
    // Many cases differ from a neighbour in one condition. A jelly goal of 3 makes the cell a
    // target while real_jelly is 0, but not once it is 3. Wind or a cover rules the cell out even
    // though a goal is open. A kind 12 obstacle counts with two layers but not with one, even with
    // jelly wanted under it.
    const Case cases[] = {
        {"no goal", [](ReduzCell&, ReduzTarget&) {}, 14, false, false},
        {"goods under move-oil", [](ReduzCell& c, ReduzTarget&) { c.symbol = 12; c.moveoil = 1; }, 14, false, true},
        {"goods", [](ReduzCell& c, ReduzTarget& t) { c.symbol = 12; t.target_s12 = 3; }, 14, false, false},
        {"coin without a goal", [](ReduzCell& c, ReduzTarget&) { c.symbol = 11; c.movable_kind = 5; c.movable_count = 1; },
         14, false, true},
        {"bug", [](ReduzCell& c, ReduzTarget& t) { c.symbol = 11; c.movable_kind = 1; c.movable_count = 1; t.target_jelly = 3; c.jelly = 1; },
         14, false, false},
        {"wind", [](ReduzCell& c, ReduzTarget& t) { c.wind = 2; c.jelly = 1; t.target_jelly = 3; }, 14, false, false},
        {"jelly", [](ReduzCell& c, ReduzTarget& t) { c.jelly = 1; t.target_jelly = 3; }, 14, false, true},
        {"jelly goal met", [](ReduzCell& c, ReduzTarget& t) { c.jelly = 1; t.target_jelly = 3; t.real_jelly = 3; },
         14, false, false},
        {"colour", [](ReduzCell&, ReduzTarget& t) { t.target_s0 = 3; }, 14, false, true},
        {"2x2 stone with layers", [=](ReduzCell& c, ReduzTarget& t) { obstacle(c, 12, 2); t.target_stone_10 = 1; },
         14, false, true},
        {"2x2 stone on its last layer", [=](ReduzCell& c, ReduzTarget& t) { obstacle(c, 12, 1); t.target_stone_10 = 1; c.jelly = 1; t.target_jelly = 1; },
         14, false, false},
        {"mushroom on its last layer", [=](ReduzCell& c, ReduzTarget& t) { obstacle(c, 70, 1); t.target_mushroom = 1; },
         14, false, false},
        {"mushroom", [=](ReduzCell& c, ReduzTarget& t) { obstacle(c, 70, 2); t.target_mushroom = 1; }, 14, false, true},
        {"coloured stone", [=](ReduzCell& c, ReduzTarget& t) { obstacle(c, 0, 2, 3); t.target_stone_0_color3 = 1; },
         14, false, true},
        {"plain stone goal ignores coloured stones", [=](ReduzCell& c, ReduzTarget& t) { obstacle(c, 0, 2, 3); t.target_stone_0 = 1; },
         14, false, false},
        {"line special", [](ReduzCell& c, ReduzTarget& t) { c.tool = 2; t.target_line = 1; }, 14, false, true},
        {"lock", [](ReduzCell& c, ReduzTarget& t) { c.lock = 1; t.target_lock = 1; }, 14, false, true},
        {"carpet carried onto a bare cell", [](ReduzCell&, ReduzTarget& t) { t.target_footcloth = 9; }, 14, true, true},
        {"carpet cell for a line", [](ReduzCell& c, ReduzTarget& t) { c.footcloth = 1; t.target_footcloth = 9; }, 1, false, true},
        {"carpet cell for a plain fish", [](ReduzCell& c, ReduzTarget& t) { c.footcloth = 1; t.target_footcloth = 9; }, 14, false, false},
        {"empty carpet cell", [](ReduzCell& c, ReduzTarget& t) { c.symbol = -1; c.footcloth = 1; t.target_footcloth = 9; }, 1, false, false},
        {"collectable", [](ReduzCell& c, ReduzTarget& t) { c.collect_type = 4; t.target_collect4 = 1; }, 14, false, true},
        {"soft top covering", [](ReduzCell& c, ReduzTarget& t) { c.top_covering = 1; c.top_covering_type = 1; t.target_top_soft = 1; },
         14, false, true},
        {"big stone side cell for a fish", [=](ReduzCell& c, ReduzTarget& t) { obstacle(c, 100, 5); c.bigstone_type = 3; t.target_bigstone_type3 = 4; },
         14, false, true},
        {"big stone side cell for a bomb", [=](ReduzCell& c, ReduzTarget& t) { obstacle(c, 100, 5); c.bigstone_type = 3; t.target_bigstone_type3 = 4; },
         4, false, false},
        {"covered", [](ReduzCell& c, ReduzTarget& t) { c.covered = 1; t.target_s0 = 3; }, 14, false, false},
    };
    for (const Case& k : cases) {
        make({"012", "120", "201", "012"});
        // The goals outlive the board that make replaces, so without this reset the counters of
        // one case would carry over into the next.
        goals = ReduzTarget();
        ReduzCell& cell = at(2, 2);  // colour 0
        k.setup(cell, goals);
        EXPECT_EQ(board->of_is_target_area(2, 2, &cell, k.doing, k.carpet), k.target) << k.name;
    }
}

TEST_F(AimTest, FactoryOfColourFiveOnlyWhileMorePiecesAreNeeded) {
    make({"012", "125", "501", "012"});
    ReduzCell& factory = at(3, 0);
    factory.symbol = 9;
    factory.obstacle_kind = 30;
    factory.obstacle_layers = 1;
    factory.obstacle_color = 5;
    goals.target_s5 = 3;
    EXPECT_TRUE(board->of_is_target_area(3, 0, &factory, 14, false));  // 3 - 2 on board - 0
    // Now 3 - 1 = 2 pieces are wanted, and the two at (1, 0) and (2, 2) already cover them.
    goals.real_s5 = 1;
    EXPECT_FALSE(board->of_is_target_area(3, 0, &factory, 14, false));
    // Pieces on the board are not held against colour 2: three of them are present and one is
    // wanted, yet the factory still counts.
    factory.obstacle_color = 2;
    goals.target_s2 = 1;
    EXPECT_TRUE(board->of_is_target_area(3, 0, &factory, 14, false));
}

// The search runs upwards from the given cell to a waiting piece with the given symbol, here 12 at
// (4, 1). A lock anywhere on the way, such as at (2, 1), stops it.
TEST_F(AimTest, GoodsOnTheWayDown) {
    make({"0G20", "1201", "2012", "0120", "1201"});
    EXPECT_TRUE(board->of_is_target_area_for_12_13(0, 1, 12, &at(0, 1)));
    EXPECT_FALSE(board->of_is_target_area_for_12_13(0, 1, 13, &at(0, 1)));
    at(4, 1).bar_bottom = true;  // a wall under the piece hides it
    EXPECT_FALSE(board->of_is_target_area_for_12_13(0, 1, 12, &at(0, 1)));
    at(4, 1).bar_bottom = false;
    at(2, 1).lock = 1;
    EXPECT_FALSE(board->of_is_target_area_for_12_13(0, 1, 12, &at(0, 1)));

    // Found through a portal whose source stands in the goods' column.
    at(0, 3).from_points = {{2, 1}};
    EXPECT_FALSE(board->of_is_target_area_for_12_13(0, 3, 12, &at(0, 3)));  // the lock still blocks
    at(2, 1).lock = 0;
    EXPECT_TRUE(board->of_is_target_area_for_12_13(0, 3, 12, &at(0, 3)));
    // With symbol 12 wanted, the general goal test uses the same search, so an ordinary cell
    // becomes a target because goods can come down to it.
    goals.target_s12 = 2;
    EXPECT_TRUE(board->of_is_target_area(0, 3, &at(0, 3), 14, false));
    // Portals pointing at each other end after ten steps.
    make({"0120", "1201", "2012", "0120", "1201"});
    // This board has no goods. The way up from (0, 0) enters (1, 0), jumps to (3, 3) and back
    // again, so only the step limit ends it.
    at(1, 0).from_points = {{3, 3}};
    at(3, 3).from_points = {{1, 0}};
    EXPECT_FALSE(board->of_is_target_area_for_12_13(0, 0, 12, &at(0, 0)));
}

TEST_F(AimTest, ColourBombAims) {
    make({"012", "120", "201", "012"});
    special(1, 0, 1, 2);
    rec(3, 0).reasons = {1};
    // Colour 0 stands at (0, 0), (1, 1), (2, 2) and (3, 0). The last one drops out because a hit
    // is queued there, while (1, 0) is let in by the final argument although its colour is 2.
    EXPECT_EQ(board->of_get_same_aims(0, CellPoint(), CellPoint(), CellPoint(1, 0)),
              (Points{{0, 0}, {1, 0}, {1, 1}, {2, 2}}));
    // The second and third arguments are left out of the result, and (3, 0) still has its hit, so
    // one cell remains.
    EXPECT_EQ(board->of_get_same_aims(0, CellPoint(0, 0), CellPoint(2, 2), CellPoint()),
              (Points{{1, 1}}));
    EXPECT_TRUE(board->of_get_same_aims(-1, CellPoint(), CellPoint(), CellPoint(1, 0)).empty());
}
