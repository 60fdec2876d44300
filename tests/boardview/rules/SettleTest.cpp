/*
 * Plays single swaps on a 4 x 4 board and checks what one move does to it once the pieces are at
 * rest. quiet_move supplies a level whose swap makes one match and no cascade, so a difference
 * from its known end board comes from the rule under test. The tests add their feature through the
 * level's text or by editing the running game, swap kFrom with kTo, and wait with settle, or step
 * frames themselves where they need a fixed time or the states in between. Tests with several
 * cases start each one with replay.
 */
#include "RulesFixture.h"
#include "board/ReduzScreenClear.h"
#include "common/PUI.h"
#include "engine/Node.h"
#include "game/DialogAskGoon.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzMagic.h"
#include "skeleton/SkeletonAnimation.h"

using namespace rulestest;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Swapping (1,2) with (1,3) lines up three 0s in column 3; the generator
// above refills it from its queue and the board ends without a match:
// 3230/2312/0123/3211.
Level quiet_move() {
    Level l;
    l.rows = 4;
    l.cols = 4;
    // The top row is written first: symbol[0] is row 3 and symbol[3] is row 0.
    l.symbol = {"3,2,3,1", "2,3,1,0", "0,1,0,2", "3,2,1,0"};
    l.generators = true;
    // Row 3, column 3, then the queue 3, 2, 0. The old 1 drops to row 0 and the queue lands on it
    // from row 1 up, so column 3 ends as 0, 2, 3, 1 from the top.
    l.layers = "[new_cell_data]3,3,3,2,0[new_cell_data]\n";
    return l;
}

const CellPoint kFrom(1, 2);
const CellPoint kTo(1, 3);

template <typename Pred>
std::vector<CellPoint> cells_where(ReduzScreen& board, Pred pred) {
    std::vector<CellPoint> out;
    for (int r = 0; r < board.row_count; ++r)
        for (int c = 0; c < board.column_count; ++c)
            if (pred(*board.cells[r][c])) out.emplace_back(r, c);
    return out;
}

}  // namespace

TEST_F(RulesTest, TheQuietMoveEndsAsPlanned) {
    play(quiet_move());
    drag(kFrom, kTo);
    ASSERT_TRUE(settle());
    EXPECT_EQ(colours(), "3230/2312/0123/3211");
    EXPECT_TRUE(sprites_on_cells());
    EXPECT_EQ(g->moves_left, 9);
}

TEST_F(RulesTest, ChocolateSpreadsOncePerMoveAndKeepsTheFormerPieceInASameSizedHiddenBoard) {
    // The visible board has 4 rows, so 4 gives a hidden board of the same size, which must keep
    // the eaten piece, and 5 one of another size, which must not.
    for (const int hidden_rows : {4, 5}) {
        SCOPED_TRACE(hidden_rows);
        Level l = quiet_move();
        l.symbol[0] = "10,2,3,1";
        l.hidden_rows = hidden_rows;
        replay(l);
        drag(kFrom, kTo);
        ASSERT_TRUE(settle());
        const auto chocolate = cells_where(board(), [](const ReduzCell& c) { return c.symbol == 10; });
        ASSERT_EQ(chocolate.size(), 2u);
        // The chocolate starts at (3,0). Cells are listed from row 0 up, so a spread to (2,0)
        // comes before it and a spread to (3,1) after it.
        const CellPoint spread = chocolate[0] == CellPoint(3, 0) ? chocolate[1] : chocolate[0];
        EXPECT_TRUE(spread == CellPoint(3, 1) || spread == CellPoint(2, 0));
        EXPECT_EQ(view().chocolate_step_count, 0);
        const ReduzCell* kept = g->hidden_board->is_in_screen(spread)
                                    ? g->hidden_board->cells[spread.row][spread.col]
                                    : nullptr;
        if (hidden_rows == 4) {
            ASSERT_NE(kept, nullptr);
            // Both neighbours of the chocolate, (3,1) and (2,0), held a 2, so the kept colour is
            // the same whichever was eaten.
            EXPECT_EQ(kept->symbol, 2);
        } else if (kept) {
            EXPECT_EQ(kept->symbol, -1);
        }
    }
}

