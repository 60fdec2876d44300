// The little building through its start dialog before a level above 50,
// won and lost levels, and its main dialog after a reached milestone.
#include "EventScreenTest.h"
#include "KillPoints.h"
#include "engine/ui/LoadingBar.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

const char kStart[] = "dialog_start_cake";
const char kMain[] = "dialog_little_building_show";
// Two days in seconds, the time a building stays open.
constexpr int64_t kWindow = 172800;

// The tests carry a building from level to level and across restarts. A window opens at a level
// start, each win adds a step, a reached box is paid by the main dialog a second after it opens,
// and a loss drops the steps back to the last paid box. The helpers move between levels and leave
// the inherited layer pointing at the level now running, which win() and lose() then work on.
class BuildingScreenTest : public EventScreenTest {
protected:
    // From the result panel's next button into the next level; its start
    // dialogs answered.
    bool next_level() {
        on_panel(1.5);
        close_other_events();
        // False means that the panel has no next button on show, so a caller's ASSERT stops there
        // and not in a level that never began.
        if (!tap_shown("button_next")) return false;
        return play_started();
    }
    // The level scene's start: the level-start dialog's play, then the level.
    bool play_started() {
        // Waits at most 600 frames of a sixtieth, ten seconds, for one of two outcomes: the level
        // already runs, or its level-start dialog asks for play first.
        for (int i = 0; i < 600; ++i) {
            // Looked up anew each frame because a scene change replaces the layer, and the pointer
            // from the level before must not be used again.
            layer = dynamic_cast<LayerGame*>(findNode("layer_game_current"));
            if (layer && layer->started && layer->running) return true;
            if (layer && findNode("dialog_select_magic_doing", layer)) {
                stepSeconds(0.5);
                // Either play button may be the one on show. If neither is, the level can't start
                // and waiting on would not help.
                if (!tap_shown("button_play") && !tap_shown("button_play_two")) return false;
                return enter_level();
            }
            stepSeconds(1.0 / 60);
        }
        return false;
    }
};

TEST_F(BuildingScreenTest, AWindowOpensBeforeALevelAboveFiftyPaysItsMilestoneOnceAndALossFallsBack) {
    // Levels 53 and 54 are the third and fourth played here: the third is won to gain a step
    // beyond the box, and the fourth is made to be lost.
    asset("level/level_001/grade_001_0053.txt", winnable(53).text());
    asset("level/level_001/grade_001_0054.txt", losable(54).text());
    select_from_map(winnable(51));
    ASSERT_TRUE(tap_shown("button_play") || tap_shown("button_play_two"));
    ASSERT_TRUE(wait_for(kStart, 5)) << "the window opens at the level start (the cake in March)";
    const int64_t t = plat::Clock::now();
    EXPECT_EQ(building().time_end, t + kWindow);
    // Three days after the start, which is one day after this window ends: 172800 + 86400 =
    // 259200.
    EXPECT_EQ(building().time_next_task_begin, t + 259200);
    EXPECT_EQ(building().role_name, "cake");
    ASSERT_TRUE(tap_shown("button_continue"));
    ASSERT_TRUE(play_started());
    ASSERT_TRUE(win());
    EXPECT_EQ(building().level_passed, 1);
    EXPECT_EQ(findNode(kMain), nullptr) << "no milestone yet";

    ASSERT_TRUE(next_level());
    // Read before the win, so the later checks see just what the box adds.
    const int64_t lines = item("beforelineline").count;
    ASSERT_TRUE(win(kMain)) << "the second win reaches the first box";
    EXPECT_EQ(building().level_passed, 2);
    EXPECT_EQ(building().level_played, 2);
    auto* bar = dynamic_cast<plat::ui::LoadingBar*>(findNode("loadingbar_progress_little_building"));
    ASSERT_NE(bar, nullptr);
    // The whole bar stands for twelve steps. It opens at the old value, one step or 8.33 percent,
    // and later moves to two steps, 16.67.
    EXPECT_NEAR(bar->getPercent(), 100.0f / 12, 0.01) << "from the level before";
    EXPECT_EQ(item("beforelineline").count, lines) << "paid a second after opening";
    // The box is paid one second after the dialog opens, and the extra tenth makes sure that
    // moment has passed.
    stepSeconds(1.1);
    EXPECT_EQ(item("beforelineline").count, lines + 1);
    EXPECT_EQ(building().level_awarded, 2);
    EXPECT_EQ(g->gift_box_skin, "skin_green");
    EXPECT_FALSE(dynamic_cast<plat::ui::Button*>(findNode("button_close", findNode(kMain)))->isEnabled())
        << "closing waits for the box";
    stepSeconds(1);
    EXPECT_NEAR(bar->getPercent(), 200.0f / 12, 0.01);
    plat::Node* main = findNode(kMain)->getParent();
    // The gift is shown on top of the main dialog and has to go before the close button below can
    // be tapped.
    close_gift(main);
    stepSeconds(1);
    ASSERT_TRUE(tap_shown("button_close", findNode(kMain)));
    EXPECT_EQ(item("beforelineline").count, lines + 1) << "once";

    ASSERT_TRUE(next_level());
    ASSERT_TRUE(win());
    // Three steps reach no new box, so this win brings no main dialog and leaves one unpaid step
    // that a loss can take.
    EXPECT_EQ(building().level_passed, 3);
    ASSERT_TRUE(next_level());
    ASSERT_TRUE(lose());
    // The first close only brings up the warning about the lost step. The second one accepts the
    // loss, and the step goes from 3 back to 2.
    ASSERT_TRUE(tap_shown("button_close"));
    EXPECT_NE(shown("node_info_will_lost"), nullptr) << "the figure's step is at stake";
    ASSERT_TRUE(tap_shown("button_close"));
    stepSeconds(1);
    EXPECT_EQ(building().level_passed, 2) << "back to the last box";
    EXPECT_EQ(building().level_awarded, 2);

    plat::Director::getInstance()->reset();
    fresh_start();
    EXPECT_EQ(building().level_awarded, 2);
    EXPECT_FALSE(building().of_need_award()) << "nothing to pay again after a restart";
    EXPECT_EQ(item("beforelineline").count, lines + 1);
}

