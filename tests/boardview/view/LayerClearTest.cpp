// Coverings and big stones: their nodes, their counts and their clearing, and
// the refill of cells emptied in place.
#include <map>

#include "BoardViewFixture.h"
#include "common/PUI.h"
#include "engine/Audio.h"
#include "engine/ui/Text.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzManager.h"

namespace {

// A 4 x 4 map with a 1 for every cell, so the layers under test meet no holes.
const std::vector<std::string> kMap(4, "1111");
// Level text lists the top row first, while the board counts rows from the bottom, so board row r
// is string 3 - r. Cell (1, 1) is kColours[2][1], a 3. Tests that compare pieces with this table
// index it as kColours[3 - r][c].
const std::vector<std::string> kColours = {"0123", "1230", "2301", "3012"};

// The line holds six numbers: anchor row, anchor column, rows, columns, the kind to collect and
// how many. "0,1,2,2,3,1" covers rows 0 to 1 and columns 1 to 2 and wants one piece of kind 3.
std::string covering(const std::string& line) { return "[covering]\n" + line + "\n[covering]"; }

std::string label_of(plat::Node* cover) {
    auto* label = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(cover, "label_real"));
    return label ? label->getString() : "<none>";
}

// Fields other than the colour and the special keep their defaults, so a difference between two
// such pieces comes from these two arguments.
ReduzCell colour_piece(int colour, int tool = 0) {
    ReduzCell c;
    c.symbol = colour;
    c.tool = tool;
    return c;
}

}  // namespace

// The border is made of 64 unit tiles, two to a cell side. For 2 x 3 cells the top and bottom rows
// take 2 * 3 - 2 = 4 bars each between the corners, and each side takes 2 * 2 - 2 = 2, which makes
// 12 with 4 on the sides. With one row the corners fill the sides, leaving 8 bars and no side
// bars.
TEST_F(BoardViewTest, CoveringNodeFitsItsCellsWithABorderAndItsTarget) {
    struct Case {
        const char* line;
        int rows, cols;
        int bars, side_bars;
        float target_scale;
        const char* target;
    } cases[] = {{"0,0,2,3,1,2", 2, 3, 12, 4, 1.0f, "f1.png"}, {"1,0,1,3,9,1", 1, 3, 8, 0, 0.8f, "target_stone1.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PanelGame& v = build(level_text(kMap, kColours, covering(c.line)));
        // The first character is the anchor row. This reads a single digit, so a case with a row
        // of 10 or more would need real parsing. Both cases anchor in column 0, which the lookups
        // below rely on.
        const int ar = c.line[0] - '0';
        plat::Node* cover = v.cover_nodes[ar][0];
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->getName(), "covering");
        EXPECT_EQ(cover->getParent(), v.node_effect_parent);
        EXPECT_EQ(cover->getPosition(), plat::Vec2(0, ar * v.cell_height));
        EXPECT_FLOAT_EQ(cover->getScaleX(), v.symbol_scale_x);
        // The area is measured in unscaled units of 128 per cell, since the node's own scale does
        // the fitting to the board: 2 x 3 cells give 384 x 256, with a centre panel of 364 x 232.
        const plat::Size size(c.cols * 128.0f, c.rows * 128.0f);
        EXPECT_EQ(PUI::of_find_by_name(cover, "panel_covering_area")->getContentSize(), size);
        EXPECT_EQ(PUI::of_find_by_name(cover, "panel_covering_center")->getContentSize(),
                  plat::Size(size.width - 20, size.height - 24));

        plat::Node* frame = PUI::of_find_by_name(cover, "panel_covering_frame");
        EXPECT_EQ(count(frame, "covering_angle.png"), 4);
        EXPECT_EQ(count(frame, "covering_bar.png"), c.bars);
        int sides = 0;
        std::map<float, int> rotations;
        for (plat::Node* tile : frame->getChildren()) {
            // A tile belongs to a side when its centre is on neither the bottom line, y = 32, nor
            // the top line. For two rows the top line is 3 * 64 + 32 = 224, so the side tiles are
            // those at 96 and 160.
            const bool side = tile->getPositionY() != 32 && tile->getPositionY() != (2 * c.rows - 1) * 64 + 32;
            sides += side;
            if (side) {
                EXPECT_FLOAT_EQ(tile->getRotation(), tile->getPositionX() == 32 ? -90 : 90);
            }
            // Rotations are counted as stored, without reducing them to one turn. A left bar at
            // -90 and a corner at 270 look alike but fall under different keys, and that lets the
            // next checks pick out single corners.
            ++rotations[tile->getRotation()];
        }
        EXPECT_EQ(sides, c.side_bars);
        EXPECT_EQ(rotations[270], 1);  // the first bottom corner
        EXPECT_EQ(rotations[90], 1 + c.side_bars / 2);  // the last top corner and the right side

        plat::Node* collect = PUI::of_find_by_name(cover, "node_covering_collect_target");
        // The collect target sits in the middle of the covered area, at (192, 128) for the 2 x 3
        // case.
        EXPECT_EQ(collect->getPosition(), plat::Vec2(size.width / 2, size.height / 2));
        EXPECT_FLOAT_EQ(collect->getScaleX(), c.target_scale);
        plat::Node* symbol = PUI::of_find_by_name(cover, "node_symbol");
        plat::Sprite* target = find_picture(symbol, c.target);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->getPosition(), plat::Vec2(4, 8));
        EXPECT_FALSE(PUI::of_find_by_name(cover, "sp_target_single_demo")->isVisible());
        EXPECT_FLOAT_EQ(symbol->getScaleX(), 0.9f);
        // Character 10 is the sixth number, the count, as long as all the numbers before it have
        // one digit.
        EXPECT_EQ(label_of(cover), c.line[10] == '2' ? "2" : "1");
        EXPECT_FALSE(PUI::of_find_by_name(cover, "sp_right")->isVisible());
        // Only the anchor holds a node; the covered cells show blank pieces.
        EXPECT_EQ(v.cover_nodes[ar][1], nullptr);
        EXPECT_EQ(piece_name(ar, 1), "batch_back_128.png");
        fresh();
    }
}

