#include <cmath>
#include <cstdlib>
#include <set>

#include "RulesFixture.h"
#include "board/ReduzScreenClear.h"
#include "boardview/SpriteReduz.h"

using namespace rulestest;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Four rows of three colours without a match.
Level full_board() {
    Level l;
    l.rows = 4;
    l.cols = 3;
    l.symbol = {"0,1,2", "1,0,3", "2,3,0", "3,2,1"};
    return l;
}

// Stones fill the board but for the given rows (top first).
Level stones(std::vector<std::string> rows) {
    Level l;
    l.rows = 4;
    l.cols = 3;
    while (rows.size() < 4) rows.insert(rows.begin(), "9,9,9");
    l.symbol = rows;
    return l;
}

}  // namespace

TEST_F(RulesTest, PiecesFallIntoTheGapAndTheirSpritesLandOnTheirCells) {
    play(full_board());
    empty(0, 0);
    fall();
    ASSERT_TRUE(settle(5));
    EXPECT_EQ(colours(), ".12/003/130/221");
    EXPECT_TRUE(sprites_on_cells());
}

TEST_F(RulesTest, AStraightFallKeepsAcceleratingAcrossCells) {
    play(stones({"0,9,9", "-1,9,9", "-1,9,9", "-1,9,9"}));
    fall();
    // 300 t + 300 t^2 covers three cells in one curve; restarting the curve at
    // every cell would take about 40 % longer.
    const double d = 3 * view().cell_height;
    const double t = (-300 + std::sqrt(300.0 * 300 + 4 * 300 * d)) / (2 * 300);
    int frames = 0;
    while (frames < 300 && !(view().of_get_reduz_sprite(0, 0) && !view().of_get_reduz_sprite(0, 0)->dd_downing)) {
        stepFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, t * 60, 2.0);
    EXPECT_EQ(colours(), ".##/.##/.##/0##");
}

TEST_F(RulesTest, AGeneratorRefillsFromItsQueueStartingOneCellAbove) {
    Level l = full_board();
    l.generators = true;
    l.layers = "[new_cell_data]3,0,3,2[new_cell_data]\n";
    play(l);
    empty(0, 0);
    fall();
    stepFrames(2);
    const SpriteReduz* fresh = view().of_get_reduz_sprite(3, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(cell(3, 0).symbol, 3);
    EXPECT_TRUE(fresh->dd_downing);
    EXPECT_GT(fresh->getPositionY(), view().of_get_cell_center(3, 0).y + 0.5f * view().cell_height);
    ASSERT_TRUE(settle(5));
    EXPECT_EQ(colours(), "312/003/130/221");
    EXPECT_EQ(board().new_cell_data[3][0].size(), 1u) << "one piece taken, one left";
    EXPECT_TRUE(sprites_on_cells());
}

TEST_F(RulesTest, AGeneratorWhoseOwnRuleIsNotDueStillGivesAPiece) {
    Level l = full_board();
    // Step mode: a move stone once five moves have passed, else ordinary pieces.
    l.layers = "[new]3,0,3,0,-1,5,true[new]\n";
    l.generators = true;  // the record above is the only generator
    play(l);
    ASSERT_TRUE(cell(3, 0).is_new);
    empty(0, 0);
    fall();
    ASSERT_TRUE(settle(5));
    EXPECT_GE(cell(3, 0).of_get_color(), 0);
    EXPECT_TRUE(sprites_on_cells());
}

TEST_F(RulesTest, APieceOnTheBottomRowLeavesOnlyThroughItsPortal) {
    Level l = stones({"9,-1,9", "9,9,9", "2,9,9"});
    l.layers = "[from]2,1:0,0[from]\n";
    play(l);
    fall();
    ASSERT_TRUE(fallen());
    EXPECT_EQ(colours(), "###/#2#/###/.##");
    EXPECT_TRUE(sprites_on_cells());
}

TEST_F(RulesTest, ADiagonalCellThatAPieceAboveWillFillIsNeverChosen) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        replay(stones({"9,2,3", "-1,9,-1"}));
        srand(seed);
        fall();
        ASSERT_TRUE(fallen());
        EXPECT_EQ(colours(), "###/###/#../2#3") << "the piece right above keeps its own column";
    }
}

TEST_F(RulesTest, TwoFreeDiagonalCellsAreChosenAtRandom) {
    std::set<std::string> outcomes;
    for (unsigned seed = 1; seed <= 12 && outcomes.size() < 2; ++seed) {
        replay(stones({"9,2,9", "-1,9,-1"}));
        srand(seed);
        fall();
        ASSERT_TRUE(fallen());
        outcomes.insert(colours());
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"###/###/#.#/2#.", "###/###/#.#/.#2"}));
}

