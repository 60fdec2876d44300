/*
 * Checks how each layer of a board text changes the cells. Layers are tested in two ways: build()
 * parses a whole text, which covers the order and interplay of layers, and a loader applied to a
 * blank board runs a single layer on cells the test has prepared. Results are mostly compared
 * through piece(), which puts symbol, kind, count and colour into one string. Grid lines run from
 * the top row down, so the last line is row 0.
 */
#include <cstdlib>
#include <vector>

#include "LevelText.h"

namespace {

const std::string map4 = rec("map", repeat_lines(4, "1111"));

// A 4 x 4 "symbol" value of empty cells with `token` at (row, col).
std::string symbol_at(int row, int col, const std::string& token) {
    std::string out;
    for (int r = 3; r >= 0; --r) {
        // The separator is wrapped in a std::string so that the additions join strings and do not
        // work on character pointers.
        for (int c = 0; c < 4; ++c) out += std::string(c ? "," : "") + (r == row && c == col ? token : "z");
        out += "\n";
    }
    return rec("symbol", out);
}

}  // namespace

class PieceTest : public LevelFileTest {};

TEST_F(PieceTest, SymbolCodesAndLetters) {
    struct Case {
        std::string token;
        std::string piece;
    };
    // One piece can have several spellings: "905" and "e" both give kind 0 with 5 layers. A letter
    // counts only when it stands alone, so "w" is a movable piece while "word" falls to colour 0,
    // as does an empty token.
    const Case cases[] = {
        {"A", "obs 0 1 c-1"},      {"a", "obs 0 1 c-1"},      {"9", "obs 0 1 c-1"},
        {"905", "obs 0 5 c-1"},    {"e", "obs 0 5 c-1"},      {"f", "obs 1 1 c-1"},
        {"910", "obs 1 1 c-1"},    {"s", "obs 51 9999 c-1"},  {"R", "obs 52 9999 c-1"},
        {"7", "mov 5 1"},          {"1140", "mov 4 2"},       {"w", "mov 4 2"},
        {"11", "mov 0 1"},         {"1103", "mov 0 3"},       {"Q", "mov 0 5"},
        {"n", "mov 1 1"},          {"10", "choc 1"},          {"i", "choc 2"},
        {"1001", "choc 1"},        {"x", "sym 12"},           {"Y", "sym 13"},
        {"z", "sym -1"},           {"-1", "sym -1"},          {"3", "sym 3"},
        {"8", "sym 8"},            {"l", "sym 0"},            {"word", "sym 0"},
        {"", "sym 0"},
    };
    for (const Case& k : cases) {
        build(board_text(4, 4, map4 + symbol_at(1, 1, k.token)));
        EXPECT_EQ(piece(at(1, 1)), k.piece) << "token '" << k.token << "'";
        // The neighbour must stay empty, which shows that the token changed its own cell alone.
        EXPECT_EQ(piece(at(1, 2)), "sym -1") << k.token;
    }
    // Codes the table does not name, and 2x2 anchors without room, become colours.
    for (const std::string token : {"450", "1200", "906", "99999999999"}) {
        build(board_text(4, 4, map4 + symbol_at(1, 1, token), 4));
        // The colour is drawn at random, so the test can check just its range: with 4 colours, 0
        // to 3.
        EXPECT_GE(at(1, 1).symbol, 0) << token;
        EXPECT_LT(at(1, 1).symbol, 4) << token;
    }
}

