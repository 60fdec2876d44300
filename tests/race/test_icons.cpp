// Where the race dialogs are opened from: the home bar's race buttons and
// the level scene's start.
#include "game/entry/EntryTest.h"
#include "race/DialogCupRank.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogWeekRank.h"
#include "race/UserRaceInfo.h"

using testsupport::findNode;

namespace {

// Opens the race dialogs by tapping through the running game, from the home map's buttons and from
// the start of a level. Each test resets the race state first and asserts that the races it needs
// stand at entry state 1, so a later missing dialog points at the opening path and not at the
// setup. The fixture fixes the weekday the host reports, which keeps the results the same on
// whatever day the tests run.
class RaceIconsTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        host().answerLong("of_get_weekday", 3);  // 2024-03-12, a Tuesday
    }
};

TEST_F(RaceIconsTest, TheHomeBarsRaceButtonsOpenTheStandings) {
    ship(winnable(20));
    g->of_reset_race_rank_state();  // as the menu's play button does
    ASSERT_EQ(g->race_week_rank->race_entry_state, 1);
    ASSERT_EQ(g->race_cup_rank->race_entry_state, 1);
    ASSERT_NE(open_map(), nullptr);
    ASSERT_TRUE(tap_shown("button_rank_board"));
    ASSERT_TRUE(wait_for("csb_dialog_main_week_rank", 1));
    ASSERT_TRUE(tap_shown("button_close", findNode("csb_dialog_main_week_rank")));
    testsupport::stepFrames(1);
    EXPECT_EQ(findNode("csb_dialog_main_week_rank"), nullptr);
    ASSERT_TRUE(tap_shown("button_rank_cup"));
    ASSERT_TRUE(wait_for("csb_dialog_main_cup_rank", 1));
}

TEST_F(RaceIconsTest, TheLevelAfterTheCupMinimumOpensTheCupStartAndItsList) {
    ship(winnable(10));
    g->of_reset_race_rank_state();
    ASSERT_EQ(g->race_cup_rank->race_entry_state, 1);
    play_from_map(winnable(10));
    auto* start = child_of<DialogPubRaceStart>(layer);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->race_type, "race_type_cup_rank");
    ASSERT_TRUE(tap_shown("button_continue", start));
    // The list is looked up under the start dialog, not under the layer, because it opens as its
    // child. Closing the list must therefore take the start dialog with it.
    auto* list = child_of<DialogCupRank>(start);
    ASSERT_NE(list, nullptr);
    testsupport::stepSeconds(1.5);
    ASSERT_TRUE(tap_shown("button_close", list));
    testsupport::stepFrames(1);
    EXPECT_EQ(child_of<DialogPubRaceStart>(layer), nullptr);
}

}  // namespace