// The board's count and the label run on different clocks. The count drops inside
// of_covering_collect, while the label steps down only as a flight arrives, so the test checks the
// count at once and then watches the label frame by frame.
TEST_F(BoardViewTest, CoveringCountsClearedPiecesAndStepsItsLabelAsTheyLand) {
    PanelGame& v = build(level_text(kMap, kColours, covering("2,2,2,2,1,2")));
    // The covering takes cells (2, 2) to (3, 3) and wants two pieces of colour 1. The pieces are
    // cleared at (0, 0), (0, 3) and (1, 0), outside it.
    ReduzCell empty;
    ReduzCell before = colour_piece(1);
    v.of_covering_collect(before, empty, 0, 0);
    v.of_covering_collect(before, empty, 0, 3);
    v.of_covering_collect(before, empty, 1, 0);  // the covering is full: goes nowhere
    // Three calls against a count of 2 must stop at 0. A third one that still counted would leave
    // -1.
    EXPECT_EQ(cell(2, 2).cover_count, 0);
    plat::Node* cover = v.cover_nodes[2][2];
    EXPECT_EQ(label_of(cover), "2");
    std::vector<std::string> seen = {"2"};
    for (int frame = 0; frame < 180; ++frame) {
        testsupport::stepFrames(1);
        // Only changes are stored, so a label that jumped from 2 to 0, or went below 0, would show
        // up in the list.
        if (label_of(cover) != seen.back()) seen.push_back(label_of(cover));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_TRUE(PUI::of_find_by_name(cover, "sp_right")->isVisible());
    EXPECT_FALSE(PUI::of_find_by_name(cover, "label_real")->isVisible());
    // Both flights removed themselves.
    EXPECT_EQ(count(v.node_effect_parent, "f1.png"), 0);
}

// A piece counts when its symbol equals the covering's kind and it carries nothing that rules it
// out. The table shows that specials 1 and 6 spoil a match of colour while special 9 does not, and
// that obstacle kind 60 is no match for an ordinary stone although both have symbol 9.
TEST_F(BoardViewTest, CoveringCollectsOnlyPiecesOfItsKind) {
    struct Case {
        const char* what;
        ReduzCell before;
        int kind;
        bool counted;
    } cases[] = {
        {"plain colour", colour_piece(1), 1, true},
        {"colour with five more moves", colour_piece(1, 9), 1, true},
        {"colour carrying a row special", colour_piece(1, 1), 1, false},
        {"colour carrying a fish", colour_piece(1, 6), 1, false},
        {"another colour", colour_piece(2), 1, false},
        {"stone", [] { ReduzCell c; c.symbol = 9; c.obstacle_layers = 1; return c; }(), 9, true},
        {"hard stone", [] { ReduzCell c; c.symbol = 9; c.obstacle_kind = 60; return c; }(), 9, false},
        {"move stone", [] { ReduzCell c; c.symbol = 11; c.movable_count = 1; return c; }(), 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count starts at 5, so one collected piece leaves 4 and a refused one leaves 5, both
        // far from the full state that refuses everything.
        PanelGame& v = build(level_text(kMap, kColours, covering("3,0,1,2," + std::to_string(c.kind) + ",5")));
        ReduzCell empty;
        // The cast drops the const of the loop reference. The cases array itself is not const, so
        // even a write through the cast would be defined.
        v.of_covering_collect(const_cast<ReduzCell&>(c.before), empty, 0, 0);
        EXPECT_EQ(cell(3, 0).cover_count, c.counted ? 4 : 5);
        // A cell that still holds a piece collects nothing.
        ReduzCell kept = colour_piece(1);
        // The second cell is the state after the clearing. Here it still holds a piece, so the
        // count must stay where the first call left it, even for a kind that matches.
        v.of_covering_collect(const_cast<ReduzCell&>(c.before), kept, 0, 0);
        EXPECT_EQ(cell(3, 0).cover_count, c.counted ? 4 : 5);
        fresh();
    }
}

TEST_F(BoardViewTest, FullCoveringFallsAwayAndGivesBackThePiecesUnderIt) {
    PanelGame& v = build(level_text(kMap, kColours, covering("0,1,2,2,3,1")));
    // While covered, a piece waits in cells_under. Cell (1, 1) keeps the 3 from its place in
    // kColours.
    ASSERT_EQ(board->cells_under[1][1]->symbol, 3);
    plat::Node* cover = v.cover_nodes[0][1];
    // The extra reference keeps the node readable after the view drops it. Without it the parent
    // check after the removal could touch freed memory, so the release has to come after that
    // check.
    cover->retain();
    // With one piece still wanted nothing may fall. The second call, with the count at 0, clears,
    // and the last call of the test finds nothing left to clear.
    EXPECT_FALSE(v.of_covering_check_and_clear());
    cell(0, 1).cover_count = 0;
    EXPECT_TRUE(v.of_covering_check_and_clear());
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c < 3; ++c) {
            EXPECT_EQ(cell(r, c).covered, 0);
            EXPECT_EQ(cell(r, c).symbol, kColours[3 - r][c] - '0');
            EXPECT_EQ(piece_name(r, c), "f" + std::to_string(kColours[3 - r][c] - '0') + ".png");
            // The piece is moved up, not copied: a leftover below would be put back again by a
            // later refill.
            EXPECT_EQ(board->cells_under[r][c]->symbol, -1);
        }
    EXPECT_EQ(v.cover_nodes[0][1], nullptr);
    EXPECT_EQ(cover->getLocalZOrder(), 99999);
    EXPECT_FALSE(PUI::of_find_by_name(cover, "panel_covering_area")->isVisible());
    EXPECT_FALSE(PUI::of_find_by_name(cover, "node_covering_collect_target")->isVisible());
    // The board is free at once, but the fallen node stays for its animation and leaves between
    // 2.9 and 3.1 seconds.
    testsupport::stepSeconds(2.9);
    EXPECT_NE(cover->getParent(), nullptr);
    testsupport::stepSeconds(0.2);
    EXPECT_EQ(cover->getParent(), nullptr);
    cover->release();
    EXPECT_FALSE(v.of_covering_check_and_clear());
}

TEST_F(BoardViewTest, BigStoneShowsItsHitsLeft) {
    PanelGame& v = build(level_text(kMap, kColours, digit_layer("bigstone", {"0000", "0000", "0000", "0100"})));
    // The last digit row is board row 0, so the stone of type 1 is anchored at (0, 1) and also
    // takes (0, 2), (1, 1) and (1, 2).
    ASSERT_EQ(cell(0, 1).bigstone_hits, 9);
    plat::Node* stone = v.bigstone_nodes[0][1];
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->getName(), "bigstone_type1");
    EXPECT_EQ(stone->getParent(), v.node_symbol_parent);
    EXPECT_EQ(stone->getPosition(), plat::Vec2(v.cell_width, 0));
    // With n hits left, pictures sp_collect0 to sp_collect(n - 1) show. Nine hits light 0 to 8 and
    // hide 9 to 15; four hits light 0 to 3.
    for (int n = 0; n <= 15; ++n)
        EXPECT_EQ(PUI::of_find_by_name(stone, "sp_collect" + std::to_string(n))->isVisible(), n < 9) << n;
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c < 3; ++c) EXPECT_EQ(piece_name(r, c), "batch_back_128.png");
    cell(0, 1).bigstone_hits = 4;
    v.of_bigstone_ui_refresh(0, 1, false);
    // A refresh changes the node in place. Pointers to it stay valid as hits are taken.
    EXPECT_EQ(v.bigstone_nodes[0][1], stone);
    EXPECT_TRUE(PUI::of_find_by_name(stone, "sp_collect3")->isVisible());
    EXPECT_FALSE(PUI::of_find_by_name(stone, "sp_collect4")->isVisible());
}

