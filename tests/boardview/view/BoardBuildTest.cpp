// The layer stack, the board geometry and the piece clip.
#include <algorithm>

#include "BoardViewFixture.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "manager/ReduzManager.h"

namespace {

// The map is written top row first, and origin is where the lower left corner of cell (0,0) should
// lie.
struct GeometryCase {
    const char* what;
    std::vector<std::string> map;
    float cell;
    plat::Vec2 origin;
};

std::vector<std::string> rows_of(int rows, const std::string& line) { return std::vector<std::string>(rows, line); }

}  // namespace

TEST_F(BoardViewTest, CellsAreSquareAndThePresentCellsAreCentred) {
    // The board area is 1000 square and the longer side of the grid sets the cell: 9 rows give
    // 1000 / 9, and 4 rows give 250. Absent rows and columns still count for the size but not for
    // the centring: with the top two of 4 rows absent, 500 of the height is used and the origin
    // rises to (1000 - 500) / 2 = 250. With no cell present the grid is centred as if it were
    // full.
    const float nine = 1000.0f / 9;
    const GeometryCase cases[] = {
        {"9 x 7 full", rows_of(9, "1111111"), nine, {(1000 - 7 * nine) / 2, 0}},
        {"top two rows absent", {"000", "000", "111", "111"}, 250, {125, 250}},
        {"one absent column at the right", rows_of(4, "1110"), 250, {125, 0}},
        {"no present cell", rows_of(4, "000"), 250, {125, 0}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        PanelGame& v = build(level_text(c.map));
        EXPECT_NEAR(v.cell_width, c.cell, 1e-3);
        EXPECT_FLOAT_EQ(v.cell_height, v.cell_width);
        // Piece pictures are 128 wide, so a cell of 250 scales them by about 1.95.
        EXPECT_NEAR(v.symbol_scale_x, c.cell / 128, 1e-5);
        EXPECT_NEAR(v.board_origin.x, c.origin.x, 1e-3);
        EXPECT_NEAR(v.board_origin.y, c.origin.y, 1e-3);
        // Every layer sits at the origin, so a cell has one position in all.
        for (plat::Node* n : {v.node_map_back, v.node_jelly, v.node_top_cover, v.node_effect_parent,
                              static_cast<plat::Node*>(v.board_clip)}) {
            EXPECT_NEAR(n->getPositionX(), c.origin.x, 1e-3);
            EXPECT_NEAR(n->getPositionY(), c.origin.y, 1e-3);
        }
        fresh();
    }
}

TEST_F(BoardViewTest, LayersStackInTheirOrderOnTheBoardNode) {
    PanelGame& v = build(level_text(rows_of(4, "111")));
    EXPECT_EQ(v.node_board->getName(), "panel_game");
    const std::pair<plat::Node*, int> stack[] = {
        {v.node_map_back, 1}, {v.node_footcloth, 1}, {v.node_jelly, 2},          {v.node_road, 3},
        {v.node_obstacle, 4}, {v.board_clip, 6},     {v.node_top_cover, 7},      {v.particle_batch_1, 8},
        {v.particle_batch_2, 9}, {v.node_effect_parent, 10}};
    for (const auto& [node, z] : stack) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), v.node_board);
        EXPECT_EQ(node->getLocalZOrder(), z);
    }
    // The pieces are the clip's children and not the board's, so the clip cuts them while the
    // covers, particles and effects above it stay whole.
    EXPECT_EQ(v.node_symbol_parent->getParent(), v.board_clip);
    EXPECT_EQ(v.particle_batch_1->getResourceName(), "hetu/hetu_lizi.png");
    // The background is drawn before the carpet at the same z.
    const auto& children = v.node_board->getChildren();
    EXPECT_LT(std::find(children.begin(), children.end(), v.node_map_back),
              std::find(children.begin(), children.end(), v.node_footcloth));
}

TEST_F(BoardViewTest, ClipShowsPlayableCellsAndTheGapsPiecesSlideAcross) {
    // Row 2 is a gap; the top row is row 3.
    const std::vector<std::string> map = {"111", "000", "111", "111"};
    struct Case {
        const char* what;
        bool generators_below_gap;
        size_t shown;
    } cases[] = {{"plain gap", false, 12}, {"generators under the gap", true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelGame& v = build(level_text(map), [&](ReduzScreen& b) {
            // Row 1 lies directly under the gap. With generators there, new pieces start below the
            // gap and none has to cross it.
            for (int col = 0; col < 3; ++col) b.cells[1][col]->is_new = c.generators_below_gap;
        });
        plat::Node* stencil = v.board_clip->getStencil();
        ASSERT_NE(stencil, nullptr);
        // One white square stands for each visible cell: 9 playable cells, plus the 3 gap cells
        // when pieces slide across them, make 12.
        EXPECT_EQ(stencil->getChildrenCount(), c.shown);
        for (plat::Node* white : stencil->getChildren())
            EXPECT_EQ(static_cast<plat::Sprite*>(white)->getResourceName(), "effect_white_128.png");
        EXPECT_FLOAT_EQ(v.board_clip->getContentSize().width, 3 * v.cell_width);
        fresh();
    }
}

TEST_F(BoardViewTest, GreenScreenHidesOnlyTheBackgroundUnlessTheConfigShowsIt) {
    // The cases without a config come first, so this test has written no key yet when they run.
    // The last value has a space before it and a line break after it and must still be read as
    // true.
    struct Case {
        const char* what;
        bool mode;
        const char* config;
        bool background_shown;
    } cases[] = {{"mode off", false, nullptr, true},
                 {"mode on, no key", true, nullptr, false},
                 {"mode on, key false", true, "[pub_green_screen_game_show_map]false[pub_green_screen_game_show_map]",
                  false},
                 {"mode on, key true", true, "[pub_green_screen_game_show_map] true\r\n[pub_green_screen_game_show_map]",
                  true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->green_screen_mode = c.mode;
        // The mode and the config have to be in place before build, since the background's
        // visibility is checked straight after it.
        if (c.config) write_asset("config/pub_app_config", c.config);
        PanelGame& v = build(level_text(rows_of(4, "111"), {"012", "123", "230", "301"}, digit_layer("jelly", {"000", "000", "000", "111"})));
        EXPECT_EQ(v.node_map_back->isVisible(), c.background_shown);
        EXPECT_TRUE(v.node_jelly->isVisible());
        EXPECT_TRUE(v.node_symbol_parent->isVisible());
        // The last symbol row, 301, is row 0, so its first piece is a 3.
        EXPECT_EQ(piece_name(0, 0), "f3.png");
        fresh();
    }
}
