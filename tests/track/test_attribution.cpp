// Attribution tokens at their milestones, the day counters, verified
// purchases and ad reports.
#include "TrackTest.h"

namespace {

// Drives the tracker through played levels, cash spends and host messages, then checks the
// attribution tokens, the saved counters and the analytics events that come out. The tracker's
// facts are loaded in SetUp, so a test begins on its own install day and the first-day tokens
// apply until next_day() is called. Level and spend tests read the tokens the host got and the
// counters on disk. Purchase and ad tests go in through sendHostMessage, as the host would, and
// read the events.
class AttributionTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        // Has to follow TrackTest::SetUp, which registers the host's day and version answers and
        // starts the process that g->tracker belongs to.
        tracker().of_load_track_info();  // installed now
    }
    // The next host day, more than a day after the install.
    void next_day() {
        // 90000 seconds are 25 hours, so the install day is over by elapsed time as well as by the
        // host's day number.
        plat::Clock::advance(90000);
        // Plain addition on a yyyymmdd number, good within one month: 20240312 becomes 20240313.
        ++day;
    }
};

TEST_F(AttributionTest, EveryFifthLevelPlayedSendsItsTokensTheFirstDayOnlyForTheTotal) {
    // Failed and won levels feed the same counters: four fails leave them at 4 with no token, and
    // the win makes 5, a milestone for the total and for the day.
    for (int i = 0; i < 4; ++i) tracker().of_track_fail();
    EXPECT_TRUE(tokens().empty());
    tracker().of_track_succ();
    EXPECT_EQ(tokens(), (std::vector<std::string>{"day1_level_played_5", "today_level_played_5"}));

    // Day two: the tenth level is no first-day milestone; the new day counts from 1.
    clear_calls();
    next_day();
    // The total goes from 5 to 10 while the new day's counter goes from 0 to 5, so just the day's
    // token is due.
    for (int i = 0; i < 5; ++i) tracker().of_track_goon();
    EXPECT_EQ(tokens(), (std::vector<std::string>{"today_level_played_5"}));
    EXPECT_EQ(saved("adjust_level_played_total"), "10");
    EXPECT_EQ(saved("today_level_played_20240313"), "5");
}

TEST_F(AttributionTest, CashTokensMarkTheNewThousandOfTheTotalAndOfTheDay) {
    struct Step {
        int64_t amount;
        bool next_day;
        std::vector<std::string> tokens;
    };
    // The steps build on one another. The total runs 1500, 1999, 2000, 4500, and a token is due
    // when its whole thousands change: 1, 1, 2, 4. The last step jumps past 3000 and names just
    // the thousand reached. Its day counter starts again at 2500, hence today_money3_2000, and no
    // day1 token is sent any more.
    const Step steps[] = {
        {1500, false, {"money3_1000", "day1_money3_1000", "today_money3_1000"}},
        {499, false, {}},
        {1, false, {"money3_2000", "day1_money3_2000", "today_money3_2000"}},
        {2500, true, {"money3_4000", "today_money3_2000"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.amount);
        if (s.next_day) next_day();
        clear_calls();
        tracker().of_track_money3_used_adjust(s.amount);
        EXPECT_EQ(tokens(), s.tokens);
    }
    EXPECT_EQ(tracker().money3_used_count, 4500);
    // The running total lives in the facts file, while the day's sum has a file of its own with
    // the date in its name.
    EXPECT_EQ(PF::key(saved(ReduzZarvoTrack::kTrackInfoFile), "il_money3_used_count"), "4500");
    EXPECT_EQ(saved("today_money3_used_20240313"), "2500");
}

TEST_F(AttributionTest, TheDayCountersOfPastDaysAreRemoved) {
    PF::save_string("today_level_played_20240101", "3");
    PF::save_string("today_money3_used_20240101", "900");
    tracker().of_track_succ();
    tracker().of_track_money3_used_adjust(10);
    EXPECT_EQ(saved("today_level_played_20240101"), "");
    EXPECT_EQ(saved("today_money3_used_20240101"), "");
    // No cash is spent on the second day, yet the cash counter of the first day must go too:
    // playing a level clears out both kinds.
    next_day();
    tracker().of_track_succ();
    // exists() looks at the folder itself, so pending saves and removals have to reach it first.
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_FALSE(writableDir().exists("today_level_played_20240312"));
    EXPECT_FALSE(writableDir().exists("today_money3_used_20240312"));
    EXPECT_EQ(saved("today_level_played_20240313"), "1");
    EXPECT_EQ(saved("adjust_level_played_total"), "2");
}

TEST_F(AttributionTest, StoredCountsThatAreNegativeOrNoNumberStartAgain) {
    // Both texts count as 0, so the next level gives 1; -40 taken as a number would give -39.
    for (const char* stored : {"-40", "abc"}) {
        PF::save_string("adjust_level_played_total", stored);
        tracker().of_track_succ();
        EXPECT_EQ(saved("adjust_level_played_total"), "1") << stored;
    }
}

TEST_F(AttributionTest, AVerifiedPurchaseIsReportedWithTheTotalBeforeItAndThenAdded) {
    // The fields are parted by "+:::::+": good, order, price in cents. An unreadable price is
    // still reported but adds nothing, and a message without a price field is dropped, so four
    // messages make three events.
    testsupport::sendHostMessage("ON_PURCHASE_VERIFIED:fernwhistle.coins1.0099+:::::+GPA.1+:::::+499");
    testsupport::sendHostMessage("ON_PURCHASE_VERIFIED:fernwhistle.coins1.0099+:::::+GPA.2+:::::+no price");
    testsupport::sendHostMessage("ON_PURCHASE_VERIFIED:fernwhistle.coins1.0099+:::::+GPA.3");
    testsupport::sendHostMessage("ON_PURCHASE_VERIFIED:fernwhistle.pass.0499+:::::+GPA.4+:::::+1000");
    const std::vector<TrackEvent> sent = events();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].name(), "purchase_succ");
    EXPECT_EQ(sent[0]["purchase_good_id"], "fernwhistle.coins1.0099");
    EXPECT_EQ(sent[0]["purchase_order_id"], "GPA.1");
    EXPECT_EQ(sent[0]["purchase_price"], "499");
    // The total is written before the purchase is added: 0, then 4.99 after the 499 cents, then
    // still 4.99 because the second order had no usable price. The last 1000 cents show up just in
    // the tracker's total, 14.99.
    EXPECT_EQ(sent[0]["user_pay_total_verified"], "0");
    EXPECT_EQ(sent[1]["user_pay_total_verified"], "4.99");
    EXPECT_EQ(sent[2]["user_pay_total_verified"], "4.99");
    EXPECT_DOUBLE_EQ(tracker().user_pay_total_verified, 14.99);
    new_process();
    tracker().of_load_track_info();
    EXPECT_DOUBLE_EQ(tracker().user_pay_total_verified, 14.99);
}

