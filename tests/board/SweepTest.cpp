/*
 * Checks a whole clearing step: which cells a sweep marks, how hits splash onto neighbours, and
 * how the marks are taken away again. Tests lay out a board that is calm apart from the matches
 * they need, change single cells, run do_clear_auto or one of its stages, and read the reasons,
 * colours, delay and carpet flag from each cell's record. Records keep their content until they
 * are removed or a new board is made, so a second sweep on the same board needs a removal first.
 */
#include <functional>

#include "BoardFixture.h"
#include "manager/ReduzManager.h"

namespace {

// Rows of a board with no match, colours 1..4 only, top row first.
std::vector<std::string> calm(int rows, int cols) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i) {
        const int r = rows - 1 - i;
        std::string line;
        // Even rows read 1 2 3 4 from the left and odd rows 3 4 1 2, so neighbours differ both
        // along a row and up a column, for any board size.
        for (int c = 0; c < cols; ++c) line += static_cast<char>('1' + (c + 2 * (r % 2)) % 4);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

class SweepTest : public BoardTest {};

TEST_F(SweepTest, SwitchOffClearsNothing) {
    make({"12341", "23412", "34123", "00012"});
    g->auto_clear = false;
    EXPECT_EQ(clr().do_clear_auto(), 0);
    EXPECT_EQ(board->of_count_clearing(), 0);
    g->auto_clear = true;
    // Landed cells only guide where a special goes. The sweep uses them up, so the list is empty
    // afterwards and cannot affect the next step.
    clr().landed_points = {{0, 1}};
    EXPECT_EQ(clr().do_clear_auto(), 3);
    EXPECT_TRUE(clr().landed_points.empty());
    EXPECT_EQ(rec(0, 0).colors, std::vector<int32_t>{0});
}

TEST_F(SweepTest, WhileFallingSpecialsWaitButLinesAndGoodsGo) {
    make({"12341", "2G412", "34123", "00012"});
    special(3, 4, 1, 1);
    at(3, 4).fire = true;
    at(2, 1).exit = true;
    // The three zeros and the goods piece on its exit make 4. The firing special is left out while
    // pieces are falling and keeps its fire flag, so it goes off in the later sweep.
    EXPECT_EQ(clr().do_clear_auto(true), 4);
    EXPECT_TRUE(rec(3, 4).reasons.empty());
    EXPECT_EQ(rec(2, 1).reasons, std::vector<int32_t>{1});
    at(2, 1).moveoil = 1;
    // The first sweep's reason on (2, 1) has to go before the second sweep, or the check that the
    // goods now stay put would fail on the old record.
    clr().do_remove_clear_and_combine_status();
    clr().do_clear_auto(false);
    EXPECT_TRUE(rec(2, 1).reasons.empty());  // move-oil keeps goods on the exit
    EXPECT_EQ(rec(3, 4).reasons, std::vector<int32_t>{1});
}

TEST_F(SweepTest, AtMostTwentyFiredAndAHundredRepeatedPerSweep) {
    make(calm(9, 9));
    int placed = 0;
    for (int r = 8; r >= 0 && placed < 25; --r)
        for (int c = 0; c < 9 && placed < 25; ++c, ++placed) {
            special(r, c, 1, 1);
            at(r, c).fire = true;
        }
    // Rows 8 and 7 hold 18 of the 25 specials, so (6, 0) and (6, 1) are numbers 19 and 20, and (6,
    // 2) has to wait for another sweep.
    EXPECT_EQ(clr().do_clear_by_status(false), 20);
    EXPECT_FALSE(rec(6, 1).reasons.empty());  // counted from the top row down
    EXPECT_TRUE(rec(6, 2).reasons.empty());

    make(calm(11, 11));
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c) at(r, c).hit_again = true;
    // The board asks for 11 x 11 = 121 repeated hits, of which 100 are taken. Cell (0, 10) comes
    // last in the scan and gets none.
    EXPECT_EQ(clr().do_clear_by_status(false), 100);
    EXPECT_TRUE(rec(0, 10).reasons.empty());
    EXPECT_TRUE(rec(10, 0).colors.empty());  // repeated hits carry no colour
}

TEST_F(SweepTest, FiringColourBombWaitsForTheOtherSpecials) {
    make(calm(5, 5));
    special(0, 0, 5);
    at(0, 0).fire = true;
    special(3, 3, 4, 1);
    at(3, 3).tool_state = 2;
    at(3, 3).fire = true;
    clr().do_clear_by_status(false);
    EXPECT_TRUE(rec(0, 0).reasons.empty());
    EXPECT_FALSE(rec(3, 3).reasons.empty());
    // Removing the records leaves the fire flags in place, so the colour bomb is still waiting
    // when the next sweep starts.
    clr().do_remove_clear_and_combine_status();
    at(3, 3).clearable = false;  // a bomb waiting to fire does not hold it back
    clr().do_clear_by_status(false);
    EXPECT_FALSE(rec(0, 0).reasons.empty());
}

