// Opening the level scene: preloading, the entry tag, the layout.
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "game/DialogSelect.h"
#include "support/LevelState.h"

using testsupport::findNode;
using testsupport::stepFrames;

namespace {

const char kOverlay[] = "csb_leaves_loading_gaming";

// A running total over the log, so the test compares 5 and then 7, not 5 and then 2.
int preloads() {
    int n = 0;
    for (const plat::AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
        n += r.op == plat::AudioRecord::Op::PreloadEffect;
    return n;
}

// Counts the root as well as everything below it. A search by name stops at one node and can't
// tell one dialog from two, which is what the callers need to know.
int count_named(plat::Node* root, const std::string& name) {
    int n = root->getName() == name;
    for (plat::Node* child : root->getChildren()) n += count_named(child, name);
    return n;
}

}  // namespace

TEST_F(SceneTest, FirstSceneOfTheProcessPreloadsInStepsBehindTheOverlayAndLaterScenesDoNot) {
    // SetUp marks the buffers as loaded, so a test of the preloading has to take that back before
    // the scene opens.
    g->level_buffers_loaded = false;
    g->gaming_sound_list = {"music/a.mp3", "music/b.mp3", "music/c.mp3", "music/d.mp3", "music/e.mp3", "music/f.mp3",
                            "music/g.mp3"};
    g->gaming_sheet_list = {"sheet/one", "sheet/two"};
    prepare(quiet());
    open_scene("");
    EXPECT_NE(PUI::of_find_by_name(layer, kOverlay), nullptr);
    // Opening the scene already does the first step: five of the seven sounds and one of the two
    // sheets. Each list loses its entries as they are loaded.
    EXPECT_EQ(preloads(), 5);
    EXPECT_EQ(g->gaming_sheet_list, std::vector<std::string>{"sheet/two"});
    EXPECT_EQ(layer->board_view, nullptr) << "the set-up waits for the preloading";
    stepFrames(1);
    // The second step takes the two sounds left over.
    EXPECT_EQ(preloads(), 7);
    EXPECT_TRUE(g->gaming_sound_list.empty());
    stepFrames(2);
    // The flag and the board come after the lists have run empty, so the board is never built from
    // sheets still to be loaded.
    EXPECT_TRUE(g->level_buffers_loaded);
    ASSERT_NE(layer->board_view, nullptr);
    testsupport::stepSeconds(2);
    EXPECT_EQ(findNode(kOverlay), nullptr) << "the overlay closes";

    // The next level scene builds at once, without the overlay.
    prepare(quiet());
    // The flag set by the first scene is still true, so the board is there without a single frame
    // stepped.
    open_scene("");
    EXPECT_NE(layer->board_view, nullptr);
    EXPECT_EQ(PUI::of_find_by_name(layer, kOverlay), nullptr);
}

TEST_F(SceneTest, EnteringFromTheFirstSceneShowsNoOverlayEvenWhilePreloading) {
    g->level_buffers_loaded = false;
    g->gaming_sound_list = {"music/a.mp3"};
    prepare(quiet());
    open_scene("from_layermenu");
    EXPECT_EQ(PUI::of_find_by_name(layer, kOverlay), nullptr);
    // The preloading still takes its frames here; the tag takes away only the overlay.
    stepFrames(2);
    EXPECT_NE(layer->board_view, nullptr);
}

TEST_F(SceneTest, TheEntryTagDecidesWhetherTheLevelStartDialogOpens) {
    struct Case {
        const char* tag;
        int number;
        bool shown_before;  // the map already showed the dialog for this start
        bool dialog;
    } cases[] = {
        {"", 12, false, true},  // a retry or next level started by the level scene
        {"", 12, true, false},
        {"", 5, false, false},  // pack levels 1 to 9 never
        {"LayerStageMap_open_LayerGame", 12, false, false},
        {"LayerStageMap_open_LayerGame", 8, false, true},  // a little story level up to 9
        {"LayerStageMap_open_LayerGame", 8, true, false},
        {"DialogBabyDressup_open_LayerGame", 12, false, false},
        {"from_layermenu", 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " level " + std::to_string(c.number));
        testsupport::PlayLevel level = quiet();
        level.number = c.number;
        prepare(level);
        // Set before the scene opens, since it stands for what happened on the map earlier.
        g->select_mark = c.shown_before;
        open_scene(c.tag);
        // The start runs in the frame the scene first shows in, so the dialog can't be looked for
        // before this step.
        stepFrames(1);
        EXPECT_EQ(findNode("dialog_select_magic_doing") != nullptr, c.dialog);
        EXPECT_EQ(shown("sp_black_screen_for_dialog"), c.dialog);
        // Holds for the cases without a dialog too: they still have the goal panel ahead of them.
        EXPECT_FALSE(layer->started);
        // Drops the scene, so that a dialog from this case isn't found in the next.
        plat::Director::getInstance()->reset();
    }
}

TEST_F(SceneTest, PlayFromTheLevelStartDialogShowsTheGoalsAndCloseLeavesTheLevel) {
    testsupport::PlayLevel level = quiet();
    // Must be above 9: with an empty tag, levels 1 to 9 open no dialog and there would be no
    // button to tap.
    level.number = 12;
    prepare(level);
    open_scene("");
    stepFrames(1);
    ASSERT_TRUE(testsupport::tapNode("button_play"));
    testsupport::stepSeconds(0.6);
    EXPECT_EQ(findNode("dialog_select_magic_doing"), nullptr) << "closed";
    EXPECT_FALSE(shown("sp_black_screen_for_dialog"));
    EXPECT_TRUE(shown("panel_target"));

    // The second half needs a level of its own, as the first has already gone on to its goals.
    prepare(level);
    open_scene("");
    stepFrames(1);
    ASSERT_TRUE(testsupport::tapNode("button_close"));
    testsupport::stepSeconds(1.6);
    // Closing the start dialog leads back to the map, not on to the goals.
    EXPECT_NE(findNode("layer_long_map_current"), nullptr);
}

TEST_F(SceneTest, AWideBoardWidensTheBoardAreaUpToOneAndAFifthTimes) {
    // The factor is columns over rows, held between 1 and 1.22. 4 x 5 would give 1.25 and is cut
    // to 1.22; 8 x 9 gives 1.125, so the area is 1125 wide; 6 x 4 would give less than 1 and stays
    // at 1000. The height doesn't change.
    struct Case {
        int rows, cols;
        float factor;
    } cases[] = {{4, 5, 1.22f}, {8, 9, 9.0f / 8}, {5, 5, 1}, {6, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
        testsupport::PlayLevel level;
        level.rows = c.rows;
        level.cols = c.cols;
        play(level);
        plat::Node* area = findNode("panel_game");
        EXPECT_NEAR(area->getContentSize().width, 1000 * c.factor, 0.01);
        EXPECT_FLOAT_EQ(area->getContentSize().height, 1000);
        plat::Director::getInstance()->reset();
        // The level state is freed after the scene that shows it, and before the next size is set
        // up.
        testsupport::freeLevelState();
    }
}

TEST_F(SceneTest, ALittleStoryLevelMovesTheBoardToTheRightAndHidesTheRole) {
    testsupport::PlayLevel level = quiet();
    level.number = 8;
    play(level, "from_layermenu");
    ASSERT_EQ(g->target->level_target_type, 2);
    EXPECT_EQ(g->target->story_name, "make_fire");
    plat::Node* area = findNode("panel_game");
    plat::Node* back = findNode("sp_bakcground_little_story");
    // The point 500 left of the screen's right edge, turned into the space of the area's parent,
    // because getPositionX is measured there.
    const plat::Vec2 right = area->getParent()->convertToNodeSpace(plat::Vec2(g->visible_size.width - 500, 0));
    // The board keeps 36 to the left of that point, and the story's backdrop another 88 to the
    // left of the board.
    EXPECT_NEAR(area->getPositionX(), right.x - 36, 0.01);
    EXPECT_NEAR(back->getPositionX(), area->getPositionX() - 88, 0.01);
    EXPECT_TRUE(back->isVisible());
    // The story panel takes the place of the role and the right panel, so the three checks belong
    // together.
    EXPECT_FALSE(shown("node_role"));
    EXPECT_FALSE(shown("node_panel_right"));
    EXPECT_TRUE(shown("node_panel_little_story"));
}

TEST_F(SceneTest, FingersAndBackWhileTheNextLevelSceneIsBuiltReachNoHalfBuiltScene) {
    testsupport::PlayLevel level = quiet();
    level.number = 12;
    play(level);
    // The reference held here keeps the node alive after its tree is taken down; a plain pointer
    // could not be asked for its parent later.
    const plat::RefPtr<plat::Node> old_board = PUI::of_find_by_name(layer, "panel_up_node_gaming");
    ASSERT_NE(old_board.get(), nullptr);
    // A retry from the pause builds the next scene while this one still shows.
    testsupport::pressBack();
    ASSERT_TRUE(testsupport::tapNode("button_retry"));
    ASSERT_TRUE(testsupport::tapNode("button_yes"));
    plat::Director* director = plat::Director::getInstance();
    // Stops in the first frame that has a next scene, while the old one is still running. A frame
    // more could show the new scene and miss the gap under test.
    for (int i = 0; i < 10 && !director->getNextScene(); ++i) stepFrames(1);
    ASSERT_NE(director->getNextScene(), nullptr);
    EXPECT_EQ(old_board->getParent(), nullptr) << "the old tree is taken down at once";
    // Looked up under the next scene itself, since it isn't the running one yet.
    auto* next = dynamic_cast<LayerGame*>(PUI::of_find_by_name(director->getNextScene(), "layer_game_current"));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->board_view, nullptr) << "the board comes with the scene";
    EXPECT_EQ(PUI::of_find_by_name(next, "dialog_select_magic_doing"), nullptr) << "the start waits for the scene to show";

    // A finger on its board and on its pause button, and Back, before it shows.
    PanelGame* board = next->board_view;
    // Worked out from the new board's own nodes, so the touches land where its cells will show.
    const plat::Vec2 cell = board->node_symbol_parent->convertToWorldSpace(board->of_get_cell_center(2, 2));
    testsupport::tapAt(cell);
    testsupport::swipe(cell, board->node_symbol_parent->convertToWorldSpace(board->of_get_cell_center(3, 2)));
    plat::Node* pause = PUI::of_find_by_name(next, "button_pause");
    ASSERT_NE(pause, nullptr);
    testsupport::tapNode(pause);
    testsupport::pressBack();
    // Neither the swipe nor Back, nor the tap on pause, left anything behind in the unshown scene.
    EXPECT_FALSE(next->dragging);
    EXPECT_EQ(PUI::of_find_by_name(next, "dialog_pause_current_gaming"), nullptr);

    // The frame it shows in starts it: its start dialog is up, once, before the next touch.
    stepFrames(1);
    ASSERT_EQ(director->getRunningScene(), next->getParent());
    EXPECT_EQ(count_named(next, "dialog_select_magic_doing"), 1);
    // With the start dialog up, a tap on the board doesn't start the level either.
    testsupport::tapAt(cell);
    EXPECT_FALSE(next->started);
    ASSERT_TRUE(testsupport::tapNode("button_play"));
    // The old scene is gone, so the fixture has to follow the new one before it is asked whether
    // the level started.
    layer = next;
    EXPECT_TRUE(started());
    // Checked again after the start, in case the earlier Back or pause tap was merely put off.
    EXPECT_EQ(count_named(next, "dialog_pause_current_gaming"), 0);
    // The one reference left is this test's own.
    EXPECT_EQ(old_board->getReferenceCount(), 1) << "and freed once the new one has started";
}
