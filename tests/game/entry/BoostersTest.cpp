// The level-start dialog's pre-level boosters, the booster purchase dialog
// and the hint after repeated failures.
#include "EntryTest.h"
#include "dialog/DialogBuyCoin1.h"
#include "game/DialogBuyMagic.h"
#include "game/DialogSelect.h"
#include "manager/ReduzManager.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

// Counts the cells of the current board whose tool equals the given number, so a test can tell how
// many pieces of one kind a started level holds. It reads g->board directly, so call it only after
// enter_level() has succeeded.
int specials(int tool) {
    int n = 0;
    for (int r = 0; r < g->board->row_count; ++r)
        for (int c = 0; c < g->board->column_count; ++c) n += g->board->cells[r][c]->tool == tool;
    return n;
}

// The tap button of a pre-level booster on the level-start dialog.
plat::Node* booster_button(const std::string& name) {
    // The touch button has the same name under each booster's node, so the search is narrowed to
    // the node of the wanted booster first.
    return findNode("button_magic_for_touch", findNode("node_magic_" + name));
}

// Looked up anew at each call, so no pointer is kept across a closed dialog; null when no such
// node is found or it has another type.
DialogSelect* select_dialog() { return dynamic_cast<DialogSelect*>(findNode("dialog_select_magic_doing")); }

}  // namespace

// Follows one booster from none held, through purchase and choice, to the board, checking the
// count at each step: 0, then pack after buying, still pack after choosing, and pack - 1 once the
// level has started.
TEST_F(EntryTest, BoostersBoughtAndChosenOnTheDialogAppearOnTheBoardAtTheStart) {
    start_from_map(winnable(12));
    item("beforebombbomb").count = 0;
    item("beforesame").count = 1;
    const int64_t price = item("beforebombbomb").pack_price, pack = item("beforebombbomb").pack_count;
    // The 100 coins on top must be exactly what is left after the purchase, which shows that the
    // price was taken once.
    wallet().money1 = price + 100;

    testsupport::tapNode(booster_button("beforebombbomb"));
    auto* buy = child_of<DialogBuyMagic>(select_dialog());
    ASSERT_NE(buy, nullptr) << "none left: the purchase opens over the dialog";
    EXPECT_FALSE(item("beforebombbomb").is_selected);
    EXPECT_NE(shown("icon_beforebombbomb", buy), nullptr);
    EXPECT_EQ(shown("icon_beforesame", buy), nullptr);
    EXPECT_EQ(text_of("label_price", buy), std::to_string(price));
    ASSERT_TRUE(tap_shown("button_buy", buy));
    EXPECT_EQ(item("beforebombbomb").count, pack);
    EXPECT_EQ(wallet().money1, 100);
    // Comparing with the same pointer shows that the dialog stayed open, not that another one
    // replaced it.
    EXPECT_EQ(child_of<DialogBuyMagic>(select_dialog()), buy) << "it stays for more";
    EXPECT_EQ(text_of("label_magic_count", findNode("node_magic_beforebombbomb")), std::to_string(pack));
    ASSERT_TRUE(tap_shown("button_close", buy));
    stepSeconds(1);
    EXPECT_EQ(child_of<DialogBuyMagic>(select_dialog()), nullptr);
    EXPECT_FALSE(item("beforebombbomb").is_selected) << "bought is not chosen";

    testsupport::tapNode(booster_button("beforebombbomb"));
    testsupport::tapNode(booster_button("beforesame"));
    EXPECT_TRUE(item("beforebombbomb").is_selected);
    EXPECT_TRUE(item("beforesame").is_selected);
    EXPECT_EQ(item("beforebombbomb").count, pack) << "choosing spends nothing";
    ASSERT_TRUE(tap_shown("button_play"));
    ASSERT_TRUE(enter_level());
    // The bought booster shows up as tool 4 and the one already held as tool 5, one piece of each.
    EXPECT_EQ(specials(4), 1);
    EXPECT_EQ(specials(5), 1);
    EXPECT_EQ(item("beforebombbomb").count, pack - 1);
    EXPECT_EQ(item("beforesame").count, 0);
}

