/*
 * Checks how a swap or a double tap on the board becomes an action number, and what carrying that
 * action out does to the cells. A test builds a board from rows of colours, places specials on it,
 * gets the number from of_get_action and passes it with the two points to do_clear. The outcome is
 * read from the cells, from the hit record of each cell and from the queues of effects that run
 * later. do_clear is told the action, so the number has to fit the specials on the board. Row 0 is
 * the last string of a board, so higher rows lie further up.
 */
#include <algorithm>

#include "BoardFixture.h"
#include "manager/ReduzManager.h"

namespace {

// A 7 x 7 board with no match anywhere: colours 0..3 in a repeating pattern.
std::vector<std::string> calm7() {
    // Colours repeat every four columns and each row is shifted by two against its neighbours, so
    // no two touching cells are equal. Column 0, for example, reads 0 2 0 2 0 2 0.
    return {"0123012", "2301230", "0123012", "2301230", "0123012", "2301230", "0123012"};
}

// Lists the doing numbers of tool_needings in queue order. Effects kept elsewhere, in
// same_same_needing or tool_needings_ending, do not show up here.
std::vector<int> kinds(const ReduzScreen& b) {
    std::vector<int> out;
    for (const ToolNeeding& t : b.tool_needings) out.push_back(t.doing);
    return out;
}

}  // namespace

class ActionTest : public BoardTest {
protected:
    // Two cells side by side at (3,3) and (3,4).
    void pair(int tool1, int tool2) {
        // The board is built anew on each call, so marks from an earlier case are gone. A tool of
        // 0 leaves the plain piece. The colours 1 and 2 are the ones calm7 has at these two cells,
        // so placing specials makes no match.
        make(calm7());
        if (tool1 > 0) special(3, 3, tool1, 1);
        if (tool2 > 0) special(3, 4, tool2, 2);
    }
};

TEST_F(ActionTest, PairOfTools) {
    struct Case {
        int tool1, tool2, action;
    };
    // The tools are 1 and 2 for the lines, 4 for the bomb, 5 for the colour bomb, 6 for the fish
    // and 7 for the wheel. Both lines count alike in a pair: 4+1 and 2+4 give 4. A line or fish
    // beside a plain piece gives 1, the ordinary clear, while a colour bomb or wheel has its own
    // action for that. Tools 9, 10 and 11 give no action.
    const Case cases[] = {
        {1, 2, 2},  {2, 2, 2},  {4, 4, 3},  {5, 5, 8},  {4, 1, 4},  {2, 4, 4},  {5, 1, 6},
        {4, 5, 7},  {6, 1, 10}, {6, 4, 11}, {5, 6, 9},  {6, 6, 12}, {7, 2, 14}, {4, 7, 15},
        {7, 5, 16}, {6, 7, 17}, {7, 7, 18}, {5, 0, 5},  {0, 7, 13}, {1, 0, 1},  {0, 6, 1},
        {9, 0, 0},  {10, 11, 0}, {0, 0, 0},
    };
    for (const Case& k : cases) {
        pair(k.tool1, k.tool2);
        EXPECT_EQ(clr().of_get_action(3, 3, 3, 4), k.action) << k.tool1 << "+" << k.tool2;
        // The order of the two points must not change the action, so every pair is asked both ways
        // round.
        EXPECT_EQ(clr().of_get_action(3, 4, 3, 3), k.action) << k.tool2 << "+" << k.tool1;
    }
}

TEST_F(ActionTest, SpentOrFiringSpecialsCountAsPlain) {
    // With the bomb in state 2 only the line is left, so the pair gives 1 instead of the 4 of bomb
    // and line. Likewise a line that is already firing turns line and line from 2 into 1.
    pair(4, 1);
    at(3, 3).tool_state = 2;
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 4), 1);
    pair(1, 1);
    at(3, 4).fire = true;
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 4), 1);
    pair(5, 0);
    at(3, 4).symbol = 12;  // goods have no colour: the colour bomb fires alone
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 4), 1);
    // Beside goods a wheel does nothing, where a plain coloured piece would give 13.
    pair(7, 0);
    at(3, 4).symbol = 12;
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 4), 0);
}

