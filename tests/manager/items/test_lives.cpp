/*
 * Drives a wallet's lives and timers with a settable clock that reads T when a test starts. Time
 * turns into lives only on demand: of_cal_life compares the clock with last_life_second, adds the
 * lives that are due, moves that stamp and saves if the count changed. of_use_life_do runs the
 * same refill before it takes a life, so count and stamp have to be in place before either is
 * called.
 */
#include "ItemsTest.h"

#include "common/TextUiContent.h"

class LivesTest : public ItemsTest {};

TEST_F(LivesTest, SpendingFromFullStartsTheRefillAtThatSecond) {
    EXPECT_TRUE(wallet().of_use_life_do());
    EXPECT_EQ(wallet().life, 4);
    EXPECT_EQ(wallet().last_life_second, T);
    EXPECT_EQ(savedKey("pub_life"), "4");

    // A life takes 900 seconds, counted from the stamp set by the spend, so one second short of
    // that changes nothing.
    plat::Clock::set(T + 899);
    EXPECT_FALSE(wallet().of_cal_life());
    EXPECT_EQ(wallet().life, 4);

    plat::Clock::set(T + 900);
    EXPECT_TRUE(wallet().of_cal_life());
    EXPECT_EQ(wallet().life, 5);
    EXPECT_EQ(wallet().last_life_second, T + 900);
}

TEST_F(LivesTest, RefillCountsWholeIntervalsAndCarriesTheRest) {
    struct Case {
        int64_t life, elapsed;
        bool changed;
        int64_t life_after, last_after;
    };
    // Below the maximum the stamp moves by whole intervals, so a started one is not lost: 2000 /
    // 900 is 2, which gives 3 lives and leaves 200 seconds running from T + 1800. On reaching 5
    // the rest is dropped and the stamp becomes now, as with 4 lives after 1000 seconds.
    const Case cases[] = {
        {1, 899, false, 1, T},
        {1, 2000, true, 3, T + 1800},
        {1, 3599, true, 4, T + 2700},
        {1, 3600, true, 5, T + 3600},          // full: stamped now
        {0, 86400 * 10, true, 5, T + 864000},  // a jump of ten days forward
        {4, 1000, true, 5, T + 1000},
    };
    for (const Case& c : cases) {
        wallet() = ReduzMagic();
        wallet().life = c.life;
        wallet().last_life_second = T;
        plat::Clock::set(T + c.elapsed);
        EXPECT_EQ(wallet().of_cal_life(), c.changed) << c.elapsed;
        EXPECT_EQ(wallet().life, c.life_after) << c.elapsed;
        EXPECT_EQ(wallet().last_life_second, c.last_after) << c.elapsed;
        // Saves outlive the wallet reset above, so the stored count is compared just where this
        // round has written it.
        if (c.changed) {
            EXPECT_EQ(savedKey("pub_life"), PF::tostring(c.life_after)) << c.elapsed;
        }
    }
}

TEST_F(LivesTest, ClockSetBackAddsNothingUntilItPassesTheNextLife) {
    wallet().life = 2;
    wallet().last_life_second = T;
    plat::Clock::set(T - 86400);
    EXPECT_FALSE(wallet().of_cal_life());
    EXPECT_EQ(wallet().life, 2);
    EXPECT_EQ(wallet().last_life_second, T);
    EXPECT_EQ(saved(), "");
    // The next life is due at T + 900 and the clock reads T - 86400, which leaves 87300 seconds,
    // or 24:15:00.
    EXPECT_EQ(wallet().of_get_life_second_string(""), "24:15:00");

    plat::Clock::advance(86400 + 900);
    EXPECT_TRUE(wallet().of_cal_life());
    EXPECT_EQ(wallet().life, 3);
    EXPECT_EQ(wallet().last_life_second, T + 900);
}

TEST_F(LivesTest, FullLivesRestampTheRefillWithoutSaving) {
    wallet().max_life = 8;
    wallet().life = 8;
    // If a stamp this old stayed in place at full lives, the next life spent would seem overdue at
    // once.
    wallet().last_life_second = 5;
    EXPECT_FALSE(wallet().of_cal_life());
    EXPECT_EQ(wallet().last_life_second, T);
    EXPECT_EQ(saved(), "");
}

TEST_F(LivesTest, SpendingNeverGoesBelowZeroAndAlwaysSaves) {
    wallet().life = 0;
    wallet().last_life_second = T;
    EXPECT_TRUE(wallet().of_use_life_do());
    EXPECT_EQ(wallet().life, 0);
    EXPECT_EQ(savedKey("pub_life"), "0");
}

TEST_F(LivesTest, SpendingRefillsFirst) {
    wallet().life = 1;
    wallet().last_life_second = T - 1850;
    wallet().of_use_life_do();
    // 1850 seconds first earn 2 lives, making 3, and the spend then takes one. The 50 seconds left
    // over stay in the stamp because the wallet was not full.
    EXPECT_EQ(wallet().life, 2);
    EXPECT_EQ(wallet().last_life_second, T - 50);
}

