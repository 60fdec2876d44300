// The tutorial overlay of a level and the idle hint.
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "common/PUI.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzStage.h"

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// The action tag wiggles() looks for; it has to equal the one the board view gives its hint
// action, or the helper reports false for a moving sprite.
constexpr int kWiggle = 20002;

// The holes of the tutorial overlay: (row, column) of each one-cell hole.
std::vector<CellPoint> holes(const PanelGame& v) {
    // The cells come back in the order they were drawn, and the tests compare whole vectors, so a
    // change of drawing order fails them too. With no overlay, or one of another build, the list
    // is empty.
    std::vector<CellPoint> out;
    auto* clip = dynamic_cast<plat::ClippingNode*>(v.node_help);
    auto* shapes = clip ? dynamic_cast<plat::DrawNode*>(clip->getStencil()) : nullptr;
    if (!shapes) return out;
    // The first point of a rectangle divided by the cell size gives its cell, y for the row and x
    // for the column. Adding 0.5 before the cast rounds to the nearest cell, so 3.98 gives 4 where
    // a plain cast would give 3.
    for (const auto& p : shapes->getPrimitives())
        if (p.kind == plat::DrawNode::Kind::SOLID_RECT)
            out.emplace_back(static_cast<int>(p.points[0].y / v.cell_height + 0.5f),
                             static_cast<int>(p.points[0].x / v.cell_width + 0.5f));
    return out;
}

bool wiggles(PanelGame& v, int row, int col) {
    // An empty cell has no sprite to ask and counts as still.
    SpriteReduz* s = v.of_get_reduz_sprite(row, col);
    return s && s->getActionByTag(kWiggle);
}

}  // namespace

TEST_F(SceneTest, TheFirstLevelOfThePackTeachesItsSwapThroughTheOverlay) {
    // The stage must hold the pack before of_start(0) can pick its first level, and the scene
    // opens on the level that was started.
    g->stage = new ReduzStage();
    g->stage->of_init(plat::FileUtils::getInstance()->getStringFromFile("level/level_config/levels_001"));
    ASSERT_EQ(g->of_start(0), 1);
    open_scene("from_layermenu");
    ASSERT_TRUE(started());
    EXPECT_EQ(played("music/sound_help_first.mp3"), 1);
    EXPECT_TRUE(g->board->has_help_region);
    ASSERT_NE(view().node_help, nullptr);
    // An inverted clip draws its content outside the stencil, which is why the stencil's
    // rectangles are the open cells.
    EXPECT_TRUE(dynamic_cast<plat::ClippingNode*>(view().node_help)->isInverted());
    // Three cells of row 3 and the one at (4,4): moving that piece to (3,4) completes the row.
    EXPECT_EQ(holes(view()), (std::vector<CellPoint>{{3, 3}, {3, 4}, {3, 5}, {4, 4}}));
    ASSERT_NE(view().node_help_hand, nullptr);
    EXPECT_NE(PUI::of_find_by_name(view().node_help_hand, "hand_up_down"), nullptr);
    // Without this flag the loop would pass silently when no child shows the picture.
    bool picture = false;
    for (plat::Node* child : view().node_help_hand->getChildren())
        if (auto* s = dynamic_cast<plat::Sprite*>(child); s && s->getResourceName() == "help/help_level_0001.png") {
            picture = true;
            // Row 4 is the highest open one and rows count upwards from 0, so its upper edge lies
            // at five cell heights.
            EXPECT_FLOAT_EQ(s->getPositionY(), 5 * view().cell_height) << "just above the highest open row";
        }
    EXPECT_TRUE(picture);

    // Outside the lesson the board takes no swap, and Back opens no pause.
    drag({0, 0}, {0, 1});
    EXPECT_EQ(g->moves_used, 0);
    testsupport::pressBack();
    EXPECT_EQ(findNode("dialog_pause_current_gaming"), nullptr);

    // The idle hint comes after two quiet seconds while the lesson is up.
    stepSeconds(1.5);
    // The two checks stand on either side of the two seconds, at about 1.5 and 2.5 s.
    EXPECT_FALSE(wiggles(view(), 4, 4));
    stepSeconds(1);
    EXPECT_TRUE(wiggles(view(), 4, 4));
    EXPECT_TRUE(wiggles(view(), 3, 4));

    drag({4, 4}, {3, 4});
    EXPECT_EQ(g->moves_used, 1);
    // Checked before settle(): the lesson is over as soon as the swap is taken, not when the board
    // comes to rest.
    EXPECT_FALSE(g->board->has_help_region);
    EXPECT_EQ(view().node_help, nullptr);
    EXPECT_EQ(view().node_help_hand, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->target->real_s0, 3);
}

