// From the level-start dialog to the first move: the goal panel, the
// pre-level items, the start gift and the treasure specials.
#include <gtest/gtest.h>

#include <functional>

#include "SceneTest.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "engine/ui/Text.h"
#include "game/PanelFinish.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzTarget.h"
#include "support/TempDir.h"

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Reads the board's model, not its sprites, so a special counts as soon as its cell changes, even
// while its picture is still on the way. Every cell of the rectangle must exist, as each is
// dereferenced.
int count_cells(const std::function<bool(const ReduzCell&)>& pred) {
    int n = 0;
    for (int r = 0; r < g->board->row_count; ++r)
        for (int c = 0; c < g->board->column_count; ++c) n += pred(*g->board->cells[r][c]);
    return n;
}

// A treasure run under way with that many wins in a row.
void run_treasure_streak(int wins) {
    g->treasure->time_begin = plat::Clock::now() - 10;
    g->treasure->time_end = plat::Clock::now() + 1000;
    g->treasure->level_succ_continue_count = wins;
}

int bombs() { return count_cells([](const ReduzCell& c) { return c.tool == 4 && c.tool_state == 1; }); }
// A colour bomb needs both values: symbol 8 alone or tool 5 alone isn't counted.
int colour_bombs() { return count_cells([](const ReduzCell& c) { return c.symbol == 8 && c.tool == 5; }); }

// Gives an empty string when the node is missing or isn't a bitmap font text, so a comparison
// fails instead of crashing.
std::string label(plat::Node* root, const std::string& name) {
    auto* text = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(root, name));
    return text ? text->getString() : "";
}

// Steps until the level has started; the seconds that took.
double seconds_to_start(LayerGame* layer, double limit = 5) {
    double t = 0;
    while (!layer->started && t < limit) {
        stepFrames(1);
        t += testsupport::kFrame;
    }
    return t;
}

}  // namespace

TEST_F(SceneTest, TheGoalPanelShowsEachGoalForTwoSecondsBeforePlay) {
    testsupport::PlayLevel level = quiet();
    level.number = 12;
    level.goals = "[target_s0]5[target_s0][target_s1]7[target_s1]";
    // The last argument leaves the level short of its start, which is what this test times.
    play(level, "from_layermenu", false);
    plat::Node* panel = findNode("panel_target");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(played("music/sound_dialog_out.mp3"), 1);
    // The panel has a group for each number of goals. Two goals show the group for two, and inside
    // it the third slot stays hidden.
    plat::Node* group = PUI::of_find_by_name(panel, "node_two_targets");
    ASSERT_TRUE(group && group->isVisible());
    EXPECT_FALSE(PUI::of_find_by_name(panel, "node_one_targets")->isVisible());
    EXPECT_EQ(label(PUI::of_find_by_name(group, "sp_target_single_0"), "label_real"), "5");
    EXPECT_EQ(label(PUI::of_find_by_name(group, "sp_target_single_1"), "label_real"), "7");
    EXPECT_FALSE(PUI::of_find_by_name(group, "sp_target_single_2")->isVisible());
    const double t = seconds_to_start(layer);
    // Both goals share the same two seconds, with 0.1 s for the start itself; two goals don't take
    // four.
    EXPECT_NEAR(t, 2.1, 0.05);
    stepSeconds(0.6);
    EXPECT_EQ(findNode("panel_target"), nullptr) << "the panel closes itself";
}