TEST_F(EntryTest, ATapChoosesOrDropsABoosterTheLevelAllowsUnlessItIsUnlimited) {
    // Each row starts with two boosters held. The second row taps twice, so the choice is dropped
    // again: nothing reaches the board and the count stays 2.
    struct Case {
        const char* select_list;  // the level's "magic_select"
        bool unlimited;
        int taps;
        bool chosen;  // after the taps
        bool bomb_on_board;
    } cases[] = {
        {"", false, 1, true, true},
        {"", false, 2, false, false},
        {"beforesame", false, 1, false, false},  // not allowed on this level
        {"", true, 1, false, true},              // unlimited: chosen at play, free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.select_list) + " unlimited " + std::to_string(c.unlimited) + " taps " +
                     std::to_string(c.taps));
        testsupport::PlayLevel level = winnable(12);
        // An empty list adds no magic_select entry at all, and the first row shows that the
        // booster can then be chosen.
        if (*c.select_list) level.goals += std::string("[magic_select]") + c.select_list + "[magic_select]";
        start_from_map(level);
        item("beforebombbomb").count = 2;
        item("beforebombbomb").time_end = c.unlimited ? plat::Clock::now() + 3600 : 0;
        for (int i = 0; i < c.taps; ++i) testsupport::tapNode(booster_button("beforebombbomb"));
        // Must be read before play is tapped, since an unlimited booster becomes chosen only then.
        EXPECT_EQ(item("beforebombbomb").is_selected, c.chosen);
        EXPECT_EQ(child_of<DialogBuyMagic>(select_dialog()), nullptr);
        ASSERT_TRUE(tap_shown("button_play"));
        ASSERT_TRUE(enter_level());
        EXPECT_EQ(specials(4), c.bomb_on_board ? 1 : 0);
        // Only a booster that was placed and is not unlimited costs one: 2 becomes 1 in the first
        // row, while the unlimited row gets its piece and keeps 2.
        EXPECT_EQ(item("beforebombbomb").count, c.bomb_on_board && !c.unlimited ? 1 : 2);
        plat::Director::getInstance()->reset();
    }
}

TEST_F(EntryTest, ABoosterPackCostsItsPriceEachTimeAndTooFewCoinsOpenTheCoinShop) {
    start_from_map(winnable(12));
    item("beforesame").count = 0;
    const int64_t price = item("beforesame").pack_price, pack = item("beforesame").pack_count;
    // Exactly two packs' worth: two purchases bring the wallet to 0, so the third tap cannot be
    // paid for.
    wallet().money1 = price * 2;
    testsupport::tapNode(booster_button("beforesame"));
    auto* buy = child_of<DialogBuyMagic>(select_dialog());
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(tap_shown("button_buy", buy));
    ASSERT_TRUE(tap_shown("button_buy", buy));
    EXPECT_EQ(item("beforesame").count, 2 * pack);
    EXPECT_EQ(wallet().money1, 0) << "the second pack took the last coins";
    // An argument left over from elsewhere; the shop must still open in its "buy_coins" mode.
    g->dialog_argument = "discount_1";
    ASSERT_TRUE(tap_shown("button_buy", buy));
    auto* shop = child_of<DialogBuyCoin1>(buy);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shop_mode, "buy_coins");
    EXPECT_EQ(item("beforesame").count, 2 * pack);
}

TEST_F(EntryTest, EveryThirdFailureTheDialogPointsAtABooster) {
    struct Case {
        int fails;
        // Zero is a multiple of three too, yet must give no hint, so the first row catches a bare
        // remainder test.
        bool hint;
    } cases[] = {{0, false}, {2, false}, {3, true}, {4, false}, {6, true}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails);
        ship(winnable(12));
        ASSERT_NE(open_map(), nullptr);
        for (const char* name : {"beforebombbomb", "beforesame", "beforelineline"}) item(name).count = 1;
        g->level_fail_count = c.fails;
        g->last_level = 12;  // the same level again: its failures count on
        ASSERT_TRUE(testsupport::tapNode("button_start_level"));
        ASSERT_NE(select_dialog(), nullptr);
        EXPECT_EQ(select_dialog()->booster_hint_shown, c.hint);
        EXPECT_EQ(findNode("csb_hand_click") != nullptr, c.hint);
        if (c.hint) {
            // Just past the three seconds, so the hand's removal has had time to run.
            stepSeconds(3.1);
            EXPECT_EQ(findNode("csb_hand_click"), nullptr) << "the hand goes after 3 s";
        }
        plat::Director::getInstance()->reset();
    }
}
