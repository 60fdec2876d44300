#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "host/DesktopHost.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "host/Inbound.h"
#include "host/RecordingHost.h"
#include "support/GameTest.h"

using plat::host::DesktopHost;
using plat::host::DesktopRunner;
using plat::host::HostBridge;
using plat::host::HostCall;
using plat::host::HostValue;
using plat::host::Inbound;
using plat::host::RecordingHost;
namespace sig = plat::host::sig;

namespace {

const char* const kCls = "org/fernwhistle/BrookPub";

bool warned(const std::string& part) {
    for (const auto& w : plat::loggedWarnings())
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// What the inbound entry points delivered, in order.
struct InboundLog {
    std::vector<std::string> events;
    Inbound::Handlers saved = Inbound::getHandlers();
    InboundLog() {
        Inbound::setHandlers({[this](const std::string& id) { events.push_back("ok:" + id); },
                              [this]() { events.push_back("fail"); },
                              [this](const std::string& m) { events.push_back("msg:" + m); }});
    }
    ~InboundLog() { Inbound::setHandlers(saved); }
};

class HostBridgeTest : public testsupport::GameTest {};

TEST_F(HostBridgeTest, AnsweredMethodsReturnTheirValueAndSeeTheArgument) {
    host().answerLong("of_get_today_number", 20240312);
    host().answerString("of_static_call_get_app_version_name", "2.0.1");
    host().answerVoid("of_server_login");
    host().answer("of_vedio_can_play", sig::kTextToLong,
                  [](const HostCall& c) { return HostValue{*c.arg == "n_video_spin" ? 1 : 0, {}}; });
    host().answer("of_get_assets_package_path", sig::kTextToString,
                  [](const HostCall& c) { return HostValue{0, "/packs/" + *c.arg}; });
    host().answerVoid("of_money_buy1", sig::kTextToVoid);

    EXPECT_EQ(HostBridge::callLong(kCls, "of_get_today_number", sig::kLong), 20240312);
    EXPECT_EQ(HostBridge::callString(kCls, "of_static_call_get_app_version_name", sig::kString), "2.0.1");
    EXPECT_TRUE(HostBridge::callVoid(kCls, "of_server_login", sig::kVoid));
    EXPECT_EQ(HostBridge::callLong(kCls, "of_vedio_can_play", sig::kTextToLong, "n_video_spin"), 1);
    EXPECT_EQ(HostBridge::callLong(kCls, "of_vedio_can_play", sig::kTextToLong, "n_video_goon"), 0);
    EXPECT_EQ(HostBridge::callString(kCls, "of_get_assets_package_path", sig::kTextToString, "rooms1"),
              "/packs/rooms1");
    EXPECT_TRUE(HostBridge::callVoid(kCls, "of_money_buy1", sig::kTextToVoid, "fernwhistle.coins1.0099"));

    ASSERT_EQ(host().calls().size(), 7u);
    const auto& buy = host().calls().back();
    EXPECT_EQ(buy.cls, kCls);
    EXPECT_EQ(buy.name, "of_money_buy1");
    EXPECT_EQ(buy.sig, sig::kTextToVoid);
    EXPECT_EQ(buy.arg, "fernwhistle.coins1.0099");
    EXPECT_TRUE(buy.found);
}

TEST_F(HostBridgeTest, AHostWithoutTheMethodGivesNothingButTheCallIsRecorded) {
    EXPECT_EQ(HostBridge::callLong(kCls, "of_get_today_number", sig::kLong), std::nullopt);
    EXPECT_EQ(HostBridge::callString(kCls, "of_server_get_userid", sig::kString), std::nullopt);
    EXPECT_FALSE(HostBridge::callVoid(kCls, "of_money_buy1", sig::kTextToVoid, "fernwhistle.coins1.0099"));
    ASSERT_EQ(host().calls().size(), 3u);
    EXPECT_FALSE(host().calls()[2].found);
    EXPECT_EQ(host().lastArg("of_money_buy1"), "fernwhistle.coins1.0099");
}

TEST_F(HostBridgeTest, MethodsAreMatchedBySignatureToo) {
    host().answerLong("of_get_now_time", 101500);
    EXPECT_EQ(HostBridge::callString(kCls, "of_get_now_time", sig::kString), std::nullopt);
    EXPECT_FALSE(HostBridge::hasMethod(kCls, "of_get_now_time", sig::kString));
    EXPECT_TRUE(HostBridge::hasMethod(kCls, "of_get_now_time", sig::kLong));
}

TEST_F(HostBridgeTest, EveryCallLooksTheMethodUpAgain) {
    EXPECT_EQ(HostBridge::callLong(kCls, "of_max_init_done", sig::kLong), std::nullopt);
    host().answerLong("of_max_init_done", 1);
    EXPECT_EQ(HostBridge::callLong(kCls, "of_max_init_done", sig::kLong), 1);
    host().removeMethod("of_max_init_done", sig::kLong);
    EXPECT_EQ(HostBridge::callLong(kCls, "of_max_init_done", sig::kLong), std::nullopt);
}

TEST_F(HostBridgeTest, ASignatureThatDoesNotFitTheCallIsRefusedBeforeTheHost) {
    host().answerVoid("of_rate");
    host().answerLong("of_vedio_can_play", 1, sig::kTextToLong);
    struct Case {
        const char* what;
        bool refused;
    };
    const Case cases[] = {
        {"long result from a void method", HostBridge::callLong(kCls, "of_rate", sig::kVoid) == std::nullopt},
        {"text argument missing", HostBridge::callLong(kCls, "of_vedio_can_play", sig::kTextToLong) == std::nullopt},
        {"argument to a no-argument method", !HostBridge::callVoid(kCls, "of_rate", sig::kVoid, "x")},
        {"unknown signature", !HostBridge::callVoid(kCls, "of_rate", "(I)V")},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.refused) << c.what;
    EXPECT_TRUE(host().calls().empty());
    EXPECT_TRUE(warned("signature"));
}

TEST_F(HostBridgeTest, NoHostInstalledGivesTheDefaults) {
    HostBridge::setHost(nullptr);
    EXPECT_EQ(HostBridge::callLong(kCls, "of_get_today_number", sig::kLong), std::nullopt);
    EXPECT_FALSE(HostBridge::callVoid(kCls, "of_exit", sig::kVoid));
    EXPECT_FALSE(HostBridge::hasMethod(kCls, "of_exit", sig::kVoid));
}

class InboundTest : public testsupport::GameTest {};

TEST_F(InboundTest, EntryPointsReachTheRegisteredHandlersInOrder) {
    InboundLog log;
    testsupport::sendBuyItemOk("fernwhistle.coins2.0199");
    testsupport::sendHostMessage("VIDEO_PLAY_SUCC");
    testsupport::sendBuyItemFail();
    EXPECT_EQ(log.events, (std::vector<std::string>{"ok:fernwhistle.coins2.0199", "msg:VIDEO_PLAY_SUCC", "fail"}));
}

TEST_F(InboundTest, WithoutHandlersCallsAreLoggedAndDropped) {
    InboundLog restores;
    Inbound::clearHandlers();
    testsupport::sendBuyItemOk("fernwhistle.coins2.0199");
    testsupport::sendBuyItemFail();
    testsupport::sendHostMessage("offerwall150");
    EXPECT_EQ(plat::loggedWarnings().size(), 3u);
    EXPECT_TRUE(warned("fernwhistle.coins2.0199"));
}

class DesktopHostTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        HostBridge::setHost(&desk);
    }
    std::optional<int64_t> number(const char* name) { return HostBridge::callLong(kCls, name, sig::kLong); }
    DesktopHost desk;
};

