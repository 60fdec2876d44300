// The top bar, the bottom bar's boosters, charge meter and video gift box,
// and the role's reactions.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTest.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/Host.h"
#include "skeleton/SkeletonAnimation.h"
#include "support/Skeletons.h"

using testsupport::findNode;
using testsupport::sendHostMessage;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

namespace {

// A name that is not found and a node that is not a TextBMFont both come back as "?", because
// dynamic_cast turns a null or foreign node into null. A missing label then fails the comparison
// with a readable value instead of crashing the test.
std::string text_of(plat::Node* root, const std::string& name) {
    auto* t = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(root, name));
    return t ? t->getString() : "?";
}

// The touch button is looked up inside the booster's own node, as the same child name is used
// under both "node_magic_hammer" and "node_magic_bomb".
void tap_booster(const std::string& name) {
    tapNode(PUI::of_find_by_name(findNode("node_magic_" + name), "button_magic_for_touch"));
}

// Both fields have to match: a cell counts when its symbol is 8 and its tool is 5. The board's
// cells are read, not the sprites, so a gift still on its way is not counted until the board holds
// it.
int colour_bombs() {
    int n = 0;
    for (int r = 0; r < g->board->row_count; ++r)
        for (int c = 0; c < g->board->column_count; ++c)
            n += g->board->cells[r][c]->symbol == 8 && g->board->cells[r][c]->tool == 5;
    return n;
}

}  // namespace

// The two labels follow different moments of one move. The move count drops as soon as the swap is
// taken, 10 to 9, while the goal count waits for the three cleared pieces to arrive, 6 to 3.
TEST_F(SceneTest, TheTopBarFollowsRealMovesAndGoalCounts) {
    testsupport::PlayLevel level = quiet(10);
    level.goals = "[target_s0]6[target_s0]";
    play(level);
    plat::Node* bar = findNode("node_gaming_ui");
    plat::Node* slot = PUI::of_find_by_name(findNode("node_one_targets"), "sp_target_single_0");
    EXPECT_EQ(text_of(bar, "label_level"), "1");
    EXPECT_EQ(text_of(bar, "label_moves"), "10");
    EXPECT_EQ(text_of(slot, "label_real"), "6");
    drag({0, 2}, {1, 2});
    stepSeconds(0.2);
    EXPECT_EQ(text_of(bar, "label_moves"), "9");
    EXPECT_EQ(text_of(slot, "label_real"), "6") << "the pieces are still flying";
    ASSERT_TRUE(settle());
    // The goal label is changed by the flights, so it gets another second after the board has
    // settled.
    stepSeconds(1);
    EXPECT_EQ(text_of(slot, "label_real"), "3");
    // Three pieces are still needed, so the mark for a finished goal has to stay hidden.
    EXPECT_FALSE(PUI::of_find_by_name(slot, "sp_right")->isVisible());
}

TEST_F(SceneTest, ABoosterArmedInTheBottomBarIsUsedOnACellAndASecondTapUnarms) {
    play(quiet());
    item("hammer").count = 2;
    tap_booster("hammer");
    EXPECT_TRUE(item("hammer").is_selected);
    EXPECT_TRUE(PUI::of_find_by_name(findNode("node_magic_hammer"), "node_magic_selected")->isVisible());
    tap_booster("hammer");
    EXPECT_FALSE(item("hammer").is_selected);

    // Arming the bomb takes the hammer's place, and arming the hammer again takes the bomb's. The
    // tap on the cell therefore spends a hammer, and its count goes from 2 to 1.
    tap_booster("hammer");
    tap_booster("bomb");
    EXPECT_FALSE(item("hammer").is_selected) << "one booster at a time";
    EXPECT_TRUE(item("bomb").is_selected);
    tap_booster("hammer");
    tap({2, 2});
    EXPECT_EQ(item("hammer").count, 1);
    EXPECT_FALSE(item("hammer").is_selected);
    ASSERT_TRUE(settle());
    EXPECT_EQ(text_of(findNode("node_magic_hammer"), "label_magic_count"), "1");
    EXPECT_EQ(g->moves_used, 0) << "a booster costs no move";
}

