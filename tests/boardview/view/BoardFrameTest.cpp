// The background: tiles, the frame along the outline, walls, exits, portal
// doors, chocolate machines, roads and carpet.
#include <map>

#include "BoardViewFixture.h"
#include "common/PUI.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzManager.h"

namespace {

// Counts by way of pictures(), so just the node's direct sprite children are seen. A name that
// does not occur has no entry, and two tallies are equal only when they hold the same names with
// the same counts.
std::map<std::string, int> tally(plat::Node* node) {
    std::map<std::string, int> out;
    for (const std::string& p : BoardViewTest::pictures(node)) ++out[p];
    return out;
}

// The frame pieces of a tally (tiles left out).
std::map<std::string, int> frame_of(std::map<std::string, int> all) {
    // The map comes in by value, so the caller's tally is untouched, and erasing an absent name
    // does nothing. Whatever else hangs in node_map_back stays in, so a stray picture makes the
    // comparison fail.
    all.erase("map_cell_1.png");
    all.erase("map_cell_2.png");
    return all;
}

}  // namespace

// The expected counts fit half-cell pieces: a straight side of n cells has 2n halves, and corner
// pieces take the one at each end. Four rows leave 8 - 2 = 6 left pieces, three columns 6 - 2 = 4
// top pieces, and the single cell is used up by its four corners. In the L shape the floor of the
// notch is two cells long, with an inner corner at one end and an outer one at the other, which
// leaves 4 - 2 = 2 top pieces.
TEST_F(BoardViewTest, FrameFollowsTheOutlineOfTheBoardShape) {
    struct Case {
        const char* what;
        std::vector<std::string> map;
        std::map<std::string, int> frame;
    } cases[] = {
        {"full rectangle",
         {"111", "111", "111", "111"},
         {{"map_bar_outer_0.png", 1}, {"map_bar_outer_1.png", 1}, {"map_bar_outer_2.png", 1},
          {"map_bar_outer_3.png", 1}, {"map_bar_line_left.png", 6}, {"map_bar_line_right.png", 6},
          {"map_bar_line_top.png", 4}, {"map_bar_line_down.png", 4}}},
        {"L shape",
         {"100", "100", "111", "111"},
         {{"map_bar_outer_0.png", 1}, {"map_bar_outer_1.png", 2}, {"map_bar_outer_2.png", 1},
          {"map_bar_outer_3.png", 1}, {"map_bar_inner_3.png", 1}, {"map_bar_line_left.png", 6},
          {"map_bar_line_right.png", 4}, {"map_bar_line_top.png", 2}, {"map_bar_line_down.png", 4}}},
        {"single cell",
         {"000", "010", "000", "000"},
         {{"map_bar_outer_0.png", 1}, {"map_bar_outer_1.png", 1}, {"map_bar_outer_2.png", 1},
          {"map_bar_outer_3.png", 1}}},
        // A chocolate machine is part of the outline: no notch around it.
        {"machine inside",
         {"111", "151", "111", "111"},
         {{"map_bar_outer_0.png", 1}, {"map_bar_outer_1.png", 1}, {"map_bar_outer_2.png", 1},
          {"map_bar_outer_3.png", 1}, {"map_bar_line_left.png", 6}, {"map_bar_line_right.png", 6},
          {"map_bar_line_top.png", 4}, {"map_bar_line_down.png", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelGame& v = build(level_text(c.map));
        EXPECT_EQ(frame_of(tally(v.node_map_back)), c.frame);
        // v refers to the view in the current scene, which this call tears down, so v must not be
        // used after it.
        fresh();
    }
}

TEST_F(BoardViewTest, TilesMakeACheckerboardOfPresentCells) {
    PanelGame& v = build(level_text({"110", "111", "111", "111"}));
    const auto t = tally(v.node_map_back);
    // One of the 12 cells is absent, which leaves 11 tiles. at() throws on a missing key, so both
    // pictures have to occur.
    EXPECT_EQ(t.at("map_cell_2.png") + t.at("map_cell_1.png"), 11);
    // The bottom-left tile and its diagonal neighbour are the same picture.
    for (plat::Node* child : v.node_map_back->getChildren()) {
        // The frame pieces are children of the same node and pass through this loop too, so the
        // scale check at its end covers them as well as the tiles.
        auto* s = static_cast<plat::Sprite*>(child);
        // Truncation turns a position inside a cell into its index: 1.5 cell widths gives column
        // 1.
        const int col = static_cast<int>(s->getPositionX() / v.cell_width);
        const int row = static_cast<int>(s->getPositionY() / v.cell_height);
        if (s->getResourceName() == "map_cell_2.png") {
            // Row and column are both even or both odd here, as for (0, 0) and (1, 1); a cell such
            // as (0, 1) gets the other picture.
            EXPECT_EQ(row % 2, col % 2);
        }
        if (s->getResourceName() == "map_cell_1.png") {
            EXPECT_NE(row % 2, col % 2);
        }
        EXPECT_FLOAT_EQ(s->getScaleX(), v.scale_map_x);
    }
}

TEST_F(BoardViewTest, CornerPiecesSitAtTheCellCentreWithTheirOwnAnchor) {
    // Text rows run from the top while cells are counted from the bottom, so the two short rows
    // are 3 and 2.
    PanelGame& v = build(level_text({"100", "100", "111", "111"}));
    plat::Sprite* inner = find_picture(v.node_map_back, "map_bar_inner_3.png");
    ASSERT_NE(inner, nullptr);
    // Drawn inside the absent notch cell (2, 1), at its bottom-left corner.
    EXPECT_EQ(inner->getPosition(), v.of_get_cell_center(2, 1));
    // Anchor (1, 1) pins the picture's top-right corner to the cell centre, so it fills the
    // quarter towards the bottom left. The outer corner below uses (1, 0) and reaches up and left
    // instead.
    EXPECT_EQ(inner->getAnchorPoint(), plat::Vec2(1, 1));
    plat::Sprite* top_left = find_picture(v.node_map_back, "map_bar_outer_0.png");
    ASSERT_NE(top_left, nullptr);
    EXPECT_EQ(top_left->getPosition(), v.of_get_cell_center(3, 0));
    EXPECT_EQ(top_left->getAnchorPoint(), plat::Vec2(1, 0));
}

TEST_F(BoardViewTest, WallsAreDrawnOnceBetweenPlayableCellsUnderThePieces) {
    // Each line names two neighbours as row, column, row, column: one wall between (2, 3) and (2,
    // 4), one between (1, 1) and (2, 1).
    const std::string walls = "[bar]\n2,3,2,4\n1,1,2,1\n[bar]";
    PanelGame& v = build(level_text({"11111", "11111", "11110", "11115"}, {}, walls), [](ReduzScreen& b) {
        b.cells[1][3]->bar_right = true;  // beside an absent cell
        b.cells[0][3]->bar_right = true;  // beside a chocolate machine
    });
    ASSERT_TRUE(cell(2, 3).bar_right && cell(2, 4).bar_left);
    // Both neighbours carry a flag for the same wall, yet it must give one picture. The count also
    // shows that the flags set in the edit at (1, 3) and (0, 3) draw nothing.
    EXPECT_EQ(count(v.node_symbol_parent, "map_bar_d0.png"), 1);
    EXPECT_EQ(count(v.node_symbol_parent, "map_bar_d1.png"), 1);
    plat::Sprite* side = find_picture(v.node_symbol_parent, "map_bar_d0.png");
    EXPECT_EQ(side->getPosition(), v.of_get_cell_center(2, 3) + plat::Vec2(v.cell_width / 2, 0));
    EXPECT_EQ(side->getLocalZOrder(), -1);
    plat::Sprite* top = find_picture(v.node_symbol_parent, "map_bar_d1.png");
    EXPECT_EQ(top->getPosition(), v.of_get_cell_center(1, 1) + plat::Vec2(0, v.cell_height / 2));
}

TEST_F(BoardViewTest, ExitMarkersShowOnlyInLevelsWithAGoodsGoal) {
    struct Case {
        const char* header;
        int markers;
    } cases[] = {{"[target_s12]2[target_s12]", 1}, {"[target_s13]1[target_s13]", 1}, {"[target_s0]5[target_s0]", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // level_text writes an [exit] of -1,-1, so the exit is set on the model. The goal in the
        // header is then all that differs between the cases.
        PanelGame& v = build(level_text({"111", "111", "111", "111"}, {}, "", c.header),
                             [](ReduzScreen& b) { b.cells[0][1]->exit = true; });
        EXPECT_EQ(count(v.node_map_back, "map_exit.png"), c.markers);
        // The third case has no marker to look at; a marker missing from the first two is already
        // caught by the count above.
        if (plat::Sprite* exit = find_picture(v.node_map_back, "map_exit.png")) {
            const plat::Vec2 centre = v.of_get_cell_center(0, 1);
            EXPECT_FLOAT_EQ(exit->getPositionX(), centre.x);
            // With a map_cell_height of 90 the marker sits 50 under the centre, a little further
            // than the half height of 45.
            EXPECT_FLOAT_EQ(exit->getPositionY(), centre.y - v.map_cell_height / 1.8f);
            EXPECT_EQ(exit->getOpacity(), 180);
            EXPECT_EQ(exit->getLocalZOrder(), 2);
        }
        fresh();
    }
}

TEST_F(BoardViewTest, PortalDoorsStandAboveEntrancesAndBelowTurnedExits) {
    // The pair reads entrance, then exit: in at (2, 1), out at (0, 1).
    PanelGame& v = build(level_text({"111", "111", "111", "111"}, {}, "[from]\n2,1:0,1\n[from]"));
    ASSERT_TRUE(cell(2, 1).from_in && cell(0, 1).from_out);
    std::vector<plat::Node*> fronts, backs;
    for (plat::Node* n : v.node_effect_parent->getChildren())
        if (n->getName() == "door_front") fronts.push_back(n);
    for (plat::Node* n : v.node_obstacle->getChildren())
        if (n->getName() == "door_behind") backs.push_back(n);
    ASSERT_EQ(fronts.size(), 2u);
    ASSERT_EQ(backs.size(), 2u);
    const float hh = v.map_cell_height / 2;
    const plat::Vec2 in = v.of_get_cell_center(2, 1), out = v.of_get_cell_center(0, 1);
    for (const std::vector<plat::Node*>* pair : {&fronts, &backs}) {
        // In both lists index 0 is the exit's door and index 1 the entrance's, so these checks
        // depend on child order, lower row first. With hh at 50 the exit door is 43 below its
        // centre and the entrance door 45 above.
        EXPECT_FLOAT_EQ((*pair)[0]->getPositionY(), out.y - 0.86f * hh);
        EXPECT_FLOAT_EQ((*pair)[0]->getRotation(), 180);
        EXPECT_FLOAT_EQ((*pair)[1]->getPositionY(), in.y + 0.9f * hh);
        EXPECT_FLOAT_EQ((*pair)[1]->getRotation(), 0);
        EXPECT_EQ((*pair)[1]->getLocalZOrder(), -1);
    }
}

TEST_F(BoardViewTest, ChocolateMachineIsDrawnButHoldsNoPiece) {
    write_asset("csb/csb_symbol/node_chocolate_machine.json", R"({"root": {"name": "chocolate_machine"}})");
    PanelGame& v = build(level_text({"111", "151", "111", "111"}, {"000", "000", "000", "000"}));
    plat::Node* machine = PUI::of_find_by_name(v.node_effect_parent, "chocolate_machine");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->getPosition(), v.of_get_cell_center(2, 1));
    // The symbol layer does give this cell colour 0, so the missing piece is due to the '5' in the
    // map and not to an empty symbol.
    EXPECT_EQ(piece(2, 1), nullptr);
    EXPECT_EQ(piece_name(2, 0), "f0.png");
    // 4 x 3 cells make 12 tiles: the machine's own cell has one too.
    EXPECT_EQ(count(v.node_map_back, "map_cell_1.png") + count(v.node_map_back, "map_cell_2.png"), 12);
}

// A loop is written as row, column pairs in running order, and the rotation of a bar depends on
// that order: the same three cells give 180 from left to right and 0 from right to left.
TEST_F(BoardViewTest, RoadPicturesFollowTheLoop) {
    struct Piece {
        int row, col;
        const char* picture;
        float rotation;
    };
    struct Case {
        const char* what;
        const char* loop;
        std::vector<Piece> pieces;
    } cases[] = {
        {"around a 2 x 2 block",
         "0,0,0,1,1,1,1,0",
         {{0, 0, "map_road_angle.png", 90},
          {0, 1, "map_road_angle.png", 0},
          {1, 1, "map_road_angle.png", -90},
          {1, 0, "map_road_angle.png", 180}}},
        {"straight run going right",
         "2,0,2,1,2,2",
         {{2, 0, "map_road_bar.png", 180}, {2, 1, "map_road_bar.png", 180}, {2, 2, "map_road_bar.png", 180}}},
        {"straight run going left",
         "2,2,2,1,2,0",
         {{2, 2, "map_road_bar.png", 0}, {2, 1, "map_road_bar.png", 0}, {2, 0, "map_road_bar.png", 0}}},
        {"straight run going up",
         "0,2,1,2,2,2,3,2",
         {{0, 2, "map_road_bar.png", 90}, {1, 2, "map_road_bar.png", 90}, {3, 2, "map_road_bar.png", 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelGame& v = build(level_text({"111", "111", "111", "111"}, {}, std::string("[road]\n") + c.loop + "\n[road]"));
        for (const Piece& p : c.pieces) {
            SCOPED_TRACE(std::to_string(p.row) + "," + std::to_string(p.col));
            plat::Sprite* found = nullptr;
            // The match is by exact position, so a picture even slightly off the cell centre
            // counts as missing.
            for (plat::Node* n : v.node_road->getChildren())
                if (n->getPosition() == v.of_get_cell_center(p.row, p.col)) found = static_cast<plat::Sprite*>(n);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getResourceName(), p.picture);
            EXPECT_FLOAT_EQ(found->getRotation(), p.rotation);
            EXPECT_EQ(found->getLocalZOrder(), 2);
        }
        fresh();
    }
}

TEST_F(BoardViewTest, CarpetIsAddedOnlyWhereItIsNew) {
    PanelGame& v = build(level_text({"111", "111", "111", "111"}, {}, digit_layer("footcloth", {"000", "000", "010", "110"})));
    EXPECT_EQ(v.node_footcloth->getChildrenCount(), 3u);
    ASSERT_NE(v.footcloth_nodes[1][1], nullptr);
    EXPECT_EQ(v.footcloth_nodes[1][1]->getName(), "footcloth");
    EXPECT_EQ(v.footcloth_nodes[1][1]->getPosition(), v.of_get_cell_center(1, 1));
    EXPECT_FLOAT_EQ(v.footcloth_nodes[1][1]->getScaleY(), v.symbol_scale_y);
    // The model has not changed since the view was built, so the call adds nothing and returns
    // false. Once (3, 2) gets carpet below, it returns true and the count goes from 3 to 4.
    EXPECT_FALSE(v.of_footcloth_reset());
    EXPECT_EQ(v.node_footcloth->getChildrenCount(), 3u);
    cell(3, 2).footcloth = 1;
    EXPECT_TRUE(v.of_footcloth_reset());
    EXPECT_EQ(v.node_footcloth->getChildrenCount(), 4u);
    EXPECT_NE(v.footcloth_nodes[3][2], nullptr);
}