TEST_F(DesktopHostTest, DatesAndTimesComeFromTheClock) {
    struct Case {
        const char* when;
        int64_t epoch;
        int64_t today, yesterday, weekday, now;
    };
    const Case cases[] = {
        {"fixture date, a Tuesday", testsupport::kFixedEpoch, 20240312, 20240311, 3, 103000},
        {"first second of a year, a Monday", 1704067205, 20240101, 20231231, 2, 5},
        {"after a leap day, a Friday", 1709337599, 20240301, 20240229, 6, 235959},
        {"a Saturday", 1710547200, 20240316, 20240315, 7, 0},
        {"a Sunday", 1710633600, 20240317, 20240316, 1, 0},
    };
    for (const auto& c : cases) {
        plat::Clock::set(c.epoch);
        EXPECT_EQ(number("of_get_today_number"), c.today) << c.when;
        EXPECT_EQ(number("of_get_yesterday_number"), c.yesterday) << c.when;
        EXPECT_EQ(number("of_get_weekday"), c.weekday) << c.when;
        EXPECT_EQ(number("of_get_now_time"), c.now) << c.when;
    }
}

TEST_F(DesktopHostTest, SaysItIsReadyAndAnswersOnlyItsOwnSignatures) {
    EXPECT_EQ(number("of_max_init_done"), 1);
    EXPECT_GT(number("of_get_memory_total").value_or(0), 299);
    EXPECT_EQ(HostBridge::callString(kCls, "of_static_call_get_app_version_name", sig::kString), "1.113.1181");
    EXPECT_EQ(HostBridge::callString(kCls, "of_get_today_number", sig::kString), std::nullopt);
    EXPECT_EQ(number("of_no_such_method"), std::nullopt);
    EXPECT_TRUE(HostBridge::callVoid(kCls, "of_satcic_zarvo_track", sig::kTextToVoid, "event=x\r\n"));
}