// With a count of 0 the tap opens the shop dialog instead of arming the booster. The purchase
// takes 3900 of the 5000 coins and adds three bombs; the level stands still until the dialog is
// closed.
TEST_F(SceneTest, ABoosterWithNoneLeftOffersItsPurchaseWhichResumesTheLevel) {
    play(quiet());
    item("bomb").count = 0;
    g->magic->money1 = 5000;
    tap_booster("bomb");
    ASSERT_NE(findNode("dialog_buy_magic"), nullptr);
    EXPECT_FALSE(layer->running);
    EXPECT_FALSE(item("bomb").is_selected);
    ASSERT_TRUE(tapNode("button_buy"));
    EXPECT_EQ(item("bomb").count, 3);
    EXPECT_EQ(g->magic->money1, 5000 - 3900);
    EXPECT_EQ(text_of(findNode("node_magic_bomb"), "label_magic_count"), "3");
    ASSERT_TRUE(tapNode("button_close"));
    EXPECT_TRUE(layer->running);
}

// The expected fills fit an angle of 0.1 + 340 * min(count / need, 1) degrees, divided by 3.6 to
// get a percentage. For 150 of 300 that is 170.1 degrees or 47.25 %, for 0 it is 0.1 degrees, and
// 600 is capped at 340.1 degrees or 94.4722 %.
TEST_F(SceneTest, TheChargeMeterFillsByTheCountAndItsPointerShowsOnlyAboveZero) {
    struct Case {
        int count;
        float fill;
        bool pointer;
    } cases[] = {{150, 47.25f, true}, {0, 100.0f / 3600, false}, {600, 94.4722f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The level is prepared and the scene opened in two steps, so that the charge values are
        // in place before the bottom bar is built from them.
        prepare(quiet());
        g->magic->charge_enabled = true;
        g->magic->charge_need = 300;
        g->magic->charge_count = c.count;
        open_scene("from_layermenu");
        stepSeconds(0.3);
        EXPECT_NEAR(layer->bottom_bar->charge_progress->getPercentage(), c.fill, 0.01);
        plat::Node* pointer = findNode("node_fire_progress");
        EXPECT_EQ(pointer->isVisible(), c.pointer);
        // Adding 360 before fmod brings a negative rotation into 0 to 360, so that either way of
        // writing the same angle passes. One percent of the meter is 3.6 degrees.
        EXPECT_NEAR(std::fmod(pointer->getRotation() + 360.0f, 360.0f), c.fill * 3.6f, 0.05);
        plat::Director::getInstance()->reset();
    }
}

TEST_F(SceneTest, TheVideoGiftBoxGrantsSpecialsBeforeTheWinAndCoinsAfterIt) {
    // The host has to answer this call for a video to count as started;
    // WithoutAHostVideoTheGiftBoxWaitsForNothing shows the same tap without it.
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    play(quiet());
    auto* box = dynamic_cast<plat::ui::Button*>(findNode("button_video_box_gaming"));
    EXPECT_FALSE(box->isEnabled());
    view().do_video_active_end();  // the board announces the gift
    ASSERT_TRUE(box->isEnabled());
    tapNode(box);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(g->magic->video_state, video_state_playing);
    EXPECT_TRUE(layer->is_video_gift_granting());
    stepSeconds(1);
    sendHostMessage("VIDEO_PLAY_SUCC");
    // The message is not acted on at once but picked up by a poll, so a few frames have to pass
    // before the state is read.
    stepFrames(7);
    EXPECT_EQ(g->magic->video_state, video_state_none) << "the result is taken";
    ASSERT_TRUE(settle(10));
    EXPECT_EQ(colour_bombs(), 1);
    EXPECT_FALSE(layer->is_video_gift_granting()) << "the gift has landed";

}

// The goal is three pieces, which the one swap clears. The gift is announced before the swap, but
// the box is tapped after the win, and that turns the reward from a special piece into coins.
TEST_F(SceneTest, AVideoGiftAfterTheGoalsAreMetPaysThirtyCoins) {
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    testsupport::PlayLevel level = quiet();
    level.goals = "[target_s0]3[target_s0]";
    play(level);
    auto* box = dynamic_cast<plat::ui::Button*>(findNode("button_video_box_gaming"));
    view().do_video_active_end();
    drag({0, 2}, {1, 2});
    for (int i = 0; i < 300 && !view().is_succ; ++i) stepFrames(1);
    ASSERT_TRUE(view().is_succ);
    // Read after the win, so that the difference of 30 is the gift's alone.
    const int64_t coins = g->magic->money1;
    tapNode(box);
    sendHostMessage("VIDEO_PLAY_SUCC");
    stepFrames(7);
    EXPECT_EQ(g->magic->money1, coins + 30);
    EXPECT_NE(findNode("dialog_award_pub"), nullptr);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(view().need_video_gift_create);
}

// The two waits lie on either side of the 30 s limit: at 29.5 s nothing has been granted, and at
// 30.5 s the wait is over although the host sent no result.
TEST_F(SceneTest, AVideoThatNeverAnswersCountsAsWatchedAndAFailedOneGivesNothing) {
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    play(quiet());
    auto* box = dynamic_cast<plat::ui::Button*>(findNode("button_video_box_gaming"));
    view().do_video_active_end();
    tapNode(box);
    stepSeconds(29.5);
    EXPECT_FALSE(view().need_video_gift_create);
    stepSeconds(1);
    EXPECT_EQ(g->magic->video_state, video_state_none);
    EXPECT_FALSE(layer->is_video_gift_granting()) << "the poll has ended";

    ASSERT_TRUE(settle(10));
    view().do_video_active_end();
    // Counted anew after the board has settled, because the first half of the test may have left a
    // colour bomb behind.
    const int bombs = colour_bombs();
    tapNode(box);
    sendHostMessage("VIDEO_PLAY_FAIL");
    stepFrames(7);
    EXPECT_EQ(g->magic->video_state, video_state_none);
    EXPECT_FALSE(view().need_video_gift_create);
    EXPECT_EQ(colour_bombs(), bombs);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isVisible()) << "no video can play here";
}