TEST_F(RulesTest, APieceWaitsTillACellHitByARoundHasRestedAFifthOfASecond) {
    play(full_board());
    empty(0, 0);
    view().cell_down_time[0][0] = PanelGame::of_now();
    fall();
    stepSeconds(0.1);
    EXPECT_EQ(cell(0, 0).symbol, -1);
    ASSERT_NE(view().of_get_reduz_sprite(1, 0), nullptr);
    EXPECT_TRUE(view().of_get_reduz_sprite(1, 0)->dd_waiting());
    EXPECT_TRUE(view().is_downing_active) << "a waiting piece keeps the board unsettled";
    ASSERT_TRUE(settle(5));
    EXPECT_EQ(colours(), ".12/003/130/221");
}

TEST_F(RulesTest, APieceAboveABusyCellMovesNeitherDownNorAside) {
    play(stones({"2,9,9", "-1,-1,9"}));
    board().of_lock(0, 0);
    fall();
    stepSeconds(0.5);
    EXPECT_EQ(colours(), "###/###/2##/..#");
    board().of_unlock(0, 0);
    ASSERT_TRUE(fallen());
    EXPECT_EQ(colours(), "###/###/.##/2.#");
}

TEST_F(RulesTest, LandedCellsAreListedNewestFirst) {
    play(stones({"9,9,2", "9,1,-1", "0,-1,-1", "-1,-1,-1"}));
    fall();
    bool seen = false;
    for (int i = 0; i < 300 && !seen; ++i) {
        stepFrames(1);
        const SpriteReduz* middle = view().of_get_reduz_sprite(0, 1);
        if (middle && !middle->dd_downing) {
            seen = true;
            const auto& landed = board().clear->landed_points;
            ASSERT_EQ(landed.size(), 2u);
            EXPECT_EQ(landed[0], CellPoint(0, 1));
            EXPECT_EQ(landed[1], CellPoint(0, 0));
        }
    }
    EXPECT_TRUE(seen);
    ASSERT_TRUE(fallen());
    EXPECT_TRUE(board().clear->landed_points.empty()) << "the settle pass's sweep empties the list";
}

TEST_F(RulesTest, PiecesThatLandInALineAreClearedAndTheRestFallsAfter) {
    Level l = full_board();
    l.symbol = {"0,3,0", "2,1,2", "1,-1,1", "3,0,3"};
    play(l);
    fall();
    ASSERT_TRUE(settle(10));
    EXPECT_EQ(colours(), ".../0.0/232/303");
    EXPECT_TRUE(sprites_on_cells());
}

TEST_F(RulesTest, WithNothingToMoveTheFirstFrameRunsTheSettlePass) {
    play(full_board());
    fall();
    stepFrames(1);
    EXPECT_FALSE(view().is_downing_active);
    EXPECT_EQ(g->target->move_settle_count, 1) << "one settle pass";
}

