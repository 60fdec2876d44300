#include <gtest/gtest.h>

#include "DesktopGameTest.h"
#include "engine/Clock.h"
#include "engine/Director.h"

namespace {

using GameTime = DesktopGameTest;

// The frames that build a screen in steps are stepped too, but the player
// neither acts in them nor counts them, and the clock stands: a run's frames
// and seconds of game time are the game's own.
TEST_F(GameTime, FramesOfABuildInStepsAreNoGameTime) {
    const int64_t start = plat::Clock::now();
    PlayerRun run = play_from_launch(1, 1, 600);
    ASSERT_TRUE(run.launched);
    ASSERT_TRUE(run.stuck.empty()) << run.stuck;
    plat::Director* director = plat::Director::getInstance();
    EXPECT_GT(director->getBuildFrames(), 0u) << "the first scene loads in steps";
    EXPECT_EQ(run.frames, 600u);
    EXPECT_EQ(director->getTotalFrames(), 600u);
    EXPECT_EQ(plat::Clock::now() - start, 10);
}

}  // namespace
