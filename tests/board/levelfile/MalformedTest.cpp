/*
 * Feeds damaged, random and extreme texts to the board parser and checks that a consistent board
 * still comes out. After each build, board_fault() has to return an empty string; the tests then
 * look at single fields to pin down the fallback values and limits. The last two tests cover texts
 * that parse but must not be played, through the refused flag and through of_find_fault().
 */
#include <cstdlib>

#include "BoardCheck.h"
#include "LevelText.h"
#include "engine/FileUtils.h"

namespace {

std::string pack_level(int n) {
    char name[64];
    // Pads the level number to four digits, so level 13 is read from grade_001_0013.txt. Here n
    // starts at 1, unlike the index that of_start takes.
    snprintf(name, sizeof name, "level/level_001/grade_001_%04d.txt", n);
    return plat::FileUtils::getInstance()->getStringFromFile(name);
}

// With an empty alphabet any byte value can appear, including zero. It draws from rand(), so
// adding or moving a call changes the texts that follow it.
std::string random_bytes(size_t n, const std::string& alphabet = "") {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += alphabet.empty() ? static_cast<char>(rand() % 256) : alphabet[static_cast<size_t>(rand()) % alphabet.size()];
    return s;
}

// Each key receives a record of random characters in RandomBytes, and the step keys carry a
// concrete number here because they are written out, not searched for.
const char* const layer_keys[] = {
    "map", "map_top_half", "jelly", "new", "from", "exit", "bar", "road", "covering", "symbol", "tool", "timer",
    "color2", "lock", "oil", "wind", "moveoil", "havechocolate", "havetool", "haveobstacle", "collect_type",
    "top_covering_type", "factory_symbol", "charge_need_color", "charge_tool", "stone_0_color", "firefly",
    "mushroom", "hardstone", "move_static_stone", "hard_move_stone", "footcloth", "lotus", "bigstone",
    "jelly_bear", "jelly_bear_auto_move", "new_cell_data", "new_cell_data_step_5", "new_cell_data_step_30",
    "new_step_data_0", "new_step_left_data_49"};

}  // namespace

class MalformedTest : public LevelFileTest {};

TEST_F(MalformedTest, FilesCutShort) {
    for (int n : {13, 16, 20, 25, 30}) {
        const std::string whole = pack_level(n);
        // A missing file would give a short or empty text, and the loop below would then check
        // little or nothing.
        ASSERT_GT(whole.size(), 500u) << n;
        // The first cut is at 0, an empty text. Steps of 11 let the cuts fall inside keys, inside
        // values and between records without trying each length.
        for (size_t cut = 0; cut < whole.size(); cut += 11) {
            build(whole.substr(0, cut));
            ASSERT_EQ(board_fault(*board), "") << "level " << n << " cut at " << cut;
        }
    }
    // Cut inside the "screen" section: the header stands, the layers read as missing.
    const std::string whole = pack_level(16);
    // The closing "[screen]" is lost with the rest, so even the "map" record before the cut is not
    // read.
    build(whole.substr(0, whole.find("[from]")));
    EXPECT_EQ(board->row_count, 9);
    EXPECT_EQ(board->color_count, 5);
    int present = 0, generators = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            // Adds the comparison as 0 or 1. No cell is present, yet the nine top cells are
            // generators, which is what a board gets without its layers.
            present += at(r, c).map == 1;
            generators += at(r, c).is_new && r == 8;
        }
    EXPECT_EQ(present, 0);
    EXPECT_EQ(generators, 9);
    // Cut inside the header.
    build(whole.substr(0, whole.find("[column_count]") + 15));
    // "[column_count]" has 14 characters, so the cut keeps one character of the value and no
    // closing key. The row count before it survives, while columns and colours both fall back to
    // 3.
    EXPECT_EQ(board->row_count, 9);
    EXPECT_EQ(board->column_count, 3);
    EXPECT_EQ(board->color_count, 3);
}

TEST_F(MalformedTest, RandomBytes) {
    for (int i = 0; i < 300; ++i) {
        build(random_bytes(static_cast<size_t>(rand() % 3000)));
        // Stops at the first failure, with the round number in the message.
        ASSERT_EQ(board_fault(*board), "") << i;
    }
    // Random values in every layer of a well-formed file.
    const std::string chars = "0123456789,:\n\r -*()REPEATBJKTXYzZaMmUVW";
    for (int i = 0; i < 60; ++i) {
        std::string screen = rec("map", repeat_lines(9, "111111111"));
        // "map" is among the keys too, so the section holds a second, random "map" record next to
        // the good one.
        for (const char* key : layer_keys) screen += rec(key, random_bytes(static_cast<size_t>(rand() % 200), chars));
        build(board_text(9, 9, screen) + rec("help", rec("help_screen", random_bytes(100, chars)) +
                                                         rec("help_points", random_bytes(60, chars))));
        ASSERT_EQ(board_fault(*board), "") << i;
    }
}

