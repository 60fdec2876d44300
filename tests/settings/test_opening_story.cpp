// The opening story video of a first start, from the first scene's loading
// to level 1: the wait for the host, the video's end, the host's skip
// button, an error, and a host that never gets ready.
#include "SettingsTest.h"
#include "engine/ui/VideoPlayer.h"
#include "menu/LayerMenu.h"
#include "settings/DialogOpeningStory.h"

namespace {

using testsupport::sendHostMessage;
using testsupport::stepFrames;
using testsupport::stepSeconds;

// Plays a first start against a host whose readiness the test controls. launch() runs the menu
// scene until the story is open, video() and the two static checks then look the nodes up afresh
// at each call, and the host's recorded calls show when its skip button came and went.
class OpeningStoryTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        new_process(false);
        // Counts each question and says "done" once the count passes not_ready_answers. With 10,
        // questions 1 to 10 get 0 and the eleventh gets 1; with the default 0 the first already
        // gets 1. The number is read at the time of the call, so a test can set it after SetUp but
        // must do so before launch().
        host().answer("of_max_init_done", plat::host::sig::kLong, [this](const plat::host::HostCall&) {
            ++ready_asks;
            return plat::host::HostValue{ready_asks > not_ready_answers ? 1 : 0, {}};
        });
        for (const char* m : {"of_add_video_button_skip", "of_remove_video_button_skip"}) host().answerVoid(m);
    }
    // The first scene of a first start, up to the opened story.
    DialogOpeningStory* launch() {
        plat::Director::getInstance()->runWithScene(LayerMenu::createScene());
        // Gives up after 300 frames and returns null, so a story that never opens fails the test
        // instead of hanging it.
        for (int i = 0; i < 5 * 60; ++i) {
            stepFrames(1);
            // The name belongs to the layout's node; the dialog itself is its parent. The lookup
            // is checked for null before its parent is asked for.
            if (auto* story = dynamic_cast<DialogOpeningStory*>(testsupport::findNode("dialog_opening_story")
                                                                    ? testsupport::findNode("dialog_opening_story")->getParent()
                                                                    : nullptr))
                return story;
        }
        return nullptr;
    }
    // Null while there is no video node, so the tests also use it to tell whether the video has
    // begun.
    static plat::ui::VideoPlayer* video() {
        return dynamic_cast<plat::ui::VideoPlayer*>(testsupport::findNode("node_video_playing"));
    }
    static bool level_running() { return testsupport::findNode("layer_game_current") != nullptr; }
    static bool story_open() { return testsupport::findNode("dialog_opening_story") != nullptr; }

    int ready_asks = 0;
    int not_ready_answers = 0;  // "not done" answers before the first "done"
};

TEST_F(OpeningStoryTest, TheVideoStartsOnceTheHostIsReadyAndItsEndLeadsToLevelOne) {
    not_ready_answers = 10;
    DialogOpeningStory* story = launch();
    ASSERT_NE(story, nullptr);
    const double opened = plat::Director::getInstance()->getTotalTime();
    // A skip pressed before the video starts is forgotten.
    sendHostMessage("OPEN_STORY_PLAY_SKIP_CLICKED");
    // The message sets the flag at once, even with no video there. The start of the video has to
    // put it back to 0, or this early press would count as a skip.
    EXPECT_EQ(g->magic->story_skip_clicked, 1);
    while (!video() && plat::Director::getInstance()->getTotalTime() - opened < 3) stepFrames(1);
    ASSERT_NE(video(), nullptr);
    // Ten refusals cost about one second, so the questions come roughly a tenth of a second apart.
    // The tolerance leaves room for one more interval.
    EXPECT_NEAR(plat::Director::getInstance()->getTotalTime() - opened, 1.0, 0.15);
    EXPECT_EQ(g->magic->story_skip_clicked, 0);
    EXPECT_TRUE(video()->isPlaying());
    EXPECT_EQ(video()->getFileName(), "opening_story/open_story_fern_whistle.mp4");
    EXPECT_EQ(host().countOf("of_add_video_button_skip"), 1u);

    video()->complete();
    // The order at the end: within three frames the host's button is removed while the story is
    // still open, and the story itself goes in the next tenth of a second.
    stepFrames(3);
    EXPECT_EQ(host().countOf("of_remove_video_button_skip"), 1u);
    EXPECT_TRUE(story_open());
    stepSeconds(0.1);
    EXPECT_FALSE(story_open());
    EXPECT_EQ(g->magic->story_skip_clicked, 0);
    stepSeconds(0.3);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(g->level_number, 1);
}

