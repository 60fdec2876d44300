// The dress-up screen from the home bar, by touches: trying on, taking off,
// saving, buying with cash or going to a level when short, the locked and
// festival clothes, leaving, and the care page.
#include "BabyTest.h"
#include "baby/DialogBabyDressup.h"
#include "common/SceneRouter.h"
#include "engine/ui/ScrollView.h"

namespace {

class DressupTest : public BabyTest {
protected:
    plat::Node* open(int64_t cash) {
        wallet().money3 = cash;
        screen_ = open_dressup();
        return screen_;
    }
    plat::spine::SkeletonAnimation* baby() const {
        plat::Node* spot = testsupport::findNode("node_spine_baby_position", screen_);
        return spot && !spot->getChildren().empty()
                   ? dynamic_cast<plat::spine::SkeletonAnimation*>(spot->getChildren().front())
                   : nullptr;
    }
    // The row of the item in its type's list, after tapping that type's tab.
    plat::Node* row_of(const std::string& id) {
        const BabyClothes* item = wardrobe().of_find_clothes(id);
        if (!item) return nullptr;
        plat::Node* tab = testsupport::findNode(DialogBabyDressup::of_get_tab_name(item->clothes_type), screen_);
        if (plat::Node* button = testsupport::findNode("button_tab_click", tab); button && shown("button_tab_click", tab))
            testsupport::tapNode(button);
        int index = 0;
        for (const BabyClothes& c : wardrobe().clothes_list) {
            if (c.clothes_id == id) break;
            index += c.clothes_type == item->clothes_type;
        }
        auto* list = testsupport::findNode("scrollview_dressup", screen_);
        return list ? dynamic_cast<plat::ui::ScrollView*>(list)->getChildByTag(index) : nullptr;
    }
    bool tap_clothes(const std::string& id) { return tap_shown("button_baby_clothes", row_of(id)); }
    bool save() { return tap_shown("button_panel_dressup_save", screen_); }
    std::string prompt() { return text_of("label_baby_prompt", screen_); }

    plat::Node* screen_ = nullptr;
};

TEST_F(DressupTest, AnItemTriedOnShowsAtOnceIsBoughtWithCashAndStaysOnAfterARestart) {
    ASSERT_NE(open(100), nullptr);
    EXPECT_EQ(shown_in(baby(), "shirt"), "baby_shirt_6.png");
    ASSERT_TRUE(tap_clothes("baby_shirt_2"));
    EXPECT_EQ(shown_in(baby(), "shirt"), "baby_shirt_2.png");
    EXPECT_NE(shown("trans_language_buy", screen_), nullptr);
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "60");
    ASSERT_TRUE(save());
    EXPECT_EQ(wallet().money3, 40);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    EXPECT_EQ(prompt(), "Purchase succeeded!");
    EXPECT_NE(shown("trans_language_save", screen_), nullptr);
    EXPECT_NE(shown("node_baby_clothes_possess", row_of("baby_shirt_2")), nullptr);

    restart();
    EXPECT_EQ(wallet().money3, 40);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    ASSERT_NE(open(40), nullptr);
    EXPECT_EQ(shown_in(baby(), "shirt"), "baby_shirt_2.png");
    plat::RefPtr<plat::spine::SkeletonAnimation> other = BabyPub::getInstance()->createSpine();
    EXPECT_EQ(shown_in(other.get(), "shirt"), "baby_shirt_2.png");
}

TEST_F(DressupTest, ShortOfCashTheLevelStartOpensWithItsLessMoneyNoteAndNothingIsPaid) {
    ASSERT_NE(open(10), nullptr);
    ASSERT_TRUE(tap_clothes("baby_romper_1"));
    ASSERT_TRUE(save());
    EXPECT_TRUE(wait_for("csbnode_dialog_selectmagic_less_money", 2));
    EXPECT_EQ(g->level_number, 11);
    EXPECT_EQ(wallet().money3, 10);
    EXPECT_FALSE(wardrobe().of_find_clothes("baby_romper_1")->is_owned);
    EXPECT_EQ(shown_in(baby(), "romper"), "baby_romper_1.png");
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "80");
}

TEST_F(DressupTest, OwnedClothesAreSavedWithoutPayment) {
    ASSERT_NE(open(100), nullptr);
    const std::string owned = PF::read_string(BabyDressup::kWardrobeSaveFile);
    ASSERT_TRUE(tap_clothes("baby_hair_7"));
    EXPECT_NE(shown("trans_language_save", screen_), nullptr);
    ASSERT_TRUE(save());
    EXPECT_EQ(prompt(), "Save successfully!");
    EXPECT_EQ(wallet().money3, 100);
    EXPECT_NE(PF::read_string(BabyDressup::kOutfitSaveFile).find("baby_hair_7"), std::string::npos);
    EXPECT_EQ(PF::read_string(BabyDressup::kWardrobeSaveFile), owned);
}

TEST_F(DressupTest, TwoNewItemsCostTheirSumPaidOnceEvenOnADoubleTap) {
    ASSERT_NE(open(200), nullptr);
    ASSERT_TRUE(tap_clothes("baby_shirt_2"));
    ASSERT_TRUE(tap_clothes("baby_shorts_2"));
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "100");
    ASSERT_TRUE(save());
    save();
    EXPECT_EQ(wallet().money3, 100);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shorts_2")->is_owned);
}

