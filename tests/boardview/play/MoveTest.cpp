/*
 * Drives single moves through touches and checks what a move costs, clears and leaves behind. Most
 * tests lay out a board whose outcome can be worked out by hand, drag or tap, look at the lock
 * while the round runs, then settle and read the counters. A move is charged when the swap is
 * accepted, while the clearing, falling and refilling take frames, so the order of checks and
 * steps matters. Refused touches must leave both the counters and the selection in a known state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/ReduzScreenClear.h"
#include "engine/Audio.h"
#include "engine/Event.h"
#include "support/PlayLevel.h"

namespace playtest {

using testsupport::PlayLevel;
using testsupport::PlayLevelTest;

namespace {

// Row 0 becomes 0,0,0 when (0,2) and (1,2) swap; (3,0) and (3,1) match nothing.
PlayLevel plain_level() {
    PlayLevel level;
    level.rows = 4;
    level.cols = 4;
    level.symbol = {"0,1,2,3", "1,2,3,0", "2,3,0,1", "0,0,1,2"};
    // Two goals of 99 keep the level open however many pieces a cascade adds.
    level.goals = "[target_s0]99[target_s0][target_s1]99[target_s1]";
    return level;
}

class MoveTest : public PlayLevelTest {
protected:
    // Plays the board's own hint; false when it has none.
    bool play_hint() {
        const std::vector<CellPoint> hint = board().clear->of_get_help_points();
        if (hint.size() != 2) return false;
        drag(hint[0], hint[1]);
        return true;
    }
};

TEST_F(MoveTest, SwapWithoutMatchSwapsBackAndCostsNoMove) {
    play(plain_level());
    const std::string before = colours();
    drag({3, 0}, {3, 1});
    EXPECT_TRUE(view().is_lock);
    // The swap and its way back together end between 0.45 and 0.55 seconds after the drag, and the
    // board stays locked for both.
    testsupport::stepSeconds(0.45);
    EXPECT_TRUE(view().is_lock);
    testsupport::stepSeconds(0.1);
    EXPECT_FALSE(view().is_lock);
    EXPECT_EQ(colours(), before);
    EXPECT_EQ(g->moves_left, 10);
    EXPECT_EQ(g->moves_used, 0);
    EXPECT_TRUE(view().selected_points.empty());
}

TEST_F(MoveTest, MatchOfThreeClearsCountsAndChargesOneMove) {
    play(plain_level());
    drag({0, 2}, {1, 2});
    EXPECT_TRUE(view().is_lock);
    // Read before a frame of the round is stepped by the test: the charge does not wait for the
    // clear.
    EXPECT_EQ(g->moves_left, 9);
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->moves_used, 1);
    // A lower bound, since refilled pieces may match by chance and add to the count.
    EXPECT_GE(g->target->real_s0, 3);
    EXPECT_GT(g->target->real_score, 0);
    EXPECT_FALSE(board().clear->of_have_matched());
    for (int c = 0; c < 4; ++c) EXPECT_GE(cell(0, c).of_get_color(), 0) << "refilled " << c;
}

TEST_F(MoveTest, TapSelectsAndLiftingInPlaceKeepsNothing) {
    play(plain_level());
    tap({1, 1});
    EXPECT_TRUE(view().selected_points.empty());
    EXPECT_FALSE(view().is_lock);
    EXPECT_EQ(g->moves_used, 0);
}

TEST_F(MoveTest, TouchDuringClearRoundIsIgnored) {
    play(plain_level());
    drag({0, 2}, {1, 2});
    // A quarter of a second: the swapped pieces have stopped sliding but the round still holds the
    // lock. The two asserts pin down that moment, so the refusal must come from the lock and not
    // from a moving sprite.
    testsupport::stepFrames(15);
    ASSERT_TRUE(view().is_lock);
    ASSERT_FALSE(view().is_any_sprite_moving());
    drag({3, 2}, {3, 3});
    EXPECT_TRUE(view().selected_points.empty());
    // The board refuses it too, not only the level scene.
    plat::Touch touch(99, at(3, 0));
    view().do_touch_apptype_1(&touch, false, false);
    EXPECT_TRUE(view().selected_points.empty());
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->moves_used, 1);
    EXPECT_EQ(g->moves_left, 9);
}

TEST_F(MoveTest, ExtraMovesAreChargedBeforeMovesLeft) {
    play(plain_level());
    g->moves_extra = 1;
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(settle());
    // The first move takes the extra one and leaves the 10 alone; the second finds no extra and
    // brings them to 9. Both count as used.
    EXPECT_EQ(g->moves_extra, 0);
    EXPECT_EQ(g->moves_left, 10);
    EXPECT_EQ(g->moves_used, 1);
    ASSERT_TRUE(play_hint());
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->moves_left, 9);
    EXPECT_EQ(g->moves_used, 2);
}

TEST_F(MoveTest, FourInARowMakesALineSpecialThatFiresOnATap) {
    PlayLevel level;
    level.rows = 4;
    level.cols = 5;
    // Swapping (0,2) and (1,2) turns the bottom row 0,0,1,0,2 into 0,0,0,0,2.
    level.symbol = {"1,2,3,1,2", "2,3,1,2,3", "3,1,0,3,1", "0,0,1,0,2"};
    play(level);
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->specials_made, 1);
    CellPoint special;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            if (cell(r, c).tool == 1 || cell(r, c).tool == 2) special = CellPoint(r, c);
    // The special appears on the cell where the moved piece completed the line.
    ASSERT_EQ(special, CellPoint(0, 2));
    const int32_t tool = cell(0, 2).tool;
    const int64_t score = g->target->real_score;
    tap(special);
    EXPECT_TRUE(view().is_lock);
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->moves_used, 2);
    // The special may be of either direction, so the bound is the smaller line: a column of 4, not
    // a row of 5.
    EXPECT_GE(g->target->move_clear_count, 4);
    EXPECT_GT(g->target->real_score, score);
    EXPECT_NE(cell(0, 2).tool, tool);
}

TEST_F(MoveTest, TwoLineSpecialsSwappedClearTheirRowAndColumn) {
    PlayLevel level;
    level.rows = 4;
    level.cols = 5;
    level.symbol = {"1,2,3,1,2", "2,3,1,2,3", "3,1,0,3,1", "0,2,1,0,2"};
    level.tool = {"0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0", "1,2,0,0,0"};
    play(level);
    // The colours alone make no match here, so the round has to come from the pair of specials
    // being recognised.
    ASSERT_EQ(board().clear->of_get_action(0, 0, 0, 1), 2);
    drag({0, 0}, {0, 1});
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->moves_used, 1);
    // The row of 5 and a column of 4 meet in one cell.
    EXPECT_GE(g->target->move_clear_count, 8);
    EXPECT_EQ(g->target->real_line_line, 1);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(cell(0, c).tool, 0) << c;
}

TEST_F(MoveTest, PiecesThatFallIntoALineClearInACascade) {
    PlayLevel level;
    level.rows = 4;
    level.cols = 3;
    // Column 0 clears 0,0,0; the 1 above it lands beside 1,1 in row 0.
    level.symbol = {"1,3,2", "0,2,3", "0,3,2", "1,0,1"};
    level.goals = "[target_s1]99[target_s1]";
    play(level);
    // The swap puts the 0 of (0,1) under the two 0s of column 0 and the 1 beside the 1 at (0,2).
    // With the column cleared, the 1 from row 3 drops to (0,0) and completes 1,1,1.
    drag({0, 0}, {0, 1});
    ASSERT_TRUE(settle());
    EXPECT_GE(g->target->real_s1, 3);
    // At least one round for the column and one for the row, yet a single move is charged.
    EXPECT_GE(view().clear_round_count, 2);
    EXPECT_EQ(g->moves_used, 1);
}

TEST_F(MoveTest, TwoColourBombsSwappedSweepTheBoardOnceAndTheMoveEnds) {
    PlayLevel level;
    level.rows = 4;
    level.cols = 4;
    level.symbol = {"0,1,2,3", "1,2,3,0", "2,3,0,1", "8,8,1,2"};
    level.tool = {"0,0,0,0", "0,0,0,0", "0,0,0,0", "5,5,0,0"};
    play(level);
    ASSERT_EQ(board().clear->of_get_action(0, 0, 0, 1), 8);
    drag({0, 0}, {0, 1});
    ASSERT_TRUE(settle(30));
    EXPECT_EQ(g->moves_used, 1);
    // The 16 cells less the two bombs themselves.
    EXPECT_GE(g->target->move_clear_count, 14);
    EXPECT_EQ(g->target->real_same_same, 1);
}

TEST_F(MoveTest, DragPicksTheNeighbourInItsDirectionAndADiagonalGoesSideways) {
    // From (1,1) only the swap with its right neighbour matches.
    PlayLevel level;
    level.rows = 4;
    level.cols = 4;
    // Moving the 0 at (1,1) right puts it between the 0s of (0,2) and (2,2). The swaps left and up
    // match nothing and are taken back without a charge.
    level.symbol = {"1,2,3,1", "2,3,0,2", "3,0,1,3", "1,2,0,1"};
    struct Case {
        float dx, dy;
        int64_t moves_used;
    };
    // The charge shows whether the right neighbour was taken: 0.6,0.6 counts as right, and
    // -0.6,0.6 as left. With 0.3,0.6 the drag goes up, and with 0.6,-0.3 it goes right again.
    for (const Case& k : {Case{0.6f, 0.6f, 1}, Case{-0.6f, 0.6f, 0}, Case{0.3f, 0.6f, 0}, Case{0.6f, -0.3f, 1}}) {
        SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy);
        play(level);
        const plat::Vec2 from = at(1, 1);
        const float side = at(1, 2).x - from.x;
        testsupport::swipe(from, from + plat::Vec2(k.dx * side, k.dy * side));
        settle();
        EXPECT_EQ(g->moves_used, k.moves_used);
        TearDown();
        SetUp();
    }
}

TEST_F(MoveTest, SwapIntoALockedCellIsRefusedWithoutAMove) {
    PlayLevel level = plain_level();
    level.layers = "[lock]\n0000\n0000\n0020\n0000\n[lock]\n";
    play(level);
    ASSERT_EQ(cell(1, 2).lock, 2);
    // The log also holds earlier sounds, so the search below starts at the size it has now.
    const size_t sounds = plat::AudioEngine::getInstance()->getLog().size();
    drag({0, 2}, {1, 2});
    EXPECT_FALSE(view().is_lock);
    settle();
    EXPECT_EQ(g->moves_used, 0);
    EXPECT_EQ(cell(1, 2).lock, 2);
    bool refused = false;
    const auto& log = plat::AudioEngine::getInstance()->getLog();
    for (size_t i = sounds; i < log.size(); ++i) refused = refused || log[i].file == "music/sound_no_swap.mp3";
    EXPECT_TRUE(refused);
}

// A refused swap leaves its first cell selected; a later touch refused while a
// piece slides must not let its follow-up swap that cell and charge a move.
TEST_F(MoveTest, ARefusedTouchClearsTheSelectionSoItsFollowUpSwapsNothing) {
    PlayLevel level = plain_level();
    level.layers = "[lock]\n0000\n0000\n0000\n0002\n[lock]\n";
    play(level);
    drag({0, 2}, {0, 3});  // into the lock: refused, (0,2) stays selected
    ASSERT_EQ(view().selected_points, std::vector<CellPoint>{CellPoint(0, 2)});
    const std::string before = colours();

    // Called directly on the board, so the slide charges no move and leaves the selection as it
    // is.
    view().do_exchange({3, 0}, {3, 1}, 0.18f);  // a piece slides, as after a free swap
    ASSERT_TRUE(view().is_any_sprite_moving());
    plat::Touch touch(77, at(2, 2));
    layer->onTouchBegan(&touch, nullptr);
    EXPECT_TRUE(view().selected_points.empty());
    // Longer than the slide of 0.18 seconds, so the follow-up is not refused merely because a
    // piece still moves.
    testsupport::stepSeconds(0.3);
    ASSERT_FALSE(view().is_any_sprite_moving());
    touch.moveTo(at(1, 2));  // beside the old selection: it would swap (0,2) and (1,2), a match
    layer->onTouchMoved(&touch, nullptr);
    layer->onTouchEnded(&touch, nullptr);
    settle();
    EXPECT_EQ(g->moves_used, 0);
    EXPECT_EQ(g->moves_left, 10);
    // The string lists rows from the top, four cells and a slash each, so 5 characters skip the
    // row whose pieces were exchanged.
    EXPECT_EQ(colours().substr(5), before.substr(5));  // the top row took the slide
}

}  // namespace
}  // namespace playtest
