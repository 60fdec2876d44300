// The dress-up screen from the home bar, by touches: trying on, taking off,
// saving, buying with cash or going to a level when short, the locked and
// festival clothes, leaving, and the care page.
#include <cstdio>

#include "BabyTest.h"
#include "TaskTable.h"
#include "baby/DialogBabyDressup.h"
#include "common/SceneRouter.h"
#include "engine/ui/ScrollView.h"

namespace {

// A test opens the screen first, and its helpers then work inside the node kept in screen_: they
// tap a row, press the one save button and read back the baby's pictures, the prompt and the
// price. What counts as owned or paid is read from wardrobe() and wallet() rather than from the
// screen. Tests that touch the screen again after restart() open it again first, so that screen_
// points into the new scene.
class DressupTest : public BabyTest {
protected:
    // Sets the cash in memory before the screen is built and does not call of_save() itself. A
    // test that needs this amount on disk has to save the wallet on its own.
    plat::Node* open(int64_t cash) {
        wallet().money3 = cash;
        screen_ = open_dressup();
        return screen_;
    }
    // The baby is the first child of its position node. The result is null when the node is
    // missing, has no child, or its first child is not a skeleton.
    plat::spine::SkeletonAnimation* baby() const {
        plat::Node* spot = testsupport::findNode("node_spine_baby_position", screen_);
        return spot && !spot->getChildren().empty()
                   ? dynamic_cast<plat::spine::SkeletonAnimation*>(spot->getChildren().front())
                   : nullptr;
    }
    // The row of the item in its type's list, after tapping that type's tab.
    plat::Node* row_of(const std::string& id) {
        // An unknown id gives null here, before any tab is touched.
        const BabyClothes* item = wardrobe().of_find_clothes(id);
        if (!item) return nullptr;
        plat::Node* tab = testsupport::findNode(DialogBabyDressup::of_get_tab_name(item->clothes_type), screen_);
        // This lookup has a side effect: it switches the list to the item's type. The tap is left
        // out when the tab's button is not visible.
        if (plat::Node* button = testsupport::findNode("button_tab_click", tab); button && shown("button_tab_click", tab))
            testsupport::tapNode(button);
        // Rows are tagged by their place among the items of one type, so only items of that type
        // listed before this one are counted. With a shirt, a cap and a second shirt in the list,
        // the second shirt has index 1, not 2.
        int index = 0;
        for (const BabyClothes& c : wardrobe().clothes_list) {
            if (c.clothes_id == id) break;
            index += c.clothes_type == item->clothes_type;
        }
        auto* list = testsupport::findNode("scrollview_dressup", screen_);
        return list ? dynamic_cast<plat::ui::ScrollView*>(list)->getChildByTag(index) : nullptr;
    }
    // row_of() runs first, so the right tab is already open when the button inside the row is
    // tapped.
    bool tap_clothes(const std::string& id) { return tap_shown("button_baby_clothes", row_of(id)); }
    // The same button saves owned clothes, buys new ones, or leads to a level when the cash is
    // short. True means only that the button could be tapped, so tests check the outcome
    // separately.
    bool save() { return tap_shown("button_panel_dressup_save", screen_); }
    std::string prompt() { return text_of("label_baby_prompt", screen_); }

    // Set by whichever helper opened the screen last. It is a plain pointer that keeps nothing
    // alive.
    plat::Node* screen_ = nullptr;
};

// The shirt costs 60, so 100 in cash leaves 40. The checks after restart() show that the payment,
// the ownership and the worn outfit all reached storage.
TEST_F(DressupTest, AnItemTriedOnShowsAtOnceIsBoughtWithCashAndStaysOnAfterARestart) {
    ASSERT_NE(open(100), nullptr);
    EXPECT_EQ(shown_in(baby(), "shirt"), "baby_shirt_6.png");
    ASSERT_TRUE(tap_clothes("baby_shirt_2"));
    EXPECT_EQ(shown_in(baby(), "shirt"), "baby_shirt_2.png");
    // The button reads as a purchase while an unpaid item is worn, and goes back to plain saving
    // once the item is owned.
    EXPECT_NE(shown("trans_language_buy", screen_), nullptr);
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "60");
    ASSERT_TRUE(save());
    EXPECT_EQ(wallet().money3, 40);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    EXPECT_EQ(prompt(), "Purchase succeeded!");
    EXPECT_NE(shown("trans_language_save", screen_), nullptr);
    // The row is looked up again after the purchase, so the check does not depend on a node from
    // before it.
    EXPECT_NE(shown("node_baby_clothes_possess", row_of("baby_shirt_2")), nullptr);