TEST_F(OpeningStoryTest, TheHostsSkipButtonStopsTheVideoAndTheStoryClosesOnce) {
    ASSERT_NE(launch(), nullptr);
    // One frame is enough, because with not_ready_answers at 0 the first question is answered
    // "done".
    stepFrames(1);
    ASSERT_NE(video(), nullptr);
    // Kept so that this same player can be asked about its stop count after the skip, without a
    // new lookup by name.
    plat::ui::VideoPlayer* playing = video();
    sendHostMessage("OPEN_STORY_PLAY_SKIP_CLICKED");
    stepSeconds(0.1);
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_EQ(playing->getStopCount(), 1);
    // The flag was 1 right after the message in the test above; it is 2 once the skip has been
    // acted on and the video stopped.
    EXPECT_EQ(g->magic->story_skip_clicked, 2);
    EXPECT_EQ(host().countOf("of_remove_video_button_skip"), 1u);
    // A second skip finds no video playing.
    sendHostMessage("OPEN_STORY_PLAY_SKIP_CLICKED");
    stepSeconds(0.6);
    EXPECT_FALSE(story_open());
    EXPECT_TRUE(level_running());
}

TEST_F(OpeningStoryTest, AVideoThatFailsClosesTheStory) {
    ASSERT_NE(launch(), nullptr);
    stepFrames(1);
    ASSERT_NE(video(), nullptr);
    video()->fail();
    stepSeconds(0.5);
    EXPECT_FALSE(story_open());
    // A failure takes the same way out as an end or a skip: the host's button is removed exactly
    // once before level 1 runs.
    EXPECT_EQ(host().countOf("of_remove_video_button_skip"), 1u);
    EXPECT_TRUE(level_running());
}

TEST_F(OpeningStoryTest, AHostThatNeverGetsReadyHoldsTheFirstRunForAMinuteAtMost) {
    // More refusals than a minute can use up: at about ten questions a second, 60 seconds need
    // some 600.
    not_ready_answers = 1 << 30;
    ASSERT_NE(launch(), nullptr);
    stepSeconds(59);
    EXPECT_TRUE(story_open());
    EXPECT_EQ(video(), nullptr);
    // The story was still open at 59 seconds and must be gone at 60.5, which brackets the limit of
    // one minute.
    stepSeconds(1.5);
    EXPECT_FALSE(story_open());
    // The button is asked for only together with a video, so a story that gave up waiting has none
    // to remove.
    EXPECT_EQ(host().countOf("of_add_video_button_skip"), 0u);
    stepSeconds(0.5);
    EXPECT_TRUE(level_running());
}

TEST_F(OpeningStoryTest, WithoutItsLayoutTheFirstRunGoesOnAtOnce) {
    // Replaced before the scene runs, so that the story meets the broken layout when it tries to
    // open.
    asset("csb/csb_ui_1080/opening_story/dialog_opening_story.json", "not a layout");
    plat::Director::getInstance()->runWithScene(LayerMenu::createScene());
    bool level = false;
    // launch() can't serve here, since it waits for the story's node. The loop looks for the level
    // instead, for at most 360 frames, and stops as soon as it runs.
    for (int i = 0; i < 6 * 60 && !level; ++i) {
        stepFrames(1);
        level = level_running();
    }
    EXPECT_TRUE(level);
    EXPECT_EQ(host().countOf("of_add_video_button_skip"), 0u);
}

}  // namespace
