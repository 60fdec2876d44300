// The strip of live-event icons on the level-start dialog and the result
// panel.
#include "EntryTest.h"
#include "race/DialogPubRaceStart.h"
#include "game/DialogSelect.h"
#include "event/ReduzBuildingLittle.h"
#include "manager/ReduzManager.h"
#include "event/ReduzTreasure.h"
#include "race/UserRaceInfo.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

// The start lies a minute back so that the event is already running. The streak is what the icon's
// gift grade follows from.
void run_treasure(int64_t seconds_left, int streak) {
    g->treasure->time_begin = plat::Clock::now() - 60;
    g->treasure->time_end = plat::Clock::now() + seconds_left;
    g->treasure->level_succ_continue_count = streak;
}

// State 1 means the player is in the race, 0 that it is open to enter. The end is two hours ahead,
// which the countdown label shows as 2:00:00.
void run_race(UserRaceInfo* race, int entry_state) {
    race->race_entry_state = entry_state;
    race->race_time_end = plat::Clock::now() + 7200;
}

std::string slot_of(const std::string& icon) {
    plat::Node* n = findNode(icon);
    return n && n->getParent() ? n->getParent()->getName() : "<none>";
}

}  // namespace

// Treasure, little building and four races are set to run, six events for four places, so the
// treasure drops out and the races fill places 1 to 4.
TEST_F(EntryTest, TheStripHoldsTheLastFourEventsInOrder) {
    run_treasure(3600, 2);
    g->building_little->time_begin = plat::Clock::now() - 60;
    g->building_little->time_end = plat::Clock::now() + 3600;
    // This sets fields only, so the order of the places comes from the strip and not from this
    // loop.
    for (UserRaceInfo* race : {g->race_continue_pass, g->race_pass15, g->race_same_light, g->race_through_ice_river})
        run_race(race, 1);
    start_from_map(winnable(12));
    ASSERT_NE(findNode("dialog_select_magic_doing"), nullptr);
    EXPECT_EQ(findNode("csbnode_icon_treasure_select"), nullptr) << "five or more: the first go";
    EXPECT_EQ(slot_of("csb_node_icon_race_continue_pass"), "node_pos_icon1");
    EXPECT_EQ(slot_of("csb_node_icon_race_pass15"), "node_pos_icon2");
    EXPECT_EQ(slot_of("csb_node_icon_race_same_light"), "node_pos_icon3");
    EXPECT_EQ(slot_of("csb_node_icon_race_ice_river"), "node_pos_icon4");
    EXPECT_EQ(text_of("label_timeleft_race", findNode("csb_node_icon_race_pass15")), "2:00:00");
    // The clock and the frames move separately: the clock supplies the new value, and a little
    // over a second of frames lets the label refresh. 7200 - 1 seconds reads 1:59:59.
    plat::Clock::advance(1);
    stepSeconds(1.05);
    EXPECT_EQ(text_of("label_timeleft_race", findNode("csb_node_icon_race_pass15")), "1:59:59") << "every second";
}

// The grade is not the streak itself: a streak of 4 shows gift 3 and one of 9 shows gift 5. With
// five days left the countdown frame is hidden.
TEST_F(EntryTest, TheTreasureIconShowsItsGiftGradeAndHidesAFarCountdown) {
    struct Case {
        int64_t left;
        int streak;
        int grade;
        bool frame;
    } cases[] = {{3600, 1, 1, true}, {3600, 4, 3, true}, {5 * 86400, 9, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streak);
        run_treasure(c.left, c.streak);
        start_from_map(winnable(12));
        plat::Node* icon = findNode("csbnode_icon_treasure_select");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getParent()->getName(), "node_pos_icon1");
        // Checks all five sprites, so a second gift left on show fails as well as a wrong one.
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(shown("sp_treasure_gift" + std::to_string(i), icon) != nullptr, i == c.grade) << i;
        }
        EXPECT_EQ(shown("sp_time_left_frame_treasure", icon) != nullptr, c.frame);
        // Clears the scene so that the next pass cannot find this pass's icon. The event data
        // stays in g and is overwritten by the next run_treasure().
        plat::Director::getInstance()->reset();
    }
}

TEST_F(EntryTest, ARaceIconShowsWhetherTheRaceIsOverAndOnTheResultPanelOpensItsDialogUntilNext) {
    // Over: a rival has reached the target first.
    run_race(g->race_continue_pass, 1);
    UserInfo rival;
    rival.user_name = "Ada";
    rival.user_icon = "user_icon_01";
    // Enough to have reached the race's target, which is what makes the race over.
    rival.score = 3;
    g->race_continue_pass->list_user = {rival};
    run_race(g->race_pass15, 0);  // open to enter
    play_from_map(winnable(12));
    ASSERT_TRUE(win());
    on_panel(1.5);
    // The result panel shows the race that is over in its own dialog.
    ASSERT_TRUE(tap_shown("button_close", findNode(stand_in("DialogRaceContinuePass"))));
    stepSeconds(1.5);
    plat::Node* panel = findNode("dialog_succ");
    // Both searches start at the panel, so an icon elsewhere in the scene cannot be taken for the
    // panel's.
    plat::Node* over = findNode("csb_node_icon_race_continue_pass", panel);
    plat::Node* open = findNode("csb_node_icon_race_pass15", panel);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_NE(shown("sp_button_race_green", over), nullptr);
    EXPECT_EQ(shown("sp_alert_red_effect", over), nullptr) << "no award waits";
    EXPECT_EQ(shown("sp_button_race_green", open), nullptr);

    ASSERT_TRUE(tap_shown("button_race", open));
    auto* race = child_of<DialogPubRaceStart>(layer);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(tap_shown("button_close", race));
    stepSeconds(1.5);
    // The dialog must be gone here, or the last check would find this one and could not tell
    // whether a new one had opened.
    ASSERT_EQ(child_of<DialogPubRaceStart>(layer), nullptr);
    ASSERT_TRUE(tap_shown("button_next"));
    // The icon is still on show after next and the tap reaches it, yet no dialog may open.
    ASSERT_TRUE(tap_shown("button_race", open));
    EXPECT_EQ(child_of<DialogPubRaceStart>(layer), nullptr) << "after next the icons do nothing";
}
