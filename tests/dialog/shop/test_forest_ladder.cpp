/*
 * Drives the forest ladder through a running scene: a test adjusts the park model, opens the shop
 * in mode "buyforestpark", taps slot buttons, then reads the nodes, the wallet, count_id and the
 * saved text. Seven slot nodes form a window onto award_list that starts after the count_id steps
 * already taken, and current_slot names the one that can be claimed. Model changes are made before
 * the shop opens, because its slots are filled from them. A taken step is counted before the slots
 * finish moving, so checks on the next slot have to step through the animation first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopTest.h"
#include "engine/ui/Text.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

class ForestLadderTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // Three whole days plus a 100 s margin: the label counts whole days, so it reads "3d" and
        // keeps doing so if a little time passes.
        park().forest_park_time_end = plat::Clock::now() + 3 * 86400 + 100;
    }

    static plat::Node* slot(plat::Node* shop, int n) { return find(shop, "node_award_content_" + std::to_string(n)); }
    // The slot shows and its claim button takes touches.
    static bool slot_enabled(plat::Node* shop, int n) {
        return slot(shop, n)->isVisible() && enabled(slot(shop, n), "button_get_it");
    }
    static std::string animation(plat::Node* shop, int n, const char* skeleton) {
        auto* s = dynamic_cast<plat::spine::SkeletonAnimation*>(find(slot(shop, n), skeleton));
        return s && s->getCurrent(0) ? s->getCurrent(0)->getAnimationName() : "<none>";
    }
    static std::string goods_label(plat::Node* shop, int n, int holder) {
        // The label name repeats in the holders and the slots, so the search narrows to the slot,
        // then the holder: slot 5, holder 3 is node_award_3 inside node_award_content_5.
        plat::Node* node = find(find(slot(shop, n), "node_award_" + std::to_string(holder)), "text_goods_number");
        auto* label = dynamic_cast<plat::ui::TextBMFont*>(node);
        return label ? label->getString() : "<none>";
    }
    // Reads the stored text and not the model, which proves that the count was written out.
    static std::string saved_count() { return PF::key(PF::read_string("pub_data_forest_park"), "count_id"); }
    // Claims the current step through its slot, lets the animation run out
    // and closes the gift dialog.
    static void claim(DialogBuyCoin1* shop) {
        // A failed ASSERT leaves just this helper, not the calling test, so a caller's loop goes
        // on after it.
        ASSERT_TRUE(tap(slot(shop, shop->current_slot), "button_get_it"));
        // After 3.1 s the ladder has moved on, and current_slot names the next slot to claim.
        testsupport::stepSeconds(3.1);
        ASSERT_EQ(gifts(shop).size(), 1u);
        ASSERT_TRUE(tap(gifts(shop)[0], "button_close"));
        // The closed gift has to be gone before the next claim, which expects exactly one gift
        // dialog.
        testsupport::stepSeconds(2);
    }
    // A ladder of free coin steps.
    static void free_ladder(int rows) {
        // Replaces the steps loaded by SetUp. Step i pays i coins, so the wallet total shows which
        // steps were granted.
        park().award_list.clear();
        for (int i = 1; i <= rows; ++i) park().award_list.push_back(step(i, "coin_big," + std::to_string(i), "free"));
    }
};

TEST_F(ForestLadderTest, OpeningShowsTheNextSevenStepsWithOnlyTheCurrentOneOpen) {
    // The counts of taken steps in the next test, 7, 9 and 10, rely on this length of ten.
    ASSERT_EQ(park().award_list.size(), 10u);
    DialogBuyCoin1* shop = open("buyforestpark");
    for (int k = 1; k <= 7; ++k) {
        EXPECT_TRUE(slot(shop, k)->isVisible()) << k;
        EXPECT_EQ(slot_enabled(shop, k), k == 1) << k;
        EXPECT_EQ(animation(shop, k, "forest_park_board_spine"), k == 1 ? "unlock_idle" : "lock_idle") << k;
        EXPECT_EQ(animation(shop, k, "forest_park_effect_spine"), k == 1 ? "unlock_idle" : "lock_idle") << k;
    }
    EXPECT_EQ(text_of(slot(shop, 1), "label_price"), "Free");
    EXPECT_EQ(text_of(slot(shop, 2), "label_price"), "$ 3.99");
    EXPECT_EQ(text_of(slot(shop, 4), "label_price"), "$ 4.99");
    for (int a = 1; a <= 5; ++a) EXPECT_TRUE(find(shop, "sp_forest_park_arrow_" + std::to_string(a))->isVisible());
    EXPECT_FALSE(find(shop, "trans_language_finished")->isVisible());
    EXPECT_EQ(text_of(shop, "label_time"), "3d");
}

TEST_F(ForestLadderTest, AShortOrFinishedLadderHidesItsEmptySlots) {
    struct Case {
        int64_t taken;
        int visible_slots;
        std::vector<int> hidden_arrows;
        bool finished;
    };
    // With ten steps, 7 taken leave 3 slots and arrows 1 and 2; 9 taken leave one slot and no
    // arrow; 10 taken leave nothing but the finished text.
    const std::vector<Case> cases = {
        {7, 3, {3, 4, 5}, false},
        {9, 1, {1, 2, 3, 4, 5}, false},
        {10, 0, {1, 2, 3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        park().count_id = c.taken;
        DialogBuyCoin1* shop = open("buyforestpark");
        for (int k = 1; k <= 7; ++k) EXPECT_EQ(slot(shop, k)->isVisible(), k <= c.visible_slots) << c.taken << " " << k;
        for (int a = 1; a <= 5; ++a) {
            const bool hidden = std::find(c.hidden_arrows.begin(), c.hidden_arrows.end(), a) != c.hidden_arrows.end();
            EXPECT_EQ(find(shop, "sp_forest_park_arrow_" + std::to_string(a))->isVisible(), !hidden) << c.taken << " " << a;
        }
        EXPECT_EQ(find(shop, "trans_language_finished")->isVisible(), c.finished) << c.taken;
        EXPECT_EQ(text_of(shop, "label_time"), c.finished ? "Finished" : "3d") << c.taken;
        shop->removeFromParent();
    }
}

TEST_F(ForestLadderTest, SlotsShowTheirGoods) {
    park().award_list = {
        step(1, "life_unlimited,120m", "free"),
        step(2, "coin_big,3000", "free"),
        step(3, "hammer,2", "free"),
        step(4, "life_unlimited,2", "free"),
        step(5, "coin_big,900;hammer,3;box_key,1", "free", "baby/task_icon/award/wood_box3.png"),
    };
    DialogBuyCoin1* shop = open("buyforestpark");
    // 120m is 120 / 60 = 2 hours.
    EXPECT_EQ(goods_label(shop, 1, 1), "2h");
    EXPECT_EQ(goods_label(shop, 2, 1), "x3000");
    EXPECT_FLOAT_EQ(find(find(slot(shop, 2), "node_award_1"), "text_goods_number")->getScaleX(), 0.5f);
    EXPECT_EQ(goods_label(shop, 3, 1), "x2");
    EXPECT_FLOAT_EQ(find(find(slot(shop, 3), "node_award_1"), "text_goods_number")->getScaleX(), 0.7f);
    // A step with a single good fills the first holder and hides the second.
    EXPECT_FALSE(find(slot(shop, 3), "node_award_2")->isVisible());
    EXPECT_EQ(goods_label(shop, 4, 1), "2h");  // a plain count is hours
    // Goods parted by semicolons fill the holders in order, so box_key, the third, lands in holder
    // 3.
    EXPECT_EQ(goods_label(shop, 5, 1), "x900");
    EXPECT_EQ(goods_label(shop, 5, 3), "x1");
    EXPECT_TRUE(find(slot(shop, 5), "node_award_3")->isVisible());
}

TEST_F(ForestLadderTest, AFreeStepIsGrantedShownAndCountedOnce) {
    // Slots fill from slot 1 whatever the count is, so step 5 sits in slot 1 here.
    park().count_id = 4;  // step 5: "beforesame,2"
    DialogBuyCoin1* shop = open("buyforestpark");
    ASSERT_TRUE(tap(slot(shop, 1), "button_get_it"));
    // tap returns true whenever the node exists, even if the button no longer reacts. The proof
    // that this second tap did nothing is the count below: 1 in the fresh wallet + 2 = 3, not 5.
    ASSERT_TRUE(tap(slot(shop, 1), "button_get_it"));
    EXPECT_EQ(wallet().of_get_magic("beforesame").count, 3);
    ASSERT_EQ(gifts(shop).size(), 1u);
    EXPECT_EQ(gifts(shop)[0]->award_text, "beforesame,2");
    // Counted and saved before the animation has run, so closing the shop early can't bring the
    // step back.
    EXPECT_EQ(park().count_id, 5);
    EXPECT_EQ(saved_count(), "5");
    EXPECT_FALSE(slot_enabled(shop, 1));

    testsupport::stepSeconds(3.1);
    EXPECT_EQ(shop->current_slot, 2);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(slot_enabled(shop, k), k == 2) << k;
    // The slot that has just opened still reports the "unlock" animation, where a shop opened
    // afresh starts with "unlock_idle".
    EXPECT_EQ(animation(shop, 2, "forest_park_board_spine"), "unlock");
    // Slot 2 has moved into the current place, and slot 1 has gone to the far end at full scale,
    // ready to carry a later step.
    EXPECT_EQ(slot(shop, 2)->getPosition(), plat::Vec2(-500, 160));
    EXPECT_EQ(slot(shop, 1)->getPosition(), plat::Vec2(500, -700));
    EXPECT_FLOAT_EQ(slot(shop, 1)->getScaleX(), 1.0f);
    EXPECT_EQ(park().count_id, 5);
    EXPECT_EQ(wallet().of_get_magic("beforesame").count, 3);
}

TEST_F(ForestLadderTest, AStepTakenJustBeforeTheShopClosesIsNotOfferedAgain) {
    DialogBuyCoin1* shop = open("buyforestpark");
    ASSERT_TRUE(tap(slot(shop, 1), "button_get_it"));
    ASSERT_TRUE(tap(shop, "button_close"));
    testsupport::stepFrames(1);
    EXPECT_EQ(saved_count(), "1");
    // 100 coins at the start plus 500 from step 1, granted although the animation was cut short.
    EXPECT_EQ(wallet().money1, 600);

    shop = open("buyforestpark");
    EXPECT_EQ(text_of(slot(shop, 1), "label_price"), "$ 3.99");  // step 2
}

TEST_F(ForestLadderTest, SevenStepsBringTheCurrentSlotRoundAndTheLadderEnds) {
    free_ladder(8);
    DialogBuyCoin1* shop = open("buyforestpark");
    for (int i = 0; i < 7; ++i) claim(shop);
    // current_slot runs from 1 to 7 and wraps to 1, so the node that showed step 1 now shows step
    // 8.
    EXPECT_EQ(shop->current_slot, 1);
    EXPECT_EQ(park().count_id, 7);
    // 100 + 28 = 128, so no step was skipped or paid twice.
    EXPECT_EQ(wallet().money1, 100 + 1 + 2 + 3 + 4 + 5 + 6 + 7);
    EXPECT_EQ(goods_label(shop, 1, 1), "x8");
    EXPECT_TRUE(slot_enabled(shop, 1));
    for (int k = 2; k <= 7; ++k) EXPECT_FALSE(slot(shop, k)->isVisible()) << k;

    claim(shop);
    EXPECT_EQ(park().count_id, 8);
    EXPECT_FALSE(slot(shop, 1)->isVisible());
    EXPECT_TRUE(find(shop, "trans_language_finished")->isVisible());
    EXPECT_EQ(text_of(shop, "label_time"), "Finished");
}

TEST_F(ForestLadderTest, APaidStepGrantsItsProductAndAdvancesOnce) {
    park().award_list = {step(1, "coin_big,1", "3.99"), step(2, "coin_big,2", "free"), step(3, "coin_big,3", "9.99")};
    DialogBuyCoin1* shop = open("buyforestpark");
    ASSERT_TRUE(tap(slot(shop, 1), "button_get_it"));
    ASSERT_TRUE(tap(slot(shop, 1), "button_get_it"));
    // The second tap came while the first purchase was unanswered and must not ask the host again.
    EXPECT_EQ(host().countOf("of_money_buy1"), 1u);
    EXPECT_EQ(host().lastArg("of_money_buy1"), "fernwhistle.forest1.0399");
    EXPECT_TRUE(slot_enabled(shop, 1));  // the ladder keeps its buttons while waiting

    testsupport::sendBuyItemOk("fernwhistle.forest1.0399");
    // Long enough for the answer to be handled, but short of the 3.1 s the ladder needs to move
    // on.
    testsupport::stepSeconds(0.2);
    EXPECT_EQ(wallet().money1, 3100);  // the product's goods, not the step's
    ASSERT_EQ(gifts(shop).size(), 1u);
    EXPECT_EQ(gifts(shop)[0]->award_text, "coin_big,3000;hammer,2;beforebombbomb,2");
    EXPECT_EQ(park().count_id, 1);

    // The host delivers the same purchase again: granted, not a second step.
    testsupport::sendBuyItemOk("fernwhistle.forest1.0399");
    // The repeated answer arrives while the slots are still moving. Its 3000 coins take the wallet
    // from 3100 to 6100, yet count_id stays at 1.
    testsupport::stepSeconds(3.1);
    EXPECT_EQ(wallet().money1, 6100);
    EXPECT_EQ(park().count_id, 1);
    EXPECT_EQ(saved_count(), "1");
    EXPECT_TRUE(slot_enabled(shop, 2));
}

TEST_F(ForestLadderTest, AFailedOrForeignPurchaseLeavesTheLadderAsItWas) {
    park().award_list = {step(1, "coin_big,1", "4.99"), step(2, "coin_big,2", "free")};
    DialogBuyCoin1* shop = open("buyforestpark");
    ASSERT_TRUE(tap(slot(shop, 1), "button_get_it"));
    testsupport::sendBuyItemOk("fernwhistle.forest5.0999");  // another ladder product, paid before
    testsupport::stepSeconds(1);
    // An answer for another product doesn't end the wait for the one that was asked for, and it
    // opens no gift dialog.
    EXPECT_TRUE(waiting(shop));
    EXPECT_TRUE(gifts(shop).empty());
    testsupport::sendBuyItemFail();
    testsupport::stepSeconds(3.1);
    EXPECT_FALSE(waiting(shop));
    EXPECT_EQ(park().count_id, 0);
    EXPECT_EQ(shop->current_slot, 1);
    EXPECT_TRUE(slot_enabled(shop, 1));
    EXPECT_FALSE(slot_enabled(shop, 2));
    // 100 + 10000 from the other product: its goods are granted even though the ladder stands
    // still and the asked purchase failed.
    EXPECT_EQ(wallet().money1, 10100);
}

TEST_F(ForestLadderTest, AStepWithAnUnknownPriceSellsNothing) {
    park().award_list = {step(1, "coin_big,1", "1.99")};
    DialogBuyCoin1* shop = open("buyforestpark");
    // No product matches 1.99, so the label stays empty and the tap reaches neither the host nor
    // the step's own coin.
    EXPECT_EQ(text_of(slot(shop, 1), "label_price"), "");
    ASSERT_TRUE(tap(slot(shop, 1), "button_get_it"));
    testsupport::stepSeconds(3.1);
    EXPECT_EQ(host().countOf("of_money_buy1"), 0u);
    EXPECT_EQ(park().count_id, 0);
    EXPECT_EQ(wallet().money1, 100);
}

}  // namespace