TEST_F(PieceTest, TwoByTwoStonesClaimTheirPartners) {
    // "g" and "921" both name the first family. Its parts run clockwise from the anchor: 10 on it,
    // 11 above, 12 diagonally up and right, 13 to the right. The last line is row 0, so the first
    // "g" anchors at (0,0) and the one in "m,z,g,z" at (1,2).
    build(board_text(4, 4, map4 + rec("symbol", grid({"921,z,z,921", "1,z,z,z", "m,z,g,z", "g,1,1,z"}))));
    // First family anchored at (0,0) over tokens "1"; second at (1,0); the
    // anchors in the top row and in the last column have no room.
    EXPECT_EQ(piece(at(0, 0)), "obs 10 3 c-1");
    EXPECT_EQ(piece(at(1, 0)), "obs 11 3 c-1");  // the partner wins over the "m" written there
    EXPECT_EQ(piece(at(1, 1)), "obs 12 3 c-1");
    EXPECT_EQ(piece(at(0, 1)), "obs 13 3 c-1");
    EXPECT_EQ(piece(at(1, 2)), "obs 10 3 c-1");
    EXPECT_EQ(piece(at(2, 2)), "obs 11 3 c-1");
    EXPECT_EQ(piece(at(2, 3)), "obs 12 3 c-1");
    EXPECT_EQ(piece(at(1, 3)), "obs 13 3 c-1");
    // An anchor in row 3 would need row 4 for its upper half, so the cell takes one of the 5
    // default colours instead.
    EXPECT_EQ(at(3, 0).symbol >= 0 && at(3, 0).symbol < 5, true);
    EXPECT_EQ(at(3, 3).symbol >= 0 && at(3, 3).symbol < 5, true);

    // The second family follows the same clockwise order with kinds 20 to 23 and 4 layers.
    build(board_text(4, 4, map4 + symbol_at(1, 1, "931")));
    EXPECT_EQ(piece(at(1, 1)), "obs 20 4 c-1");
    EXPECT_EQ(piece(at(2, 1)), "obs 21 4 c-1");
    EXPECT_EQ(piece(at(2, 2)), "obs 22 4 c-1");
    EXPECT_EQ(piece(at(1, 2)), "obs 23 4 c-1");
}

TEST_F(PieceTest, MissingSymbolLayerFillsRandomColours) {
    const std::string map = rec("map", repeat_lines(6, "11111"));
    // Fixes the random sequence. It is set to the same value before the second build, so the two
    // boards match only if both loads draw equally often and in the same order.
    srand(5);
    build(board_text(6, 5, map, 4));
    std::vector<int> drawn;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_GE(at(r, c).symbol, 0);
            EXPECT_LT(at(r, c).symbol, 4);
            drawn.push_back(at(r, c).symbol);
        }
    // The same draws as a layer of "*" everywhere.
    srand(5);
    build(board_text(6, 5, map + rec("symbol", repeat_lines(6, "*,*,*,*,*")), 4));
    std::vector<int> starred;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) starred.push_back(at(r, c).symbol);
    EXPECT_EQ(drawn, starred);
}

TEST_F(PieceTest, ToolAndTimerLayers) {
    blank(4, 3);
    ReduzScreenLoader l = loader();
    at(3, 2).tool = 6;
    l.load_d_tool("4,4,4\n4,4");  // 9 characters: not applied
    EXPECT_EQ(at(0, 0).tool, 0);
    EXPECT_EQ(at(3, 2).tool, 6);
    // Two lines on a board of four rows fill rows 1 and 0: the first gives (1,1) and (1,2) their
    // tools, the second gives (0,0) its 4. Rows 2 and 3 have no line and are set to 0, which wipes
    // the 6 at (3,2).
    l.load_d_tool("0,1,2\n4,0,0");
    EXPECT_EQ(at(0, 0).tool, 4);
    EXPECT_EQ(at(0, 0).tool_state, 1);
    EXPECT_EQ(at(1, 1).tool, 1);
    EXPECT_EQ(at(1, 2).tool, 2);
    EXPECT_EQ(at(3, 2).tool, 0);  // every cell is written

    l.load_d_bomb_timer("0,5,0\n0,0,0");
    // A timer above 0 replaces the tool 1 that the layer before had put here.
    EXPECT_EQ(at(1, 1).tool, 10);
    EXPECT_EQ(at(1, 1).timer, 5);
    EXPECT_FALSE(at(1, 1).timer_paused);
    EXPECT_EQ(at(1, 2).tool, 2);  // a 0 leaves the tool alone
    EXPECT_TRUE(at(1, 2).timer_paused);
}