TEST_F(ActionTest, PlainSwapNeedsAMatch) {
    // Row 0 starts 0 0 1 3 and the cell above its third piece is a 0. Swapping within the row
    // gives 0 0 3 1 and no match; swapping with the cell above gives 0 0 0.
    make({"0123012", "2301230", "0123012", "2301230", "0123012", "2301230", "0013012"});
    EXPECT_EQ(clr().of_get_action(0, 2, 0, 3), 0);
    EXPECT_EQ(clr().of_get_action(1, 2, 0, 2), 1);  // the 0 from above completes 0 0 0
    EXPECT_EQ(clr().of_get_action(0, 2, 0, 4), 0);  // not neighbours
    // With auto_match off, the swap that just made a match gives no action.
    g->auto_match = false;
    EXPECT_EQ(clr().of_get_action(1, 2, 0, 2), 0);
}

// Giving the same cell twice stands for a double tap. A line goes off by itself, a wheel needs a
// partner and a plain piece does nothing; a lock stops the tap too.
TEST_F(ActionTest, DoubleTapAndCheckedSwaps) {
    pair(1, 7);
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 3), 1);
    EXPECT_EQ(clr().of_get_action(3, 4, 3, 4), 0);  // a wheel cannot
    EXPECT_EQ(clr().of_get_action(0, 0, 0, 0), 0);
    at(3, 3).lock = 1;
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 3), 0);
    IntMatrix m = board->of_get_color_matrix();
    // The last argument switches the checks on. Without them, the locked line beside the wheel
    // still gives 14; with them, a lock or a wall between the cells gives 0.
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 4, m, false), 14);
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 4, m, true), 0);
    at(3, 3).lock = 0;
    at(3, 3).bar_right = true;
    EXPECT_EQ(clr().of_get_action(3, 3, 3, 4, m, true), 0);
    EXPECT_EQ(clr().of_get_action(3, 4, 3, 3, m, true), 14);  // the wall is on the first cell only
}

TEST_F(ActionTest, CombinationsMarkHitsAndPendingEffects) {
    struct Case {
        const char* name;
        int tool1, tool2;
        int action;
        std::vector<std::string> hits;
        std::vector<int> pending;
    };
    // The hits are drawn like the board, with a dot for a cell that was not hit. Line and line
    // covers row 3 and column 4, which cross at the second cell (3,4). Bomb and line marks rows 2
    // to 4 and columns 3 to 5 around that cell. Fish with a line or a bomb queues two effects, and
    // their order counts.
    const Case cases[] = {
        {"line + line: row and column of the second cell", 1, 2, 2,
         {"....3..", "....3..", "....3..", "3333133", "....3..", "....3..", "....3.."}, {3}},
        {"bomb + bomb: both hit, the big bomb comes later", 4, 4, 3,
         {".......", ".......", ".......", "...11..", ".......", ".......", "......."}, {}},
        {"bomb + line: square around the second cell", 4, 1, 4,
         {".......", ".......", "...444.", "...444.", "...444.", ".......", "......."}, {8}},
        {"colour bomb + reduz", 5, 0, 5,
         {".......", ".......", ".......", "...1...", ".......", ".......", "......."}, {10}},
        {"colour bomb + line", 5, 1, 6,
         {".......", ".......", ".......", "...1...", ".......", ".......", "......."}, {11}},
        {"colour bomb pair", 5, 5, 8,
         {".......", ".......", ".......", "...99..", ".......", ".......", "......."}, {}},
        {"fish + colour bomb", 6, 5, 9,
         {".......", ".......", ".......", "....1..", ".......", ".......", "......."}, {18}},
        {"fish + line", 6, 2, 10,
         {".......", ".......", ".......", "...11..", ".......", ".......", "......."}, {16, 5}},
        {"fish + bomb", 4, 6, 11,
         {".......", ".......", ".......", "...11..", ".......", ".......", "......."}, {15, 5}},
        {"fish + fish", 6, 6, 12,
         {".......", ".......", ".......", "...17..", ".......", ".......", "......."}, {}},
        {"wheel + reduz", 7, 0, 13,
         {".......", ".......", ".......", "...11..", ".......", ".......", "......."}, {}},
        {"wheel + wheel", 7, 7, 18,
         {".......", ".......", ".......", "...11..", ".......", ".......", "......."}, {}},
    };
    for (const Case& k : cases) {
        pair(k.tool1, k.tool2);
        // A wrong number would make do_clear carry out a different action, so the test stops here
        // and does not go on to compare its marks.
        ASSERT_EQ(clr().of_get_action(3, 3, 3, 4), k.action) << k.name;
        EXPECT_GT(clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), k.action), 0) << k.name;
        EXPECT_EQ(hit_map(*board), k.hits) << k.name;
        EXPECT_EQ(kinds(*board), k.pending) << k.name;
        EXPECT_EQ(clr().swap_points, (std::vector<CellPoint>{{3, 3}, {3, 4}})) << k.name;
    }
}

