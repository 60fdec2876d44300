// The continue-pass balloon ride, opened from the race icon or the start
// dialog.
#include "RaceDialogTest.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogRaceContinuePass.h"

using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Plays the balloon ride's dialog against a prepared race record. A scenario stores a win count,
// scores and the scores drawn last time, opens the dialog from the icon or the start dialog, and
// steps time, since the rise, the labels and the award run one after another. The record must be
// ready before the opening, because the dialog marks the new score as shown at once. A grant is
// measured as one hammer more: it has to come late, outlast a closed dialog and not repeat.
class ContinuePassTest : public RaceDialogTest {
protected:
    static UserRaceInfo& ride() { return race("race_type_continue_pass"); }
    DialogRaceContinuePass* dialog() { return child_of<DialogRaceContinuePass>(layer); }
    // The ride of the stage after `wins` won rides, the player at `score`
    // and drawn at `shown` last time; the others at their scores.
    static void prepare(int64_t wins, int32_t shown, int32_t score, std::vector<int64_t> others = {0, 0, 0, 0}) {
        UserRaceInfo& r = ride();
        r.race_win_count = wins;
        r.of_reset_config_award_list();
        scores(r, score, others);
        // Opponents count as already drawn at their scores, which leaves the player's balloon as
        // the one that moves.
        for (UserInfo& u : r.list_user) u.score_shown = u.is_self ? shown : u.score;
        r.of_save_race_info();
    }
    static plat::Node* own_row(plat::Node* d) {
        // Rows are numbered from 1 in list order, so the player at index 2 is in node_user_info_3;
        // without an is_self entry the result is null.
        const auto& list = ride().list_user;
        for (size_t j = 0; j < list.size(); ++j)
            if (list[j].is_self) return find("node_user_info_" + std::to_string(j + 1), d);
        return nullptr;
    }
    static float balloon_y(plat::Node* row) {
        plat::Node* column = find("node_continue_pass_balloon", row);
        return column ? column->getPositionY() : -1;
    }
};

TEST_F(ContinuePassTest, BalloonsMoveFromTheShownScoreToTheScoreOfTheStage) {
    struct Case {
        const char* what;
        int64_t wins;
        int32_t shown, score;
        const char* title;
        const char* background;
        float start, end;
        const char* sound;
    };
    // Below the target the heights fit 200 + 350 * score / target, cut to a whole number, with
    // targets 3, 5 and 7 for the stages: 2 of 3 gives 433, 3 of 5 gives 410, 4 of 7 gives 400. A
    // balloon at the target leaves this scale for 1200 and has its own sound.
    const Case cases[] = {
        {"stage II, one more win", 1, 2, 3, "Balloon Ride II", "continue_pass_bg2", 340, 410,
         "music/sound_race_balloon_float.mp3"},
        {"stage II, a loss", 1, 4, 0, "Balloon Ride II", "continue_pass_bg2", 480, 200,
         "music/sound_race_balloon_float.mp3"},
        {"stage I, the leader at the target", 0, 2, 3, "Balloon Ride I", "continue_pass_bg1", 433, 1200,
         "music/sound_race_balloon_out.mp3"},
        {"stage III, nothing moved", 2, 4, 4, "Balloon Ride III", "continue_pass_bg3", 400, 400,
         "music/sound_race_balloon_float.mp3"},
    };
    // One entry serves the whole table: prepare() rewrites the record, and the winning case is
    // closed after 2.2 s, before a grant could end the ride.
    ASSERT_TRUE(enter(ride()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c.wins, c.shown, c.score);
        // Three cases expect the same float sound, so a record left by an earlier one would
        // satisfy a later check.
        plat::AudioEngine::getInstance()->clearLog();
        open("race_type_continue_pass");
        DialogRaceContinuePass* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(text_of("label_continue_pass_title", d), c.title);
        EXPECT_NE(shown(c.background, d), nullptr);
        plat::Node* row = own_row(d);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(balloon_y(row), c.start);
        EXPECT_EQ(text_of("label_pass_level", row), std::to_string(c.shown));
        // The record is ahead of the label here, so a ride closed in mid-motion would start from
        // the new score next time.
        EXPECT_EQ(self(ride())->score_shown, c.score) << "taken as shown";
        stepSeconds(2.2);
        EXPECT_EQ(balloon_y(row), c.end);
        EXPECT_EQ(text_of("label_pass_level", row), std::to_string(c.score));
        EXPECT_GE(audio(plat::AudioRecord::Op::PlayEffect, c.sound), 1);
        ASSERT_TRUE(tap_shown("button_close", d));
        stepFrames(1);
        EXPECT_EQ(dialog(), nullptr) << "opened from the icon: only itself closes";
    }
}

