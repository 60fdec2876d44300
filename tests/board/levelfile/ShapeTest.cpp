/*
 * Loads level text and checks the layout it gives the board: present cells, top row, generators,
 * portals, walls, conveyors, exits and covers. Rows count from the bottom, so the last line of a
 * grid in the text is row 0. Most tests are tables of a text value and its expected result,
 * compared through small helpers that turn the board into strings or coordinate lists. The
 * generator test also calls the loader on a blank board, to see field values before the whole load
 * normalises them.
 */
#include <utility>

#include "LevelText.h"

namespace {

// Walks from the highest row down, so the strings stand in the same order as the lines of a map in
// level text.
std::vector<std::string> map_rows(const ReduzScreen& b) {
    std::vector<std::string> out;
    for (int r = b.row_count - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < b.column_count; ++c) line += std::to_string(b.cells[r][c]->map);
        out.push_back(line);
    }
    return out;
}

// Returns matches by rising row, then rising column. Expected lists must be written in that order,
// because the vectors are compared element by element.
template <typename Pred>
std::vector<std::pair<int, int>> where(const ReduzScreen& b, Pred pred) {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < b.row_count; ++r)
        for (int c = 0; c < b.column_count; ++c)
            if (pred(*b.cells[r][c])) out.emplace_back(r, c);
    return out;
}

std::vector<std::pair<int, int>> generators(const ReduzScreen& b) {
    return where(b, [](const ReduzCell& x) { return x.is_new; });
}

// The letters come in the fixed order t, l, r, b, and a cell without walls gives an empty string.
std::string walls(const ReduzCell& x) {
    std::string s;
    if (x.bar_top) s += "t";
    if (x.bar_left) s += "l";
    if (x.bar_right) s += "r";
    if (x.bar_bottom) s += "b";
    return s;
}

const std::string full9 = rec("map", repeat_lines(9, "111111111"));

}  // namespace

class ShapeTest : public LevelFileTest {};

