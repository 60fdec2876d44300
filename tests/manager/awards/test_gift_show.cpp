/*
 * Drives the gift dialog through real frames and taps and checks what it grants, shows and
 * reports. A test puts the award text, with or without its marks, into g->dialog_argument; the
 * dialog takes it while it is being made, so granting is done before the first frame. Tests then
 * look up nodes by name, tap or call the close handler, and let time pass until the dialog has
 * left the layer. The wallet, the box skin, the title key and the count of open dialogs are shared
 * through g, so loops that open several dialogs must allow for what the last one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AwardsTest.h"
#include "common/PUI.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// Stands for the dialog's owner: it records each report and then closes the sender. With a
// listener present that closing is its job; without one the dialog does it itself.
struct RecordingListener : DialogListener {
    void doDialogAction(DialogPub* sender, DialogAction code) override {
        codes.push_back(code);
        if (sender && close_sender) sender->of_close_dialog();
    }
    std::vector<int> codes;
    bool close_sender = true;
};

class GiftShowTest : public AwardsTest {
protected:
    // The base set-up has to run first, as it resets g and adds the search path that holds the
    // fixtures. The scene then runs for one frame before a dialog is put on its layer.
    void SetUp() override {
        AwardsTest::SetUp();
        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        testsupport::stepFrames(1);
    }

    // The argument must be in place before make, which reads it during creation. The frame
    // afterwards lets the dialog run once before it is checked. The result is a plain pointer to a
    // child of the layer, so it must not be used once the dialog has been removed.
    DialogGiftShow* open(const std::string& argument, DialogListener* listener = nullptr) {
        g->dialog_argument = argument;
        DialogGiftShow* dialog = DialogGiftShow::make(layer, 999, listener);
        testsupport::stepFrames(1);
        return dialog;
    }

    static plat::Node* find(plat::Node* root, const std::string& name) { return PUI::of_find_by_name(root, name); }
    static plat::Node* slot(DialogGiftShow* d, int i) { return find(d, "node_gift" + std::to_string(i)); }
    // Searches within one slot, because the label has the same name in each of them. The result is
    // null when the node is missing or is not a bitmap font text.
    static plat::ui::TextBMFont* label(DialogGiftShow* d, int i) {
        return dynamic_cast<plat::ui::TextBMFont*>(find(slot(d, i), "label_count"));
    }
    // Calls isVisible on all seven slots, so the layout must contain node_gift0 to node_gift6 even
    // when fewer gifts are shown.
    static int shown_slots(DialogGiftShow* d) {
        int n = 0;
        for (int i = 0; i < 7; ++i) n += slot(d, i)->isVisible() ? 1 : 0;
        return n;
    }
    // Null when there is no such node or it is not a skeleton, so tests assert on it before they
    // use it.
    static plat::spine::SkeletonAnimation* box(DialogGiftShow* d) {
        return dynamic_cast<plat::spine::SkeletonAnimation*>(find(d, "spine_award_gift"));
    }
    // Compares addresses and does not touch the dialog itself, which is why it can be asked about
    // a dialog that may already be destroyed.
    bool is_open(plat::Node* dialog) const {
        for (plat::Node* child : layer->getChildren()) {
            if (child == dialog) return true;
        }
        return false;
    }

    plat::Layer* layer = nullptr;
};

TEST_F(GiftShowTest, AnUnmarkedAwardIsGrantedAndShown) {
    DialogGiftShow* dialog = open("coin_big,250;hammer,2");
    ASSERT_NE(dialog, nullptr);
    // 100 + 250 coins, and below it 1 + 2 hammers, from the starting values of a fresh wallet.
    EXPECT_EQ(wallet().money1, 350);
    EXPECT_EQ(wallet().of_get_magic("hammer").count, 3);
    // The argument is used up by the dialog, which keeps its own copy in award_text.
    EXPECT_TRUE(g->dialog_argument.empty());
    EXPECT_EQ(dialog->award_text, "coin_big,250;hammer,2");
    EXPECT_TRUE(dialog->box_opened);
    EXPECT_FALSE(dialog->closing);
    EXPECT_EQ(shown_slots(dialog), 2);
    EXPECT_EQ(label(dialog, 0)->getString(), "x250");
    EXPECT_EQ(label(dialog, 1)->getString(), "x2");
    EXPECT_EQ(dialog->close_frame, 125);
    // Counts this dialog as open; the closing tests wait for the same counter to return to 0.
    EXPECT_EQ(g->open_dialog_count, 1);
}

TEST_F(GiftShowTest, MarkedTextsAreNotGrantedAgain) {
    struct Case {
        const char* argument;
        int64_t coins;
        bool box_opened;
        int slots;
    };
    // The two marks act separately. HAVE_AWARD means the goods were granted before, so they are
    // shown and the coins stay at 100; NEED_BOX_TOUCH: leaves the box shut until a tap. The third
    // row has only the box mark and therefore does grant: 100 + 250 = 350.
    const std::vector<Case> cases = {
        {"HAVE_AWARDcoin_big,250", 100, true, 1},
        {"NEED_BOX_TOUCH:HAVE_AWARDcoin_big,250", 100, false, 1},
        {"NEED_BOX_TOUCH:coin_big,250", 350, false, 1},
        // Marks in the other order: the rest names no known good.
        {"HAVE_AWARDNEED_BOX_TOUCH:coin_big,250", 100, true, 0},
        {"HAVE_AWARD", 100, true, 0},
    };
    for (const Case& c : cases) {
        // Has to come before open, because opening is what grants.
        wallet() = ReduzMagic();
        DialogGiftShow* dialog = open(c.argument);
        EXPECT_EQ(wallet().money1, c.coins) << c.argument;
        EXPECT_EQ(dialog->box_opened, c.box_opened) << c.argument;
        EXPECT_EQ(shown_slots(dialog), c.slots) << c.argument;
        // Takes the dialog off the layer so that the next row starts without it.
        dialog->removeFromParent();
    }
}

TEST_F(GiftShowTest, AnUnknownGoodShowsAndGrantsNothing) {
    DialogGiftShow* dialog = open("coin_big,250;crown,1");
    EXPECT_EQ(wallet().money1, 100);
    EXPECT_EQ(shown_slots(dialog), 0);
}

TEST_F(GiftShowTest, LabelsHideWhenAllAreSingleAndShrinkForLongCounts) {
    struct Case {
        const char* award;
        std::vector<std::string> texts;
        bool visible;
        float scale;
    };
    // Visibility is decided for the whole row of gifts: one count above 1 also brings out the "x1"
    // beside it, and "x1h" shows although its count is 1. The scale is shared too, as "x1" shrinks
    // next to "x1000". Length alone does not set it: "x1h" stays at 1 while "15M", also three
    // characters, goes to 0.7.
    const std::vector<Case> cases = {
        {"coin_big,1", {"x1"}, false, 1.0f},
        {"coin_big,1;hammer,1", {"x1", "x1"}, false, 1.0f},
        {"coin_big,2", {"x2"}, true, 1.0f},
        {"coin_big,1;hammer,2", {"x1", "x2"}, true, 1.0f},
        {"life_unlimited,1", {"x1h"}, true, 1.0f},
        {"life_unlimited,15m", {"15M"}, true, 0.7f},
        {"coin_big,1000;hammer,1", {"x1000", "x1"}, true, 0.7f},
        {"beforesame,30m", {"`30M"}, true, 0.7f},
    };
    for (const Case& c : cases) {
        DialogGiftShow* dialog = open(std::string("HAVE_AWARD") + c.award);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            plat::ui::TextBMFont* text = label(dialog, static_cast<int>(i));
            // The text is set on hidden labels as well, so it can be checked in every row.
            EXPECT_EQ(text->getString(), c.texts[i]) << c.award;
            EXPECT_EQ(text->isVisible(), c.visible) << c.award;
            EXPECT_FLOAT_EQ(text->getScaleX(), c.scale) << c.award;
        }
        dialog->removeFromParent();
    }
}

TEST_F(GiftShowTest, TheRowIsCentredAndScaledFromFiveGifts) {
    DialogGiftShow* four = open("HAVE_AWARDcoin_big,1;hammer,1;bomb,1;same,1");
    plat::Node* row = find(four, "node_gifts");
    // Measured from the layout instead of written as a number, so moving the slots apart does not
    // break the test. It is a copy and stays usable after the first dialog is removed.
    const float slot_step = slot(four, 1)->getPositionX() - slot(four, 0)->getPositionX();
    EXPECT_FLOAT_EQ(row->getScaleX(), 1.0f);
    // 540 is the middle of the 1080 wide screen. Slots 0 to 3 have their centre 1.5 steps from the
    // first one, so the row starts that far to the left.
    EXPECT_FLOAT_EQ(row->getPositionX(), 540 - 1.5f * slot_step);
    four->removeFromParent();

    DialogGiftShow* five = open("HAVE_AWARDcoin_big,1;hammer,1;bomb,1;same,1;cash,1");
    row = find(five, "node_gifts");
    EXPECT_FLOAT_EQ(row->getScaleX(), 2.0f);
    // With five gifts the centre is slot 2, two steps from the first, and the row's scale of 2
    // doubles that distance on screen.
    EXPECT_FLOAT_EQ(row->getPositionX(), 540 - 2.0f * 2.0f * slot_step);
}

TEST_F(GiftShowTest, MoreThanSevenGoodsAreAllGrantedAndSevenShown) {
    DialogGiftShow* dialog =
        open("coin_big,1;cash,1;box_key,1;dice_normal,1;dice_super,1;piece_milk,1;piece_water,1;piece_cloth,4");
    // The eighth good, piece_cloth, finds no slot but is still granted, as the next check shows.
    EXPECT_EQ(shown_slots(dialog), 7);
    EXPECT_EQ(wallet().piece_cloth, 4);
}

TEST_F(GiftShowTest, IconsComeFromTheAwardPictures) {
    DialogGiftShow* dialog = open("HAVE_AWARDcoin_big,5;cash,5");
    plat::Node* icon_box = find(slot(dialog, 0), "node_icon");
    ASSERT_EQ(icon_box->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(icon_box->getChildren()[0]->getScaleX(), 0.7f);
    // No picture for cash: no icon, but the label is set.
    EXPECT_EQ(find(slot(dialog, 1), "node_icon")->getChildrenCount(), 0u);
    EXPECT_EQ(label(dialog, 1)->getString(), "x5");
}

TEST_F(GiftShowTest, TitleKeyReplacesTheCaptionOnce) {
    TextUiContent text;
    // The fixture sets the language to "en", so the English content is the one that ends up in the
    // caption.
    text.text_id = "trans_language_pass_reward";
    text.en_text_content = "Pass reward";
    g->ui_texts[text.text_id] = text;
    g->gift_title_key = "trans_language_pass_reward";
    DialogGiftShow* dialog = open("HAVE_AWARDcoin_big,5");
    // The caption is found by its node name, which stays the same when its text is replaced.
    auto* caption = dynamic_cast<plat::ui::Text*>(find(dialog, "trans_language_you_get_it"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Pass reward");
    // The key is used up, so a later dialog does not inherit the title. The box skin is not
    // consumed in the same way.
    EXPECT_TRUE(g->gift_title_key.empty());
    EXPECT_EQ(g->gift_box_skin, "skin_red");
}

TEST_F(GiftShowTest, AWaitingBoxOpensOnTheFirstTapOnly) {
    DialogGiftShow* dialog = open("NEED_BOX_TOUCH:HAVE_AWARDcoin_big,5");
    ASSERT_NE(box(dialog), nullptr);
    EXPECT_TRUE(box(dialog)->isVisible());
    EXPECT_EQ(box(dialog)->getCurrent(0)->getAnimationName(), "act_enter");
    EXPECT_EQ(box(dialog)->getSkinName(), "skin_red");

    // The first tap opens the box and does not close the dialog. The button disappears while the
    // box opens, which keeps a quick second tap from closing it at once.
    ASSERT_TRUE(testsupport::tapNode("button_close"));
    EXPECT_TRUE(dialog->box_opened);
    EXPECT_FALSE(dialog->closing);
    EXPECT_EQ(box(dialog)->getCurrent(0)->getAnimationName(), "act_exit");
    plat::Node* button = find(dialog, "button_close");
    EXPECT_FALSE(button->isVisible());
    // The hidden button takes no second tap.
    testsupport::tapNode("button_close");
    EXPECT_FALSE(dialog->closing);

    // Half a second is enough for the button to return, and the tap that follows is the one that
    // closes.
    testsupport::stepSeconds(0.5);
    EXPECT_TRUE(button->isVisible());
    ASSERT_TRUE(testsupport::tapNode("button_close"));
    EXPECT_TRUE(dialog->closing);
}

TEST_F(GiftShowTest, AnOpenBoxHidesItsSkeleton) {
    DialogGiftShow* dialog = open("HAVE_AWARDcoin_big,5");
    ASSERT_NE(box(dialog), nullptr);
    EXPECT_FALSE(box(dialog)->isVisible());
    // The exit animation is set even though the skeleton is hidden, the same state a tapped box
    // reaches.
    EXPECT_EQ(box(dialog)->getCurrent(0)->getAnimationName(), "act_exit");
}

TEST_F(GiftShowTest, AWoodenSkinPicksTheWoodenBox) {
    // This skin changes three things: the skin on the skeleton, the height of the box node and the
    // exit animation, which is act_exit2 instead of act_exit.
    g->gift_box_skin = "wood_box3";
    DialogGiftShow* dialog = open("NEED_BOX_TOUCH:HAVE_AWARDcoin_big,5");
    ASSERT_NE(box(dialog), nullptr);
    EXPECT_EQ(box(dialog)->getSkinName(), "wood_box3");
    EXPECT_FLOAT_EQ(find(dialog, "node_spine_gift_box")->getPositionY(), -50);
    dialog->on_button_close();
    EXPECT_EQ(box(dialog)->getCurrent(0)->getAnimationName(), "act_exit2");
    EXPECT_EQ(g->gift_box_skin, "wood_box3");
}

TEST_F(GiftShowTest, ClosingReportsToTheListenerOnceAfterTheFlight) {
    RecordingListener listener;
    DialogGiftShow* dialog = open("HAVE_AWARDcoin_big,5", &listener);
    // The tap hides the texts and backgrounds at once, but the report waits until the gifts have
    // flown.
    ASSERT_TRUE(testsupport::tapNode("button_close"));
    EXPECT_TRUE(dialog->closing);
    EXPECT_FALSE(find(dialog, "trans_language_you_get_it")->isVisible());
    EXPECT_FALSE(find(dialog, "trans_language_click_continue")->isVisible());
    EXPECT_FALSE(find(dialog, "sp_sunlight_back")->isVisible());
    EXPECT_FALSE(find(dialog, "sprite_dialog_back")->isVisible());
    dialog->on_button_close();  // a further tap while closing does nothing

    // No report after 0.7 seconds, one after 0.9 in total. A change to the length of the flight
    // has to keep the report between these two times or move them.
    testsupport::stepSeconds(0.7);
    EXPECT_TRUE(listener.codes.empty());
    testsupport::stepSeconds(0.2);
    EXPECT_EQ(listener.codes, std::vector<int>{gift_show_closed});
    // Leaves time for a second report, which must not come, and for the dialog to leave the layer.
    testsupport::stepSeconds(2);
    EXPECT_EQ(listener.codes.size(), 1u);
    EXPECT_FALSE(is_open(dialog));
    EXPECT_EQ(g->open_dialog_count, 0);
}

TEST_F(GiftShowTest, WithoutAListenerTheDialogClosesItself) {
    DialogGiftShow* dialog = open("coin_big,5");
    dialog->on_button_close();
    // By now the dialog no longer counts as open. The node itself may take longer to go, so its
    // removal is checked after two more seconds.
    testsupport::stepSeconds(0.9);
    EXPECT_EQ(g->open_dialog_count, 0);
    testsupport::stepSeconds(2);
    EXPECT_FALSE(is_open(dialog));
    EXPECT_EQ(wallet().money1, 105);
}

TEST_F(GiftShowTest, WithoutItsLayoutAndBoxTheDialogGrantsAndAnswersAsClosedWithoutOpening) {
    // With no search paths neither the layout nor the skeleton can be found. The award must not be
    // lost for that reason, and a waiting listener must still get its answer.
    plat::FileUtils::getInstance()->setSearchPaths({});
    for (const bool with_listener : {true, false}) {
        SCOPED_TRACE(with_listener);
        RecordingListener listener;
        // Set by hand, without open(), because open() runs a frame and the visibility has to be
        // checked directly after make.
        g->dialog_argument = "NEED_BOX_TOUCH:coin_big,5";
        // Read anew in each round, as the wallet is not reset between them: 100 becomes 105, then
        // 105 becomes 110.
        const int64_t coins = wallet().money1;
        DialogGiftShow* dialog = DialogGiftShow::make(layer, 999, with_listener ? &listener : nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(wallet().money1, coins + 5);
        testsupport::stepFrames(2);
        EXPECT_EQ(listener.codes, with_listener ? std::vector<int>{gift_show_closed} : std::vector<int>{});
        EXPECT_FALSE(is_open(dialog));
        EXPECT_EQ(g->open_dialog_count, 0);
        // Further time must bring neither a second report nor a second grant.
        testsupport::stepSeconds(1);
        EXPECT_EQ(listener.codes.size(), with_listener ? 1u : 0u);
        EXPECT_EQ(wallet().money1, coins + 5);
    }
}

TEST_F(GiftShowTest, CreateLeavesParentAndListenerToTheCaller) {
    g->dialog_argument = "coin_big,5";
    // The goods are granted by create itself, before the dialog has a parent, so calling it and
    // dropping the result would still change the wallet.
    DialogGiftShow* dialog = DialogGiftShow::create();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->listener, nullptr);
    EXPECT_EQ(wallet().money1, 105);
    layer->addChild(dialog, 100);
    EXPECT_EQ(shown_slots(dialog), 1);
}

}  // namespace