    restart();
    EXPECT_EQ(wallet().money3, 40);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    // Opened with the same 40 that was just read back, so the wallet is not changed between the
    // two halves of the test.
    ASSERT_NE(open(40), nullptr);
    EXPECT_EQ(shown_in(baby(), "shirt"), "baby_shirt_2.png");
    // This baby is in no scene, so the RefPtr keeps it alive. It shows that the saved shirt is
    // worn by a baby made outside the dress-up screen too.
    plat::RefPtr<plat::spine::SkeletonAnimation> other = BabyPub::getInstance()->createSpine();
    EXPECT_EQ(shown_in(other.get(), "shirt"), "baby_shirt_2.png");
}

// The romper costs 80 and the wallet holds 10, so the save turns into a level start for level 11.
TEST_F(DressupTest, ShortOfCashTheLevelStartOpensWithItsLessMoneyNoteAndNothingIsPaid) {
    ASSERT_NE(open(10), nullptr);
    ASSERT_TRUE(tap_clothes("baby_romper_1"));
    ASSERT_TRUE(save());
    EXPECT_TRUE(wait_for("csbnode_dialog_selectmagic_less_money", 2));
    EXPECT_EQ(g->level_number, 11);
    EXPECT_EQ(wallet().money3, 10);
    EXPECT_FALSE(wardrobe().of_find_clothes("baby_romper_1")->is_owned);
    // The romper stays on the baby and its price stays on the button, so being sent to a level
    // does not cancel the try-on.
    EXPECT_EQ(shown_in(baby(), "romper"), "baby_romper_1.png");
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "80");
}

TEST_F(DressupTest, OwnedClothesAreSavedWithoutPayment) {
    ASSERT_NE(open(100), nullptr);
    // The content is kept to compare after the save. Wearing something already owned has to change
    // the outfit file and leave the wardrobe file exactly as it was.
    const std::string owned = PF::read_string(BabyDressup::kWardrobeSaveFile);
    ASSERT_TRUE(tap_clothes("baby_hair_7"));
    EXPECT_NE(shown("trans_language_save", screen_), nullptr);
    ASSERT_TRUE(save());
    EXPECT_EQ(prompt(), "Save successfully!");
    EXPECT_EQ(wallet().money3, 100);
    EXPECT_NE(PF::read_string(BabyDressup::kOutfitSaveFile).find("baby_hair_7"), std::string::npos);
    EXPECT_EQ(PF::read_string(BabyDressup::kWardrobeSaveFile), owned);
}

// The shirt is 60 and the shorts are 40, so the sum is 100. Starting with 200 matters: after the
// first payment 100 is left, just enough for a second one, so a double charge would show as 0.
TEST_F(DressupTest, TwoNewItemsCostTheirSumPaidOnceEvenOnADoubleTap) {
    ASSERT_NE(open(200), nullptr);
    ASSERT_TRUE(tap_clothes("baby_shirt_2"));
    ASSERT_TRUE(tap_clothes("baby_shorts_2"));
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "100");
    ASSERT_TRUE(save());
    // The result is ignored on purpose, because it does not matter whether the button can still be
    // tapped, only that no more cash goes.
    save();
    EXPECT_EQ(wallet().money3, 100);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shorts_2")->is_owned);
}

// Tapping the row of the item being worn works as a toggle. Hair is the exception: the baby keeps
// its hair picture even though the row ends up without the mark.
TEST_F(DressupTest, TheMarkedRowTakesItsItemOffButTheHairStaysOn) {
    ASSERT_NE(open(0), nullptr);
    ASSERT_TRUE(shown("sp_baby_clothes_current", row_of("baby_shirt_6")));
    ASSERT_TRUE(tap_clothes("baby_shirt_6"));
    // pic_128.png is the picture a slot holds after its clothes have been taken off.
    EXPECT_EQ(shown_in(baby(), "shirt"), "pic_128.png");
    EXPECT_EQ(shown("sp_baby_clothes_current", row_of("baby_shirt_6")), nullptr);
    // With no shirt on, there is nothing to take off, so the take-off button of that type must be
    // hidden.
    EXPECT_EQ(shown("button_baby_shirt", screen_), nullptr);

    // The picture is read before the tap and compared afterwards, so the test does not depend on
    // which file the hair uses.
    const std::string hair = shown_in(baby(), "hair_front");
    ASSERT_TRUE(tap_clothes("baby_hair_1"));
    EXPECT_EQ(shown_in(baby(), "hair_front"), hair);
    EXPECT_EQ(shown("sp_baby_clothes_current", row_of("baby_hair_1")), nullptr);
}

