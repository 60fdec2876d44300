// The level-start dialog: opened by the map's start button, its goals and
// marks, play and close, the lives check, the video start and the keypad.
#include "EntryTest.h"
#include "dialog/DialogBuyCoin1.h"
#include "game/DialogBuyLife.h"
#include "game/DialogSelect.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// The dialog's node name. Line by line the tests below use it to tell whether the dialog is open,
// gone or doubled, and the first test pins it to what DialogSelect really calls itself.
const char kDialog[] = "dialog_select_magic_doing";

// Walks every cell of the current board and adds one for each whose tool equals the given value.
// It reads g->board and dereferences each cell, so call it only once a level has been entered and
// its board is filled.
int specials(int tool) {
    int n = 0;
    for (int r = 0; r < g->board->row_count; ++r)
        for (int c = 0; c < g->board->column_count; ++c) n += g->board->cells[r][c]->tool == tool;
    return n;
}

}  // namespace

TEST_F(EntryTest, TheMapsStartButtonOpensTheDialogWithTheLevelItsGoalsAndItsMark) {
    struct Case {
        int number;
        bool hard, super_hard;
    } cases[] = {{12, false, false}, {19, true, false}, {59, false, true}};
    // The three numbers cover the three marks: 12 shows neither, 19 shows only the hard one, 59
    // only the super hard one. Both marks are checked in each pass, so a level showing both would
    // fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        testsupport::PlayLevel level = winnable(c.number);
        // Each goal is an amount between two equal tags, so this string asks for 30 of s0 and 7 of
        // s2. Two goals must pick the two-target arrangement, fill slots 0 and 1 in that order and
        // leave slot 2 hidden.
        level.goals = "[target_s0]30[target_s0][target_s2]7[target_s2]";
        start_from_map(level);
        auto* dialog = child_of<DialogSelect>(map_layer());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getName(), kDialog);
        EXPECT_EQ(dialog->listener, dynamic_cast<DialogListener*>(map_layer()));
        EXPECT_TRUE(g->select_mark);
        EXPECT_EQ(text_of("label_level"), std::to_string(c.number));
        EXPECT_EQ(shown("sp_level_info_hard") != nullptr, c.hard);
        EXPECT_EQ(shown("sp_level_info_super_hard") != nullptr, c.super_hard);
        plat::Node* goals = shown("node_two_targets");
        ASSERT_NE(goals, nullptr);
        EXPECT_EQ(shown("node_one_targets"), nullptr);
        // Both slots hold a label with the same name, so the search has to start from the slot; a
        // search from the top could read the other goal's amount.
        EXPECT_EQ(text_of("label_real", findNode("sp_target_single_0", goals)), "30");
        EXPECT_EQ(text_of("label_real", findNode("sp_target_single_1", goals)), "7");
        EXPECT_EQ(shown("sp_target_single_2", goals), nullptr);
        EXPECT_NE(shown("panel_pub_coin"), nullptr) << "the reduced home bar";
        EXPECT_EQ(shown("node_other", findNode("panel_pub_coin")), nullptr);
        // Each pass builds its own map and dialog. Without the reset, the lookups by name in the
        // next pass could meet nodes of this one.
        plat::Director::getInstance()->reset();
    }
}

// Runs one dialog through its three ways out, in order: the close button, Back, then play. The
// start button is tapped again in between, which also proves that the map still responds after
// each return.
TEST_F(EntryTest, PlayStartsTheLevelWithItsGoalsAndCloseOrBackReturnsToTheMap) {
    start_from_map(winnable(12));
    stepSeconds(1.5);
    ASSERT_TRUE(tap_shown("button_close"));
    EXPECT_TRUE(wait_gone(kDialog, 2));
    EXPECT_NE(map_layer(), nullptr);

    ASSERT_TRUE(testsupport::tapNode("button_start_level"));
    stepSeconds(1.5);
    pressBack();
    EXPECT_TRUE(wait_gone(kDialog, 2)) << "Back presses close";

    ASSERT_TRUE(testsupport::tapNode("button_start_level"));
    stepSeconds(1.5);
    ASSERT_TRUE(tap_shown("button_play"));
    ASSERT_TRUE(wait_for("layer_game_current", 1));
    // The two frames give the level scene time to open a dialog of its own, which the next check
    // must not find: the player has already confirmed this level on the map.
    stepFrames(2);
    EXPECT_EQ(findNode(kDialog), nullptr) << "no second dialog in the level scene";
    EXPECT_NE(shown("panel_target"), nullptr) << "the goals show before play";
    ASSERT_TRUE(enter_level());
    EXPECT_EQ(g->level_number, 12);
}

