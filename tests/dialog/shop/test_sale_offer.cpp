/*
 * Checks which sale of_show_sale_dialog opens, if any, for a given chance, level, spending, date
 * and purchase history. The offer passes its gates first, then a festival sale that is in its
 * window and not yet bought that year takes the day, and otherwise a discount is drawn by what the
 * player spent. The draw is random, so the tests repeat offers and look at shares or at the
 * absence of a mode.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ShopTest.h"

namespace {

class SaleOfferTest : public ShopTest {
protected:
    static void bought(const std::vector<std::string>& keys, int year) {
        // Writes the flag straight to storage, for example "buycircussale1_2024", so nothing is
        // granted and the spending total stays as it was.
        for (const std::string& key : keys) PF::save_string(key + "_" + std::to_string(year), "true");
    }
    // The mode of the offer that opens, "" for none; the shop is closed again.
    std::string offer(float chance) {
        DialogBuyCoin1* shop = DialogBuyCoin1::of_show_sale_dialog(layer, &listener, chance);
        if (!shop) return "";
        EXPECT_TRUE(is_open(shop));
        EXPECT_EQ(shop->listener, static_cast<DialogListener*>(&listener));
        // Copied before the removal, which may free the shop.
        const std::string mode = shop->shop_mode;
        shop->removeFromParent();
        return mode;
    }
    // Starting at position 0, rfind can match just the beginning of the text.
    static bool starts(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

    ShopListener listener;
};

TEST_F(SaleOfferTest, TheGatesStopTheOfferBeforeItDraws) {
    struct Case {
        float chance;
        int32_t popped;
        int64_t level;
        size_t opened_levels;
        bool opens;
    };
    const std::vector<Case> cases = {
        {0.6f, 8, 12, 13, false},  // eight offers in this run already; nothing drawn
        {1.0f, 8, 12, 13, true},   // a sure offer lifts the limit
        {1.0f, 0, 2, 13, false},
        {1.0f, 0, 3, 10, false},   // last opened index 9
        {1.0f, 0, 3, 11, true},
    };
    for (const Case& c : cases) {
        g->sale_offer_count = c.popped;
        g->level_number = c.level;
        // opened_levels is a count, so 10 opens indexes 0 to 9 and is refused, while 11 opens
        // index 10 and passes.
        for (size_t i = 0; i < g->stage->points.size(); ++i) g->stage->points[i].opened = i < c.opened_levels;
        // The same seed is set twice to learn the first number and then rewind. If the refused
        // offer drew nothing, the next rand() still returns that number.
        srand(7);
        const int first = rand();
        srand(7);
        EXPECT_EQ(!offer(c.chance).empty(), c.opens) << c.popped << " " << c.level << " " << c.opened_levels;
        EXPECT_EQ(g->sale_offer_count, c.popped + (c.opens ? 1 : 0));
        if (c.popped == 8 && !c.opens) { EXPECT_EQ(rand(), first); }
    }
}

TEST_F(SaleOfferTest, TheDiscountFollowsWhatThePlayerSpent) {
    bought({"buycircussale1", "buycircussale2"}, 2024);  // no festival sale on 2024-03-12
    struct Case {
        float spend;
        double shares[3];
    };
    // At 9.0 spent discount_1 still has a 30% share; at 9.5 it is gone and discount_3 rises to
    // 60%.
    const std::vector<Case> cases = {{0, {0.6, 0.2, 0.2}}, {9.0f, {0.3, 0.4, 0.3}}, {9.5f, {0, 0.4, 0.6}}};
    for (const Case& c : cases) {
        wallet().money_buyed_total = c.spend;
        std::map<std::string, int> seen;
        const int runs = 400;
        for (int i = 0; i < runs; ++i) seen[offer(1.0f)] += 1;
        // A refused offer would be counted under "", so the size also shows that nothing but
        // discounts opened. It must be read before the loop below, where seen[...] inserts a
        // missing mode with 0.
        EXPECT_EQ(seen.size(), c.shares[0] > 0 ? 3u : 2u) << c.spend;
        const char* const modes[] = {"discount_1", "discount_2", "discount_3"};
        // With 400 runs a share of 0.6 has a standard deviation of about 0.024, so 0.07 allows
        // nearly three of them.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[modes[k]] / double(runs), c.shares[k], 0.07) << c.spend << modes[k];
    }
}

TEST_F(SaleOfferTest, FestivalDaysChooseTheirSale) {
    struct Case {
        int year, month, day;
        std::vector<std::string> bought;
        const char* prefix;
    };
    // November 27 and 28 are neighbours with different sales, which pins the switch from
    // Thanksgiving to Black Friday to the day.
    const std::vector<Case> cases = {
        {2024, 10, 31, {}, "buyhalloweensale"},
        {2025, 11, 28, {}, "buyblackfridaysale"},
        {2025, 11, 27, {}, "buythanksgivingsale"},
        {2025, 2, 14, {}, "buyvalentinesale"},
        {2025, 12, 25, {}, "buychristmassale"},
        {2026, 2, 17, {}, "buynewyearsale"},
    };
    for (const Case& c : cases) {
        set_day(c.year, c.month, c.day);
        // One matching offer could be luck of the draw; ten in a row show that the day decides.
        for (int i = 0; i < 10; ++i) {
            EXPECT_TRUE(starts(offer(1.0f), c.prefix)) << c.year << "-" << c.month << "-" << c.day;
        }
    }
    // With Valentine's products bought the day has no say.
    set_day(2025, 2, 14);
    bought({"buyvalentinesale3", "buyvalentinesale4"}, 2025);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(starts(offer(1.0f), "buyvalentinesale"));
}

TEST_F(SaleOfferTest, AFestivalSaleIsOfferedInItsWindowUntilBoughtThatYear) {
    set_day(2024, 10, 31);
    // Buy every Halloween product through the offers that pop.
    for (int round = 0; round < 4; ++round) {
        DialogBuyCoin1* shop = DialogBuyCoin1::of_show_sale_dialog(layer, nullptr, 1.0f);
        ASSERT_NE(shop, nullptr);
        testsupport::stepFrames(1);
        const bool halloween = starts(shop->shop_mode, "buyhalloweensale");
        for (const char* button : {"button_buy_399", "button_buy_2999", "button_buy_1999"}) {
            plat::Node* node = find(shop, button);
            // An offer may lack some of these buttons or hide them, and those are passed over.
            if (!halloween || !node || !node->isVisible()) continue;
            ASSERT_TRUE(tap(shop, button));
            // Answers with the product the shop has just asked for, so the test needn't know which
            // button sells what.
            testsupport::sendBuyItemOk(host().lastArg("of_money_buy1").value_or(""));
            testsupport::stepSeconds(1);
            ASSERT_EQ(gifts(shop).size(), 1u);
            ASSERT_TRUE(tap(gifts(shop)[0], "button_close"));
            // Lets the closed gift leave, since the next purchase expects exactly one.
            testsupport::stepSeconds(2);
        }
        shop->removeFromParent();
        testsupport::stepFrames(1);
        // A different sale means that no Halloween product is left to offer.
        if (!halloween) break;
    }
    for (const char* key : {"buyhalloweensale1", "buyhalloweensale2", "buyhalloweensale3"}) {
        EXPECT_TRUE(wallet().is_buyed_current_year(key)) << key;
    }
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(starts(offer(1.0f), "buyhalloweensale"));

    set_day(2025, 10, 31);
    // Purchases count for their own year, so the 2024 ones don't hold back the 2025 sale.
    EXPECT_TRUE(starts(offer(1.0f), "buyhalloweensale"));
    set_day(2025, 12, 1);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(starts(offer(1.0f), "buyhalloweensale"));
}

}  // namespace
