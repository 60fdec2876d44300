// The cup-rank standings: medals, award boxes on the prize ranks, the own
// row pinned to the band, and its place in the start dialog's chain.
#include "RaceDialogTest.h"
#include "race/DialogCupRank.h"
#include "race/DialogPubRaceStart.h"
#include "skeleton/SkeletonAnimation.h"

using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Checks the thirty-row standings against scores that put the player on a chosen rank. The fixture
// supplies a drawable award box and enters the race, so that the icon leads to the list; a
// scenario then places the player, opens the list and waits until its rows are built. The player's
// row and its pinned copy share one job: one of them is visible at a time, depending on rank and
// scroll position. The start dialog's chain and the once-only head effect come last.
class CupRankTest : public RaceDialogTest {
protected:
    void SetUp() override {
        RaceDialogTest::SetUp();
        // An award box the rows can draw.
        auto* fu = plat::FileUtils::getInstance();
        // The atlas text names its page picture, so the picture keeps the name spine_test.png
        // while skeleton and atlas take the names of the box.
        asset("spine/box/spine_box_award.skel", fu->getStringFromFile("spine/spine_test.skel"));
        asset("spine/box/spine_box_award.atlas", fu->getStringFromFile("spine/spine_test.atlas"));
        asset("spine/box/spine_test.png", fu->getStringFromFile("spine/spine_test.png"));
        ASSERT_TRUE(enter(cup()));
    }
    static UserRaceInfo& cup() { return race("race_type_cup_rank"); }
    DialogCupRank* dialog() { return child_of<DialogCupRank>(layer); }
    DialogCupRank* open_built() {
        open("race_type_cup_rank");
        stepSeconds(1.5);
        return dialog();
    }
    // Works for ranks 1 to 30: rank - 1 of the 29 others get 20 points, the rest 0, and the player
    // 5. For rank 12 that is 11 ahead and 18 behind.
    static void place_player(int rank) {
        std::vector<int64_t> others(29, 0);
        for (int i = 0; i < rank - 1; ++i) others[static_cast<size_t>(i)] = 20;
        scores(cup(), 5, others);
    }
    static plat::Node* row(DialogCupRank* d, int k) { return find("cup_rank_content_" + std::to_string(k), d); }
};

