// The layers of a cell: jelly, top covering, oil, lock, move-oil, wind, the
// jelly bear and the decorations of obstacle pieces.
#include "BoardViewFixture.h"
#include "common/PUI.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {
// Four rows of three playable cells. In the layer texts below the last string is row 0, the bottom
// of the board.
const std::vector<std::string> kMap(4, "111");
// Colour 0 in each cell, so that layers drawn inside a piece have a piece to hang on.
const std::vector<std::string> kPieces = {"000", "000", "000", "000"};
}  // namespace

TEST_F(BoardViewTest, LayersFromTheLevelShowTheirPictures) {
    // Read from the bottom, this puts jelly 1 and 2 on (0, 0) and (0, 1), oil 1 and 2 on (0, 1)
    // and (0, 2), top coverings 1 and 2 on (1, 0) and (1, 1), and locks 1 to 3 on row 2.
    const std::string layers = digit_layer("jelly", {"000", "000", "000", "120"}) +
                               digit_layer("oil", {"000", "000", "000", "012"}) +
                               digit_layer("top_covering_type", {"000", "000", "120", "000"}) +
                               digit_layer("lock", {"000", "123", "000", "000"});
    PanelGame& v = build(level_text(kMap, kPieces, layers));

    EXPECT_EQ(v.jelly_sprites[0][0]->getResourceName(), "jelly1.png");
    EXPECT_EQ(v.jelly_sprites[0][1]->getResourceName(), "jelly2.png");
    EXPECT_EQ(v.jelly_sprites[0][2], nullptr);
    EXPECT_EQ(v.jelly_sprites[0][1]->getParent(), v.node_jelly);

    EXPECT_EQ(v.oil_nodes[0][0], nullptr);
    // One layer of oil uses a picture with the suffix "_show", two layers the plain "oil2.png".
    EXPECT_EQ(static_cast<plat::Sprite*>(v.oil_nodes[0][1])->getResourceName(), "oil1_show.png");
    EXPECT_EQ(static_cast<plat::Sprite*>(v.oil_nodes[0][2])->getResourceName(), "oil2.png");
    EXPECT_EQ(v.oil_nodes[0][2]->getLocalZOrder(), 10003);
    EXPECT_TRUE(v.oil_nodes[0][2]->isVisible());

    EXPECT_EQ(v.top_cover_sprites[1][0]->getResourceName(), "top_soft1.png");
    EXPECT_EQ(v.top_cover_sprites[1][1]->getResourceName(), "top_hard1.png");
    EXPECT_EQ(v.top_cover_sprites[1][0]->getParent(), v.node_top_cover);

    for (int c = 0; c < 3; ++c) {
        plat::Node* lock = v.lock_nodes[2][c];
        ASSERT_NE(lock, nullptr);
        // The lock node is itself a sprite that carries the skeleton as a descendant, so the
        // picture is read from the node and the animation through act().
        EXPECT_EQ(static_cast<plat::Sprite*>(lock)->getResourceName(), "batch_back_128.png");
        EXPECT_EQ(lock->getLocalZOrder(), 10004);
        // SetUp leaves moves_used at 0, so a lock shows the resting animation of its own layer
        // count.
        EXPECT_EQ(act(lock, "spine_lock"), "lock" + std::to_string(c + 1));
    }
    // Every layer picture sits at its cell's centre at the piece scale.
    EXPECT_EQ(v.oil_nodes[0][2]->getPosition(), v.of_get_cell_center(0, 2));
    EXPECT_FLOAT_EQ(v.jelly_sprites[0][1]->getScaleY(), v.symbol_scale_y);
}

// A lock with n layers plays exp_lock(n + 1) once a move was made, the break that led down to n.
// One layer thus gives exp_lock2 and two give exp_lock3, while three layers, the highest count
// used here, stay on lock3.
TEST_F(BoardViewTest, LocksPlayTheirBreakOnceAMoveWasMade) {
    PanelGame& v = build(level_text(kMap, kPieces, digit_layer("lock", {"000", "000", "000", "123"})));
    EXPECT_EQ(act(v.lock_nodes[0][1], "spine_lock"), "lock2");
    g->moves_used = 1;
    // The cells have to be set up again for the new moves_used to show. The nodes are read afresh
    // from lock_nodes afterwards, since this call may have replaced them.
    for (int c = 0; c < 3; ++c) v.of_init_symbol_single(0, c);
    EXPECT_EQ(act(v.lock_nodes[0][0], "spine_lock"), "exp_lock2");
    EXPECT_EQ(act(v.lock_nodes[0][1], "spine_lock"), "exp_lock3");
    EXPECT_EQ(act(v.lock_nodes[0][2], "spine_lock"), "lock3");
}

