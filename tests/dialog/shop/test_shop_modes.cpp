/*
 * Opens the shop in its various modes and checks what the player sees: prices, texts, sprites,
 * animations and the countdown, then how the shop closes. The mode travels in g->dialog_argument,
 * which the shop reads and empties while it is being created. Dates, saved flags, screen size and
 * host prices therefore have to be set before the shop is opened. The last test leaves the shop
 * aside and walks the layout files themselves, looking for texts that have no translation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopTest.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

using ShopModesTest = ShopTest;

// An empty argument and "buy_coin" both end up as the mode "buy_coins"; the other arguments listed
// are kept as they are. buyforestpark has no prices to compare, so its row checks just that the
// shop opens in that mode.
TEST_F(ShopModesTest, EachModeShowsItsProductsAndPrices) {
    struct Price {
        // The button a price belongs to, the text node beneath it, and what that node must read.
        const char* button;
        const char* text;
        const char* label;
    };
    struct Case {
        const char* argument;
        const char* mode;
        std::vector<Price> prices;
    };
    const std::vector<Case> cases = {
        {"", "buy_coins",
         {{"button_buy0199", "text_currency_symbol_price", "$ 0.99"},
          {"button_buy9999", "text_currency_symbol_price", "$ 99.99"},
          {"button_bundle0", "text_currency_symbol_price", "$ 1.99"},
          {"button_bundle6", "text_currency_symbol_price", "$ 89.99"}}},
        {"buy_coin", "buy_coins", {{"button_buy0499", "text_currency_symbol_price", "$ 4.99"}}},
        {"discount_1", "discount_1", {{"button_buy_discount", "text_currency_symbol_price", "$ 4.99"}}},
        {"discount_3", "discount_3", {{"button_buy_discount", "text_currency_symbol_price", "$ 49.99"}}},
        {"buypassvip", "buypassvip", {{"button_buy_passvip", "text_currency_symbol_price", "$ 9.99"}}},
        {"buyhalloweensale_a", "buyhalloweensale_a",
         {{"button_buy_399", "text_currency_symbol_price399", "$ 3.99"},
          {"button_buy_2999", "text_currency_symbol_price2999", "$ 29.99"}}},
        {"buychristmassale_b", "buychristmassale_b",
         {{"button_buy_2999", "text_currency_symbol_price2999", "$ 29.99"}}},
        {"buyeastersale_a", "buyeastersale_a",
         {{"button_buy_999", "text_currency_symbol_price999", "$ 9.99"},
          {"button_buy_4999", "text_currency_symbol_price4999", "$ 49.99"}}},
        {"buyspringsale", "buyspringsale", {{"button_buy_5699", "text_currency_symbol_price5699", "$ 56.99"}}},
        {"buyforestpark", "buyforestpark", {}},
    };
    for (const Case& c : cases) {
        // The call list is emptied on each pass so that the count below covers a single opening:
        // one price request for each shop.
        host().clearCalls();
        DialogBuyCoin1* shop = open(c.argument);
        ASSERT_NE(shop, nullptr) << c.argument;
        EXPECT_EQ(shop->shop_mode, c.mode);
        EXPECT_TRUE(g->dialog_argument.empty());
        EXPECT_EQ(host().countOf("of_purchase_get_id_infos"), 1u) << c.argument;
        // The layouts share this name for their panel, which lets the shop handle its root alike
        // in every mode listed here.
        EXPECT_EQ(find(shop, "csb_node_buy_coin_current_panel"), shop->root);
        for (const Price& p : c.prices) {
            plat::Node* button = find(shop, p.button);
            ASSERT_NE(button, nullptr) << c.argument << " " << p.button;
            EXPECT_TRUE(button->isVisible());
            // The search starts at the button because many buttons hold a price node of the same
            // name; from the shop's root it could find another product's price.
            EXPECT_EQ(text_of(button, p.text), p.label) << c.argument << " " << p.button;
        }
        shop->removeFromParent();
    }
}

TEST_F(ShopModesTest, TheHostsPricesShowWhenTheyArrivedBeforeTheShopOpens) {
    // The message carries product id, currency and price, parted by ":+:" and ended by a line
    // break. It is sent before opening, so the price has to be kept until a shop asks for it.
    testsupport::sendHostMessage("SKU_ID_INFOS:fernwhistle.coins.0099:+:EUR:+:1,09\n");
    DialogBuyCoin1* shop = open("buy_coins");
    EXPECT_EQ(text_of(find(shop, "button_buy0199"), "text_currency_symbol_price"), "EUR 109");
}

TEST_F(ShopModesTest, TheCoinShopFitsTheScreenAndShowsCoinsAndTheFirstBundle) {
    wallet().money1 = 2345;
    // Set before opening because the list takes its width from the visible size while the shop is
    // built; 900 wide gives a list 900 wide.
    g->visible_size = plat::Size(900, 1920);
    DialogBuyCoin1* shop = open("buy_coins");
    auto* coins = dynamic_cast<plat::ui::TextBMFont*>(find(shop, "label_coin_count_pub"));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getString(), "2345");
    plat::Node* list = find(shop, "scrollview_coins");
    EXPECT_FLOAT_EQ(list->getContentSize().width, 900);
    EXPECT_TRUE(find(shop, "sp_bundle0")->isVisible());
    EXPECT_FALSE(find(shop, "sp_bundle1")->isVisible());
    shop->removeFromParent();

    // Only the exact text "true" counts as bought. A trailing line break or another word leaves
    // the first bundle on offer.
    for (const char* flag : {"true", "true\n", "yes"}) {
        PF::save_string("pub_saved_buyed_package0", flag);
        shop = open("buy_coins");
        const bool bought = std::string(flag) == "true";
        EXPECT_EQ(find(shop, "sp_bundle0")->isVisible(), !bought) << flag;
        EXPECT_EQ(find(shop, "sp_bundle1")->isVisible(), bought) << flag;
        shop->removeFromParent();
    }
}

TEST_F(ShopModesTest, ThePassOfferNamesThePassAndShowsThePlayersPicture) {
    DialogBuyCoin1* shop = open("buypassvip");
    EXPECT_EQ(text_of(shop, "label_home_pass_activate_desc2"), "Activate the Golden Pass for its VIP rewards and 8 lives!");
    EXPECT_FALSE(find(shop, "sp_green_head_frame")->isVisible());
    shop->removeFromParent();

    // A translation without a placeholder has to come through unchanged instead of failing when
    // the pass name is filled in. The shop is reopened because the text is set during opening.
    g->ui_texts["trans_language_home_pass_activate_desc2"].en_text_content = "No placeholder here";
    shop = open("buypassvip");
    EXPECT_EQ(text_of(shop, "label_home_pass_activate_desc2"), "No placeholder here");
}

TEST_F(ShopModesTest, SaleSkeletonsPlayTheirAnimations) {
    DialogBuyCoin1* shop = open("buychristmassale_b");
    // Gives the skeleton that is the holder's first child, or null when the holder is missing,
    // empty or starts with some other kind of node.
    auto skeleton_in = [shop](const char* holder) {
        plat::Node* node = find(shop, holder);
        return node && !node->getChildren().empty()
                   ? dynamic_cast<plat::spine::SkeletonAnimation*>(node->getChildren().front())
                   : nullptr;
    };
    plat::spine::SkeletonAnimation* mom = skeleton_in("node_christmas_amelia_spine");
    plat::spine::SkeletonAnimation* snowman = skeleton_in("node_christmas_snoeman_spine");
    ASSERT_NE(mom, nullptr);
    ASSERT_NE(snowman, nullptr);
    ASSERT_NE(mom->getCurrent(1), nullptr);
    EXPECT_EQ(mom->getCurrent(1)->getAnimationName(), "act_idle");
    // This figure plays act_idle once and then moves on to act_idle_loop, which the check after
    // 1.1 seconds relies on. The snowman loops from the start.
    EXPECT_FALSE(mom->getCurrent(1)->getLoop());
    EXPECT_TRUE(snowman->getCurrent(1)->getLoop());
    testsupport::stepSeconds(1.1);
    EXPECT_EQ(mom->getCurrent(1)->getAnimationName(), "act_idle_loop");
    EXPECT_TRUE(mom->getCurrent(1)->getLoop());
}

// Each day starts with 13:30 hours left. A sale ending on 29 March thus reads 48:00 + 13:30 =
// "61:30:00" on the 27th and "17d" on the 12th, where the odd hours are dropped. The Christmas
// sale runs over New Year: 20 December and 10 January both count to the end of 15 January.
TEST_F(ShopModesTest, SaleModesCountDownToTheirLastDay) {
    struct Case {
        int year, month, day;
        const char* mode;
        const char* label;  // nullptr: no countdown shown
    };
    // 10:30 on the given day; a day ends at 24:00.
    const std::vector<Case> cases = {
        {2024, 3, 12, "buyspringsale", "17d"},
        {2024, 3, 27, "buyspringsale", "61:30:00"},
        {2024, 3, 30, "buyspringsale", "00:00"},
        {2024, 12, 20, "buychristmassale_a", "26d"},
        {2025, 1, 10, "buychristmassale_b", "5d"},
        {2025, 2, 12, "buynewyearsale", "37:30:00"},
        {2028, 2, 12, "buynewyearsale", ""},
        {2026, 4, 20, "buyeastersale_a", "5d"},
        {2024, 3, 12, "buycircussale", nullptr},
    };
    for (const Case& c : cases) {
        set_day(c.year, c.month, c.day);
        DialogBuyCoin1* shop = open(c.mode);
        plat::Node* board = find(shop, "sp_pub_count_down");
        ASSERT_NE(board, nullptr) << c.mode;
        // A null label means the board is hidden, while an empty one means the board is shown
        // without a time, as for the 2028 row.
        if (!c.label) {
            EXPECT_FALSE(board->isVisible()) << c.mode;
        } else {
            EXPECT_TRUE(board->isVisible()) << c.mode;
            EXPECT_EQ(text_of(board, "label_time"), c.label) << c.mode << " " << c.year << c.month << c.day;
        }
        shop->removeFromParent();
    }
}

TEST_F(ShopModesTest, TheCountdownRefreshesEverySecond) {
    set_day(2024, 3, 29);  // 13:30:00 left
    DialogBuyCoin1* shop = open("buyspringsale");
    EXPECT_EQ(text_of(shop, "label_time"), "13:30:00");
    // The label follows the clock, which the test moves by hand. The frames stepped afterwards
    // just give the refresh its turn, so it reads two seconds less, not one.
    plat::Clock::set(plat::Clock::now() + 2);
    testsupport::stepSeconds(1.05);
    EXPECT_EQ(text_of(shop, "label_time"), "13:29:58");
}

// Both ways out have to behave alike: one shop_closed code with a null sender, and the count of
// open dialogs back at 0.
TEST_F(ShopModesTest, CloseAndBackTellTheListenerAndRemoveTheShop) {
    for (bool by_back : {false, true}) {
        ShopListener listener;
        DialogBuyCoin1* shop = open("discount_2", &listener);
        ASSERT_EQ(g->open_dialog_count, 1);
        if (by_back) testsupport::pressBack();
        else ASSERT_TRUE(tap(shop, "button_close"));
        EXPECT_EQ(listener.codes, std::vector<int>{shop_closed});
        EXPECT_EQ(listener.senders, std::vector<DialogPub*>{nullptr});
        EXPECT_FALSE(is_open(shop));
        EXPECT_EQ(g->open_dialog_count, 0);
        // Runs a frame while this pass's listener still exists, before the next shop is opened.
        testsupport::stepFrames(1);
    }
    // Opened without a listener, the shop must still close normally.
    DialogBuyCoin1* shop = open("buy_coins");
    ASSERT_TRUE(tap(shop, "button_close"));
    EXPECT_FALSE(is_open(shop));
}

TEST_F(ShopModesTest, ALayoutThatDoesNotLoadGivesNoShop) {
    // Points the search at the test's own data folder, so that loading the layout fails. Creation
    // then gives null and must not leave the dialog counted as open.
    plat::FileUtils::getInstance()->setSearchPaths({std::string(FW_SOURCE_DIR) + "/tests/dialog/shop/data/"});
    g->dialog_argument = "discount_1";
    EXPECT_EQ(DialogBuyCoin1::create(), nullptr);
    EXPECT_EQ(g->open_dialog_count, 0);
    testsupport::stepFrames(1);
}

TEST_F(ShopModesTest, EveryTextOfTheShopAndBagLayoutsHasAUiText) {
    const char* const layouts[] = {
        "dialog_buy_coins_new", "dialog_buy_discount_1", "dialog_buy_discount_2", "dialog_buy_discount_3",
        "dialog_buy_golden_ticket", "dialog_buy_halloweensale_a", "dialog_buy_halloweensale_b",
        "dialog_buy_autumnsale", "dialog_buy_allsoulssale", "dialog_buy_christmassale_a",
        "dialog_buy_christmassale_b", "dialog_buy_thanksgivingsale", "dialog_buy_blackfridaysale_a",
        "dialog_buy_blackfridaysale_b", "dialog_buy_newyearsale", "dialog_buy_circussale", "dialog_buy_valentinesale",
        "dialog_buy_eastersale_a", "dialog_buy_eastersale_b", "dialog_buy_springsale", "dialog_buy_forest_park",
        "backpack/dialog_backpack", "backpack/node_backpack_prop",
    };
    for (const char* name : layouts) {
        // The tree hangs under no parent, so this reference keeps its nodes alive during the walk.
        plat::RefPtr<plat::Node> tree(plat::LayoutLoader::createNode(std::string("csb/csb_ui_1080/") + name + ".csb"));
        ASSERT_NE(tree.get(), nullptr) << name;
        // Nodes still to visit. Taking one from the back and adding its children covers the whole
        // tree without recursion; the order does not matter.
        std::vector<plat::Node*> pending = {tree.get()};
        while (!pending.empty()) {
            plat::Node* node = pending.back();
            pending.pop_back();
            for (plat::Node* child : node->getChildren()) pending.push_back(child);
            auto* text = dynamic_cast<plat::ui::Text*>(node);
            if (!text || text->getString().empty()) continue;
            // Shown texts are localised by their names; prices and counts are set by the code.
            EXPECT_NE(node->getName().find("trans_language_"), std::string::npos) << name << " " << node->getName();
            // A name with the right prefix is not enough: it also needs an entry in the text
            // table, since an unknown name gives an empty string.
            EXPECT_FALSE(g->of_get_string_by_language(node->getName()).empty()) << name << " " << node->getName();
        }
    }
}

}  // namespace
