// The result panel of a lost level and the rewarded-video box that may come
// before either result panel.
#include "EntryTest.h"
#include "dialog/DialogGiftShow.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTask.h"
#include "event/ReduzTreasure.h"
#include "race/UserRaceInfo.h"

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

const char kBox[] = "csb_dialog_finish_show_video_box";

}  // namespace

// One pass with counted lives and one with unlimited lives, where the loss takes no life and the
// life-loss sprite stays hidden.
TEST_F(EntryTest, TheFailPanelShowsTheLostLifeAndItsRetryPlaysAgainOnce) {
    for (bool unlimited : {false, true}) {
        SCOPED_TRACE(unlimited);
        // An end time on the clock, not a duration; zero means no unlimited lives.
        wallet().life_free_second = unlimited ? plat::Clock::now() + 3600 : 0;
        play_from_map(losable(12));
        // Read rather than taken as zero, because the second pass starts on the folder the first
        // one saved its loss to.
        const int64_t fails = g->continue_fail_count;
        ASSERT_TRUE(lose());
        const int64_t lives = wallet().life;
        ASSERT_TRUE(tap_shown("button_close"));
        ASSERT_TRUE(wait_for("dialog_fail", 1));
        EXPECT_EQ(wallet().life, unlimited ? lives : lives - 1);
        EXPECT_EQ(shown("sp_life_reduce") != nullptr, !unlimited);
        // The saved text must hold the new count already when the panel appears: from 0 earlier
        // fails it reads 1, with the win count at 0.
        EXPECT_EQ(PF::read_string("pub_key_count_continue"),
                  "[pub_key_count_continue_succ]0[pub_key_count_continue_succ]\r\n"
                  "[pub_key_count_continue_fail]" +
                      std::to_string(fails + 1) + "[pub_key_count_continue_fail]\r\n");
        // The old and the new game layer share one node name, so the pointer is what tells them
        // apart.
        LayerGame* first = layer;
        plat::Node* retry = shown("button_retry");
        ASSERT_NE(retry, nullptr);
        testsupport::tapNode(retry);
        // The second tap falls in the half second while the panel leaves; it must not start
        // another level.
        testsupport::tapNode(retry);
        stepSeconds(0.4);
        EXPECT_EQ(findNode("layer_game_current"), first) << "the panel leaves for 0.5 s first";
        // 0.4 s plus 0.2 s passes the half second, so the new layer must be in place.
        stepSeconds(0.2);
        auto* again = dynamic_cast<LayerGame*>(findNode("layer_game_current"));
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, first);
        EXPECT_EQ(g->level_number, 12);
        stepSeconds(1);
        EXPECT_EQ(findNode("layer_game_current"), again) << "one retry";
        EXPECT_EQ(wallet().life, unlimited ? lives : lives - 1) << "the retry costs no second life";
        plat::Director::getInstance()->reset();
        new_process();
    }
}

// With a streak of 3 at stake the first close only warns and the second gives up. The treasure
// dialog then comes alone, and closing it brings the fail panel.
TEST_F(EntryTest, ABrokenTreasureStreakShowsTheTreasureBeforeTheFailPanel) {
    g->treasure->time_begin = plat::Clock::now() - 60;
    g->treasure->time_end = plat::Clock::now() + 3600;
    g->treasure->level_succ_continue_count = 3;
    play_from_map(losable(12));
    ASSERT_TRUE(lose());
    ASSERT_TRUE(tap_shown("button_close"));
    EXPECT_NE(shown("node_info_will_lost"), nullptr) << "the streak is at stake";
    ASSERT_TRUE(tap_shown("button_close"));
    ASSERT_TRUE(wait_for("dialog_treasure_show", 1));
    EXPECT_EQ(findNode("dialog_fail"), nullptr);
    // Keeps the streak as it stood before the loss.
    EXPECT_EQ(g->treasure->level_succ_continue_count_last, 3);
    ASSERT_TRUE(tap_shown("button_close", findNode("dialog_treasure_show")));
    EXPECT_TRUE(wait_for("dialog_fail", 1));
}