TEST_F(DesktopHostTest, PurchaseAnswersArriveOnALaterFrame) {
    InboundLog log;
    struct Case {
        DesktopHost::Outcome outcome;
        std::vector<std::string> delivered;
    };
    const Case cases[] = {
        {DesktopHost::Outcome::Succeed, {"ok:fernwhistle.coins1.0099"}},
        {DesktopHost::Outcome::Fail, {"fail"}},
        {DesktopHost::Outcome::Silent, {}},
    };
    for (const auto& c : cases) {
        log.events.clear();
        desk.setPurchaseOutcome(c.outcome);
        ASSERT_TRUE(HostBridge::callVoid(kCls, "of_money_buy1", sig::kTextToVoid, "fernwhistle.coins1.0099"));
        EXPECT_TRUE(log.events.empty()) << "delivered inside the call";
        testsupport::stepFrames(3);
        EXPECT_EQ(log.events, c.delivered);
        testsupport::stepFrames(30);
        EXPECT_EQ(log.events, c.delivered) << "delivered more than once";
    }
}

TEST_F(DesktopHostTest, AnswerRequestedInsideAFrameWaitsForALaterFrame) {
    InboundLog log;
    plat::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [] { HostBridge::callVoid(kCls, "of_money_buy1", sig::kTextToVoid, "fernwhistle.coins1.0099"); });
    testsupport::stepFrames(1);
    EXPECT_TRUE(log.events.empty());
    testsupport::stepFrames(2);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(DesktopHostTest, NothingIsDeliveredWhileTheLoopIsStopped) {
    InboundLog log;
    HostBridge::callVoid(kCls, "of_money_buy1", sig::kTextToVoid, "fernwhistle.coins1.0099");
    plat::Director::getInstance()->stopAnimation();
    testsupport::stepFrames(10);
    EXPECT_TRUE(log.events.empty());
    plat::Director::getInstance()->startAnimation();
    testsupport::stepFrames(3);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(DesktopHostTest, VideoAvailabilityAndResults) {
    InboundLog log;
    EXPECT_EQ(HostBridge::callLong(kCls, "of_vedio_can_play", sig::kTextToLong, "n_video_spin"), 1);
    desk.setVideoAvailable(false);
    EXPECT_EQ(HostBridge::callLong(kCls, "of_vedio_can_play", sig::kTextToLong, "n_video_spin"), 0);

    HostBridge::callVoid(kCls, "of_vedio_play", sig::kTextToVoid, "n_video_spin");
    desk.setVideoOutcome(DesktopHost::Outcome::Fail);
    HostBridge::callVoid(kCls, "of_vedio_play", sig::kTextToVoid, "n_video_spin");
    desk.setVideoOutcome(DesktopHost::Outcome::Silent);
    HostBridge::callVoid(kCls, "of_vedio_play", sig::kTextToVoid, "n_video_spin");
    testsupport::stepFrames(3);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], "msg:VIDEO_PLAY_SUCC");
    EXPECT_EQ(log.events[1].rfind("msg:VIDEO_PLAY_", 0), 0u);
    EXPECT_NE(log.events[1], "msg:VIDEO_PLAY_SUCC");
}

TEST_F(DesktopHostTest, RequestsAnsweredByMessagesOnlyWhenScripted) {
    InboundLog log;
    for (const char* name : {"of_purchase_get_id_infos", "of_get_reg", "of_firebase_remote_config_get"})
        EXPECT_TRUE(HostBridge::callVoid(kCls, name, sig::kVoid));
    testsupport::stepFrames(3);
    EXPECT_TRUE(log.events.empty());

    desk.setPrices({{"fernwhistle.coins1.0099", "US$", "0.99"}, {"fernwhistle.coins9.1999", "\xE2\x82\xAC", "1,999.00"}});
    desk.setRegion("us");
    desk.setRemoteConfig("[interstital_min_level]12[interstital_min_level]\r\n");
    for (const char* name : {"of_purchase_get_id_infos", "of_get_reg", "of_firebase_remote_config_get"})
        HostBridge::callVoid(kCls, name, sig::kVoid);
    testsupport::stepFrames(3);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{
                  "msg:SKU_ID_INFOS:fernwhistle.coins1.0099:+:US$:+:0.99\nfernwhistle.coins9.1999:+:\xE2\x82\xAC:+:1,999.00",
                  "msg:ON_GET_REG:us",
                  "msg:FIREBASE_REMOTE_CONFIG:[interstital_min_level]12[interstital_min_level]\r\n"}));
}

