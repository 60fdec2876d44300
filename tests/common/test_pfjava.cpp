/*
 * Checks the calls that PFJava sends to the host platform, using the fake host from CoreTest,
 * which records each call and can be given answers. Queries must return a fixed default when the
 * host has no such method, and the host's answer otherwise. Commands must arrive with the right
 * class, method name, signature and argument. Buying also touches game state, so its tests set the
 * purchase state first and look at it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CoreTest.h"
#include "common/PFJava.h"

using plat::host::sig::kString;
using plat::host::sig::kTextToString;
using plat::host::sig::kTextToVoid;
using plat::host::sig::kVoid;

class PFJavaTest : public CoreTest {};

TEST_F(PFJavaTest, QueriesGiveTheirDefaultsWhenTheHostHasNoMethods) {
    EXPECT_EQ(PFJava::of_get_today_number(), 0);
    EXPECT_EQ(PFJava::of_server_get_userid(), "");
    EXPECT_EQ(PFJava::of_server_get_mainlevel_progress(), "");
    EXPECT_EQ(PFJava::of_static_call_get_app_version_name(), "1.113.1181");
    EXPECT_EQ(PFJava::of_get_assets_package_path("assets_package_rooms1"), "");
    // Each was still asked for, on BrookPub, with its own signature.
    EXPECT_EQ(host().calls().size(), 5u);
    for (const auto& call : host().calls()) {
        EXPECT_EQ(call.cls, PFJava::BROOK_PUB_CLASS) << call.name;
        EXPECT_FALSE(call.found);
    }
    // "()J" is the JNI form for a method that takes nothing and returns a 64-bit integer.
    EXPECT_EQ(host().callsTo("of_get_today_number").at(0).sig, "()J");
    EXPECT_EQ(host().callsTo("of_get_assets_package_path").at(0).sig, kTextToString);
    EXPECT_EQ(host().lastArg("of_get_assets_package_path"), "assets_package_rooms1");
}

TEST_F(PFJavaTest, QueriesPassTheHostsAnswersThrough) {
    host().answerLong("of_get_today_number", 20240312);
    host().answerString("of_static_call_get_app_version_name", "2.0.1");
    // This answer is computed from the argument, so "/packs/rooms" can come back only if "rooms"
    // really reached the host.
    host().answer("of_get_assets_package_path", kTextToString, [](const plat::host::HostCall& c) {
        return plat::host::HostValue{0, "/packs/" + c.arg.value_or("")};
    });
    EXPECT_EQ(PFJava::of_get_today_number(), 20240312);
    EXPECT_EQ(PFJava::of_static_call_get_app_version_name(), "2.0.1");
    EXPECT_EQ(PFJava::of_get_assets_package_path("rooms"), "/packs/rooms");
}

TEST_F(PFJavaTest, CommandsReachTheirHostMethodWithTheirArgument) {
    // Each case holds the call to make and what the host should then see. The names can differ:
    // of_buy arrives as of_money_buy1.
    struct Case {
        std::function<void()> send;
        const char* method;
        const char* sig;
        const char* arg;  // null: no argument
    };
    const Case cases[] = {
        {[] { PFJava::of_buy("fernwhistle.coins.0099"); }, "of_money_buy1", kTextToVoid, "fernwhistle.coins.0099"},
        {[] { PFJava::of_server_save_mainlevel_progress("rec"); }, "of_server_save_mainlevel_progress", kTextToVoid,
         "rec"},
        {[] { PFJava::of_server_bind_new_userid("u1"); }, "of_server_bind_new_userid", kTextToVoid, "u1"},
        {[] { PFJava::of_satcic_zarvo_set_level("5,001,old001,"); }, "of_satcic_zarvo_set_level", kTextToVoid,
         "5,001,old001,"},
        {[] { PFJava::of_satcic_zarvo_track("a=1\r\n"); }, "of_satcic_zarvo_track", kTextToVoid, "a=1\r\n"},
        {[] { PFJava::of_adjust_track("tok"); }, "of_adjust_track", kTextToVoid, "tok"},
        {[] { PFJava::of_server_login(); }, "of_server_login", kVoid, nullptr},
        {[] { PFJava::of_static_call_pubfun_void("of_rate"); }, "of_rate", kVoid, nullptr},
    };
    for (const Case& c : cases) {
        // Calls of earlier cases are dropped first so that the count of one belongs to this case.
        // The answer is registered before sending, because found is expected to be true.
        host().clearCalls();
        host().answerVoid(c.method, c.sig);
        c.send();
        auto calls = host().callsTo(c.method);
        ASSERT_EQ(calls.size(), 1u) << c.method;
        EXPECT_TRUE(calls[0].found) << c.method;
        EXPECT_EQ(calls[0].cls, PFJava::BROOK_PUB_CLASS) << c.method;
        EXPECT_EQ(calls[0].sig, c.sig) << c.method;
        if (c.arg) {
            EXPECT_EQ(calls[0].arg, c.arg) << c.method;
        } else {
            // A command without an argument must carry none at all, which is different from
            // carrying an empty string.
            EXPECT_FALSE(calls[0].arg.has_value()) << c.method;
        }
    }
}

TEST_F(PFJavaTest, StaticCallVoidUsesTheGivenClass) {
    host().answerVoid("of_exit");
    PFJava::of_static_call_void("org/other/Helper", "of_exit");
    auto calls = host().callsTo("of_exit");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].cls, "org/other/Helper");
    EXPECT_EQ(calls[0].sig, kVoid);
}

TEST_F(PFJavaTest, BuyWithoutTheHostMethodFailsThePurchase) {
    // Starts from pending so that the change to failed is visible. Without it, a player would wait
    // for a purchase that no host code will ever finish.
    g->magic->purchase_state = purchase_state_pending;
    PFJava::of_buy("fernwhistle.coins.0099");
    EXPECT_EQ(g->magic->purchase_state, purchase_state_failed);
}

TEST_F(PFJavaTest, BuyThroughTheHostLeavesThePurchasePending) {
    // With the method present, of_buy must not decide the outcome itself, so the state stays as it
    // was set.
    host().answerVoid("of_money_buy1", kTextToVoid);
    g->magic->purchase_state = purchase_state_pending;
    PFJava::of_buy("fernwhistle.coins.0099");
    EXPECT_EQ(g->magic->purchase_state, purchase_state_pending);
}
