// Touches, the level clock and its warnings.
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "engine/Director.h"
#include "game/DialogAskGoon.h"

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;

// After 2.5 s two whole seconds have been counted, 12 to 10, and the half second keeps the check
// clear of a tick. Ten seconds left plays the time-out sound once; nine warnings follow on the way
// to 0.
TEST_F(SceneTest, ATimedLevelCountsDownWithItsWarningsAndIsLostByTime) {
    testsupport::PlayLevel level = quiet(0);
    level.time = 12;
    level.number = 12;
    play(level);
    clear_sounds();
    stepSeconds(2.5);
    EXPECT_EQ(g->time_left, 10);
    EXPECT_EQ(played("music/sound_time_out.mp3"), 1);
    EXPECT_EQ(played("music/sound_warning.mp3"), 0);
    stepSeconds(9.5);
    EXPECT_EQ(g->time_left, 0);
    EXPECT_EQ(played("music/sound_warning.mp3"), 9);
    EXPECT_FALSE(layer->running) << "the clock stops counting";
    EXPECT_EQ(played("music/sound_time_over.mp3"), 1);
    ASSERT_TRUE(wait_for("dialog_continue_csb", 3));
    // The name belongs to the loaded layout, whose parent is the dialog object that holds the
    // reason.
    auto* offer = dynamic_cast<DialogAskGoon*>(findNode("dialog_continue_csb")->getParent());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->reason, "fail_time_out");
    EXPECT_EQ(g->time_left, 0);
}

// play() is told not to wait for the start. The same drag is repeated once the level has started
// and then costs a move, which shows that the first one was refused for its timing and not for its
// cells.
TEST_F(SceneTest, TouchesBeforeTheStartAreTakenButDoNothing) {
    testsupport::PlayLevel level = quiet();
    level.number = 12;
    play(level, "from_layermenu", false);
    const std::string before = colours();
    drag({0, 2}, {1, 2});
    stepSeconds(0.5);
    EXPECT_EQ(colours(), before);
    EXPECT_EQ(g->moves_used, 0);
    ASSERT_TRUE(started());
    drag({0, 2}, {1, 2});
    EXPECT_EQ(g->moves_used, 1);
}

// A move of 0.05 of a cell stays below the threshold, so the board hears nothing until the finger
// lifts a full cell away. The hint move at the end shows that the held-back touch leaves the input
// usable.
TEST_F(SceneTest, ADragShorterThanATenthOfACellIsHandedOnOnlyAtTheRelease) {
    play(quiet());
    plat::GLView* glview = plat::Director::getInstance()->getOpenGLView();
    const float cell = view().cell_width;
    const plat::Vec2 from = at(0, 2), to = at(1, 2);

    glview->handleTouchBegan(1, from);
    glview->handleTouchMoved(1, from + plat::Vec2(0, 0.05f * cell));
    EXPECT_FALSE(view().is_lock) << "not yet passed on";
    glview->handleTouchEnded(1, to);
    EXPECT_TRUE(view().is_lock) << "the release swaps";
    ASSERT_TRUE(settle());

    const int64_t used = g->moves_used;
    ASSERT_TRUE(hint());
    EXPECT_EQ(g->moves_used, used + 1);
}
