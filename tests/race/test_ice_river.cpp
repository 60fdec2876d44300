// The ice river: its matching count, the river in its three modes and the
// end dialog's coins.
#include "RaceDialogTest.h"
#include "engine/Sprite.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogRaceThroughIceRiver.h"
#include "race/DialogRaceThroughIceRiverEnd.h"
#include "race/DialogRaceThroughIceRiverMatching.h"
#include "race/RaceDialogs.h"

using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Follows the ice river from matching to payout. The race record decides a crossing, splitting the
// players into list_user and list_user_removed; the dialog then plays what has been decided, in
// the mode handed over through dialog_argument. So a scenario changes the record first, opens the
// river second and steps time third, checking the heads at moments between the stages of the
// animation. The award is granted by the end dialog and not by the river, which matters when the
// river is closed early.
class IceRiverTest : public RaceDialogTest {
protected:
    void SetUp() override {
        RaceDialogTest::SetUp();
        // Every head picture the players may wear.
        const std::string picture = plat::FileUtils::getInstance()->getStringFromFile("platform/rgb_3x1.png");
        for (int i = 0; i <= 70; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "baby/user_icon/user_icon_%02d.png", i);
            asset(name, picture);
        }
        // A fixed seed makes whatever draws from std::rand repeat from run to run.
        std::srand(7);
    }
    static UserRaceInfo& river() { return race("race_type_through_ice_river"); }
    DialogRaceThroughIceRiver* dialog() { return child_of<DialogRaceThroughIceRiver>(layer); }
    // The river as the result panel or the level-start dialog opens it.
    DialogRaceThroughIceRiver* open_as(const char* mode) {
        // The mode travels in this shared field, so it has to be set before the screen is opened.
        g->dialog_argument = mode;
        SceneRouter::open_screen(race_dialogs::kIceRiver, layer, 1999, nullptr);
        return dialog();
    }
    // Levels won in a row in the race.
    static void win(int levels) {
        for (int i = 0; i < levels; ++i) river().of_succ_add_score(1);
    }
    static plat::Node* point(plat::Node* d, int k) { return find("panel_point" + std::to_string(k), d); }
    // False means that the tour has been seen; scenarios that time a crossing set it so that the
    // tour does not come first.
    static void seen_the_tour() { plat::UserDefault::getInstance()->setBoolForKey("race_through_ice_river_first", false); }
};

// Entered but with no level won, so the player stands at point 1 of the full field. The river
// plays its tour here, and no end dialog may follow, as nothing has been won.
TEST_F(IceRiverTest, FromTheIconTheRiverShowsTheFieldAndToursOnce) {
    ASSERT_TRUE(enter(river()));
    open("race_type_through_ice_river");
    DialogRaceThroughIceRiver* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->open_mode, "show");
    EXPECT_TRUE(d->first_show);
    EXPECT_EQ(text_of("label_player", d), "100/100");
    EXPECT_EQ(text_of("label_level", d), "0/7");
    EXPECT_EQ(text_of("trans_language_fantasy_space_rule4", d), "Win 7 levels in a row to cross the river.");
    EXPECT_EQ(point(d, 1)->getChildrenCount(), 30u) << "at most 30 heads";
    EXPECT_NE(point(d, 1)->getChildByName("sp_head_icon0"), nullptr);
    stepSeconds(1);
    // The default of true would come back if nothing had been stored, so false proves that the
    // flag was written.
    EXPECT_FALSE(plat::UserDefault::getInstance()->getBoolForKey("race_through_ice_river_first", true));
    stepSeconds(4);
    EXPECT_EQ(child_of<DialogRaceThroughIceRiverEnd>(d), nullptr);
    ASSERT_TRUE(tap_shown("button_close", d));
    stepSeconds(1);
    EXPECT_EQ(dialog(), nullptr);
    open("race_type_through_ice_river");
    EXPECT_FALSE(dialog()->first_show) << "the tour runs once";
}

