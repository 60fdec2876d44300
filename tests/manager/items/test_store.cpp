/*
 * Drives a wallet's purchases against a fake host. With the host's store answering, of_buy takes a
 * row index, marks the purchase pending and sends the row's store id; the grant comes later, when
 * a confirmation carrying that id arrives as a host message or straight through of_buy_succ. The
 * grant changes the paid total and the saved wallet and counts the purchase in a file named by the
 * store id. Tests that expect a pending purchase must call hostSells first, and the expected
 * balances build on a starting 100 coins.
 */
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>

#include "ItemsTest.h"
#include "engine/Log.h"

using plat::host::sig::kTextToVoid;

class StoreTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // Pins the day number, so results that hang on the current day do not change with the day
        // the tests run.
        host().answerLong("of_get_today_number", 20250420);
    }
    void hostSells() {
        host().answerVoid("of_money_buy1", kTextToVoid);
        host().answerVoid("of_noad_set");
    }
    int index(const std::string& key) {
        const auto& rows = wallet().store_products;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].buy_key == key) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(StoreTest, TableRowsAgreeWithTheirIdsAndAwards) {
    const auto& rows = wallet().store_products;
    // Stops the test on a wrong size, because the spot checks below index rows directly, up to 47.
    ASSERT_EQ(rows.size(), 48u);
    // A repeated key or store id would collapse in its set and leave it smaller than 48.
    std::set<std::string> keys, ids;
    for (const BuyPoint& row : rows) {
        keys.insert(row.buy_key);
        ids.insert(row.store_id);
        // The id ends in the price in cents.
        const std::string cents = row.store_id.substr(row.store_id.size() - 4);
        char expected[16];
        // The added half rounds to the nearest cent, since the cast drops the fraction and a float
        // product can land just under a whole number: 0.99 gives about 99.5, then 99, then "0099".
        snprintf(expected, sizeof expected, "%04d", static_cast<int>(row.price * 100 + 0.5f));
        EXPECT_EQ(cents, expected) << row.buy_key;
        EXPECT_EQ(row.store_id.rfind("fernwhistle.", 0), 0u) << row.buy_key;
        EXPECT_EQ(std::atof(row.price_text.c_str()), std::atof((cents.substr(0, 2) + "." + cents.substr(2)).c_str()))
            << row.buy_key;
        EXPECT_EQ(row.currency_symbol, "$");
        const size_t coin = row.award.find("coin_big,");
        // Nine is the length of "coin_big,", and atoll stops at the next semicolon, so
        // "coin_big,3000;beforesame,1" yields 3000. A row without coins must hold 0.
        EXPECT_EQ(row.coins, coin == std::string::npos ? 0 : std::atoll(row.award.c_str() + coin + 9)) << row.buy_key;
        EXPECT_EQ(row.extra1, 0);
        EXPECT_EQ(row.extra2, 0);
        EXPECT_FALSE(row.extra_flag);
        EXPECT_EQ(row.award.empty(), row.buy_key == "buypassvip") << row.buy_key;
    }
    EXPECT_EQ(keys.size(), 48u);
    EXPECT_EQ(ids.size(), 48u);

    struct Spot {
        int index;
        const char* key;
        const char* id;
        const char* price;
        const char* award;
    };
    // Literal samples catch a row that agrees with itself but has moved or changed. Row 40 pairs
    // key number 4 with id number 3, so neither can be worked out from the other.
    const Spot spots[] = {
        {0, "buy0099", "fernwhistle.coins.0099", "0.99", "coin_big,1000"},
        {9, "buycoinpack0", "fernwhistle.coinspack0.0199", "1.99",
         "coin_big,3000;beforesame,1;beforebombbomb,1;hammer,1;life_unlimited,2"},
        {16, "buypassvip", "fernwhistle.passvip.0999", "9.99", ""},
        {18, "buyhalloweensale2", "fernwhistle.halloween2.2999", "29.99",
         "coin_big,45000;hammer,10;beforebombbomb,120m;beforelineline,10;beforesame,10;bomb,10;life_unlimited,6"},
        {25, "buythanksgivingsale3", "fernwhistle.thanksgiving3.4999", "49.99",
         "coin_big,90000;hammer,20;beforebombbomb,20;beforesame,20;bomb,10;life_unlimited,10"},
        {40, "buyeastersale4", "fernwhistle.easter3.4999", "49.99",
         "coin_big,90000;hammer,20;beforebombbomb,20;bomb,10;beforesame,20;life_unlimited,10"},
        {45, "buyforesttreasure5", "fernwhistle.forest5.0999", "9.99", "coin_big,10000;hammer,8;beforebombbomb,8"},
        {47, "buyspringsale4", "fernwhistle.spring4.5699", "56.99",
         "coin_big,120000;hammer,15;beforebombbomb,15;beforelineline,15;beforesame,15;bomb,15;life_unlimited,15"},
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(rows[s.index].buy_key, s.key);
        EXPECT_EQ(rows[s.index].store_id, s.id);
        EXPECT_EQ(rows[s.index].price_text, s.price);
        EXPECT_EQ(rows[s.index].award, s.award);
    }
}

