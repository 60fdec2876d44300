// The pass-15 car race, opened from the race icon or the start dialog.
#include "RaceDialogTest.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogRacePass15.h"

using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Checks the lanes of the car race dialog: where the cars stand, how they drive from the last
// shown score to the present one, and when boxes, badges and the prize arrive. A race has to be
// entered first, because that creates the list whose scores the fixture then overwrites. Opening
// the dialog starts the animation from those values, and the tests step through it in seconds,
// checking between its stages. Lanes are found by place in the sorted list, but their height on
// screen comes from the slot.
class Pass15Test : public RaceDialogTest {
protected:
    void SetUp() override {
        RaceDialogTest::SetUp();
        // A car and an award box the lanes can draw.
        auto* fu = plat::FileUtils::getInstance();
        for (const char* path : {"spine/ui/ui_racing_main_car", "spine/box/wood_box"}) {
            asset(std::string(path) + ".skel", fu->getStringFromFile("spine/spine_test.skel"));
            asset(std::string(path) + ".atlas", fu->getStringFromFile("spine/spine_test.atlas"));
        }
        // Both copied atlases still name the test image as their page, and a page is looked up
        // beside its atlas, so each folder needs its own copy.
        asset("spine/ui/spine_test.png", fu->getStringFromFile("spine/spine_test.png"));
        asset("spine/box/spine_test.png", fu->getStringFromFile("spine/spine_test.png"));
        at(2024, 3, 13, 10, 0);  // a Wednesday
    }
    static UserRaceInfo& cars() { return race("race_type_pass15"); }
    DialogRacePass15* dialog() { return child_of<DialogRacePass15>(layer); }
    // The player at `score`, drawn at `shown` last time; the others at theirs.
    static void prepare(int32_t shown, int32_t score, std::vector<int64_t> others = {0, 0, 0, 0}) {
        scores(cars(), score, others);
        // Opponents are shown at their present score, so their cars stand still and only the
        // player's car has a distance to drive.
        for (UserInfo& u : cars().list_user) u.score_shown = u.is_self ? shown : u.score;
        cars().of_save_race_info();
    }
    // With self_entry set the rank is ignored. If nobody matches, the result is the list size,
    // which names a lane past the last one and not somebody else's.
    static size_t index_of(bool self_entry, int64_t rank = 0) {
        const auto& list = cars().list_user;
        for (size_t j = 0; j < list.size(); ++j)
            if (self_entry ? list[j].is_self == 1 : list[j].rank == rank) return j;
        return list.size();
    }
    static plat::Node* lane(plat::Node* d, size_t j) { return find("node_user_info_" + std::to_string(j + 1), d); }
    // A lane without a car gives -1, which is none of the positions the tests expect.
    static float car_x(plat::Node* l) {
        plat::Node* car = find("node_pass15_car", l);
        return car ? car->getPositionX() : -1;
    }
};

TEST_F(Pass15Test, AtTheStartNoCarMovesAndTheEngineSounds) {
    ASSERT_TRUE(enter(cars()));
    plat::AudioEngine::getInstance()->clearLog();
    open("race_type_pass15");
    DialogRacePass15* d = dialog();
    ASSERT_NE(d, nullptr);
    for (size_t j = 0; j < 5; ++j) {
        ASSERT_NE(lane(d, j), nullptr) << j;
        EXPECT_EQ(car_x(lane(d, j)), 260);
        // Slots run downwards in steps of 150: slot 1 lies at 675 and slot 5 at 75. Using the slot
        // and not the list index keeps a driver in the same lane when the ranks change.
        EXPECT_EQ(lane(d, j)->getPositionY(), 825 - 150 * cars().list_user[j].slot);
    }
    EXPECT_EQ(audio(plat::AudioRecord::Op::PlayEffect, "music/sound_race_car_running.mp3"), 1);
    EXPECT_NE(shown("sp_pass_name_frame2", lane(d, index_of(true))), nullptr);
}

TEST_F(Pass15Test, ACarDrivesFromItsShownScoreAndTheLabelFollows) {
    ASSERT_TRUE(enter(cars()));
    prepare(7, 9, {12, 0, 0, 0});
    open("race_type_pass15");
    DialogRacePass15* d = dialog();
    ASSERT_NE(d, nullptr);
    plat::Node* own = lane(d, index_of(true));
    // A car starts at 260 and moves 60 for each level, so 7 levels give 260 + 420 = 680 and 9
    // levels give 800.
    EXPECT_EQ(car_x(own), 680);
    EXPECT_EQ(text_of("label_pass_level", own), "7");
    // The label reaches the new score before the car does: it reads 9 by now, while the car's
    // position is checked a second later.
    stepSeconds(0.85);
    EXPECT_EQ(text_of("label_pass_level", own), "9");
    stepSeconds(1.0);
    EXPECT_EQ(car_x(own), 800);
}