TEST_F(IceRiverTest, AWonLevelCrossesBreaksTheBlockAndThinsTheField) {
    ASSERT_TRUE(enter(river()));
    seen_the_tour();
    win(1);
    const size_t in = river().list_user.size();
    const size_t out = river().list_user_removed.size();
    // Somebody must have been removed, or the later check for heads left behind at point 1 would
    // have nobody to find.
    ASSERT_GT(out, 0u);
    DialogRaceThroughIceRiver* d = open_as("succ");
    ASSERT_NE(d, nullptr);
    // The label opens with the field as it was before the crossing, survivors and removed
    // together, and drops to the survivors at the end.
    EXPECT_EQ(text_of("label_player", d), std::to_string(in + out) + "/100");
    EXPECT_EQ(text_of("trans_language_fantasy_space_rule4", d), "Win 6 more levels in a row to cross the river.");
    ASSERT_NE(point(d, 1)->getChildByName("sp_head_icon0"), nullptr);
    stepSeconds(1.4);
    EXPECT_NE(point(d, 2)->getChildByName("sp_head_icon0"), nullptr) << "the player crossed";
    stepSeconds(1.8);
    EXPECT_GT(point(d, 2)->getChildrenCount(), 1u) << "survivors followed";
    EXPECT_GT(point(d, 1)->getChildrenCount(), 0u) << "the removed stayed behind";
    EXPECT_EQ(shown("sp_block_0", d), nullptr) << "the block broke";
    EXPECT_EQ(self(river())->score_shown, 1) << "shown, without the crush picture too";
    stepSeconds(0.5);
    EXPECT_EQ(text_of("label_player", d), std::to_string(in) + "/100");
}

// Three wins put the player on point 4. After the loss the survivors go on to point 5 without the
// player, and closing the dialog leaves a race that stays shut for half an hour.
TEST_F(IceRiverTest, ALostLevelDropsThePlayerAndTheRiverOpensAgainLater) {
    ASSERT_TRUE(enter(river()));
    seen_the_tour();
    win(3);
    river().of_fail();
    ASSERT_TRUE(river().just_failed);
    river().just_failed = false;  // the opener clears it
    DialogRaceThroughIceRiver* d = open_as("fail");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_of("trans_language_fantasy_space_rule4", d), "You fell into the river. Try again later!");
    EXPECT_EQ(shown("sp_desc_frame", d), nullptr);
    EXPECT_NE(point(d, 4)->getChildByName("sp_head_icon0"), nullptr) << "the player's head on the next point";
    stepSeconds(3.2);
    EXPECT_NE(point(d, 4)->getChildByName("sp_head_icon0"), nullptr) << "the player does not cross";
    EXPECT_GT(point(d, 5)->getChildrenCount(), 0u);
    // Blocks are numbered one below the point being left: block 0 breaks on the way from point 1,
    // block 3 on the way from point 4.
    EXPECT_EQ(shown("sp_block_3", d), nullptr);
    stepSeconds(0.9);
    EXPECT_NE(find("node_pos_center", d)->getScale(), 1.0f) << "the centre pulses";
    ASSERT_TRUE(tap_shown("button_close", d));
    stepFrames(1);

    EXPECT_EQ(river().of_get_race_state(), race_state_none);
    EXPECT_FALSE(river().of_can_entry_race());
    plat::Clock::set(plat::Clock::now() + 30 * 60);
    EXPECT_TRUE(river().of_can_entry_race()) << "open again after half an hour";
}