TEST_F(DesktopHostTest, LostPurchasesAreRedeliveredOnce) {
    InboundLog log;
    desk.setUndeliveredPurchases({"fernwhistle.coins1.0099", "fernwhistle.pass.0499"});
    HostBridge::callVoid(kCls, "of_delive_losted_goodid", sig::kVoid);
    HostBridge::callVoid(kCls, "of_delive_losted_goodid", sig::kVoid);
    testsupport::stepFrames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"ok:fernwhistle.coins1.0099", "ok:fernwhistle.pass.0499"}));
}

TEST_F(DesktopHostTest, RaceCallsFailWithoutAServerUnlessScripted) {
    InboundLog log;
    HostBridge::callVoid(kCls, "of_race_fetch", sig::kTextToVoid, "race_type_week_rank");
    desk.setRaceAnswer("of_race_join", "RACE_SERVER_JOIN_SUCC:race_type_week_rank:room7");
    HostBridge::callVoid(kCls, "of_race_join", sig::kTextToVoid, "race_type_week_rank");
    HostBridge::callVoid(kCls, "of_race_submit", sig::kTextToVoid, "race_type_week_rank,10");
    testsupport::stepFrames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"msg:RACE_SERVER_CALL_FAIL",
                                                    "msg:RACE_SERVER_JOIN_SUCC:race_type_week_rank:room7"}));
}

TEST_F(DesktopHostTest, ServerProgressAndAccountAreKeptLocally) {
    EXPECT_EQ(HostBridge::callString(kCls, "of_server_get_mainlevel_progress", sig::kString), "");
    HostBridge::callVoid(kCls, "of_server_save_mainlevel_progress", sig::kTextToVoid, "[current_level]12[current_level]");
    HostBridge::callVoid(kCls, "of_server_bind_new_userid", sig::kTextToVoid, "u42");
    EXPECT_EQ(HostBridge::callString(kCls, "of_server_get_mainlevel_progress", sig::kString),
              "[current_level]12[current_level]");
    EXPECT_EQ(HostBridge::callString(kCls, "of_server_get_userid", sig::kString), "u42");
    HostBridge::callVoid(kCls, "of_server_delete_data", sig::kVoid);
    EXPECT_EQ(HostBridge::callString(kCls, "of_server_get_mainlevel_progress", sig::kString), "");
}

TEST_F(DesktopHostTest, InjectedMessagesAndExitRequest) {
    InboundLog log;
    desk.injectMessage("OPEN_STORY_PLAY_SKIP_CLICKED");
    EXPECT_TRUE(log.events.empty());
    testsupport::stepFrames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"msg:OPEN_STORY_PLAY_SKIP_CLICKED"}));
    EXPECT_FALSE(desk.exitRequested());
    HostBridge::callVoid(kCls, "of_exit", sig::kVoid);
    EXPECT_TRUE(desk.exitRequested());
}

// An application that notes the calls it receives.
std::vector<std::string>* g_app_calls = nullptr;

class NotingApp : public plat::Application {
public:
    void initGLContextAttrs() override {
        g_app_calls->push_back(plat::Director::getInstance()->getOpenGLView() ? "attrs:view" : "attrs:no view");
    }
    bool applicationDidFinishLaunching() override {
        g_app_calls->push_back("launch");
        plat::Director::getInstance()->runWithScene(plat::Scene::create());
        return launches;
    }
    void applicationDidEnterBackground() override { g_app_calls->push_back("background"); }
    void applicationWillEnterForeground() override { g_app_calls->push_back("foreground"); }
    bool launches = true;
};

NotingApp* g_app = nullptr;
void notingHook() {
    g_app_calls->push_back("hook");
    delete g_app;
    g_app = new NotingApp();
}
void emptyHook() {}

class DesktopRunnerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_app_calls = &calls;
        plat::Director::getInstance()->setOpenGLView(nullptr);
    }
    void TearDown() override {
        delete g_app;
        g_app = nullptr;
        g_app_calls = nullptr;
        GameTest::TearDown();
    }
    std::vector<std::string> calls;
};

