// Rebuilding one cell: how the old piece leaves and when the new one shows.
#include <optional>

#include "BoardViewFixture.h"
#include "common/PUI.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzManager.h"

namespace {

// Four rows of three cells, all present. In the symbol lists below, the last string is board row
// 0, so "100" puts the 1 at (0, 0).
const std::vector<std::string> kMap(4, "111");

// Keeps a sprite alive after it leaves its parent, for looking at it.
struct Held {
    // The node must not be null. Take the hold before the rebuild, as the view may drop its own
    // reference during that call.
    explicit Held(plat::Node* n) : node(n) { node->retain(); }
    // Gives back the one reference taken above. A copy of a Held would release a second time
    // without a retain of its own, so pass it by reference if it ever has to be passed.
    ~Held() { node->release(); }
    plat::Node* node;
};

}  // namespace

// The new sprite is in place at once but stays hidden until the delay is over, and the old one
// waits just as long before its pop. The checks at 0.45 and 0.55 seconds lie on both sides of the
// 0.5 second delay.
TEST_F(BoardViewTest, RebuildWithADelayShowsTheNewPieceAndPopsTheOldOneLate) {
    PanelGame& v = build(level_text(kMap, {"000", "000", "000", "100"}));
    Held old(piece(0, 0));
    cell(0, 0).symbol = 2;
    v.symbol_create_delay = 0.5f;
    v.of_init_symbol_single(0, 0);
    // Resetting the delay here shows that the rebuild read it during the call; the waits already
    // started still last 0.5 seconds.
    v.symbol_create_delay = 0;

    SpriteReduz* now = piece(0, 0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getResourceName(), "f2.png");
    EXPECT_FALSE(now->isVisible());
    testsupport::stepSeconds(0.45);
    EXPECT_FALSE(now->isVisible());
    EXPECT_FLOAT_EQ(old.node->getScaleX(), v.symbol_scale_x);  // the pop has not begun
    testsupport::stepSeconds(0.1);
    EXPECT_TRUE(now->isVisible());
    EXPECT_GT(old.node->getScaleX(), v.symbol_scale_x);
    testsupport::stepSeconds(0.3);
    EXPECT_EQ(old.node->getParent(), nullptr);
}

// A piece merging into a new special slides to it, even if it is a row special itself, so that
// rule comes before the one for specials. Next, specials and pieces of an open goal of their
// colour vanish at once. What remains pops in place after the delay.
TEST_F(BoardViewTest, OldPieceLeavesByTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        const char* header;
        int old_tool;
        bool merge;
        bool gone_at_once;
        bool slides;
    } cases[] = {
        {"row special goes at once whatever the delay", "", 1, false, true, false},
        {"row special with an open colour goal goes at once", "[target_s1]9[target_s1]", 1, false, true, false},
        {"plain piece of an open colour goal goes at once", "[target_s1]9[target_s1]", 0, false, true, false},
        {"plain piece of another colour's goal pops", "[target_s2]9[target_s2]", 0, false, false, false},
        {"plain piece of a match that makes a special slides there", "", 0, true, false, true},
        {"row special of such a match slides too", "", 1, true, false, true},
        {"plain piece pops", "", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelGame& v = build(level_text(kMap, {"000", "000", "000", "100"}, "", c.header),
                             [&](ReduzScreen& b) { b.cells[0][0]->tool = c.old_tool; });
        Held old(piece(0, 0));
        // The cell is emptied before the rebuild, so the way out depends on what the old piece
        // was, not on what this cell now says.
        cell(0, 0).symbol = -1;
        cell(0, 0).tool = 0;
        // The new special forms at (0, 2), so the old piece has to move right, towards a larger x.
        if (c.merge) board->combine_sources[0][0] = CellPoint(0, 2);
        v.symbol_create_delay = 0.3f;
        v.of_init_symbol_single(0, 0);
        EXPECT_EQ(piece(0, 0), nullptr);
        EXPECT_EQ(old.node->getParent() == nullptr, c.gone_at_once);
        // Well inside the 0.3 second delay: a slide is already under way, while a pop has not
        // started and its piece still sits at the centre.
        testsupport::stepSeconds(0.05);
        if (c.slides) {
            EXPECT_GT(old.node->getPositionX(), v.of_get_cell_center(0, 0).x);
            testsupport::stepSeconds(0.1);
            EXPECT_EQ(old.node->getParent(), nullptr);
        } else if (!c.gone_at_once) {
            EXPECT_EQ(old.node->getPosition(), v.of_get_cell_center(0, 0));
            testsupport::stepSeconds(0.6);
            EXPECT_EQ(old.node->getParent(), nullptr);
        }
        fresh();
    }
}

