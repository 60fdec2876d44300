/*
 * Checks how a layer of bear tokens becomes bears on jelly cells. The direct tests lay jelly on a
 * blank board, hand load_d_jelly_bear a token grid and read the result back as a list of anchors
 * and sizes. Jelly must be laid before that call, because bears are tested against it. The last
 * test sends whole board texts through build() instead.
 */
#include "LevelText.h"

namespace {

struct Bear {
    int row, col, rows, cols;
    bool operator==(const Bear& o) const {
        return row == o.row && col == o.col && rows == o.rows && cols == o.cols;
    }
};

std::ostream& operator<<(std::ostream& os, const Bear& b) {
    return os << "(" << b.row << "," << b.col << " " << b.rows << "x" << b.cols << ")";
}

// Scans from row 0 upward and left to right, so the list is in row order however the bears were
// placed. The expected lists below depend on that order.
std::vector<Bear> bears(const ReduzScreen& b) {
    std::vector<Bear> out;
    for (int r = 0; r < b.row_count; ++r)
        for (int c = 0; c < b.column_count; ++c) {
            const ReduzCell& x = *b.cells[r][c];
            if (x.jelly_bear == 1) out.push_back({r, c, x.jelly_bear_rows, x.jelly_bear_cols});
        }
    return out;
}

// A 9 x 9 bear layer with the given tokens, "-" elsewhere.
std::string layer(const std::vector<std::pair<CellPoint, char>>& tokens) {
    std::vector<std::string> rows(9, std::string(9, '-'));
    for (const auto& t : tokens) rows[static_cast<size_t>(8 - t.first.row)][static_cast<size_t>(t.first.col)] = t.second;
    return grid(rows);
}

}  // namespace

class JellyBearTest : public LevelFileTest {
protected:
    void jelly(int r, int c, int h, int w) {
        for (int i = r; i < r + h; ++i)
            for (int j = c; j < c + w; ++j) at(i, j).jelly = 1;
    }
};

TEST_F(JellyBearTest, ShortLayerPlacesNothing) {
    blank(9, 9);
    jelly(0, 0, 9, 9);
    loader().load_d_jelly_bear("bU", "true");
    // The board is full of jelly, so a bear here would mean that the two-character layer was
    // applied after all.
    EXPECT_TRUE(bears(*board).empty());
    EXPECT_EQ(at(0, 0).jelly_bear_anchor, CellPoint());
}

TEST_F(JellyBearTest, ABearNeedsJellyUnderEveryCell) {
    blank(9, 9);
    jelly(0, 0, 2, 4);
    loader().load_d_jelly_bear(layer({{{0, 0}, 'b'}}), "true");
    EXPECT_EQ(bears(*board), (std::vector<Bear>{{0, 0, 2, 4}}));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(at(r, c).jelly_bear_anchor, CellPoint(0, 0));
    EXPECT_EQ(at(0, 4).jelly_bear_anchor, CellPoint());

    blank(9, 9);
    jelly(0, 0, 2, 4);
    jelly(5, 5, 1, 1);
    // Leaves 7 of the 8 cells that 'B' needs. The lone jelly cell at (5,5) would show a 1x1 bear
    // if the filling ran.
    at(1, 3).jelly = 0;
    loader().load_d_jelly_bear(layer({{{0, 0}, 'B'}}), "true");
    EXPECT_TRUE(bears(*board).empty());  // removed, and nothing is filled in
    EXPECT_EQ(at(0, 0).jelly_bear_anchor, CellPoint());

    blank(9, 9);
    // Jelly lies under both tokens, so it cannot be the reason they fail: (0,6) has map 0, and a
    // 3x3 at (7,7) would reach row and column 9.
    jelly(0, 6, 9, 3);
    at(0, 6).map = 0;
    loader().load_d_jelly_bear(layer({{{0, 6}, 'U'}, {{7, 7}, 'W'}}), "true");  // absent; off the board
    EXPECT_TRUE(bears(*board).empty());
}

TEST_F(JellyBearTest, TheFirstOfTwoOverlappingBearsStays) {
    blank(9, 9);
    jelly(0, 0, 2, 3);
    loader().load_d_jelly_bear(layer({{{1, 1}, 'a'}, {{0, 1}, 'V'}}), "true");
    // (0,1) comes first in row order; the fill then takes the rest of the jelly.
    EXPECT_EQ(bears(*board), (std::vector<Bear>{{0, 0, 2, 1}, {0, 1, 2, 2}}));
}

TEST_F(JellyBearTest, RemainingJellyIsFilledWithTheLargestShapesFirst) {
    blank(9, 9);
    jelly(2, 4, 1, 1);
    jelly(4, 0, 4, 8);
    jelly(0, 8, 1, 1);
    // A strip of three has no shape of its own, so it is expected as 1x2 and 1x1.
    jelly(8, 0, 1, 3);
    loader().load_d_jelly_bear(layer({{{2, 4}, 'u'}}), "false");
    EXPECT_EQ(bears(*board), (std::vector<Bear>{{0, 8, 1, 1}, {2, 4, 1, 1}, {4, 0, 4, 8}, {8, 0, 1, 2}, {8, 2, 1, 1}}));
    EXPECT_EQ(at(7, 7).jelly_bear_anchor, CellPoint(4, 0));
}

TEST_F(JellyBearTest, Tokens) {
    struct Case {
        char token;
        int rows, cols;
    };
    const Case cases[] = {{'a', 1, 2}, {'b', 2, 4}, {'c', 3, 6}, {'D', 4, 8}, {'h', 2, 1}, {'I', 4, 2},
                          {'j', 6, 3}, {'k', 8, 4}, {'U', 1, 1}, {'v', 2, 2}, {'W', 3, 3}, {'4', 4, 4},
                          {'9', 9, 9}, {'1', 0, 0}, {'3', 0, 0}, {'e', 0, 0}};
    for (const Case& k : cases) {
        blank(9, 9);
        jelly(0, 0, 9, 9);
        loader().load_d_jelly_bear(layer({{{0, 0}, k.token}}), "true");
        const std::vector<Bear> got = bears(*board);
        if (k.rows == 0) {
            EXPECT_TRUE(got.empty()) << k.token;
        } else {
            ASSERT_FALSE(got.empty()) << k.token;
            // The filling may add more bears on the full jelly, but row order puts the one
            // anchored at (0,0) first.
            EXPECT_EQ(got[0], (Bear{0, 0, k.rows, k.cols})) << k.token;
        }
    }
}

TEST_F(JellyBearTest, AutoMoveSettingLeavesTheBoardAlone) {
    const std::string screen = rec("map", repeat_lines(9, "111111111")) +
                               rec("jelly", repeat_lines(3, "111111111")) +
                               rec("jelly_bear", layer({{{0, 0}, 'b'}, {{2, 4}, 'a'}}));
    std::vector<Bear> first;
    for (const char* v : {"false", "true", "whatever", ""}) {
        build(board_text(9, 9, screen + (*v ? rec("jelly_bear_auto_move", v) : "")));
        if (first.empty()) first = bears(*board);
        EXPECT_EQ(bears(*board), first) << v;
    }
    // Without this, four empty lists would also compare equal.
    EXPECT_FALSE(first.empty());
}
