/*
 * Checks which seasonal offer the wallet gives on a given day and when a purchase takes it away.
 * Each offer operation reads today's number from the host, tests it against the festival's window,
 * then looks up the purchase records of the current year and returns an offer name, or an empty
 * text if nothing is left to sell. Purchases are stored as one text per product and year, so a
 * test sets the day first and buys afterwards: the day decides which year's record is written. The
 * last tests cover the table of Christmas windows and the bell awards.
 */
#include <functional>
#include <set>

#include "ItemsTest.h"

class SaleCalendarTest : public ItemsTest {
protected:
    // The day is the decimal number yyyymmdd, answered by the test host in place of a real date,
    // so a test can jump between years without touching the clock.
    void setToday(int64_t yyyymmdd) { host().answerLong("of_get_today_number", yyyymmdd); }
    void buy(const std::string& key) { wallet().of_set_buyed_state_current_year(key); }

    // The offers an operation gives over many calls.
    std::set<std::string> offers(std::string (ReduzMagic::*op)()) {
        // One call returns one offer, and with two on sale the answer can differ from call to
        // call. Forty calls are gathered so that both turn up in the set. When nothing is on sale
        // the set holds one empty text and is not itself empty, which is why the tests compare
        // with {""}.
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) seen.insert((wallet().*op)());
        return seen;
    }
};

using Offers = std::set<std::string>;

TEST_F(SaleCalendarTest, RecordsAreKeptPerYearWithJanuaryChristmasInThePreviousOne) {
    setToday(20251220);
    buy("buychristmassale2");
    EXPECT_EQ(PF::read_string("buychristmassale2_2025"), "true");
    // Until mid-January a Christmas key still belongs to the season that began in December, so 10
    // January 2026 finds the record ending in _2025. On 16 January the lookup moves on to _2026,
    // where nothing has been bought yet.
    setToday(20260110);
    EXPECT_TRUE(wallet().is_buyed_current_year("buychristmassale2"));
    setToday(20260116);
    EXPECT_FALSE(wallet().is_buyed_current_year("buychristmassale2"));
    // By the next December the year is 2026 for Christmas keys too, so last season's purchase no
    // longer blocks the offer.
    setToday(20261201);
    EXPECT_FALSE(wallet().is_buyed_current_year("buychristmassale2"));

    setToday(20260110);
    buy("buychristmassale3");
    EXPECT_EQ(PF::read_string("buychristmassale3_2025"), "true");
    buy("buyvalentinesale3");  // only Christmas keys look back
    EXPECT_EQ(PF::read_string("buyvalentinesale3_2026"), "true");
}

TEST_F(SaleCalendarTest, OnlyTheExactTextTrueCountsAsBought) {
    setToday(20250210);
    // The stored text is compared whole, with no trimming and no case folding, so a trailing line
    // break is enough to make the record count as not bought.
    for (const char* text : {"true\n", "TRUE", "1", ""}) {
        PF::save_string("buyvalentinesale4_2025", text);
        EXPECT_FALSE(wallet().is_buyed_current_year("buyvalentinesale4")) << text;
    }
    PF::save_string("buyvalentinesale4_2025", "true");
    EXPECT_TRUE(wallet().is_buyed_current_year("buyvalentinesale4"));
}

TEST_F(SaleCalendarTest, TwoOffersUntilEachIsBought) {
    setToday(20251101);
    EXPECT_EQ(offers(&ReduzMagic::of_get_dialog_msg_halloween), (Offers{"buyhalloweensale_a", "buyhalloweensale_b"}));
    // The _a offer covers products 1 and 2, and _b covers product 3. Buying 1 alone therefore
    // changes nothing, buying 3 removes _b, and _a goes once 2 is bought as well.
    buy("buyhalloweensale1");
    EXPECT_EQ(offers(&ReduzMagic::of_get_dialog_msg_halloween), (Offers{"buyhalloweensale_a", "buyhalloweensale_b"}));
    buy("buyhalloweensale3");
    EXPECT_EQ(offers(&ReduzMagic::of_get_dialog_msg_halloween), (Offers{"buyhalloweensale_a"}));
    buy("buyhalloweensale2");
    EXPECT_EQ(offers(&ReduzMagic::of_get_dialog_msg_halloween), (Offers{""}));
    setToday(20261101);  // a new year offers them again
    EXPECT_EQ(offers(&ReduzMagic::of_get_dialog_msg_halloween), (Offers{"buyhalloweensale_a", "buyhalloweensale_b"}));
}

