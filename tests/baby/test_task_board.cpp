// The task board, opened from the task icons of the dress-up screen (or of a
// level), used by touches: its rows, claiming, an hour more, giving up, the
// countdown, the progress boxes and leaving for a level.
#include <sys/stat.h>

#include <cstdio>

#include "BabyTest.h"
#include "TaskTable.h"
#include "baby/DialogBabyTask.h"
#include "engine/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

// Each test seeds a task table and its save through with_tasks, opens the board, taps nodes found
// by name, and then checks both the node tree and the model or wallet. The static helpers narrow a
// search to one row, because the rows share the same button and group names.
class TaskBoardTest : public BabyTest {
protected:
    // Three open tasks: one still running, one full (second in the model's
    // order), one whose time ran out half an hour ago.
    void three_tasks() {
        // The time is read once, so the offsets in the three save lines stay exact to each other.
        // A save line holds the id, the count collected, the state (1 is open), the start and the
        // end. For t_out, the start at now - 9000 plus the row's 7200 seconds gives the end at now
        // - 1800.
        const int64_t now = plat::Clock::now();
        auto n = [](int64_t v) { return std::to_string(v); };
        // The last three numbers of a row are what finishing it adds to health, happiness and
        // progress, so t_full gives 20, 30 and 30, and its goods are 10 cash. The counts of these
        // collecting tasks are tripled into what is needed: 5 becomes 15 and 2 becomes 6, which
        // makes t_full full at 6.
        with_tasks(task_table({{"t_run", "short1", "collect_f0", 5},
                               {"t_full", "short2", "collect_f1", 2, 0, 0, 0, 0, "act_milk", "act_milk", "cash,10", 20, 30, 30},
                               {"t_out", "long1", "collect_f2", 5, 0, 0, 0, 7200}}),
                   "t_run,2,1," + n(now - 10) + ",0\nt_full,6,1," + n(now) + ",0\nt_out,1,1," + n(now - 9000) + "," +
                       n(now - 1800) + "\n");
    }
    // A row's node carries the id of its task as its name. The result is null once the row has
    // been taken away, which the claiming and giving-up tests rely on.
    static plat::Node* row(plat::Node* board, const std::string& id) { return testsupport::findNode(id, board); }
    static bool group_shown(plat::Node* board, const std::string& id, const std::string& group) {
        return shown(group, row(board, id)) != nullptr;
    }
    // False means the row had no such button to tap, so callers assert on it; otherwise a later
    // check could pass without the tap having happened.
    static bool tap_in_row(plat::Node* board, const std::string& id, const std::string& button) {
        return tap_shown(button, row(board, id));
    }
    // Seconds of play with the wall clock moving along.
    static void pass_seconds(int n) {
        // The clock moves before the frames are played, and by one second at a time, so a
        // countdown passes through each second and no frame sees a jump of several.
        for (int i = 0; i < n; ++i) {
            plat::Clock::advance(1);
            testsupport::stepSeconds(1);
        }
    }
};

// The save lists t_run first, so finding t_full on top proves that the board sorts the rows itself
// instead of keeping the model's order.
TEST_F(TaskBoardTest, FullTasksComeFirstAndEachRowOffersWhatItsTaskAllows) {
    three_tasks();
    plat::Node* board = open_board();
    ASSERT_NE(board, nullptr);
    auto* view = dynamic_cast<plat::ui::ScrollView*>(testsupport::findNode("view_content", board));
    ASSERT_NE(view, nullptr);
    // Three rows of 256 make 768, just above the least height of 740, so here the number of rows
    // decides the height.
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, 768);
    // Rows hang from the top of the container: the first stands at 768 - 130 = 638, the next at
    // 638 - 256 = 382, the last at 126. The group is the one set of buttons that the state of the
    // row allows.
    const struct {
        const char* id;
        float y;
        const char* group;
        const char* count;
    } rows[] = {{"t_full", 638, "node_get_it", "6/6"}, {"t_run", 382, "node_go_to", "2/15"},
                {"t_out", 126, "node_postpone", "1/15"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        plat::Node* n = row(board, r.id);
        ASSERT_NE(n, nullptr);
        EXPECT_FLOAT_EQ(n->getPositionY(), r.y);
        // All three groups are checked in each row, so a row that shows the right group together
        // with a second one fails as well.
        for (const char* g : {"node_get_it", "node_go_to", "node_postpone"})
            EXPECT_EQ(group_shown(board, r.id, g), std::string(g) == r.group) << g;
        EXPECT_EQ(text_of("label_progress_value", n), r.count);
    }
    // The claim group of a full row is animated, which a running action on the node shows.
    EXPECT_GT(testsupport::findNode("node_get_it", row(board, "t_full"))->getNumberOfRunningActions(), 0u);
    // The end passed half an hour ago, and the label stops at zero instead of showing a negative
    // time.
    EXPECT_EQ(text_of("label_task_time", row(board, "t_out")), "00:00");
    EXPECT_EQ(text_of("label_task_name", row(board, "t_full")), "Task t_full");
}

