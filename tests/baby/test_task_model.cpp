// The baby task model on its own: start-up and decay, the save, opening by
// level and date, stocked pieces, finishing, postponing and the boxes.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "BabyTest.h"
#include "TaskTable.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"

namespace {

// The same name serves PF for reading and writing and, under the writable path, the removal of the
// file.
const char kSave[] = "pub_save_baby_task_state";

// Builds the text of a save with its fields in the order in which the model writes them. The lines
// of the tasks stand after a line break within their own key, as the first test below shows for an
// empty list.
std::string save_text(int64_t total, int64_t awarded, int64_t health, int64_t happiness, int64_t stamp,
                      const std::string& lines) {
    return PF::create_key("il_count_progress_total", static_cast<long long>(total)) +
           PF::create_key("il_count_progress_awarded", static_cast<long long>(awarded)) +
           PF::create_key("il_baby_health_value", static_cast<long long>(health)) +
           PF::create_key("il_baby_happiness_value", static_cast<long long>(happiness)) +
           PF::create_key("il_baby_state_cal_time_last", static_cast<long long>(stamp)) +
           PF::create_key("baby_task_state", "\n" + lines);
}

// The tests start the model in one of two ways: fresh gives it a table and no save, saved gives it
// a save made by the test. Both end with a restart, since the table and the save are read at the
// start.
class TaskModelTest : public BabyTest {
protected:
    // The table, and a game that has never run.
    void fresh(const std::vector<TaskRow>& rows) {
        asset("baby/config_baby_task.txt", task_table(rows));
        // Saves still waiting are written before the file is removed. Otherwise one could land
        // later and the next start would not be a first one.
        plat::FileUtils::getInstance()->flushSaves();
        std::remove((writablePath() + "/" + kSave).c_str());
        restart();
    }
    // A save written as the model writes it, then a new process.
    void saved(const std::string& text) {
        // Waiting saves go out first, so that none of them can overwrite the text written here
        // before the restart reads it.
        plat::FileUtils::getInstance()->flushSaves();
        PF::save_string(kSave, text);
        restart();
    }
    // Gives the ids that this call has opened, in the model's order, and not those that were open
    // before; open_ids is the one to ask for these.
    std::vector<std::string> open_now() {
        std::vector<std::string> ids;
        for (const BabyTaskOne* t : tasks().of_open_new_baby_task()) ids.push_back(t->task_id);
        return ids;
    }
};

TEST_F(TaskModelTest, AFirstStartStampsTheTimeAndWritesTheSave) {
    EXPECT_EQ(tasks().baby_health, 700);
    EXPECT_EQ(tasks().baby_happiness, 700);
    // The whole text is compared, so a change to the names, the order or the line ends shows up
    // here, which matters because existing saves must stay readable. The stamp is the time of the
    // test clock.
    EXPECT_EQ(PF::read_string(kSave),
              "[il_count_progress_total]0[il_count_progress_total]\r\n"
              "[il_count_progress_awarded]0[il_count_progress_awarded]\r\n"
              "[il_baby_health_value]700[il_baby_health_value]\r\n"
              "[il_baby_happiness_value]700[il_baby_happiness_value]\r\n"
              "[il_baby_state_cal_time_last]1710239400[il_baby_state_cal_time_last]\r\n"
              "[baby_task_state]\n[baby_task_state]\r\n");
}

// Each whole hour takes 10 from health and 50 from happiness. Two hours and 59 minutes count as
// two, which gives 680 and 600. After 20 hours the sums would be 500 and -300, so the floors of
// 600 and 50 hold.
TEST_F(TaskModelTest, WholeHoursSinceTheLastCalculationLowerHealthAndHappinessToTheirFloors) {
    const struct {
        int64_t elapsed;
        int64_t health, happiness;  // after
        // The stamp moves by the whole hours counted and not up to now, so the remaining 59
        // minutes of the first case count towards the next hour.
        int64_t stamp_moved;
    } cases[] = {
        {2 * 3600 + 59 * 60, 680, 600, 7200},
        {59 * 60, 700, 700, 0},
        {10 * 3600, 600, 200, 36000},
        {20 * 3600, 600, 50, 72000},
    };
    const int64_t now = plat::Clock::now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        saved(save_text(0, 0, 700, 700, now - c.elapsed, ""));
        EXPECT_EQ(tasks().baby_health, c.health);
        EXPECT_EQ(tasks().baby_happiness, c.happiness);
        EXPECT_EQ(tasks().state_cal_time_last, now - c.elapsed + c.stamp_moved);
        // The moved stamp must be in the save as well; otherwise the next start would take off the
        // same hours again.
        EXPECT_EQ(PF::keylong(PF::read_string(kSave), "il_baby_state_cal_time_last"), now - c.elapsed + c.stamp_moved);
    }
}