TEST_F(SaleCalendarTest, Windows) {
    using Op = std::string (ReduzMagic::*)();
    struct Case {
        Op op;
        int64_t today;
        bool open;
    };
    // Days come in pairs around a window's edge, and both edges belong to the window: Halloween is
    // closed on 9 October, open from 10 October through 15 November and closed again on the 16th.
    // A day number of 0 is no date, yet it opens Christmas, the circus and New Year while spring
    // and Halloween stay shut.
    const Case cases[] = {
        {&ReduzMagic::of_get_dialog_msg_halloween, 20251009, false},
        {&ReduzMagic::of_get_dialog_msg_halloween, 20251010, true},
        {&ReduzMagic::of_get_dialog_msg_halloween, 20251115, true},
        {&ReduzMagic::of_get_dialog_msg_halloween, 20251116, false},
        {&ReduzMagic::of_get_dialog_msg_allsoulssale, 20251130, true},
        {&ReduzMagic::of_get_dialog_msg_allsoulssale, 20251201, false},
        {&ReduzMagic::of_get_dialog_msg_autumn, 20250909, false},
        {&ReduzMagic::of_get_dialog_msg_autumn, 20250910, true},
        {&ReduzMagic::of_get_dialog_msg_autumn, 20251120, true},
        {&ReduzMagic::of_get_dialog_msg_thanksday, 20251031, false},
        {&ReduzMagic::of_get_dialog_msg_thanksday, 20251210, true},
        {&ReduzMagic::of_get_dialog_msg_christmas, 20251130, false},
        {&ReduzMagic::of_get_dialog_msg_christmas, 20251201, true},
        {&ReduzMagic::of_get_dialog_msg_christmas, 20260115, true},
        {&ReduzMagic::of_get_dialog_msg_christmas, 20260116, false},
        {&ReduzMagic::of_get_dialog_msg_christmas, 0, true},
        {&ReduzMagic::of_get_dialog_msg_blackfriday, 20251109, false},
        {&ReduzMagic::of_get_dialog_msg_blackfriday, 20251215, true},
        {&ReduzMagic::of_get_dialog_msg_valentine, 20250131, false},
        {&ReduzMagic::of_get_dialog_msg_valentine, 20250228, true},
        {&ReduzMagic::of_get_dialog_msg_valentine, 20250301, false},
        {&ReduzMagic::of_get_dialog_msg_spring, 20250301, true},
        {&ReduzMagic::of_get_dialog_msg_spring, 20250330, false},
        {&ReduzMagic::of_get_dialog_msg_spring, 0, false},
        {&ReduzMagic::of_get_dialog_msg_halloween, 0, false},
        {&ReduzMagic::of_get_dialog_msg_circus, 20250704, true},
        {&ReduzMagic::of_get_dialog_msg_circus, 0, true},
        // New Year and Easter by year.
        {&ReduzMagic::of_get_dialog_msg_newyear, 20230115, false},
        {&ReduzMagic::of_get_dialog_msg_newyear, 20240201, true},
        {&ReduzMagic::of_get_dialog_msg_newyear, 20250121, false},
        {&ReduzMagic::of_get_dialog_msg_newyear, 20250213, true},
        {&ReduzMagic::of_get_dialog_msg_newyear, 20260301, true},
        {&ReduzMagic::of_get_dialog_msg_newyear, 20260305, false},
        {&ReduzMagic::of_get_dialog_msg_newyear, 20270222, false},
        {&ReduzMagic::of_get_dialog_msg_newyear, 20280704, true},
        {&ReduzMagic::of_get_dialog_msg_newyear, 0, true},
        {&ReduzMagic::of_get_dialog_msg_easter, 20230901, true},
        {&ReduzMagic::of_get_dialog_msg_easter, 20240324, false},
        {&ReduzMagic::of_get_dialog_msg_easter, 20240420, true},
        {&ReduzMagic::of_get_dialog_msg_easter, 20250418, false},
        {&ReduzMagic::of_get_dialog_msg_easter, 20250517, true},
        {&ReduzMagic::of_get_dialog_msg_easter, 20260426, false},
        {&ReduzMagic::of_get_dialog_msg_easter, 20270322, true},
        {&ReduzMagic::of_get_dialog_msg_easter, 20291225, true},
    };
    for (const Case& c : cases) {
        setToday(c.today);
        // Nothing is bought in this test, so an empty answer can only come from a closed window.
        EXPECT_EQ((wallet().*c.op)().empty(), !c.open) << c.today;
    }
}

