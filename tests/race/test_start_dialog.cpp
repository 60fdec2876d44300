// The race start dialog: its texts, count-down, intro music, continue and
// close, and the chain with the race's own dialog.
#include "RaceDialogTest.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogSameLight.h"

using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

class StartDialogTest : public RaceDialogTest {
protected:
    DialogPubRaceStart* start_dialog() { return child_of<DialogPubRaceStart>(layer); }
    // The start dialog of a race whose period runs and that is not entered.
    DialogPubRaceStart* open_start(const std::string& type) {
        // The period has to be opened first, because a race without a running period shows no
        // dialog. On a day when the race does not open, the result is therefore null.
        race(type).of_reset_race_base_state();
        open(type);
        return start_dialog();
    }
};

TEST_F(StartDialogTest, TheContinuePassStageTextsFollowItsTarget) {
    struct Case {
        int64_t wins;
        const char* title;
        const char* content;
    } cases[] = {{0, "Balloon Ride I", "Win 3 levels in a row before the others to land the balloon first!"},
                 {1, "Balloon Ride II", "Win 5 levels in a row before the others to land the balloon first!"},
                 {2, "Balloon Ride III", "Win 7 levels in a row before the others to land the balloon first!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        UserRaceInfo& pass = race("race_type_continue_pass");
        // The number of wins picks the stage: 0, 1 and 2 wins give targets of 3, 5 and 7 levels.
        // The target changes only when the award list is worked out again, so that call must
        // follow the new count.
        pass.race_win_count = c.wins;
        pass.of_reset_config_award_list();
        DialogPubRaceStart* d = open_start("race_type_continue_pass");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(text_of("label_continue_pass_title", d), c.title);
        EXPECT_EQ(text_of("label_continue_pass_start_content", d), c.content);
        // The dialog is closed and given a frame to go away before the next stage, so that the
        // lookup by type finds the new dialog and not the old one.
        ASSERT_TRUE(tap_shown("button_close", d));
        stepFrames(1);
    }
    // Another target keeps the layout's texts.
    race("race_type_continue_pass").target = 4;
    // The dialog reads its race type from this shared field, so the field must be set before
    // make() is called directly. A target of 4 has no stage, and the title stays without a
    // numeral.
    g->dialog_argument = "race_type_continue_pass";
    DialogPubRaceStart* d = DialogPubRaceStart::make(layer, 999, nullptr);
    EXPECT_EQ(text_of("label_continue_pass_title", d), "Balloon Ride");
}

TEST_F(StartDialogTest, ContinueEntersAndOpensTheRacesDialogOnTopOnce) {
    DialogPubRaceStart* d = open_start("race_type_continue_pass");
    ASSERT_NE(d, nullptr);
    // The period opened on Tuesday ends at midnight, so 14 hours left means that the clock stands
    // at 10:00.
    EXPECT_EQ(text_of("label_time", d), "14:00:00");
    EXPECT_EQ(audio(plat::AudioRecord::Op::PlayEffect, "music/sound_race_balloon_begin.mp3"), 1);
    EXPECT_EQ(audio(plat::AudioRecord::Op::PauseMusic), 1);
    ASSERT_TRUE(tap_shown("button_continue", d));
    EXPECT_EQ(race("race_type_continue_pass").race_entry_state, 1);
    EXPECT_EQ(audio(plat::AudioRecord::Op::ResumeMusic), 1);
    plat::Node* own = find(stand_in("DialogRaceContinuePass"), d);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getParent(), d);
    // Calls the handler directly and not through a tap, since the race's own dialog now lies on
    // top of the button. The count below must stay at one.
    d->on_continue();  // a second press while it is up
    int opened = 0;
    for (plat::Node* c : d->getChildren()) opened += c->getName() == stand_in("DialogRaceContinuePass");
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(tap_shown("button_close", own));
    // Closing the upper dialog also takes down the start dialog beneath it, so the player does not
    // land back on an offer already accepted.
    stepSeconds(1);
    EXPECT_EQ(start_dialog(), nullptr) << "the race's dialog closed: both go";
}