// The eaten piece keeps its baby-task and festival marks in the hidden board;
// the new chocolate carries none (no icon, no collectable when it goes).
TEST_F(RulesTest, ChocolateThatEatsAMarkedPieceCarriesNoMark) {
    Level l = quiet_move();
    l.symbol[0] = "10,2,3,1";
    l.hidden_rows = 4;
    play(l);
    // Either neighbour may be eaten, so both are marked, and redrawn so that their sprites match
    // the marks before the move.
    for (const CellPoint p : {CellPoint(3, 1), CellPoint(2, 0)}) {
        cell(p.row, p.col).task_collect_type = 2;
        cell(p.row, p.col).festival_collect_type = 1;
        view().of_init_symbol_single(p.row, p.col);
    }
    drag(kFrom, kTo);
    ASSERT_TRUE(settle());
    const CellPoint spread = cell(3, 1).symbol == 10 ? CellPoint(3, 1) : CellPoint(2, 0);
    const ReduzCell& chocolate = cell(spread.row, spread.col);
    ASSERT_EQ(chocolate.symbol, 10);
    EXPECT_EQ(chocolate.task_collect_type, 0);
    EXPECT_EQ(chocolate.festival_collect_type, 0);
    const ReduzCell* kept = g->hidden_board->cells[spread.row][spread.col];
    EXPECT_EQ(kept->symbol, 2);
    EXPECT_EQ(kept->task_collect_type, 2);
    EXPECT_EQ(kept->festival_collect_type, 1);
    bool icon = false;
    if (plat::Node* sprite = view().of_get_reduz_sprite(spread.row, spread.col))
        sprite->walk([&](plat::Node* n) {
            auto* board_sprite = dynamic_cast<SpriteBoard*>(n);
            icon = icon || (board_sprite && board_sprite->getResourceName().find("collect_piece") != std::string::npos);
            return true;
        });
    EXPECT_FALSE(icon);
}

// The n in symbol[3] puts a bug, symbol 11, at (0,0). It climbs to (1,0) only in the second case:
// the first has no earlier move, and in the third another bug already stands in the top row at
// (3,1), which holds this one back too.
TEST_F(RulesTest, BugsClimbFromTheSecondMoveAndNotWhileOneCanClimbNoFurther) {
    struct Case {
        const char* name;
        int finish_checks;
        const char* top_row;
        CellPoint bug;
    } cases[] = {
        {"first move", 0, "3,2,3,1", {0, 0}},
        {"later move", 1, "3,2,3,1", {1, 0}},
        {"a bug at the top", 1, "3,n,3,1", {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Level l = quiet_move();
        l.symbol[0] = k.top_row;
        l.symbol[3] = "n,2,1,0";
        replay(l);
        // Setting the counter to 1 makes the swap count as a later move without playing one before
        // it.
        view().finish_down_count = k.finish_checks;
        drag(kFrom, kTo);
        stepSeconds(6);
        EXPECT_EQ(cell(k.bug.row, k.bug.col).symbol, 11);
        EXPECT_EQ(cell(k.bug.row, k.bug.col).movable_kind, 1);
    }
}

TEST_F(RulesTest, BombTimersCountDownOncePerMoveAndOneAtZeroLosesTheLevel) {
    Level l = quiet_move();
    // The second line is row 2, so the bomb at (2,0) starts at 2: the first move takes it to 1 and
    // the next to 0.
    l.layers += "[timer]\n0,0,0,0\n2,0,0,0\n0,0,0,0\n0,0,0,0\n[timer]\n";
    play(l);
    drag(kFrom, kTo);
    ASSERT_TRUE(settle());
    EXPECT_EQ(cell(2, 0).timer, 1);
    EXPECT_TRUE(view().can_ask_goon);

    // The next move: a swap of (0,1) and (1,1) lines up 1s in row 0.
    drag({0, 1}, {1, 1});
    EXPECT_FALSE(settle(4)) << "a lost level keeps the board locked";
    const auto zero = cells_where(board(), [](const ReduzCell& c) { return c.tool == 10 && c.timer <= 0; });
    EXPECT_EQ(zero.size(), 1u);
    EXPECT_FALSE(view().can_ask_goon);
    EXPECT_EQ(g->level_fail_count, 1);
    // Moves are left, so it is the bomb and not the move limit that lost the level, although the
    // offer below gives its reason as fail_moves_out.
    EXPECT_GT(g->moves_left, 0);
    plat::Node* root = PUI::of_find_by_name(layer, "dialog_continue_csb");
    ASSERT_NE(root, nullptr);
    // The name belongs to the dialog's layout root, so the dialog object itself is that node's
    // parent.
    auto* offer = dynamic_cast<DialogAskGoon*>(root->getParent());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->reason, "fail_moves_out");
}

TEST_F(RulesTest, TheWindMovesOneStepPerMove) {
    play(quiet_move());
    // A 2 marks the cell where the wind stands and a 1 a cell it has left.
    cell(3, 0).wind = 2;
    drag(kFrom, kTo);
    ASSERT_TRUE(settle());
    EXPECT_EQ(cell(3, 0).wind, 1) << "left-behind wind";
    const auto standing = cells_where(board(), [](const ReduzCell& c) { return c.wind == 2; });
    ASSERT_EQ(standing.size(), 1u);
    EXPECT_NE(standing[0], CellPoint(3, 0));
    // A second step in the same move would have left a second 1 behind.
    EXPECT_EQ(cells_where(board(), [](const ReduzCell& c) { return c.wind == 1; }).size(), 1u);
}

TEST_F(RulesTest, ARoadTurnsOneCellPerMoveAndItsFirstPieceWrapsToTheEnd) {
    Level l = quiet_move();
    // The numbers are row and column pairs: (0,0), (0,1), (0,2). The quiet move ends with 3, 2, 1
    // there; each piece moves one cell towards the start and the 3 wraps to the end, which gives
    // 2, 1, 3.
    l.layers += "[road]\n0,0,0,1,0,2\n[road]\n";
    play(l);
    drag(kFrom, kTo);
    ASSERT_TRUE(settle());
    EXPECT_EQ(colours(), "3230/2312/0123/2131");
    EXPECT_TRUE(sprites_on_cells());
}

TEST_F(RulesTest, AFullMeterWithNoFreeCellLetsTheBoardRestAndStaysFull) {
    Level l = quiet_move();
    // Every colour's goal is open, so no piece on the board may become a special.
    l.goals = "[target_s0]99[target_s0][target_s1]99[target_s1][target_s2]99[target_s2][target_s3]99[target_s3]";
    play(l);
    g->magic->charge_count = g->magic->charge_need;
    drag(kFrom, kTo);
    ASSERT_TRUE(settle(10)) << "the board must come to rest";
    // A full meter that cannot be spent must not keep starting rounds, so the count has to stand
    // still for 3 more seconds.
    const int rounds = view().clear_round_count;
    stepSeconds(3);
    EXPECT_EQ(view().clear_round_count, rounds) << "no round is rescheduled";
    EXPECT_FALSE(view().is_lock);
    EXPECT_EQ(g->magic->charge_count, g->magic->charge_need);
}

TEST_F(RulesTest, AFullMeterMakesItsSpecialAtTheNextSettle) {
    play(quiet_move());
    g->magic->charge_tool = 4;
    g->magic->charge_color = 1;
    // Making the special costs one full meter, so the 5 above the need are left over.
    g->magic->charge_count = g->magic->charge_need + 5;
    drag(kFrom, kTo);
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->magic->charge_count, 5);
    const auto bombs = cells_where(board(), [](const ReduzCell& c) { return c.tool == 4; });
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(cell(bombs[0].row, bombs[0].col).symbol, 1);
    EXPECT_EQ(cell(bombs[0].row, bombs[0].col).tool_state, 1);
    EXPECT_EQ(board().locks[bombs[0].row][bombs[0].col], 0);
}