TEST_F(SweepTest, BusyAndHeldCellsDoNotMatch) {
    make({"12341", "23412", "34123", "00012"});
    board->of_lock(0, 2);
    EXPECT_EQ(clr().do_clear_by_status(), 0);
    // The lock is lifted before the held flag is set, so that each of the two is shown to stop the
    // match without the other.
    board->of_unlock(0, 2);
    at(0, 0).held = true;
    EXPECT_EQ(clr().do_clear_by_status(), 0);
}

TEST_F(SweepTest, SplashOnTheNeighbourAboveAMatch) {
    struct Case {
        const char* name;
        std::function<void(ReduzCell&)> setup;
        std::vector<int32_t> reasons;
    };
    auto obstacle = [](int kind, int layers, int colour = -1) {
        // Captures by value, because the setup runs from the table long after the arguments of
        // this call are gone.
        return [=](ReduzCell& c) {
            c.symbol = 9;
            c.obstacle_kind = kind;
            c.obstacle_layers = layers;
            c.obstacle_color = colour;
        };
    };
    auto movable = [](int kind, int count, int bottle = -1) {
        return [=](ReduzCell& c) {
            c.symbol = 11;
            c.movable_kind = kind;
            c.movable_count = count;
            c.bottle_color = bottle;
        };
    };
    // The match on row 0 has colour 0, and (1, 1) lies above its middle cell, so it gets at most
    // one splash. A coloured stone or bottle reacts only to its own colour, and a soft top
    // covering takes the hit with reason 2 in place of the stone beneath it.
    const Case cases[] = {
        {"soft top covering", [](ReduzCell& c) { c.top_covering = 1; c.top_covering_type = 1; }, {2}},
        {"hard top covering", [](ReduzCell& c) { c.top_covering = 1; c.top_covering_type = 2; }, {}},
        {"stone", obstacle(0, 2), {1}},
        {"stone of the match colour", obstacle(0, 2, 0), {1}},
        {"stone of another colour", obstacle(0, 2, 2), {}},
        {"single stone", obstacle(1, 1), {1}},
        {"2x2 stone first family", obstacle(11, 2), {1}},
        {"2x2 stone second family", obstacle(21, 2), {2}},
        {"factory", obstacle(30, 2), {1}},
        {"charge obstacle", obstacle(40, 9), {}},
        {"firefly", obstacle(50, 9), {1}},
        {"soft cookie", obstacle(51, 3), {1}},
        {"hard cookie", obstacle(52, 3), {}},
        {"hard stone", obstacle(60, 3), {}},
        {"mushroom", obstacle(70, 2), {1}},
        {"cover", obstacle(80, 1), {}},
        {"lotus", obstacle(90, 2), {1}},
        {"stone under a soft top covering",
         [](ReduzCell& c) { c.symbol = 9; c.obstacle_layers = 2; c.top_covering = 1; c.top_covering_type = 1; }, {2}},
        {"move stone", movable(0, 1), {1}},
        {"move-static stone", movable(2, 1), {1}},
        {"hard move stone", movable(3, 2), {}},
        {"bug", movable(1, 1), {}},
        {"coin", movable(5, 1), {1}},
        {"empty bottle", movable(4, 2), {1}},
        {"bottle of the match colour", movable(4, 1, 0), {1}},
        {"bottle of another colour", movable(4, 1, 3), {}},
        {"chocolate", [](ReduzCell& c) { c.symbol = 10; c.chocolate = 1; }, {1}},
        {"oil on a reduz", [](ReduzCell& c) { c.symbol = 3; c.oil = 1; }, {1}},
        {"move-oil on a reduz", [](ReduzCell& c) { c.symbol = 3; c.moveoil = 1; }, {1}},
        {"lock on a reduz", [](ReduzCell& c) { c.symbol = 3; c.lock = 1; }, {}},
        {"absent position", [](ReduzCell& c) { c.map = 0; c.symbol = 9; c.obstacle_layers = 1; }, {}},
    };
    for (const Case& k : cases) {
        make({"34123", "12341", "23412", "00012"});
        // Setup comes after make and before the sweep, because matching and splashing both happen
        // inside do_clear_auto.
        k.setup(at(1, 1));
        clr().do_clear_auto();
        EXPECT_EQ(rec(1, 1).reasons, k.reasons) << k.name;
    }
}