// Separates the grant from its display. The coins are added to the balance when the end dialog
// opens, while its label keeps the old balance until the coins have flown there.
TEST_F(IceRiverTest, TheSeventhWinOpensTheEndWhichGrantsItsShareOnceAndFliesIt) {
    ASSERT_TRUE(enter(river()));
    seen_the_tour();
    win(7);
    ASSERT_EQ(river().of_get_race_state(), race_state_won);
    const int64_t share = 10000 / static_cast<int64_t>(river().list_user.size());
    const int64_t coins = g->magic->money1;
    DialogRaceThroughIceRiver* d = open_as("succ");
    ASSERT_NE(d, nullptr);
    stepSeconds(3.9);
    EXPECT_EQ(child_of<DialogRaceThroughIceRiverEnd>(d), nullptr);
    // Moves from 3.9 s to 4.1 s, so the opening of the end dialog is pinned to that gap.
    stepSeconds(0.2);
    DialogRaceThroughIceRiverEnd* end = child_of<DialogRaceThroughIceRiverEnd>(d);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(g->magic->money1, coins + share) << "granted as it opens";
    EXPECT_EQ(text_of("label_coin_count_pub", end), std::to_string(coins));
    stepSeconds(0.6);
    EXPECT_EQ(text_of("label_coin", end), std::to_string(share));
    pressBack();
    stepFrames(1);
    EXPECT_EQ(child_of<DialogRaceThroughIceRiverEnd>(d), end) << "no continue before 3 s";
    // Brings the end dialog to just over 3 s, when its continue button becomes usable.
    stepSeconds(2.5);
    ASSERT_TRUE(tap_shown("button_continue", end));
    // The button goes away with the tap, so a second tap cannot start the flight again.
    ASSERT_EQ(shown("button_continue", end), nullptr);
    stepSeconds(2.3);
    EXPECT_EQ(text_of("label_coin_count_pub", end), std::to_string(coins + share)) << "every chunk arrived";
    EXPECT_EQ(shown("sp_end_gold", end), nullptr);
    stepSeconds(1.3);
    EXPECT_EQ(dialog(), nullptr) << "the end reports; the river closes both";
    EXPECT_EQ(g->magic->money1, coins + share);

    d = open_as("succ");
    stepSeconds(4.1);
    ASSERT_NE(child_of<DialogRaceThroughIceRiverEnd>(d), nullptr);
    // The award was used up by the first end dialog, so this one has a share of 0 to show.
    EXPECT_EQ(text_of("label_coin", child_of<DialogRaceThroughIceRiverEnd>(d)), "0");
    EXPECT_EQ(g->magic->money1, coins + share) << "granted once";
}

// Closes the river at 2 s, before the end dialog that comes at about 4 s. Since that dialog does
// the granting, the coins stay out and the race stays won, even over restart(). The icon then
// leads to the end within 1.6 s, with no crossing to play.
TEST_F(IceRiverTest, ClosedBeforeTheEndOpensTheAwardWaitsForTheRaceIcon) {
    ASSERT_TRUE(enter(river()));
    seen_the_tour();
    win(7);
    const int64_t coins = g->magic->money1;
    DialogRaceThroughIceRiver* d = open_as("succ");
    stepSeconds(2);
    ASSERT_TRUE(tap_shown("button_close", d));
    stepSeconds(3);
    EXPECT_EQ(g->magic->money1, coins);
    EXPECT_EQ(river().of_get_race_state(), race_state_won);
    restart();
    open("race_type_through_ice_river");
    d = dialog();
    ASSERT_NE(d, nullptr);
    stepSeconds(1.6);
    EXPECT_NE(child_of<DialogRaceThroughIceRiverEnd>(d), nullptr);
    EXPECT_GT(g->magic->money1, coins);
}

TEST_F(IceRiverTest, AFieldOfFewerThanFourHeadsStillCrosses) {
    ASSERT_TRUE(enter(river()));
    seen_the_tour();
    std::vector<UserInfo> few;
    // Keeps the player wherever they stand in the list, and others while fewer than two are kept.
    // A player at the front leaves 2 entries, one behind two others leaves 3, and both are below
    // four.
    for (const UserInfo& u : river().list_user)
        if (u.is_self || few.size() < 2) few.push_back(u);
    river().list_user = few;
    win(1);
    // With no removed players either, the crossing has nothing but this small field to draw.
    river().list_user_removed.clear();
    DialogRaceThroughIceRiver* d = open_as("succ");
    ASSERT_NE(d, nullptr);
    stepSeconds(2);
    EXPECT_NE(point(d, 2)->getChildByName("sp_head_icon0"), nullptr);
}