TEST_F(RulesTest, TheChristmasBoxComesOnEveryTenthMoveOfPack002) {
    struct Case {
        const char* pack;
        int64_t moves_before;
        bool box;
    } cases[] = {{"002", 9, true}, {"002", 8, false}, {"001", 9, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.pack) + " " + std::to_string(k.moves_before));
        replay(quiet_move());
        g->model = k.pack;
        g->moves_used = k.moves_before;
        drag(kFrom, kTo);
        // The box is in flight only for a while and the count is back at 0 by the end, so its peak
        // is taken frame by frame, for at most 600 frames, instead of waiting with settle.
        int most_flying = 0;
        for (int i = 0; i < 60 * 10 && (view().is_lock || view().is_downing_active); ++i) {
            stepFrames(1);
            most_flying = std::max<int>(most_flying, static_cast<int>(view().factory_create_count));
        }
        EXPECT_EQ(most_flying, k.box ? 1 : 0);
        EXPECT_EQ(view().factory_create_count, 0);
        EXPECT_FALSE(view().is_lock);
    }
}

// A missing gift box skeleton does not hold back the watched video's gift.
TEST_F(RulesTest, TheVideoGiftDropsAColourBombWithOrWithoutTheBottomBarBox) {
    for (const bool with_box : {true, false}) {
        SCOPED_TRACE(with_box);
        replay(quiet_move());
        if (with_box) {
            auto* box = plat::spine::SkeletonAnimation::createWithFile("spine/spine_test.json", "spine/spine_test.atlas");
            ASSERT_NE(box, nullptr);
            box->setName("spine_lihe_panel_down");
            layer->addChild(box);
        }
        drag(kFrom, kTo);
        view().need_video_gift_create = true;
        ASSERT_TRUE(settle(10));
        // The colour bomb is symbol 8 with tool 5. The quiet board holds none, so the one found is
        // the gift.
        const auto bombs = cells_where(board(), [](const ReduzCell& c) { return c.symbol == 8 && c.tool == 5; });
        EXPECT_EQ(bombs.size(), 1u);
        EXPECT_FALSE(view().need_video_gift_create);
    }
}

TEST_F(RulesTest, TwoColourCandiesSwapTheirColoursOncePerMove) {
    Level l = quiet_move();
    // Only (3,0) gets a second colour, 1, under its first colour 3; -1 means none.
    l.layers += "[color2]\n1,-1,-1,-1\n-1,-1,-1,-1\n-1,-1,-1,-1\n-1,-1,-1,-1\n[color2]\n";
    play(l);
    ASSERT_EQ(cell(3, 0).color2, 1);
    drag(kFrom, kTo);
    ASSERT_TRUE(settle());
    // The two colours have changed places once. A second swap in the same move would show 3 over 1
    // again.
    EXPECT_EQ(cell(3, 0).symbol, 1);
    EXPECT_EQ(cell(3, 0).color2, 3);
    EXPECT_EQ(colours(), "1230/2312/0123/3211");
}
