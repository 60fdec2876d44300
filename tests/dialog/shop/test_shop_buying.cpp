/*
 * Plays whole purchases against the shop: a tapped button sends a product id to the host, the test
 * answers in the host's place, and the wallet, its save, the buttons and the gift dialog are then
 * checked. The wallet is credited while the answer is being delivered, but the shop's own reaction
 * is read after some frames have been stepped. A new wallet holds 100 coins, so the expected
 * balances are 100 plus the goods. Shop, wallet and host are shared through the fixture, which is
 * why loops reset the wallet and remove the shop on each pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopTest.h"
#include "engine/ui/Text.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"

namespace {

using ShopBuyingTest = ShopTest;

// Reads the coin count back from the save file instead of the wallet in memory, so a purchase that
// was credited but not written would show up here.
std::string saved_coins() { return PF::key(PF::read_string("pub_save_reduz_magic_100"), "pub_money1"); }

// The button's number is not the product's: button_buy0199 orders fernwhistle.coins.0099, which
// pays 1000 coins, so 100 becomes 1100.
TEST_F(ShopBuyingTest, AConfirmedPurchaseShowsItsGoodsOnceAndSavesTheWallet) {
    DialogBuyCoin1* shop = open("buy_coins");
    ASSERT_TRUE(tap(shop, "button_buy0199"));
    EXPECT_TRUE(waiting(shop));
    EXPECT_EQ(host().lastArg("of_money_buy1"), "fernwhistle.coins.0099");
    EXPECT_EQ(wallet().static_count_open_buy, 1);
    EXPECT_EQ(wallet().purchase_state, purchase_state_pending);
    // While an order is pending the other buy buttons are locked, but the player can still close
    // the shop.
    EXPECT_FALSE(enabled(shop, "button_buy0499"));
    EXPECT_TRUE(enabled(shop, "button_close"));

    testsupport::stepSeconds(2);
    EXPECT_TRUE(waiting(shop));
    EXPECT_TRUE(gifts(shop).empty());

    testsupport::sendBuyItemOk("fernwhistle.coins.0099");
    testsupport::stepSeconds(0.2);
    EXPECT_FALSE(waiting(shop));
    EXPECT_EQ(wallet().money1, 1100);
    EXPECT_EQ(saved_coins(), "1100");
    // The award text is cleared once the shop has taken it, so the same goods are not shown a
    // second time.
    EXPECT_TRUE(wallet().last_purchase_award.empty());
    auto* coins = dynamic_cast<plat::ui::TextBMFont*>(find(shop, "label_coin_count_pub"));
    EXPECT_EQ(coins->getString(), "1100");
    EXPECT_TRUE(enabled(shop, "button_buy0499"));
    ASSERT_EQ(gifts(shop).size(), 1u);
    EXPECT_EQ(gifts(shop)[0]->award_text, "coin_big,1000");

    // The gift dialog closes, the coin shop stays.
    testsupport::stepSeconds(1);
    ASSERT_TRUE(tap(gifts(shop)[0], "button_close"));
    testsupport::stepSeconds(2);
    EXPECT_TRUE(gifts(shop).empty());
    EXPECT_TRUE(is_open(shop));
    // Closing the gift dialog must not pay again: the coins were credited on confirmation and the
    // dialog just displays them.
    EXPECT_EQ(wallet().money1, 1100);
}

TEST_F(ShopBuyingTest, AFailedOrUnansweredPurchaseEndsFailedWithTheButtonsBack) {
    for (bool answered : {true, false}) {
        // A new wallet puts the coins back to 100 and drops the purchase state left by the
        // previous pass.
        wallet() = ReduzMagic();
        DialogBuyCoin1* shop = open("buy_coins");
        ASSERT_TRUE(tap(shop, "button_buy0999"));
        if (answered) {
            testsupport::stepSeconds(1);
            testsupport::sendBuyItemFail();
            testsupport::stepSeconds(0.2);
        } else {
            // With no answer the shop still waits at 295 seconds and has given up by 305, so its
            // limit lies between the two.
            testsupport::stepSeconds(295);
            EXPECT_TRUE(waiting(shop));
            testsupport::stepSeconds(10);
        }
        EXPECT_FALSE(waiting(shop)) << answered;
        EXPECT_EQ(wallet().purchase_state, purchase_state_failed);
        EXPECT_TRUE(gifts(shop).empty());
        EXPECT_TRUE(enabled(shop, "button_buy0999"));
        EXPECT_EQ(wallet().money1, 100);
        shop->removeFromParent();
    }
    // A confirmation after the wait gave up is still granted.
    testsupport::sendBuyItemOk("fernwhistle.coins.0999");
    // Both shops are gone by now, so the grant does not depend on an open dialog: the second pass
    // left 100 coins and the product adds 12000.
    EXPECT_EQ(wallet().money1, 12100);
}

// tap is expected to succeed even during the wait, so its result does not tell whether an order
// began. The host's call count does, and it has to stay at 1 for the same button and for a dearer
// one.
TEST_F(ShopBuyingTest, ASecondTapWhileWaitingStartsNoSecondPurchase) {
    DialogBuyCoin1* shop = open("buy_coins");
    ASSERT_TRUE(tap(shop, "button_buy0199"));
    ASSERT_TRUE(tap(shop, "button_buy0199"));
    ASSERT_TRUE(tap(shop, "button_buy4999"));
    testsupport::stepSeconds(0.5);
    ASSERT_TRUE(tap(shop, "button_buy0199"));
    EXPECT_EQ(host().countOf("of_money_buy1"), 1u);
    EXPECT_EQ(wallet().static_count_open_buy, 1);

    testsupport::sendBuyItemOk("fernwhistle.coins.0099");
    testsupport::stepSeconds(1);
    EXPECT_EQ(gifts(shop).size(), 1u);
    EXPECT_EQ(wallet().money1, 1100);
}

// The shop waits for the product it ordered. The other one is paid at once, 100 + 5500 = 5600, but
// opens no gift dialog and does not end the wait; the ordered one then brings 6600 and shows its
// own 1000 coins alone.
TEST_F(ShopBuyingTest, AConfirmationForAnotherProductIsGrantedButTheWaitGoesOn) {
    DialogBuyCoin1* shop = open("buy_coins");
    ASSERT_TRUE(tap(shop, "button_buy0199"));
    testsupport::sendBuyItemOk("fernwhistle.coins.0499");  // paid earlier, delivered again
    testsupport::stepSeconds(1);
    EXPECT_EQ(wallet().money1, 5600);
    EXPECT_TRUE(waiting(shop));
    EXPECT_TRUE(gifts(shop).empty());

    testsupport::sendBuyItemOk("fernwhistle.coins.0099");
    testsupport::stepSeconds(0.2);
    EXPECT_FALSE(waiting(shop));
    EXPECT_EQ(wallet().money1, 6600);
    ASSERT_EQ(gifts(shop).size(), 1u);
    EXPECT_EQ(gifts(shop)[0]->award_text, "coin_big,1000");
}

TEST_F(ShopBuyingTest, TheDesktopHostConfirmsFailsOrStaysSilent) {
    plat::host::DesktopHost desktop;
    // The bridge now points at a local object, so it has to be set back to the fixture's host
    // before this test returns.
    plat::host::HostBridge::setHost(&desktop);
    struct Case {
        plat::host::DesktopHost::Outcome outcome;
        // Frames between the order and the host's answer; at 60 frames a second, 600 of them are
        // ten seconds.
        unsigned delivery_frames;
        int64_t coins;
        size_t gifts;
    };
    const std::vector<Case> cases = {
        {plat::host::DesktopHost::Outcome::Succeed, 1, 1100, 1},
        {plat::host::DesktopHost::Outcome::Succeed, 600, 1100, 1},  // ten seconds late
        {plat::host::DesktopHost::Outcome::Fail, 1, 100, 0},
        {plat::host::DesktopHost::Outcome::Silent, 1, 100, 0},
    };
    for (const Case& c : cases) {
        wallet() = ReduzMagic();
        desktop.setPurchaseOutcome(c.outcome);
        desktop.setDeliveryFrames(c.delivery_frames);
        DialogBuyCoin1* shop = open("buy_coins");
        ASSERT_TRUE(tap(shop, "button_buy0199"));
        // Eleven seconds outlast even the 600-frame delivery, so an order still waiting after this
        // is one the host never answers.
        testsupport::stepSeconds(11);
        const bool silent = c.outcome == plat::host::DesktopHost::Outcome::Silent;
        EXPECT_EQ(waiting(shop), silent);
        // Together with the eleven seconds already stepped this passes the shop's own limit, which
        // ends the wait without coins or gifts.
        if (silent) testsupport::stepSeconds(300);
        EXPECT_FALSE(waiting(shop));
        EXPECT_EQ(wallet().money1, c.coins);
        EXPECT_EQ(gifts(shop).size(), c.gifts);
        shop->removeFromParent();
    }
    plat::host::HostBridge::setHost(&host());
}

TEST_F(ShopBuyingTest, ADiscountOfferClosesWithItsGiftDialog) {
    ShopListener listener;
    DialogBuyCoin1* shop = open("discount_2", &listener);
    ASSERT_TRUE(tap(shop, "button_buy_discount"));
    EXPECT_EQ(host().lastArg("of_money_buy1"), "fernwhistle.salespack2.1999");
    testsupport::sendBuyItemOk("fernwhistle.salespack2.1999");
    testsupport::stepSeconds(0.2);
    // The offer's panel is hidden while the shop itself stays open to carry the gift dialog. The
    // listener hears nothing until that dialog is closed.
    EXPECT_FALSE(find(shop, "csb_node_buy_coin_current_panel")->isVisible());
    ASSERT_EQ(gifts(shop).size(), 1u);
    EXPECT_EQ(wallet().money1, 50100);
    EXPECT_TRUE(listener.codes.empty());

    testsupport::stepSeconds(1);
    ASSERT_TRUE(tap(gifts(shop)[0], "button_close"));
    testsupport::stepSeconds(2);
    EXPECT_EQ(listener.codes, std::vector<int>{shop_closed});
    EXPECT_FALSE(is_open(shop));
    EXPECT_EQ(g->open_dialog_count, 0);
}

// Unlike a discount offer, the pass reports pass_bought while the gift dialog is still open, so a
// listener can react before the player dismisses it.
TEST_F(ShopBuyingTest, ThePassPurchaseTellsTheListenerBeforeItsGoodsShow) {
    ShopListener listener;
    DialogBuyCoin1* shop = open("buypassvip", &listener);
    ASSERT_TRUE(tap(shop, "button_buy_passvip"));
    testsupport::sendBuyItemOk("fernwhistle.passvip.0999");
    testsupport::stepSeconds(0.2);
    EXPECT_EQ(listener.codes, std::vector<int>{pass_bought});
    EXPECT_EQ(wallet().life, 8);
    ASSERT_EQ(gifts(shop).size(), 1u);
    // An award text lists its goods as name,amount pairs separated by semicolons.
    EXPECT_EQ(gifts(shop)[0]->award_text, "golden_ticket,1;life_one_8,1;golden_ticket_head,1");
    EXPECT_FALSE(find(shop, "csb_node_buy_coin_current_panel")->isVisible());
}

TEST_F(ShopBuyingTest, BuyingTheFirstBundleSwapsTheBundleSprites) {
    DialogBuyCoin1* shop = open("buy_coins");
    ASSERT_TRUE(tap(shop, "button_bundle0"));
    testsupport::sendBuyItemOk("fernwhistle.coinspack0.0199");
    testsupport::stepSeconds(0.2);
    EXPECT_FALSE(find(shop, "sp_bundle0")->isVisible());
    EXPECT_TRUE(find(shop, "sp_bundle1")->isVisible());
}

// The purchase is remembered by year: bought in October 2024, the product is still marked in
// November 2024 and is on sale again in October 2025. The shop is reopened after each change of
// date.
TEST_F(ShopBuyingTest, ABoughtSaleProductShowsItsMarkForTheRestOfTheYear) {
    set_day(2024, 10, 20);
    DialogBuyCoin1* shop = open("buyhalloweensale_a");
    plat::Node* button = find(shop, "button_buy_399");
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(find(shop, "sp_icon_right_1")->isVisible());
    testsupport::stepSeconds(0.8);
    // The pulse takes 0.8 seconds down to 0.9 and as long back to full size.
    EXPECT_NEAR(button->getScaleX(), 0.9f, 0.01f);  // pulsing
    testsupport::stepSeconds(0.8);
    EXPECT_NEAR(button->getScaleX(), 1.0f, 0.01f);

    ASSERT_TRUE(tap(shop, "button_buy_399"));
    testsupport::sendBuyItemOk("fernwhistle.halloween1.0399");
    testsupport::stepSeconds(0.2);
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(find(shop, "sp_icon_right_1")->isVisible());
    // The mark belongs to one product; the other product of the same sale can still be bought.
    EXPECT_TRUE(find(shop, "button_buy_2999")->isVisible());
    shop->removeFromParent();

    set_day(2024, 11, 10);
    shop = open("buyhalloweensale_a");
    EXPECT_FALSE(find(shop, "button_buy_399")->isVisible());
    EXPECT_TRUE(find(shop, "sp_icon_right_1")->isVisible());
    shop->removeFromParent();

    set_day(2025, 10, 20);
    shop = open("buyhalloweensale_a");
    EXPECT_TRUE(find(shop, "button_buy_399")->isVisible());
}

}  // namespace
