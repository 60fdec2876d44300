/*
 * Fires tool effects on small boards and checks which cells they mark, with what reason, delay and
 * carpet. A test lays out a board with make, describes the effect in a ToolNeeding, and hands it
 * to do_need_tool_clearing, which writes its hits into the clearing records that rec and hit_map
 * read back. In a hit map a dot is an untouched cell and a digit is the reason recorded there: 3
 * for lines, 4 for bombs, 5 for colour rays. Combinations may change the pieces themselves
 * instead, so those tests look at the cells as well as the records.
 */
#include "BoardFixture.h"
#include "manager/ReduzManager.h"

namespace {

// (r + c) % 3: no match and no move anywhere.
std::vector<std::string> diagonal(int rows, int cols) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i) {
        // Lines are listed top row first while row 0 is the bottom of the board, so with 7 rows
        // the first string describes row 6.
        const int r = rows - 1 - i;
        std::string line;
        for (int c = 0; c < cols; ++c) line += static_cast<char>('0' + (r + c) % 3);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

class EffectTest : public BoardTest {};

TEST_F(EffectTest, ShapesOfTheFixedEffects) {
    struct Case {
        const char* name;
        int doing;
        CellPoint origin;
        bool one_way;
        std::vector<std::string> hits;
    };
    // The maps also pin down what happens at the origin. A plain line marks its own cell, a
    // one-way line and the bombs do not, and the three-row effect skips the whole origin column.
    // Near an edge the shape is cut off: three rows around row 0 leave only rows 0 and 1.
    const Case cases[] = {
        {"row line", 1, {3, 3}, false,
         {".......", ".......", ".......", "3333333", ".......", ".......", "......."}},
        {"one-way row line", 1, {3, 3}, true,
         {".......", ".......", ".......", "333.333", ".......", ".......", "......."}},
        {"column line", 2, {3, 1}, false,
         {".3.....", ".3.....", ".3.....", ".3.....", ".3.....", ".3.....", ".3....."}},
        {"bomb radius 2", 4, {3, 3}, false,
         {".......", ".44444.", ".44444.", ".44.44.", ".44444.", ".44444.", "......."}},
        {"bomb in a corner", 4, {0, 0}, false,
         {".......", ".......", ".......", ".......", "444....", "444....", ".44...."}},
        {"little bomb", 5, {3, 3}, false,
         {".......", ".......", "...4...", "..4.4..", "...4...", ".......", "......."}},
        {"bomb radius 1", 6, {3, 3}, false,
         {".......", ".......", "..444..", "..4.4..", "..444..", ".......", "......."}},
        {"big bomb", 7, {3, 3}, false,
         {"4444444", "4444444", "4444444", "444.444", "4444444", "4444444", "4444444"}},
        {"three rows at the bottom edge", 8, {0, 3}, false,
         {".......", ".......", ".......", ".......", ".......", "333.333", "333.333"}},
        {"three columns", 9, {3, 6}, false,
         {".....33", ".....33", ".....33", ".......", ".....33", ".....33", ".....33"}},
        {"line + line fires nothing more", 3, {3, 3}, false,
         {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
    };
    for (const Case& k : cases) {
        // The board is rebuilt for each row, since marks from the previous effect would otherwise
        // remain in the map.
        make(diagonal(7, 7));
        ToolNeeding t(k.doing);
        t.point = k.origin;
        t.one_way = k.one_way;
        EXPECT_EQ(clr().do_need_tool_clearing(t), 1) << k.name;
        EXPECT_EQ(hit_map(*board), k.hits) << k.name;
    }
    ToolNeeding none;
    EXPECT_EQ(clr().do_need_tool_clearing(none), 0);
    // These effects are accepted, so the call returns 1, yet nothing is marked at this point. The
    // return value therefore says that the effect was handled, not that a cell was hit.
    for (int doing : {13, 14, 15, 16, 17, 19, 24}) {
        make(diagonal(7, 7));
        ToolNeeding t(doing);
        t.point = CellPoint(3, 3);
        EXPECT_EQ(clr().do_need_tool_clearing(t), 1);
        EXPECT_EQ(board->of_count_clearing(), 0) << doing;
    }
}

TEST_F(EffectTest, LinesIgnoreWallsAndWaveDelaysGrow) {
    make(diagonal(5, 7));
    // The same wall is set on both cells that share it, and a three-layer obstacle stands behind
    // it. The line must still mark the whole row.
    at(2, 3).bar_right = true;
    at(2, 4).bar_left = true;
    at(2, 5).symbol = 9;
    at(2, 5).obstacle_layers = 3;
    clr().do_tool_line_row(CellPoint(2, 2), true);
    EXPECT_EQ(hit_map(*board)[2], "3333333");
    // The delay depends on the distance from the origin. One column away it is still 0, and four
    // columns away it is 0.02.
    EXPECT_FLOAT_EQ(rec(2, 2).effect_delay, 0.0f);
    EXPECT_FLOAT_EQ(rec(2, 1).effect_delay, 0.0f);
    EXPECT_NEAR(rec(2, 6).effect_delay, 0.02f, 1e-5);
}

TEST_F(EffectTest, CarpetTravelsOutwardsAlongALine) {
    make(diagonal(4, 7));
    at(1, 5).footcloth = 1;
    ToolNeeding t(1);
    t.point = CellPoint(1, 2);
    clr().do_need_tool_clearing(t);
    std::string carpet;
    for (int c = 0; c < 7; ++c) carpet += rec(1, c).footcloth ? 'f' : '.';
    // The origin is column 2 and the carpet lies at column 5. It spreads only from there on, in
    // the direction of travel, so columns 3 and 4 stay bare.
    EXPECT_EQ(carpet, ".....ff");

    make(diagonal(4, 7));
    at(1, 2).footcloth = 1;  // under the origin: every hit cell
    clr().do_need_tool_clearing(t);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(rec(1, c).footcloth, 1) << c;
    EXPECT_EQ(rec(0, 0).footcloth, 0);
}

TEST_F(EffectTest, ColourBombRayHitsEveryFreeCellOfItsColour) {
    make({"0120", "1201", "2012", "0120"});
    at(0, 0).lock = 1;
    at(3, 3).oil = 1;
    special(2, 1, 1, 0);           // a line special of colour 0 has no matching colour
    at(1, 1).top_covering = 1;     // neither has a covered piece
    rec(3, 0).reasons = {1};       // already hit this step
    ToolNeeding t(10);
    t.point = CellPoint(1, 0);     // a cell of another colour stands in for the bomb
    t.same_color = 0;
    clr().do_need_tool_clearing(t);
    // Colour 0 sits on six cells that are no specials. The one at (3,0) keeps its earlier reason 1
    // and the covered one at (1,1) is left out, which leaves the four aims counted below. Lock and
    // oil do not shield a piece from the ray.
    EXPECT_EQ(hit_map(*board), (std::vector<std::string>{"1..5", "..5.", "....", "5..5"}));
    EXPECT_EQ(rec(0, 0).colors, std::vector<int32_t>{0});
    EXPECT_EQ(t.same_aims.size(), 4u);  // recomputed when fired
}

TEST_F(EffectTest, ColourCombinationsConvertTheFreeCells) {
    struct Case {
        const char* name;
        int doing;
        int same_bomb_type;
        int tool, tool_state;
        bool fire, hit_again;
        std::vector<int32_t> free_reasons;
    };
    // A tool of -1 stands for either line direction, because that one is picked at random. Type 1
    // is the row that converts nothing, so its free piece gets the ordinary ray reason 5, while
    // converted pieces get no reason yet and are flagged to fire.
    const Case cases[] = {
        {"colour bomb + line", 11, 1, -1, 0, true, false, {}},
        {"colour bomb + bomb, type 1: hits only", 12, 1, 0, 0, false, false, {5}},
        {"colour bomb + bomb, type 2", 12, 2, 4, 1, true, false, {}},
        {"colour bomb + bomb, type 3", 12, 3, 4, 2, true, false, {}},
        {"fish + colour bomb", 18, 1, 6, 0, true, true, {}},
    };
    for (const Case& k : cases) {
        make({"1201", "2012", "0120", "1201"});
        board->same_bomb_type = k.same_bomb_type;
        at(0, 0).footcloth = 1;  // the origin
        at(3, 2).lock = 1;
        at(2, 1).moveoil = 1;
        ToolNeeding t(k.doing);
        t.point = CellPoint(0, 0);
        t.same_color = 0;
        clr().do_need_tool_clearing(t);
        // Colour 0 lies free at (1,3), locked at (3,2) and under move-oil at (2,1), so one board
        // covers all three outcomes.
        const ReduzCell& free = at(1, 3);
        if (k.tool < 0) {
            EXPECT_TRUE(free.tool == 1 || free.tool == 2) << k.name;
        } else {
            EXPECT_EQ(free.tool, k.tool) << k.name;
        }
        EXPECT_EQ(free.tool_state, k.tool_state) << k.name;
        EXPECT_EQ(free.fire, k.fire) << k.name;
        EXPECT_EQ(free.hit_again, k.hit_again) << k.name;
        EXPECT_EQ(free.from_combination, k.fire) << k.name;
        // The carpet under the origin passes to a converted piece through the cell, since it has
        // no clearing record of its own yet.
        EXPECT_EQ(free.footcloth, k.fire ? 1 : 0) << k.name;
        EXPECT_EQ(rec(1, 3).reasons, k.free_reasons) << k.name;
        EXPECT_TRUE(rec(1, 3).colors.empty()) << k.name;
        EXPECT_EQ(rec(3, 2).reasons, std::vector<int32_t>{5}) << k.name;  // locked: one ray
        EXPECT_EQ(rec(2, 1).reasons, std::vector<int32_t>{5}) << k.name;  // move-oil: one ray
        EXPECT_EQ(at(3, 2).tool, 0) << k.name;
    }
}

TEST_F(EffectTest, ColourBombKeepsItsPartner) {
    make({"1201", "2012", "0120", "1201"});
    // The partner has colour 1 while the ray looks for colour 2, so it can only be reached through
    // partner_point. It must fire too, and its bomb becomes a line.
    special(3, 0, 4, 1);
    ToolNeeding t(11);
    t.point = CellPoint(0, 0);
    t.same_color = 2;
    t.partner_point = CellPoint(3, 0);
    clr().do_need_tool_clearing(t);
    EXPECT_TRUE(at(3, 0).fire);
    EXPECT_TRUE(at(3, 0).tool == 1 || at(3, 0).tool == 2);
}

TEST_F(EffectTest, AfterFiringTheSplashFollows) {
    make({"120", "C12", "201", "012"});
    ToolNeeding t(2);
    // Column 1 passes (2,1), whose left neighbour is the chocolate at (2,0). That cell is outside
    // the line, so its reason 1 can only come from the splash.
    t.point = CellPoint(0, 1);
    clr().do_need_tool_clearing(t);
    EXPECT_EQ(rec(2, 0).reasons, std::vector<int32_t>{1});  // chocolate beside the column
}

TEST_F(EffectTest, FishLanding) {
    make(diagonal(4, 4));
    // Kind 14 just hits the cell, so no follow-up effect is stored. Kind 16 below also records the
    // tool, the landing point and the value for later.
    EXPECT_TRUE(clr().do_tool_fish_by_effect_end(1, 1, 14, 3, true));
    EXPECT_EQ(rec(1, 1).reasons, std::vector<int32_t>{6});
    EXPECT_EQ(rec(1, 1).footcloth, 1);
    EXPECT_EQ(rec(1, 1).landed_tool, 0);
    EXPECT_EQ(rec(1, 1).landed_point, CellPoint());
    clr().do_tool_fish_by_effect_end(2, 2, 16, 1, false);
    EXPECT_EQ(rec(2, 2).landed_tool, 16);
    EXPECT_EQ(rec(2, 2).landed_point, CellPoint(2, 2));
    EXPECT_EQ(rec(2, 2).landed_value, 1);
    EXPECT_FALSE(rec(2, 2).landed_footcloth);
    EXPECT_EQ(rec(2, 2).footcloth, 0);
    for (int doing : {14, 15, 16, 17}) EXPECT_TRUE(clr().do_tool_fish(ToolNeeding(doing)));
    for (int doing : {13, 18}) EXPECT_FALSE(clr().do_tool_fish(ToolNeeding(doing)));
    ToolNeeding lines(9);
    EXPECT_FALSE(clr().do_tool_same(lines));
}