// A score of 2 places the player on point 3. Points 1 and 2 are behind and stay silent, point 3
// tells the count, points 4 and 7 ask for a win, and from point 8, reached by the seventh
// crossing, the hint speaks of the coins.
TEST_F(IceRiverTest, PointHintsTellTheCountAheadAndNothingBehind) {
    ASSERT_TRUE(enter(river()));
    seen_the_tour();
    river().race_score_self = 2;
    open("race_type_through_ice_river");
    DialogRaceThroughIceRiver* d = dialog();
    ASSERT_NE(d, nullptr);
    const std::string count = std::to_string(river().list_user.size()) + " players are still in the race.";
    const struct {
        int point;
        std::string hint;  // "" for none
    } cases[] = {{1, ""}, {2, ""}, {3, count}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        // Hidden by hand, so that a hint left from the previous point cannot pass for a new one.
        find("node_hint", d)->setVisible(false);
        d->of_set_scroll_veiw_enabled(true);
        ASSERT_TRUE(tap_shown("button_click_" + std::to_string(c.point), d));
        EXPECT_EQ(shown("node_hint", d) != nullptr, !c.hint.empty());
        if (!c.hint.empty()) {
            EXPECT_EQ(text_of("label_hint_content", d), c.hint);
        }
    }
    stepSeconds(2.1);
    EXPECT_EQ(shown("node_hint", d), nullptr) << "the hint hides after 2 s";
    for (int k : {4, 7, 8, 9}) {
        SCOPED_TRACE(k);
        plat::Node* button = find("button_click_" + std::to_string(k), d);
        // The river dragged along until the point is on screen.
        const plat::Vec2 c = testsupport::worldCentre(find("scroll_view_race_through_ice_river", d));
        // Drags to the left until the button is no longer right of the view's centre. Six drags
        // are the limit, so a river that does not move ends in a failed tap and not in an endless
        // loop.
        for (int i = 0; i < 6 && button->convertToWorldSpace(plat::Vec2(0, 0)).x > c.x; ++i) {
            testsupport::swipe(c + plat::Vec2(400, 0), c - plat::Vec2(400, 0), 10);
            stepSeconds(0.5);
        }
        ASSERT_TRUE(tap_shown(button->getName(), d));
        EXPECT_EQ(text_of("label_hint_content", d),
                  k < 8 ? "Win the next level to get here." : "Cross the river to share the coins!");
    }
}

// The dialogs nest: start, matching, river. The race is entered by the matching's continue button
// and not by the start's, and closing the river removes the whole chain.
TEST_F(IceRiverTest, TheMatchingCountsToAHundredThenEntersAndOpensTheRiver) {
    river().of_reset_race_base_state();
    open("race_type_through_ice_river");
    auto* start = child_of<DialogPubRaceStart>(layer);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(tap_shown("button_continue", start));
    auto* matching = child_of<DialogRaceThroughIceRiverMatching>(start);
    ASSERT_NE(matching, nullptr);
    EXPECT_EQ(river().race_entry_state, 0) << "not entered yet";
    const struct {
        double at;
        const char* label;
    } steps[] = {{0.1, "2/100"}, {1.2, "50/100"}, {2.7, "97/100"}, {2.8, "100/100"}};
    double now = 0;
    for (const auto& s : steps) {
        // Steps by the difference to the previous moment and lands 0.01 s after the listed one:
        // 0.11 s first, then 1.10 s more to reach 1.21 s.
        stepSeconds(s.at - now + 0.01);
        now = s.at + 0.01;
        EXPECT_EQ(text_of("label_player", matching), s.label) << s.at;
        EXPECT_EQ(shown("button_continue", matching) != nullptr, s.at >= 2.8) << s.at;
    }
    pressBack();
    stepFrames(1);
    EXPECT_EQ(child_of<DialogRaceThroughIceRiverMatching>(start), matching) << "Back does nothing here";
    ASSERT_TRUE(tap_shown("button_continue", matching));
    EXPECT_EQ(river().race_entry_state, 1);
    EXPECT_EQ(river().list_user.size(), 100u);
    auto* d = child_of<DialogRaceThroughIceRiver>(matching);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->open_mode, "show");
    ASSERT_TRUE(tap_shown("button_close", d));
    stepSeconds(1);
    EXPECT_EQ(child_of<DialogPubRaceStart>(layer), nullptr) << "the river closed: every dialog of the chain goes";
}

}  // namespace