TEST_F(BoardViewTest, MoveOilShowsItsLayersAndHidesUnderACovering) {
    PanelGame& v = build(level_text(kMap, kPieces, digit_layer("moveoil", {"000", "000", "000", "120"})));
    // Unlike a lock, a single layer shows the break out of two layers even though no move has been
    // made.
    EXPECT_EQ(act(piece(0, 0), "spine_moveoil"), "exp_moveoil2");
    EXPECT_EQ(act(piece(0, 1), "spine_moveoil"), "moveoil2");
    EXPECT_EQ(PUI::of_find_by_name(piece(0, 1), "spine_moveoil")->getLocalZOrder(), 99);
    // The cell has a piece but no move-oil, so act() finds no skeleton and returns "".
    EXPECT_EQ(act(piece(0, 2), "spine_moveoil"), "");
    cell(0, 1).covered = 1;
    v.of_init_symbol_single(0, 1);
    // Under a covering the skeleton is still created and just made invisible, so it can be found
    // but not seen.
    EXPECT_FALSE(PUI::of_find_by_name(piece(0, 1), "spine_moveoil")->isVisible());
}

TEST_F(BoardViewTest, WindShowsBrokenAndTurningMarks) {
    PanelGame& v = build(level_text(kMap, kPieces), [](ReduzScreen& b) {
        b.cells[0][1]->wind = 1;
        b.cells[0][2]->wind = 2;
    });
    // The first index of wind_nodes picks the mark, 0 for the broken one and 1 for the turning
    // one; row and column follow. Wind 1 shows the broken mark alone, wind 2 shows both.
    EXPECT_EQ(v.wind_nodes[0][0][0], nullptr);
    EXPECT_EQ(v.wind_nodes[1][0][0], nullptr);
    EXPECT_EQ(static_cast<plat::Sprite*>(v.wind_nodes[0][0][1])->getResourceName(), "wind_broken.png");
    EXPECT_EQ(v.wind_nodes[1][0][1], nullptr);
    EXPECT_EQ(static_cast<plat::Sprite*>(v.wind_nodes[0][0][2])->getResourceName(), "wind_broken.png");
    plat::Node* turning = v.wind_nodes[1][0][2];
    ASSERT_NE(turning, nullptr);
    EXPECT_EQ(static_cast<plat::Sprite*>(turning)->getResourceName(), "wind.png");
    EXPECT_EQ(turning->getLocalZOrder(), 5);
    testsupport::stepSeconds(0.25);
    // A quarter turn in 0.25 s means 360 degrees a second. The margin of 7 degrees is about 0.02 s
    // at that speed, room for time advancing in steps.
    EXPECT_NEAR(turning->getRotation(), 90, 7);

    // The wind moves on: the marks follow the model, the old ones go at once.
    cell(0, 2).wind = 0;
    cell(0, 0).wind = 2;
    // Taken after the model has changed but before the marks follow. There are three marks at this
    // point, two at (0, 2) and one at (0, 1), and three again afterwards, so an equal count proves
    // that the old pair was removed and is not still fading out.
    const size_t before = v.node_symbol_parent->getChildrenCount();
    v.of_reset_wind_all();
    EXPECT_EQ(v.wind_nodes[0][0][2], nullptr);
    EXPECT_NE(v.wind_nodes[1][0][0], nullptr);
    EXPECT_EQ(v.node_symbol_parent->getChildrenCount(), before);
}

