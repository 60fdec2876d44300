/*
 * Drives two large board effects by calling the view's own steps instead of making a swap. Wheels
 * are queued in tool_needings_ending and started by do_tool_need_ending; wheel_doing_count then
 * falls by one for each cell visited, and reaching 0 leads to the next clear round. The completed
 * stone is set off by do_down_step2, which fills the clear records at once but holds the clearing
 * itself back for a while, so the records are read before time is stepped.
 */
#include <vector>

#include "RulesFixture.h"
#include "board/ReduzScreenClear.h"

using namespace rulestest;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Four rows of seven plain pieces without a match; no generator.
Level seven_columns() {
    Level l;
    l.rows = 4;
    l.cols = 7;
    l.symbol = {"3,0,1,2,3,0,1", "1,2,3,0,1,2,3", "2,3,0,1,2,3,0", "0,1,2,3,0,1,2"};
    return l;
}

}  // namespace

TEST_F(RulesTest, AWheelRollsItsPathTurningPlainPiecesIntoSpecials) {
    // The visits show the directions: 1 is left, 2 up, 3 right and 4 down, with row 0 at the
    // bottom. Kinds 20, 21 and 22 wrap round until the whole row or column is done, while kind 19
    // stops at the edge, so from (1,1) it visits just (1,1) and (1,0).
    struct Case {
        const char* name;
        int kind;
        CellPoint origin;
        int direction;
        std::vector<CellPoint> visits;
        int tool;
    } cases[] = {
        {"type 1 right, wrapping", 20, {2, 3}, 3, {{2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 0}, {2, 1}, {2, 2}}, 2},
        {"type none left from column 1", 19, {1, 1}, 1, {{1, 1}, {1, 0}}, 2},
        {"type 2 up, wrapping", 22, {1, 2}, 2, {{1, 2}, {2, 2}, {3, 2}, {0, 2}}, 1},
        {"type 4 down makes bombs", 21, {1, 4}, 4, {{1, 4}, {0, 4}, {3, 4}, {2, 4}}, 4},
        {"type 5 left makes fish", 23, {1, 6}, 1, {{1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}}, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        replay(seven_columns());
        ToolNeeding wheel(k.kind);
        wheel.point = k.origin;
        wheel.wheel_direction = k.direction;
        board().tool_needings_ending.push_back(wheel);
        ASSERT_EQ(view().do_tool_need_ending(), 1);
        EXPECT_TRUE(board().tool_needings_ending.empty());
        // The whole path is counted up front, before the first cell has been visited.
        EXPECT_EQ(view().wheel_doing_count, static_cast<int>(k.visits.size()));

        std::vector<CellPoint> seen;
        for (int i = 0; i < 60 * 5 && view().wheel_doing_count > 0; ++i) {
            stepFrames(1);
            for (int r = 0; r < board().row_count; ++r)
                for (int c = 0; c < board().column_count; ++c) {
                    const CellPoint p(r, c);
                    bool known = false;
                    for (const CellPoint& s : seen) known = known || s == p;
                    // The board starts without specials, so the first frame in which a cell has a
                    // tool is the frame of its visit, and seen grows in rolling order.
                    if (!known && cell(r, c).tool != 0) seen.push_back(p);
                }
        }
        EXPECT_EQ(seen, k.visits);
        for (const CellPoint& p : k.visits) {
            EXPECT_EQ(cell(p.row, p.col).tool, k.tool);
            EXPECT_EQ(board().clears[p.row][p.col].reasons, std::vector<int32_t>{1});
            if (k.tool == 4) {
                EXPECT_EQ(cell(p.row, p.col).tool_state, 1);
            }
        }
    }
}

TEST_F(RulesTest, AWheelPassesOverCellsItCannotConvertAndStartsTheNextRound) {
    Level l = seven_columns();
    l.symbol[1] = "1,2,3,0,1,9,3";  // a stone at (2,5)
    play(l);
    // With the stone at (2,5), this lock and the special at (2,6), three cells on the path cannot
    // be converted.
    cell(2, 0).lock = 1;
    cell(2, 6).tool = 1;  // already a special
    ToolNeeding wheel(20);
    wheel.point = CellPoint(2, 3);
    wheel.wheel_direction = 3;
    board().tool_needings_ending.push_back(wheel);
    ASSERT_EQ(view().do_tool_need_ending(), 1);
    // Seven visits, 0.5 s apart after a 0.1 s turn.
    stepSeconds(3.05);
    EXPECT_EQ(view().wheel_doing_count, 1);
    stepSeconds(0.1);
    EXPECT_EQ(view().wheel_doing_count, 0);
    EXPECT_EQ(cell(2, 5).symbol, 9);
    EXPECT_EQ(cell(2, 0).tool, 0);
    EXPECT_EQ(cell(2, 6).tool, 1);
    EXPECT_TRUE(board().clears[2][5].reasons.empty());
    // This cell comes after all three blocked ones on the path, so its tool proves that the wheel
    // rolled on past them.
    EXPECT_EQ(cell(2, 1).tool, 2);
    const int rounds = view().clear_round_count;
    stepSeconds(0.25);
    EXPECT_EQ(view().clear_round_count, rounds + 1) << "the round follows 0.2 s after the last cell";
}

TEST_F(RulesTest, ACompletedPieBlastsTheWholeBoardFromItsMiddleAfterAHold) {
    for (const bool carpet : {false, true}) {
        SCOPED_TRACE(carpet);
        Level l;
        l.rows = 4;
        l.cols = 5;
        // A 2x2 stone of the first family at the bottom left, one of the second
        // family at the top right that is not complete.
        l.symbol = {"0,1,2,0,0", "2,3,0,m,0", "0,0,1,2,3", "g,0,3,0,1"};
        // The third line is row 1, so the one carpet cell is (1,1), under the stone. That is
        // enough for every record of the blast to carry the carpet.
        if (carpet) l.layers = "[footcloth]\n00000\n00000\n01000\n00000\n[footcloth]\n";
        replay(l);
        ASSERT_TRUE(cell(0, 0).is_stone_10_13());
        ASSERT_TRUE(cell(2, 3).is_stone_20_23());
        // One layer on all four cells completes the first stone; the second gets none and must be
        // spared.
        for (const CellPoint& p : {CellPoint(0, 0), CellPoint(0, 1), CellPoint(1, 0), CellPoint(1, 1)})
            cell(p.row, p.col).obstacle_layers = 1;

        view().do_down_step2();
        EXPECT_EQ(view().ii_count_stop_clearing, 1);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) {
                SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
                const ReduzCellClear& rec = board().clears[r][c];
                const bool spared = cell(r, c).is_stone_20_23();
                EXPECT_EQ(rec.reasons.empty(), spared);
                if (!spared) {
                    EXPECT_EQ(rec.footcloth, carpet ? 1 : 0);
                }
            }
        EXPECT_EQ(board().clears[0][0].reasons, std::vector<int32_t>{8});
        // The middle of the 4 x 5 board lies between rows 1 and 2 in column 2, so (1,2) is half a
        // cell away and (3,2) one and a half.
        EXPECT_LT(board().clears[1][2].effect_delay, board().clears[3][2].effect_delay)
            << "the blast spreads outwards";

        stepSeconds(2.1);
        EXPECT_TRUE(cell(0, 0).is_stone_10_13()) << "held for 2.2 s";
        // The total is now 2.3 s, just past the hold.
        stepSeconds(0.2);
        EXPECT_EQ(view().ii_count_stop_clearing, 0);
        EXPECT_FALSE(cell(0, 0).is_stone_10_13());
        EXPECT_TRUE(cell(2, 3).is_stone_20_23());
    }
}