TEST_F(EntryTest, ADropOutOfTheIceRiverRaceShowsItsDialogOnce) {
    // In the ice river race, which a lost level leaves.
    g->race_through_ice_river->race_entry_state = 1;
    g->race_through_ice_river->race_time_end = plat::Clock::now() + 3600;
    play_from_map(losable(12));
    ASSERT_TRUE(lose());
    ASSERT_TRUE(tap_shown("button_close"));
    EXPECT_NE(shown("node_info_will_lost"), nullptr) << "the race is at stake";
    ASSERT_TRUE(tap_shown("button_close"));
    ASSERT_TRUE(wait_for("dialog_fail", 1));
    // Here the race dialog and the fail panel are up together, unlike the treasure dialog, which
    // holds the panel back.
    EXPECT_NE(findNode("csb_dialog_main_through_ice_river"), nullptr);
    // The flag is down by the time the dialog is up, so the drop-out is no longer marked as news
    // to show.
    EXPECT_FALSE(g->race_through_ice_river->just_failed);
}

// --- the rewarded-video box ----------------------------------------------------------------

class VideoBoxTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        // Starting a video gives no outcome, so it stays pending until the test sends the host
        // message or the wait for an answer runs out.
        host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    }
    // May be called again in the middle of a test to change the answer, as when a failed video
    // leaves no other to play.
    void videos(bool can_play) {
        host().answerLong("of_vedio_can_play", can_play ? 1 : 0, plat::host::sig::kTextToLong);
    }
    // A won level 21: the box shows before the panel.
    void to_box() {
        videos(true);
        play_from_map(winnable(21));
        // Waits for the box in place of the win panel; the next check makes sure the panel has not
        // come along with it.
        ASSERT_TRUE(win(kBox));
        ASSERT_EQ(findNode("dialog_succ"), nullptr);
    }
};

TEST_F(VideoBoxTest, AWatchedVideoOpensTheBoxForSixtyToOneHundredTenCoinsAndThenThePanelOnce) {
    to_box();
    // Taken while the box is up, after the win, so what is compared later is just what the box and
    // the panel add.
    const int64_t coins = wallet().money1, plays = g->task->today_real_play;
    plat::Node* box_button = shown("button_video_box_gaming", findNode(kBox));
    ASSERT_NE(box_button, nullptr);
    testsupport::tapNode(box_button);
    testsupport::tapNode(box_button);
    EXPECT_EQ(host().countOf("of_vedio_play"), 1u) << "two taps start one video";
    testsupport::sendHostMessage("VIDEO_PLAY_SUCC");
    // Enough frames for the coins and the gift dialog, but too few for the panel, which comes
    // about two seconds later.
    stepFrames(8);
    const int64_t won = wallet().money1 - coins;
    // The amount varies, so its range and step are checked: 60, 70 and so on up to 110 pass, 65
    // does not.
    EXPECT_GE(won, 60);
    EXPECT_LE(won, 110);
    EXPECT_EQ(won % 10, 0);
    auto* gift = child_of<DialogGiftShow>(layer);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(findNode("dialog_succ"), nullptr);
    // Back in this gap must neither bring the panel early nor set it up a second time.
    pressBack();  // while the box goes
    stepSeconds(2.1);
    EXPECT_NE(findNode("dialog_succ"), nullptr);
    EXPECT_EQ(findNode(kBox), nullptr);
    stepSeconds(3);
    int panels = 0;
    // findNode() gives a single node and would hide a duplicate, so the layer's children are
    // counted.
    for (plat::Node* child : layer->getChildren()) panels += child->getName() == "dialog_succ";
    EXPECT_EQ(panels, 1) << "the panel is set up once";
    EXPECT_EQ(g->task->today_real_play, plays + 1);
    EXPECT_EQ(g->continue_succ_count, 1);
    EXPECT_EQ(wallet().money1, coins + won) << "the gift dialog shows the coins, grants none";
}