TEST_F(BoardViewTest, CoveredCellsHideTheirLockAndTopCovering) {
    PanelGame& v = build(level_text(kMap, kPieces, digit_layer("lock", {"000", "000", "000", "100"}) +
                                                       digit_layer("top_covering_type", {"000", "000", "000", "010"})),
                         [](ReduzScreen& b) {
                             b.cells[0][0]->covered = 1;
                             b.cells[0][1]->covered = 1;
                         });
    // Both nodes are created in spite of the covering, so the tests read their visibility and do
    // not expect null.
    EXPECT_FALSE(v.lock_nodes[0][0]->isVisible());
    EXPECT_FALSE(v.top_cover_sprites[0][1]->isVisible());
}

TEST_F(BoardViewTest, JellyBearFrameSpansItsCellsAndTurnsWithItsShape) {
    // Size and flag are set on one cell of each bear: the tall one covers (0, 0) and (1, 0), the
    // wide one (3, 1) and (3, 2).
    PanelGame& v = build(level_text(kMap, kPieces), [](ReduzScreen& b) {
        ReduzCell& tall = *b.cells[0][0];
        tall.jelly_bear = 1;
        tall.jelly_bear_rows = 2;
        tall.jelly_bear_cols = 1;
        ReduzCell& wide = *b.cells[3][1];
        wide.jelly_bear = 1;
        wide.jelly_bear_rows = 1;
        wide.jelly_bear_cols = 2;
    });
    const float w = v.cell_width;
    plat::Node* tall = v.jelly_bear_nodes[0][0];
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(static_cast<plat::Sprite*>(tall)->getResourceName(), "jellybear_frame.png");
    EXPECT_EQ(tall->getName(), "name_sp_bear_shu");
    // This is the centre of a block one cell wide and two high that starts at the board's origin,
    // so the cell holding the bear is its bottom one. Using w for the height as well relies on
    // square cells.
    EXPECT_EQ(tall->getPosition(), plat::Vec2(w / 2, w));
    EXPECT_FLOAT_EQ(tall->getScaleX(), w / 128);
    // The frame picture is stretched from 128 units to the bear's size: with a cell width of 64
    // the scales are 0.5 across and 1 upwards.
    EXPECT_FLOAT_EQ(tall->getScaleY(), 2 * w / 128);
    EXPECT_EQ(tall->getLocalZOrder(), -1);
    plat::Node* wide = v.jelly_bear_nodes[3][1];
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getName(), "name_sp_bear_heng");
    ASSERT_EQ(wide->getChildrenCount(), 1u);
    auto* heng = dynamic_cast<plat::spine::SkeletonAnimation*>(wide->getChildren()[0]);
    ASSERT_NE(heng, nullptr);
    EXPECT_EQ(heng->getCurrent(0)->getAnimationName(), "act_heng");
    EXPECT_TRUE(heng->getCurrent(0)->getLoop());
    // The skeleton is enlarged along the bear's long side: in x for the wide one, in y for the
    // tall one further down.
    EXPECT_FLOAT_EQ(heng->getScaleX(), 1.1f);
    auto* shu = dynamic_cast<plat::spine::SkeletonAnimation*>(tall->getChildren()[0]);
    ASSERT_NE(shu, nullptr);
    EXPECT_EQ(shu->getCurrent(0)->getAnimationName(), "act_shu");
    EXPECT_FLOAT_EQ(shu->getScaleY(), 1.1f);
}