TEST_F(DressupTest, TheTakeOffButtonOfATypeTakesItOffAndClearsTheMark) {
    ASSERT_NE(open(0), nullptr);
    ASSERT_TRUE(tap_shown("button_baby_shorts", screen_));
    EXPECT_EQ(shown_in(baby(), "shorts"), "pic_128.png");
    EXPECT_EQ(shown("button_baby_shorts", screen_), nullptr);
    // The dialog is the parent of the screen node. Taking an item off by its type button must also
    // drop the selected row, which -1 stands for.
    EXPECT_EQ(dynamic_cast<DialogBabyDressup*>(screen_->getParent())->selected_item_tag, -1);
}

// The wallet holds 500, so a lack of cash cannot be the reason for the refusal. The prompt tells
// what the task asks, the old shirt stays on, and the price stays 0 because nothing new is worn.
TEST_F(DressupTest, AnItemOnlyATaskGivesShowsWhatTheTaskNeedsAndIsNotTriedOn) {
    ASSERT_NE(open(500), nullptr);
    EXPECT_NE(shown("node_baby_clothes_lock", row_of("baby_shirt_3")), nullptr);
    ASSERT_TRUE(tap_clothes("baby_shirt_3"));
    EXPECT_EQ(prompt(), "Finish the baby's task: collect 15 pieces to get it!");
    EXPECT_EQ(shown_in(baby(), "shirt"), "baby_shirt_6.png");
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "0");
}

// The cases are the day itself, the day just before it and a day in another month. Together they
// catch a check that looks at only the month or accepts a neighbouring day.
TEST_F(DressupTest, TheChristmasHatIsForSaleOnlyOnDecember25) {
    const struct {
        int month, day;
        bool for_sale;
    } days[] = {{12, 25, true}, {12, 24, false}, {3, 12, false}};
    for (const auto& d : days) {
        SCOPED_TRACE(testing::Message() << d.month << "/" << d.day);
        // The day is set before restart() and before the screen opens, so whatever reads the date
        // in either step sees the new one.
        testsupport::setDay(2024, d.month, d.day);
        restart();
        ASSERT_NE(open(100), nullptr);
        plat::Node* row = row_of("baby_cap_2");
        EXPECT_EQ(shown("node_baby_clothes_buy", row) != nullptr, d.for_sale);
        EXPECT_EQ(shown("node_baby_clothes_lock", row) != nullptr, !d.for_sale);
        ASSERT_TRUE(tap_clothes("baby_cap_2"));
        // A cap that was refused leaves the slot with spine_test.png, the picture it has when
        // nothing was swapped in. Taking a cap off would leave pic_128.png instead, so this also
        // shows that the cap was not put on and removed again.
        EXPECT_EQ(shown_in(baby(), "cap"), d.for_sale ? "baby_cap_2.png" : "spine_test.png");
    }
}

// The swapped pictures are shared, so trying something on changes babies outside the screen as
// well. Closing must therefore undo the change for them, and not only drop the screen's own baby.
TEST_F(DressupTest, LeavingWithoutSavingPutsEveryBabyBackInTheSavedOutfit) {
    ASSERT_NE(open(0), nullptr);
    plat::RefPtr<plat::spine::SkeletonAnimation> other = BabyPub::getInstance()->createSpine();
    ASSERT_TRUE(tap_clothes("baby_romper_1"));
    EXPECT_EQ(shown_in(other.get(), "romper"), "baby_romper_1.png");  // one picture for every baby
    ASSERT_TRUE(tap_shown("button_close_dressup", screen_));
    EXPECT_EQ(shown("layer_baby_dressup"), nullptr);
    // One baby was made before the try-on and one is made after the screen has closed, so both the
    // pictures already in use and those given to new babies are checked.
    for (plat::spine::SkeletonAnimation* b : {other.get(), BabyPub::getInstance()->createSpine()}) {
        EXPECT_EQ(shown_in(b, "romper"), "pic_128.png");
        EXPECT_EQ(shown_in(b, "shirt"), "baby_shirt_6.png");
        EXPECT_EQ(shown_in(b, "shorts"), "baby_shorts_6.png");
    }
    EXPECT_EQ(wardrobe().try_on_outfit[3].clothes_id, "");
}

// --- the task board over the dress-up ------------------------------------------------------