TEST_F(PieceTest, SecondColourAvoidsTheFirst) {
    // Three colours; at (2,2) the neighbours rule out 1 and 2, so the pick is 0.
    blank(5, 5, 3);
    // Two 1s to the left and two 2s above would each make three in a line with the same colour at
    // (2,2).
    at(2, 0).symbol = at(2, 1).symbol = 1;
    at(3, 2).symbol = at(4, 2).symbol = 2;
    at(2, 2).symbol = 0;
    // The "*" is on the third line, which is row 2. The last line has two of five entries, so the
    // rest of row 0 tests a short line.
    const std::string value = grid({"-1,-1,-1,-1,-1", "-1,-1,-1,-1,-1", "-1,-1,*,-1,-1", "-1,-1,-1,-1,-1",
                                    "3,-1"});
    ReduzScreenLoader l = loader();
    l.load_d_color2(value);
    EXPECT_EQ(at(2, 2).color2, 2);  // the pick equals the colour 0: the last colour instead
    EXPECT_EQ(at(0, 0).color2, 3);
    EXPECT_EQ(at(0, 1).color2, -1);
    EXPECT_EQ(at(0, 2).color2, -1);  // left out of a short line
    at(2, 2).symbol = 1;
    l.load_d_color2(value);
    // The first colour is now 1, so the pick of 0 no longer clashes and is kept.
    EXPECT_EQ(at(2, 2).color2, 0);
    // A value that the "*" would overwrite if the short text were applied.
    at(0, 0).color2 = 4;
    l.load_d_color2("*,*,*,*");  // 7 characters: not applied
    EXPECT_EQ(at(0, 0).color2, 4);
}

// One body tests eight layers: the table pairs a loader method with the cell field it fills, both
// as pointers to members. The always flag marks layers that are applied even when the text is too
// short for the others.
TEST_F(PieceTest, DigitLayers) {
    using Op = void (ReduzScreenLoader::*)(const std::string&);
    struct Case {
        const char* key;
        Op op;
        int32_t ReduzCell::*field;
        bool always;
    };
    const Case cases[] = {
        {"lock", &ReduzScreenLoader::load_d_lock, &ReduzCell::lock, false},
        {"oil", &ReduzScreenLoader::load_d_oil, &ReduzCell::oil, false},
        {"moveoil", &ReduzScreenLoader::load_d_moveoil, &ReduzCell::moveoil, false},
        {"havechocolate", &ReduzScreenLoader::load_d_havechocolate, &ReduzCell::havechocolate, false},
        {"havetool", &ReduzScreenLoader::load_d_havetool, &ReduzCell::havetool, false},
        {"collect", &ReduzScreenLoader::load_d_collect, &ReduzCell::collect_type, false},
        {"footcloth", &ReduzScreenLoader::load_d_footcloth, &ReduzCell::footcloth, true},
        {"jelly", &ReduzScreenLoader::load_s_jelly, &ReduzCell::jelly, true},
    };
    for (const Case& k : cases) {
        blank(4, 3);
        ReduzScreenLoader l = loader();
        at(3, 2).*k.field = 7;
        (l.*k.op)("1");
        EXPECT_EQ(at(0, 0).*k.field, k.always ? 1 : 0) << k.key;
        blank(4, 3);
        // blank() has replaced the board, and the old loader still points to the destroyed one.
        l = loader();
        (l.*k.op)("222\n111\n1");  // 9 characters
        EXPECT_EQ(at(0, 0).*k.field, k.always ? 1 : 0) << k.key;
        at(3, 2).*k.field = 7;
        (l.*k.op)("222\n1x1\n12");
        // The text has 10 characters, one more than before, and now each of the layers is applied.
        // Its three lines fill rows 2, 1 and 0: (2,1) reads 2 from the first, (1,1) meets the "x",
        // and the last line "12" gives (0,1) its 2. Row 3 has no line, so the 7 placed there is
        // cleared.
        EXPECT_EQ(at(2, 1).*k.field, 2) << k.key;
        EXPECT_EQ(at(1, 1).*k.field, 0) << k.key;  // no digit
        EXPECT_EQ(at(0, 1).*k.field, 2) << k.key;
        EXPECT_EQ(at(0, 2).*k.field, 0) << k.key;  // short line
        EXPECT_EQ(at(3, 2).*k.field, 0) << k.key;  // missing line
    }
}

