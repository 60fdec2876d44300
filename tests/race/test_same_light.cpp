// The same-light standings: its hour, the first place's award, the final
// rank banner, and the start dialog's chain.
#include "RaceDialogTest.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogSameLight.h"

using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Walks the same-light race through its dialogs: entering from the start dialog, the standings
// while it runs, and the rank banner once its hour is over. Scores are written straight into the
// shared race object, and the dialog is closed and opened again to show them. Moving the clock on
// by an hour ends the race, and the next opening settles it. The parent under which the standings
// hang tells how they were opened, from the start dialog or from the icon.
class SameLightTest : public RaceDialogTest {
protected:
    static UserRaceInfo& light() { return race("race_type_same_light"); }
    // Without a parent the search covers the layer, as for a dialog opened from the icon.
    // Standings opened through the start dialog need that dialog passed in.
    DialogSameLight* dialog(plat::Node* parent = nullptr) { return child_of<DialogSameLight>(parent ? parent : layer); }
    static plat::Node* row(plat::Node* d, int k) { return find("same_light_content_" + std::to_string(k), d); }
    // Entered from the start dialog, as a player enters it.
    DialogPubRaceStart* enter_from_start() {
        // The reset makes the next opening offer the start dialog instead of the standings. If it
        // doesn't appear the result is null, which the tests assert on before they go on.
        light().of_reset_race_base_state();
        open("race_type_same_light");
        auto* start = child_of<DialogPubRaceStart>(layer);
        if (start) tap_shown("button_continue", start);
        return start;
    }
};

