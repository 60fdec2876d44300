// Coming back from the background while a level runs.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "SceneTest.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "host/Host.h"

using testsupport::findNode;

// Of these states, just video_state_none leads to the pause dialog. A playing video turns into a
// rewarded one when more than 30 s have passed since its start: 31 s is enough, exactly 30 s is
// not.
TEST_F(SceneTest, ComingBackPausesTheLevelUnlessAVideoIsUnderWay) {
    struct Case {
        VideoState state;
        double seconds_since_start;
        VideoState state_after;
        bool pauses;
    } cases[] = {
        {video_state_none, 0, video_state_none, true},
        {video_state_playing, 31, video_state_rewarded, false},
        {video_state_playing, 30, video_state_playing, false},
        {video_state_rewarded, 100, video_state_rewarded, false},
        {video_state_failed, 100, video_state_failed, false},
    };
    // Has to run before the application is asked for, as the cast below expects an AppDelegate to
    // be there.
    application_entry_hook();
    auto* app = dynamic_cast<AppDelegate*>(plat::Application::getInstance());
    ASSERT_NE(app, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " after " + std::to_string(c.seconds_since_start));
        play(quiet());
        const double now = plat::Director::getInstance()->getTotalTime();
        g->magic->video_state = c.state;
        g->magic->video_second = now;
        app->applicationDidEnterBackground();
        // The clock is moved by hand and no frame is stepped, so a change of state can come from
        // the return to the foreground alone and not from the running scene.
        plat::Director::getInstance()->setTotalTime(now + c.seconds_since_start);
        app->applicationWillEnterForeground();
        EXPECT_EQ(g->magic->video_state, c.state_after);
        EXPECT_EQ(findNode("dialog_pause_current_gaming") != nullptr, c.pauses);
        plat::Director::getInstance()->reset();
        // g outlives the scene, so the state is cleared before the next case starts its level.
        g->magic->video_state = video_state_none;
    }
}

// By now video_state is back to none, which in the test above does open the pause dialog. What
// holds it back here is the gift that has not landed yet, so the assertion on
// is_video_gift_granting() is what gives the last check its meaning.
TEST_F(SceneTest, ComingBackWhileTheVideoGiftIsGrantedOpensNoPause) {
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    application_entry_hook();
    auto* app = dynamic_cast<AppDelegate*>(plat::Application::getInstance());
    play(quiet());
    view().do_video_active_end();  // the board announces the gift
    testsupport::tapNode("button_video_box_gaming");
    testsupport::sendHostMessage("VIDEO_PLAY_SUCC");
    // The result is taken at the next poll; the gift is still to land.
    for (int i = 0; i < 10 && g->magic->video_state != video_state_none; ++i) testsupport::stepFrames(1);
    ASSERT_TRUE(layer->is_video_gift_granting());
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_EQ(findNode("dialog_pause_current_gaming"), nullptr);
}