TEST_F(MalformedTest, HugeNumbers) {
    const std::string big = "99999999999", low = "-99999999999";
    // Values at and beyond both ends of a 32-bit integer. 4294967300 is 2^32 + 4 and would become
    // 4 if its upper bits were dropped; the expected column count of 3 rules that out.
    for (const std::string& side : {big, std::string("2147483647"), low, std::string("-2147483648"), std::string("4294967300")}) {
        build(rec("row_count", side) + rec("column_count", side) + rec("color_count", side) +
              rec("charge_screen_tool_need", side) + rec("screen", rec("map", "111")));
        EXPECT_EQ(board_fault(*board), "") << side;
        // Impossible sizes are not clamped to some largest board; they fall back to the same 4 x 3
        // that negative sizes give below.
        EXPECT_EQ(board->row_count, 4);
        EXPECT_EQ(board->column_count, 3);
    }

    // The records mix entries on the board with entries whose numbers are out of range, so the
    // checks can tell dropped entries from limited ones.
    const std::string screen =
        rec("map", repeat_lines(9, "111111111")) +
        rec("new", big + ",3\n3," + big + "\n3,3," + big + ",0," + big + "," + big + ",true\n2,2," + low + ",0," +
                       low + "," + low + ",true") +
        rec("from", "2147483647,0:0,0\n-2147483648,1:1,1\n1,1:" + big + ",1") +
        rec("exit", big + "," + big) + rec("bar", big + ",0,0,0\n0,0," + low + ",0") +
        rec("road", "0,0,0,1," + big + ",2," + low + "," + low + ",0,3") +
        rec("covering", "0,0,2147483647,2147483647," + big + "," + big + "\n5,5," + low + "," + low + "," + low + "," + low) +
        rec("tool", big + "," + low + ",5,5,5,5,5,5,5") + rec("timer", big + ",30,31,0,0,0,0,0,0") +
        rec("color2", big + "," + low + ",*,*,*,*,*,*,*") +
        rec("charge_need_color", "1111111111") + rec("charge_tool", "9999999999") +
        rec("new_cell_data", "0,0,B" + big + "," + big + "," + low + ",REPEAT(" + big + ":J)\n" + big + ",0,J") +
        rec("new_step_data_3", "0,0,REPEAT(2147483647:REPEAT)REPEAT(2:*)");
    build(board_text(9, 9, screen, 6) +
          rec("charge_screen_tool_need", "2147483647") +
          rec("help", rec("help_points", big + ",1\n1," + low) + rec("helping_magic_gaming", "bomb") +
                          rec("helping_magic_gaming_points", big + ",0")));
    EXPECT_EQ(board_fault(*board), "");
    EXPECT_TRUE(at(3, 3).is_new);
    // Type and ratio are limited, not rejected: the line for (3,3) has huge values and ends at 4
    // and 10000, and the line for (2,2) has hugely negative ones and ends at 0 and 1.
    EXPECT_EQ(at(3, 3).new_type, 4);
    EXPECT_EQ(at(3, 3).new_ratio, 10000);
    EXPECT_EQ(at(2, 2).new_type, 0);
    EXPECT_EQ(at(2, 2).new_ratio, 1);
    // The other end of the pair is off the board, so no portal is recorded.
    EXPECT_TRUE(at(0, 0).from_points.empty());
    // The road is read as pairs of row and column. Two of the five pairs are off the board and are
    // left out, and the rest keep their order.
    EXPECT_EQ(board->roads, (std::vector<std::vector<CellPoint>>{{{0, 0}, {0, 1}, {0, 3}}}));
    EXPECT_EQ(at(0, 0).cover_main, 1);
    // The sides are held to 20 and the count to 300. A side of 20 still reaches past the 9 x 9
    // board, which is why (8,8) is covered.
    EXPECT_EQ(at(0, 0).cover_rows, 20);
    EXPECT_EQ(at(0, 0).cover_count, 300);
    EXPECT_EQ(at(8, 8).covered, 1);  // the whole board lies under it
    EXPECT_EQ(at(5, 5).cover_row, 5);  // a second anchor inside the first cover
    EXPECT_EQ(at(5, 5).cover_main, 1);
    EXPECT_EQ(board->charge_screen_tool_need, 2147483647);
    const std::vector<int32_t>& q = board->new_cell_data[0][0];
    ASSERT_GE(q.size(), 3u);
    EXPECT_EQ(q[0] % 100, 30);
    EXPECT_EQ(q[1], 2147483647);
    // Queue entries stop at the 32-bit limits instead of wrapping around. The lowest value is
    // written as a subtraction because 2147483648 does not fit an int before the minus is applied.
    EXPECT_EQ(q[2], -2147483647 - 1);
    // The REPEAT asks for billions of entries; the limit on a line is what keeps the queue from
    // growing to that size.
    EXPECT_LE(q.size(), ReduzScreenLoader::max_queue_line);
    // Each point has one coordinate far off the board, so none is kept.
    EXPECT_TRUE(board->help_points.empty());
}