TEST_F(EntryTest, ADoubleTapOnTheMapsStartButtonOpensOneDialog) {
    // This already opens the dialog once. It is closed again first, so that the double tap below
    // starts from a bare map.
    start_from_map(winnable(12));
    stepSeconds(1.5);
    ASSERT_TRUE(tap_shown("button_close"));
    EXPECT_TRUE(wait_gone(kDialog, 2));

    ASSERT_TRUE(testsupport::tapNode("button_start_level"));
    testsupport::stepFrames(1);
    // The result of this tap is not checked, because the dialog opened by the first tap may take
    // it. What matters is the number of dialogs counted afterwards.
    testsupport::tapNode("button_start_level");  // over the open dialog
    stepSeconds(1.5);
    // Counted by hand over the map's direct children, since a lookup by name returns a single node
    // and could not show a duplicate.
    int dialogs = 0;
    for (plat::Node* child : map_layer()->getChildren())
        if (child->getName() == kDialog) ++dialogs;
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(tap_shown("button_play"));
    ASSERT_TRUE(wait_for("layer_game_current", 1));
    ASSERT_TRUE(enter_level());
    EXPECT_EQ(g->level_number, 12);
}

TEST_F(EntryTest, NoLifeLeftOpensTheBuyLivesDialogAndARefillLetsTheLevelStart) {
    start_from_map(winnable(12));
    // Set after the dialog has opened, so it is the press on play that meets the empty wallet.
    // Starting the life clock now keeps elapsed time from handing out a life, and 900 coins are
    // exactly one refill.
    wallet().life = 0;
    wallet().last_life_second = plat::Clock::now();
    wallet().money1 = 900;
    ASSERT_TRUE(tap_shown("button_play"));
    auto* dialog = child_of<DialogSelect>(map_layer());
    ASSERT_NE(dialog, nullptr);
    auto* lives = child_of<DialogBuyLife>(dialog);
    ASSERT_NE(lives, nullptr) << "over the level-start dialog, which stays";
    EXPECT_EQ(findNode("layer_game_current"), nullptr);
    EXPECT_EQ(text_of("label_life_count", lives), "0");
    EXPECT_NE(shown("sp_text_nextlife", lives), nullptr);
    // The refill fills the lives to the maximum, whatever was missing, and takes the coins at
    // once: 900 - 900 = 0. Only the closing of the dialog needs the second stepped below.
    ASSERT_TRUE(tap_shown("button_buy", lives));
    EXPECT_EQ(wallet().life, wallet().max_life);
    EXPECT_EQ(wallet().money1, 0);
    stepSeconds(1);
    EXPECT_EQ(child_of<DialogBuyLife>(dialog), nullptr) << "closed after the refill";
    // The same level-start dialog is still open underneath, so play is pressed again without going
    // back through the map.
    ASSERT_TRUE(tap_shown("button_play"));
    EXPECT_TRUE(enter_level());
    EXPECT_EQ(wallet().life, wallet().max_life) << "a level costs a life only when it is lost";
}

TEST_F(EntryTest, TheBuyLivesDialogRefillsForNineHundredCoinsOnlyWhenNeeded) {
    struct Case {
        int64_t lives, coins;
        bool unlimited;
        bool can_buy;
        int64_t lives_after, coins_after;
        const char* count;
    } cases[] = {
        {2, 900, false, true, 5, 0, "2"},    // exactly the price
        {2, 899, false, true, 2, 899, "2"},  // the shop opens instead
        {5, 5000, false, false, 5, 5000, "5"},
        {1, 5000, true, false, 1, 5000, "`"},
    };
    // Need, not money, decides whether the button is enabled. With 2 lives it is enabled both for
    // 900 coins, giving 5 lives and 0 coins, and for 899, where nothing changes and the shop
    // opens. Full or unlimited lives disable it despite 5000 coins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count + std::to_string(c.coins));
        ship(winnable(12));
        ASSERT_NE(open_map(), nullptr);
        wallet().life = c.lives;
        wallet().last_life_second = plat::Clock::now();
        wallet().money1 = c.coins;
        // Unlimited lives last until this time, here ten minutes ahead; 0 turns them off. While
        // they run, the count label holds a backtick instead of the number, even though only 1
        // life is stored.
        wallet().life_free_second = c.unlimited ? plat::Clock::now() + 600 : 0;
        ASSERT_TRUE(tap_shown("button_add_life_pub"));
        auto* lives = child_of<DialogBuyLife>(map_layer());
        ASSERT_NE(lives, nullptr);
        EXPECT_EQ(text_of("label_life_count", lives), c.count);
        auto* buy = dynamic_cast<plat::ui::Button*>(findNode("button_buy", lives));
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->isEnabled(), c.can_buy);
        EXPECT_EQ(shown("button_close_unneed", lives) != nullptr, !c.can_buy);
        EXPECT_EQ(shown("sp_text_unlimited", lives) != nullptr, c.unlimited);
        // Tapped in every case, also when the button is disabled: the unchanged lives and coins
        // then prove that the press does nothing.
        testsupport::tapNode(buy);
        EXPECT_EQ(wallet().life, c.lives_after);
        EXPECT_EQ(wallet().money1, c.coins_after);
        // Holds for the 899 case alone. The shop must be a child of the lives dialog, so it opens
        // over it and does not replace it.
        if (c.can_buy && c.coins < DialogBuyLife::kPrice) {
            EXPECT_NE(child_of<DialogBuyCoin1>(lives), nullptr);
        }
        plat::Director::getInstance()->reset();
    }
}