// One row needs 256 and two need 512, both under 740, so the least height holds; five need 5 * 256
// = 1280. The first row stands 130 below the top, at 610 in the short lists and at 1150 in the
// long one.
TEST_F(TaskBoardTest, TheListIsAtLeast740HighAndRowsStand256Apart) {
    const struct {
        int rows;
        float height;
    } cases[] = {{1, 740}, {2, 740}, {5, 1280}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<TaskRow> table;
        std::string lines;
        // Festival tasks may be open together, while other kinds open one at a time, so they can
        // fill a list of any length. Each line is an open task with nothing collected and no
        // times.
        for (int i = 0; i < c.rows; ++i) {
            table.push_back({"f" + std::to_string(i), "festival"});
            lines += "f" + std::to_string(i) + ",0,1,0,0\n";
        }
        with_tasks(task_table(table), lines);
        plat::Node* board = open_board();
        ASSERT_NE(board, nullptr);
        auto* view = dynamic_cast<plat::ui::ScrollView*>(testsupport::findNode("view_content", board));
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, c.height);
        for (int i = 0; i < c.rows; ++i)
            EXPECT_FLOAT_EQ(row(board, "f" + std::to_string(i))->getPositionY(), c.height - 130 - 256.0f * i);
    }
}

// The money and the state change at the tap, while the gift dialog and the removal of the row come
// later. The checks are placed between the waits to hold that order.
TEST_F(TaskBoardTest, ClaimingPaysOnceShowsTheGoodsAndTakesTheRowAway) {
    three_tasks();
    plat::Node* board = open_board();
    ASSERT_NE(board, nullptr);
    const int64_t cash = wallet().money3;
    ASSERT_TRUE(tap_in_row(board, "t_full", "button_get_it"));
    // The button is looked up with findNode, so this tap is made whether or not the button is
    // still shown after the first one. Paying on it again would leave cash + 20.
    testsupport::tapNode(testsupport::findNode("button_get_it", row(board, "t_full")));  // a second tap
    testsupport::pressBack();  // the board does not close while it pays
    // No seconds have been stepped yet, so the payment must already be made here and must not wait
    // for the animation. The 30 points of progress are the last number of the t_full row.
    EXPECT_EQ(wallet().money3, cash + 10);
    EXPECT_EQ(task("t_full")->task_state, task_done);
    EXPECT_EQ(tasks().progress_total, 30);
    // The gift dialog must be absent now and present after 3.1 seconds. The board itself must
    // still be there, which also shows that the back key was ignored.
    EXPECT_EQ(child_of<DialogGiftShow>(board), nullptr);
    testsupport::stepSeconds(3.1);
    EXPECT_NE(child_of<DialogGiftShow>(board), nullptr);
    EXPECT_NE(shown("csbnode_dialog_baby_task_current"), nullptr);
    close_gift(board);
    // The row goes only after the gift has been closed, and t_run must stay. The cash is compared
    // again because neither showing nor closing the gift may pay a second time.
    testsupport::stepSeconds(2);
    EXPECT_EQ(row(board, "t_full"), nullptr);
    EXPECT_NE(row(board, "t_run"), nullptr);
    EXPECT_EQ(wallet().money3, cash + 10);

    // A new process knows only what was saved, so both the finished state and the cash must have
    // reached the disk.
    restart();
    EXPECT_EQ(task("t_full")->task_state, task_done);
    EXPECT_EQ(wallet().money3, cash + 10);
}