TEST_F(RulesTest, PiecesOfAColourBombsColourLandingSoonAfterItFiredAreHitToo) {
    struct Case {
        const char* name;
        double age;
        bool hit;
    } cases[] = {{"just fired", 0, true}, {"fired long ago", 1.3, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        replay(full_board());
        ToolNeeding bomb(10);
        bomb.point = CellPoint(3, 2);
        bomb.same_color = 3;
        bomb.start_time = PanelGame::of_now() - k.age;
        view().same_doing_list.push_back(bomb);
        empty(0, 0);
        fall();
        const SpriteReduz* lowest = nullptr;
        for (int i = 0; i < 120 && !(lowest && !lowest->dd_downing); ++i) {
            stepFrames(1);
            lowest = view().of_get_reduz_sprite(0, 0);
        }
        ASSERT_NE(lowest, nullptr);
        int hit = 0, pieces = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                if (cell(r, c).symbol == 3) {
                    ++pieces;
                    hit += board().clears[r][c].reasons.empty() ? 0 : 1;
                }
        EXPECT_EQ(pieces, 2);
        EXPECT_EQ(hit, k.hit ? pieces : 0);
    }
}

// One frame's pass sees the spaces its own moves leave: the piece above a
// piece that moved follows it at once, and so does a piece beside it, one
// row up, in the column after.
TEST_F(RulesTest, AMoveOpensTheWayForThePiecesAboveAndBesideInTheSameFrame) {
    play(stones({"9,9,9", "9,2,0", "1,9,3", "-1,9,-1"}));
    fall();
    for (int i = 0; i < 10 && cell(0, 0).symbol < 0; ++i) stepFrames(1);
    EXPECT_EQ(colours(), "###/#../2#0/1#3");
    for (const CellPoint& p : {CellPoint(0, 0), CellPoint(1, 0), CellPoint(0, 2), CellPoint(1, 2)}) {
        const SpriteReduz* sp = view().of_get_reduz_sprite(p.row, p.col);
        ASSERT_NE(sp, nullptr) << p.row << "," << p.col;
        EXPECT_TRUE(sp->dd_downing) << p.row << "," << p.col;
    }
    ASSERT_TRUE(fallen());
    EXPECT_EQ(colours(), "###/#../2#0/1#3");
    EXPECT_TRUE(sprites_on_cells());
}

// The tallest board: spaces on its bottom and top rows, a column of pieces
// between them that moves down one cell at once.
TEST_F(RulesTest, OnTheTallestBoardTheWholeColumnMovesFromTheTopRowDown) {
    Level l;
    l.rows = ReduzScreen::max_side;
    l.cols = 3;
    std::string expected;
    for (int row = l.rows - 1; row >= 0; --row) {
        const bool space = row == 0 || row == l.rows - 1;
        const std::string piece = std::to_string(row % 2);
        l.symbol.push_back((space ? std::string("-1") : piece) + ",9,9");
        expected += (row >= l.rows - 2 ? std::string(".") : std::to_string((row + 1) % 2)) + "##/";
    }
    expected.pop_back();
    play(l);
    fall();
    for (int i = 0; i < 10 && cell(0, 0).symbol < 0; ++i) stepFrames(1);
    EXPECT_EQ(colours(), expected);
    ASSERT_TRUE(fallen());
    EXPECT_EQ(colours(), expected);
    EXPECT_TRUE(sprites_on_cells());
}

// A sprite that a frame's pass sets falling moves on in that same frame:
// from its cell, from a generator or out of a portal.
TEST_F(RulesTest, ASpriteSetFallingMovesOnInTheSameFrame) {
    struct Case {
        const char* name;
        Level level;
        CellPoint to;
        bool from_above;  // starts a cell above `to` (else on the cell above it)
    };
    Level spawn = full_board();
    spawn.symbol[0] = "-1,1,2";
    spawn.generators = true;
    spawn.layers = "[new_cell_data]3,0,3,2[new_cell_data]\n";
    Level portal = stones({"9,-1,9", "9,9,9", "2,9,9"});
    portal.layers = "[from]2,1:0,0[from]\n";
    const Case cases[] = {
        {"straight down", stones({"2,9,9", "-1,9,9"}), CellPoint(0, 0), false},
        {"from a generator", spawn, CellPoint(3, 0), true},
        {"through a portal", portal, CellPoint(2, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replay(c.level);
        fall();
        const SpriteReduz* sp = nullptr;
        for (int i = 0; i < 10 && !(sp && sp->dd_downing); ++i) {
            stepFrames(1);
            sp = view().of_get_reduz_sprite(c.to.row, c.to.col);
        }
        ASSERT_NE(sp, nullptr);
        ASSERT_TRUE(sp->dd_downing);
        const float start = c.from_above ? view().of_get_cell_center(c.to.row, c.to.col).y + view().cell_height
                                         : view().of_get_cell_center(c.to.row + 1, c.to.col).y;
        EXPECT_LT(sp->getPositionY(), start - 1.0f);
    }
}

// Once the board is quiet the fall looks at it again only when a sprite
// starts waiting; such a sprite is let go on the next frame.
TEST_F(RulesTest, ASpriteThatStartsWaitingOnAQuietBoardIsLetGo) {
    play(full_board());
    fall();
    ASSERT_TRUE(fallen());
    stepFrames(2);
    SpriteReduz* sp = view().of_get_reduz_sprite(1, 1);
    ASSERT_NE(sp, nullptr);
    sp->set_dd_waiting(true);
    stepFrames(1);
    EXPECT_FALSE(sp->dd_waiting());
    EXPECT_FALSE(view().is_downing_active);
}

TEST_F(RulesTest, ACellBlownFreeOfTheWindTakesThePieceAboveIt) {
    // Row 1 of column 0 empty and held by wind; the fall has seen it so.
    Level l;
    l.rows = 4;
    l.cols = 4;
    l.symbol = {"3,2,3,1", "2,3,1,0", "0,1,0,2", "3,2,1,0"};
    play(l);
    empty(1, 0);
    cell(1, 0).wind = 1;
    fall();
    ASSERT_TRUE(settle(5));
    ASSERT_EQ(cell(1, 0).symbol, -1);
    EXPECT_EQ(cell(2, 0).symbol, 2);

    // A move blows the wind away: the piece above falls in.
    drag({1, 2}, {1, 3});
    ASSERT_TRUE(settle());
    EXPECT_EQ(cell(1, 0).wind, 0);
    EXPECT_EQ(cell(1, 0).symbol, 2);
    EXPECT_TRUE(sprites_on_cells());
}