TEST_F(SceneTest, TappingTheGoalPanelStartsAtOnceAndTheDelayDoesNothingMore) {
    testsupport::PlayLevel level = quiet();
    level.number = 12;
    play(level, "from_layermenu", false);
    stepSeconds(0.5);
    ASSERT_TRUE(testsupport::tapNode("button_target"));
    // The tap skips what is left of the two seconds and leaves just the 0.1 s.
    EXPECT_NEAR(seconds_to_start(layer), 0.1, 0.05);
    // Goes past the moment the untouched panel would have started the level, 2.1 s after opening;
    // by now at least 2.5 s have gone by.
    stepSeconds(2);
    int music = 0;
    for (const plat::AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
        music += r.op == plat::AudioRecord::Op::PlayMusic;
    // The start puts on the music, so a second start would show as a second record.
    EXPECT_EQ(music, 1) << "the start runs once";
}

TEST_F(SceneTest, ChosenPreLevelItemsBecomeSpecialsAndAreSpentWhenPlaced) {
    prepare(quiet());
    // The items are chosen after prepare and before the scene opens, as a player chooses them
    // before the level. Two bombs in stock and one colour bomb show that one of each is spent, not
    // the whole stock.
    item("beforebombbomb").count = 2;
    item("beforebombbomb").is_selected = true;
    item("beforesame").count = 1;
    item("beforesame").is_selected = true;
    open_scene("from_layermenu");
    stepFrames(1);  // the scene shows and starts
    EXPECT_EQ(bombs(), 1);
    EXPECT_EQ(colour_bombs(), 1);
    EXPECT_EQ(item("beforebombbomb").count, 1);
    EXPECT_EQ(item("beforesame").count, 0);
    // The choice is used up with the item, so the bomb still in stock isn't placed again at the
    // next level.
    EXPECT_FALSE(item("beforebombbomb").is_selected);
    EXPECT_NEAR(seconds_to_start(layer), 1.0, 0.05) << "the flashes play before the start";
    // One for each item spent, kept as text.
    EXPECT_EQ(PF::read_string("pub_save_key_achieve_count_magicused"), "2");
}

TEST_F(SceneTest, ASelectedItemWithNoneLeftGivesNoSpecial) {
    prepare(quiet());
    item("beforebombbomb").count = 0;
    item("beforebombbomb").is_selected = true;
    open_scene("from_layermenu");
    EXPECT_EQ(bombs(), 0);
    EXPECT_EQ(item("beforebombbomb").count, 0);
    // The plain 0.1 s start: with no special placed there is no second of flashes to wait for.
    EXPECT_NEAR(seconds_to_start(layer), 0.1, 0.05);
}

TEST_F(SceneTest, TheStartGiftAddsAColourBombWithoutAnyItem) {
    prepare(quiet());
    g->start_gift = "start_gift_one";
    open_scene("from_layermenu");
    stepFrames(1);  // the scene shows and starts
    EXPECT_EQ(colour_bombs(), 1);
    // Cleared once given, so the gift doesn't come again at the next level.
    EXPECT_EQ(g->start_gift, "");
}

TEST_F(SceneTest, AnItemWhoseSpecialFindsNoRoomIsKeptWhenTheLevelEndsFirst) {
    testsupport::PlayLevel level;
    // The single 0 is a wanted piece, and wanted pieces take no special, so the bomb has nowhere
    // to go.
    level.symbol = {"9,9,9", "9,0,9", "9,9,9"};
    level.goals = "[target_s0]5[target_s0]";  // the only piece may not become a special
    g->doclear_first = true;
    prepare(level);
    item("beforebombbomb").count = 1;
    item("beforebombbomb").is_selected = true;
    open_scene("from_layermenu");
    EXPECT_LT(seconds_to_start(layer), 0.05) << "nothing to place: the level starts at once";
    // No move is made: the level ends by itself, within 20 s at 60 frames a second.
    for (int i = 0; i < 60 * 20 && !layer->result_panel; ++i) stepFrames(1);
    ASSERT_NE(layer->result_panel, nullptr);
    EXPECT_FALSE(layer->result_panel->is_success);
    EXPECT_EQ(bombs(), 0);
    // An item is paid for when its special is placed, not when the level starts, so this one is
    // still in stock after the loss.
    EXPECT_EQ(item("beforebombbomb").count, 1);
}

TEST_F(SceneTest, AStartSpecialWithoutRoomWaitsForTheFirstMoveThatMakesRoomAndIsSpentThen) {
    testsupport::PlayLevel level = quiet();
    // Pieces of a colour still wanted take no special: at first every colour is.
    level.goals = "[target_s0]3[target_s0][target_s1]99[target_s1][target_s2]99[target_s2][target_s3]99[target_s3]";
    prepare(level);
    item("beforebombbomb").count = 1;
    item("beforebombbomb").is_selected = true;
    open_scene("from_layermenu");
    EXPECT_LT(seconds_to_start(layer), 0.05) << "nothing to place: the level starts at once";
    EXPECT_EQ(bombs(), 0);
    // The special is still owed, but until it has a place the item isn't spent.
    EXPECT_EQ(item("beforebombbomb").count, 1);
    stepFrames(1);
    drag({0, 2}, {1, 2});  // meets the 0s goal: their pieces may take specials now
    // Stops in the very frame the bomb appears, which lets the next lines check that the item is
    // spent and input held at that same moment.
    for (int i = 0; i < 600 && bombs() == 0; ++i) stepFrames(1);
    EXPECT_EQ(bombs(), 1);
    EXPECT_EQ(item("beforebombbomb").count, 0);
    EXPECT_FALSE(layer->running) << "input waits for the flash";
    // The flash lasts about a second; after it the board takes input again.
    stepSeconds(1.05);
    EXPECT_TRUE(layer->running);
}

TEST_F(SceneTest, ATreasureStreakShowsItsBoxAndFliesItsSpecialsOntoTheBoard) {
    run_treasure_streak(4);  // grade 3: a bomb and a colour bomb
    prepare(quiet());
    open_scene("from_layermenu");
    stepSeconds(0.15);
    plat::Node* box = findNode("nodecsb_node_box_treasure");
    ASSERT_NE(box, nullptr);
    // The boxes are told apart by what they hold: this one has the colour bomb's picture but not
    // the line's.
    EXPECT_EQ(PUI::of_find_by_name(box, "sp_magic_line"), nullptr) << "the box of grade 3";
    EXPECT_NE(PUI::of_find_by_name(box, "sp_magic_same"), nullptr);
    EXPECT_EQ(played("music/sound_ui_dog_jump.mp3"), 1);
    // While the box shows, the board itself hasn't changed yet.
    EXPECT_EQ(bombs() + colour_bombs(), 0);
    stepSeconds(1.2);
    EXPECT_EQ(findNode("nodecsb_node_box_treasure"), nullptr);
    // The cells turn into specials while their pictures are still flying, so the two sprites
    // counted below are seen together with the finished cells.
    EXPECT_EQ(bombs(), 1);
    EXPECT_EQ(colour_bombs(), 1);
    plat::Node* effects = layer->board_view->node_effect_parent;
    int flying = 0;
    for (plat::Node* child : effects->getChildren())
        if (auto* s = dynamic_cast<plat::Sprite*>(child))
            flying += s->getResourceName() == "target_bomb.png" || s->getResourceName() == "target_same.png";
    EXPECT_EQ(flying, 2);
    EXPECT_FALSE(layer->started);
    // The start comes 2.3 s after opening: 1.35 s stepped so far and about 0.95 s for the flight
    // and flashes to end.
    EXPECT_NEAR(0.15 + 1.2 + seconds_to_start(layer), 2.3, 0.05);
}

TEST_F(SceneTest, WithoutTheTreasureBoxLayoutTheStreaksSpecialsAreStillPlaced) {
    testsupport::TempDir assets;
    // Unreadable on purpose. Its folder goes to the front of the search paths, so it is found
    // before the real layout of the same name, and only the box of grade 3 is affected.
    assets.write("csb/csb_ui_1080/treasure/node_box3.json", "not a layout");
    plat::FileUtils::getInstance()->addSearchPath(assets.path(), true);
    run_treasure_streak(4);
    prepare(quiet());
    open_scene("from_layermenu");
    stepSeconds(0.15);
    EXPECT_EQ(findNode("nodecsb_node_box_treasure"), nullptr);
    stepSeconds(1.2);
    EXPECT_EQ(bombs(), 1);
    EXPECT_EQ(colour_bombs(), 1);
    // The same 2.3 s as with the box: the start mustn't hang on an animation that couldn't be
    // loaded.
    EXPECT_NEAR(0.15 + 1.2 + seconds_to_start(layer), 2.3, 0.05) << "the start keeps its time";
}

TEST_F(SceneTest, TheBabyTaskBoardOpensAtTheFirstLevelStartOnly) {
    // SetUp leaves the task lists empty, so the board needs a task to show. all_tasks owns it, and
    // reset_models deletes it in TearDown.
    auto* task = new BabyTaskOne();
    task->collect_type = "collect_f0";
    task->need_count = 9;
    g->baby_task->all_tasks.push_back(task);
    g->baby_task->open_tasks.push_back(task);
    play(quiet());
    EXPECT_TRUE(shown("csbnode_dialog_baby_task_current"));
    EXPECT_TRUE(shown("node_bay_task_icons_position"));
    // This saved mark is what keeps the board closed at the second level, though the task is still
    // open.
    EXPECT_EQ(PF::read_string("pub_save_baby_task_dialog_shown1"), "true");
    ASSERT_TRUE(testsupport::tapNode("button_close"));
    play(quiet());
    EXPECT_EQ(findNode("csbnode_dialog_baby_task_current"), nullptr);
}

TEST_F(SceneTest, TheBabyChosenAtABabyLevelIsKeptAcrossARestart) {
    // SetUp stores a baby, and with one stored the choice wouldn't open.
    plat::UserDefault::getInstance()->deleteValueForKey("spine_baby_skin_name");
    testsupport::PlayLevel level = quiet();
    level.number = 12;  // levels 8 to 12 of the main pack are baby levels
    // The choice stands before the start, so the test can't wait for the level to begin.
    play(level, "from_layermenu", false);
    ASSERT_TRUE(shown("layer_baby_select"));
    ASSERT_TRUE(testsupport::tapNode("button_select_2"));
    testsupport::stepSeconds(2.1);  // before the first win, ok shows after 2 s
    ASSERT_TRUE(testsupport::tapNode("button_ok"));
    // Throws away the values held in memory. The next getInstance has to read them from storage,
    // so the check passes only if the choice was really written out.
    plat::UserDefault::destroyInstance();  // what a new process reads
    EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("spine_baby_skin_name"), "role_girl_black");
}