// The two cases stand on either side of the price: 99 coins are one too few and stay untouched,
// while 100 are just enough and leave 0.
TEST_F(TaskBoardTest, AnHourMoreCosts100CoinsAndTooFewOpenTheShop) {
    const struct {
        int64_t coins;
        int64_t coins_after;
        bool shop;
    } cases[] = {{99, 99, true}, {100, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        // The tasks are set up anew for each case, since the purchase in one case would otherwise
        // leave t_out with time to run in the next.
        three_tasks();
        wallet().money1 = c.coins;
        plat::Node* board = open_board();
        ASSERT_NE(board, nullptr);
        // The end is kept before the tap, because the refused case must leave exactly this value
        // both in memory and in the save.
        const int64_t end = task("t_out")->end_time;
        ASSERT_TRUE(tap_in_row(board, "t_out", "button_postpone"));
        testsupport::stepFrames(2);
        EXPECT_EQ(wallet().money1, c.coins_after);
        EXPECT_EQ(child_of<DialogBuyCoin1>(board) != nullptr, c.shop);
        // The old end lies in the past, so the hour counts from now and not from that end. With 1
        // of 15 collected the task is running again and not full, so its row turns to the go
        // group.
        EXPECT_EQ(task("t_out")->end_time, c.shop ? end : plat::Clock::now() + 3600);
        EXPECT_EQ(group_shown(board, "t_out", "node_go_to"), !c.shop);
        restart();
        EXPECT_EQ(wallet().money1, c.coins_after);
        // Nothing in this test moves the clock, so the time of the purchase was kFixedEpoch. The
        // end is saved as a point in time and must come back unchanged after the restart.
        EXPECT_EQ(task("t_out")->end_time, c.shop ? end : testsupport::kFixedEpoch + 3600);
    }
}

// Giving up is allowed here because the end of t_out has passed; the model refuses it while time
// is left. The row is checked without stepping any seconds, so it must not wait for an animation
// as a claimed row does.
TEST_F(TaskBoardTest, GivingUpATaskWhoseTimeRanOutFailsIt) {
    three_tasks();
    plat::Node* board = open_board();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(tap_in_row(board, "t_out", "button_abandon_postpone"));
    EXPECT_EQ(task("t_out")->task_state, task_failed);
    EXPECT_EQ(row(board, "t_out"), nullptr);
}

// The end is four seconds away when the board opens. The row starts in the go group and has to
// change to the postpone group by itself, with no tap.
TEST_F(TaskBoardTest, ARowCountsDownAndOffersAnHourMoreWhenItsTimeIsOut) {
    const int64_t now = plat::Clock::now();
    with_tasks(task_table({{"timed", "short1", "collect_f0", 5, 0, 0, 0, 7200}}),
               "timed,0,1," + std::to_string(now - 7197) + "," + std::to_string(now + 4) + "\n");
    plat::Node* board = open_board();  // a second of play
    ASSERT_NE(board, nullptr);
    // Opening played a second without moving the wall clock, so this brings the clock level again.
    // No frame follows, and the label still shows what it last wrote.
    plat::Clock::advance(1);
    EXPECT_TRUE(group_shown(board, "timed", "node_go_to"));
    EXPECT_EQ(text_of("label_task_time", row(board, "timed")), "0:02");
    // The label reaches 00:00 after two more seconds, and the change of group is checked a second
    // later. The label must stay at 00:00 then and not run below it.
    pass_seconds(2);
    EXPECT_EQ(text_of("label_task_time", row(board, "timed")), "00:00");
    pass_seconds(1);
    EXPECT_TRUE(group_shown(board, "timed", "node_postpone"));
    EXPECT_EQ(text_of("label_task_time", row(board, "timed")), "00:00");
}

// With 100 points earned and none awarded, the boxes at 30, 60 and 100 are all due. Those at 60
// and 100 hold a hammer each and the one at 100 a bomb, hence two hammers and one bomb more.
TEST_F(TaskBoardTest, DueBoxesArePaidOneAfterTheOtherASecondApart) {
    with_tasks(task_table({{"a"}}), "a,0,1,0,0\n", 100, 0);
    const int64_t hammers = wallet().of_get_magic("hammer").count;
    const int64_t bombs = wallet().of_get_magic("bomb").count;
    plat::Node* dressup = open_dressup();
    ASSERT_NE(dressup, nullptr);
    // The icon is tapped directly and the board looked up at once, without open_board and the
    // second it plays, so that the loop below sees the payments from the start.
    ASSERT_TRUE(tap_shown("button_baby_task_one", dressup));
    plat::Node* board = testsupport::findNode("csbnode_dialog_baby_task_current");
    ASSERT_NE(board, nullptr);
    // The skin chosen for each box is the one set when its payment came due.
    std::vector<std::string> skins;
    // Frames are played one by one for about five seconds, and a new child of the board marks a
    // payment. The skin is read before the frame, since reading it afterwards could give a value
    // that the frame has already changed.
    for (int frame = 0; frame < 5 * 60; ++frame) {
        const size_t before = board->getChildren().size();
        const std::string skin = g->gift_box_skin;
        testsupport::stepFrames(1);
        if (board->getChildren().size() > before) skins.push_back(skin);
    }
    // Comparing the whole list checks the order and also that exactly three children were added,
    // so a box paid twice would show up here.
    EXPECT_EQ(skins, std::vector<std::string>({"skin_blue", "skin_red", "skin_purple"}));
    EXPECT_EQ(tasks().progress_awarded, 100);
    EXPECT_EQ(wallet().of_get_magic("hammer").count, hammers + 2);
    EXPECT_EQ(wallet().of_get_magic("bomb").count, bombs + 1);
}

TEST_F(TaskBoardTest, ATappedRowPlaysItsWishOnceIn2Seconds) {
    three_tasks();
    plat::Node* board = open_board();
    ASSERT_NE(board, nullptr);
    // The skeleton is the first child of node_baby, and its log of played animations is what the
    // test counts.
    auto* baby = dynamic_cast<plat::spine::SkeletonAnimation*>(
        testsupport::findNode("node_baby", board)->getChildren().front());
    ASSERT_NE(baby, nullptr);
    auto wishes = [baby] {
        int n = 0;
        for (const std::string& a : acts_of(baby)) n += a == "act_hungry";
        return n;
    };
    // Whatever the baby played while the board opened is dropped from the log, so only the taps
    // are counted.
    plat::spine::SkeletonLog::clear();
    ASSERT_TRUE(tap_in_row(board, "t_run", "button_task"));
    // The second tap still finds its button and returns true; it just starts no wish, so the count
    // stays at 1. After 2.1 seconds, a little past the two-second pause, a tap counts again.
    ASSERT_TRUE(tap_in_row(board, "t_run", "button_task"));
    EXPECT_EQ(wishes(), 1);
    testsupport::stepSeconds(2.1);
    ASSERT_TRUE(tap_in_row(board, "t_run", "button_task"));
    EXPECT_EQ(wishes(), 2);
}

// From the dress-up screen there is no level to go back to, so the go button has to lead to the
// dialog that starts one, with the level number already set.
TEST_F(TaskBoardTest, GoFromTheDressUpOpensTheLevelStartAndPlayStartsTheLevel) {
    three_tasks();
    plat::Node* board = open_board();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(tap_in_row(board, "t_run", "button_go_to"));
    ASSERT_TRUE(wait_for("dialog_select_magic_doing", 2));
    EXPECT_EQ(g->level_number, 11);
    // The start dialog may show either of two play buttons. The second is tried only when the
    // first could not be tapped, so one tap starts the level.
    ASSERT_TRUE(tap_shown("button_play") || tap_shown("button_play_two"));
    EXPECT_TRUE(enter_level());
}

TEST_F(TaskBoardTest, GoFromALevelClosesTheBoard) {
    three_tasks();
    // Pending saves are written out first, or a late write could put the file back after its
    // removal. Without this file the level takes the board as not yet shown.
    plat::FileUtils::getInstance()->flushSaves();
    std::remove((writablePath() + "/pub_save_baby_task_dialog_shown1").c_str());
    play_from_map(winnable(12));
    ASSERT_NE(layer, nullptr);
    // The level shows the board by itself the first time tasks are open.
    plat::Node* board = shown("csbnode_dialog_baby_task_current");
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(tap_in_row(board, "t_run", "button_go_to"));
    EXPECT_TRUE(wait_gone("csbnode_dialog_baby_task_current", 2));
    // The player is already in a level, so the go button only closes the board and must not bring
    // up the level start dialog.
    EXPECT_EQ(testsupport::findNode("dialog_select_magic_doing"), nullptr);

    // Its task icons open it again, as from the level.
    plat::Node* strip = testsupport::findNode("csbnode_panel_baby_task_icons", layer);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(tap_shown("button_baby_task_one", strip));
    testsupport::stepSeconds(1.1);
    auto* again = dynamic_cast<DialogBabyTask*>(shown("csbnode_dialog_baby_task_current"));
    ASSERT_NE(again, nullptr);
    // The board keeps where it was opened from in enter_argument. Opened from the icons of a level
    // it must not claim the main screen, or the go button would take the other way.
    EXPECT_NE(again->enter_argument, "enter_from_main_screen");
    ASSERT_TRUE(tap_in_row(again, "t_run", "button_go_to"));
    EXPECT_TRUE(wait_gone("csbnode_dialog_baby_task_current", 2));
}

// With a save on the disk that cannot be read, nothing the board pays or
// sells can land: a claim and an hour more make nothing, and stay offered.
TEST_F(TaskBoardTest, WhenItsSavesCannotLandAClaimOrAnHourMoreMakesNothing) {
    three_tasks();
    // The wallet holds exactly the price of an hour, so a refusal cannot come from a lack of
    // coins. This is written to disk before the saves are blocked, and the restart reads it back.
    wallet().money1 = 100;
    wallet().of_save();
    plat::FileUtils::getInstance()->flushSaves();
    // A directory where a save should be reads as a file that cannot be read.
    std::remove((writablePath() + "/" + BabyDressup::kCareSaveFile).c_str());
    ASSERT_EQ(mkdir((writablePath() + "/" + BabyDressup::kCareSaveFile).c_str(), 0755), 0);
    restart();
    plat::Node* board = open_board();
    ASSERT_NE(board, nullptr);
    const int64_t cash = wallet().money3, end = task("t_out")->end_time;
    ASSERT_TRUE(tap_in_row(board, "t_full", "button_get_it"));
    ASSERT_TRUE(tap_in_row(board, "t_out", "button_postpone"));
    // This is longer than the 3.1 seconds after which a paid claim shows its gift, so the missing
    // gift dialog means there was no claim and not that it is still to come.
    testsupport::stepSeconds(3.5);
    EXPECT_EQ(task("t_full")->task_state, task_open);
    EXPECT_EQ(wallet().money3, cash);
    EXPECT_EQ(tasks().progress_total, 0);
    EXPECT_EQ(wallet().money1, 100);
    EXPECT_EQ(task("t_out")->end_time, end);
    EXPECT_EQ(child_of<DialogGiftShow>(board), nullptr);
    EXPECT_TRUE(group_shown(board, "t_full", "node_get_it"));
    EXPECT_TRUE(group_shown(board, "t_out", "node_postpone"));
}

// --- operations nothing calls ------------------------------------------------------------------

TEST_F(TaskBoardTest, AGiftStripShowsUpToSevenItemsCentredForTwoSeconds) {
    // The strip is built by hand from nodes with the names that of_set_gift looks up: a
    // background, a row and seven slots, each with a count label.
    three_tasks();
    auto* board = dynamic_cast<DialogBabyTask*>(open_board());
    ASSERT_NE(board, nullptr);
    plat::Node* strip = plat::Node::create();
    board->addChild(strip);
    plat::Sprite* back = plat::Sprite::create();
    back->setName("sp_gift_bg");
    strip->addChild(back);
    plat::Node* row = plat::Node::create();
    row->setName("node_gifts");
    strip->addChild(row);
    for (int i = 1; i <= 7; ++i) {
        plat::Sprite* slot = plat::Sprite::create();
        slot->setName("node_gift_" + std::to_string(i));
        plat::ui::Text* count = plat::ui::Text::create();
        count->setName("label_award_number");
        slot->addChild(count);
        row->addChild(slot);
    }
    // The first award lists eight items for seven slots, so the last one, hammer,9, is left out.
    // The second leaves four slots empty, and these must be hidden again after the first case
    // showed them.
    const struct {
        const char* award;
        int items;
    } cases[] = {{"hammer,1;bomb,1;same,1;cash,1;box_key,1;life_one,1;coin_little,1;hammer,9", 7},
                 {"hammer,2;bomb,1;cash,30", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.award);
        strip->setVisible(false);
        board->of_set_gift(strip, c.award);
        EXPECT_TRUE(strip->isVisible());
        // The background is 60 wide for each item plus 30: 450 for seven items and 210 for three.
        // The row moves left by 30 for each item after the first, to -180 and -60, which centres
        // slots 60 apart.
        EXPECT_FLOAT_EQ(back->getContentSize().width, 60.0f * c.items + 30);
        EXPECT_FLOAT_EQ(back->getContentSize().height, 110);
        EXPECT_FLOAT_EQ(row->getPositionX(), -30.0f * (c.items - 1));
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(testsupport::findNode("node_gift_" + std::to_string(i), row)->isVisible(), i <= c.items) << i;
        testsupport::stepSeconds(2.1);
        EXPECT_FALSE(strip->isVisible());
    }
    // The labels still hold the second award, although the strip is hidden again: two hammers in
    // the first slot and 30 cash in the third.
    EXPECT_EQ(text_of("label_award_number", testsupport::findNode("node_gift_1", row)), "2");
    EXPECT_EQ(text_of("label_award_number", testsupport::findNode("node_gift_3", row)), "30");

    board->of_set_label_scale(back);
    EXPECT_FLOAT_EQ(back->getScale(), 0.8f);
}

TEST_F(TaskBoardTest, TheAwardPicturesFlyToTheBabyAndFadeAndTheLevelStartsFromTheBoard) {
    three_tasks();
    auto* board = dynamic_cast<DialogBabyTask*>(open_board());
    ASSERT_NE(board, nullptr);
    // The pictures start hidden and at different places, so being shown and ending at one common
    // point must both come from the action.
    std::vector<plat::Sprite*> pictures;
    for (int i = 1; i <= 4; ++i) {
        plat::Sprite* p = plat::Sprite::create();
        p->setName("sp_award_" + std::to_string(i));
        p->setVisible(false);
        p->setPosition(100.0f * i, 100);
        board->root->addChild(p);
        pictures.push_back(p);
    }
    board->of_task_award_action(task("t_full"));  // one item of goods: cash
    EXPECT_FALSE(pictures[1]->isVisible());
    // The index is one less than the number in the name, so index 1 is sp_award_2. It stays
    // hidden, while the other three are shown.
    for (int i : {0, 2, 3}) EXPECT_TRUE(pictures[static_cast<size_t>(i)]->isVisible()) << i;
    testsupport::stepSeconds(0.8);
    plat::Node* baby = testsupport::findNode("node_baby", board);
    // The pictures are children of the root and the baby is not placed in the same node, so its
    // position goes through world space into the root's before the two are compared.
    const plat::Vec2 at = board->root->convertToNodeSpace(baby->getParent()->convertToWorldSpace(baby->getPosition()));
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(pictures[static_cast<size_t>(i)]->getOpacity(), 0) << i;
        EXPECT_NEAR(pictures[static_cast<size_t>(i)]->getPositionX(), at.x, 0.5) << i;
        EXPECT_NEAR(pictures[static_cast<size_t>(i)]->getPositionY(), at.y, 0.5) << i;
    }

    board->of_start_match3_do();
    EXPECT_TRUE(enter_level());
}