// While another video can play the box stays, and close or Back leads on. In the third case it
// goes by itself, so that case's back value is not used.
TEST_F(VideoBoxTest, AFailedVideoKeepsTheOfferWhileAnotherCanPlayAndCloseOrBackGoOn) {
    struct Case {
        bool can_play_after;
        bool back;  // else the close button
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.can_play_after) + " " + std::to_string(c.back));
        to_box();
        const int64_t coins = wallet().money1;
        ASSERT_TRUE(tap_shown("button_video_ad_show", findNode(kBox)));
        // Changed after the video has started and before its failure arrives, so the box meets the
        // new answer when it handles the failure.
        videos(c.can_play_after);
        testsupport::sendHostMessage("VIDEO_PLAY_FAIL");
        stepFrames(8);
        EXPECT_EQ(wallet().money1, coins);
        if (c.can_play_after) {
            ASSERT_NE(findNode(kBox), nullptr);
            auto* again = dynamic_cast<plat::ui::Button*>(findNode("button_video_ad_show"));
            ASSERT_NE(again, nullptr);
            // The tap that started the failed video must not leave the button disabled, or the
            // offer could not be taken again.
            EXPECT_TRUE(again->isEnabled());
            if (c.back) {
                pressBack();
            } else {
                ASSERT_TRUE(tap_shown("button_close", findNode(kBox)));
            }
        }
        EXPECT_EQ(findNode(kBox), nullptr);
        EXPECT_NE(findNode("dialog_succ"), nullptr);
        plat::Director::getInstance()->reset();
        new_process();
    }
}

TEST_F(VideoBoxTest, AVideoWithoutAnAnswerCountsAsWatchedAfterThirtySeconds) {
    to_box();
    const int64_t coins = wallet().money1;
    ASSERT_TRUE(tap_shown("button_video_ad_show", findNode(kBox)));
    // One second short of the limit nothing is paid; the next step brings the wait to 30.5 s and
    // the coins must be there.
    stepSeconds(29);
    EXPECT_EQ(wallet().money1, coins);
    stepSeconds(1.5);
    EXPECT_GE(wallet().money1, coins + 60);
    stepSeconds(2.1);
    EXPECT_NE(findNode("dialog_succ"), nullptr);
}

// Each pass breaks one condition only: level 12 has a video but is too low, level 21 is high
// enough but has none.
TEST_F(VideoBoxTest, BelowLevelFifteenOrWithoutAVideoThePanelComesAtOnce) {
    for (int number : {12, 21}) {
        SCOPED_TRACE(number);
        videos(number != 21);
        play_from_map(winnable(number));
        ASSERT_TRUE(win());
        EXPECT_EQ(findNode(kBox), nullptr);
        plat::Director::getInstance()->reset();
        new_process();
    }
}

TEST_F(VideoBoxTest, BackAfterALossClosesTheBoxAndOpensNothingUnderThePanel) {
    testsupport::PlayLevel timer = losable(21, 10);
    // The top right cell starts at 1, so the single swap in lose() runs it out with nine of the
    // ten moves left.
    timer.timer = {"0,0,0,0,1", "0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0"};
    struct Case {
        const char* loss;
        testsupport::PlayLevel level;
    };
    for (const Case& c : {Case{"moves out", losable(21)}, Case{"bomb timer with moves left", timer}}) {
        SCOPED_TRACE(c.loss);
        videos(true);
        play_from_map(c.level);
        ASSERT_TRUE(lose());
        // One close is enough, as no streak or race is at stake here.
        ASSERT_TRUE(tap_shown("button_close"));
        ASSERT_TRUE(wait_for(kBox, 2));
        pressBack();
        stepFrames(2);
        EXPECT_EQ(findNode(kBox), nullptr);
        EXPECT_TRUE(wait_for("dialog_fail", 2));
        // A second Back, now on the fail panel, must not reach the game beneath and open its pause
        // dialog. The timer case still has moves, so the check does not rest on their having run
        // out.
        pressBack();
        stepFrames(2);
        EXPECT_EQ(findNode("dialog_pause_current_gaming"), nullptr);
        plat::Director::getInstance()->reset();
        new_process();
    }
}