TEST_F(DressupTest, TheMarkedRowTakesItsItemOffButTheHairStaysOn) {
    ASSERT_NE(open(0), nullptr);
    ASSERT_TRUE(shown("sp_baby_clothes_current", row_of("baby_shirt_6")));
    ASSERT_TRUE(tap_clothes("baby_shirt_6"));
    EXPECT_EQ(shown_in(baby(), "shirt"), "pic_128.png");
    EXPECT_EQ(shown("sp_baby_clothes_current", row_of("baby_shirt_6")), nullptr);
    EXPECT_EQ(shown("button_baby_shirt", screen_), nullptr);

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
    EXPECT_EQ(dynamic_cast<DialogBabyDressup*>(screen_->getParent())->selected_item_tag, -1);
}

TEST_F(DressupTest, AnItemOnlyATaskGivesShowsWhatTheTaskNeedsAndIsNotTriedOn) {
    ASSERT_NE(open(500), nullptr);
    EXPECT_NE(shown("node_baby_clothes_lock", row_of("baby_shirt_3")), nullptr);
    ASSERT_TRUE(tap_clothes("baby_shirt_3"));
    EXPECT_EQ(prompt(), "Finish the baby's task: collect 15 pieces to get it!");
    EXPECT_EQ(shown_in(baby(), "shirt"), "baby_shirt_6.png");
    EXPECT_EQ(text_of("label_panel_dressup_price", screen_), "0");
}

TEST_F(DressupTest, TheChristmasHatIsForSaleOnlyOnDecember25) {
    const struct {
        int month, day;
        bool for_sale;
    } days[] = {{12, 25, true}, {12, 24, false}, {3, 12, false}};
    for (const auto& d : days) {
        SCOPED_TRACE(testing::Message() << d.month << "/" << d.day);
        testsupport::setDay(2024, d.month, d.day);
        restart();
        ASSERT_NE(open(100), nullptr);
        plat::Node* row = row_of("baby_cap_2");
        EXPECT_EQ(shown("node_baby_clothes_buy", row) != nullptr, d.for_sale);
        EXPECT_EQ(shown("node_baby_clothes_lock", row) != nullptr, !d.for_sale);
        ASSERT_TRUE(tap_clothes("baby_cap_2"));
        EXPECT_EQ(shown_in(baby(), "cap"), d.for_sale ? "baby_cap_2.png" : "spine_test.png");
    }
}

TEST_F(DressupTest, LeavingWithoutSavingPutsEveryBabyBackInTheSavedOutfit) {
    ASSERT_NE(open(0), nullptr);
    plat::RefPtr<plat::spine::SkeletonAnimation> other = BabyPub::getInstance()->createSpine();
    ASSERT_TRUE(tap_clothes("baby_romper_1"));
    EXPECT_EQ(shown_in(other.get(), "romper"), "baby_romper_1.png");  // one picture for every baby
    ASSERT_TRUE(tap_shown("button_close_dressup", screen_));
    EXPECT_EQ(shown("layer_baby_dressup"), nullptr);
    for (plat::spine::SkeletonAnimation* b : {other.get(), BabyPub::getInstance()->createSpine()}) {
        EXPECT_EQ(shown_in(b, "romper"), "pic_128.png");
        EXPECT_EQ(shown_in(b, "shirt"), "baby_shirt_6.png");
        EXPECT_EQ(shown_in(b, "shorts"), "baby_shorts_6.png");
    }
    EXPECT_EQ(wardrobe().try_on_outfit[3].clothes_id, "");
}

// --- the care page -------------------------------------------------------------------------

class CareTest : public DressupTest {
protected:
    // The care page, as the home room opens it.
    plat::Node* open_care(int64_t cash) {
        wallet().money3 = cash;
        plat::Node* map = map_with_levels_won(10);
        if (!map) return nullptr;
        g->dialog_argument = "BABY_CARE";
        SceneRouter::open_screen("DialogBabyDressup", map, 999, nullptr);
        testsupport::stepSeconds(1.1);
        screen_ = shown("layer_baby_dressup");
        return screen_;
    }
    void close() {
        tap_shown("button_close_dressup", screen_);
        testsupport::stepFrames(2);
    }
    // The slot of the first offered choice of the wanted type (or of another type).
    int slot_of(bool wanted) {
        const auto& offer = wardrobe().offered_choices;
        for (size_t i = 0; i < offer.size(); ++i)
            if ((offer[i].choices_type == wardrobe().wanted_care_type) == wanted) return static_cast<int>(i) + 1;
        return 0;
    }
    plat::Node* slot(int n) { return testsupport::findNode("node_baby_choices_" + std::to_string(n), screen_); }
};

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

    const BabyChoices choice = wardrobe().offered_choices[static_cast<size_t>(wanted - 1)];
    ASSERT_TRUE(tap_shown("button_baby_choices_buy", slot(wanted)));
    tap_shown("button_baby_choices_buy", slot(wanted));  // a second tap buys nothing more
    EXPECT_EQ(wallet().money3, 50 - choice.choices_price);
    EXPECT_EQ(wardrobe().care_use_count, 1);
    EXPECT_EQ(prompt(), choice.prompt_texts.front());
    testsupport::stepSeconds(0.6);
    EXPECT_EQ(shown("panel_care_baby", screen_), nullptr);
    testsupport::stepSeconds(1.5);
    EXPECT_NE(shown("button_show_clothes", screen_), nullptr);

    restart();
    EXPECT_EQ(wardrobe().care_use_count, 1);
    EXPECT_EQ(wallet().money3, 50 - choice.choices_price);
}

TEST_F(CareTest, ShortOfCashForTheWantedChoiceTheLevelStartOpens) {
    ASSERT_NE(open_care(0), nullptr);
    ASSERT_TRUE(tap_shown("button_baby_choices_buy", slot(slot_of(true))));
    EXPECT_TRUE(wait_for("csbnode_dialog_selectmagic_less_money", 2));
    EXPECT_EQ(wardrobe().care_use_count, 0);
}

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

}  // namespace