TEST_F(DesktopRunnerTest, LaunchesLikeThePhoneGlueThenStepsFrames) {
    DesktopRunner runner;
    const double start = plat::Director::getInstance()->getTotalTime();
    ASSERT_TRUE(runner.launch(&notingHook));
    EXPECT_EQ(calls, (std::vector<std::string>{"hook", "attrs:no view", "launch"}));
    EXPECT_EQ(plat::Director::getInstance()->getOpenGLView(), nullptr);

    EXPECT_EQ(runner.run({120, false, nullptr, nullptr}), 120u);
    auto* d = plat::Director::getInstance();
    EXPECT_EQ(d->getTotalFrames(), 120u);
    EXPECT_NEAR(d->getTotalTime() - start, 2.0, 1e-4);
    EXPECT_NE(d->getRunningScene(), nullptr);

    runner.background();
    runner.foreground();
    EXPECT_EQ(calls.back(), "foreground");
    EXPECT_EQ(calls[calls.size() - 2], "background");
}

TEST_F(DesktopRunnerTest, LaunchFailsWithoutAnApplicationOrWhenItRefuses) {
    DesktopRunner runner;
    EXPECT_FALSE(runner.launch(&emptyHook));
    notingHook();
    g_app->launches = false;
    EXPECT_FALSE(runner.launch(nullptr));
}

TEST_F(DesktopRunnerTest, AGivenSizeMakesTheViewBeforeTheLaunch) {
    DesktopRunner runner;
    DesktopRunner::Options options;
    options.viewSize = std::make_pair(720.0f, 1280.0f);
    ASSERT_TRUE(runner.launch(&notingHook, options));
    ASSERT_NE(plat::Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(plat::Director::getInstance()->getVisibleSize(), plat::Size(720, 1280));
}

TEST_F(DesktopRunnerTest, RunStopsWhenAskedAndSecondsBecomeFrames) {
    DesktopRunner runner;
    ASSERT_TRUE(runner.launch(&notingHook));
    int polls = 0;
    EXPECT_EQ(runner.run({std::nullopt, false, [&] { return ++polls > 5; }, nullptr}), 5u);

    struct Case {
        double seconds;
        uint64_t frames;
    };
    for (const Case& c : {Case{1, 60}, Case{0.5, 30}, Case{0.01, 1}, Case{2.5, 150}, Case{0, 0}, Case{-3, 0}})
        EXPECT_EQ(DesktopRunner::framesFor(c.seconds), c.frames) << c.seconds;
}


TEST_F(DesktopRunnerTest, TheHandsGoThroughTheViewAndTheHookRunsBeforeEachFrame) {
    DesktopRunner runner;
    ASSERT_TRUE(runner.launch(&notingHook, {std::make_pair(1080.0f, 1920.0f)}));
    auto* d = plat::Director::getInstance();
    d->applyPendingScene();
    std::vector<std::string> heard;
    auto at = [](const plat::Touch* t) {
        return std::to_string(static_cast<int>(t->getLocation().x)) + "," +
               std::to_string(static_cast<int>(t->getLocation().y));
    };
    auto* touches = plat::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](plat::Touch* t, plat::Event*) { heard.push_back("began " + at(t)); return true; };
    touches->onTouchMoved = [&](plat::Touch* t, plat::Event*) { heard.push_back("moved " + at(t)); };
    touches->onTouchEnded = [&](plat::Touch* t, plat::Event*) { heard.push_back("ended " + at(t)); };
    auto* keys = plat::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](plat::KeyCode, plat::Event*) { heard.push_back("key down"); };
    keys->onKeyReleased = [&](plat::KeyCode, plat::Event*) { heard.push_back("key up"); };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, d->getRunningScene());
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, d->getRunningScene());

    DesktopRunner::swipe(plat::Vec2(100, 200), plat::Vec2(300, 200), 2);
    DesktopRunner::tap(plat::Vec2(50, 60));
    DesktopRunner::pressKey(plat::KeyCode::KEY_BACK);
    EXPECT_EQ(heard, (std::vector<std::string>{"began 100,200", "moved 200,200", "moved 300,200", "ended 300,200",
                                               "began 50,60", "moved 50,60", "ended 50,60", "key down", "key up"}));

    std::vector<uint64_t> frames_seen;
    DesktopRunner::RunOptions run;
    run.frames = 3;
    run.beforeFrame = [&] { frames_seen.push_back(d->getTotalFrames()); };
    const uint64_t first = d->getTotalFrames();
    EXPECT_EQ(runner.run(run), 3u);
    EXPECT_EQ(frames_seen, (std::vector<uint64_t>{first, first + 1, first + 2}));
}

}  // namespace