TEST_F(SceneTest, WithoutAHostVideoTheGiftBoxWaitsForNothing) {
    play(quiet());
    auto* box = dynamic_cast<plat::ui::Button*>(findNode("button_video_box_gaming"));
    view().do_video_active_end();
    tapNode(box);
    EXPECT_FALSE(layer->is_video_gift_granting());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(g->magic->video_state, video_state_none);
}

// The one swap sets off several reactions, and they have to follow each other instead of cutting
// in: idle_look at 0.2 s, nervous1 at 1.2 s and nervous2 at 2.2 s.
TEST_F(SceneTest, TheRoleReactsOnceInTwoSecondsAndSettlesIntoTheLevelsState) {
    // Set up before play(), which builds the top bar and its role, and held in a local so that it
    // lasts until the test ends.
    testsupport::ScopedSkeleton role(g->baby_skeleton, {"idle_normal", "idle_look", "idle_stay", "nervous1", "nervous2",
                                                        "happy1", "happy2", "happyC", "fail"});
    play(quiet(5));
    plat::spine::SkeletonAnimation* spine = layer->top_bar->role_spine;
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(testsupport::currentAct(spine), "idle_normal");
    drag({0, 2}, {1, 2});  // 4 moves left; three pieces fly to their goal
    stepSeconds(0.2);
    EXPECT_EQ(testsupport::currentAct(spine), "idle_look");
    stepSeconds(1);
    EXPECT_EQ(testsupport::currentAct(spine), "nervous1");
    stepSeconds(1);
    EXPECT_EQ(testsupport::currentAct(spine), "nervous2");
    // The last act loops on track 0, so it is the lasting state and not another passing reaction.
    EXPECT_TRUE(spine->getCurrent(0)->getLoop());
}