TEST_F(ActionTest, CombinationDetails) {
    pair(1, 2);
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 2);
    EXPECT_TRUE(at(3, 3).in_combination && at(3, 4).in_combination);
    // The crossing belongs to the second cell, so the queued effect has its place and its colour
    // 2. Cell (3,0) lies four columns away from it and has to wait.
    EXPECT_EQ(board->tool_needings[0].point, CellPoint(3, 4));
    EXPECT_EQ(board->tool_needings[0].color, 2);
    EXPECT_GT(rec(3, 0).effect_delay, 0.0f);  // the wave reaches the far end later

    pair(4, 4);
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 3);
    // Both bombs go to state 3, but only the first cell is marked as part of the combination.
    EXPECT_EQ(at(3, 3).tool_state, 3);
    EXPECT_EQ(at(3, 4).tool_state, 3);
    EXPECT_TRUE(at(3, 3).in_combination);
    EXPECT_FALSE(at(3, 4).in_combination);

    pair(4, 2);
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 4);
    // Both specials are taken off their cells, because the queued effect now stands for the pair.
    // It carries the line's tool number 1 and the colour 2 of cell (3,4).
    EXPECT_EQ(at(3, 3).tool, 0);
    EXPECT_EQ(at(3, 4).tool, 0);
    EXPECT_EQ(board->tool_needings[0].id, 1);
    EXPECT_EQ(board->tool_needings[0].color, 2);
    // pair() only places specials side by side, so the vertical swap is set up by hand. The same
    // two specials then queue 9 instead of 8.
    make(calm7());
    special(3, 3, 1, 1);
    special(4, 3, 4, 2);
    clr().do_clear(CellPoint(3, 3), CellPoint(4, 3), 4);
    EXPECT_EQ(kinds(*board), std::vector<int>{9});  // swapped vertically: columns first

    pair(5, 0);
    // The colour is that of the plain partner, here 2. calm7 has two of them in each row, so 14
    // cells are aimed at, the partner among them.
    const int colour = at(3, 4).symbol;
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 5);
    const ToolNeeding& same = board->tool_needings[0];
    EXPECT_EQ(same.point, CellPoint(3, 3));
    EXPECT_EQ(same.same_color, colour);
    int cells_of_colour = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) cells_of_colour += at(r, c).symbol == colour;
    EXPECT_EQ(static_cast<int>(same.same_aims.size()), cells_of_colour);
    EXPECT_TRUE(at(3, 3).in_combination);
    EXPECT_FALSE(at(3, 4).in_combination);

    pair(5, 1);
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 6);
    const ToolNeeding& line = board->tool_needings[0];
    // The line is the partner and has colour 1 or 2 like any piece, so its own cell is among the
    // aims as well.
    EXPECT_EQ(line.partner_point, CellPoint(3, 4));
    EXPECT_NE(std::find(line.same_aims.begin(), line.same_aims.end(), CellPoint(3, 4)), line.same_aims.end());

    pair(6, 2);
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 10);
    const ToolNeeding& fish = board->tool_needings[0];
    // The effect sits at the second cell, while point2 and point3 keep the swapped cells in their
    // order. tool1 and tool2 follow the same order, line_direction repeats the line's tool number,
    // and the colour is the fish's 1. The second effect starts from (3,4) with that colour too.
    EXPECT_EQ(fish.point, CellPoint(3, 4));
    EXPECT_EQ(fish.point2, CellPoint(3, 3));
    EXPECT_EQ(fish.point3, CellPoint(3, 4));
    EXPECT_EQ(fish.tool1, 6);
    EXPECT_EQ(fish.tool2, 2);
    EXPECT_EQ(fish.line_direction, 2);
    EXPECT_EQ(fish.color, 1);
    EXPECT_EQ(fish.aims.size(), 1u);
    EXPECT_EQ(board->tool_needings[1].point, CellPoint(3, 4));
    EXPECT_EQ(board->tool_needings[1].color, 1);

    pair(5, 5);
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 8);
    // A pair of colour bombs has its own place outside tool_needings. It aims at the whole board
    // except the two bombs, 49 - 2 = 47 cells.
    const ToolNeeding& pairs = *board->same_same_needing;
    EXPECT_EQ(pairs.doing, 13);
    EXPECT_EQ(pairs.point, CellPoint(3, 4));
    EXPECT_EQ(pairs.point2, CellPoint(3, 3));
    ASSERT_EQ(pairs.same_same_aims.size(), 47u);
    EXPECT_EQ(pairs.same_same_aims[0], CellPoint(0, 0));
    EXPECT_EQ(pairs.same_same_aims[1], CellPoint(1, 0));  // column by column

    pair(6, 5);
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 9);
    // The two swapped cells are spent by the combination, so the fish must not aim at them.
    for (const CellPoint& p : board->tool_needings[0].same_aims) {
        EXPECT_NE(p, CellPoint(3, 3));
        EXPECT_NE(p, CellPoint(3, 4));
    }
}