TEST_F(EntryTest, AWatchedVideoStartsTheLevelWithAColourBombAndAFailedOneGivesNothing) {
    // The host says that a video can be played, which brings up the video button. The play call
    // itself returns nothing; its outcome arrives later as a separate message.
    host().answerLong("of_vedio_can_play", 1, plat::host::sig::kTextToLong);
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    struct Case {
        const char* answer;  // "" for none
        double wait;
        bool starts;
    } cases[] = {{"VIDEO_PLAY_SUCC", 0.2, true}, {"VIDEO_PLAY_FAIL", 0.2, false}, {"", 31, true}};
    // The third case sends no message at all: after 31 s without an answer the level starts with
    // its gift, just as after a success. Only an explicit failure withholds it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        start_from_map(winnable(12));
        EXPECT_EQ(shown("node_button_one_pos"), nullptr);
        ASSERT_TRUE(tap_shown("button_play_video"));
        EXPECT_EQ(wallet().video_state, video_state_playing);
        if (*c.answer) testsupport::sendHostMessage(c.answer);
        stepSeconds(c.wait);
        // One call serves both outcomes: it must report an entered level after a success or a
        // silence, and none after a failure.
        EXPECT_EQ(enter_level(3), c.starts);
        if (c.starts) {
            EXPECT_EQ(specials(5), 1) << "the video's colour bomb";
            // The gift is used up once it is on the board, so it cannot be placed again in a later
            // level.
            EXPECT_EQ(g->start_gift, "");
        } else {
            EXPECT_NE(findNode(kDialog), nullptr);
        }
        EXPECT_EQ(wallet().video_state, video_state_none) << "the result is taken";
        plat::Director::getInstance()->reset();
    }
}

TEST_F(EntryTest, TheKeypadNeedsTheDeveloperToolsAndStartsTheLevelTyped) {
    // Tester mode is on in both passes, so the first one shows that it does not bring up the
    // keypad by itself. The order matters too: the last pass leaves both flags on, and the typing
    // below relies on that.
    for (bool tools : {false, true}) {
        SCOPED_TRACE(tools);
        g->tester_mode = true;
        g->developer_tools = tools;
        start_from_map(winnable(12));
        EXPECT_EQ(shown("node_test_input_level") != nullptr, tools);
        plat::Director::getInstance()->reset();
    }
    ship(winnable(15));
    ship(winnable(12));
    ASSERT_NE(open_map(), nullptr);
    ASSERT_TRUE(testsupport::tapNode("button_start_level"));
    EXPECT_EQ(text_of("button_num12"), "12");
    // The display starts at 12. The two presses of button_num10 remove both digits before 1 and 5
    // are appended, giving 15; with a digit left over, the display would read differently.
    // button_num11 then starts the level shown.
    for (const char* key : {"button_num10", "button_num10", "button_num1", "button_num5"}) {
        ASSERT_TRUE(tap_shown(key));
    }
    EXPECT_EQ(text_of("button_num12"), "15");
    ASSERT_TRUE(tap_shown("button_num11"));
    ASSERT_TRUE(enter_level());
    EXPECT_EQ(g->level_number, 15);
}

TEST_F(EntryTest, AHomePartTooDearLeadsToTheLevelThroughAnExplanation) {
    ship(winnable(12));
    ASSERT_NE(open_map(), nullptr);
    // With none of this currency the part cannot be bought, so the buy button below must lead to
    // the explanation.
    wallet().money3 = 0;
    ASSERT_TRUE(tap_shown("button_story_task_show"));
    ASSERT_TRUE(wait_for("dialog_node_story_task_current", 2));
    stepSeconds(1.5);
    ASSERT_TRUE(tap_shown("button_buy", findNode("dialog_node_story_task_current")));
    ASSERT_TRUE(wait_for("csbnode_dialog_selectmagic_less_money", 6));
    // The explanation is shown by the same dialog class from another layout, which is why the
    // usual layout must be absent here and appear only afterwards.
    auto* dialog = child_of<DialogSelect>(map_layer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(findNode("csbnode_dialog_selectmagic_current"), nullptr) << "the explanation comes instead";
    EXPECT_NE(shown("node_money_3"), nullptr);
    EXPECT_EQ(shown("button_close_less_money"), nullptr);
    stepSeconds(1.5);
    // The explanation hides its close button in this case, so Back is used to go on. It does not
    // return to the map but brings the level-start dialog.
    pressBack();
    stepSeconds(0.35);
    EXPECT_EQ(findNode("csbnode_dialog_selectmagic_less_money"), nullptr);
    EXPECT_NE(shown("button_play"), nullptr) << "level 12: the level-start dialog follows";
    EXPECT_EQ(g->level_number, 12);
}