TEST_F(CupRankTest, ThirtyRowsWithMedalsAndPrizeBoxes) {
    place_player(2);
    DialogCupRank* d = open_built();
    ASSERT_NE(d, nullptr);
    auto* view = dynamic_cast<plat::ui::ScrollView*>(find("view_cup_rank", d));
    // Rows are 135 apart: from 3910 down to -5 is 3915, or 29 steps of 135. Thirty rows take 4050,
    // and 10 more make 4060.
    EXPECT_EQ(view->getInnerContainerSize().height, 4060);
    EXPECT_EQ(row(d, 0)->getPosition(), plat::Vec2(0, 3910));
    EXPECT_EQ(row(d, 29)->getPosition(), plat::Vec2(0, -5));
    // Indexes start at 0, so k = 2 is the last medal, k = 9 is rank 10 with the last box, and k =
    // 10 has neither.
    struct Case {
        int k;
        const char* medal;  // "" for none
        float box_scale;    // 0: no box
    } cases[] = {{0, "cup_rank_ranking1", 0.25f}, {1, "cup_rank_ranking2", 0.25f}, {2, "cup_rank_ranking3", 0.25f},
                 {3, "", 0.2f},                   {9, "", 0.2f},                   {10, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        plat::Node* r = row(d, c.k);
        EXPECT_EQ(shown("label_ranking", r) == nullptr, *c.medal != 0);
        if (*c.medal) { EXPECT_NE(shown(c.medal, r), nullptr); }
        auto* box = dynamic_cast<plat::spine::SkeletonAnimation*>(find("spine_award_gift_box", r));
        EXPECT_EQ(box != nullptr, c.box_scale > 0);
        if (box) { EXPECT_FLOAT_EQ(box->getScale(), c.box_scale); }
        EXPECT_EQ(shown("button_award", r) != nullptr, c.box_scale > 0);
        EXPECT_EQ(shown("sp_rank_award", r) != nullptr, false) << "the placeholder goes: a box or nothing";
    }
    EXPECT_EQ(shown("sp_cup_rank_rank2", row(d, 1)) != nullptr, true) << "the player's row";
    EXPECT_EQ(find("label_rank_name", row(d, 1))->getColor(), plat::Color3B(31, 105, 174));
    EXPECT_EQ(shown("node_user_contnet", d), nullptr) << "rank 2: not pinned";
}

// Rank 12 is row index 11, which lies below the visible part when the list opens, so the pinned
// copy stands in for the hidden row.
TEST_F(CupRankTest, ALowRankIsPinnedToTheBandUntilScrolledIntoIt) {
    place_player(12);
    DialogCupRank* d = open_built();
    ASSERT_NE(d, nullptr);
    plat::Node* pinned = find("node_user_contnet", d);
    plat::Node* own = row(d, 11);
    ASSERT_NE(pinned, nullptr);
    EXPECT_TRUE(pinned->isVisible());
    EXPECT_EQ(pinned->getPositionY(), 137);
    EXPECT_FALSE(own->isVisible());
    EXPECT_EQ(text_of("label_ranking", pinned), "12");
    EXPECT_EQ(shown("button_award", pinned), nullptr) << "no prize at rank 12";

    auto* view = dynamic_cast<plat::ui::ScrollView*>(find("view_cup_rank", d));
    // At 0 percent the list is at its top and the row lies below the band, so the copy waits at
    // the lower edge, 137. At 100 the row has passed above and the copy waits at the upper edge,
    // 746. At 30 the row itself is in view, and pinned_y is not compared.
    struct Case {
        float percent;  // scrolled down
        bool row_shown;
        float pinned_y;
    } cases[] = {{30, true, 137}, {0, false, 137}, {100, false, 746}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        view->jumpToPercentVertical(c.percent);
        EXPECT_EQ(own->isVisible(), c.row_shown);
        EXPECT_EQ(pinned->isVisible(), !c.row_shown);
        if (!c.row_shown) { EXPECT_EQ(pinned->getPositionY(), c.pinned_y); }
    }
}

TEST_F(CupRankTest, TipsToggleByRowAndScrollingHidesThem) {
    place_player(6);
    DialogCupRank* d = open_built();
    ASSERT_NE(d, nullptr);
    plat::Node* tip = find("node_click_award_content", d);
    ASSERT_TRUE(tap_shown("button_award", row(d, 3)));
    EXPECT_TRUE(tip->isVisible());
    ASSERT_TRUE(tap_shown("button_award", row(d, 3)));
    EXPECT_FALSE(tip->isVisible());
    // Opened once more, so that the tap on the pinned box has a visible tip to move rather than
    // one to show.
    ASSERT_TRUE(tap_shown("button_award", row(d, 3)));
    const plat::Vec2 at_row = tip->getPosition();
    ASSERT_TRUE(tap_shown("button_award", find("node_user_contnet", d)));
    EXPECT_TRUE(tip->isVisible()) << "the pinned copy is another box";
    EXPECT_NE(tip->getPosition(), at_row);
    dynamic_cast<plat::ui::ScrollView*>(find("view_cup_rank", d))->jumpToPercentVertical(40);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(CupRankTest, StateZeroEntersFromTheStartDialogAndOtherwiseTheListOpensOnIt) {
    // The fixture has entered the race already; a fresh record with its entry state put back to 0
    // makes the icon lead to the start dialog.
    cup() = UserRaceInfo("race_type_cup_rank");
    cup().of_reset_race_base_state();  // entered at once; make it not entered
    cup().race_entry_state = 0;
    open("race_type_cup_rank");
    auto* start = child_of<DialogPubRaceStart>(layer);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(tap_shown("button_continue", start));
    stepFrames(1);
    EXPECT_EQ(cup().race_entry_state, 1);
    EXPECT_EQ(child_of<DialogPubRaceStart>(layer), nullptr) << "entered and closed, no list";
    EXPECT_EQ(dialog(), nullptr);

    // The level scene's case: entered already, the start dialog opens the list.
    g->dialog_argument = "race_type_cup_rank";
    start = DialogPubRaceStart::make(layer, 999, nullptr);
    ASSERT_TRUE(tap_shown("button_continue", start));
    auto* list = child_of<DialogCupRank>(start);
    ASSERT_NE(list, nullptr);
    stepSeconds(1);
    ASSERT_TRUE(tap_shown("button_close", list));
    stepFrames(1);
    EXPECT_EQ(child_of<DialogPubRaceStart>(layer), nullptr) << "closing the list closes both";
}

TEST_F(CupRankTest, TheHeadsPulseOnTheFirstOpeningOnly) {
    place_player(8);
    DialogCupRank* d = open_built();
    ASSERT_NE(d, nullptr);
    EXPECT_GT(find("node_user_icon", find("node_user_contnet", d))->getNumberOfRunningActions(), 0u);
    // The stored flag is what keeps the second opening still: it is set by the first and outlives
    // the dialog.
    EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey("dialog_cup_rack_head_effect", false));
    ASSERT_TRUE(tap_shown("button_close", d));
    stepFrames(1);
    d = open_built();
    EXPECT_EQ(find("node_user_icon", find("node_user_contnet", d))->getNumberOfRunningActions(), 0u);
    // 38 hours are the 14 left of a Tuesday at 10:00 and the 24 of Wednesday.
    EXPECT_EQ(text_of("label_time", d), "38:00:00") << "to the end of Wednesday";
}

}  // namespace