TEST_F(BoardViewTest, TwoByTwoStoneShowsEachCornerLayerOnItsAnchor) {
    std::string angles;
    // Builds four corner nodes with three layer sprites each; the commas go in front of the later
    // entries, so that the lists stay valid JSON.
    for (int i = 0; i < 4; ++i) {
        std::string layers;
        for (int n = 1; n <= 3; ++n)
            layers += std::string(n > 1 ? "," : "") + R"({"type": "Sprite", "name": "sp_layer)" + std::to_string(n) + "\"}";
        angles += std::string(i ? "," : "") + R"({"name": "node_angle)" + std::to_string(i) + R"(", "children": [)" +
                  layers + "]}";
    }
    write_asset("csb/csb_symbol/node_symbol_cakebomb_a.json",
                R"({"root": {"name": "cake", "children": [)" + angles + R"(]}, "timeline": {"duration": 10}})");
    // Symbol code "g" puts a first-family 2 x 2 stone with its anchor there.
    PanelGame& v = build(level_text(kMap, {"000", "000", "g00", "000"}),
                         [](ReduzScreen& b) { b.cells[2][0]->obstacle_layers = 2; });  // top-left
    // "g" stands in the third string, which is row 1, so the anchor is (1, 0) and the stone also
    // covers (1, 1), (2, 0) and (2, 1).
    ASSERT_EQ(cell(1, 0).obstacle_kind, 10);
    // A hit on the bottom-right corner rebuilds that cell only.
    cell(1, 1).obstacle_layers = 1;
    // The picture hangs on the anchor's piece, so setting up the corner cell (1, 1) has to reach
    // over to (1, 0) and change the layer shown there.
    v.of_init_symbol_single(1, 1);

    plat::Node* cake = PUI::of_find_by_name(piece(1, 0), "node_symbol_cakebomb_showing");
    ASSERT_NE(cake, nullptr);
    EXPECT_EQ(cake->getPosition(), plat::Vec2(128, 128));
    EXPECT_EQ(PUI::of_find_by_name(piece(1, 1), "node_symbol_cakebomb_showing"), nullptr);
    // The corners go clockwise from the bottom left. The two untouched ones keep 3 layers, the
    // edit set the top left to 2, and the hit left 1 at the bottom right.
    const int expected[4] = {3, 2, 3, 1};  // bottom-left, top-left, top-right, bottom-right
    for (int i = 0; i < 4; ++i) {
        plat::Node* angle = PUI::of_find_by_name(cake, "node_angle" + std::to_string(i));
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(PUI::of_find_by_name(angle, "sp_layer" + std::to_string(n))->isVisible(), n == expected[i])
                << "corner " << i << " layer " << n;
    }
}

TEST_F(BoardViewTest, ObstacleDecorationsShowTheirCounts) {
    write_asset("csb/csb_symbol/node_symbol_bee_room.json",
                R"({"root": {"name": "bee_room", "children": [{"type": "TextBMFont", "name": "label_count_bee"}]}})");
    // This root and the cookie box's have no name, so the names searched for further down are
    // given by the view and not by the layouts.
    write_asset("csb/csb_symbol/charge/node_charge_row2.json",
                R"({"root": {"children": [{"type": "LoadingBar", "name": "progress_charge_percent"}]}})");
    write_asset("csb/csb_symbol/node_cookie_box_hard.json", R"({"root": {}})");
    // The charge need is a header key, so the screen layers are passed as an empty string to reach
    // that parameter.
    PanelGame& v = build(level_text(kMap, kPieces, "", "[charge_screen_tool_need]10[charge_screen_tool_need]"),
                         [](ReduzScreen& b) {
                             ReduzCell& bees = *b.cells[0][0];
                             // All three cells turn from colour 0 into symbol 9, and obstacle_kind
                             // then decides which decoration the piece gets.
                             bees.symbol = 9;
                             bees.obstacle_kind = 50;
                             bees.obstacle_layers = 7;
                             ReduzCell& charge = *b.cells[0][1];
                             charge.symbol = 9;
                             charge.obstacle_kind = 40;
                             charge.obstacle_layers = 5;
                             charge.obstacle_color = 2;
                             charge.charge_tool = 1;
                             ReduzCell& cookie = *b.cells[0][2];
                             cookie.symbol = 9;
                             cookie.obstacle_kind = 52;
                             cookie.obstacle_layers = 3;
                         });
    auto* bees = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(piece(0, 0), "label_count_bee"));
    ASSERT_NE(bees, nullptr);
    EXPECT_EQ(bees->getString(), "7");
    plat::Node* charge = PUI::of_find_by_name(piece(0, 1), "charge_tool_gaming");
    ASSERT_NE(charge, nullptr);
    auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(charge, "progress_charge_percent"));
    ASSERT_NE(bar, nullptr);
    // The 5 layers enter the sum as 4, so with a need of 10 the bar stands at 6 / 10, or 60
    // percent.
    EXPECT_FLOAT_EQ(bar->getPercent(), 60);  // (10 - 4) of 10 hits still to come
    EXPECT_NE(PUI::of_find_by_name(piece(0, 2), "node_cookie_box_hard_gaming"), nullptr);
    (void)v;
}