TEST_F(PieceTest, TopCoveringAndHiddenObstacle) {
    blank(4, 3);
    ReduzScreenLoader l = loader();
    l.load_top_covering_type("120\n300\n000");
    EXPECT_EQ(at(2, 0).top_covering, 1);
    EXPECT_EQ(at(2, 0).top_covering_type, 1);
    EXPECT_EQ(at(2, 1).top_covering_type, 2);
    // The 3 at the start of the second line is not a type this layer knows, so the cell stays
    // uncovered.
    EXPECT_EQ(at(1, 0).top_covering, 0);
    l.load_top_covering_type("111\n111\n1");
    // The last line would cover (0,0), but a text of 9 characters is too short and is left unread.
    EXPECT_EQ(at(0, 0).top_covering, 0);

    l.load_d_haveobstacle("A0B\n000\n000");
    EXPECT_EQ(at(2, 0).haveobstacle, "A");
    EXPECT_EQ(at(2, 2).haveobstacle, "B");
    // Row 3 has no line and keeps "0", the value that stands for no hidden obstacle.
    EXPECT_EQ(at(3, 0).haveobstacle, "0");
}

TEST_F(PieceTest, OneCharacterObstacleLayers) {
    using Op = void (ReduzScreenLoader::*)(const std::string&);
    // Op is the layer under test, token the one character put at (1,1), and piece the expected
    // result. "sym 1" means that the layer ignored the token.
    struct Case {
        Op op;
        const char* token;
        std::string piece;
    };
    const Op factory = &ReduzScreenLoader::load_d_factory_symbol;
    const Op firefly = &ReduzScreenLoader::load_d_firefly;
    const Op hardstone = &ReduzScreenLoader::load_d_hardstone;
    const Op mushroom = &ReduzScreenLoader::load_d_mushroom;
    const Op lotus = &ReduzScreenLoader::load_s_lotus;
    const Op still = &ReduzScreenLoader::load_d_move_static_stone;
    const Op hard_move = &ReduzScreenLoader::load_d_hard_move_stone;
    // The rows pair accepted tokens with ones that are turned down: hardstone takes 5 but not 6,
    // mushroom 2 but not 3. A factory digit becomes the colour, with 4 layers fixed, while a
    // firefly digit becomes the layer count and "M" stands for 200.
    const Case cases[] = {
        {factory, "3", "obs 30 4 c3"}, {factory, "x", "obs 30 4 c0"}, {factory, "Z", "sym 1"},
        {factory, "z", "sym 1"},       {factory, "9", "sym 1"},       {factory, "8", "sym 1"},
        {firefly, "M", "obs 50 200 c-1"}, {firefly, "m", "obs 50 200 c-1"}, {firefly, "7", "obs 50 7 c-1"},
        {firefly, "0", "sym 1"},       {firefly, "q", "sym 1"},
        {hardstone, "5", "obs 60 5 c-1"}, {hardstone, "6", "sym 1"},
        {mushroom, "2", "obs 70 2 c-1"}, {mushroom, "3", "sym 1"},
        {lotus, "1", "obs 90 1 c-1"},  {lotus, "3", "sym 1"},
        {still, "4", "mov 2 4"},       {still, "6", "sym 1"},
        {hard_move, "1", "mov 3 1"},   {hard_move, "A", "sym 1"},
    };
    for (const Case& k : cases) {
        blank(4, 3);
        // The board is filled with colour 1 so that an ignored token leaves something to
        // recognise; on an empty board it would look like a cleared cell.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) at(r, c).symbol = 1;
        // Leftovers that a newly placed obstacle must clear: any of them resets the tool, and the
        // lotus layer also resets lotus_touched.
        at(1, 1).tool = 4;
        at(1, 1).lotus_touched = 1;
        ReduzScreenLoader l = loader();
        (l.*k.op)(one_at(4, 3, 1, 1, k.token, 'z'));
        EXPECT_EQ(piece(at(1, 1)), k.piece) << k.token;
        if (piece(at(1, 1)) != "sym 1") {
            EXPECT_EQ(at(1, 1).tool, 0) << k.token;
            if (k.op == lotus) {
                EXPECT_EQ(at(1, 1).lotus_touched, 0);
            }
        }
        // The rest of the layer is "z", which must leave the piece of a cell as it was.
        EXPECT_EQ(piece(at(0, 0)), "sym 1") << k.token;
    }
}