class BoardOverDressupTest : public DressupTest {
protected:
    // The cap tried on and not paid for, then the board over the screen,
    // with a full task that awards a shirt.
    plat::Node* board_over_unpaid_cap() {
        // Both tasks start at the current time and have 0 as their end.
        const std::string now = std::to_string(plat::Clock::now());
        // A need of 1 in the table means 3 pieces. The shirt task is saved with 3 and can be
        // claimed at once, while the other has 0 of its 15 and still offers the way to a level.
        with_tasks(task_table({{"shirt", "short1", "collect_f0", 1, 0, 0, 0, 0, "cloth_skin", "baby_shirt_2"},
                               {"more", "short2", "collect_f1", 5}}),
                   "shirt,3,1," + now + ",0\nmore,0,1," + now + ",0\n");
        // The order matters: the screen opens, the cap is tried on, and only then does the board
        // open over it. The first step that fails ends the chain and gives null, which the tests
        // assert against.
        if (!open(100) || !tap_clothes("baby_cap_1") || !tap_shown("button_baby_task_one", screen_)) return nullptr;
        testsupport::stepSeconds(1.1);
        return shown("csbnode_dialog_baby_task_current");
    }
    // Counts the tracking calls whose argument mentions money3_use. A call without an argument is
    // read as empty text and does not count.
    size_t cash_spent_reports() {
        size_t n = 0;
        for (const auto& call : host().callsTo("of_satcic_zarvo_track"))
            n += call.arg.value_or("").find("money3_use") != std::string::npos;
        return n;
    }
    // Reads the outfit and not try_on_outfit, so an item that is only being tried on does not show
    // up here. A type with nothing worn gives an empty string.
    std::string worn(const std::string& type) {
        for (const BabyClothes& e : wardrobe().outfit)
            if (e.clothes_type == type) return e.clothes_id;
        return "";
    }
};

// A claim puts a shirt on and keeps it while an unpaid cap is on the same baby. If the claim kept
// the whole try-on, the cap would become owned for nothing.
TEST_F(BoardOverDressupTest, AClothesClaimOwnsTheAwardedItemOnlyNotWhatIsTriedOnUnpaid) {
    plat::Node* board = board_over_unpaid_cap();
    ASSERT_NE(board, nullptr);
    // Clears the calls made while the screen and the board opened, so that only reports caused by
    // the claim are counted.
    host().clearCalls();
    ASSERT_TRUE(tap_shown("button_get_it", testsupport::findNode("shirt", board)));
    testsupport::stepSeconds(3.1);  // the baby puts the shirt on
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    EXPECT_FALSE(wardrobe().of_find_clothes("baby_cap_1")->is_owned);
    EXPECT_EQ(wallet().money3, 100);
    EXPECT_EQ(cash_spent_reports(), 0u);
    // The awarded shirt is owned and adds nothing to the price, so the 30 is the cap alone.
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "30");  // the cap is still to pay

    // Reading everything again after a restart shows what the claim really stored, not just what
    // was in memory.
    restart();
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    EXPECT_FALSE(wardrobe().of_find_clothes("baby_cap_1")->is_owned);
    EXPECT_EQ(worn("baby_shirt"), "baby_shirt_2");
    EXPECT_EQ(worn("baby_cap"), "");
}

