/*
 * Checks how a sweep finds matches on the board and which special piece each shape of match leaves
 * behind. A test builds a board from rows of text, may name swapped or landed cells, then either
 * asks the match queries directly or runs do_clear_by_status and reads combine_tools, combine_area
 * and combine_sources from the board. Those marks outlast do_remove_clear_status_all and are
 * dropped by the next sweep, so they are read right after the sweep they belong to. Text rows run
 * from the top down, while row numbers count up from the bottom.
 */
#include "BoardFixture.h"
#include "manager/ReduzManager.h"

namespace {

// Replaces '.' by a 4/5 checker that never matches, top row first.
std::vector<std::string> checker(std::vector<std::string> lines) {
    const int rows = static_cast<int>(lines.size());
    for (int i = 0; i < rows; ++i) {
        // Row 0 is the bottom one, so the first of four lines has r = 3. Colouring by the parity
        // of row plus column makes neighbours differ, so the filler cannot form a line or a 2x2
        // box that would disturb a case.
        const int r = rows - 1 - i;
        for (size_t c = 0; c < lines[i].size(); ++c)
            if (lines[i][c] == '.') lines[i][c] = ((r + static_cast<int>(c)) % 2) ? '4' : '5';
    }
    return lines;
}

struct ShapeCase {
    const char* name;
    std::vector<std::string> lines;
    // The later swapped cell is preferred if it lies in the shape. With {1, 2} then {0, 1}, a four
    // on row 0 puts its special at column 1; with {0, 2} then {3, 3} the second is off the line,
    // so column 2 gets it.
    std::vector<CellPoint> swaps;
    // Here the first cell in the list that lies in the shape wins: of {2, 2}, {0, 1}, {0, 2} the
    // first is off row 0, so the special goes to column 1.
    std::vector<CellPoint> landed;
    std::vector<std::string> specials;  // combine_tools, top row first
};

}  // namespace

class MatchTest : public BoardTest {};

TEST_F(MatchTest, ShapesMakeTheirSpecialsInPriorityOrder) {
    // Overlapping shapes give one special, chosen in the order five in a line, L or T, box, four
    // in a line. A five crossed by a three gives only '5', an L that holds a box gives '4', and a
    // four that holds a box gives '6' rather than '2'.
    const ShapeCase cases[] = {
        {"line of three", {".....", ".....", ".....", "000.."}, {}, {},
         {".....", ".....", ".....", "....."}},
        {"horizontal four: column line on its last cell", {".....", ".....", ".....", "0000."}, {}, {},
         {".....", ".....", ".....", "...2."}},
        {"vertical four: row line", {"0....", "0....", "0....", "0...."}, {}, {},
         {"1....", ".....", ".....", "....."}},
        {"line of five: colour bomb", {".....", ".....", ".....", "00000"}, {}, {},
         {".....", ".....", ".....", "....5"}},
        {"line of six: one colour bomb", {"......", "......", "......", "000000"}, {}, {},
         {"......", "......", "......", ".....5"}},
        {"L: bomb at the corner", {".....", "0....", "0....", "000.."}, {}, {},
         {".....", ".....", ".....", "4...."}},
        {"T: bomb at the crossing", {".....", "000..", ".0...", ".0..."}, {}, {},
         {".....", ".4...", ".....", "....."}},
        {"plus: bomb in the middle", {".....", ".0...", "000..", ".0..."}, {}, {},
         {".....", ".....", ".4...", "....."}},
        {"five with a crossing three: colour bomb only", {".....", "..0..", "..0..", "00000"}, {}, {},
         {".....", ".....", ".....", "....5"}},
        {"box: fish on its lower right", {".....", ".....", "00...", "00..."}, {}, {},
         {".....", ".....", ".....", ".6..."}},
        {"box inside a four: fish, the rest makes nothing", {".....", ".....", "00...", "0000."}, {}, {},
         {".....", ".....", ".....", ".6..."}},
        {"corner with a box: the bomb comes first", {".....", "0....", "00...", "000.."}, {}, {},
         {".....", ".....", ".....", "4...."}},
        {"second swapped cell wins", {".....", ".....", ".....", "0000."}, {{1, 2}, {0, 1}}, {},
         {".....", ".....", ".....", ".2..."}},
        {"first swapped cell when the second is elsewhere", {".....", ".....", ".....", "0000."},
         {{0, 2}, {3, 3}}, {}, {".....", ".....", ".....", "..2.."}},
        {"earliest landed cell", {".....", ".....", ".....", "0000."}, {}, {{2, 2}, {0, 1}, {0, 2}},
         {".....", ".....", ".....", ".2..."}},
        {"two separate lines of four", {"1111.", ".....", ".....", "0000."}, {}, {},
         {"...2.", ".....", ".....", "...2."}},
    };
    for (const ShapeCase& k : cases) {
        make(checker(k.lines));
        // Both lists are set after make, which lays out a new board, and before the sweep that
        // reads them. The sweep empties swap_points, so an old swap cannot steer the place of a
        // later special.
        clr().swap_points = k.swaps;
        clr().landed_points = k.landed;
        clr().do_clear_by_status(false);
        EXPECT_EQ(combine_map(*board), k.specials) << k.name;
        EXPECT_TRUE(clr().swap_points.empty()) << k.name;
    }
}

