// The continue offer after a lost level: paid continues by the price
// ladder, the decline, the jump and the free coins.
#include "EntryTest.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "game/DialogAskGoon.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepSeconds;

namespace {

// Also the screen lose() waits for by default, so a true lose() means this node is in the scene.
const char kOffer[] = "dialog_continue_csb";

// The named node is the layout root and its parent is the dialog; the tests look under the dialog
// for the shop or gift it opens. Null once the offer has left the scene.
DialogAskGoon* offer() {
    plat::Node* root = findNode(kOffer);
    return root ? dynamic_cast<DialogAskGoon*>(root->getParent()) : nullptr;
}

}  // namespace

// The goals are out of reach and a continue grants a single move, so one hint move brings the
// offer back on the next rung. The balance runs 10000, 9100, 7500, 5500.
TEST_F(EntryTest, EachPaidContinueCostsTheNextRungAndGrantsItsMovesHalfASecondLater) {
    wallet().money1 = 10000;
    play_from_map(losable(12));
    struct Rung {
        const char* continue_price;
        const char* jump_price;
        bool bomb;
    } ladder[] = {{"900", "1800", false}, {"1600", "2400", true}, {"2000", "3000", true}};
    // Read after the level has started, so the running balance is checked against the continue
    // prices alone.
    int64_t coins = wallet().money1;
    int n = 0;
    for (const Rung& rung : ladder) {
        SCOPED_TRACE(n);
        if (n == 0) {
            ASSERT_TRUE(lose());
        } else {
            // The scripted swap in lose() fits the fresh board only; after a continue the cells
            // have changed, so the board is asked for a move that matches.
            ASSERT_TRUE(hint_move() && wait_for(kOffer, 20));
        }
        EXPECT_EQ(text_of("label_continue_price"), rung.continue_price);
        EXPECT_EQ(text_of("label_jump_price"), rung.jump_price);
        EXPECT_EQ(shown("goon_bomb_gift") != nullptr, rung.bomb);
        EXPECT_NE(shown("sp_title_outmove"), nullptr);
        // Stays 1 on the second and third offers too: losing again after a continue adds no
        // further failure.
        EXPECT_EQ(g->continue_fail_count, 1) << "the attempt counts as lost once";
        ASSERT_TRUE(tap_shown("button_goon_coin"));
        coins -= std::stoll(rung.continue_price);
        // The coins go at the tap, while the offer stays up until the moves arrive half a second
        // later.
        EXPECT_EQ(wallet().money1, coins);
        EXPECT_NE(findNode(kOffer), nullptr);
        stepSeconds(0.5);
        EXPECT_EQ(findNode(kOffer), nullptr);
        EXPECT_TRUE(layer->running);
        // The smaller of five and the level's own count: min(5, 1) = 1. The next round relies on
        // it, since one hint move must use up the grant.
        EXPECT_EQ(g->moves_left, 1) << "up to five, not above the level's one";
        ++n;
    }
    EXPECT_EQ(PF::read_string("FIRST_GOONCOIN_DONE"), "true");
    EXPECT_EQ(g->goon_count, 3);
}

// Exactly the first price is in the wallet. Both ways of declining are tried in the half second
// between payment and grant, and neither may cost the life or bring the fail panel.
TEST_F(EntryTest, CloseAndBackWaitWhileAPaidContinueIsBeingGranted) {
    wallet().money1 = 900;
    play_from_map(losable(12));
    ASSERT_TRUE(lose());
    ASSERT_TRUE(tap_shown("button_goon_coin"));
    EXPECT_EQ(wallet().money1, 0);
    ASSERT_TRUE(tap_shown("button_close"));
    pressBack();
    EXPECT_NE(findNode(kOffer), nullptr) << "the coins are paid: the level is not lost";
    stepSeconds(0.5);
    EXPECT_TRUE(layer->running);
    EXPECT_EQ(g->moves_left, 1);
    EXPECT_EQ(findNode("dialog_fail"), nullptr);
    EXPECT_EQ(wallet().life, 5);
}