// Leaving the dress-up for a level from the board over it takes the unpaid
// cap off every baby, and a clothes claim later does not own it.
TEST_F(BoardOverDressupTest, ALevelStartedFromTheBoardOverItPutsTheSavedOutfitBack) {
    plat::Node* board = board_over_unpaid_cap();
    ASSERT_NE(board, nullptr);
    // Confirms that the unpaid cap is on the shared picture before leaving. Without this, the
    // later check that it is gone could pass for the wrong reason.
    ASSERT_EQ(shown_in(BabyPub::getInstance()->createSpine(), "cap"), "baby_cap_1.png");
    ASSERT_TRUE(tap_shown("button_go_to", testsupport::findNode("more", board)));
    ASSERT_TRUE(wait_for("dialog_select_magic_doing", 2));
    // Either play button will do. The second is tried only when the first is not there to tap, so
    // one start is made.
    ASSERT_TRUE(tap_shown("button_play") || tap_shown("button_play_two"));
    ASSERT_TRUE(enter_level());
    EXPECT_EQ(shown("layer_baby_dressup"), nullptr);
    EXPECT_EQ(shown_in(BabyPub::getInstance()->createSpine(), "cap"), "pic_128.png");
    // The sizes are asserted first because the loop uses one index for both lists, and a shorter
    // list would be read past its end.
    ASSERT_EQ(wardrobe().try_on_outfit.size(), wardrobe().outfit.size());
    for (size_t i = 0; i < wardrobe().outfit.size(); ++i)
        EXPECT_EQ(wardrobe().try_on_outfit[i].clothes_id, wardrobe().outfit[i].clothes_id) << i;

    // The shirt task claimed from the level's task icons.
    plat::Node* strip = testsupport::findNode("csbnode_panel_baby_task_icons", layer);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(tap_shown("button_baby_task_one", strip));
    testsupport::stepSeconds(1.1);
    plat::Node* again = shown("csbnode_dialog_baby_task_current");
    ASSERT_NE(again, nullptr);
    // This claim keeps an outfit too. Had the cap stayed in the try-on list after the screen was
    // left, this is the moment when it could have become owned and worn.
    ASSERT_TRUE(tap_shown("button_get_it", testsupport::findNode("shirt", again)));
    testsupport::stepSeconds(3.1);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    EXPECT_FALSE(wardrobe().of_find_clothes("baby_cap_1")->is_owned);
    EXPECT_EQ(worn("baby_cap"), "");
    EXPECT_EQ(wallet().money3, 100);
}

// --- the care page -------------------------------------------------------------------------

class CareTest : public DressupTest {
protected:
    // The care page, as the home room opens it.
    plat::Node* open_care(int64_t cash) {
        // As in open(), the cash is set in memory only, before the map and the page are built.
        wallet().money3 = cash;
        plat::Node* map = map_with_levels_won(10);
        if (!map) return nullptr;
        // The argument has to be in place before the dialog opens, because it is what makes the
        // dialog start on the care page.
        g->dialog_argument = "BABY_CARE";
        SceneRouter::open_screen("DialogBabyDressup", map, 999, nullptr);
        testsupport::stepSeconds(1.1);
        screen_ = shown("layer_baby_dressup");
        return screen_;
    }
    // Steps two frames after the tap so that the closing can finish before the page is opened
    // again.
    void close() {
        tap_shown("button_close_dressup", screen_);
        testsupport::stepFrames(2);
    }
    // The slot of the first offered choice of the wanted type (or of another type).
    int slot_of(bool wanted) {
        // Slots count from 1, like the node names, and 0 means that no choice fits. If the baby
        // wants type B and the offer is A, B, then slot_of(true) gives 2 and slot_of(false) gives
        // 1.
        const auto& offer = wardrobe().offered_choices;
        for (size_t i = 0; i < offer.size(); ++i)
            if ((offer[i].choices_type == wardrobe().wanted_care_type) == wanted) return static_cast<int>(i) + 1;
        return 0;
    }
    plat::Node* slot(int n) { return testsupport::findNode("node_baby_choices_" + std::to_string(n), screen_); }
};

// The refusal is tested before the purchase because buying closes the panel. Both kinds of choice
// must be in the offer, which the two asserts on the slots make sure of.
TEST_F(CareTest, OnlyTheChoiceTheBabyWantsCanBeBoughtAndItClosesThePanel) {
    ASSERT_NE(open_care(50), nullptr);
    EXPECT_NE(shown("panel_care_baby", screen_), nullptr);
    EXPECT_EQ(shown("button_panel_dressup_save", screen_), nullptr);
    const int other = slot_of(false), wanted = slot_of(true);
    ASSERT_GT(other, 0);
    ASSERT_GT(wanted, 0);
    ASSERT_TRUE(tap_shown("button_baby_choices_buy", slot(other)));
    EXPECT_GT(slot(other)->getNumberOfRunningActions(), 0u);  // it shakes
    EXPECT_EQ(wallet().money3, 50);
    EXPECT_EQ(wardrobe().care_use_count, 0);

    // A copy is taken before buying, so its price and prompt can still be compared after the
    // purchase, whatever happens to the offer.
    const BabyChoices choice = wardrobe().offered_choices[static_cast<size_t>(wanted - 1)];
    ASSERT_TRUE(tap_shown("button_baby_choices_buy", slot(wanted)));
    tap_shown("button_baby_choices_buy", slot(wanted));  // a second tap buys nothing more
    EXPECT_EQ(wallet().money3, 50 - choice.choices_price);
    EXPECT_EQ(wardrobe().care_use_count, 1);
    EXPECT_EQ(prompt(), choice.prompt_texts.front());
    // The panel is gone within 0.6 seconds, and the way to the clothes is back after another 1.5.
    testsupport::stepSeconds(0.6);
    EXPECT_EQ(shown("panel_care_baby", screen_), nullptr);
    testsupport::stepSeconds(1.5);
    EXPECT_NE(shown("button_show_clothes", screen_), nullptr);

    restart();
    EXPECT_EQ(wardrobe().care_use_count, 1);
    EXPECT_EQ(wallet().money3, 50 - choice.choices_price);
}