TEST_F(ShapeTest, WithoutMapNoPositionIsPresentButTheDefaultsStand) {
    // Both texts describe 5 rows by 4 columns without a map, once through board_text and once with
    // just the two size records.
    for (const std::string& text :
         {board_text(5, 4, rec("jelly", "1111\n1111")), rec("row_count", "5") + rec("column_count", "4")}) {
        build(text);
        EXPECT_EQ(map_rows(*board), (std::vector<std::string>{"0000", "0000", "0000", "0000", "0000"}));
        EXPECT_EQ(board->top_row, 0);
        // The default generators sit on the highest row of the board, here row 4, even though
        // top_row is 0.
        EXPECT_EQ(generators(*board), (std::vector<std::pair<int, int>>{{4, 0}, {4, 1}, {4, 2}, {4, 3}}));
        EXPECT_EQ(where(*board, [](const ReduzCell& x) { return x.exit; }),
                  (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
        EXPECT_EQ(at(1, 1).jelly, 0);  // absent positions hold nothing
        EXPECT_EQ(at(1, 1).symbol, -1);
    }
}

TEST_F(ShapeTest, TopRowIsLoweredPastEmptyTopLines) {
    struct Case {
        std::string map;
        int top_row;
    };
    // A single present cell is enough to stop the lowering: with 1 at the start of the top line,
    // the result is 8 although row 7 is empty. A short line is filled with absent cells, and a map
    // without present cells ends at 0.
    const Case cases[] = {
        {"000000000\n000000000\n" + repeat_lines(7, "111111111"), 7},
        {"100000000\n000000000\n" + repeat_lines(7, "111111111"), 8},
        {"1\n" + repeat_lines(8, "000000000"), 8},  // a short top line
        {"222222222\n222222222\n" + repeat_lines(7, "111111111"), 7},  // 2 is no present cell
        {repeat_lines(9, "000000000"), 0},
    };
    for (const Case& k : cases) {
        build(board_text(9, 9, rec("map", k.map)));
        EXPECT_EQ(board->top_row, k.top_row) << k.map;
    }
}

TEST_F(ShapeTest, GridsReadBottomUpAtTheBoardSize) {
    // Five lines on a 4-row board: the topmost extra line is dropped. Blanks,
    // tabs and carriage returns vanish; extra characters and missing cells
    // are cut or filled.
    build(board_text(4, 3, rec("map", "111\n1 0\t1\r\n1 1 1 1\n11\n\n011\n")));
    EXPECT_EQ(map_rows(*board), (std::vector<std::string>{"101", "111", "110", "011"}));
    // This value is a single row: 010, the lowest line with content, is kept, and the empty lines
    // around it do not count.
    build(board_text(4, 3, rec("map_top_half", "\n111\n010\n\n")));
    EXPECT_EQ(board->map_top_half, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(ShapeTest, GeneratorLines) {
    using Cells = std::vector<std::pair<int, int>>;
    struct Case {
        std::string value;
        Cells cells;
    };
    // A lone "1" gives the whole top row. Two fields make a plain generator and seven a full one,
    // while lines of three, five or six fields are skipped. A skipped line does not bring the
    // default row back, so "3,4,2" leaves no generator at all.
    const Case cases[] = {
        {"1", {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}}},
        {"3,4", {{3, 4}}},
        {"3,4,2", {}},
        {"3,4,2,0,3", {}},
        {"3,4\n9,4\n-1,2\n2,9\n2,2", {{2, 2}, {3, 4}}},
        {"3,4,1,0,-1,5,false\n0,0,1,0,-1,5", {{3, 4}}},
    };
    for (const Case& k : cases) {
        build(board_text(9, 9, full9 + rec("new", k.value)));
        EXPECT_EQ(generators(*board), k.cells) << k.value;
    }

    blank(9, 9);
    // Calls the line reader alone. The fields used here are row, column, new_type, then after one
    // more field new_type2, new_ratio and the by-step flag. A type of -1 is stored as 0, and
    // fields past the seventh are ignored.
    ReduzScreenLoader l = loader();
    l.load_s_new("3,4,-1,9,5,6,true\n2,2,3,0,2,7,false,9,9");
    EXPECT_EQ(at(3, 4).new_type, 0);
    EXPECT_EQ(at(3, 4).new_type2, 5);
    EXPECT_EQ(at(3, 4).new_ratio, 6);
    EXPECT_TRUE(at(3, 4).new_by_step);
    EXPECT_EQ(at(2, 2).new_type, 3);
    EXPECT_EQ(at(2, 2).new_type2, 2);
    EXPECT_EQ(at(2, 2).new_ratio, 7);
    EXPECT_FALSE(at(2, 2).new_by_step);
    // The flag is compared exactly, so upper case TRUE does not set it.
    l.load_s_new("2,2,3,0,2,7,TRUE");
    EXPECT_FALSE(at(2, 2).new_by_step);
    l.load_s_new("2,2,3,0,2,7,true");
    l.load_s_new("2,2,3,0,2,7,false");  // never cleared again
    EXPECT_TRUE(at(2, 2).new_by_step);

    // The whole load normalises: no special kind, no second kind.
    build(board_text(9, 9, full9 + rec("new", "3,4,-1,9,5,6,true")));
    EXPECT_EQ(at(3, 4).new_type2, -1);
    EXPECT_FALSE(board->has_goods_new);
    build(board_text(9, 9, full9 + rec("new", "3,4,1,0,-1,6,false")));
    EXPECT_TRUE(board->has_goods_new);
}

TEST_F(ShapeTest, PortalLinks) {
    // The third line from the top is row 6, so 6,1 is absent; one case below aims a portal at it.
    const std::string map = rec("map", "111111111\n111111111\n101111111\n" + repeat_lines(6, "111111111"));
    // Writes both ends of every link, the receiving cell with <- and the sending cell with ->. A
    // linked cell whose from_in or from_out flag is unset adds !in or !out, so a plain match also
    // proves the flags.
    auto links = [](const ReduzScreen& b) {
        std::string s;
        for (int r = 0; r < b.row_count; ++r)
            for (int c = 0; c < b.column_count; ++c) {
                const ReduzCell& x = *b.cells[r][c];
                for (const CellPoint& p : x.from_points)
                    s += "(" + std::to_string(r) + "," + std::to_string(c) + ")<-(" + std::to_string(p.row) +
                         "," + std::to_string(p.col) + ")" + (x.from_in ? "" : "!in");
                for (const CellPoint& p : x.to_points)
                    s += "(" + std::to_string(r) + "," + std::to_string(c) + ")->(" + std::to_string(p.row) +
                         "," + std::to_string(p.col) + ")" + (x.from_out ? "" : "!out");
            }
        return s;
    };
    struct Case {
        std::string value;
        std::string links;
    };
    // The first position receives and the second sends: "1,1:5,1" leads from 5,1 to 1,1. Colon and
    // comma separate alike, and a fifth field is ignored. A cell may receive from several senders,
    // kept in the order of the lines.
    const Case cases[] = {
        {"1,1:5,1", "(1,1)<-(5,1)(5,1)->(1,1)"},
        {"1,1,5,1,7", "(1,1)<-(5,1)(5,1)->(1,1)"},
        {"1,1,1,1", ""},                    // the same cell
        {"1,1:6,1", ""},                    // to an absent position
        {"0,0:9,0\n-1,0:0,0\n0,0:5", ""},   // off the board, too few fields
        {"3,3:5,5\n3,3:6,6", "(3,3)<-(5,5)(3,3)<-(6,6)(5,5)->(3,3)(6,6)->(3,3)"},
        {"1,", ""},
    };
    for (const Case& k : cases) {
        build(board_text(9, 9, map + rec("from", k.value)));
        EXPECT_EQ(links(*board), k.links) << k.value;
    }
}

TEST_F(ShapeTest, WallsBetweenNeighbours) {
    // The last line is row 0, so 0,8 is the one absent cell.
    const std::string map = rec("map", repeat_lines(8, "111111111") + "111111110");
    struct Case {
        std::string value;
        int r1, c1;
        std::string first;
        int r2, c2;
        std::string second;
    };
    // A wall is stored on both sides, so the two cells must agree: between 2,2 and 2,3 the first
    // gets r and the second l. Top means the higher row, which gives t to 2,2 and b to 3,2.
    // Swapping the positions in the text gives the same wall. In the off-board case 8,9 cannot be
    // read, so the existing neighbour 8,7 is checked instead.
    const Case cases[] = {
        {"2,2,2,3", 2, 2, "r", 2, 3, "l"},
        {"2,3,2,2", 2, 3, "l", 2, 2, "r"},
        {"2,2,3,2", 2, 2, "t", 3, 2, "b"},
        {"3,2,2,2,9", 3, 2, "b", 2, 2, "t"},
        {"2,2,3,3", 2, 2, "", 3, 3, ""},   // diagonal
        {"2,2,2,4", 2, 2, "", 2, 4, ""},   // not neighbours
        {"0,7,0,8", 0, 7, "", 0, 8, ""},   // the second position is absent
        {"8,8,8,9", 8, 8, "", 8, 7, ""},   // off the board
        {"2,2,2", 2, 2, "", 2, 3, ""},
    };
    for (const Case& k : cases) {
        build(board_text(9, 9, map + rec("bar", k.value)));
        EXPECT_EQ(walls(at(k.r1, k.c1)), k.first) << k.value;
        EXPECT_EQ(walls(at(k.r2, k.c2)), k.second) << k.value;
    }
}

TEST_F(ShapeTest, ConveyorPaths) {
    using Path = std::vector<CellPoint>;
    struct Case {
        std::string value;
        std::vector<Path> roads;
    };
    // Positions off the board and a lone trailing number are dropped before the path is judged.
    // "0,0,9,9" keeps one point, too few for a path, while "-1,4,4,4,4,5" keeps two and stays.
    const Case cases[] = {
        {"0,0,0,1,9,9", {{{0, 0}, {0, 1}}}},
        {"0,0,9,9", {}},
        {"0,0,0,1,0,2,5\n-1,4,4,4,4,5", {{{0, 0}, {0, 1}, {0, 2}}, {{4, 4}, {4, 5}}}},
        {"0,0", {}},
    };
    for (const Case& k : cases) {
        // Jelly is laid on the whole board so that its absence on the conveyor shows it was
        // removed there.
        build(board_text(9, 9, full9 + rec("road", k.value) + rec("jelly", repeat_lines(9, "111111111"))));
        EXPECT_EQ(board->roads, k.roads) << k.value;
        int on_road = 0;
        for (const Path& p : k.roads)
            for (const CellPoint& q : p) {
                EXPECT_TRUE(at(q.row, q.col).road);
                EXPECT_EQ(at(q.row, q.col).jelly, 0);  // no jelly on a conveyor
                ++on_road;
            }
        // The total has to equal the listed points, so a road mark on some other cell fails too.
        EXPECT_EQ(static_cast<int>(where(*board, [](const ReduzCell& x) { return x.road; }).size()), on_road);
    }
}

TEST_F(ShapeTest, ExitsAreTheBottomRowUnlessListed) {
    // The fifth line of nine is row 4, with 4,5 absent.
    const std::string map = rec("map", repeat_lines(4, "111111111") + "111110111" + repeat_lines(4, "111111111"));
    // A single number is no position, so the list counts as empty and the bottom row with its nine
    // cells stays the default.
    build(board_text(9, 9, map + rec("exit", "5")));
    EXPECT_EQ(where(*board, [](const ReduzCell& x) { return x.exit; }).size(), 9u);
    // One usable position replaces the default row. The third field of "0,0,3" is ignored, and 9,9
    // and the lone 7 are skipped.
    build(board_text(9, 9, map + rec("exit", "4,5\n0,0,3\n9,9\n7")));
    EXPECT_EQ(where(*board, [](const ReduzCell& x) { return x.exit; }),
              (std::vector<std::pair<int, int>>{{0, 0}, {4, 5}}));  // (4,5) is absent, still an exit
}

TEST_F(ShapeTest, CoverPiecesKeepTheirContentUnderneath) {
    // Counted from the bottom, the 3 stands at 2,2 and the k at 1,1. Both lie inside the cover
    // placed below, so they show what is saved under it.
    const std::string symbol = rec("symbol", grid({"*,*,*,*,*,*,*,*,*", "*,*,*,*,*,*,*,*,*", "*,*,*,*,*,*,*,*,*",
                                                   "*,*,*,*,*,*,*,*,*", "*,*,*,*,*,*,*,*,*", "*,*,*,*,*,*,*,*,*",
                                                   "*,*,3,*,*,*,*,*,*", "*,k,*,*,*,*,*,*,*",
                                                   "*,*,*,*,*,*,*,*,*"}));
    const std::string lock = rec("lock", one_at(9, 9, 2, 2, "2", '0'));
    // The fields are row, column, rows, columns, kind and count. Lines with fewer than six are
    // skipped. The line starting at row -1 is dropped whole, although its second row would reach
    // cells 0,0 and 0,1.
    build(board_text(9, 9, full9 + symbol + lock + rec("covering", "1,1,2,3,0,10\n1,1,2\n1,1,2,3,0\n-1,0,2,2,0,5")));
    EXPECT_TRUE(board->has_covering);
    int covered = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const ReduzCell& x = at(r, c);
            const bool inside = r >= 1 && r <= 2 && c >= 1 && c <= 3;
            EXPECT_EQ(x.covered, inside ? 1 : 0) << r << "," << c;
            if (!inside) continue;
            ++covered;
            EXPECT_EQ(piece(x), "obs 80 1 c-1");
            EXPECT_EQ(x.cover_row, 1);
            EXPECT_EQ(x.cover_col, 1);
            // The cells of a cover all point back to its lower left corner, here 1,1. That corner
            // alone carries the size and the count; the others hold 0 there, so the cover is
            // counted once.
            const bool main = r == 1 && c == 1;
            EXPECT_EQ(x.cover_main, main ? 1 : 0);
            EXPECT_EQ(x.cover_rows, main ? 2 : 0);
            EXPECT_EQ(x.cover_count, main ? 10 : 0);
        }
    EXPECT_EQ(covered, 6);
    EXPECT_EQ(at(1, 1).cover_cols, 3);
    EXPECT_EQ(at(1, 1).cover_kind, 0);
    EXPECT_EQ(piece(*board->cells_under[1][1]), "mov 0 2");
    // The saved cell keeps its lock along with its symbol, not just the piece.
    EXPECT_EQ(piece(*board->cells_under[2][2]), "sym 3");
    EXPECT_EQ(board->cells_under[2][2]->lock, 2);
    EXPECT_EQ(piece(*board->cells_under[5][5]), "sym -1");  // nothing saved outside

    // A rectangle reaching off the board covers the part on it.
    build(board_text(9, 9, full9 + rec("covering", "7,7,3,3,11,5")));
    // Three by three from 7,7 reaches rows and columns 7 to 9, of which 7 and 8 exist, so 2 times
    // 2 cells are covered.
    int n = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) n += at(r, c).covered;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(at(7, 7).cover_kind, 11);

    build(board_text(9, 9, full9 + rec("covering", "1,1,2,3,0")));
    EXPECT_FALSE(board->has_covering);

    // A second cover over the first keeps the piece saved under the first.
    build(board_text(9, 9, full9 + symbol + rec("covering", "1,1,2,2,0,5\n1,1,1,1,2,3")));
    EXPECT_EQ(piece(*board->cells_under[1][1]), "mov 0 2");
    EXPECT_EQ(at(1, 1).cover_kind, 2);
    EXPECT_EQ(at(1, 1).cover_count, 3);
}
