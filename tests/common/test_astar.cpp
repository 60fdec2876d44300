/*
 * Tests the grid path search on boards small enough to work out by hand. A grid holds 0 for a free
 * cell and 1 for a blocked one, and the last constructor argument picks the kind of neighbourhood:
 * 0 for four neighbours, 1 for eight, 2 and 3 for rows shifted like hexagons. A straight step
 * costs 100. The search returns its nodes from the goal back to the start, so front() is the goal
 * and its g is the cost of the whole path; an empty list means no path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "common/AStar.h"

namespace {

using Cell = std::pair<int64_t, int64_t>;
using Grid = std::vector<std::vector<int>>;

std::vector<Cell> cells(const std::vector<AStarNode*>& path) {
    std::vector<Cell> out;
    for (const AStarNode* n : path) out.emplace_back(n->row, n->column);
    return out;
}

Grid open(int rows, int cols) { return Grid(rows, std::vector<int>(cols, 0)); }

TEST(AStarTest, TiesGoToTheNodeThatEnteredTheOpenListFirst) {
    // Each shortest path costs 400, so f is 400 all along them and the order of entry decides.
    // Cell (0, 1) enters before (1, 0), which leads the path along row 0 first.
    AStar a(3, 3, open(3, 3), 0);
    // Every cell on a shortest path ties on f; the earliest entry along the
    // first neighbour direction (column + 1) wins each time.
    EXPECT_EQ(cells(a.of_find(0, 0, 2, 2)), (std::vector<Cell>{{2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}));
}

TEST(AStarTest, WallsForceTheOnlyWayRound) {
    const Grid grid = {
        {0, 0, 0, 0, 0},
        {1, 1, 1, 1, 0},
        {0, 0, 0, 0, 0},
        {0, 1, 1, 1, 1},
        {0, 0, 0, 0, 0},
    };
    AStar a(5, 5, grid, 0);
    const std::vector<AStarNode*> path = a.of_find(0, 0, 4, 4);
    std::vector<Cell> expected;
    for (int c = 0; c <= 4; ++c) expected.emplace_back(0, c);
    expected.emplace_back(1, 4);
    for (int c = 4; c >= 0; --c) expected.emplace_back(2, c);
    expected.emplace_back(3, 0);
    for (int c = 0; c <= 4; ++c) expected.emplace_back(4, c);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(cells(path), expected);
    // The path has 5 + 1 + 5 + 1 + 5 = 17 cells, so 16 steps of 100.
    EXPECT_FLOAT_EQ(path.front()->g, 1600);
}

TEST(AStarTest, NoPathGivesAnEmptyResult) {
    const Grid split = {
        {0, 1, 0},
        {0, 1, 0},
        {0, 1, 0},
    };
    // Column 1 is a full wall, and no kind of step crosses more than one column, so none of the
    // four gets through.
    for (int kind = 0; kind < 4; ++kind) {
        AStar a(3, 3, split, kind);
        EXPECT_TRUE(a.of_find(0, 0, 2, 2).empty()) << kind;
        EXPECT_TRUE(a.of_find(1, 0, 1, 1).empty()) << kind;  // blocked goal
    }
    // The two free cells touch only at a corner. Kind 1 passes between the blocked cells; kind 0
    // has no diagonal step.
    Grid diagonal_gap = {{0, 1}, {1, 0}};
    EXPECT_TRUE(AStar(2, 2, diagonal_gap, 0).of_find(0, 0, 1, 1).empty());
    EXPECT_EQ(AStar(2, 2, diagonal_gap, 1).of_find(0, 0, 1, 1).size(), 2u);
}

TEST(AStarTest, CellsOffTheGridGiveAnEmptyResult) {
    AStar a(3, 4, open(3, 4), 1);
    const int cases[][4] = {{-1, 0, 1, 1}, {0, -1, 1, 1}, {0, 0, -1, 1}, {0, 0, 1, -1},
                            {3, 0, 1, 1},  {0, 4, 1, 1},  {0, 0, 3, 1},  {0, 0, 1, 4}};
    for (const auto& c : cases) EXPECT_TRUE(a.of_find(c[0], c[1], c[2], c[3]).empty()) << c[0] << c[1] << c[2] << c[3];
    EXPECT_EQ(a.get(3, 0), nullptr);
    EXPECT_FALSE(a.is_valid(0, 4));
    a.block(-1, 9);  // ignored
}

TEST(AStarTest, StartEqualToGoalIsOneNodeEvenWhenBlocked) {
    AStar a(2, 2, {{1, 0}, {0, 0}}, 0);
    EXPECT_EQ(cells(a.of_find(0, 0, 0, 0)), (std::vector<Cell>{{0, 0}}));
    // A blocked start is left as it is.
    EXPECT_EQ(cells(a.of_find(0, 0, 0, 1)), (std::vector<Cell>{{0, 1}, {0, 0}}));
}

TEST(AStarTest, BlockAndFreeChangeLaterSearches) {
    AStar a(1, 3, open(1, 3), 0);
    // The same object is searched three times, so costs and parents left by one search must not
    // mislead the next.
    ASSERT_EQ(a.of_find(0, 0, 0, 2).size(), 3u);
    a.block(0, 1);
    EXPECT_TRUE(a.of_find(0, 0, 0, 2).empty());
    a.free(0, 1);
    EXPECT_EQ(a.of_find(0, 0, 0, 2).size(), 3u);
}

TEST(AStarTest, EightNeighboursPreferOneDiagonalStep) {
    AStar a(3, 3, open(3, 3), 1);
    const std::vector<AStarNode*> step = a.of_find(0, 0, 1, 1);
    EXPECT_EQ(cells(step), (std::vector<Cell>{{1, 1}, {0, 0}}));
    EXPECT_NEAR(step.front()->g, 141.42, 0.01);
    const std::vector<AStarNode*> corner = a.of_find(0, 0, 2, 2);
    EXPECT_EQ(cells(corner), (std::vector<Cell>{{2, 2}, {1, 1}, {0, 0}}));
    EXPECT_NEAR(corner.front()->g, 282.84, 0.01);
    // One straight and one diagonal step.
    const std::vector<AStarNode*> knight = a.of_find(0, 0, 2, 1);
    // The two steps can come in either order at the same cost, so only the length and the cost are
    // checked.
    EXPECT_EQ(knight.size(), 3u);
    EXPECT_NEAR(knight.front()->g, 241.42, 0.01);
}

TEST(AStarTest, HeuristicOfEachKind) {
    // Kind 0 adds rows and columns: (2 + 3) x 100 = 500. Kind 1 uses diagonals where it can: 2 x
    // 141.42 + 100 = 382.84. Kinds 2 and 3 measure between centres, with rows 86.6 apart and
    // neighbouring rows shifted by 50.
    struct Case {
        int kind;
        int row, col;
        float h;
    };
    // From cell (0, 0) to cell (row, col).
    const Case cases[] = {
        {0, 2, 3, 500},
        {1, 2, 3, 100 + 200 * std::sqrt(2.0f)},
        {1, 3, 3, 300 * std::sqrt(2.0f)},
        {2, 2, 0, 2 * 86.6f},
        {3, 1, 0, std::sqrt(50 * 50 + 86.6f * 86.6f)},
    };
    for (const Case& c : cases) {
        AStar a(4, 4, open(4, 4), c.kind);
        EXPECT_NEAR(a.of_cal_h(a.get(0, 0), a.get(c.row, c.col)), c.h, 0.01) << c.kind << " " << c.row << c.col;
        // The call above also stores its result in the first node.
        EXPECT_NEAR(a.get(0, 0)->h, c.h, 0.01);
    }
}

TEST(AStarTest, HexRowsShiftTheirExtraNeighbours) {
    struct Case {
        int kind;
        int row, col;
        std::set<Cell> diagonal;
    };
    // Kinds 2 and 3 mirror each other: the side that odd rows take in one is taken by even rows in
    // the other.
    const Case cases[] = {
        {2, 1, 1, {{2, 0}, {0, 0}}},  // odd row: column to the left
        {2, 2, 1, {{3, 2}, {1, 2}}},  // even row: column to the right
        {3, 1, 1, {{2, 2}, {0, 2}}},
        {3, 2, 1, {{3, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        AStar a(4, 4, open(4, 4), c.kind);
        const AStarNode* n = a.get(c.row, c.col);
        std::set<Cell> around;
        for (const AStarNode* m : n->neighbours) around.emplace(m->row, m->column);
        std::set<Cell> expected = {{c.row, c.col + 1}, {c.row, c.col - 1}, {c.row + 1, c.col}, {c.row - 1, c.col}};
        expected.insert(c.diagonal.begin(), c.diagonal.end());
        EXPECT_EQ(around, expected) << c.kind << " " << c.row;
        // Every hexagonal neighbour is one cell width away.
        for (const AStarNode* m : n->neighbours) EXPECT_NEAR(n->of_distance(m), 100, 0.05);
    }
}

TEST(AStarTest, NeighboursFollowTheOffsetOrderAndStayOnTheGrid) {
    AStar a(3, 3, open(3, 3), 1);
    // The order matters because it settles ties in a search: the four straight steps come before
    // the diagonals.
    EXPECT_EQ(cells(a.get(1, 1)->neighbours),
              (std::vector<Cell>{{1, 2}, {1, 0}, {2, 1}, {0, 1}, {0, 0}, {0, 2}, {2, 2}, {2, 0}}));
    EXPECT_EQ(cells(a.get(0, 0)->neighbours), (std::vector<Cell>{{0, 1}, {1, 0}, {1, 1}}));
}

TEST(AStarTest, HexPathCrossesRowsAtTheTrueDistance) {
    AStar a(3, 3, open(3, 3), 2);
    const std::vector<AStarNode*> path = a.of_find(0, 0, 2, 1);
    ASSERT_EQ(path.size(), 3u);  // (0,0) -> (1,1) -> (2,1)
    EXPECT_EQ(cells(path), (std::vector<Cell>{{2, 1}, {1, 1}, {0, 0}}));
    EXPECT_NEAR(path.front()->g, 200, 0.1);
}

TEST(AStarTest, MinFTakesTheEarliestOfEqualValues) {
    AStarNode a(0, 0, false), b(0, 1, false), c(0, 2, false);
    a.f = 5;
    b.f = 3;
    c.f = 3;
    std::vector<AStarNode*> list = {&a, &b, &c};
    EXPECT_EQ(AStar::of_get_min_f(list), &b);
    // The node taken leaves the list and gets state 2; the rest keep their order, which the tie
    // rule depends on.
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(list, (std::vector<AStarNode*>{&a, &c}));
    list.clear();
    EXPECT_EQ(AStar::of_get_min_f(list), nullptr);
}

TEST(AStarTest, ParentGivesGFromTheCentres) {
    AStar a(2, 2, open(2, 2), 1);
    AStarNode* from = a.get(0, 0);
    AStarNode* to = a.get(1, 1);
    from->g = 50;
    to->h = 10;
    // The cost is the parent's g plus the distance between centres: 50 + 141.42 = 191.42.
    // of_set_parent stores it and makes f = g + h = 201.42; a null parent takes g back to unset.
    EXPECT_NEAR(to->of_cal_g_by_parent(from), 50 + 141.42f, 0.01);
    EXPECT_FLOAT_EQ(to->g, AStarNode::kUnset);  // not stored
    to->of_set_parent(from);
    EXPECT_EQ(to->parent, from);
    EXPECT_NEAR(to->f, 50 + 141.42f + 10, 0.01);
    to->of_set_parent(nullptr);
    EXPECT_FLOAT_EQ(to->g, AStarNode::kUnset);
    to->of_reset();
    EXPECT_EQ(to->state, 0);
    EXPECT_FLOAT_EQ(to->h, AStarNode::kUnset);
}

}  // namespace