TEST_F(PieceTest, OneCharacterLayersSpareAbsentCellsAndTwoByTwoStones) {
    // The last map line makes (0,2) absent, and "921" at (0,0) takes rows 0 and 1 of columns 0 and
    // 1.
    build(board_text(4, 3, rec("map", "111\n111\n111\n110") + rec("symbol", grid({"1,1,1", "1,1,1", "1,1,1", "921,1,1"}))));
    ReduzScreenLoader l = loader();
    l.load_d_factory_symbol("3");  // too short for any cell
    EXPECT_EQ(piece(at(3, 0)), "sym 1");
    // Asks for a factory in each cell, so whatever is not one afterwards was spared by the layer.
    l.load_d_factory_symbol(grid({"333", "333", "333", "333"}));
    EXPECT_EQ(piece(at(0, 0)), "obs 10 3 c-1");
    EXPECT_EQ(piece(at(1, 1)), "obs 12 3 c-1");
    EXPECT_EQ(at(0, 2).map, 0);
    EXPECT_EQ(piece(at(0, 2)), "sym -1");
    EXPECT_EQ(piece(at(2, 2)), "obs 30 4 c3");
}

TEST_F(PieceTest, ChargeObstaclesAndStoneColours) {
    blank(4, 3);
    // Has to be set before the call, because the obstacles take their layers from it: a need of 30
    // gives 31.
    board->charge_screen_tool_need = 30;
    at(1, 1).symbol = 2;
    at(2, 1).symbol = 2;
    ReduzScreenLoader l = loader();
    // The first grid gives the colours and the second the tools, read cell by cell. At (1,1)
    // colour 1 meets tool 2, which is kept; at (2,1) colour 5 meets tool 7, which ends as 4. "Z"
    // leaves a cell alone.
    l.load_d_charge_need_color(grid({"ZZZ", "Z5Z", "Z1Z", "ZZZ"}), grid({"000", "070", "020", "000"}));
    EXPECT_EQ(piece(at(1, 1)), "obs 40 31 c1");
    EXPECT_EQ(at(1, 1).charge_tool, 2);
    EXPECT_EQ(piece(at(2, 1)), "obs 40 31 c5");
    EXPECT_EQ(at(2, 1).charge_tool, 4);
    EXPECT_EQ(piece(at(0, 0)), "sym -1");

    blank(4, 3);
    // Three neighbours get the same colour digit below: a stone of kind 0, a plain colour and an
    // obstacle of kind 60. The first alone may take it.
    at(0, 0).symbol = 9;  // a stone of kind 0
    at(0, 0).obstacle_layers = 1;
    at(0, 1).symbol = 3;
    at(0, 2).symbol = 9;
    at(0, 2).obstacle_kind = 60;
    at(0, 2).obstacle_layers = 1;
    l = loader();
    l.load_d_stone_0_color(grid({"ZZZ", "ZZZ", "ZZZ", "444"}));
    EXPECT_EQ(piece(at(0, 0)), "obs 0 1 c4");
    EXPECT_EQ(piece(at(0, 1)), "sym 3");
    EXPECT_EQ(piece(at(0, 2)), "obs 60 1 c-1");
}