TEST_F(SweepTest, EmptyBottleTakesTheMatchColour) {
    make({"34123", "12341", "23412", "22213"});
    at(1, 1).symbol = 11;
    at(1, 1).movable_kind = 4;
    at(1, 1).movable_count = 2;
    clr().do_clear_auto();
    // The bottle is coloured during the sweep, when the splash arrives, and not when the hit is
    // carried out. do_clear then only lowers the count from 2 to 1 and keeps the colour.
    EXPECT_EQ(at(1, 1).bottle_color, 2);
    EXPECT_TRUE(at(1, 1).do_clear(rec(1, 1)));
    EXPECT_EQ(at(1, 1).bottle_color, 2);
    EXPECT_EQ(at(1, 1).movable_count, 1);
}

TEST_F(SweepTest, OilTakesOneSplashAStepChocolateOnePerNeighbour) {
    // Matches on rows 0 and 2 enclose (1, 0) from below and above. Chocolate queues a reason for
    // each of them, while oil in the same place takes only the first.
    make({"12341", "00012", "C4123", "00012"});
    clr().do_clear_auto();
    EXPECT_EQ(rec(1, 0).reasons, (std::vector<int32_t>{1, 1}));
    make({"12341", "00012", "34123", "00012"});
    at(1, 0).oil = 1;
    clr().do_clear_auto();
    EXPECT_EQ(rec(1, 0).reasons, std::vector<int32_t>{1});
}

TEST_F(SweepTest, WhatSplashesAndWhatDoesNot) {
    struct Case {
        const char* name;
        std::vector<int32_t> reasons;  // queued on the piece at (0,1)
        void (*setup)(ReduzCell&);
        bool stone_hit;      // stone at (0,0)
        bool chocolate_hit;  // chocolate at (1,1)
    };
    // The stone reacts to fewer kinds of hit than the chocolate: reasons 1 and 5 reach both, 3 and
    // 4 only the chocolate, and 2, 6 and 9 neither. The state of the piece that was hit matters
    // too, since a line special passes nothing on, while a colour bomb or a counter piece does.
    const Case cases[] = {
        {"match", {1}, nullptr, true, true},
        {"colour-bomb ray", {5}, nullptr, true, true},
        {"line hit", {3}, nullptr, false, true},
        {"bomb hit", {4}, nullptr, false, true},
        {"fish landing", {6}, nullptr, false, false},
        {"hammer on a 2x2 stone", {2}, nullptr, false, false},
        {"colour-bomb pair", {9}, nullptr, false, false},
        {"a line special", {1}, [](ReduzCell& c) { c.tool = 1; }, false, false},
        {"a colour bomb", {1}, [](ReduzCell& c) { c.symbol = 8; c.tool = 5; }, true, true},
        {"a counter piece", {1}, [](ReduzCell& c) { c.tool = 9; }, true, true},
        {"a special made by a combination", {1}, [](ReduzCell& c) { c.from_combination = true; }, false, false},
        {"a locked piece hit by a bomb", {4}, [](ReduzCell& c) { c.lock = 1; }, false, true},
        {"a locked piece hit by a line", {3}, [](ReduzCell& c) { c.lock = 1; }, false, false},
        {"a locked piece hit twice by matches", {1, 1}, [](ReduzCell& c) { c.lock = 1; }, true, true},
        {"under a top covering", {1, 1}, [](ReduzCell& c) { c.top_covering = 1; }, false, false},
    };
    for (const Case& k : cases) {
        make({"12341", "23412", "3C123", "S0412"});
        if (k.setup) k.setup(at(0, 1));
        // Reasons are written by hand and only the splash stage is run, so the result does not
        // depend on a match being found.
        rec(0, 1).reasons = k.reasons;
        clr().do_exp_around();
        EXPECT_EQ(!rec(0, 0).reasons.empty(), k.stone_hit) << k.name;
        EXPECT_EQ(!rec(1, 1).reasons.empty(), k.chocolate_hit) << k.name;
    }
}

TEST_F(SweepTest, SplashPassesOnTheEarliestDelayAndReachesBigStones) {
    make({"12341", "23412", "34123", "S0412"});
    at(1, 1).symbol = 9;
    at(1, 1).obstacle_kind = 100;
    at(1, 1).obstacle_layers = 4;
    at(1, 1).bigstone_type = 2;
    // Both cells name (1, 2) as the anchor. The copy is made before the main flag is set, so only
    // (1, 2) is the main cell. It touches (0, 1) just diagonally, so its hit can only arrive
    // through (1, 1).
    at(1, 1).bigstone_anchor = CellPoint(1, 2);
    at(1, 2) = at(1, 1);
    at(1, 2).bigstone_main = 1;
    rec(0, 1).reasons = {5};
    rec(0, 1).effect_delay = 0.2f;
    rec(0, 0).effect_delay = 0.3f;
    clr().do_exp_around();
    EXPECT_EQ(rec(0, 0).reasons, std::vector<int32_t>{1});
    // The stone already had a delay of 0.3, and the splash from a hit at 0.2 lowers it to the
    // earlier time.
    EXPECT_FLOAT_EQ(rec(0, 0).effect_delay, 0.2f);
    EXPECT_TRUE(rec(1, 1).reasons.empty());
    EXPECT_EQ(rec(1, 2).reasons, std::vector<int32_t>{1});  // on the main cell
    EXPECT_FLOAT_EQ(rec(1, 2).effect_delay, 0.2f);
}