TEST_F(LivesTest, UnlimitedLivesKeepTheCountButStillSave) {
    wallet().life = 3;
    wallet().last_life_second = T;
    wallet().life_free_second = T;  // runs through this very second
    EXPECT_TRUE(wallet().is_life_free_time());
    wallet().of_use_life_do();
    EXPECT_EQ(wallet().life, 3);
    EXPECT_EQ(savedKey("pub_life"), "3");

    plat::Clock::advance(1);
    EXPECT_FALSE(wallet().is_life_free_time());
    wallet().of_use_life_do();
    EXPECT_EQ(wallet().life, 2);
}

TEST_F(LivesTest, AddingUnlimitedLivesExtendsFromTheLaterOfNowAndTheirEnd) {
    struct Case {
        int64_t free_end, life, added, end_after;
    };
    const Case cases[] = {
        {T + 600, 2, 3600, T + 4200},
        {T - 100, 5, 3600, T + 3600},
        {0, 0, 60, T + 60},
    };
    // In the first case 600 seconds remain, so the end becomes T + 600 + 3600. An end already past
    // counts from now instead, and lives are filled to 5 in both situations.
    for (const Case& c : cases) {
        wallet().life_free_second = c.free_end;
        wallet().life = c.life;
        wallet().of_add_life_free(c.added);
        EXPECT_EQ(wallet().life_free_second, c.end_after) << c.free_end;
        EXPECT_EQ(wallet().life, 5) << c.free_end;
    }
    EXPECT_EQ(saved(), "");  // the caller saves
}

TEST_F(LivesTest, CountdownText) {
    struct Case {
        int64_t free_end, life, last;
        const char* text;
    };
    const Case cases[] = {
        {T + 4000, 5, T, "1:06:40"},  // unlimited shows its time even with full lives
        {T, 2, T, "00:00"},           // unlimited through this second
        {0, 4, T - 300, "10:00"},
        {0, 4, T - 5000, "00:00"},    // overdue refill
        {0, 5, T, "full"},
    };
    for (const Case& c : cases) {
        wallet().life_free_second = c.free_end;
        wallet().life = c.life;
        wallet().last_life_second = c.last;
        EXPECT_EQ(wallet().of_get_life_second_string("ignored"), c.text) << c.text;
    }
}

TEST_F(LivesTest, FullTextComesFromTheUiTexts) {
    TextUiContent full;
    full.text_id = "trans_language_full";
    full.en_text_content = "FULL";
    full.de_text_content = "VOLL";
    g->ui_texts[full.text_id] = full;
    EXPECT_EQ(wallet().of_get_life_second_string(""), "FULL");
    g->language = "de";
    EXPECT_EQ(wallet().of_get_life_second_string(""), "VOLL");
}

TEST_F(LivesTest, PrizeWheelAndDiscountTimers) {
    wallet().of_cal_other_second(false, true, true);
    EXPECT_EQ(wallet().last_tiger_second, 0);
    EXPECT_EQ(saved(), "");
    wallet().of_cal_other_second(true, false, false);
    EXPECT_EQ(wallet().last_tiger_second, T);
    EXPECT_EQ(savedKey("last_tiger_second"), PF::tostring(T));
    plat::Clock::advance(86400 - 61);
    EXPECT_EQ(wallet().of_get_tiger_second_string(), "1:01");
    plat::Clock::advance(100);
    EXPECT_EQ(wallet().of_get_tiger_second_string(), "00:00");
    EXPECT_FALSE(wallet().is_tiger_enabeld());

    const int64_t now = plat::Clock::now();
    wallet().last_discount_second = now + 7200;
    EXPECT_TRUE(wallet().is_discount_enabled());
    EXPECT_EQ(wallet().of_get_discount_second_string(), "2:00:00");
    // A discount is over at its end second, whereas unlimited lives still run during theirs.
    wallet().last_discount_second = now;
    EXPECT_FALSE(wallet().is_discount_enabled());
    EXPECT_EQ(wallet().of_get_discount_second_string(), "00:00");
}

TEST_F(LivesTest, OddSavedTimesDoNotOverflow) {
    wallet().life = 1;
    wallet().last_life_second = INT64_MIN;
    EXPECT_TRUE(wallet().of_cal_life());
    EXPECT_EQ(wallet().life, 5);

    wallet().life = 1;
    wallet().last_life_second = INT64_MAX;
    EXPECT_FALSE(wallet().of_cal_life());
    // Adding 900 to this stamp would overflow, so the due time stays at INT64_MAX and the clock is
    // subtracted from that.
    EXPECT_EQ(wallet().of_get_life_second_string(""), PF::time_string(INT64_MAX - T));

    wallet().life_free_second = INT64_MAX;
    wallet().of_add_life_free(3600);
    EXPECT_EQ(wallet().life_free_second, INT64_MAX);

    // Unlimited time has to be off here, or the spend would leave the count alone.
    wallet().life_free_second = 0;
    wallet().life = INT64_MIN;
    wallet().last_life_second = T;
    wallet().of_use_life_do();
    EXPECT_EQ(wallet().life, 0);
}