TEST_F(ActionTest, ColourBombAndBombByConfiguration) {
    pair(5, 4);
    // The setting is made after pair(), which sets up the board anew. With type 1 the bomb's cell
    // turns into a second colour bomb that is firing and must not be cleared yet; with types 2 and
    // 3 it stays a bomb and is only named as the partner.
    board->same_bomb_type = 1;
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 7);
    EXPECT_EQ(at(3, 4).symbol, 8);
    EXPECT_EQ(at(3, 4).tool, 5);
    EXPECT_FALSE(at(3, 4).clearable);
    EXPECT_TRUE(at(3, 4).fire);
    EXPECT_EQ(kinds(*board), std::vector<int>{12});

    for (int type : {2, 3}) {
        pair(5, 4);
        board->same_bomb_type = type;
        clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 7);
        EXPECT_EQ(at(3, 4).tool, 4);
        EXPECT_EQ(board->tool_needings[0].partner_point, CellPoint(3, 4));
    }
}

TEST_F(ActionTest, WheelPointsAtItsPartner) {
    struct Case {
        CellPoint p1, p2;
        int action;
        CellPoint wheel;
        int type, count;
    };
    // The third point is the cell that holds the wheel; its partner is the other one. The last two
    // rows have the same cells but types 2 and 5, so the type depends on the kind of partner as
    // well as on its side.
    const Case cases[] = {
        {{3, 3}, {4, 3}, 13, {4, 3}, 0, 2},  // wheel moved up: partner below
        {{3, 3}, {2, 3}, 14, {2, 3}, 1, 4},
        {{3, 3}, {3, 2}, 15, {3, 2}, 4, 1},
        {{3, 3}, {3, 4}, 16, {3, 4}, 2, 3},
        {{3, 3}, {3, 4}, 17, {3, 4}, 5, 3},
    };
    for (const Case& k : cases) {
        make(calm7());
        special(k.wheel.row, k.wheel.col, 7);
        const CellPoint other = k.wheel == k.p1 ? k.p2 : k.p1;
        // The partner follows from the action: 14 needs a line, 15 a bomb, 16 a colour bomb and 17
        // a fish, while 13 keeps the plain piece.
        const int partner_tool = k.action == 14 ? 1 : k.action == 15 ? 4 : k.action == 16 ? 5 : k.action == 17 ? 6 : 0;
        if (partner_tool) special(other.row, other.col, partner_tool, 1);
        EXPECT_EQ(clr().of_get_action(k.p1.row, k.p1.col, k.p2.row, k.p2.col), k.action);
        clr().do_clear(k.p1, k.p2, k.action);
        EXPECT_EQ(at(k.wheel.row, k.wheel.col).wheel_type, k.type) << k.action;
        EXPECT_EQ(at(k.wheel.row, k.wheel.col).wheel_count, k.count) << k.action;
    }
    make(calm7());
    special(3, 3, 7);
    special(4, 3, 7);
    // With two wheels each gets a count of its own, 4 for the first and 2 for the second.
    clr().do_clear(CellPoint(3, 3), CellPoint(4, 3), 18);
    EXPECT_EQ(at(3, 3).wheel_count, 4);
    EXPECT_EQ(at(4, 3).wheel_count, 2);
    EXPECT_EQ(at(3, 3).wheel_type, 3);
}

