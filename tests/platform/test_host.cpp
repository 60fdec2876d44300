/*
 * Checks both directions of the link between the game and the platform around it. Outgoing calls
 * go through HostBridge, which looks a method up by class, name and signature in the installed
 * host; answers and events come back through Inbound to registered handlers. The first tests use a
 * host that records calls, the next ones the desktop host, which plays the store, videos, accounts
 * and race rooms and sends its answers in later frames. The last group runs an application through
 * the desktop runner, from launch to frames and simulated input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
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

// The bridge hands this class name on as it is, and the recording host notes it with each call.
const char* const kCls = "org/fernwhistle/BrookPub";

bool warned(const std::string& part) {
    for (const auto& w : plat::loggedWarnings())
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// What the inbound entry points delivered, in order.
struct InboundLog {
    std::vector<std::string> events;
    // Filled before the constructor body runs, so it holds the handlers that were set before this
    // log took over.
    Inbound::Handlers saved = Inbound::getHandlers();
    // The handlers capture this object's address. It must stay where it was created and remain
    // alive while they are installed; the destructor puts the earlier ones back, so a log made as
    // a local in a test cleans up when the test ends.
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
    // The answer depends on the argument: 1 for "n_video_spin" and 0 for another text. Reading
    // *c.arg needs an argument to be there, which holds because the bridge refuses a text
    // signature called without one.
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

    // One entry for each bridge call above, with the video question asked twice. Setting up
    // answers does not count as a call.
    ASSERT_EQ(host().calls().size(), 7u);
    const auto& buy = host().calls().back();
    EXPECT_EQ(buy.cls, kCls);
    EXPECT_EQ(buy.name, "of_money_buy1");
    EXPECT_EQ(buy.sig, sig::kTextToVoid);
    EXPECT_EQ(buy.arg, "fernwhistle.coins1.0099");
    EXPECT_TRUE(buy.found);
}

TEST_F(HostBridgeTest, AHostWithoutTheMethodGivesNothingButTheCallIsRecorded) {
    // An absent method gives an empty optional, which a caller can tell from a real answer of 0.
    EXPECT_EQ(HostBridge::callLong(kCls, "of_get_today_number", sig::kLong), std::nullopt);
    EXPECT_EQ(HostBridge::callString(kCls, "of_server_get_userid", sig::kString), std::nullopt);
    EXPECT_FALSE(HostBridge::callVoid(kCls, "of_money_buy1", sig::kTextToVoid, "fernwhistle.coins1.0099"));
    ASSERT_EQ(host().calls().size(), 3u);
    // The purchase went unanswered but is still in the record with its argument, so tests can
    // check what the game asked for without scripting an answer.
    EXPECT_FALSE(host().calls()[2].found);
    EXPECT_EQ(host().lastArg("of_money_buy1"), "fernwhistle.coins1.0099");
}

TEST_F(HostBridgeTest, MethodsAreMatchedBySignatureToo) {
    host().answerLong("of_get_now_time", 101500);
    // The method exists under this name, but only with a number as its result. Asking for text is
    // treated as if there were no such method.
    EXPECT_EQ(HostBridge::callString(kCls, "of_get_now_time", sig::kString), std::nullopt);
    EXPECT_FALSE(HostBridge::hasMethod(kCls, "of_get_now_time", sig::kString));
    EXPECT_TRUE(HostBridge::hasMethod(kCls, "of_get_now_time", sig::kLong));
}

TEST_F(HostBridgeTest, EveryCallLooksTheMethodUpAgain) {
    EXPECT_EQ(HostBridge::callLong(kCls, "of_max_init_done", sig::kLong), std::nullopt);
    // The method appears between two calls and vanishes again further down. A bridge that
    // remembered the first failed lookup, or later the successful one, would give a wrong answer
    // here.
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
    // The bridge calls happen while this array is built; the loop below only looks at the stored
    // results. The first two methods are registered with the host, so a refusal comes from the
    // mismatch between call and signature and not from a missing method.
    const Case cases[] = {
        {"long result from a void method", HostBridge::callLong(kCls, "of_rate", sig::kVoid) == std::nullopt},
        {"text argument missing", HostBridge::callLong(kCls, "of_vedio_can_play", sig::kTextToLong) == std::nullopt},
        {"argument to a no-argument method", !HostBridge::callVoid(kCls, "of_rate", sig::kVoid, "x")},
        {"unknown signature", !HostBridge::callVoid(kCls, "of_rate", "(I)V")},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.refused) << c.what;
    // None of the four calls got as far as the host.
    EXPECT_TRUE(host().calls().empty());
    EXPECT_TRUE(warned("signature"));
}

TEST_F(HostBridgeTest, NoHostInstalledGivesTheDefaults) {
    // Without a host the results are the same as for a method the host lacks, so callers need to
    // handle just one kind of failure.
    HostBridge::setHost(nullptr);
    EXPECT_EQ(HostBridge::callLong(kCls, "of_get_today_number", sig::kLong), std::nullopt);
    EXPECT_FALSE(HostBridge::callVoid(kCls, "of_exit", sig::kVoid));
    EXPECT_FALSE(HostBridge::hasMethod(kCls, "of_exit", sig::kVoid));
}

class InboundTest : public testsupport::GameTest {};

TEST_F(InboundTest, EntryPointsReachTheRegisteredHandlersInOrder) {
    // No frame is stepped between sending and checking: the entry points call the handlers
    // directly, in the order of the calls.
    InboundLog log;
    testsupport::sendBuyItemOk("fernwhistle.coins2.0199");
    testsupport::sendHostMessage("VIDEO_PLAY_SUCC");
    testsupport::sendBuyItemFail();
    EXPECT_EQ(log.events, (std::vector<std::string>{"ok:fernwhistle.coins2.0199", "msg:VIDEO_PLAY_SUCC", "fail"}));
}

TEST_F(InboundTest, WithoutHandlersCallsAreLoggedAndDropped) {
    // Used only for its destructor: its own handlers are cleared in the next line, and the ones
    // from before the test come back when it goes out of scope.
    InboundLog restores;
    Inbound::clearHandlers();
    testsupport::sendBuyItemOk("fernwhistle.coins2.0199");
    testsupport::sendBuyItemFail();
    testsupport::sendHostMessage("offerwall150");
    // One warning for each dropped call. The one for the purchase names the product, so a lost
    // purchase can be traced in the log.
    EXPECT_EQ(plat::loggedWarnings().size(), 3u);
    EXPECT_TRUE(warned("fernwhistle.coins2.0199"));
}

class DesktopHostTest : public testsupport::GameTest {
protected:
    // The base class goes first because it installs its own recording host, which would otherwise
    // replace the desktop one.
    void SetUp() override {
        GameTest::SetUp();
        HostBridge::setHost(&desk);
    }
    // Calls a method that takes nothing and returns a number; empty when the desktop host has no
    // such method.
    std::optional<int64_t> number(const char* name) { return HostBridge::callLong(kCls, name, sig::kLong); }
    DesktopHost desk;
};

TEST_F(DesktopHostTest, DatesAndTimesComeFromTheClock) {
    struct Case {
        const char* when;
        int64_t epoch;
        int64_t today, yesterday, weekday, now;
    };
    // Dates read as year, month, day in one number and times as hour, minute, second, so leading
    // zeros vanish: 1704067205 is 00:00:05 on 1 January 2024 in UTC, giving the time 5 and the day
    // before as 20231231. Weekdays run from 1 for Sunday to 7 for Saturday. The third case steps
    // back from 1 March to 29 February.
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
    // An absent answer turns into 0 and fails the check, so the method has to exist and report
    // more than 299.
    EXPECT_GT(number("of_get_memory_total").value_or(0), 299);
    EXPECT_EQ(HostBridge::callString(kCls, "of_static_call_get_app_version_name", sig::kString), "1.113.1181");
    // The method is there, but with a number as its result; the desktop host does not convert it
    // to text.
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
        // The game may still be in the middle of its own purchase code when the call returns, so
        // the answer must not arrive from within it.
        EXPECT_TRUE(log.events.empty()) << "delivered inside the call";
        testsupport::stepFrames(3);
        EXPECT_EQ(log.events, c.delivered);
        // Thirty more frames give a repeated answer time to show up. In the silent case they
        // confirm that nothing comes at all.
        testsupport::stepFrames(30);
        EXPECT_EQ(log.events, c.delivered) << "delivered more than once";
    }
}

TEST_F(DesktopHostTest, AnswerRequestedInsideAFrameWaitsForALaterFrame) {
    InboundLog log;
    // The request is made by a function that runs inside a frame. Its answer must not be delivered
    // in that same frame, even if the host's turn comes later in it.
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
    // The answer is kept, not lost, while the loop stands still, and it comes once frames run
    // again.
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

    // All three plays are asked for before a frame runs, each under a different outcome. The
    // results differ, so the outcome is fixed at the time of the call and not at delivery. Playing
    // is also answered although videos are still set as unavailable; that setting only affects the
    // question whether one can play.
    HostBridge::callVoid(kCls, "of_vedio_play", sig::kTextToVoid, "n_video_spin");
    desk.setVideoOutcome(DesktopHost::Outcome::Fail);
    HostBridge::callVoid(kCls, "of_vedio_play", sig::kTextToVoid, "n_video_spin");
    desk.setVideoOutcome(DesktopHost::Outcome::Silent);
    HostBridge::callVoid(kCls, "of_vedio_play", sig::kTextToVoid, "n_video_spin");
    testsupport::stepFrames(3);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], "msg:VIDEO_PLAY_SUCC");
    // A search that may only match at position 0 is a test for a prefix. The exact failure text is
    // left open; it just has to differ from success.
    EXPECT_EQ(log.events[1].rfind("msg:VIDEO_PLAY_", 0), 0u);
    EXPECT_NE(log.events[1], "msg:VIDEO_PLAY_SUCC");
}

TEST_F(DesktopHostTest, RequestsAnsweredByMessagesOnlyWhenScripted) {
    InboundLog log;
    for (const char* name : {"of_purchase_get_id_infos", "of_get_reg", "of_firebase_remote_config_get"})
        EXPECT_TRUE(HostBridge::callVoid(kCls, name, sig::kVoid));
    testsupport::stepFrames(3);
    EXPECT_TRUE(log.events.empty());

    // The three bytes are the euro sign in UTF-8. The second price contains a comma, which has to
    // pass through unchanged.
    desk.setPrices({{"fernwhistle.coins1.0099", "US$", "0.99"}, {"fernwhistle.coins9.1999", "\xE2\x82\xAC", "1,999.00"}});
    desk.setRegion("us");
    desk.setRemoteConfig("[interstital_min_level]12[interstital_min_level]\r\n");
    for (const char* name : {"of_purchase_get_id_infos", "of_get_reg", "of_firebase_remote_config_get"})
        HostBridge::callVoid(kCls, name, sig::kVoid);
    testsupport::stepFrames(3);
    // Answers come in the order of the requests. In the price list ":+:" separates the fields of a
    // product and a line break separates the products.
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
    // The first call hands over the waiting purchases and empties the list, so the second finds
    // nothing. Otherwise the player would be credited twice.
    HostBridge::callVoid(kCls, "of_delive_losted_goodid", sig::kVoid);
    testsupport::stepFrames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"ok:fernwhistle.coins1.0099", "ok:fernwhistle.pass.0499"}));
}

// The records of a fetch answer after its type, split at ":".
std::vector<std::string> fetched_records(const std::string& event) {
    // An event of another kind, or for another race type, gives an empty list, which the size
    // checks in the tests then report.
    const std::string head = "msg:RACE_SERVER_FETCH_SUCC:+:race_type_week_rank:+:";
    if (event.rfind(head, 0) != 0) return {};
    std::vector<std::string> out;
    std::string rest = event.substr(head.size());
    // Takes the text before each ":" and cuts it off together with the separator. "a:b:c" gives a
    // and b in the loop, and the remaining c is added after it.
    for (size_t at; (at = rest.find(':')) != std::string::npos; rest.erase(0, at + 1)) out.push_back(rest.substr(0, at));
    out.push_back(rest);
    return out;
}

TEST_F(DesktopHostTest, TheRaceRoomOpensOnAJoinAndItsPlayersScoreWithTheClock) {
    InboundLog log;
    const int64_t opened = plat::Clock::now();
    // The second field is the end of the race, here four hours after opening; the scores below
    // stop growing at that moment.
    HostBridge::callVoid(kCls, "of_race_join", sig::kTextToVoid,
                         "race_type_week_rank," + std::to_string(opened + 4 * 3600) + ",1,0*-*Ann*-*user_icon_03");
    testsupport::stepFrames(2);
    ASSERT_EQ(log.events, (std::vector<std::string>{"msg:RACE_SERVER_JOIN_SUCC:race_type_week_rank:desk1"}));

    // Clears the log, asks for the room's players and waits for the answer. With no event or more
    // than one it returns an empty list, so a stray message cannot pass as an answer.
    auto fetch = [&log] {
        log.events.clear();
        HostBridge::callVoid(kCls, "of_race_fetch", sig::kTextToVoid, "race_type_week_rank,desk1");
        testsupport::stepFrames(2);
        return log.events.size() == 1 ? fetched_records(log.events[0]) : std::vector<std::string>{};
    };
    const std::vector<std::string> first = fetch();
    ASSERT_EQ(first.size(), 9u) << "the week rank lists nine others";
    // The score follows the first comma of a record and stands before "*-*". At the opening it is
    // 0 for all nine.
    for (const std::string& record : first) EXPECT_NE(record.find(",0*-*"), std::string::npos) << record;

    // Only the clock is moved, with no frames in between, so scores must be worked out from the
    // time and not counted up frame by frame. Two hours give the first player 2 points.
    plat::Clock::set(opened + 2 * 3600);
    const std::vector<std::string> later = fetch();
    ASSERT_EQ(later.size(), 9u);
    EXPECT_NE(later[0].find(",2*-*"), std::string::npos) << later[0] << ": one point an hour at the kind's pace";
    plat::Clock::set(opened + 40 * 3600);
    const std::vector<std::string> after_end = fetch();
    // The clock goes back from 40 hours to the end at 4 hours, and the list must be the same as
    // before.
    plat::Clock::set(opened + 4 * 3600);
    EXPECT_EQ(after_end, fetch()) << "scores stop at the race's end";

    // The player's own score is stored in the room, but a fetch lists only the others, so the
    // player's name must not turn up among them.
    HostBridge::callVoid(kCls, "of_race_submit", sig::kTextToVoid, "race_type_week_rank,desk1,12*-*Ann*-*user_icon_03,12");
    testsupport::stepFrames(2);
    EXPECT_EQ(desk.raceRoom().ownScore("desk1"), 12);
    for (const std::string& record : fetch()) EXPECT_EQ(record.find("Ann"), std::string::npos) << "not listed back";

    log.events.clear();
    HostBridge::callVoid(kCls, "of_race_fetch", sig::kTextToVoid, "race_type_week_rank,desk99");
    testsupport::stepFrames(2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"msg:RACE_SERVER_CALL_FAIL"})) << "an unknown room";
}

TEST_F(DesktopHostTest, ScriptedRaceAnswersReplaceTheRoomsAndMayComeLate) {
    InboundLog log;
    // The join gets no answer here, so the log below holds the fetch's message alone.
    desk.setRaceAnswer("of_race_join", "");
    // Scripted text is passed on as it stands, which lets tests feed the game odd names and icon
    // paths.
    desk.setRaceAnswer("of_race_fetch", "RACE_SERVER_FETCH_SUCC:+:race_type_week_rank:+:x,1*-*[a]*-*../b");
    HostBridge::callVoid(kCls, "of_race_join", sig::kTextToVoid, "race_type_week_rank,100,1,0*-*Ann*-*user_icon_03");
    HostBridge::callVoid(kCls, "of_race_fetch", sig::kTextToVoid, "race_type_week_rank,desk1");
    testsupport::stepFrames(2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"msg:RACE_SERVER_FETCH_SUCC:+:race_type_week_rank:+:x,1*-*[a]*-*../b"}));
    EXPECT_EQ(desk.raceRoom().roomCount(), 0u) << "a scripted join opens no room";

    log.events.clear();
    // With the script removed, the join is handled by the room again. It becomes "desk1", the
    // first number, since the scripted join opened none.
    desk.clearRaceAnswer("of_race_join");
    desk.setRaceDelayFrames(30);
    HostBridge::callVoid(kCls, "of_race_join", sig::kTextToVoid, "race_type_cup_rank,100,1,0*-*Ann*-*user_icon_03");
    // Checked on both sides of the delay of 30 frames: nothing after 25, and the answer is there
    // after 35.
    testsupport::stepFrames(25);
    EXPECT_TRUE(log.events.empty());
    testsupport::stepFrames(10);
    EXPECT_EQ(log.events, (std::vector<std::string>{"msg:RACE_SERVER_JOIN_SUCC:race_type_cup_rank:desk1"}));
}

TEST_F(DesktopHostTest, AccountsBindOnlyToThePlayersOwn) {
    auto user = [] { return HostBridge::callString(kCls, "of_server_get_userid", sig::kString); };
    auto progress = [] { return HostBridge::callString(kCls, "of_server_get_mainlevel_progress", sig::kString); };
    // The second argument is the owner. Both accounts exist, but only the one owned by
    // "desktop_player" can be bound on this device.
    desk.addAccount("old_phone", "desktop_player", "[current_level]12[current_level]");
    desk.addAccount("stranger", "someone_else", "[current_level]900[current_level]");
    EXPECT_EQ(user(), "");

    // Login issues this device an account of its own.
    HostBridge::callVoid(kCls, "of_server_login", sig::kVoid);
    const std::string issued = *user();
    EXPECT_GE(issued.size(), 4u);
    // A second login must keep the account from the first; a new one would cut the player off from
    // the saved progress.
    HostBridge::callVoid(kCls, "of_server_login", sig::kVoid);
    EXPECT_EQ(user(), issued);
    // Progress is saved to the account bound at this moment, which is why it can still be found
    // under the issued id after the switch below.
    HostBridge::callVoid(kCls, "of_server_save_mainlevel_progress", sig::kTextToVoid, "[current_level]3[current_level]");
    EXPECT_EQ(progress(), "[current_level]3[current_level]");

    // Unknown ids and other players' accounts are refused; the device stays where it was.
    for (const char* id : {"nobody", "stranger", ""}) {
        HostBridge::callVoid(kCls, "of_server_bind_new_userid", sig::kTextToVoid, std::string(id));
        EXPECT_EQ(user(), issued) << id;
        // Each refusal leaves a reason behind. A successful bind clears it, as checked further
        // down.
        EXPECT_FALSE(desk.lastBindRefusal().empty()) << id;
    }
    HostBridge::callVoid(kCls, "of_server_bind_new_userid", sig::kTextToVoid, std::string("old_phone"));
    EXPECT_EQ(user(), "old_phone");
    EXPECT_TRUE(desk.lastBindRefusal().empty());
    EXPECT_EQ(progress(), "[current_level]12[current_level]");

    // Deleting empties the bound account only.
    HostBridge::callVoid(kCls, "of_server_delete_data", sig::kVoid);
    EXPECT_EQ(progress(), "");
    // The issued account is no longer the bound one, so its progress survives the deletion.
    EXPECT_EQ(desk.accountProgress(issued), "[current_level]3[current_level]");
}

TEST_F(DesktopHostTest, AnalyticsAreRecordedAndWrittenToTheDataFolder) {
    // The record contains line breaks. In memory they stay as they are, while in the file they are
    // written as \r and \n in letters, so that one record takes up exactly one line.
    HostBridge::callVoid(kCls, "of_satcic_zarvo_track", sig::kTextToVoid, std::string("u_event=a\r\nx=1\r\n"));
    HostBridge::callVoid(kCls, "of_adjust_track", sig::kTextToVoid, std::string("money3_1000"));
    HostBridge::callVoid(kCls, "of_satcic_zarvo_set_level", sig::kTextToVoid, std::string("7,001,old001,"));
    EXPECT_EQ(desk.trackEvents(), (std::vector<std::string>{"u_event=a\r\nx=1\r\n"}));
    EXPECT_EQ(desk.attributionTokens(), (std::vector<std::string>{"money3_1000"}));
    desk.writeAnalytics("analytics.txt");
    plat::FileUtils::getInstance()->flushSaves();
    std::string written;
    ASSERT_TRUE(plat::FileUtils::getInstance()->readFile(writablePath() + "analytics.txt", written));
    // The first word of a line tells the three kinds of record apart. Lines follow the order of
    // the calls.
    EXPECT_EQ(written, "event\tu_event=a\\r\\nx=1\\r\\n\ntoken\tmoney3_1000\nlevel\t7,001,old001,\n");
}

// A long run keeps a bounded window of the newest records; a run that writes
// them out keeps every one.
TEST_F(DesktopHostTest, AnalyticsKeptAsAWindowUnlessAllAreAskedFor) {
    const std::string big(8 * 1024, 'x');
    // The texts add up to twice the byte limit, so about half of them have to be dropped whatever
    // the limit is. The index in front of each text tells them apart.
    const size_t sent = 2 * DesktopHost::kRecordBytes / big.size();
    auto send = [&] {
        for (size_t i = 0; i < sent; ++i)
            HostBridge::callVoid(kCls, "of_satcic_zarvo_track", sig::kTextToVoid, std::to_string(i) + big);
    };
    send();
    const std::vector<std::string> kept = desk.trackEvents();
    size_t bytes = 0;
    for (const std::string& r : desk.analytics()) bytes += r.size();
    EXPECT_LE(bytes, DesktopHost::kRecordBytes);
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), sent);
    EXPECT_EQ(kept.back(), std::to_string(sent - 1) + big);
    // The window has no gaps: with 100 sent and 49 kept it would run from index 51 to 99.
    EXPECT_EQ(kept.front(), std::to_string(sent - kept.size()) + big);

    // These records are tiny, so here the limit on their number applies and not the one on bytes.
    // The large ones sent before are pushed out, which leaves exactly kRecordLimit.
    for (size_t i = 0; i < DesktopHost::kRecordLimit + 10; ++i)
        HostBridge::callVoid(kCls, "of_adjust_track", sig::kTextToVoid, std::to_string(i));
    EXPECT_EQ(desk.analytics().size(), DesktopHost::kRecordLimit);
    EXPECT_EQ(desk.attributionTokens().back(), std::to_string(DesktopHost::kRecordLimit + 9));

    DesktopHost all;
    HostBridge::setHost(&all);
    // Has to be set before sending, as records already dropped could not be brought back.
    all.keepAllAnalytics();
    send();
    EXPECT_EQ(all.trackEvents().size(), sent);
    // The second host ends with this function, so the bridge must point to the fixture's host
    // again before that.
    HostBridge::setHost(&desk);
}

TEST_F(DesktopHostTest, InjectedMessagesAndExitRequest) {
    InboundLog log;
    desk.injectMessage("OPEN_STORY_PLAY_SKIP_CLICKED");
    // An injected message takes the same way as an answer: it waits for a later frame.
    EXPECT_TRUE(log.events.empty());
    testsupport::stepFrames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"msg:OPEN_STORY_PLAY_SKIP_CLICKED"}));
    EXPECT_FALSE(desk.exitRequested());
    HostBridge::callVoid(kCls, "of_exit", sig::kVoid);
    // The host only notes the wish to exit; the process, and with it the test, keeps running.
    EXPECT_TRUE(desk.exitRequested());
}

// An application that notes the calls it receives.
std::vector<std::string>* g_app_calls = nullptr;

// Writes each call it receives to the list behind g_app_calls, which must be set before the
// application is used. The view entry tells whether a view already existed when the attributes
// were asked for.
class NotingApp : public plat::Application {
public:
    void initGLContextAttrs() override {
        g_app_calls->push_back(plat::Director::getInstance()->getOpenGLView() ? "attrs:view" : "attrs:no view");
    }
    bool applicationDidFinishLaunching() override {
        g_app_calls->push_back("launch");
        plat::Director::getInstance()->runWithScene(plat::Scene::create());
        // Lets a test make the launch fail although the scene has already been handed to the
        // director.
        return launches;
    }
    void applicationDidEnterBackground() override { g_app_calls->push_back("background"); }
    void applicationWillEnterForeground() override { g_app_calls->push_back("foreground"); }
    bool launches = true;
};

NotingApp* g_app = nullptr;
// Creates the application as a launch hook does. It returns nothing and the runner is not given
// the object, so constructing it is what makes the application known. Deleting the earlier one
// first allows repeated calls.
void notingHook() {
    g_app_calls->push_back("hook");
    delete g_app;
    g_app = new NotingApp();
}
// Creates no application, which gives a launch nothing to start.
void emptyHook() {}

class DesktopRunnerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_app_calls = &calls;
        // The base class has set up a view. It is taken away so that the tests see whether the
        // launch itself makes one.
        plat::Director::getInstance()->setOpenGLView(nullptr);
    }
    void TearDown() override {
        // The application and the pointer into this fixture go before the base class cleans up, so
        // that nothing is left pointing at the list once the fixture is gone.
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

    // 120 frames make two seconds at 60 frames a second. The time is compared with a small
    // tolerance because it is summed up frame by frame.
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
    // Called directly, so the launch below needs no hook and finds the application already there.
    // This time it fails because the application itself says no.
    notingHook();
    g_app->launches = false;
    EXPECT_FALSE(runner.launch(nullptr));
}

TEST_F(DesktopRunnerTest, AGivenSizeMakesTheViewBeforeTheLaunch) {
    DesktopRunner runner;
    DesktopRunner::Options options;
    // With a size given, the view exists after the launch; without one, as in the first test of
    // this group, there is none.
    options.viewSize = std::make_pair(720.0f, 1280.0f);
    ASSERT_TRUE(runner.launch(&notingHook, options));
    ASSERT_NE(plat::Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(plat::Director::getInstance()->getVisibleSize(), plat::Size(720, 1280));
}

TEST_F(DesktopRunnerTest, RunStopsWhenAskedAndSecondsBecomeFrames) {
    DesktopRunner runner;
    ASSERT_TRUE(runner.launch(&notingHook));
    int polls = 0;
    // No frame limit is set, so only the question ends the run. It is asked before each frame:
    // five times it says no and a frame follows, and the sixth time it says yes.
    EXPECT_EQ(runner.run({std::nullopt, false, [&] { return ++polls > 5; }, nullptr}), 5u);

    struct Case {
        double seconds;
        uint64_t frames;
    };
    // Seconds are turned into frames at 60 a second. 0.01 seconds would be 0.6 of a frame and
    // becomes 1, and a negative time gives no frames.
    for (const Case& c : {Case{1, 60}, Case{0.5, 30}, Case{0.01, 1}, Case{2.5, 150}, Case{0, 0}, Case{-3, 0}})
        EXPECT_EQ(DesktopRunner::framesFor(c.seconds), c.frames) << c.seconds;
}


TEST_F(DesktopRunnerTest, TheHandsGoThroughTheViewAndTheHookRunsBeforeEachFrame) {
    DesktopRunner runner;
    ASSERT_TRUE(runner.launch(&notingHook, {std::make_pair(1080.0f, 1920.0f)}));
    auto* d = plat::Director::getInstance();
    // The launch only hands the scene over. It has to be running before listeners can be attached
    // to it further down.
    d->applyPendingScene();
    std::vector<std::string> heard;
    auto at = [](const plat::Touch* t) {
        return std::to_string(static_cast<int>(t->getLocation().x)) + "," +
               std::to_string(static_cast<int>(t->getLocation().y));
    };
    auto* touches = plat::EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that its moves and its end would not be delivered
    // to this listener.
    touches->onTouchBegan = [&](plat::Touch* t, plat::Event*) { heard.push_back("began " + at(t)); return true; };
    touches->onTouchMoved = [&](plat::Touch* t, plat::Event*) { heard.push_back("moved " + at(t)); };
    touches->onTouchEnded = [&](plat::Touch* t, plat::Event*) { heard.push_back("ended " + at(t)); };
    auto* keys = plat::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](plat::KeyCode, plat::Event*) { heard.push_back("key down"); };
    keys->onKeyReleased = [&](plat::KeyCode, plat::Event*) { heard.push_back("key up"); };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, d->getRunningScene());
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, d->getRunningScene());

    // Two steps from x 100 to 300 give moves at 200 and 300, and the end repeats the last point.
    // The tap also sends one move, without changing place. No frame is needed for these to be
    // heard.
    DesktopRunner::swipe(plat::Vec2(100, 200), plat::Vec2(300, 200), 2);
    DesktopRunner::tap(plat::Vec2(50, 60));
    DesktopRunner::pressKey(plat::KeyCode::KEY_BACK);
    EXPECT_EQ(heard, (std::vector<std::string>{"began 100,200", "moved 200,200", "moved 300,200", "ended 300,200",
                                               "began 50,60", "moved 50,60", "ended 50,60", "key down", "key up"}));

    std::vector<uint64_t> frames_seen;
    DesktopRunner::RunOptions run;
    run.frames = 3;
    // The hook sees the frame count before the frame is added, so the first value equals the count
    // at the start of the run.
    run.beforeFrame = [&] { frames_seen.push_back(d->getTotalFrames()); };
    const uint64_t first = d->getTotalFrames();
    EXPECT_EQ(runner.run(run), 3u);
    EXPECT_EQ(frames_seen, (std::vector<uint64_t>{first, first + 1, first + 2}));
}

}  // namespace