TEST_F(StoreTest, PriceLabels) {
    EXPECT_EQ(wallet().of_get_price_string_with_currency_symbol("buy0099"), "$ 0.99");
    EXPECT_EQ(wallet().of_get_price_string_with_currency_symbol("buyspringsale4"), "$ 56.99");
    EXPECT_EQ(wallet().of_get_price_string_with_currency_symbol("buy0100"), "");
    wallet().store_products.edit()[0].currency_symbol = "EUR";
    wallet().store_products.edit()[0].price_text = "1.09";
    EXPECT_EQ(wallet().of_get_price_string_with_currency_symbol("buy0099"), "EUR 1.09");
}

// Wallets share the rows as made; the host's prices change only the wallet they reach.
TEST_F(StoreTest, APriceListChangesOnlyTheWalletItReaches) {
    ReduzMagic other;
    // Both wallets must exist before the message, so that they could show a change leaking through
    // shared rows.
    const ReduzMagic copy = wallet();
    // One line carries store id, currency symbol and price, parted by ":+:"; the row is named by
    // its store id, not by its buy key.
    wallet().of_send_message("SKU_ID_INFOS:fernwhistle.coins.0099:+:EUR:+:1.09\n");
    EXPECT_EQ(wallet().of_get_price_string_with_currency_symbol("buy0099"), "EUR 1.09");
    for (const ReduzMagic* unchanged : std::initializer_list<const ReduzMagic*>{&other, &copy}) {
        EXPECT_EQ(unchanged->store_products[0].currency_symbol, "$");
        EXPECT_EQ(unchanged->store_products[0].price_text, "0.99");
    }
    EXPECT_EQ(ReduzMagic().of_get_price_string_with_currency_symbol("buy0099"), "$ 0.99");
    other.store_products.edit()[1].price_text = "2.00";
    EXPECT_EQ(wallet().store_products[1].price_text, "4.99");
}

TEST_F(StoreTest, StartingAPurchase) {
    hostSells();
    EXPECT_TRUE(wallet().of_buy(0));
    EXPECT_EQ(wallet().purchase_state, purchase_state_pending);
    EXPECT_EQ(host().lastArg("of_money_buy1"), "fernwhistle.coins.0099");

    for (PurchaseState before : {purchase_state_done, purchase_state_failed, purchase_state_pending}) {
        // Row 48 is one past the last. A refused index drops whatever state was left before to
        // idle and sends the host nothing; the calls are cleared so the valid purchase above is
        // not counted.
        for (int bad : {-1, 48}) {
            host().clearCalls();
            wallet().purchase_state = before;
            EXPECT_FALSE(wallet().of_buy(bad));
            EXPECT_EQ(wallet().purchase_state, purchase_state_idle);
            EXPECT_EQ(host().countOf("of_money_buy1"), 0u);
        }
    }
}