// A 2 x 2 stone can be hit on each of its cells, but its hits are kept at the anchor, here (0, 0).
// The call gathers the reasons there and empties the cells they came from, except a cell under a
// top covering.
TEST_F(BoardViewTest, HitsOnABigStoneAreMovedToItsAnchor) {
    PanelGame& v = build(level_text(kMap, kColours, digit_layer("bigstone", {"0000", "0000", "0000", "1000"})),
                         [](ReduzScreen& b) { b.cells[1][1]->top_covering = 1; });
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) board->clears[r][c].reasons = {1};
    // Two reasons on one cell still make a single ordinary hit of 1 at the anchor. The landing
    // data on this cell has to travel with it.
    board->clears[0][1].reasons = {6, 6};
    board->clears[0][1].landed_tool = 16;
    board->clears[0][1].landed_point = CellPoint(3, 3);
    board->clears[0][1].landed_value = 2;
    v.of_bigstone_reset_clearing_reason();
    // (1, 0) is looked at after (0, 1): a plain hit does not wipe the fish's landing.
    const ReduzCellClear& anchor = board->clears[0][0];
    // Its own hit and one ordinary hit for each of the two other open cells.
    EXPECT_EQ(anchor.reasons, (std::vector<int32_t>{1, 1, 1}));
    // The two lists run side by side, so every reason added needs a colour entry too.
    EXPECT_EQ(anchor.colors.size(), anchor.reasons.size());
    EXPECT_EQ(anchor.landed_tool, 16);
    EXPECT_EQ(anchor.landed_point, CellPoint(3, 3));
    EXPECT_EQ(anchor.landed_value, 2);
    EXPECT_TRUE(board->clears[0][1].reasons.empty());
    EXPECT_EQ(board->clears[0][1].landed_tool, 0);
    EXPECT_TRUE(board->clears[1][0].reasons.empty());
    EXPECT_EQ(board->clears[1][1].reasons, (std::vector<int32_t>{1}));  // under a top covering: kept
}

