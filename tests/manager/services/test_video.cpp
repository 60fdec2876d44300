/*
 * Checks which rewarded videos and interstitials the global game object g lets through to the
 * host, and what it records when one is played. Each test sets plain fields of g (level, pack,
 * spend, memory, remote text), calls one of its ad methods and then reads the fake host's call
 * log. The remote settings are keys wrapped around their value, as in [key]50[key]. Expected times
 * assume an engine clock that reads 100 at the start of a test; tests that need a later moment
 * move it with setEngineClock.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "common/PF.h"
#include "host/Host.h"
#include "manager/ReduzAchievement.h"
#include "manager/services/ServicesTest.h"

namespace sig = plat::host::sig;

namespace {

// The order matters: the level test joins the allowed names in this order and compares the text.
// n_video_goon is listed but is in none of the expected texts, so it must be refused at each level
// tried.
const char* const kPlacements[] = {"n_video_select",      "n_video_goon_freecoin", "n_video_goon",
                                   "n_video_gaming_box",  "n_video_finish_ad_play", "n_video_key_box",
                                   "n_video_spin",        "n_video_7days_double"};

class VideoTest : public ServicesTest {
protected:
    // The base set-up runs first, then the host is told to answer 1, so a test begins with a video
    // ready and has to take that away to see a refusal.
    void SetUp() override {
        ServicesTest::SetUp();
        host().answerLong("of_vedio_can_play", 1, sig::kTextToLong);
    }

    // Kept out of SetUp because one test needs a host that has no play method.
    void giveVideoHost() { host().answerVoid("of_vedio_play", sig::kTextToVoid); }
    void giveInterstitialHost() {
        for (const char* m : {"of_ad_interval_success", "of_ad_interval_failed", "of_ad_interval_pause"}) {
            host().answerVoid(m);
        }
    }
    // Counts requests by name, even those for a method the host does not have, so a zero here
    // means that nothing was asked at all.
    size_t interstitials() {
        return host().countOf("of_ad_interval_success") + host().countOf("of_ad_interval_failed") +
               host().countOf("of_ad_interval_pause");
    }
    // Interstitial requests that reached the host's method.
    size_t shownInterstitials() {
        size_t n = 0;
        for (const auto& r : host().calls()) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // found flag drops requests for which the host had no method.
            if (r.found && r.name.rfind("of_ad_interval_", 0) == 0) ++n;
        }
        return n;
    }
};

// At pack 001 the finish placement has its own, higher minimum: level 12 passes the others but not
// n_video_finish_ad_play, and level 15 passes it too. Remote values can raise a minimum (13
// refuses level 12) or lower the finish one (13 admits level 13), but setting both to 1 still does
// not admit level 9. Pack 002 has no such gate, since level 3 passes.
TEST_F(VideoTest, LevelGatesPerPlacement) {
    const std::string all =
        "n_video_select,n_video_goon_freecoin,n_video_gaming_box,n_video_finish_ad_play,n_video_key_box,"
        "n_video_spin,n_video_7days_double,";
    const std::string all_but_finish =
        "n_video_select,n_video_goon_freecoin,n_video_gaming_box,n_video_key_box,n_video_spin,n_video_7days_double,";
    struct Case {
        int64_t level;
        const char* model;
        const char* remote;
        std::string allowed;  // placements that ask the host
    };
    const Case cases[] = {
        {9, "001",
         "[video_other_page_min_level]1[video_other_page_min_level]"
         "[video_finish_box_min_level]1[video_finish_box_min_level]",
         ""},
        {12, "001", "", all_but_finish},
        {15, "001", "", all},
        {12, "001", "[video_other_page_min_level]13[video_other_page_min_level]", ""},
        {13, "001", "[video_finish_box_min_level]13[video_finish_box_min_level]", all},
        {3, "002", "", all},
    };
    for (const Case& c : cases) {
        g->level_number = c.level;
        g->model = c.model;
        g->remote_config = c.remote;
        std::string allowed;
        for (const char* p : kPlacements) {
            // Each name gets a comma after it, which is why the expected texts end in one.
            if (g->of_video_can_play(p)) allowed += std::string(p) + ",";
        }
        EXPECT_EQ(allowed, c.allowed) << "level " << c.level << " pack " << c.model << " " << c.remote;
    }
}

// The default spend limit lies between 10.0 and 10.2. A remote text counts only if it starts with
// a plain decimal number: " 10.5abc" reads as 10.5 and lets 10.2 through, while inf, nan and 0x100
// fall back to the default, although strtof would accept them and lift the limit. Memory of 0
// passes as unknown size would, 1 to 299 is refused and 300 passes. From the host, exactly 1 means
// yes; 2 is a no.
TEST_F(VideoTest, SpendLimitDeviceAndHostGates) {
    struct Case {
        const char* what;
        float spend;
        const char* remote;
        int64_t memory;
        int64_t host_answer;  // -1: the host has no such method
        bool expected;
    };
    const Case cases[] = {
        {"spend 10.0 under the default limit", 10.0f, "", 0, 1, true},
        {"spend 10.2 over the default limit", 10.2f, "", 0, 1, false},
        {"remote limit 50", 10.2f, "[iapuser_no_ad_min_spend]50[iapuser_no_ad_min_spend]", 0, 1, true},
        {"remote limit not a number", 10.2f, "[iapuser_no_ad_min_spend]abc[iapuser_no_ad_min_spend]", 0, 1, false},
        {"remote limit inf", 10.2f, "[iapuser_no_ad_min_spend]inf[iapuser_no_ad_min_spend]", 0, 1, false},
        {"remote limit infinity", 10.2f, "[iapuser_no_ad_min_spend]infinity[iapuser_no_ad_min_spend]", 0, 1, false},
        {"remote limit nan", 10.2f, "[iapuser_no_ad_min_spend]nan[iapuser_no_ad_min_spend]", 0, 1, false},
        {"remote limit hex", 10.2f, "[iapuser_no_ad_min_spend]0x100[iapuser_no_ad_min_spend]", 0, 1, false},
        {"remote limit with a point", 10.2f, "[iapuser_no_ad_min_spend] 10.5abc[iapuser_no_ad_min_spend]", 0, 1,
         true},
        {"small device", 0, "", 299, 1, false},
        {"device of 1", 0, "", 1, 1, false},
        {"device of 300", 0, "", 300, 1, true},
        {"host has no video ready", 0, "", 0, 0, false},
        {"host answers 2", 0, "", 0, 2, false},
        {"host lacks the method", 0, "", 0, -1, false},
    };
    // Level 30 is above the level minimums seen in the previous test, so just the gate named in
    // the case can refuse.
    g->level_number = 30;
    for (const Case& c : cases) {
        g->magic->money_buyed_total = c.spend;
        g->remote_config = c.remote;
        g->memory_total = c.memory;
        // answerLong sets the method up again, so a removal in one case does not leak into the
        // next.
        if (c.host_answer < 0) host().removeMethod("of_vedio_can_play", sig::kTextToLong);
        else host().answerLong("of_vedio_can_play", c.host_answer, sig::kTextToLong);
        EXPECT_EQ(g->of_video_can_play("n_video_spin"), c.expected) << c.what;
    }
    // The last case removed the method, so it is put back before checking that the placement name
    // is handed to the host unchanged.
    host().answerLong("of_vedio_can_play", 1, sig::kTextToLong);
    g->magic->money_buyed_total = 0;
    host().clearCalls();
    EXPECT_TRUE(g->of_video_can_play("n_video_key_box"));
    EXPECT_EQ(host().lastArg("of_vedio_can_play"), "n_video_key_box");
}

// With the clock at 100, a played video moves last_interstitial_time to 100 + 180 = 280. The start
// value of 50 lies below that and is replaced; 1000 lies above it and stays, so the hold can only
// move forward.
TEST_F(VideoTest, PlayingAVideoRecordsItAndHoldsInterstitialsBack) {
    giveVideoHost();
    g->last_interstitial_time = 50;
    g->of_video_play("n_video_spin");
    EXPECT_EQ(host().lastArg("of_vedio_play"), "n_video_spin");
    EXPECT_EQ(g->magic->video_state, video_state_playing);
    EXPECT_DOUBLE_EQ(g->magic->video_second, 100.0);
    EXPECT_DOUBLE_EQ(g->last_interstitial_time, 280.0);
    EXPECT_EQ(PF::read_string("pub_adjust_event_count_n_video_time"), "1");
    EXPECT_EQ(g->achievement->of_load_key("pub_save_key_achieve_count_ad"), 1);

    // A hold further ahead is kept.
    g->last_interstitial_time = 1000;
    g->of_video_play("n_video_spin");
    EXPECT_DOUBLE_EQ(g->last_interstitial_time, 1000.0);
}

// The screen waiting for the outcome gets one: the video failed.
TEST_F(VideoTest, VideoWithoutTheHostMethodFailsAndIsNotCounted) {
    g->of_video_play("n_video_spin");
    // The request is still logged although the host lacks the method, so the failure is seen from
    // its result and not from a check beforehand.
    EXPECT_EQ(host().countOf("of_vedio_play"), 1u);
    EXPECT_EQ(g->magic->video_state, video_state_failed);
    EXPECT_DOUBLE_EQ(g->last_interstitial_time, 0.0);
    EXPECT_EQ(PF::read_string("pub_adjust_event_count_n_video_time"), "");
    EXPECT_EQ(g->achievement->of_load_key("pub_save_key_achieve_count_ad"), 0);
}

// The count is kept as text in a file of its own per event name. Text that is no usable count
// restarts at 1; adding one to 9223372036854775807 would overflow a 64-bit number.
TEST_F(VideoTest, AttributionCountsGrowByOneFromTheSavedNumber) {
    struct Case {
        const char* saved;  // nullptr: no file
        const char* expected;
    };
    // A number beyond any count reads as none, like a negative one.
    const Case cases[] = {{nullptr, "1"}, {"4", "5"}, {"-7", "1"}, {"junk", "1"}, {"9223372036854775807", "1"}};
    for (const Case& c : cases) {
        // The previous case left a file behind, and the nullptr case must really start without
        // one.
        writableDir().remove("pub_adjust_event_count_n_open_shop");
        if (c.saved) PF::save_string("pub_adjust_event_count_n_open_shop", c.saved);
        g->of_adjust_event_time("n_open_shop");
        EXPECT_EQ(PF::read_string("pub_adjust_event_count_n_open_shop"), c.expected) << (c.saved ? c.saved : "none");
    }
}

// The first request, with no time recorded yet, shows nothing and just starts the wait at 100. The
// default interval is 120 seconds: 219 is 119 later and refused, 220 is exactly 120 later and
// shown.
TEST_F(VideoTest, InterstitialPacing) {
    giveInterstitialHost();
    g->of_interval_play("succ");
    EXPECT_EQ(interstitials(), 0u);
    EXPECT_DOUBLE_EQ(g->last_interstitial_time, 100.0);

    setEngineClock(219);
    g->of_interval_play("succ");
    EXPECT_EQ(interstitials(), 0u);
    setEngineClock(220);
    g->of_interval_play("succ");
    EXPECT_EQ(host().countOf("of_ad_interval_success"), 1u);
    EXPECT_DOUBLE_EQ(g->last_interstitial_time, 220.0);

    setEngineClock(400);
    g->of_interval_play("fail");
    EXPECT_EQ(host().countOf("of_ad_interval_failed"), 1u);
    setEngineClock(1000);
    // The reason "pause" reaches no host method; "menu" is the one that calls
    // of_ad_interval_pause. The ignored reason does not use up the interval either, as "menu"
    // still shows at the same clock time.
    g->of_interval_play("pause");
    EXPECT_EQ(interstitials(), 2u);
    g->of_interval_play("menu");
    EXPECT_EQ(host().countOf("of_ad_interval_pause"), 1u);
}

// The interval is counted from the held time. The video at 100 sets it to 280, so with a remote
// interval of 10 an interstitial is refused at 279 and shown at 290.
TEST_F(VideoTest, RewardedVideoHoldsInterstitialsForThreeMinutes) {
    giveInterstitialHost();
    giveVideoHost();
    g->remote_config = "[interstial_min_interval_second]10[interstial_min_interval_second]";
    g->last_interstitial_time = 1;
    g->of_video_play("n_video_spin");
    setEngineClock(279);
    g->of_interval_play("succ");
    EXPECT_EQ(interstitials(), 0u);
    setEngineClock(290);
    g->of_interval_play("succ");
    EXPECT_EQ(interstitials(), 1u);
}

// The default minimum is level 10, and 15 in the us. A remote minimum of 6 admits level 6, but one
// of 1 does not admit level 4, so there is a floor beneath it. For a purchase campaign the general
// key is not consulted: its own minimum of 20 refuses level 12 despite a general 6, and without
// its own key a general 30 does not stop level 12.
TEST_F(VideoTest, InterstitialGates) {
    struct Case {
        const char* what;
        int64_t level;
        const char* model;
        const char* region;
        float spend;
        int64_t memory;
        const char* from_type;
        const char* remote;
        bool shown;
    };
    const Case cases[] = {
        {"level 10 elsewhere", 10, "001", "de", 0, 0, "", "", true},
        {"level 14 in the us", 14, "001", "us", 0, 0, "", "", false},
        {"level 15 in the us", 15, "001", "us", 0, 0, "", "", true},
        {"level 9", 9, "001", "de", 0, 0, "", "", false},
        {"level 4 even with a low remote minimum", 4, "001", "de", 0, 0, "",
         "[interstital_min_level]1[interstital_min_level]", false},
        {"remote minimum 6", 6, "001", "de", 0, 0, "", "[interstital_min_level]6[interstital_min_level]", true},
        {"other pack", 1, "002", "de", 0, 0, "", "", true},
        {"paying player", 30, "001", "de", 0.2f, 0, "", "", false},
        {"spend under 0.1", 30, "001", "de", 0.05f, 0, "", "", true},
        {"small device", 30, "001", "de", 0, 200, "", "", false},
        {"purchase campaign uses its own minimum", 12, "001", "de", 0, 0, "user_IAP",
         "[interstital_min_level]6[interstital_min_level][iap_interstial_level]20[iap_interstial_level]", false},
        {"purchase campaign with empty keys", 12, "001", "de", 0, 0, "user_IAP",
         "[interstital_min_level]30[interstital_min_level]", true},
    };
    giveInterstitialHost();
    for (const Case& c : cases) {
        host().clearCalls();
        g->level_number = c.level;
        g->model = c.model;
        g->region_code = c.region;
        g->magic->money_buyed_total = c.spend;
        g->memory_total = c.memory;
        g->tracker->user_from_type = c.from_type;
        g->remote_config = c.remote;
        // Reset for each case because a shown interstitial moves it. It must not be 0, which would
        // make the request merely start the wait; from 1 to 1000 is well past the interval.
        g->last_interstitial_time = 1;
        setEngineClock(1000);
        g->of_interval_play("succ");
        EXPECT_EQ(shownInterstitials(), c.shown ? 1u : 0u) << c.what;
    }
}

// The campaign's own 300 seconds replace the general 30: from 100, the request at 399 is refused
// and the one at 400 is shown. With the general interval 399 would already pass.
TEST_F(VideoTest, PurchaseCampaignUsesItsOwnInterval) {
    giveInterstitialHost();
    g->tracker->user_from_type = "IAP";
    g->remote_config = "[interstial_min_interval_second]30[interstial_min_interval_second]"
                       "[iap_interstial_second]300[iap_interstial_second]";
    g->last_interstitial_time = 100;
    setEngineClock(399);
    g->of_interval_play("succ");
    EXPECT_EQ(interstitials(), 0u);
    setEngineClock(400);
    g->of_interval_play("succ");
    EXPECT_EQ(interstitials(), 1u);
}

}  // namespace