TEST_F(StartDialogTest, ContinueWhenEntryIsNoLongerAllowedOnlyCloses) {
    DialogPubRaceStart* d = open_start("race_type_pass15");
    EXPECT_EQ(d, nullptr) << "pass15 does not run on Tuesdays";
    // Wednesday is one of this race's days, and at 23:00 an hour is left. Half an hour later no
    // period would open any more.
    at(2024, 3, 13, 23, 0);
    d = open_start("race_type_pass15");
    ASSERT_NE(d, nullptr);
    plat::Clock::set(midnight(2024, 3, 14) + 5);  // the period ended meanwhile
    stepSeconds(1.1);
    EXPECT_EQ(text_of("label_time", d), "Finished");
    ASSERT_TRUE(tap_shown("button_continue", d));
    stepFrames(1);
    EXPECT_EQ(start_dialog(), nullptr);
    // The button was still there after the end, but pressing it must not enter the player into a
    // period that is over.
    EXPECT_EQ(race("race_type_pass15").race_entry_state, 0);
}

TEST_F(StartDialogTest, TheIceRiverStatusOpensWithItsWindow) {
    UserRaceInfo& river = race("race_type_through_ice_river");
    ASSERT_TRUE(enter(river));
    // Failing moves the begin of the race into the future. Until then the dialog shows the waiting
    // text and counts down to the begin, not to the end.
    river.of_fail();  // out: back in after half an hour
    open("race_type_through_ice_river");
    DialogPubRaceStart* d = start_dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_of("trans_language_fantasy_space_start", d), "The ice river opens again later. Come back soon!");
    EXPECT_TRUE(d->ice_river_entry_failed);
    EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey("race_through_ice_river_first", false));
    // Hidden here so that the check further down proves that the dialog itself shows the button
    // once the race opens again.
    find("button_continue", d)->setVisible(false);  // as the layout may have it
    plat::Clock::set(river.race_time_begin - 1);
    stepSeconds(1.05);
    EXPECT_EQ(text_of("label_time", d), "0:01");
    plat::Clock::set(river.race_time_begin);
    // The dialog stays open the whole time: its own ticking notices that the begin has been
    // reached, clears the flag and changes the text. The step is longer than a second so that a
    // tick falls inside it.
    stepSeconds(1.2);
    EXPECT_FALSE(d->ice_river_entry_failed);
    EXPECT_EQ(text_of("trans_language_fantasy_space_start", d),
              "Win 7 levels in a row to cross the ice river and share 10000 coins!");
    EXPECT_NE(shown("button_continue", d), nullptr);
    ASSERT_TRUE(tap_shown("button_continue", d));
    EXPECT_NE(find(stand_in("DialogRaceThroughIceRiverMatching"), d), nullptr);
}

TEST_F(StartDialogTest, CloseAndBackResumeTheMusicOnlyWhenItIsOn) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music);
        g->music_on = music;
        // Clears the recorded sounds, so that each round counts only its own and the resume from
        // the first round is not counted in the second.
        plat::AudioEngine::getInstance()->reset();
        DialogPubRaceStart* d = open_start("race_type_continue_pass");
        ASSERT_NE(d, nullptr);
        testsupport::pressBack();
        stepFrames(1);
        EXPECT_EQ(start_dialog(), nullptr);
        EXPECT_EQ(audio(plat::AudioRecord::Op::ResumeMusic), music ? 1 : 0);
    }
}

TEST_F(StartDialogTest, AnUnknownTypeOpensTheBalloonLayoutThatDoesNothing) {
    g->dialog_argument = "race_type_elsewhere";
    DialogPubRaceStart* d = DialogPubRaceStart::make(layer, 999, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(find("continue_pass_start", d), nullptr);
    // No race stands behind the type, so there is no time to count down and the music is not
    // paused. A press on continue gives the click sound and nothing more.
    EXPECT_EQ(text_of("label_time", d), "Finished");
    EXPECT_EQ(audio(plat::AudioRecord::Op::PauseMusic), 0);
    ASSERT_TRUE(tap_shown("button_continue", d));
    EXPECT_EQ(start_dialog(), d) << "still open";
    EXPECT_EQ(audio(plat::AudioRecord::Op::PlayEffect, "music/sound_button_clicked.mp3"), 1);
}

TEST_F(StartDialogTest, NoIconNoDialog) {
    open("race_type_continue_pass");  // no period has opened
    EXPECT_EQ(start_dialog(), nullptr);
    // The shared argument stays empty too, so a refused tap leaves no race type behind for
    // whichever dialog opens next.
    EXPECT_EQ(g->dialog_argument, "");
    EXPECT_EQ(audio(plat::AudioRecord::Op::PlayEffect, "music/sound_button_clicked.mp3"), 1) << "the tap still clicks";
}

}  // namespace