TEST_F(TaskModelTest, TheSaveKeepsEveryTaskLineThatReadsAndOnlyThose) {
    // Each task has a different kind, and "weekly" is one that none of the model's lists holds.
    // Such a task can be open without appearing in open_ids.
    fresh({{"t1"}, {"t2", "short2"}, {"t3", "long1"}, {"t4", "long2"}, {"t5", "weekly"}});
    saved(save_text(40, 30, 650, 420, plat::Clock::now(),
                    "t1,7,1,100,200\n"
                    "t2,abc,1,0,0\n"    // a count that is no number
                    "t3,1\n"            // too short
                    "t4,2,9,0,0\n"      // no such state
                    "zz,1,1,0,0\n"      // no such task
                    "t5,4,1,10,0\n"));  // open, of a kind no list shows
    EXPECT_EQ(tasks().progress_total, 40);
    EXPECT_EQ(tasks().baby_happiness, 420);
    EXPECT_EQ(task("t1")->task_state, task_open);
    EXPECT_EQ(task("t1")->collected_count, 7);
    EXPECT_EQ(task("t1")->end_time, 200);
    // A line that does not read leaves its task as it was, waiting, and does not stop the lines
    // after it from being read.
    for (const char* id : {"t2", "t3", "t4"}) EXPECT_EQ(task(id)->task_state, task_waiting) << id;
    EXPECT_EQ(open_ids(), std::vector<std::string>({"t1"}));
    EXPECT_EQ(task("t5")->task_state, task_open);

    // Saving writes only the tasks that have left the waiting state, so the refused lines
    // disappear. The line of t5 stays although no list shows it, so its progress is not lost.
    tasks().of_save_baby_task_state();
    EXPECT_EQ(PF::key(PF::read_string(kSave), "baby_task_state"), "\nt1,7,1,100,200\nt5,4,1,10,0\n");
}

// Counts beyond any count read as 0, and a task line with a time past the
// year 9999 does not read: finishing a task adds to them without overflow.
TEST_F(TaskModelTest, NumbersOutOfRangeReadAsNone) {
    fresh({{"t1"}, {"t2", "short2"}});
    const int64_t huge = INT64_MAX;
    // The counts are the largest 64-bit number. They are read as 0 and not cut down to the largest
    // allowed value, so even health becomes 0 here and not its top of 1000.
    saved(save_text(huge, huge, huge, huge, plat::Clock::now(),
                    "t1,7,1,100,9223372036854775807\n"
                    "t2,1,1,-253402300800,200\n"
                    "t2,1,1,100,200\n"));
    EXPECT_EQ(tasks().progress_total, 0);
    EXPECT_EQ(tasks().progress_awarded, 0);
    EXPECT_EQ(tasks().baby_health, 0);
    EXPECT_EQ(tasks().baby_happiness, 0);
    // The end of t1 is out of range, which refuses the whole line and not just that number. For t2
    // the first line is refused for its start, and the second one reads and is taken.
    EXPECT_EQ(task("t1")->task_state, task_waiting);
    EXPECT_EQ(task("t2")->end_time, 200);
}

TEST_F(TaskModelTest, ASaveThatReadsAsNothingIsKeptAsideAndTheTasksStartAfresh) {
    // A save that holds none of the keys gives the same values as a first start. The old text is
    // copied under another name before the new save takes its place, so it can still be looked at.
    saved("garbage that is no save at all");
    EXPECT_EQ(tasks().baby_health, 700);
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string(std::string(kSave) + ".corrupt"), "garbage that is no save at all");
    EXPECT_EQ(PF::keylong(PF::read_string(kSave), "il_baby_health_value"), 700);
}