TEST_F(SweepTest, CarpetSpreadsAlongMatchedLinesAndShapes) {
    make({"12341", "23412", "34123", "00012"});
    // The carpet under one cell of the line reaches the other two, but not (0, 3), which has
    // another colour.
    at(0, 2).footcloth = 1;
    clr().do_clear_auto();
    EXPECT_EQ(rec(0, 0).footcloth, 1);
    EXPECT_EQ(rec(0, 1).footcloth, 1);
    EXPECT_EQ(rec(0, 3).footcloth, 0);

    make({"12341", "23412", "34123", "00001"});
    at(0, 0).footcloth = 1;
    clr().do_clear_auto();
    EXPECT_EQ(board->combine_tools[0][3], 2);
    EXPECT_EQ(board->combine_area[0][3], 4);
    // The carpet starts at the opposite end from the special, and all four records get it,
    // including the one at (0, 3) where the special is made.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(rec(0, c).footcloth, 1) << c;
}

TEST_F(SweepTest, BoosterHits) {
    struct Case {
        const char* name;
        void (*setup)(ReduzCell&);
        bool two_by_two, goods;
        std::vector<int32_t> reasons;
    };
    // The first flag decides how a 2x2 stone is hit: reason 2 when set, reason 1 when not. The
    // second lets goods be hit, but move-oil on top of goods is hit even without it.
    const Case cases[] = {
        {"reduz", nullptr, true, true, {1}},
        {"2x2 stone by the hammer", [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 22; c.obstacle_layers = 2; },
         true, true, {2}},
        {"2x2 stone by the row booster", [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 22; c.obstacle_layers = 2; },
         false, false, {1}},
        {"charge obstacle", [](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 40; c.obstacle_layers = 9; }, true,
         true, {}},
        {"goods left alone", [](ReduzCell& c) { c.symbol = 12; }, false, false, {}},
        {"goods under move-oil", [](ReduzCell& c) { c.symbol = 12; c.moveoil = 1; }, false, false, {1}},
        {"goods by the hammer", [](ReduzCell& c) { c.symbol = 12; }, true, true, {1}},
        {"wind", [](ReduzCell& c) { c.wind = 2; }, true, true, {}},
        {"absent", [](ReduzCell& c) { c.map = 0; }, true, true, {}},
    };
    for (const Case& k : cases) {
        make({"123", "231", "312", "123"});
        if (k.setup) k.setup(at(1, 1));
        clr().do_clear_cell_by_magic(1, 1, k.two_by_two, k.goods);
        EXPECT_EQ(rec(1, 1).reasons, k.reasons) << k.name;
    }
}

TEST_F(SweepTest, WindMarksAndResets) {
    make({"123", "231", "312", "123"});
    at(0, 0).wind = 1;
    at(0, 1).wind = 2;
    // Wind at 1 drops to 0 and wind at 2 stays, so a single call tells the two states apart.
    EXPECT_TRUE(clr().do_clear_wind());
    EXPECT_EQ(at(0, 0).wind, 0);
    EXPECT_EQ(at(0, 1).wind, 2);

    rec(1, 1).reasons = {1};
    rec(1, 1).colors = {2};
    rec(1, 1).landed_tool = 15;
    rec(1, 1).footcloth = 1;
    board->combine_tools[1][1] = 4;
    board->combine_area[1][1] = 5;
    board->combine_sources[1][1] = CellPoint(0, 0);
    // This flag separates the two resets: do_remove_clear_and_combine_status wipes records and
    // combination marks but leaves it false, while do_remove_clear_status_all wipes the records
    // and makes the cell clearable again.
    at(2, 2).clearable = false;
    clr().do_remove_clear_and_combine_status();
    EXPECT_TRUE(rec(1, 1).reasons.empty());
    EXPECT_TRUE(rec(1, 1).colors.empty());
    EXPECT_EQ(rec(1, 1).landed_tool, 0);
    EXPECT_EQ(rec(1, 1).footcloth, 0);
    EXPECT_EQ(board->combine_tools[1][1], 0);
    EXPECT_EQ(board->combine_area[1][1], 0);
    EXPECT_EQ(board->combine_sources[1][1], CellPoint());
    EXPECT_FALSE(at(2, 2).clearable);
    rec(1, 1).reasons = {1};
    clr().do_remove_clear_status_all();
    EXPECT_TRUE(rec(1, 1).reasons.empty());
    EXPECT_TRUE(at(2, 2).clearable);
}