TEST_F(MalformedTest, NegativeSizes) {
    build(rec("row_count", "-5") + rec("column_count", "-1") + rec("color_count", "-3") +
          rec("screen", rec("map", "111\n111\n111\n111") + rec("covering", "1,1,-2,-3,0,5") +
                            rec("jelly", "111\n111\n111\n111") + rec("jelly_bear", "---\n---\n-U-\n---")));
    EXPECT_EQ(board_fault(*board), "");
    EXPECT_EQ(board->row_count, 4);
    EXPECT_EQ(board->column_count, 3);
    EXPECT_EQ(board->color_count, 3);
    EXPECT_EQ(at(1, 1).covered, 1);  // only the anchor of an empty rectangle
    EXPECT_EQ(at(1, 1).cover_rows, 0);
    EXPECT_EQ(at(2, 1).covered, 0);
    // The "U" is on the third of four lines, which is row 1. The layers are thus read against the
    // fallback size of 4 x 3.
    EXPECT_EQ(at(1, 1).jelly_bear, 1);
}

// Fruit leaves the board only at an exit on it: a board with fruit (on a
// cell, or from a fruit generator) and no exit on the board is refused.
TEST_F(MalformedTest, FruitWithoutAnExitOnTheBoardIsRefused) {
    const std::string all = repeat_lines(9, "111111111");
    // (0,0) is off the board; an exit there lets nothing leave.
    const std::string hole = repeat_lines(8, "111111111") + "011111111\r\n";
    // Symbol 12 stands at (5,5) among cells of colour 1. Symbol 13 in the third case is the other
    // fruit and must be treated alike.
    const std::string fruit = rec("symbol", one_at(9, 9, 5, 5, "12", '1', ","));
    // The first case has no "exit" record, so the bottom row serves as the exit. The others use
    // the map with the hole and differ in where the exit is and in whether fruit can appear.
    const struct {
        const char* what;
        std::string screen;
        bool refused;
    } cases[] = {
        {"fruit, exits on the bottom row", rec("map", all) + fruit, false},
        {"fruit, its only exit off the board", rec("map", hole) + rec("exit", "0,0") + fruit, true},
        {"the other fruit, its only exit off the board", rec("map", hole) + rec("exit", "0,0") +
                                                              rec("symbol", one_at(9, 9, 5, 5, "13", '1', ",")),
         true},
        {"a fruit generator, its only exit off the board", rec("map", hole) + rec("exit", "0,0") +
                                                                rec("new", "8,4,1,0,0,1,false"),
         true},
        {"fruit, an exit listed on the board", rec("map", hole) + rec("exit", "0,0\n0,1") + fruit, false},
        {"no fruit, no exit on the board", rec("map", hole) + rec("exit", "0,0"), false},
    };
    for (const auto& c : cases) {
        build(board_text(9, 9, c.screen));
        EXPECT_EQ(board->refused, c.refused) << c.what;
    }
}

// The records every level has: without one, the text is no level (a board
// of defaults that would be won at once).
TEST_F(MalformedTest, ATextWithoutTheRecordsOfALevelIsAFault) {
    const std::string screen = rec("screen", rec("map", repeat_lines(9, "111111111")));
    // The records are kept apart so that each case can leave out a single one.
    const std::string rows = rec("row_count", "9"), cols = rec("column_count", "9");
    const std::string moves = rec("moves_total", "20");
    // With playing true the text must also give moves or time above 0; a hidden board is checked
    // with playing false and needs just its sizes and its screen.
    const struct {
        const char* what;
        std::string text;
        bool playing;
        bool fault;
    } cases[] = {
        {"a level", rows + cols + moves + screen, true, false},
        {"a level on time", rows + cols + rec("time_total", "60") + screen, true, false},
        {"3000 A", std::string(3000, 'A'), true, true},
        {"3000 random bytes", random_bytes(3000), true, true},
        {"no rows", cols + moves + screen, true, true},
        {"no columns", rows + moves + screen, true, true},
        {"no screen", rows + cols + moves, true, true},
        {"no moves nor time", rows + cols + screen, true, true},
        {"moves and time of 0", rows + cols + rec("moves_total", "0") + rec("time_total", "0") + screen, true, true},
        {"a hidden board needs no budget", rows + cols + screen, false, false},
        {"a hidden board needs its screen", rows + cols, false, true},
    };
    // of_find_fault works on the text alone, without a board, and returns an empty string when it
    // finds nothing wrong.
    for (const auto& c : cases)
        EXPECT_EQ(ReduzScreenLoader::of_find_fault(c.text, c.playing).empty(), !c.fault) << c.what;
}
