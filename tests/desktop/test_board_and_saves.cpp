/*
 * Builds small boards and save folders by hand and compares the text or signature made from them
 * with exact expected values. The board tests start from the same all-red board and overwrite
 * single cells, so an expected string differs from plain R only where a test touched it. The save
 * tests fill temporary folders and compare them in pairs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoardText.h"
#include "Saves.h"
#include "board/BoardCodes.h"
#include "board/ReduzScreen.h"
#include "support/TempDir.h"

namespace {

// A board of 4 rows and 4 columns of red pieces, every cell present.
std::unique_ptr<ReduzScreen> red_board() {
    const std::string text =
        "[row_count]4[row_count][column_count]4[column_count][color_count]4[color_count][screen]"
        "[map]1111\n1111\n1111\n1111\n[map][symbol]0,0,0,0\n0,0,0,0\n0,0,0,0\n0,0,0,0\n[symbol]"
        "[new]-1,-1[new][exit]-1,-1[exit][screen]";
    return std::make_unique<ReduzScreen>(text);
}

TEST(BoardText, ALetterPerPieceKindAndAMarkPerObstacleLayerAndSpecial) {
    auto board = red_board();
    // Row 3 is the first line of the text and row 0 the last, so cells[3][0] is the top left.
    ReduzCell& top_left = *board->cells[3][0];
    top_left.symbol = 2;
    top_left.tool = cell_tool::row;
    top_left.jelly = 1;
    ReduzCell& locked = *board->cells[3][1];
    locked.symbol = 4;
    locked.lock = 1;
    locked.jelly = 1;  // the lock is drawn over the jelly
    // A cell with map 0 prints as blanks, and blanks at a line's end are dropped, so the first
    // line stops after its third cell.
    board->cells[3][3]->map = 0;
    ReduzCell& stone = *board->cells[2][1];
    stone.symbol = reduz_symbol::obstacle;
    stone.obstacle_kind = obstacle_kind::stone;
    board->cells[2][2]->symbol = reduz_symbol::empty;
    ReduzCell& bomb = *board->cells[2][3];
    bomb.symbol = reduz_symbol::colourless_special;
    bomb.tool = cell_tool::same;

    // Each cell takes three characters: a layer mark, the letter, a special's mark. "~B-" is
    // jelly, symbol 2, row tool.
    EXPECT_EQ(board_text(*board, false), "~B-[P  R\n R  #  .  A*\n R  R  R  R\n R  R  R  R\n");
    const std::string coloured = board_text(*board, true);
    // The colour codes wrap the letter alone; the mark after it follows the reset.
    EXPECT_NE(coloured.find("\033[34mB\033[0m-"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find(" # "), std::string::npos) << "obstacles are marks, not coloured";
}

TEST(BoardText, TheColoursPastTheLevelsOwnAreNamed) {
    auto board = red_board();
    EXPECT_EQ(extra_colours(*board, 4), "");
    board->cells[0][0]->symbol = 5;
    board->cells[1][2]->symbol = 4;
    board->cells[2][2]->symbol = 5;
    board->cells[3][3]->map = 0;
    board->cells[3][3]->symbol = 6;  // not on the board
    // Ordered by symbol number, not by place, and each named once: 5 is on two cells, yet the
    // result is 4 (P), then 5 (O).
    EXPECT_EQ(extra_colours(*board, 4), "P O");
    EXPECT_EQ(extra_colours(*board, 5), "O");
}

TEST(SaveSignature, CoversEveryNameAndByteButNotUnfinishedFiles) {
    testsupport::TempDir a, b;
    for (const testsupport::TempDir* dir : {&a, &b}) {
        dir->write("pub_key_run_count", "1");
        dir->write("sub/area_part_data.json", "{}");
    }
    // Only b gets the .tmp file, so equal lists and signatures show that it is skipped.
    b.write("pub_key_run_count.tmp", "2");
    EXPECT_EQ(save_files(a.path()), (std::vector<std::string>{"pub_key_run_count", "sub/area_part_data.json"}));
    EXPECT_EQ(save_files(b.path()), save_files(a.path()));
    EXPECT_EQ(saves_signature(a.path()), saves_signature(b.path()));
    EXPECT_EQ(saves_signature(a.path()).size(), 16u);

    // The new text is as long as the old, so only the byte itself can change the signature.
    b.write("pub_key_run_count", "2");
    EXPECT_NE(saves_signature(a.path()), saves_signature(b.path()));
    // Bytes moved from one file's end to the next file's name are another set of saves.
    testsupport::TempDir c, d;
    // Name and bytes run together give "abx" in both folders, so the signature must also mark
    // where a name ends.
    c.write("ab", "x");
    d.write("a", "bx");
    EXPECT_NE(saves_signature(c.path()), saves_signature(d.path()));
}

}  // namespace