// Unlike a covering, a broken big stone gives nothing back: its cells end up empty with no sprite
// and no link to the old anchor. Type 1 spans 2 x 2 cells and type 5 spans 3 x 3.
TEST_F(BoardViewTest, BrokenBigStoneLeavesAndFreesItsCells) {
    for (const char* type : {"1", "5"}) {
        SCOPED_TRACE(type);
        const int side = type[0] == '1' ? 2 : 3;
        PanelGame& v = build(level_text(kMap, kColours,
                                        digit_layer("bigstone", {"0000", "0000", "0000", std::string(type) + "000"})));
        plat::Node* stone = v.bigstone_nodes[0][0];
        ASSERT_NE(stone, nullptr);
        EXPECT_FALSE(v.of_bigstone_check_and_clear());
        cell(0, 0).bigstone_hits = 0;
        EXPECT_TRUE(v.of_bigstone_check_and_clear());
        EXPECT_EQ(v.bigstone_nodes[0][0], nullptr);
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                EXPECT_EQ(cell(r, c).symbol, -1);
                EXPECT_EQ(cell(r, c).bigstone_type, 0);
                EXPECT_EQ(cell(r, c).bigstone_anchor, CellPoint(-1, -1));
                EXPECT_EQ(piece(r, c), nullptr);
            }
        // The first cell to the right of the stone must keep its piece: column 2 shows f1.png
        // beside the small stone and column 3 shows f2.png beside the large one.
        EXPECT_EQ(piece_name(0, side), "f" + std::to_string(kColours[3][side] - '0') + ".png");
        EXPECT_FALSE(v.of_bigstone_check_and_clear());
        fresh();
    }
}