TEST_F(MatchTest, SpecialIsNotPlacedOnALockedCounterPiece) {
    make(checker({".....", ".....", ".....", "0000."}));
    // Without a swap or a landing the special would go to the last cell of the four, (0, 3). The
    // lock on this piece moves it one cell back to (0, 2), yet (0, 3) still belongs to the match
    // and names (0, 2) as its source.
    at(0, 3).tool = 9;
    at(0, 3).lock = 1;
    clr().do_clear_by_status(false);
    EXPECT_EQ(board->combine_tools[0][2], 2);
    EXPECT_EQ(board->combine_sources[0][0], CellPoint(0, 2));
    EXPECT_EQ(board->combine_sources[0][3], CellPoint(0, 2));
}

TEST_F(MatchTest, AreaAndSourcesOfAShape) {
    make(checker({".....", "0....", "0....", "000.."}));
    clr().do_clear_by_status(false);
    // The area is kept at the cell that gets the special and counts the whole shape: three cells
    // up column 0 and three along row 0, less the shared corner, make 5.
    EXPECT_EQ(board->combine_area[0][0], 5);
    for (const CellPoint& p : {CellPoint(2, 0), CellPoint(1, 0), CellPoint(0, 2)})
        EXPECT_EQ(board->combine_sources[p.row][p.col], CellPoint(0, 0));
}