TEST_F(Pass15Test, EnteredFromTheStartTheFirstAtTheFinishGetsTheFirstBoxOnce) {
    cars().of_reset_race_base_state();
    open("race_type_pass15");
    auto* start = child_of<DialogPubRaceStart>(layer);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(tap_shown("button_continue", start));
    ASSERT_NE(child_of<DialogRacePass15>(start), nullptr);
    ASSERT_TRUE(tap_shown("button_close", child_of<DialogRacePass15>(start)));
    stepFrames(1);
    ASSERT_EQ(child_of<DialogPubRaceStart>(layer), nullptr);

    // The scores are set only after the race was entered through the dialogs above. The player has
    // reached 15 but was last shown at 14, so the car still has the last stretch to drive, and no
    // opponent has finished.
    prepare(14, 15, {14, 3, 2, 1});
    ASSERT_EQ(cars().of_get_race_state(), race_state_won);
    // The stock is read before the dialog opens, so the prize is measured as a difference and
    // doesn't depend on what the player owned.
    const int64_t hammers = count("hammer");
    open("race_type_pass15");
    DialogRacePass15* d = dialog();
    ASSERT_NE(d, nullptr);
    plat::Node* own = lane(d, index_of(true));
    EXPECT_NE(shown("node_pass15_award", own), nullptr) << "first place carries its box";
    stepSeconds(1.85);
    // The finish lies at 1110, not at the 1160 that 60 for each of 15 levels would give.
    EXPECT_EQ(car_x(own), 1110) << "driven to the finish";
    stepSeconds(0.8);
    EXPECT_EQ(shown("node_pass15_award", own), nullptr);
    EXPECT_NE(shown("sp_icon_right", own), nullptr);
    // The tick replaces the box before the prize is added. At 2.65 seconds the box is gone and the
    // stock unchanged; at 3.25 seconds, past the 3.17 second mark, the hammer is there.
    EXPECT_EQ(count("hammer"), hammers);
    stepSeconds(0.6);  // 3.17 s after the lanes
    EXPECT_EQ(count("hammer"), hammers + 1);
    EXPECT_EQ(g->gift_box_skin, "wood_box6");
    EXPECT_EQ(text_of("trans_language_car_racing_desc", d), "Well done! You won the race.");
    ASSERT_TRUE(tap_shown("button_close", d));
    stepFrames(1);

    open("race_type_pass15");
    EXPECT_NE(child_of<DialogPubRaceStart>(layer), nullptr) << "taken: the next race is on offer";
    // Four seconds run past the moment at which the prize was granted the first time, so a second
    // grant would show up here.
    stepSeconds(4);
    EXPECT_EQ(count("hammer"), hammers + 1) << "granted once";
}

TEST_F(Pass15Test, APlacesBoxBadgeAndTipAndNoTipBelowThirdPlace) {
    ASSERT_TRUE(enter(cars()));
    prepare(5, 5, {15, 3, 2, 1});  // the player second behind a finisher
    open("race_type_pass15");
    DialogRacePass15* d = dialog();
    ASSERT_NE(d, nullptr);
    // The scores in order are 15, 5, 3, 2 and 1, so second place is the player's own row. The
    // lookup goes by rank because the test is about the place, not about who holds it.
    const UserInfo& second = cars().list_user[index_of(false, 2)];
    plat::Node* two = lane(d, index_of(false, 2));
    ASSERT_NE(shown("node_pass15_award", two), nullptr);
    EXPECT_EQ(shown("week_rank_ranking_2", two), nullptr);
    stepSeconds(1.15);
    EXPECT_NE(shown("week_rank_ranking_2", two), nullptr);
    ASSERT_TRUE(tap_shown("button_pass_award", two));
    plat::Node* tip = shown("node_click_award_content", d);
    ASSERT_NE(tip, nullptr);
    // The tip sits 75 above its lane. For slot 2 that is 900 - 300 = 600, against 525 for the lane
    // itself.
    EXPECT_EQ(tip->getPosition(), plat::Vec2(1540, second.slot <= 4 ? 900 - 150 * second.slot : 150));
    EXPECT_EQ(d->open_tip_slot, second.slot);
    ASSERT_TRUE(tap_shown("button_pass_award", two));
    EXPECT_EQ(shown("node_click_award_content", d), nullptr) << "a second tap closes it";

    plat::Node* first = lane(d, index_of(false, 1));
    EXPECT_EQ(car_x(first), 1110) << "opened at the finish";
    EXPECT_NE(shown("sp_icon_right", first), nullptr);
    EXPECT_EQ(shown("node_pass15_award", first), nullptr);

    plat::Node* fourth = lane(d, index_of(false, 4));
    EXPECT_EQ(shown("node_pass15_award", fourth), nullptr);
    ASSERT_TRUE(tap_shown("button_pass_award", fourth));
    EXPECT_EQ(shown("node_click_award_content", d), nullptr) << "no award row for a fourth place";
}

}  // namespace