TEST_F(SaleCalendarTest, OneProductOffersAndTheirIds) {
    struct Case {
        std::string (ReduzMagic::*op)();
        int64_t today;
        const char* offer;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {&ReduzMagic::of_get_dialog_msg_allsoulssale, 20251015, "buyallsoulssale", "buyallsoulssale1",
         "buyallsoulssale2"},
        {&ReduzMagic::of_get_dialog_msg_autumn, 20251015, "buyautumnsale", "buyautumnsale1", "buyautumnsale2"},
        {&ReduzMagic::of_get_dialog_msg_thanksday, 20251115, "buythanksgivingsale", "buythanksgivingsale1",
         "buythanksgivingsale3"},
        {&ReduzMagic::of_get_dialog_msg_newyear, 20250201, "buynewyearsale", "buynewyearsale1", "buynewyearsale3"},
        {&ReduzMagic::of_get_dialog_msg_circus, 20250704, "buycircussale", "buycircussale1", "buycircussale2"},
        {&ReduzMagic::of_get_dialog_msg_valentine, 20250210, "buyvalentinesale", "buyvalentinesale3",
         "buyvalentinesale4"},
        {&ReduzMagic::of_get_dialog_msg_spring, 20250310, "buyspringsale", "buyspringsale3", "buyspringsale4"},
    };
    // Each offer here stands for two products and has to survive the purchase of the first. The
    // second product is not simply the next number: for Thanksgiving and New Year the pair is 1
    // and 3, for Valentine and spring 3 and 4.
    for (const Case& c : cases) {
        setToday(c.today);
        EXPECT_EQ((wallet().*c.op)(), c.offer);
        buy(c.first);
        EXPECT_EQ((wallet().*c.op)(), c.offer) << "one of two bought";
        buy(c.second);
        EXPECT_EQ((wallet().*c.op)(), "") << c.offer;
    }
}

TEST_F(SaleCalendarTest, ChristmasBlackFridayAndEasterPairs) {
    struct Case {
        std::string (ReduzMagic::*op)();
        int64_t today;
        const char* a;
        const char* b;
        const char* a_first;
        const char* a_second;
        const char* b_only;
    };
    // The product numbers behind the two offers differ by festival. Black Friday sells 1 and 2
    // under _a and 3 under _b, while Christmas and Easter sell 3 and 4 under _a and 2 under _b.
    // Mixing them up would hide an offer that still has something to sell.
    const Case cases[] = {
        {&ReduzMagic::of_get_dialog_msg_christmas, 20251210, "buychristmassale_a", "buychristmassale_b",
         "buychristmassale3", "buychristmassale4", "buychristmassale2"},
        {&ReduzMagic::of_get_dialog_msg_blackfriday, 20251120, "buyblackfridaysale_a", "buyblackfridaysale_b",
         "buyblackfridaysale1", "buyblackfridaysale2", "buyblackfridaysale3"},
        {&ReduzMagic::of_get_dialog_msg_easter, 20250420, "buyeastersale_a", "buyeastersale_b", "buyeastersale3",
         "buyeastersale4", "buyeastersale2"},
    };
    for (const Case& c : cases) {
        setToday(c.today);
        EXPECT_EQ(offers(c.op), (Offers{c.a, c.b}));
        // The single product of _b is bought first, so the next check shows that _a stands on its
        // own.
        buy(c.b_only);
        EXPECT_EQ(offers(c.op), (Offers{c.a}));
        buy(c.a_first);
        buy(c.a_second);
        EXPECT_EQ(offers(c.op), (Offers{""}));
    }
}