// Without a race one close gives up the level. With one, the first close only swaps the continue
// text for the warning, and a second press gives up.
TEST_F(EntryTest, DeclinedTheLevelIsLostAndWithSomethingToLoseTheFirstCloseSaysWhat) {
    for (bool racing : {false, true}) {
        SCOPED_TRACE(racing);
        g->race_continue_pass->race_entry_state = racing ? 1 : 0;
        g->race_continue_pass->race_time_end = racing ? plat::Clock::now() + 3600 : 0;
        play_from_map(losable(12));
        ASSERT_TRUE(lose());
        // Read while the offer is up: the life is taken by the decline, not by the offer's coming.
        const int64_t coins = wallet().money1, lives = wallet().life;
        ASSERT_TRUE(tap_shown("button_close"));
        if (racing) {
            EXPECT_NE(shown("node_info_will_lost"), nullptr);
            EXPECT_EQ(shown("node_info_continue"), nullptr);
            EXPECT_NE(findNode(kOffer), nullptr);
            // Back serves as the second decline here, so both ways out are covered.
            pressBack();
        }
        EXPECT_EQ(findNode(kOffer), nullptr);
        ASSERT_TRUE(wait_for("dialog_fail", 1));
        EXPECT_EQ(wallet().life, lives - 1);
        EXPECT_EQ(wallet().money1, coins);
        plat::Director::getInstance()->reset();
        new_process();
    }
}

// One coin below the first price of 900.
TEST_F(EntryTest, TooFewCoinsOpenTheShopAndPayNothing) {
    wallet().money1 = 899;
    play_from_map(losable(12));
    ASSERT_TRUE(lose());
    ASSERT_TRUE(tap_shown("button_goon_coin"));
    EXPECT_NE(child_of<DialogBuyCoin1>(offer()), nullptr);
    EXPECT_EQ(wallet().money1, 899);
    // Longer than the half second after which a paid continue closes the offer.
    stepSeconds(1);
    EXPECT_NE(findNode(kOffer), nullptr) << "the offer stays";
}

// 1800 is the first rung's jump price, and the goals cannot be met on this board, so the win can
// come from the jump alone.
TEST_F(EntryTest, TheJumpWinsTheLevelForItsCoins) {
    wallet().money1 = 1800;
    play_from_map(losable(12));
    ASSERT_TRUE(lose());
    ASSERT_TRUE(tap_shown("button_jump"));
    EXPECT_EQ(wallet().money1, 0);
    EXPECT_EQ(PF::read_string("FIRST_JUMP_DONE"), "true");
    ASSERT_TRUE(wait_for("dialog_succ", 8));
    EXPECT_TRUE(layer->result_panel->is_success);
}

TEST_F(EntryTest, TheFreeCoinsVideoPaysThirtyOnceAndTheGiftOnlyShowsThem) {
    host().answerLong("of_vedio_can_play", 1, plat::host::sig::kTextToLong);
    // Starting the video gives no result; the outcome comes with the host message sent further
    // down.
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    play_from_map(losable(12));
    ASSERT_TRUE(lose());
    const int64_t coins = wallet().money1;
    ASSERT_TRUE(tap_shown("button_freecoins"));
    EXPECT_EQ(shown("button_freecoins"), nullptr);
    testsupport::sendHostMessage("VIDEO_PLAY_SUCC");
    stepSeconds(0.2);
    auto* gift = child_of<DialogGiftShow>(offer());
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(wallet().money1, coins + 30);
    stepSeconds(0.5);
    // The first press opens the gift box and the second closes the dialog. The search is kept to
    // the gift because the offer has a button of the same name.
    ASSERT_TRUE(tap_shown("button_close", gift));
    stepSeconds(0.5);
    ASSERT_TRUE(tap_shown("button_close", gift));
    stepSeconds(3);
    EXPECT_EQ(wallet().money1, coins + 30) << "the gift dialog grants nothing again";
    EXPECT_EQ(wallet().video_state, video_state_none);
}