// The two halves run one after the other. At 0.15 seconds the old piece still has its full size,
// at 0.35 it is under half while the new one is still at 0, and by 0.65 the old one is gone and
// the new one fully grown.
TEST_F(BoardViewTest, ColourChangeShrinksTheOldPieceAndGrowsTheNewOne) {
    PanelGame& v = build(level_text(kMap, {"000", "000", "000", "100"}),
                         [](ReduzScreen& b) { b.cells[0][0]->color2 = 3; });
    Held old(piece(0, 0));
    ASSERT_NE(find_picture(piece(0, 0), "change.png"), nullptr);
    cell(0, 0).do_color2();
    // The flag picks this animation over the usual pop. It is read during the call, so it can be
    // cleared straight afterwards.
    v.need_color2 = true;
    v.of_init_symbol_single(0, 0);
    v.need_color2 = false;
    SpriteReduz* now = piece(0, 0);
    EXPECT_EQ(now->getResourceName(), "f3.png");
    EXPECT_FLOAT_EQ(now->getScaleX(), 0);
    testsupport::stepSeconds(0.15);
    EXPECT_FLOAT_EQ(old.node->getScaleX(), v.symbol_scale_x);
    testsupport::stepSeconds(0.2);
    EXPECT_LT(old.node->getScaleX(), v.symbol_scale_x / 2);
    EXPECT_FLOAT_EQ(now->getScaleX(), 0);
    testsupport::stepSeconds(0.3);
    EXPECT_EQ(old.node->getParent(), nullptr);
    EXPECT_NEAR(now->getScaleX(), v.symbol_scale_x, 1e-4);
}

TEST_F(BoardViewTest, StonePlaysItsBreakWhenTheRoundTookALayer) {
    PanelGame& v = build(level_text(kMap, {"000", "000", "000", "c00"}));
    EXPECT_EQ(act(piece(0, 0), "spine_stone"), "stone3");
    // Stores the state to compare with, so it must run before the layer is taken. The rebuild then
    // sees 3 layers before and 2 now, and plays exp_stone3, named after the layer that broke.
    board->of_reset_screen_old_before_clearing();
    cell(0, 0).obstacle_layers = 2;
    v.of_init_symbol_single(0, 0);
    EXPECT_EQ(piece_name(0, 0), "batch_back_128.png");
    EXPECT_EQ(act(piece(0, 0), "spine_stone"), "exp_stone3");
    // The next rebuild in the same round still sees the hit; a new round does not.
    board->of_reset_screen_old_before_clearing();
    v.of_init_symbol_single(0, 0);
    EXPECT_EQ(act(piece(0, 0), "spine_stone"), "stone2");
}

// A child named node_stop_recreate on the old sprite makes the rebuild keep that sprite. Without
// it the factory gets a new one.
TEST_F(BoardViewTest, FactoryHoldingItsPieceKeepsThePicture) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "piece holds" : "piece does not hold");
        PanelGame& v = build(level_text(kMap, {}, "", "[target_s5]1[target_s5]"), [](ReduzScreen& b) {
            ReduzCell& factory = *b.cells[0][0];
            factory.symbol = 9;
            factory.obstacle_kind = 30;
            factory.obstacle_layers = 2;
            factory.obstacle_color = 5;
        });
        goals->real_s5 = 1;  // the goal is met: factories stop making colour 5
        ASSERT_FALSE(goals->of_is_need_create_s5_by_factory());
        SpriteReduz* old = piece(0, 0);
        if (held) {
            plat::Node* stop = plat::Node::create();
            stop->setName("node_stop_recreate");
            old->addChild(stop);
        }
        // A change in another layer of the same cell, to show that holding the piece does not hold
        // back the rest.
        cell(0, 0).jelly = 1;
        v.of_init_symbol_single(0, 0);
        EXPECT_EQ(piece(0, 0) == old, held);
        EXPECT_NE(v.jelly_sprites[0][0], nullptr);  // drawn before the hold
        fresh();
    }
}