// The wallet is empty, so even the right choice leads to a level start, and the use count must not
// go up.
TEST_F(CareTest, ShortOfCashForTheWantedChoiceTheLevelStartOpens) {
    ASSERT_NE(open_care(0), nullptr);
    ASSERT_TRUE(tap_shown("button_baby_choices_buy", slot(slot_of(true))));
    EXPECT_TRUE(wait_for("csbnode_dialog_selectmagic_less_money", 2));
    EXPECT_EQ(wardrobe().care_use_count, 0);
}

// The limit is tested from both sides: at exactly 300 seconds the old offer stays, and one more
// second brings a new one. The expected values add up only the advances made here, so the frames
// stepped while the page opens must not move the clock.
TEST_F(CareTest, TheOfferIsDrawnAgainOnlyAfterMoreThan300Seconds) {
    ASSERT_NE(open_care(0), nullptr);
    const int64_t drawn = wardrobe().offer_time;
    EXPECT_EQ(drawn, plat::Clock::now());
    close();
    plat::Clock::advance(300);
    ASSERT_NE(open_care(0), nullptr);
    EXPECT_EQ(wardrobe().offer_time, drawn);
    close();
    plat::Clock::advance(1);
    ASSERT_NE(open_care(0), nullptr);
    EXPECT_EQ(wardrobe().offer_time, drawn + 301);
}

// --- a process that dies while the screen takes cash --------------------------------------

// After a kill at any write, the clothes are owned and their cash gone, or
// neither; the same for a care choice and its cash.
TEST_F(CareTest, ClothesOrCareAndTheirCashAreThereTogetherWhenTheProcessDiesAtAnyOfTheirWrites) {
    // The three functions prepare a round, do the purchase, and check what is left afterwards.
    // They run again for each write at which the process can die, so the preparation must bring
    // back the same start every time.
    at_every_landing(
        [&] {
            // Saves still waiting are written out first. Otherwise one of them could bring a file
            // back after it has been removed.
            plat::FileUtils::getInstance()->flushSaves();
            // Without the two files the shirt is unowned and unworn again, even if the round
            // before had managed to buy it.
            for (const char* f : {BabyDressup::kWardrobeSaveFile, BabyDressup::kOutfitSaveFile})
                std::remove((writablePath() + "/" + f).c_str());
            restart();
            ASSERT_NE(open(100), nullptr);
            // Puts the 100 on disk. Without this, the cash read back after a kill could be an
            // older amount, and the comparison would mean nothing.
            wallet().of_save();
            // Trying on belongs to the preparation, so the step under test contains only the save.
            ASSERT_TRUE(tap_clothes("baby_shirt_2"));
        },
        [&] { ASSERT_TRUE(save()); },
        [&] {
            // Only two results are allowed: the shirt with 40 left, or no shirt with the full 100.
            const bool bought = wardrobe().of_find_clothes("baby_shirt_2")->is_owned;
            EXPECT_EQ(wallet().money3, bought ? 40 : 100);
        });

    // These live outside the functions because the preparation fills them in and the check of the
    // same round reads them.
    int32_t uses = 0, price = 0;
    at_every_landing(
        [&] {
            restart();
            // The use count is not reset between rounds, so each round notes its own start and the
            // check looks only at the difference.
            uses = wardrobe().care_use_count;
            ASSERT_NE(open_care(50), nullptr);
            wallet().of_save();
            // Slots count from 1 and the offer list from 0. The price is noted now, while the
            // offer is known to be the one on screen.
            price = wardrobe().offered_choices[static_cast<size_t>(slot_of(true) - 1)].choices_price;
            ASSERT_GT(price, 0);
        },
        [&] { ASSERT_TRUE(tap_shown("button_baby_choices_buy", slot(slot_of(true)))); },
        [&] {
            const int32_t used = wardrobe().care_use_count - uses;
            EXPECT_TRUE(used == 0 || used == 1) << used;
            // With no use counted the cash must still be 50, and with one use it must be 50 less
            // the price.
            EXPECT_EQ(wallet().money3, 50 - used * price);
        });
}

}  // namespace