// Goes in from the start dialog first, where the ride is a child of that dialog and takes it along
// when closed, then from the icon with a won ride, followed up to its grant.
TEST_F(ContinuePassTest, EnteredFromTheStartAWonRideGrantsItsBoxOnce) {
    ride().of_reset_race_base_state();
    open("race_type_continue_pass");
    auto* start = child_of<DialogPubRaceStart>(layer);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(tap_shown("button_continue", start));
    DialogRaceContinuePass* d = child_of<DialogRaceContinuePass>(start);
    ASSERT_NE(d, nullptr);
    for (int k = 1; k <= 5; ++k) EXPECT_NE(find("node_user_info_" + std::to_string(k), d), nullptr) << k;
    ASSERT_TRUE(tap_shown("button_close", d));
    stepFrames(1);
    EXPECT_EQ(child_of<DialogPubRaceStart>(layer), nullptr) << "closing the ride closes the start too";

    // Three wins in a row, ahead of the others.
    prepare(0, 0, 3, {1, 2, 0, 0});
    ASSERT_EQ(ride().of_get_race_state(), race_state_won);
    const int64_t hammers = count("hammer");
    open("race_type_continue_pass");
    d = dialog();
    ASSERT_NE(d, nullptr);
    plat::Node* row = own_row(d);
    stepSeconds(3.3);  // the rise, the labels, then the award step
    EXPECT_EQ(shown("node_continue_pass_balloon", row), nullptr);
    EXPECT_NE(shown("sp_continue_pass_award_bg", row), nullptr);
    EXPECT_EQ(text_of("label_continue_pass_desc", d), "Well done! You won the race.");
    EXPECT_EQ(shown("node_pass_box_spine", d), nullptr);
    EXPECT_EQ(count("hammer"), hammers) << "not before 3.5 s";
    // 3.3 s and 0.3 s make 3.6 s, so the two counts enclose the grant at 3.5 s.
    stepSeconds(0.3);
    EXPECT_EQ(count("hammer"), hammers + 1);
    EXPECT_NE(child_of<DialogGiftShow>(d), nullptr);
    EXPECT_EQ(g->gift_box_skin, "wood_box3");
    EXPECT_NE(ride().of_get_race_state(), race_state_won);
    EXPECT_NE(shown("sp_icon_right", row), nullptr);
    // The box opened and the gift dialog closed, then quit.
    DialogGiftShow* gift = child_of<DialogGiftShow>(d);
    ASSERT_TRUE(tap_shown("button_close", gift));
    stepSeconds(0.6);
    ASSERT_TRUE(tap_shown("button_close", gift));
    stepSeconds(1.5);
    ASSERT_EQ(child_of<DialogGiftShow>(d), nullptr);
    ASSERT_TRUE(tap_shown("button_quit", d));
    stepFrames(1);
    EXPECT_EQ(dialog(), nullptr);

    open("race_type_continue_pass");
    stepSeconds(5);
    EXPECT_EQ(count("hammer"), hammers + 1) << "granted once";
}

// With shown and real score equal no balloon moves and the grant is due at 1.4 s. Closing at 1.0 s
// leaves the ride won, and that state must outlast restart().
TEST_F(ContinuePassTest, ClosedBeforeTheGrantItGrantsAtTheNextOpening) {
    ASSERT_TRUE(enter(ride()));
    prepare(0, 3, 3, {1, 0, 0, 0});
    const int64_t hammers = count("hammer");
    open("race_type_continue_pass");
    stepSeconds(1.0);
    ASSERT_TRUE(tap_shown("button_close", dialog()));
    // Carries the time to 3.0 s, where a grant step that outlived the dialog would have fired.
    stepSeconds(2);
    EXPECT_EQ(count("hammer"), hammers);
    EXPECT_EQ(ride().of_get_race_state(), race_state_won);
    restart();
    open("race_type_continue_pass");
    ASSERT_NE(dialog(), nullptr);
    stepSeconds(1.5);  // nothing moved: 1.4 s
    EXPECT_EQ(count("hammer"), hammers + 1);
}

TEST_F(ContinuePassTest, ALostRideSaysSoHidesTheStageBoxAndOffersQuit) {
    ASSERT_TRUE(enter(ride()));
    prepare(0, 1, 1, {3, 0, 0, 0});
    ASSERT_EQ(ride().of_get_race_state(), race_state_lost);
    open("race_type_continue_pass");
    DialogRaceContinuePass* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_of("label_continue_pass_desc", d), "The race is over. Better luck next time!");
    EXPECT_EQ(shown("button_box_award", d), nullptr);
    EXPECT_NE(shown("button_quit", d), nullptr) << "nothing moved: the end at once";
    EXPECT_EQ(ride().race_entry_state, 0) << "handled, and open again while the day lasts";
}

TEST_F(ContinuePassTest, TheStageBoxTipTogglesWithTheStageAward) {
    ASSERT_TRUE(enter(ride()));
    open("race_type_continue_pass");
    DialogRaceContinuePass* d = dialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(tap_shown("button_box_award", d));
    plat::Node* tip = shown("node_click_award_content", d);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getPositionY(), 600);
    EXPECT_FALSE(tip->getChildren().empty());
    ASSERT_TRUE(tap_shown("button_box_award", d));
    EXPECT_EQ(shown("node_click_award_content", d), nullptr);
}

}  // namespace
