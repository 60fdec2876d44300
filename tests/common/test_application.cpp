/*
 * Checks what the application does at start-up, on launch, and when it goes to the background and
 * comes back. Each case gets a new AppDelegate from application_entry_hook, and most call its
 * life-cycle methods directly, as a host would, then read the result from the director, the audio
 * log, the disk or the shared manager g. The manager outlives the applications, so CoreTest puts
 * its shared values back before each case. One case goes through DesktopRunner instead, with the
 * hook as its entry point.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "AppDelegate.h"
#include "CoreTest.h"
#include "common/PUI.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Scheduler.h"
#include "host/DesktopRunner.h"
#include "menu/LayerMenu.h"
#include "support/WatchedDisk.h"

namespace {

class ApplicationTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The hook makes the application, so it has to run before getInstance is asked for it.
        application_entry_hook();
        app = dynamic_cast<AppDelegate*>(plat::Application::getInstance());
        ASSERT_NE(app, nullptr);
    }

    AppDelegate* app = nullptr;
};

TEST_F(ApplicationTest, StaticStartUpMadeOneManagerUnderBothNames) {
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g, pub_game);
    EXPECT_NE(g->magic, nullptr);
    EXPECT_EQ(g->stage, nullptr);
}

TEST_F(ApplicationTest, SecondEntryHookReplacesTheApplicationButNotTheManager) {
    // Both pointers are kept from before the second hook, so a manager built again would show.
    ReduzManager* manager = g;
    ReduzMagic* magic = g->magic;
    application_entry_hook();
    auto* second = plat::Application::getInstance();
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, app);
    EXPECT_EQ(g, manager);
    EXPECT_EQ(g->magic, magic);
}

TEST_F(ApplicationTest, ConstructionRecordsTheFrontTime) {
    // The constructor reads the engine clock, so the clock is set before the hook runs.
    setEngineClock(42.5);
    application_entry_hook();
    EXPECT_DOUBLE_EQ(id_application_on_front_time, 42.5);
}

TEST_F(ApplicationTest, AsksForRgba8WithDepth24AndStencil8) {
    // Every attribute starts at a wrong value, so one that initGLContextAttrs left alone would
    // show.
    plat::GLView::setGLContextAttrs(plat::GLContextAttrs{1, 1, 1, 1, 1, 1, 4});
    app->initGLContextAttrs();
    const plat::GLContextAttrs a = plat::GLView::getGLContextAttrs();
    EXPECT_EQ(a.redBits, 8);
    EXPECT_EQ(a.greenBits, 8);
    EXPECT_EQ(a.blueBits, 8);
    EXPECT_EQ(a.alphaBits, 8);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
    EXPECT_EQ(a.multisamplingCount, 0);
}

TEST_F(ApplicationTest, LaunchRunsTheMenuSceneAt60FramesPerSecond) {
    auto* director = plat::Director::getInstance();
    plat::GLView* view = director->getOpenGLView();
    // These three settings differ from what launch has to leave, so the checks can't pass on old
    // values.
    director->setAnimationInterval(0.5);
    director->setProjection(plat::Director::Projection::_3D);
    director->getScheduler()->setTimeScale(3.0f);

    EXPECT_TRUE(app->applicationDidFinishLaunching());
    testsupport::stepFrames(1);

    EXPECT_EQ(director->getOpenGLView(), view);  // an existing view is kept
    EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 1.0f / 60);
    EXPECT_EQ(director->getProjection(), plat::Director::Projection::_2D);
    EXPECT_FLOAT_EQ(director->getScheduler()->getTimeScale(), 1.0f);
    EXPECT_NE(testsupport::findNode("layer_menu_current"), nullptr);
}

TEST_F(ApplicationTest, LaunchMakesAViewWhenThereIsNone) {
    plat::Director::getInstance()->setOpenGLView(nullptr);
    EXPECT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_NE(plat::Director::getInstance()->getOpenGLView(), nullptr);
}

TEST_F(ApplicationTest, DesktopRunnerReachesTheFirstScene) {
    plat::host::DesktopRunner runner;
    ASSERT_TRUE(runner.launch(application_entry_hook));
    runner.stepFrames(2);
    EXPECT_NE(dynamic_cast<AppDelegate*>(plat::Application::getInstance()), nullptr);
    EXPECT_NE(testsupport::findNode("layer_menu_current"), nullptr);
}

TEST_F(ApplicationTest, BackgroundStopsTheLoopAndPausesMusicWhateverTheSwitch) {
    for (bool music_on : {true, false}) {
        auto* audio = plat::AudioEngine::getInstance();
        audio->reset();
        audio->playBackgroundMusic("music/any.mp3");
        g->music_on = music_on;
        // The loop is started first, or isAnimating could be false before the call.
        plat::Director::getInstance()->startAnimation();
        app->applicationDidEnterBackground();
        EXPECT_FALSE(plat::Director::getInstance()->isAnimating());
        ASSERT_FALSE(audio->getLog().empty());
        EXPECT_EQ(audio->getLog().back().op, plat::AudioRecord::Op::PauseMusic) << music_on;
    }
}

// The host may end an app in the background without a word.
TEST_F(ApplicationTest, BackgroundPutsEverySaveOnTheDisk) {
    testsupport::WatchedDisk slow;
    // With the disk slowed by 50 ms, the text would be missing below if the application went to
    // the background without waiting for the write.
    slow.slow = std::chrono::milliseconds(50);
    plat::FileUtils::getInstance()->setSaveDisk(&slow);
    const std::string path = writablePath() + "pub_save";
    plat::FileUtils::getInstance()->saveFile(path, "kept");
    app->applicationDidEnterBackground();
    // The file is read without FileUtils, to see what is on the disk and not what the engine may
    // still hold.
    std::ifstream in(path, std::ios::binary);
    std::stringstream disk;
    disk << in.rdbuf();
    EXPECT_EQ(disk.str(), "kept");
}

TEST_F(ApplicationTest, ForegroundRestartsTheLoopAndResumesMusicOnlyWhenOn) {
    for (bool music_on : {true, false}) {
        auto* audio = plat::AudioEngine::getInstance();
        audio->reset();
        g->music_on = music_on;
        app->applicationDidEnterBackground();
        // Going to the background leaves its own records; they are cleared so that the search
        // below sees just those of the return.
        audio->clearLog();
        app->applicationWillEnterForeground();
        EXPECT_TRUE(plat::Director::getInstance()->isAnimating());
        bool resumed = false;
        for (const auto& r : audio->getLog()) resumed |= r.op == plat::AudioRecord::Op::ResumeMusic;
        EXPECT_EQ(resumed, music_on);
    }
}

TEST_F(ApplicationTest, ForegroundOffTheLevelSceneLeavesTheVideoStateAlone) {
    static auto impostor = []() -> plat::Scene* {
        // A scene whose "layer_game_current" is not the level layer.
        plat::Scene* scene = plat::Scene::create();
        plat::Layer* layer = plat::Layer::create();
        layer->setName("layer_game_current");
        scene->addChild(layer);
        return scene;
    };
    using Factory = plat::Scene* (*)();
    // The menu is not the level scene, and the other scene has a layer with the right name but the
    // wrong type, so a look-up by name alone would be fooled.
    for (Factory make : {Factory(&LayerMenu::createScene), Factory(impostor)}) {
        plat::Director::getInstance()->runWithScene(make());
        testsupport::stepFrames(1);
        g->magic->video_state = video_state_playing;
        g->magic->video_second = 100;
        setEngineClock(200);
        app->applicationWillEnterForeground();
        EXPECT_EQ(g->magic->video_state, video_state_playing);
        plat::Director::getInstance()->reset();
    }
}

TEST_F(ApplicationTest, PurchaseFailedCallbackFailsThePurchaseEvenWithNonePending) {
    // The failure must be recorded from the idle state too, so the case first makes sure that no
    // purchase is pending.
    ASSERT_EQ(g->magic->purchase_state, purchase_state_idle);
    testsupport::sendBuyItemFail();
    EXPECT_EQ(g->magic->purchase_state, purchase_state_failed);
}

}  // namespace