TEST_F(SameLightTest, EnteredFromTheStartDialogItRunsAnHourAndClosingClosesBoth) {
    DialogPubRaceStart* start = enter_from_start();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(light().race_entry_state, 1);
    DialogSameLight* d = dialog(start);
    ASSERT_NE(d, nullptr);
    stepSeconds(0.5);
    EXPECT_EQ(text_of("label_time", d), "1:00:00") << "the hour to count down";
    auto* view = dynamic_cast<plat::ui::ScrollView*>(find("view_same_light_content", d));
    EXPECT_EQ(view->getInnerContainerSize().height, 700);
    // The first and the last row fix the spacing: from 550 down to 10 in four steps is 135 for
    // each row.
    EXPECT_EQ(row(d, 0)->getPosition(), plat::Vec2(10, 550));
    EXPECT_EQ(row(d, 4)->getPosition(), plat::Vec2(10, 10));
    EXPECT_EQ(shown("sp_same_light_bg2", d), nullptr) << "no banner while it runs";
    EXPECT_EQ(audio(plat::AudioRecord::Op::PauseMusic), 0) << "same light leaves the music alone";
    ASSERT_TRUE(tap_shown("button_close", d));
    stepFrames(1);
    EXPECT_EQ(child_of<DialogPubRaceStart>(layer), nullptr);
    // Since the music was never paused, closing must not resume it either.
    EXPECT_EQ(audio(plat::AudioRecord::Op::ResumeMusic), 0);
    // From the icon it closes only itself.
    open("race_type_same_light");
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(tap_shown("button_close", dialog()));
    stepFrames(1);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(SameLightTest, TheFirstPlaceShowsItsBadgeAndBox) {
    ASSERT_NE(enter_from_start(), nullptr);
    scores(light(), 30, {10, 5, 1, 0});
    // The open standings are closed first, so that the next opening builds its rows from the
    // scores just written.
    ASSERT_TRUE(tap_shown("button_close", dialog(child_of<DialogPubRaceStart>(layer))));
    stepFrames(1);
    open("race_type_same_light");
    stepSeconds(0.5);
    DialogSameLight* d = dialog();
    plat::Node* first = row(d, 0);
    EXPECT_NE(shown("sp_same_light_ranking1", first), nullptr);
    // The badge stands in for the number in first place; the second row shows a plain 2.
    EXPECT_EQ(shown("label_ranking", first), nullptr);
    EXPECT_NE(shown("sp_same_light_rank2", first), nullptr) << "the player's row";
    EXPECT_NE(shown("button_award", first), nullptr);
    EXPECT_EQ(shown("button_award", row(d, 1)), nullptr);
    EXPECT_EQ(text_of("label_ranking", row(d, 1)), "2");
    plat::Node* tip = find("node_click_award_content", d);
    ASSERT_TRUE(tap_shown("button_award", first));
    EXPECT_TRUE(tip->isVisible());
    // The jump moves the list as a player's scrolling would, and the tip must not stay behind
    // beside a row that has moved.
    dynamic_cast<plat::ui::ScrollView*>(find("view_same_light_content", d))->jumpToPercentVertical(50);
    EXPECT_FALSE(tip->isVisible()) << "scrolling hides the tip";
}

TEST_F(SameLightTest, AWonRaceShowsItsRankGrantsOnceAndMarksTheBox) {
    ASSERT_NE(enter_from_start(), nullptr);
    scores(light(), 30, {10, 5, 1, 0});
    ASSERT_TRUE(tap_shown("button_close", dialog(child_of<DialogPubRaceStart>(layer))));
    stepFrames(1);
    // This is the race's full hour, so it is over when the dialog opens next.
    plat::Clock::advance(3600);
    const int64_t hammers = count("hammer");
    open("race_type_same_light");
    DialogSameLight* d = dialog();
    // The banner is checked in two stages. At 0.3 seconds the award is still waiting, in colour
    // and without a tick; by 1.5 seconds the hammer has been added and the tick is shown.
    stepSeconds(0.3);
    plat::Node* banner = shown("sp_same_light_bg2", d);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(text_of("label_same_light_ranking", banner), "#1");
    EXPECT_EQ(shown("sp_same_light_disabled", banner), nullptr) << "in colour while it waits";
    EXPECT_EQ(shown("sp_icon_right", banner), nullptr);
    stepSeconds(1.2);
    EXPECT_EQ(count("hammer"), hammers + 1);
    EXPECT_NE(shown("sp_icon_right", banner), nullptr) << "taken";
    EXPECT_NE(child_of<DialogGiftShow>(d), nullptr);
    ASSERT_TRUE(tap_shown("button_close", d));
    stepFrames(1);
    // A settled race still opens its standings and banner, now grey. The two seconds run past the
    // time at which the award came before, so a second grant would be seen.
    open("race_type_same_light");
    stepSeconds(2);
    banner = shown("sp_same_light_bg2", dialog());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(text_of("label_same_light_ranking", banner), "#1");
    EXPECT_NE(shown("sp_same_light_disabled", banner), nullptr) << "grey once taken";
    EXPECT_EQ(shown("sp_icon_right", banner), nullptr);
    EXPECT_EQ(count("hammer"), hammers + 1);
}

TEST_F(SameLightTest, ALostRaceShowsItsRankGreyWithoutAnAwardStep) {
    ASSERT_NE(enter_from_start(), nullptr);
    scores(light(), 3, {10, 5, 1, 0});
    // Opponents move by the time between their last move and the end of the race. With both equal
    // they gain nothing while the clock moves on, so 3 points stay third behind 10 and 5.
    for (UserInfo& u : light().list_user) u.update_time = light().race_time_end;  // nothing to catch up
    ASSERT_TRUE(tap_shown("button_close", dialog(child_of<DialogPubRaceStart>(layer))));
    stepFrames(1);
    plat::Clock::advance(3600);
    const int64_t hammers = count("hammer");
    open("race_type_same_light");
    stepSeconds(2);
    plat::Node* banner = shown("sp_same_light_bg2", dialog());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(text_of("label_same_light_ranking", banner), "#3");
    EXPECT_NE(shown("sp_same_light_disabled", banner), nullptr);
    EXPECT_EQ(count("hammer"), hammers);
    // Showing the banner is enough to settle a lost race, with no award to wait for.
    EXPECT_EQ(light().race_entry_state, 3) << "shown: handled";
}

}  // namespace