TEST_F(MatchTest, LineBoxAndSwitch) {
    make(checker({".....", ".....", "00...", "00.1."}));
    const IntMatrix m = board->of_get_color_matrix();
    EXPECT_TRUE(clr().of_match(m, 1, 1));  // a 2x2 box counts as a match
    EXPECT_FALSE(clr().of_match(m, 0, 3));
    EXPECT_EQ(clr().of_match_box4(m, 1, 1),
              (std::vector<CellPoint>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_TRUE(clr().of_match_box4_left_down(m, 0, 1, 0).empty());
    // The matrix is the one that matched a moment ago, so the change in the answer comes from the
    // switch, which of_match reads itself.
    g->auto_match = false;
    EXPECT_FALSE(clr().of_match(m, 1, 1));
    EXPECT_FALSE(clr().of_have_matched());
}

TEST_F(MatchTest, SmallerMatrixReadsColourlessBeyondItsEdge) {
    make(checker({".....", ".....", ".....", "....."}));
    // Holds only rows and columns 0 and 1, while the board is 4 by 5. A position can therefore be
    // valid for the board and still lie outside the matrix, and both swaps tried below end on such
    // a cell.
    IntMatrix tiny(2, std::vector<int32_t>(2, 0));
    EXPECT_TRUE(clr().of_match(tiny, 1, 1));   // the 2x2 box it holds
    EXPECT_FALSE(clr().of_match(tiny, 3, 3));  // on the board, off the matrix
    EXPECT_EQ(clr().of_get_action(1, 1, 1, 2, tiny, false), 0);
    EXPECT_EQ(clr().of_get_action(1, 1, 2, 1, tiny, true), 0);
}

TEST_F(MatchTest, AnythingLeftToClear) {
    make(checker({".....", ".....", ".....", "000.."}));
    EXPECT_TRUE(clr().of_have_matched());
    // Holding the middle cell splits the three zeros, so the line no longer counts.
    at(0, 1).held = true;
    EXPECT_FALSE(clr().of_have_matched());
    make(checker({".....", ".....", ".....", "....."}));
    EXPECT_FALSE(clr().of_have_matched());
    // No colours match here; the piece standing on an exit is enough to report that something is
    // left to clear.
    at(2, 2).symbol = 13;
    at(2, 2).exit = true;
    EXPECT_TRUE(clr().of_have_matched());
}

TEST_F(MatchTest, AnyMatchFoundUpToTheBoardsEdges) {
    struct EdgeCase {
        const char* name;
        std::vector<std::string> lines;
        bool matched;
    };
    // Matches are placed against the borders, where a scan that stops one cell early would miss
    // them. The false cases have three equal cells that form neither a straight line nor a full
    // box.
    const EdgeCase cases[] = {
        {"three at the right end of the top row", {"..000", ".....", ".....", "....."}, true},
        {"three down the right column's top", {"....1", "....1", "....1", "....."}, true},
        {"box in the top right corner", {"...00", "...00", ".....", "....."}, true},
        {"box in the bottom left corner", {".....", ".....", "00...", "00..."}, true},
        {"a row's end and the next row's start", {".....", "0....", "....0", "....0"}, false},
        {"an L of three", {".....", ".....", "0....", "00..."}, false},
        {"two apart with a gap", {".....", ".....", ".....", "00.0."}, false},
    };
    for (const EdgeCase& k : cases) {
        make(checker(k.lines));
        EXPECT_EQ(clr().of_have_matched(), k.matched) << k.name;
    }
}

TEST_F(MatchTest, SweepWithoutMatchesDropsTheLastSweepsSpecials) {
    make(checker({".....", ".....", ".....", "0000."}));
    clr().do_clear_by_status(false);
    // Makes sure that the marks exist first, since the zeros expected at the end would otherwise
    // prove nothing.
    ASSERT_NE(board->combine_tools[0][3], 0);
    ASSERT_NE(board->combine_area[0][3], 0);
    clr().do_remove_clear_status_all();  // the records go, the shape's marks stay
    // Turns 0 0 0 0 into 0 1 0 0, which leaves no run of three, so the next sweep has nothing to
    // mark.
    at(0, 1).symbol = 1;
    EXPECT_EQ(clr().do_clear_by_status(false), 0);
    EXPECT_EQ(combine_map(*board), (std::vector<std::string>{".....", ".....", ".....", "....."}));
    EXPECT_EQ(board->combine_area[0][3], 0);
}

TEST_F(MatchTest, WallBetweenNeighbours) {
    make(checker({"...", "...", "...", "..."}));
    at(1, 1).bar_top = true;
    EXPECT_TRUE(clr().of_exists_bar(1, 1, 2, 1));
    EXPECT_FALSE(clr().of_exists_bar(2, 1, 1, 1));  // only the first cell's walls count
    EXPECT_FALSE(clr().of_exists_bar(1, 1, 1, 2));
    EXPECT_TRUE(clr().of_exists_bar(1, 1, 2, 2));   // diagonal
    EXPECT_TRUE(clr().of_exists_bar(1, 1, 1, 1));   // itself
}

TEST_F(MatchTest, CarpetInTheSameColourLine) {
    make(checker({".....", ".....", ".....", "000.."}));
    const IntMatrix m = board->of_get_color_matrix();
    IntMatrix carpet(4, std::vector<int32_t>(5, 0));
    // The carpet lies at the far end of the three zeros. Asked from (0, 0) the line reaches it,
    // asked from (0, 2) it is the cell's own and does not count, and (1, 0) has another colour.
    carpet[0][2] = 1;
    EXPECT_TRUE(clr().of_footcolth_by_match(carpet, m, 0, 0));
    EXPECT_FALSE(clr().of_footcolth_by_match(carpet, m, 0, 2));  // the cell itself is not tested
    EXPECT_FALSE(clr().of_footcolth_by_match(carpet, m, 1, 0));
}