// --- a process that dies while the board pays ----------------------------------------------

// A claim that awards clothes and cash, with stocked milk that the claim
// then moves into an open milk task: after a kill at any write the claim is
// there once (clothes owned and worn, cash, the task done) or not at all and
// still claimable, and no milk piece is counted twice or lost.
TEST_F(TaskBoardTest, AClaimIsThereOnceOrNotAtAllWhenTheProcessDiesAtAnyOfItsWrites) {
    plat::Node* board = nullptr;
    const auto ready = [&] {
        // Pending saves are written out before the two files are removed, so they cannot come
        // back. Without them baby_shirt_2 is not owned and the outfit is the starting one, with
        // baby_shirt_6.
        plat::FileUtils::getInstance()->flushSaves();
        for (const char* f : {BabyDressup::kWardrobeSaveFile, BabyDressup::kOutfitSaveFile})
            std::remove((writablePath() + "/" + f).c_str());
        wallet().money3 = 50;
        wallet().piece_milk = 4;
        wallet().of_save();
        const std::string now = std::to_string(plat::Clock::now());
        with_tasks(task_table({{"gift", "short2", "collect_f1", 2, 0, 0, 0, 0, "cloth_skin", "baby_shirt_2", "cash,10", 20,
                                30, 30},
                               {"milk", "short1", "collect_piece_milk", 2}}),
                   "gift,6,1," + now + ",0\nmilk,0,1," + now + ",0\n");
        board = open_board();
        ASSERT_NE(board, nullptr);
        // Opening the board must not move the milk yet. All four pieces have to be in the wallet
        // here, so that the move falls within the claim and its writes.
        ASSERT_EQ(wallet().piece_milk, 4);
    };
    const auto act = [&] { ASSERT_TRUE(tap_in_row(board, "gift", "button_get_it")); };
    // The state of the task tells which of the two outcomes the reloaded game shows, and every
    // other value must agree with it. A mix, such as cash at 60 with the task still open, fails.
    const auto check = [&] {
        const bool paid = task("gift")->task_state == task_done;
        EXPECT_EQ(wallet().money3, paid ? 60 : 50);
        EXPECT_EQ(wardrobe().of_find_clothes("baby_shirt_2")->is_owned, paid);
        EXPECT_EQ(wardrobe().outfit[2].clothes_id, paid ? "baby_shirt_2" : "baby_shirt_6");
        EXPECT_EQ(tasks().progress_total, paid ? 30 : 0);
        if (!paid) {
            EXPECT_EQ(task("gift")->task_state, task_open);
            EXPECT_EQ(task("gift")->collected_count, 6);
        }
        // The milk may be in the wallet or in the task, depending on how far the claim came, but
        // the sum must stay 4. More means pieces counted twice, fewer means pieces lost.
        EXPECT_EQ(wallet().piece_milk + task("milk")->collected_count, 4);
    };
    at_every_landing(ready, act, check);
}

