// Baby tasks over simulated days, as the player meets them: a task opens
// after a win on a day of its window, the pieces of the next level fill it,
// the result panel offers it and a claim pays it once, kept over a restart.
#include "BabyTest.h"
#include "TaskTable.h"

namespace {

class DaysTest : public BabyTest {};

TEST_F(DaysTest, ATaskOpensInItsWindowFillsInALevelAndIsPaidOnce) {
    asset("baby/config_baby_task.txt",
          task_table({{"march", "festival", "collect_f0", 1, 0, 301, 331, 0, "act_milk", "act_milk", "cash,10", 10, 10,
                       30},
                      {"april", "festival", "collect_f1", 1, 0, 401, 430}}));

    // The last day of February: a win opens nothing.
    testsupport::setDay(2024, 2, 28);
    restart();
    play_from_map(winnable(12));
    ASSERT_TRUE(win());
    EXPECT_TRUE(open_ids().empty());

    // A March day: the next win opens the March task.
    testsupport::setDay(2024, 3, 12);
    restart();
    play_from_map(winnable(12));
    ASSERT_TRUE(win());
    EXPECT_EQ(open_ids(), std::vector<std::string>({"march"}));

    // The next level's red pieces fill it; the result panel shows the board first.
    restart();
    play_from_map(winnable(12));
    plat::Node* strip = testsupport::findNode("csbnode_panel_baby_task_icons", layer);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(text_of("label_baby_task_collected_progress", strip), "0/3");
    ASSERT_TRUE(win("csbnode_dialog_baby_task_current"));
    EXPECT_EQ(task("march")->collected_count, 3);
    plat::Node* board = shown("csbnode_dialog_baby_task_current");
    ASSERT_NE(board, nullptr);
    const int64_t cash = wallet().money3;
    ASSERT_TRUE(tap_shown("button_get_it", testsupport::findNode("march", board)));
    EXPECT_EQ(wallet().money3, cash + 10);
    EXPECT_EQ(tasks().progress_total, 30);
    testsupport::stepSeconds(3.1);
    close_gift(board);
    testsupport::stepSeconds(2.5);  // the rows again, then the 30-point box
    EXPECT_EQ(tasks().progress_awarded, 30);
    const int64_t paid = wallet().money3;

    restart();
    EXPECT_EQ(task("march")->task_state, task_done);
    EXPECT_EQ(wallet().money3, paid);
    EXPECT_EQ(tasks().progress_awarded, 30);
    EXPECT_EQ(task("april")->task_state, task_waiting);
}

}  // namespace