TEST_F(ActionTest, MatchSwapHitsTheSpecialAndSpreadsCarpet) {
    // A row line swapped with a plain piece that makes no line: only the
    // special is set off.
    pair(1, 0);
    // The carpet lies under the plain piece and not under the line. It still has to reach the
    // line's cell, because a swap carries carpet from either of its cells to what it hits.
    at(3, 4).footcloth = 1;
    EXPECT_EQ(clr().do_clear(CellPoint(3, 4), CellPoint(3, 3), 1), 1);
    EXPECT_EQ(rec(3, 3).reasons, std::vector<int32_t>{1});
    EXPECT_EQ(rec(3, 3).footcloth, 1);
    EXPECT_EQ(at(3, 3).footcloth, 1);  // the swapped special takes the carpet
    EXPECT_TRUE(rec(3, 4).reasons.empty());

    make({"0123012", "2301230", "0123012", "2301230", "0123012", "2301230", "0001012"});
    // Row 0 starts with 0 0 0, so three cells are hit and returned as the count. hit_map lists row
    // 0 last, hence back().
    EXPECT_EQ(clr().do_clear(CellPoint(1, 2), CellPoint(0, 2), 1), 3);
    EXPECT_EQ(hit_map(*board).back(), "111....");

    pair(4, 0);
    // A double tap on a bomb hits one cell here, the bomb's own.
    EXPECT_EQ(clr().do_clear(CellPoint(3, 3), CellPoint(3, 3), 1), 1);
}

TEST_F(ActionTest, ClearStartsAFreshMove) {
    pair(1, 0);
    rec(0, 0).reasons = {4};
    board->tool_needings.push_back(ToolNeeding(14));
    // Action 0 and a point off the board both return 0 before anything is reset, so the reason
    // left in (0,0) has to survive both calls.
    EXPECT_EQ(clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 0), 0);
    EXPECT_EQ(rec(0, 0).reasons.size(), 1u);
    EXPECT_EQ(clr().do_clear(CellPoint(3, 3), CellPoint(-1, 4), 1), 0);
    EXPECT_EQ(rec(0, 0).reasons.size(), 1u);
    // More leftovers of an earlier move are planted, and the valid clear that follows must wipe
    // them: the old reasons, the clearable flag and both queues.
    at(5, 5).clearable = false;
    board->tool_needings_ending.push_back(ToolNeeding(19));
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 1);
    EXPECT_TRUE(rec(0, 0).reasons.empty());
    EXPECT_TRUE(at(5, 5).clearable);
    EXPECT_TRUE(board->tool_needings.empty());
    EXPECT_TRUE(board->tool_needings_ending.empty());
}

TEST_F(ActionTest, CarpetUnderASwappedCellSpreadsToEveryHitCell) {
    pair(1, 2);
    at(3, 3).footcloth = 1;
    clr().do_clear(CellPoint(3, 3), CellPoint(3, 4), 2);
    // The two lines hit row 3 and column 4, 13 cells in all. Carpet under one of the swapped cells
    // is enough to mark those 13, and the other 36 must stay without.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(rec(r, c).footcloth, rec(r, c).reasons.empty() ? 0 : 1) << r << "," << c;
}
