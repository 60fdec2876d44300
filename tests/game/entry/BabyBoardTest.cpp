// The baby task board that a won level's result panel offers before its
// panel: on which levels, and that it asks again at every such win.
#include "EntryTest.h"
#include "dialog/DialogGiftShow.h"
#include "common/PF.h"
#include "engine/Clock.h"

namespace {

const char kSucc[] = "dialog_succ";
const char kBoard[] = "csbnode_dialog_baby_task_current";

class BabyBoardAfterWinTest : public EntryTest {
protected:
    // An open task whose count is reached, as the baby save holds it, read
    // by a new process; the level start showed its board once already.
    void with_complete_task() {
        asset("baby/config_baby_task.txt",
              R"([{"config_id": "milk", "config_type": "short1", "config_collect1_type": "collect_piece_milk",
                   "config_collect1_need_count": 1}])");
        plat::FileUtils::getInstance()->flushSaves();
        const long long now = plat::Clock::now();
        PF::save_string("pub_save_baby_task_state", PF::create_key("il_baby_state_cal_time_last", now) +
                                                       PF::create_key("baby_task_state", "\nmilk,3,1," +
                                                                                             std::to_string(now) + ",0\n"));
        PF::save_string("pub_save_baby_task_dialog_shown1", "true");
        new_process();
    }
    // From the map into the started level, through the level start dialog
    // wherever it comes (on the map, or in the level for a new booster).
    bool play(int number) {
        start_from_map(winnable(number));
        for (int i = 0; i < 10 * 60; ++i) {
            layer = dynamic_cast<LayerGame*>(testsupport::findNode("layer_game_current"));
            if (layer && layer->started && layer->running) return true;
            if (shown("dialog_select_magic_doing")) tap_shown("button_play") || tap_shown("button_play_two");
            testsupport::stepFrames(1);
        }
        return false;
    }
    // The winning swap, then the board or the panel; a gift box that a level
    // shows first is closed.
    bool win_past_gift_box() {
        drag({0, 2}, {1, 2});
        for (int i = 0; i < 60 * 60; ++i) {
            if (testsupport::findNode(kBoard) || testsupport::findNode(kSucc)) return true;
            if (child_of<DialogGiftShow>(layer)) close_gift(layer);
            testsupport::stepFrames(1);
        }
        return false;
    }
};

// Every level below 21 and the multiples of 5 up to 50, at every win: the
// cases run one after the other on one install, the task never claimed.
TEST_F(BabyBoardAfterWinTest, TheBoardComesBeforeThePanelOnTheLevelsItIsDueOnAtEveryWin) {
    std::vector<std::pair<int, bool>> cases;
    // Levels 8 and 14 are little stories, which this small board does not win.
    for (int n = 1; n <= 20; ++n)
        if (n != 8 && n != 14) cases.emplace_back(n, true);
    for (int n : {25, 30, 35, 40, 45, 50}) cases.emplace_back(n, true);
    for (int n : {21, 24, 26, 48, 51, 55, 59, 60}) cases.emplace_back(n, false);
    cases.emplace_back(12, true);  // the same level again
    with_complete_task();
    for (const auto& [number, board] : cases) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(play(number));
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(win_past_gift_box());
        EXPECT_NE(testsupport::findNode(board ? kBoard : kSucc), nullptr);
        if (board) {
            EXPECT_EQ(testsupport::findNode(kSucc), nullptr);
            ASSERT_TRUE(tap_shown("button_close", testsupport::findNode(kBoard)));
            EXPECT_TRUE(wait_for(kSucc, 2));
        } else {
            EXPECT_EQ(testsupport::findNode(kBoard), nullptr);
        }
        new_process();
    }
}

}  // namespace