// The view's own entries change during the call: the jelly entry holds the new sprite and the oil
// entry is null. The old nodes stay on screen past the 0.2 second delay and are gone by 0.35, so
// they must be reached through Held, not through the view.
TEST_F(BoardViewTest, OtherLayersOfTheCellLeaveAfterTheDelay) {
    PanelGame& v = build(level_text(kMap, {"000", "000", "000", "000"}, digit_layer("jelly", {"000", "000", "000", "200"})),
                         [](ReduzScreen& b) { b.cells[0][0]->oil = 1; });
    Held jelly(v.jelly_sprites[0][0]);
    Held oil(v.oil_nodes[0][0]);
    cell(0, 0).jelly = 1;
    cell(0, 0).oil = 0;
    v.symbol_create_delay = 0.2f;
    v.of_init_symbol_single(0, 0);
    EXPECT_EQ(v.jelly_sprites[0][0]->getResourceName(), "jelly1.png");
    EXPECT_EQ(v.oil_nodes[0][0], nullptr);
    // The old jelly is given order 1 for the time it remains.
    EXPECT_EQ(jelly.node->getLocalZOrder(), 1);
    testsupport::stepSeconds(0.25);
    EXPECT_NE(jelly.node->getParent(), nullptr);
    EXPECT_NE(oil.node->getParent(), nullptr);
    testsupport::stepSeconds(0.1);
    EXPECT_EQ(jelly.node->getParent(), nullptr);
    EXPECT_EQ(oil.node->getParent(), nullptr);
}

// Both cells are rebuilt with the same delay of one second, yet the bomb timer is visible at once
// while the plain piece waits.
TEST_F(BoardViewTest, BombTimerShowsAtOnceAndOtherCellsAreLeftAlone) {
    PanelGame& v = build(level_text({"111", "111", "101", "111"}, {"000", "000", "000", "000"}));
    cell(0, 0).tool = 10;
    cell(0, 0).timer = 5;
    cell(0, 1).symbol = 3;
    v.symbol_create_delay = 1.0f;
    v.of_init_symbol_single(0, 0);
    v.of_init_symbol_single(0, 1);
    EXPECT_TRUE(piece(0, 0)->isVisible());
    EXPECT_FALSE(piece(0, 1)->isVisible());
    // Off the board and absent cells change nothing.
    const size_t pieces = v.node_symbol_parent->getChildrenCount();
    v.of_init_symbol_single(-1, 0);
    v.of_init_symbol_single(0, 3);
    // Row 1 is the third string, "101", so (1, 1) is a hole inside the board, as opposed to the
    // two calls above, which lie outside its edges.
    v.of_init_symbol_single(1, 1);
    EXPECT_EQ(v.node_symbol_parent->getChildrenCount(), pieces);
    EXPECT_EQ(piece(1, 1), nullptr);
}

TEST_F(BoardViewTest, RebuildingTheChargingCellEndsItsCharge) {
    PanelGame& v = build(level_text(kMap, {"000", "000", "000", "000"}));
    temp_state_charging_row = 1;
    temp_state_charging_col = 2;
    temp_state_charging_count = 2;
    // Same row as the charging cell but another column: both must match before the charge ends.
    v.of_init_symbol_single(1, 1);
    EXPECT_EQ(temp_state_charging_row, 1);
    v.of_init_symbol_single(1, 2);
    EXPECT_EQ(temp_state_charging_row, -1);
    EXPECT_EQ(temp_state_charging_col, -1);
    // The count goes back to 1, not to 0.
    EXPECT_EQ(temp_state_charging_count, 1);
}