TEST_F(BuildingScreenTest, TheLevelStartDialogsIconOpensTheBuildingWithItsTimeLeft) {
    won_before(55);
    g->level_number = 60;
    building().of_open_new_task(56);
    // A single win stays below the first box at two, so opening the dialog starts no payment and
    // Back closes it at once. The window and the win must save themselves, since the reset follows
    // with no save call.
    building().of_add_level_passed();
    plat::Director::getInstance()->reset();
    fresh_start();
    select_from_map(winnable(56));
    plat::Node* icon = findNode("button_little_building_show");
    ASSERT_NE(icon, nullptr);
    testsupport::tapNode(icon);
    ASSERT_TRUE(wait_for(kMain, 0.5));
    // The expected text comes from the same formatter and clock as the game uses, so the test
    // checks the time left and its refresh but not the format.
    EXPECT_EQ(text_of("label_time_building", findNode(kMain)), PF::time_string(building().time_end - plat::Clock::now()));
    plat::Clock::advance(10);
    stepSeconds(1.05);
    EXPECT_EQ(text_of("label_time_building", findNode(kMain)), PF::time_string(building().time_end - plat::Clock::now()))
        << "every second";
    ASSERT_TRUE(tap_shown("button_box2", findNode(kMain)));
    EXPECT_NE(shown("node_gift_show2"), nullptr) << "the box's goods";
    EXPECT_EQ(shown("node_gift_show1"), nullptr);
    // A second tap on the same box hides its goods again.
    ASSERT_TRUE(tap_shown("button_box2", findNode(kMain)));
    EXPECT_EQ(shown("node_gift_show2"), nullptr);
    testsupport::pressBack();
    EXPECT_TRUE(wait_gone(kMain, 0.2));
    EXPECT_NE(findNode("dialog_select_magic_doing"), nullptr);
}

}  // namespace

namespace {

TEST_F(BuildingScreenTest, ClosedBeforeItsPrizeComesTheBuildingPaysItAtTheNextOpening) {
    won_before(55);
    g->level_number = 60;
    building().of_open_new_task(56);
    building().of_add_level_passed();
    // Two wins reach the first box while nothing has been paid for it yet, so the prize is due
    // when the dialog opens.
    building().of_add_level_passed();
    plat::Director::getInstance()->reset();
    fresh_start();
    select_from_map(winnable(56));
    const int64_t lines = item("beforelineline").count;
    ASSERT_TRUE(tap_shown("button_little_building_show"));
    // Half a second is before the payment at one second, and until then Back may still close the
    // dialog.
    stepSeconds(0.5);
    testsupport::pressBack();
    EXPECT_TRUE(wait_gone(kMain, 0.2));
    // Runs past the moment at which the closed dialog would have paid, to show that its pending
    // payment went away with it.
    stepSeconds(1);
    EXPECT_EQ(building().level_awarded, 0) << "not paid yet";
    EXPECT_EQ(item("beforelineline").count, lines);
    ASSERT_TRUE(tap_shown("button_little_building_show"));
    stepSeconds(1.1);
    EXPECT_EQ(building().level_awarded, 2);
    EXPECT_EQ(item("beforelineline").count, lines + 1);
    testsupport::pressBack();
    EXPECT_NE(findNode(kMain), nullptr) << "Back waits while the box opens";
}

}  // namespace

namespace {

TEST_F(BuildingScreenTest, AStartDialogWhoseLayoutDoesNotLoadLetsTheLevelStart) {
    // An empty JSON array is no layout, so the start dialog can't be made and has no continue
    // button to wait for.
    asset("csb/csb_ui_1080/little_building/dialog_start_cake.json", "[]");
    select_from_map(winnable(51));
    ASSERT_TRUE(tap_shown("button_play") || tap_shown("button_play_two"));
    ASSERT_TRUE(play_started()) << "the level goes on as after continue";
    EXPECT_TRUE(building().of_is_in_task()) << "the window opened all the same";
}

}  // namespace

namespace {

using BuildingKillTest = killpoints::KillTest<BuildingScreenTest>;

// The prize goes to the wallet and the paid box to the building's own state. After a cut both must
// say paid or both must say due, or a restart would pay twice or not at all.
TEST_F(BuildingKillTest, AMilestoneCutAtAnyOfItsWritesIsPaidOnceOrStillDue) {
    won_before(55);
    g->level_number = 60;
    building().of_open_new_task(56);
    // Two wins make the first box due, and every round starts again from this saved state.
    building().of_add_level_passed();
    building().of_add_level_passed();
    killpoints::Path path;
    path.start = [this] {
        plat::Director::getInstance()->reset();
        fresh_start();
        select_from_map(winnable(56));
    };
    path.award = [] {
        ASSERT_TRUE(tap_shown("button_little_building_show"));
        stepSeconds(1.1);
    };
    // The box seen last (level_played) is saved as the dialog opens, on its own.
    path.state = [this] {
        // The restart happens inside this call, so it has to run before level_awarded is read on
        // the next line; otherwise the number would come from the session that was cut off.
        const std::string wallet = saves_after_restart({"pub_save_reduz_magic_100"});
        return "paid up to " + std::to_string(building().level_awarded) + "; " + wallet;
    };
    killpoints::cut_at_every_write(disk, writablePath(), path);
}

}  // namespace