// Each emptied cell has something different waiting, and some have several things, which fixes the
// order: chocolate before a special, a special before nothing else tested here, and the piece
// below before the hidden board's.
TEST_F(BoardViewTest, CellsEmptiedInPlaceAreRefilledFromWhatWaitsThere) {
    // Read from the bottom, the hidden board holds a 1 at (1, 3) and a 2 at (2, 2). The z cells
    // offer no piece.
    hidden = std::make_unique<ReduzScreen>(level_text(kMap, {"zzzz", "zz2z", "zzz1", "zzzz"}));
    // The fixture owns the hidden board; the game gets a plain pointer, so the board must outlive
    // the refill.
    g->hidden_board = hidden.get();
    PanelGame& v = build(level_text(kMap, kColours), [](ReduzScreen& b) {
                             for (int r = 0; r < 4; ++r)
                                 for (int c = 0; c < 4; ++c) b.cells[r][c]->symbol = -1;
                             const char* letters[4] = {"C", "H", "K", "S"};
                             for (int c = 0; c < 4; ++c) b.cells[0][c]->haveobstacle = letters[c];
                             b.cells[1][0]->havechocolate = 2;
                             b.cells[1][0]->havetool = 4;
                             b.cells_under[1][0]->symbol = 3;
                             b.cells[1][1]->havetool = 4;
                             b.cells[1][2]->havetool = 5;
                             b.cells_under[1][3]->symbol = 3;
                         });
    g->hidden_board = hidden.get();
    v.do_clear_restore_symbol();
    // Letters.
    EXPECT_EQ(cell(0, 0).symbol, 9);
    EXPECT_EQ(cell(0, 0).obstacle_layers, 3);
    EXPECT_EQ(piece_name(0, 0), "batch_back_128.png");
    EXPECT_NE(PUI::of_find_by_name(piece(0, 0), "spine_stone"), nullptr);
    EXPECT_EQ(cell(0, 1).symbol, 10);
    EXPECT_EQ(cell(0, 1).chocolate, 1);
    EXPECT_EQ(piece_name(0, 2), "move_stone2.png");
    EXPECT_EQ(piece_name(0, 3), "hard_move_stone2.png");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(cell(0, c).haveobstacle, "0");
    // Waiting chocolate wins over a waiting special and the piece below.
    EXPECT_EQ(cell(1, 0).symbol, 10);
    EXPECT_EQ(cell(1, 0).chocolate, 2);
    EXPECT_EQ(cell(1, 0).havechocolate, 0);
    EXPECT_EQ(board->cells_under[1][0]->symbol, 3);
    // A waiting special on a random colour; colour bombs take symbol 8.
    EXPECT_EQ(cell(1, 1).tool, 4);
    EXPECT_EQ(cell(1, 1).tool_state, 1);
    EXPECT_GE(cell(1, 1).symbol, 0);
    EXPECT_LT(cell(1, 1).symbol, 4);
    EXPECT_EQ(cell(1, 2).symbol, 8);
    EXPECT_EQ(cell(1, 2).tool, 5);
    EXPECT_EQ(act(piece(1, 2), "spine_tool_same"), "act_create");
    // The piece kept below moves up before the hidden board's.
    EXPECT_EQ(piece_name(1, 3), "f3.png");
    EXPECT_EQ(board->cells_under[1][3]->symbol, -1);
    EXPECT_EQ(hidden->cells[1][3]->symbol, 1);
    // Then the hidden board's piece moves in.
    EXPECT_EQ(piece_name(2, 2), "f2.png");
    EXPECT_EQ(hidden->cells[2][2]->symbol, -1);
    // Nothing waits: the cell stays empty for the fall.
    EXPECT_EQ(cell(3, 3).symbol, -1);
    EXPECT_EQ(piece(3, 3), nullptr);
}

// Both cases empty cell (2, 1) and expect it to stay empty. In the first, the g lies at hidden
// cell (1, 0), diagonal to it. In the second, the hidden cell does hold a 1, but a board of five
// rows does not match the four in play.
TEST_F(BoardViewTest, HiddenBoardGivesNoPartOfATwoByTwoStoneNorAnythingOfAnotherSize) {
    struct Case {
        const char* what;
        std::vector<std::string> map, symbols;
    } cases[] = {{"2 x 2 stone part", kMap, {"zzzz", "zzzz", "gzzz", "zzzz"}},
                 {"other size", std::vector<std::string>(5, "1111"), {"1111", "1111", "1111", "1111", "1111"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hidden = std::make_unique<ReduzScreen>(level_text(c.map, c.symbols));
        PanelGame& v = build(level_text(kMap, kColours), [](ReduzScreen& b) { b.cells[2][1]->symbol = -1; });
        g->hidden_board = hidden.get();
        v.do_clear_restore_symbol();
        EXPECT_EQ(cell(2, 1).symbol, -1);
        // The next pass replaces the hidden board and destroys this one, so the game must let go
        // of its pointer first.
        g->hidden_board = nullptr;
        fresh();
    }
}