TEST_F(SceneTest, ABoosterLessonWaitsForItsBoosterAndThenForItsCell) {
    testsupport::PlayLevel level = quiet();
    // Appended to the goals quiet() already has, so the level keeps them. The block names the
    // booster, the cell it is for and the open cell, both 2,2.
    level.goals += "[help][help_png_begin]scene_help.png[help_png_begin]"
                   "[helping_magic_gaming]hammer[helping_magic_gaming]"
                   "[helping_magic_gaming_points]2,2[helping_magic_gaming_points][help_points]2,2[help_points][help]";
    play(level);
    ASSERT_EQ(g->board->helping_magic_gaming, "hammer");
    // A single hammer makes its use plain: the count stays 1 after the wrong cell and drops to 0
    // after the right one.
    ASSERT_EQ(item("hammer").count, 1);
    plat::Node* hammer = findNode("node_magic_hammer");
    EXPECT_NE(PUI::of_find_by_name(view().node_help_hand, "hand_click"), nullptr) << "the hand points at the booster";

    drag({0, 2}, {1, 2});
    EXPECT_EQ(g->moves_used, 0) << "the board waits for the booster";
    testsupport::tapNode(PUI::of_find_by_name(findNode("node_magic_bomb"), "button_magic_for_touch"));
    EXPECT_FALSE(item("bomb").is_selected) << "another booster does nothing";

    testsupport::tapNode(PUI::of_find_by_name(hammer, "button_magic_for_touch"));
    EXPECT_TRUE(item("hammer").is_selected);
    // The lesson's first half ends here, but the overlay stays up with one hole, now over the cell
    // the hammer is for.
    EXPECT_FALSE(g->board->has_help_region);
    EXPECT_EQ(holes(view()), (std::vector<CellPoint>{{2, 2}}));

    // The wrong cell goes first, while the hammer is still selected; after the right one there
    // would be none left to refuse.
    tap({1, 1});
    EXPECT_EQ(item("hammer").count, 1) << "only the lesson's cell takes it";
    tap({2, 2});
    EXPECT_EQ(item("hammer").count, 0);
    EXPECT_FALSE(item("hammer").is_selected);
    EXPECT_EQ(g->board->helping_magic_gaming, "");
    EXPECT_EQ(view().node_help, nullptr);
}

TEST_F(SceneTest, TheIdleHintWigglesAPossibleSwapAfterSevenQuietSeconds) {
    play(quiet());
    // The board is asked for its swap, so the test does not depend on where quiet() has one. The
    // size check guards the reads of h[1] below.
    const std::vector<CellPoint> h = g->board->clear->of_get_help_points();
    ASSERT_EQ(h.size(), 2u);
    // 6.5 s and then 7.5 s enclose the seven, against two while a lesson is up.
    stepSeconds(6.5);
    EXPECT_FALSE(wiggles(view(), h[0].row, h[0].col));
    stepSeconds(1);
    EXPECT_TRUE(wiggles(view(), h[0].row, h[0].col));
    EXPECT_TRUE(wiggles(view(), h[1].row, h[1].col));
}