TEST_F(AttributionTest, AdReportsNeedFiveFieldsAndCarryTheirValueInMillionths) {
    struct Case {
        const char* message;
        const char* event;  // nullptr: nothing sent
        const char* value;  // nullptr: no value line
    };
    // The event word is not counted among the five fields, and the fifth may be missing if its
    // colon is there or not: four fields send the event without ad_value, three send nothing. 2500
    // millionths give 0.0025. 1e40 is held to the largest float, about 3.40282e+38, before the
    // division, which gives 3.40282e+32.
    const Case cases[] = {
        {"ON_AD_SHOW:p1:rewarded:admob:longmap", "ad_show", nullptr},
        {"ON_AD_SHOW:p1:rewarded:admob:longmap:2500", "ad_show", "0.0025"},
        {"ON_AD_CLICK:p1:inter:admob:gaming:450", "ad_click", "0.00045"},
        {"ON_AD_SHOW:p1:rewarded:admob", nullptr, nullptr},
        {"ON_AD_SHOW:p1:rewarded:admob:longmap:1e40", "ad_show", "3.40282e+32"},
    };
    for (const Case& c : cases) {
        clear_calls();
        testsupport::sendHostMessage(c.message);
        const std::vector<TrackEvent> sent = events();
        if (!c.event) {
            EXPECT_TRUE(sent.empty()) << c.message;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.message;
        EXPECT_EQ(sent[0].name(), c.event);
        EXPECT_EQ(sent[0]["ad_pid"], "p1");
        // The one click case uses another ad type and page than the show cases, so the expected
        // text follows from the event name.
        EXPECT_EQ(sent[0]["ad_adtype"], std::string(c.event) == "ad_click" ? "inter" : "rewarded");
        EXPECT_EQ(sent[0]["ad_page"], std::string(c.event) == "ad_click" ? "gaming" : "longmap");
        EXPECT_EQ(sent[0].has("ad_value"), c.value != nullptr) << c.message;
        if (c.value) {
            EXPECT_EQ(sent[0]["ad_value"], c.value) << c.message;
        }
        // The click carries no attribution group.
        EXPECT_EQ(sent[0].has("user_network"), std::string(c.event) == "ad_show");
    }
}

}  // namespace