TEST_F(StoreTest, WithoutTheHostsStoreThePurchaseFails) {
    // True here says only that the index was accepted; the outcome has to be read from
    // purchase_state.
    EXPECT_TRUE(wallet().of_buy(3));
    EXPECT_EQ(wallet().purchase_state, purchase_state_failed);
    EXPECT_EQ(wallet().money1, 100);
}

TEST_F(StoreTest, ConfirmedPurchaseGrantsCountsAndSaves) {
    hostSells();
    ASSERT_TRUE(wallet().of_buy(0));
    // The confirmation does the granting, so the balance moves only now: 100 + 1000 coins.
    testsupport::sendBuyItemOk("fernwhistle.coins.0099");
    EXPECT_EQ(wallet().purchase_state, purchase_state_done);
    EXPECT_EQ(wallet().money1, 1100);
    EXPECT_EQ(wallet().money_buyed_total, 0.99f);
    EXPECT_EQ(wallet().last_purchase_award, "coin_big,1000");
    EXPECT_EQ(host().countOf("of_noad_set"), 1u);
    EXPECT_EQ(PF::read_string("fernwhistle.coins.0099"), "1");
    EXPECT_EQ(savedKey("pub_money1"), "1100");
    EXPECT_EQ(savedKey("pub_money_buyed_total"), "0.99");
}

TEST_F(StoreTest, FailedPurchaseGrantsNothing) {
    hostSells();
    ASSERT_TRUE(wallet().of_buy(0));
    testsupport::sendBuyItemFail();
    EXPECT_EQ(wallet().purchase_state, purchase_state_failed);
    EXPECT_EQ(wallet().money1, 100);
    EXPECT_EQ(wallet().money_buyed_total, 0.0f);
    EXPECT_EQ(saved(), "");
    EXPECT_EQ(PF::read_string("fernwhistle.coins.0099"), "");
}

TEST_F(StoreTest, RedeliveredPurchaseIsGrantedWithNonePending) {
    hostSells();
    for (PurchaseState before : {purchase_state_idle, purchase_state_failed}) {
        // A fresh wallet each round puts the balance back to 100, so both rounds end at 100 +
        // 5500.
        wallet() = ReduzMagic();
        wallet().purchase_state = before;
        wallet().of_buy_succ("fernwhistle.coins.0499");
        EXPECT_EQ(wallet().purchase_state, purchase_state_done);
        EXPECT_EQ(wallet().money1, 5600);
    }
}

TEST_F(StoreTest, EachConfirmationGrantsOnce) {
    hostSells();
    wallet().of_buy_succ("fernwhistle.coins.0099");
    wallet().of_buy_succ("fernwhistle.coins.0099");
    EXPECT_EQ(wallet().money1, 2100);
    // Written as a float sum so the exact comparison meets the same rounding as two additions; the
    // loaded wallet must give back that same value.
    EXPECT_EQ(wallet().money_buyed_total, 0.99f + 0.99f);
    EXPECT_EQ(PF::read_string("fernwhistle.coins.0099"), "2");
    EXPECT_EQ(host().countOf("of_noad_set"), 2u);

    ReduzMagic loaded;
    loaded.of_load();
    EXPECT_EQ(loaded.money_buyed_total, 0.99f + 0.99f);
}

TEST_F(StoreTest, UnknownProductIsIgnoredWithAWarning) {
    hostSells();
    ASSERT_TRUE(wallet().of_buy(0));
    // Left-over award text shows that an unknown id clears it, while the pending purchase stays
    // pending. Ids match by exact case.
    wallet().last_purchase_award = "coin_big,5";
    for (const char* id : {"fernwhistle.coins.0098", "FERNWHISTLE.COINS.0099", ""}) {
        plat::clearLoggedWarnings();
        wallet().of_buy_succ(id);
        EXPECT_EQ(wallet().purchase_state, purchase_state_pending) << id;
        EXPECT_EQ(wallet().last_purchase_award, "") << id;
        EXPECT_FALSE(plat::loggedWarnings().empty()) << id;
    }
    EXPECT_EQ(wallet().money1, 100);
    EXPECT_EQ(wallet().money_buyed_total, 0.0f);
    EXPECT_EQ(saved(), "");
    EXPECT_EQ(host().countOf("of_noad_set"), 0u);
}