TEST_F(PieceTest, BigStones) {
    const std::string map = rec("map", repeat_lines(4, "111"));
    build(board_text(4, 3, map + rec("bigstone", grid({"000", "000", "000", "500"}))));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Each of the nine cells carries the type, the size and the anchor, so the whole stone
            // can be found from any of them. The anchor alone has bigstone_main set and is where
            // the hits are counted.
            const ReduzCell& x = at(r, c);
            EXPECT_EQ(piece(x), "obs 100 1 c-1");
            EXPECT_EQ(x.bigstone_type, 5);
            EXPECT_EQ(x.bigstone_rows, 3);
            EXPECT_EQ(x.bigstone_cols, 3);
            EXPECT_EQ(x.bigstone_anchor, CellPoint(0, 0));
            EXPECT_EQ(x.bigstone_main, r == 0 && c == 0 ? 1 : 0);
        }
    EXPECT_EQ(at(0, 0).bigstone_hits, 16);
    // Row 3 is just above the 3 x 3 stone and must stay free of it.
    EXPECT_EQ(at(3, 0).bigstone_type, 0);

    // Moved one column to the right, the stone would need columns 1 to 3, and the board ends at
    // column 2.
    build(board_text(4, 3, map + rec("bigstone", grid({"000", "000", "000", "050"}))));
    EXPECT_EQ(at(0, 1).bigstone_type, 0);  // would leave the board

    // Overlap: the one anchored first wins; absent cells and 2x2 stones refuse.
    const std::string map9 = rec("map", repeat_lines(8, "111111111") + "111111110");
    // Read from the bottom line up, stones of type 1 are asked for at (0,0), (0,7), (1,1) and
    // (3,3), and one of type 4 at (4,4). The first is placed and already holds (1,1). The "921"
    // stone has (4,4), which stops both the type 4 stone there and the one reaching up from (3,3).
    build(board_text(9, 9, map9 + rec("symbol", one_at(9, 9, 4, 4, "921", '*', ",")) +
                               rec("bigstone", grid({"000000000", "000000000", "000000000", "000000000", "000040000",
                                                     "000100000", "000000000", "010000000", "100000010"}))));
    EXPECT_EQ(at(0, 0).bigstone_hits, 9);
    EXPECT_EQ(at(1, 1).bigstone_anchor, CellPoint(0, 0));
    EXPECT_EQ(at(1, 1).bigstone_main, 0);
    EXPECT_EQ(at(0, 7).bigstone_type, 0);  // (0,8) is absent
    // A stone that does not fit is dropped whole, so none of its other cells is marked either.
    EXPECT_EQ(at(1, 7).bigstone_type, 0);
    EXPECT_EQ(at(3, 3).bigstone_type, 0);  // (4,4) holds a 2x2 stone
    EXPECT_EQ(at(4, 4).bigstone_type, 0);
    EXPECT_EQ(piece(at(4, 4)), "obs 10 3 c-1");
}

TEST_F(PieceTest, TileMapLayers) {
    // A tile map with one layer for each kind of conversion; the cases below take them out one at
    // a time by name.
    const std::string tmx =
        "<map version=\"1.0\"><layer name=\"symbol\" width=\"3\" height=\"2\"><data encoding=\"csv\">\n"
        "4,5,11,\n0,99,12\n</data></layer>"
        "<layer name=\"map\"><data encoding=\"csv\">1,1,0,\n1,1,1</data></layer>"
        "<layer name=\"jelly\"><data encoding=\"csv\">3,0,3</data></layer>"
        "<layer name=\"lock\"><data encoding=\"csv\">23,0</data></layer>"
        "<layer name=\"oil\"><data encoding=\"csv\">1,2,3</data></layer></map>";
    struct Case {
        const char* layer;
        std::string out;
    };
    // Symbol tiles are translated: 4 and 5 become 0 and 1, 11 becomes "*", 0 becomes -1, and the
    // unknown 99 leaves an empty entry between its commas. The map and jelly layers come out as
    // plain digits without commas, where a jelly tile of 3 turns into 1. The oil layer is copied
    // as it stands.
    const Case cases[] = {
        {"symbol", "0,1,*,\n-1,,H,"}, {"map", "110\n111"}, {"jelly", "101"},
        {"lock", "10"},               {"oil", "1,2,3"},   {"absent", "kept"},
    };
    for (const Case& k : cases) {
        // Starts with a known text, so a layer that is not in the file can be seen to leave the
        // string untouched.
        std::string out = "kept";
        ReduzScreenLoader::parse_tmx_standard1(out, k.layer, tmx);
        EXPECT_EQ(out, k.out) << k.layer;
    }
    std::string out = "kept";
    // The closing tag is cut off, so the text is not a complete document and the output must again
    // stay as it was.
    ReduzScreenLoader::parse_tmx_standard1(out, "map", "<map>1</m");
    EXPECT_EQ(out, "kept");
}