TEST_F(TaskBoardTest, AProgressBoxOrAnHourMoreIsThereOnceOrNotAtAllWhenTheProcessDiesAtAnyOfItsWrites) {
    int64_t hammers = 0;
    const auto box_ready = [&] {
        // With 60 points earned and 30 awarded, only the box at 60 is due, and it holds one
        // hammer. The hammers are counted again in each round, since an earlier round may have
        // left one more.
        with_tasks(task_table({{"a"}}), "a,0,1,0,0\n", 60, 30);
        hammers = wallet().of_get_magic("hammer").count;
    };
    plat::Node* dressup = nullptr;
    at_every_landing(
        [&] {
            box_ready();
            dressup = open_dressup();
            ASSERT_NE(dressup, nullptr);
        },
        [&] {
            ASSERT_TRUE(tap_shown("button_baby_task_one", dressup));
            // The box is paid by the board over time and not by the tap, so the writes under test
            // happen only while these seconds are played.
            testsupport::stepSeconds(1.2);
        },
        [&] {
            const bool paid = tasks().progress_awarded == 60;
            if (!paid) EXPECT_EQ(tasks().progress_awarded, 30);
            EXPECT_EQ(wallet().of_get_magic("hammer").count, hammers + (paid ? 1 : 0));
        });

    plat::Node* board = nullptr;
    int64_t end = 0;
    at_every_landing(
        [&] {
            wallet().money1 = 100;
            wallet().of_save();
            three_tasks();
            board = open_board();
            ASSERT_NE(board, nullptr);
            end = task("t_out")->end_time;
        },
        [&] { ASSERT_TRUE(tap_in_row(board, "t_out", "button_postpone")); },
        [&] {
            // The coins tell whether the purchase landed, and the end must match: coins gone with
            // the old end, or a new end with the coins still there, would be half a purchase.
            const bool bought = wallet().money1 == 0;
            if (!bought) EXPECT_EQ(wallet().money1, 100);
            EXPECT_EQ(task("t_out")->end_time, bought ? plat::Clock::now() + 3600 : end);
        });
}

}  // namespace