TEST_F(TaskModelTest, ATaskOpensByTheLevelWonAndTheDayOfTheYear) {
    // After the kind, a row gives its condition, its count, the level from which it opens, and the
    // first and last day of its window as month and day: 1201 to 115 runs from 1 December over the
    // new year to 15 January.
    const std::vector<TaskRow> rows = {
        {"level5", "short1", "collect_f0", 1, 5},
        {"reach40", "long2", "match3_level_passed", 40},
        {"winter", "festival", "collect_f1", 1, 0, 1201, 115},
        {"march", "festival", "collect_f2", 1, 0, 301, 331},
        {"half_window", "festival", "collect_f3", 1, 0, 301, 0},
        {"long_a", "long1"},
        {"long_b", "long1"},
    };
    const struct {
        int64_t level;
        int year, month, day;
        std::vector<std::string> opened;
    } cases[] = {
        {4, 2024, 3, 12, {"reach40", "march", "half_window", "long_a"}},
        {40, 2024, 12, 1, {"level5", "winter", "half_window", "long_a"}},
        {39, 2025, 1, 15, {"level5", "reach40", "winter", "half_window", "long_a"}},
        {0, 2025, 1, 16, {"reach40", "half_window", "long_a"}},
        {0, 2024, 11, 30, {"reach40", "half_window", "long_a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " on " << c.month << "/" << c.day);
        // The day is set before the restart inside fresh, so that the new process starts on that
        // day.
        testsupport::setDay(c.year, c.month, c.day);
        fresh(rows);
        levels_won(c.level);
        EXPECT_EQ(open_now(), c.opened);
        EXPECT_EQ(open_now(), std::vector<std::string>());  // all that may open is open
    }
}

// The two long1 tasks share a kind, so long_b has to wait until long_a is finished, while both
// festivals open at once.
TEST_F(TaskModelTest, OfTheFourLimitedKindsOneOpensAtATimeFestivalsTogether) {
    fresh({{"long_a", "long1"}, {"long_b", "long1", "collect_f1"}, {"fest_a", "festival"}, {"fest_b", "festival"}});
    EXPECT_EQ(open_now(), std::vector<std::string>({"long_a", "fest_a", "fest_b"}));
    // The order differs from the one in which they were opened: open_ids goes kind by kind, with
    // the festivals before long1.
    EXPECT_EQ(open_ids(), std::vector<std::string>({"fest_a", "fest_b", "long_a"}));  // kind order
    // Three pieces fill this task. Finishing it frees its kind, and the next call opens long_b
    // only, as the festivals are open already.
    task("long_a")->collected_count = 3;
    ASSERT_TRUE(tasks().of_baby_task_finsh_and_award(task("long_a")));
    EXPECT_EQ(open_now(), std::vector<std::string>({"long_b"}));
}

TEST_F(TaskModelTest, WithoutADateFromTheHostOnlyAWindowOverTheNewYearMatches) {
    // Without the method the host gives no day. The result is that of a day before the first of
    // the year: it lies before 115 and so within the winter window, but before the 301 at which
    // march begins.
    host().removeMethod("of_get_today_number", plat::host::sig::kLong);
    fresh({{"winter", "festival", "collect_f1", 1, 0, 1201, 115}, {"march", "festival", "collect_f2", 1, 0, 301, 331}});
    EXPECT_EQ(open_now(), std::vector<std::string>({"winter"}));
}

TEST_F(TaskModelTest, StockedPiecesFillTheOpenTasksInListOrder) {
    fresh({{"milk_a", "short1", "collect_piece_milk", 4}, {"milk_b", "short2", "collect_piece_milk", 4}});
    // Each task needs 4 * 3 = 12 pieces. The first in the list takes 12 of the 15, the second gets
    // the 3 that are left, and the stock ends at 0.
    g->magic->piece_milk = 15;
    open_now();
    EXPECT_EQ(task("milk_a")->collected_count, 12);
    EXPECT_EQ(task("milk_b")->collected_count, 3);
    EXPECT_EQ(g->magic->piece_milk, 0);
    // Milk stays wanted as long as one open task lacks some. The full milk_a no longer asks for
    // it, but milk_b has only 3 of 12.
    EXPECT_EQ(tasks().wanted_piece_kinds, std::vector<int32_t>({2}));  // milk_b still wants milk
    // The pieces move between two places, the wallet and the task. After a restart both must show
    // the move, or the pieces would be lost or counted twice.
    restart();
    EXPECT_EQ(task("milk_b")->collected_count, 3);
    EXPECT_EQ(g->magic->piece_milk, 0);
}

TEST_F(TaskModelTest, AFinishedTaskPaysOnceAndOnlyAnOpenTaskPays) {
    // The task "later" opens from level 99, so it keeps waiting. Having its count reached must not
    // be enough for it to pay.
    fresh({{"done", "short1", "collect_f0", 2, 0, 0, 0, 0, "act_milk", "act_milk", "cash,10", 50, 30, 30},
           {"later", "short2", "collect_f0", 1, 99, 0, 0, 0, "act_milk", "act_milk", "cash,10"}});
    open_now();
    tasks().baby_health = 990;
    task("done")->collected_count = 6;
    task("later")->collected_count = 5;  // reached, but never opened
    const int64_t cash = g->magic->money3;
    // The refused calls stand on both sides of the one that pays: first a task that never opened,
    // then the same task again once it is done.
    EXPECT_FALSE(tasks().of_baby_task_finsh_and_award(task("later")));
    ASSERT_TRUE(tasks().of_baby_task_finsh_and_award(task("done")));
    EXPECT_FALSE(tasks().of_baby_task_finsh_and_award(task("done")));
    EXPECT_EQ(g->magic->money3, cash + 10);
    // Health stops at its top: 990 + 50 gives 1000. Happiness has room and goes from 700 to 730.
    EXPECT_EQ(tasks().baby_health, 1000);
    EXPECT_EQ(tasks().baby_happiness, 730);
    EXPECT_EQ(tasks().progress_total, 30);
    EXPECT_TRUE(open_ids().empty());
    restart();
    EXPECT_EQ(task("done")->task_state, task_done);
    EXPECT_EQ(g->magic->money3, cash + 10);
    // The finished state comes from the save here, so a restart does not make the task payable
    // again.
    EXPECT_FALSE(tasks().of_baby_task_finsh_and_award(task("done")));
}

TEST_F(TaskModelTest, ALevelTaskCountsTheHighestLevelWon) {
    fresh({{"reach8", "long1", "match3_level_passed", 8}});
    levels_won(3);
    open_now();
    // A level task needs the level itself, 8, without the tripling of the collecting tasks. Its
    // count comes from the highest level won, so nothing has to be added to it while levels are
    // played.
    EXPECT_EQ(task("reach8")->need_count, 8);
    EXPECT_EQ(task("reach8")->of_get_collected_count(), 3);
    EXPECT_FALSE(tasks().of_baby_task_finsh_and_award(task("reach8")));
    levels_won(8);
    EXPECT_TRUE(tasks().of_baby_task_finsh_and_award(task("reach8")));
    // Finishing writes the count into the task, where until then it was only worked out on
    // request.
    EXPECT_EQ(task("reach8")->collected_count, 8);
}

TEST_F(TaskModelTest, PostponingGivesAnHourFromTheLaterOfNowAndTheEndGivingUpNeedsTheEndToHaveCome) {
    const int64_t now = plat::Clock::now();
    // Postponing adds 3600 to the later of now and the end: with 1800 seconds left it gives now +
    // 5400, and an end two hours ago gives now + 3600, as does no end (0). Giving up works from
    // the very second of the end, or without an end, but not a minute before it.
    const struct {
        const char* what;
        int64_t end;
        bool postpone;
        bool changed;
        int64_t end_after;
        int32_t state_after;
    } cases[] = {
        {"ran out two hours ago", now - 7200, true, true, now + 3600, task_open},
        {"30 minutes left", now + 1800, true, true, now + 5400, task_open},
        {"no end", 0, true, true, now + 3600, task_open},
        {"a minute left, given up", now + 60, false, false, now + 60, task_open},
        {"ends now, given up", now, false, true, now, task_failed},
        {"no end, given up", 0, false, true, 0, task_failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh({{"timed"}});
        open_now();
        task("timed")->end_time = c.end;
        EXPECT_EQ(tasks().of_baby_task_do_finish_by_time(task("timed"), c.postpone), c.changed);
        EXPECT_EQ(task("timed")->end_time, c.end_after);
        EXPECT_EQ(task("timed")->task_state, c.state_after);
        // A task given up must also leave the list of open tasks at once, while a refused or
        // postponed one stays in it.
        EXPECT_EQ(open_ids().size(), c.state_after == task_open ? 1u : 0u);
    }
    // This relies on the last case above, which left the task failed: a failed task cannot be
    // bought back. A null task is refused without being read.
    EXPECT_FALSE(tasks().of_baby_task_do_finish_by_time(task("timed"), true));  // failed for good
    EXPECT_FALSE(tasks().of_baby_task_do_finish_by_time(nullptr, false));
}

// A table's huge or negative numbers leave sums the save reads back.
TEST_F(TaskModelTest, TheTablesNumbersKeepTheSumsWithinWhatTheSaveReadsBack) {
    const int64_t huge = 5000000000000000;  // 5 000 times the largest count
    fresh({{"big", "short1", "collect_f0", 1, 0, 0, 0, 0, "act_milk", "act_milk", "", huge, -huge, huge}});
    open_now();
    tasks().baby_health = 500;
    tasks().baby_happiness = 500;
    tasks().progress_total = 10;
    task("big")->collected_count = task("big")->need_count;
    ASSERT_TRUE(tasks().of_baby_task_finsh_and_award(task("big")));
    // Health and happiness are held between 0 and 1000, and progress stops at kCountMax. The
    // starting values lie inside the range, so each result comes from the addition and not from
    // the setup.
    EXPECT_EQ(tasks().baby_health, 1000);
    EXPECT_EQ(tasks().baby_happiness, 0);
    EXPECT_EQ(tasks().progress_total, kCountMax);
    restart();
    EXPECT_EQ(tasks().baby_health, 1000);
    EXPECT_EQ(tasks().baby_happiness, 0);
    EXPECT_EQ(tasks().progress_total, kCountMax);
}

// Each 100 points make a cycle with boxes at 30, 60 and 100. From 60 awarded, a total of 250
// reaches the marks 100, 130, 160, 200 and 230; the next is 260 and pays nothing yet.
TEST_F(TaskModelTest, TheBoxesPayAt30And60And100PointsOfEachCycleOneAtATime) {
    tasks().progress_total = 250;
    tasks().progress_awarded = 60;
    const int64_t hammers = g->magic->of_get_magic("hammer").count;
    const std::string box1 = "life_unlimited,30m", box2 = "beforesame,1;hammer,1",
                      box3 = "beforesame,1;beforelineline,1;beforebombbomb,1;hammer,1;bomb,1";
    const std::vector<std::pair<std::string, int64_t>> paid = {
        {box3, 100}, {box1, 130}, {box2, 160}, {box3, 200}, {box1, 230}};
    for (const auto& [award, awarded] : paid) {
        // Each call pays a single box, the lowest one due, and moves the awarded points to its
        // mark, so a caller can show the boxes one by one and repeat until the result is empty.
        EXPECT_EQ(tasks().of_total_progress_award_do(), award);
        EXPECT_EQ(tasks().progress_awarded, awarded);
    }
    EXPECT_EQ(tasks().of_total_progress_award_do(), "");
    // Of the five boxes paid, the two at 100 and 200 and the one at 160 hold a hammer, hence three
    // more.
    EXPECT_EQ(g->magic->of_get_magic("hammer").count, hammers + 3);
    // Ten more points reach exactly 260, which is enough for the box: a mark counts as reached
    // when the total equals it.
    tasks().progress_total = 260;
    EXPECT_EQ(tasks().of_total_progress_award_do(), box2);
    restart();
    EXPECT_EQ(tasks().progress_awarded, 260);
}

TEST_F(TaskModelTest, ComputingTheBoxesBringsTheAwardedPointsBackWithinTheEarned) {
    // More points awarded than earned is a state that regular play does not give. Left at 50, the
    // box at 30 would count as paid before its points were earned; at 20 it is neither claimable
    // nor claimed.
    tasks().progress_total = 20;
    tasks().progress_awarded = 50;
    const BabyTaskTotalAwardOne* row = tasks().of_get_current_total_progress_award();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(tasks().progress_awarded, 20);
    EXPECT_EQ(row->cycle_progress, 20);
    EXPECT_FALSE(row->box_claimable_1);
    EXPECT_TRUE(row->box_unclaimed_1);
}

// --- everyday targets ------------------------------------------------------------------

TEST_F(TaskModelTest, ADayOfTargetsEndsAt215959LocalTime) {
    // At 21:30:00 there are 29 minutes and 59 seconds left, or 1799. One second after 21:59:59 the
    // end of the next day counts, which is 86399 away.
    const struct {
        int h, m, s;
        int64_t left;
    } cases[] = {{21, 30, 0, 1799}, {22, 0, 0, 86399}, {21, 59, 59, 0}, {0, 0, 0, 79199}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ":" << c.m << ":" << c.s);
        // The fixed time is 10:30 local, so taking off 10 hours and 30 minutes gives midnight, to
        // which the time of the case is added.
        plat::Clock::set(testsupport::kFixedEpoch - (10 * 3600 + 30 * 60) + c.h * 3600 + c.m * 60 + c.s);
        EXPECT_EQ(BabyTask::of_everyday_task_time_10() - plat::Clock::now(), c.left);
    }
}

TEST_F(TaskModelTest, EverydayGoalsFollowTheLevelBandAndCountFinishedTasksOfTheirType) {
    // Two targets share the type "pieces". The first has a goal for each band of levels and 0 for
    // the lowest, the second has a goal of 1 only, which lets the test tell the type and the
    // single target apart.
    asset("baby/everyday_target.txt",
          R"([{"everyday_target_type": "pieces", "everyday_target_number_0": 0, "everyday_target_number_100": 5,
               "everyday_target_number_200": 8, "everyday_target_number_500": 10},
              {"everyday_target_type": "pieces", "everyday_target_number_0": 1},
              {"everyday_target_type": "levels", "everyday_target_number_0": 2}])");
    restart();
    // Finishing a task counts only towards running targets. None has been started since the
    // restart, so there is nothing to count and no file is written.
    tasks().of_finish_everyday_target("pieces");  // nothing runs: no file
    EXPECT_EQ(PF::read_string("everyday_target_data.json"), "");

    const struct {
        int64_t level;
        // The number in a key is the level above which its goal holds: 150 takes the goal for 100,
        // while 201 and 501 are the first levels of the bands of 200 and 500.
        int32_t goal;
    } bands[] = {{80, 0}, {150, 5}, {201, 8}, {501, 10}};
    for (const auto& b : bands) {
        levels_won(b.level);
        tasks().of_load_everyday_target();
        tasks().of_everyday_target_running();
        const std::vector<EverydayTarget*>& running = tasks().running_everyday_targets;
        EXPECT_EQ(tasks().everyday_targets[0]->target_number, b.goal) << b.level;
        // A target with a goal of 0 does not run. The count also shows that a target is not added
        // a second time when the targets are loaded again for each level.
        EXPECT_EQ(std::count(running.begin(), running.end(), tasks().everyday_targets[0]), b.goal > 0) << b.level;
    }

    // At level 0 the first "pieces" target has a goal of 0 and does not run, so the save has two
    // entries: the second "pieces" with 1 finished, and "levels" with none.
    levels_won(0);
    tasks().of_init_everyday_target();
    tasks().of_finish_everyday_target("pieces");
    EXPECT_EQ(PF::read_string("everyday_target_data.json"),
              "{\n    \"everyday_target_data\": [\n        {\n            \"everyday_target_type\": \"pieces\",\n"
              "            \"everyday_target_number\": 1,\n            \"everyday_target_finish_number\": 1\n"
              "        },\n        {\n            \"everyday_target_type\": \"levels\",\n"
              "            \"everyday_target_number\": 2,\n            \"everyday_target_finish_number\": 0\n"
              "        }\n    ]\n}");
    // The same day goes on from the save; the saved "pieces" entry stands for
    // every target of that type.
    restart();
    tasks().of_init_everyday_target();
    // There are three running targets now although only two were saved. Both "pieces" targets
    // match the one saved entry, and so the first of them runs too and shows its finished count of
    // 1.
    ASSERT_EQ(tasks().running_everyday_targets.size(), 3u);
    EXPECT_EQ(tasks().running_everyday_targets[0]->finish_number, 1);
    EXPECT_EQ(tasks().running_everyday_targets[2]->target_type, "levels");
}

}  // namespace
