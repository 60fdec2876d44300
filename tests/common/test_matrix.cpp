/*
 * Pins down the grid, countdown, random and area-search helpers with tables of inputs and exact
 * expected results. Grids are stored with row 0 at the bottom, so text is read from its last line
 * upwards and the search counts a higher row as above. The random tests seed rand, record the
 * sequence, then seed again and compare, which fixes both the values and the number of draws. The
 * search tests share one convention for the work grid, whose marks show which cells were taken,
 * rejected or not reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/PF.h"
#include "common/PR.h"
#include "engine/Log.h"

namespace {

using IntGrid = std::vector<std::vector<int>>;

struct MatrixCase {
    const char* what;
    std::string text;
    std::string delim;
    int rows, cols;
    IntGrid want;  // row 0 (bottom) first
};

TEST(PFMatrix, ParsesBottomRowFromTheLastLine) {
    const int F = -1;  // fill
    // Lines count from the end: surplus lines at the start are dropped, and rows or cells without
    // text get the fill. An empty cell between delimiters is not absent and reads as 0, as does
    // one without leading digits. Only wholly empty lines are skipped, so a single space makes a
    // row. With an empty delimiter each character is a cell. In "1||2|3" the second cell is "2|3",
    // which reads as 2, and the third is filled.
    const std::vector<MatrixCase> cases = {
        {"3x3", "1,2,3\n4,5,6\n7,8,9", ",", 3, 3, {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}},
        {"blank lines and trailing break", "\r\n1,2,3\r\n\r\n4,5,6\r\n\n7,8,9\r\n", ",", 3, 3,
         {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}},
        {"fewer lines than rows", "4,5,6\n7,8,9", ",", 3, 3, {{7, 8, 9}, {4, 5, 6}, {F, F, F}}},
        {"more lines than rows", "0,0,0\n1,2,3\n4,5,6\n7,8,9", ",", 3, 3,
         {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}},
        {"short and long lines", "1\n4,5\n7,8,9,10", ",", 3, 3, {{7, 8, 9}, {4, 5, F}, {1, F, F}}},
        {"adjacent delimiters", "1,,3", ",", 1, 3, {{1, 0, 3}}},
        {"line of one space is a row", " \n1,2,3", ",", 2, 3, {{1, 2, 3}, {0, F, F}}},
        {"one digit per cell", "123\n45", "", 2, 3, {{4, 5, F}, {1, 2, 3}}},
        {"atoi reading", "-4,+7,x9, 12,3abc", ",", 1, 5, {{-4, 7, 0, 12, 3}}},
        {"long delimiter", "1||2|3", "||", 1, 3, {{1, 2, F}}},
        {"empty text", "", ",", 2, 2, {{F, F}, {F, F}}},
        {"huge numbers clamp", "99999999999,-99999999999", ",", 1, 2, {{INT_MAX, INT_MIN}}},
        {"zero rows", "1,2", ",", 0, 3, {}},
        {"zero columns", "1,2\n3,4", ",", 2, 0, {{}, {}}},
        {"blanks, signs and bounds", "\t-7,\v+3,- 5,2147483648,-2147483648,-2147483649,0x1A", ",", 1, 7,
         {{-7, 3, 0, INT_MAX, INT_MIN, INT_MIN, 0}}},
        {"forty digits", std::string(40, '9'), ",", 1, 1, {{INT_MAX}}},
        {"one carriage return before a line feed dropped", "1,2\r\r\n3\r", ",", 2, 2, {{3, F}, {1, 2}}},
        {"a NUL ends a number", std::string("4\0" "2,5", 5), ",", 1, 2, {{4, 5}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PF::parse_matrix(c.text, c.delim, c.rows, c.cols, F), c.want) << c.what;
    }
}

TEST(PFMatrix, TextCellsAreKeptAsTheyStand) {
    const auto g = PF::parse_matrix_string("a,,b c\r\n\r\n x\r\n", ",", 3, 3, "?");
    using Row = std::vector<std::string>;
    // The fill "?" marks cells that have no text, while the empty cell between two commas stays an
    // empty string.
    EXPECT_EQ(g, (std::vector<Row>{{" x", "?", "?"}, {"a", "", "b c"}, {"?", "?", "?"}}));
    const auto digits = PF::parse_matrix_string("ab\ncd", "", 2, 2, "");
    EXPECT_EQ(digits, (std::vector<Row>{{"c", "d"}, {"a", "b"}}));
    EXPECT_TRUE(PF::parse_matrix_string("a", ",", 0, 0, "").empty());
    // Only the carriage return of a "\r\n" goes; others stay in the cell.
    EXPECT_EQ(PF::parse_matrix_string("a\r\r\nb\r", ",", 2, 1, ""), (std::vector<Row>{{"b\r"}, {"a\r"}}));
}

// A type with equality but no stream output, to show that create_matrix needs neither a number nor
// a printable value.
struct Cell {
    int row = -1, col = -1;
    bool operator==(const Cell& o) const { return row == o.row && col == o.col; }
};

template <typename T>
void expect_filled(const std::vector<std::vector<T>>& g, size_t rows, size_t cols, const T& v) {
    // The sizes are asserted first so that a wrong shape ends the check before its cells are
    // compared. The cells are compared with == inside EXPECT_TRUE, so T needs only that operator.
    ASSERT_EQ(g.size(), rows);
    for (const auto& row : g) {
        ASSERT_EQ(row.size(), cols);
        for (const auto& cell : row) EXPECT_TRUE(cell == v);
    }
}

TEST(PFMatrix, CreateMatrixFillsAnyCellType) {
    expect_filled(PF::create_matrix(2, 3, 7), 2, 3, 7);
    expect_filled(PF::create_matrix(3, 1, 0.5), 3, 1, 0.5);
    expect_filled(PF::create_matrix(2, 2, Cell{4, 5}), 2, 2, Cell{4, 5});
    expect_filled(PF::create_matrix(1, 2, std::vector<int>{1, 2}), 1, 2, std::vector<int>{1, 2});
    expect_filled(PF::create_matrix(2, 2, std::string("x")), 2, 2, std::string("x"));
    int target = 0;
    expect_filled(PF::create_matrix(2, 2, &target), 2, 2, &target);
    expect_filled(PF::create_matrix(0, 4, 1), 0, 4, 1);
    expect_filled(PF::create_matrix(3, 0, 1), 3, 0, 1);
    // Negative sizes count as zero. Zero columns, by contrast, still give the requested number of
    // rows, each empty.
    expect_filled(PF::create_matrix(-2, -2, 1), 0, 0, 1);
}

TEST(PFTime, CountdownTexts) {
    struct Case {
        long long s;
        const char* plain;
        const char* days;
    };
    // Zero and below give "00:00", but from 1 second on the leading part is unpadded. The second
    // text changes to whole days only above 259200 seconds, three days: exactly that many still
    // reads "72:00:00", one more reads "3d". The last case exceeds 32 bits; 10000000000 / 86400 is
    // cut to 115740.
    const std::vector<Case> cases = {
        {-5, "00:00", "00:00"},
        {0, "00:00", "00:00"},
        {1, "0:01", "0:01"},
        {59, "0:59", "0:59"},
        {600, "10:00", "10:00"},
        {3599, "59:59", "59:59"},
        {3600, "1:00:00", "1:00:00"},
        {3661, "1:01:01", "1:01:01"},
        {86399, "23:59:59", "23:59:59"},
        {259200, "72:00:00", "72:00:00"},
        {259201, "72:00:01", "3d"},
        {345600, "96:00:00", "4d"},
        {10000000000LL, "2777777:46:40", "115740d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PF::time_string(c.s), c.plain) << c.s;
        EXPECT_EQ(PF::time_string2(c.s), c.days) << c.s;
    }
}

// The next values of rand() after seeding with `seed`.
std::vector<int> rand_sequence(unsigned seed, int n) {
    // The generator is left advanced by n draws, so callers seed again before running the code
    // they compare.
    srand(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(rand());
    return out;
}

TEST(PFRandom, RandIntRangeAndDraws) {
    const auto seq = rand_sequence(11, 3);
    srand(11);
    EXPECT_EQ(rand_int(0), 0);
    EXPECT_EQ(rand_int(-3), 0);
    EXPECT_EQ(rand_int(1), 0);     // draws one
    // The call with 1 used up seq[0] although its result could only be 0, so this one takes
    // seq[1].
    EXPECT_EQ(rand_int(7), seq[1] % 7);
    EXPECT_EQ(rand(), seq[2]);     // n below 1 drew nothing
    for (int i = 0; i < 200; ++i) {
        const int v = rand_int(5);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 5);
    }
}

TEST(PFRandom, PicksWithoutRepetition) {
    // Asking for more than the pool holds gives the whole pool in order. An empty or negative
    // pool, or a count of zero, gives nothing.
    EXPECT_EQ(PF::of_get_rand_postions(3, 5), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(PF::of_get_rand_postions(5, 0).empty());
    EXPECT_TRUE(PF::of_get_rand_postions(0, 5).empty());
    EXPECT_TRUE(PF::of_get_rand_postions(-1, 2).empty());

    for (unsigned seed = 1; seed <= 30; ++seed) {
        srand(seed);
        const auto two = PF::of_get_rand_postions(5, 2);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_NE(two[0], two[1]);
        for (int v : two) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 5);
        }
        // Taking the full pool must still give nine different values, the largest being 8.
        const auto all = PF::of_get_rand_postions(9, 9);
        EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), 9u);
        EXPECT_EQ(*std::max_element(all.begin(), all.end()), 8);
    }
}

TEST(PFRandom, OneDrawPerPick) {
    const auto seq = rand_sequence(5, 4);
    srand(5);
    const auto picks = PF::of_get_rand_postions(10, 3);
    // Three picks used three draws, so the next value is the fourth. An extra draw would shift
    // later random results for the same seed.
    EXPECT_EQ(rand(), seq[3]);
    // First pick comes from the whole ordered pool; the pool keeps its order.
    EXPECT_EQ(picks[0], seq[0] % 10);
    srand(5);
    // Even a pool of one, where the outcome is certain, uses a draw.
    const auto one = PF::of_get_rand_postions(1, 1);
    EXPECT_EQ(one, std::vector<int>{0});
    EXPECT_EQ(rand(), seq[1]);
}

std::vector<std::pair<int, int>> cells_of(const std::vector<plat::Vec2>& pts) {
    std::vector<std::pair<int, int>> out;
    // The search stores the row in x and the column in y. Integer pairs compare exactly and print
    // readably when a test fails.
    for (const auto& p : pts) out.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    return out;
}

TEST(PRArea, WholeGridOfOneValueInDepthFirstOrder) {
    const IntGrid grid = PF::create_matrix(3, 3, 4);
    // The old marks of 9 and the point already in the output must not affect the search: the work
    // range is reset and the output replaced.
    IntGrid work = PF::create_matrix(3, 3, 9);
    std::vector<plat::Vec2> out{{7, 7}};
    EXPECT_EQ(PR::of_find_area(grid, 1, 1, work, 3, 3, out), 9);
    // Right first, then left, above, below from each cell.
    const std::vector<std::pair<int, int>> order = {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {2, 0},
                                                    {1, 0}, {0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(cells_of(out), order);
    EXPECT_EQ(work, PF::create_matrix(3, 3, 2));
}

TEST(PRArea, RegionIsFourConnectedAndMarksTheWorkGrid) {
    // Row 0 first.
    const IntGrid grid = {
        {1, 1, 0, 1},
        {0, 1, 0, 1},
        {1, 0, 1, 1},
    };
    IntGrid work = PF::create_matrix(3, 4, 0);
    std::vector<plat::Vec2> out;
    EXPECT_EQ(PR::of_find_area(grid, 0, 0, work, 3, 4, out), 3);
    EXPECT_EQ(cells_of(out), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}}));
    // A 2 marks a cell of the region, a 3 a neighbour that was examined and differs, and a 0 a
    // cell not reached. The cell at row 2, column 0 has the right value but touches the region
    // only diagonally, so it stays 0.
    const IntGrid marks = {
        {2, 2, 3, 0},
        {3, 2, 3, 0},
        {0, 3, 0, 0},
    };
    EXPECT_EQ(work, marks);

    // The same work grid and output are used again without clearing, since each search resets
    // them.
    EXPECT_EQ(PR::of_find_area(grid, 2, 0, work, 3, 4, out), 1);  // neighbours all differ
    EXPECT_EQ(cells_of(out), (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(PR::of_find_area(grid, 0, 3, work, 3, 4, out), 4);
}

TEST(PRArea, SearchStaysInsideTheGivenRange) {
    const IntGrid grid = PF::create_matrix(3, 3, 5);
    IntGrid work = PF::create_matrix(3, 3, 9);
    std::vector<plat::Vec2> out;
    EXPECT_EQ(PR::of_find_area(grid, 0, 0, work, 2, 2, out), 4);
    EXPECT_EQ(out.size(), 4u);
    // Cells beyond the given 2 x 2 range are neither searched nor reset, even though they hold the
    // same value.
    EXPECT_EQ(work[2][2], 9);
}

TEST(PRArea, BadStartOrShortGridsTouchNothing) {
    const IntGrid grid = PF::create_matrix(2, 2, 1);
    // Quiets the log during the refused searches; it is switched back on at the end.
    plat::setLogQuiet(true);
    const std::vector<std::pair<int, int>> starts = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}};
    for (const auto& s : starts) {
        IntGrid work = PF::create_matrix(2, 2, 9);
        std::vector<plat::Vec2> out{{1, 1}};
        EXPECT_EQ(PR::of_find_area(grid, s.first, s.second, work, 2, 2, out), 0);
        // A refused search returns 0 before it clears anything, so the earlier point and the old
        // marks survive.
        EXPECT_EQ(out.size(), 1u);
        EXPECT_EQ(work, PF::create_matrix(2, 2, 9));
    }
    // This work grid has one row fewer than the range asks for. The grid further down has a second
    // row that is one column short. Both are refused as a whole, even though the start cell itself
    // exists.
    IntGrid small_work = PF::create_matrix(1, 2, 9);
    std::vector<plat::Vec2> out;
    EXPECT_EQ(PR::of_find_area(grid, 0, 0, small_work, 2, 2, out), 0);
    EXPECT_EQ(small_work, PF::create_matrix(1, 2, 9));
    IntGrid work = PF::create_matrix(2, 2, 9);
    EXPECT_EQ(PR::of_find_area(IntGrid{{1, 1}, {1}}, 0, 0, work, 2, 2, out), 0);
    EXPECT_TRUE(out.empty());
    plat::setLogQuiet(false);
}

}  // namespace