TEST_F(SaleCalendarTest, TesterFlagOpensOnlySomeFestivals) {
    // Mid-July lies outside the ordinary windows of the festivals checked on this day, so an offer
    // that appears here is owed to the tester flag. All Souls, autumn and Thanksgiving keep to
    // their dates even with the flag set.
    setToday(20250715);
    g->tester_mode = true;
    EXPECT_FALSE(wallet().of_get_dialog_msg_halloween().empty());
    EXPECT_FALSE(wallet().of_get_dialog_msg_christmas().empty());
    EXPECT_FALSE(wallet().of_get_dialog_msg_blackfriday().empty());
    EXPECT_FALSE(wallet().of_get_dialog_msg_valentine().empty());
    EXPECT_FALSE(wallet().of_get_dialog_msg_spring().empty());
    EXPECT_TRUE(wallet().of_get_dialog_msg_allsoulssale().empty());
    EXPECT_TRUE(wallet().of_get_dialog_msg_autumn().empty());
    EXPECT_TRUE(wallet().of_get_dialog_msg_thanksday().empty());
    setToday(20250301);
    EXPECT_TRUE(wallet().of_get_dialog_msg_newyear().empty());
    setToday(20250601);
    EXPECT_FALSE(wallet().of_get_dialog_msg_easter().empty());
}

TEST_F(SaleCalendarTest, ChristmasWindows) {
    const auto& windows = wallet().christmas_windows;
    // The size is asserted first because a shorter table would make the fixed indexes below read
    // out of bounds.
    ASSERT_EQ(windows.size(), 202u);
    EXPECT_EQ(windows.front(), std::make_pair(int64_t{20181201}, int64_t{20181231}));
    // The table holds one December per year from 2018, so index 199 is 2018 + 199 = 2217. Two
    // special entries follow the yearly ones.
    EXPECT_EQ(windows[199], std::make_pair(int64_t{22171201}, int64_t{22171231}));
    EXPECT_EQ(windows[200], std::make_pair(int64_t{0}, int64_t{0}));
    EXPECT_EQ(windows[201], std::make_pair(int64_t{20010101}, int64_t{20010101}));

    // A day outside the windows gives {0, 0}, the same pair that day 0 gets, so callers cannot
    // tell these two situations apart by the result.
    const std::pair<int64_t, std::pair<int64_t, int64_t>> cases[] = {
        {20241215, {20241201, 20241231}}, {20241130, {0, 0}}, {0, {0, 0}}, {20010101, {20010101, 20010101}}};
    for (const auto& [today, window] : cases) {
        setToday(today);
        EXPECT_EQ(wallet().of_christmas_get_current(), window) << today;
    }
    // Today is still 20010101 here, left over from the last case.
    EXPECT_FALSE(wallet().of_christmas_have_today());
    EXPECT_FALSE(wallet().of_christmas_need_show_shop());
}

TEST_F(SaleCalendarTest, ChristmasBells) {
    wallet().of_save_christmas_bell_have_award("tree", 2);
    // Saving award 2 also marks the ones before it, as a list of numbers with a comma on either
    // side of each.
    EXPECT_EQ(PF::read_string("christmas_bell_have_award_done_tree"), ",0,1,2,");
    // The number asked for is one higher than the number stored: 3 is answered by the stored 2 and
    // is no longer needed, while 4 would need a stored 3. Lists are kept per name, so "other"
    // starts with nothing taken.
    EXPECT_FALSE(wallet().of_christmas_bell_need_award("tree", 3));
    EXPECT_TRUE(wallet().of_christmas_bell_need_award("tree", 4));
    EXPECT_TRUE(wallet().of_christmas_bell_need_award("other", 1));
}