TEST_F(StoreTest, VipPass) {
    hostSells();
    // Starts below the limit to show that the pass both raises the limit to 8 and fills life up to
    // it.
    wallet().life = 2;
    wallet().of_buy_succ("fernwhistle.passvip.0999");
    EXPECT_EQ(wallet().max_life, 8);
    EXPECT_EQ(wallet().life, 8);
    EXPECT_EQ(wallet().money1, 100);
    EXPECT_EQ(wallet().last_purchase_award, "golden_ticket,1;life_one_8,1;golden_ticket_head,1");
    EXPECT_EQ(wallet().money_buyed_total, 9.99f);
    EXPECT_EQ(wallet().purchase_state, purchase_state_done);
    EXPECT_EQ(savedKey("pub_life"), "8");
}

TEST_F(StoreTest, FirstBundleFlag) {
    hostSells();
    wallet().of_buy_succ("fernwhistle.coinspack1.0799");
    EXPECT_EQ(PF::read_string("pub_saved_buyed_package0"), "");
    wallet().of_buy_succ("fernwhistle.coinspack0.0199");
    EXPECT_EQ(PF::read_string("pub_saved_buyed_package0"), "true");
}

TEST_F(StoreTest, OnlyFestivalAndSpringProductsAreRecordedForTheYear) {
    hostSells();
    const auto rows = wallet().store_products;
    for (size_t i = 0; i < rows.size(); ++i) {
        wallet().of_buy_succ(rows[i].store_id);
        // Rows 17 to 40 and the last two count as yearly; row 16, the pass, and row 45, just
        // outside them, do not.
        const bool yearly = (i >= 17 && i <= 40) || i == 46 || i == 47;
        EXPECT_EQ(wallet().is_buyed_current_year(rows[i].buy_key), yearly) << rows[i].buy_key;
        EXPECT_EQ(PF::read_string(rows[i].store_id), "1") << rows[i].buy_key;
        EXPECT_EQ(wallet().purchase_state, purchase_state_done);
    }
}

TEST_F(StoreTest, EasterRowsShareAPackNumber) {
    hostSells();
    wallet().of_buy_succ("fernwhistle.easter3.4999");
    EXPECT_TRUE(wallet().is_buyed_current_year("buyeastersale4"));
    // Both store ids say easter3 and differ only in the price, so the yearly record must tell them
    // apart by more than the pack number.
    EXPECT_FALSE(wallet().is_buyed_current_year("buyeastersale3"));
    EXPECT_EQ(wallet().money1, 100 + 90000);
    wallet().of_buy_succ("fernwhistle.easter3.0999");
    EXPECT_TRUE(wallet().is_buyed_current_year("buyeastersale3"));
    EXPECT_EQ(wallet().money1, 100 + 90000 + 12000);
}

TEST_F(StoreTest, BuyLogCountsFromWhatTheFileHolds) {
    // Blanks and a line break around the number are ignored, and text that is no number counts
    // from 0, so "x" becomes "1".
    const std::pair<const char*, const char*> cases[] = {{"", "1"}, {"4", "5"}, {" 7\n", "8"}, {"x", "1"}};
    for (const auto& [before, after] : cases) {
        PF::save_string("fernwhistle.coins.0999", before);
        wallet().of_save_buy_log("fernwhistle.coins.0999");
        EXPECT_EQ(PF::read_string("fernwhistle.coins.0999"), after) << before;
    }
}
