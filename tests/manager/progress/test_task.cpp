/*
 * Drives ReduzTask through load, change and save cycles against a day number answered by a fake
 * host, then checks both the fields and the text left in the writable directory. The usual path is
 * to write a day file or leave it out, call of_load, change counts, call of_save, and read the
 * file or load a second task as a restart would. The date can change between those calls, which
 * moves a held task to another day. Two files take part: today_task_<day> holds the goal, counts
 * and award flag, while pub_data_star_gift holds the star gift flags under a name without a day.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/PF.h"
#include "engine/Log.h"
#include "manager/ReduzTask.h"
#include "support/GameTest.h"

namespace {

// The host answers with one of these numbers and dayFile puts the same digits into the file name,
// so the first day's file is today_task_20240312.
constexpr int64_t kToday = 20240312;
constexpr int64_t kTomorrow = 20240313;

// The order is that of the records in a saved day file: four goals, the four counts in the same
// sequence, then the award flag. dayText pairs these names with its arguments by index, so
// reordering them breaks the exact text comparison.
const char* const kRecords[9] = {"today_target_play", "today_target_succ", "today_target_use_magic",
                                 "today_target_3star", "today_real_play",  "today_real_succ",
                                 "today_real_use_magic", "today_real_3star", "today_have_award"};

class TaskTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The date has to be answered before a task loads, or the task would work on day 0, as the
        // test without host methods shows.
        setDay(kToday);
    }
    // Can be called again in the middle of a test: a task that is already loaded meets the new
    // number on its next of_save or of_check_day.
    void setDay(int64_t day) { host().answerLong("of_get_today_number", day); }
    static std::string dayFile(int64_t day) { return "today_task_" + std::to_string(day); }

    // Builds the exact text that of_save is expected to write. PF::create_key gives
    // "[name]value[name]\r\n" and one more "\n" follows, so each record ends in three line break
    // characters. The award is passed as text, not as a bool, so that tests can also write
    // spellings such as "True".
    static std::string dayText(int64_t play, int64_t succ, int64_t magic, int64_t three, int64_t rplay,
                               int64_t rsucc, int64_t rmagic, int64_t rthree, const char* award) {
        const int64_t v[8] = {play, succ, magic, three, rplay, rsucc, rmagic, rthree};
        std::string t;
        for (int i = 0; i < 8; ++i) t += PF::create_key(kRecords[i], static_cast<long long>(v[i])) + "\n";
        return t + PF::create_key(kRecords[8], award) + "\n";
    }

    // Counts the goals that are not zero. A day has one goal, so 1 is the healthy result; 0 would
    // mean none was drawn or read, and 2 that a new draw was laid over an old goal.
    static int goalsSet(const ReduzTask& t) {
        return (t.today_target_play != 0) + (t.today_target_succ != 0) + (t.today_target_use_magic != 0) +
               (t.today_target_3star != 0);
    }
    static int64_t countsSum(const ReduzTask& t) {
        return t.today_real_play + t.today_real_succ + t.today_real_use_magic + t.today_real_3star;
    }
};

TEST_F(TaskTest, FirstStartOfADayDrawsOneGoalByTheDrawAndWritesTheDayFile) {
    // Pairs a goal field with its drawn value through a member pointer, so one loop can check four
    // different fields. The draw order differs from the record order: draw 2 is the 3star goal and
    // draw 3 the use_magic goal.
    struct Goal {
        int64_t ReduzTask::*field;
        int64_t value;
    };
    // r = rand() % 4 picks the goal.
    const Goal by_draw[4] = {{&ReduzTask::today_target_play, 10},
                             {&ReduzTask::today_target_succ, 7},
                             {&ReduzTask::today_target_3star, 5},
                             {&ReduzTask::today_target_use_magic, 1}};
    for (int r = 0; r < 4; ++r) {
        unsigned seed = 1;
        // Looks for a seed whose first rand() gives the wanted remainder, as the sequence behind a
        // seed depends on the C library. seed is declared outside the loop because it is needed
        // again below.
        for (;; ++seed) {
            std::srand(seed);
            if (std::rand() % 4 == r) break;
        }
        // An empty file counts as a new day. Without this the second round would read the goal
        // saved by the first and draw nothing.
        writableDir().write(dayFile(kToday), "");
        // The search used up the first number, so seeding again makes the draw in of_load get that
        // same number. Another rand() call between here and the draw would shift the result.
        std::srand(seed);
        ReduzTask task;
        task.of_load();
        EXPECT_EQ(task.*by_draw[r].field, by_draw[r].value) << "draw " << r;
        EXPECT_EQ(goalsSet(task), 1) << "draw " << r;
        EXPECT_EQ(countsSum(task), 0);
        EXPECT_FALSE(task.today_have_award);

        const std::string saved = writableDir().read(dayFile(kToday));
        for (const char* k : kRecords) EXPECT_NE(saved.find(std::string("[") + k + "]"), std::string::npos) << k;
        EXPECT_EQ(PF::keylong(saved, "today_target_play"), task.today_target_play);
        EXPECT_EQ(PF::key(saved, "today_have_award"), "false");
        // Compares the whole text, which also fixes the record order and line breaks that the
        // single lookups above would not notice.
        EXPECT_EQ(saved, dayText(task.today_target_play, task.today_target_succ, task.today_target_use_magic,
                                 task.today_target_3star, 0, 0, 0, 0, "false"));
    }
}

TEST_F(TaskTest, ASecondStartOnTheSameDayReadsTheGoalAndTheCountsSavedSoFar) {
    {
        ReduzTask task;
        task.of_load();
        task.today_real_play += 3;
        task.today_real_succ += 2;
        task.today_real_use_magic += 1;
        task.today_real_3star += 1;
        task.of_save();
    }
    // The goal was drawn at random, so the saved text serves as the expected value for the second
    // load.
    const std::string first = writableDir().read(dayFile(kToday));
    std::srand(12345);  // a different draw would show if the day were drawn again
    ReduzTask again;
    again.of_load();
    EXPECT_EQ(again.today_target_play, PF::keylong(first, "today_target_play"));
    EXPECT_EQ(again.today_target_succ, PF::keylong(first, "today_target_succ"));
    EXPECT_EQ(again.today_target_3star, PF::keylong(first, "today_target_3star"));
    EXPECT_EQ(again.today_target_use_magic, PF::keylong(first, "today_target_use_magic"));
    EXPECT_EQ(goalsSet(again), 1);
    EXPECT_EQ(again.today_real_play, 3);
    EXPECT_EQ(again.today_real_succ, 2);
    EXPECT_EQ(again.today_real_use_magic, 1);
    EXPECT_EQ(again.today_real_3star, 1);
}

TEST_F(TaskTest, AFileOfThisDayIsReadAsWrittenIncludingTheAwardFlag) {
    writableDir().write(dayFile(kToday), dayText(0, 7, 0, 0, 4, 3, 2, 1, "true"));
    ReduzTask task;
    task.of_load();
    EXPECT_EQ(task.today_target_succ, 7);
    EXPECT_EQ(goalsSet(task), 1);
    EXPECT_EQ(task.today_real_play, 4);
    EXPECT_EQ(task.today_real_3star, 1);
    EXPECT_TRUE(task.today_have_award);
}

// What a day file holds is read: a missing number reads 0, the award only
// from exactly "true". Nothing is kept aside and no new goal is drawn.
TEST_F(TaskTest, ADayFileThatReadsInPartKeepsWhatItHolds) {
    // The damaged cases below are cut from this text. Real play is 6 because "]6[" then occurs
    // only once in it, which lets find() hit that one value.
    const std::string whole = dayText(10, 0, 0, 0, 6, 5, 4, 3, "true");
    struct Case {
        const char* what;
        std::string text;
        int64_t play_goal, real_play, real_succ, real_3star;
        bool award;
    };
    // Each case damages one thing and expects the rest to survive. The erased record is 38
    // characters: two 17 character markers, one digit and three line break characters. The largest
    // int64 value reads as 0, just like "six". Cutting the last 3 characters removes only the
    // final line breaks, so the closing award marker is still whole.
    const std::vector<Case> cases = {
        {"cut after the second count", whole.substr(0, whole.find("[today_real_use_magic]")), 10, 6, 5, 0, false},
        {"a count that is no number", std::string(whole).replace(whole.find("]6[") + 1, 1, "six"), 10, 0, 5, 3,
         true},
        {"a record missing", std::string(whole).erase(whole.find("[today_real_succ]"), 38), 10, 6, 0, 3, true},
        {"a count beyond any count", std::string(whole).replace(whole.find("]6[") + 1, 1, "9223372036854775807"), 10,
         0, 5, 3, true},
        {"an award flag that is no flag", dayText(10, 0, 0, 0, 6, 5, 4, 3, "True"), 10, 6, 5, 3, false},
        {"no trailing line breaks", dayText(10, 0, 0, 0, 6, 5, 4, 3, "true").substr(0, whole.size() - 3), 10, 6, 5,
         3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writableDir().write(dayFile(kToday), c.text);
        std::srand(7);
        ReduzTask task;
        task.of_load();
        EXPECT_EQ(task.today_target_play, c.play_goal);
        EXPECT_EQ(goalsSet(task), 1);
        EXPECT_EQ(task.today_real_play, c.real_play);
        EXPECT_EQ(task.today_real_succ, c.real_succ);
        EXPECT_EQ(task.today_real_3star, c.real_3star);
        EXPECT_EQ(task.today_have_award, c.award);
        // Saving must not set the file aside either, so the check for a .corrupt copy comes after
        // both the load and the save.
        task.of_save();
        EXPECT_FALSE(writableDir().exists(dayFile(kToday) + ".corrupt"));
    }
}

TEST_F(TaskTest, ADayFileWithoutATaskRecordIsKeptAsideAndANewGoalIsDrawn) {
    // Contains a zero byte, so the string is built below with an explicit length; sizeof minus 1
    // drops only the terminator. It also holds one task marker without a partner, which does not
    // make a record.
    static const char garbage[] = "\x01\xff[\x00]]][[today_real_play]";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a few characters", "[today_"},
        {"no record of ours", "[something_else]12[something_else]\r\n"},
        {"a marker never closed", "[today_real_play]12"},
        {"binary garbage", std::string(garbage, sizeof garbage - 1)},
    };
    for (const auto& c : cases) {
        writableDir().write(dayFile(kToday), c.second);
        // Clears what the previous case logged, since its warning would otherwise satisfy the
        // check for this one.
        plat::clearLoggedWarnings();
        ReduzTask task;
        task.of_load();
        EXPECT_EQ(goalsSet(task), 1) << c.first;
        EXPECT_EQ(countsSum(task), 0) << c.first;
        EXPECT_FALSE(plat::loggedWarnings().empty()) << c.first;
        // The copy must match byte for byte. A later case replaces the copy of an earlier one,
        // because the name depends only on the day.
        EXPECT_EQ(writableDir().read(dayFile(kToday) + ".corrupt"), c.second) << c.first;
        // The day file is a good one again.
        ReduzTask again;
        again.of_load();
        EXPECT_EQ(goalsSet(again), 1) << c.first;
        EXPECT_EQ(again.today_target_play, task.today_target_play) << c.first;
    }
}

TEST_F(TaskTest, AnEmptyDayFileIsANewDayWithNothingKeptAside) {
    writableDir().write(dayFile(kToday), "");
    ReduzTask task;
    task.of_load();
    EXPECT_EQ(goalsSet(task), 1);
    EXPECT_FALSE(writableDir().exists(dayFile(kToday) + ".corrupt"));
}

TEST_F(TaskTest, WithoutTheHostsDateTheDayFileIsNumberedZero) {
    // Takes away the date answer given in SetUp. The day number then falls back to 0, and a goal
    // is still drawn and saved.
    host().removeAllMethods();
    ReduzTask task;
    task.of_load();
    EXPECT_TRUE(writableDir().exists("today_task_0"));
    EXPECT_EQ(goalsSet(task), 1);
}

TEST_F(TaskTest, StarGiftFlagsRoundTripAndOnlyTheExactWordTrueGives) {
    ReduzTask fresh;
    fresh.of_load();
    EXPECT_EQ(fresh.of_get_star_gift_index(0), 0);

    std::string text;
    for (const auto& row : fresh.star_gift_list) {
        const std::string key = "have_award_" + std::to_string(row.star_count_need);
        // Row 5 and row 300, the first and last, get the exact word. Rows 10 and 15 get near
        // misses that must read as not given, so a loose comparison would show at index 1 or 2.
        const char* value = row.star_count_need == 5    ? "true"
                            : row.star_count_need == 10 ? "True"
                            : row.star_count_need == 15 ? "1"
                            : row.star_count_need == 300 ? "true"
                                                         : "false";
        text += PF::create_key(key, value) + "\n";
    }
    // Written after the first load because of_load on a new day also saves the star gift file and
    // would overwrite this text.
    writableDir().write("pub_data_star_gift", text);

    ReduzTask task;
    task.of_load();
    ASSERT_EQ(task.star_gift_list.size(), 17u);
    EXPECT_TRUE(task.star_gift_list[0].have_award);
    EXPECT_FALSE(task.star_gift_list[1].have_award);
    EXPECT_FALSE(task.star_gift_list[2].have_award);
    EXPECT_TRUE(task.star_gift_list[16].have_award);
    // The result is the index of the first row not yet given: row 0 is given and row 1 is not, so
    // it is 1. The arguments 0, 999 and -5 used in this test do not change that rule.
    EXPECT_EQ(task.of_get_star_gift_index(999), 1);

    for (auto& row : task.star_gift_list) row.have_award = true;
    task.of_save();
    ReduzTask all;
    all.of_load();
    // With all rows given there is no next row, and the result is -1 rather than an index past the
    // end.
    EXPECT_EQ(all.of_get_star_gift_index(-5), -1);
    const std::string saved = writableDir().read("pub_data_star_gift");
    EXPECT_EQ(saved.find("[have_award_5]true[have_award_5]\r\n\n"), 0u);
    EXPECT_NE(saved.find("[have_award_300]true[have_award_300]\r\n\n"), std::string::npos);
    EXPECT_FALSE(writableDir().exists("pub_data_star_gift.corrupt"));
}

TEST_F(TaskTest, ACutStarGiftFileReadsTheRowsItHolds) {
    // The text stops inside the fourth record, which has no closing marker. That row reads as not
    // given while the three whole rows before it keep their flags.
    const std::string cut = "[have_award_5]true[have_award_5]\r\n\n[have_award_10]false[have_award_10]\r\n\n"
                            "[have_award_15]true[have_award_15]\r\n\n[have_award_20]tr";
    writableDir().write("pub_data_star_gift", cut);
    ReduzTask task;
    task.of_load();
    EXPECT_TRUE(task.star_gift_list[0].have_award);
    EXPECT_FALSE(task.star_gift_list[1].have_award);
    EXPECT_TRUE(task.star_gift_list[2].have_award);
    EXPECT_FALSE(task.star_gift_list[3].have_award);
    // Row 2 is given as well, but the search stops at the gap before it, so the index is 1 and not
    // 3.
    EXPECT_EQ(task.of_get_star_gift_index(0), 1);
    // of_load wrote the new day: the rows read are kept, nothing is set aside.
    EXPECT_FALSE(writableDir().exists("pub_data_star_gift.corrupt"));
    EXPECT_NE(writableDir().read("pub_data_star_gift").find("[have_award_15]true[have_award_15]"), std::string::npos);
}

TEST_F(TaskTest, AStarGiftFileWithoutARowStartsNotGivenAndIsKeptAside) {
    // One opened record that never closes: no row can be read at all, which is what separates this
    // from the cut file above, where three rows survive.
    const std::string garbage = "[have_award_5]tr";
    writableDir().write("pub_data_star_gift", garbage);
    ReduzTask task;
    task.of_load();
    EXPECT_EQ(task.of_get_star_gift_index(0), 0);
    EXPECT_EQ(writableDir().read("pub_data_star_gift.corrupt"), garbage);
    EXPECT_NE(writableDir().read("pub_data_star_gift").find("[have_award_300]false[have_award_300]"),
              std::string::npos);
}

TEST_F(TaskTest, TheLadderHasTheSeventeenRowsWithTheirAwardCounts) {
    // No load is needed here, as the constructor already fills the ladder.
    ReduzTask task;
    ASSERT_EQ(task.star_gift_list.size(), 17u);
    EXPECT_EQ(task.star_gift_list.front().star_count_need, 5);
    EXPECT_EQ(task.star_gift_list.back().star_count_need, 300);
    EXPECT_EQ(task.star_gift_list.back().award_count1, 500);
    // Pairs of a row index from 0 and the expected get_count_over_zero(). The failure message adds
    // 1 to the index, so it names rows counted from 1.
    const std::vector<std::pair<size_t, int>> over_zero = {{0, 1}, {4, 2}, {5, 2}, {14, 6}, {16, 6}};
    for (const auto& c : over_zero)
        EXPECT_EQ(task.star_gift_list[c.first].get_count_over_zero(), c.second) << "row " << c.first + 1;
    // Thresholds must rise strictly. They also form the have_award_<n> keys, so two equal ones
    // would share a single record in the file.
    for (size_t i = 1; i < task.star_gift_list.size(); ++i)
        EXPECT_GT(task.star_gift_list[i].star_count_need, task.star_gift_list[i - 1].star_count_need);
}

// The held task belongs to the day it was loaded on; after midnight the next
// save starts the new day's task instead of carrying yesterday's into it.
TEST_F(TaskTest, ASaveAfterMidnightStartsTheNewDayWithOnlyTheNewCount) {
    writableDir().write(dayFile(kToday), dayText(10, 0, 0, 0, 8, 5, 1, 2, "true"));
    ReduzTask task;
    task.of_load();
    ASSERT_EQ(task.today_real_play, 8);

    setDay(kTomorrow);
    task.today_real_play += 1;  // a level ended after midnight
    task.today_real_succ += 1;
    // The save finds another day and carries over only what was added since the load: play went
    // from 8 to 9 and succ from 5 to 6, so the new day starts with 1 and 1. The untouched counts
    // become 0.
    task.of_save();

    EXPECT_EQ(task.today_number, kTomorrow);
    EXPECT_EQ(goalsSet(task), 1);
    EXPECT_EQ(task.today_real_play, 1);
    EXPECT_EQ(task.today_real_succ, 1);
    EXPECT_EQ(task.today_real_use_magic, 0);
    EXPECT_EQ(task.today_real_3star, 0);
    EXPECT_FALSE(task.today_have_award);

    const std::string tomorrow = writableDir().read(dayFile(kTomorrow));
    EXPECT_EQ(PF::keylong(tomorrow, "today_real_play"), 1);
    EXPECT_EQ(PF::key(tomorrow, "today_have_award"), "false");
    // Yesterday's file stays as it was.
    EXPECT_EQ(writableDir().read(dayFile(kToday)), dayText(10, 0, 0, 0, 8, 5, 1, 2, "true"));

    // A restart on the new day reads the new day's task.
    ReduzTask restarted;
    restarted.of_load();
    EXPECT_EQ(restarted.today_real_play, 1);
    EXPECT_EQ(restarted.today_target_play, task.today_target_play);
    EXPECT_EQ(restarted.today_target_succ, task.today_target_succ);
}

TEST_F(TaskTest, CheckingTheDayRollsOverOnceWithoutACountedEvent) {
    ReduzTask task;
    task.of_load();
    task.today_real_play = 4;
    // Saving first leaves no unsaved change behind, so the rollover below has nothing to carry
    // over and the counts start at 0.
    task.of_save();

    EXPECT_FALSE(task.of_check_day());
    EXPECT_EQ(task.today_real_play, 4);

    setDay(kTomorrow);
    EXPECT_TRUE(task.of_check_day());
    EXPECT_EQ(countsSum(task), 0);
    EXPECT_EQ(goalsSet(task), 1);
    EXPECT_TRUE(writableDir().exists(dayFile(kTomorrow)));
    // The first call already moved the task to the new day, so a second call on the same date
    // reports no change.
    EXPECT_FALSE(task.of_check_day());
}

TEST_F(TaskTest, ADateThatGoesBackTakesUpThatDaysSavedTask) {
    writableDir().write(dayFile(kToday), dayText(0, 0, 5, 0, 2, 0, 3, 0, "false"));
    setDay(kTomorrow);
    ReduzTask task;
    task.of_load();
    task.today_real_use_magic = 1;
    task.of_save();

    setDay(kToday);
    // The held count goes from the saved 1 to 2, so 1 is new. Added to the 3 in the earlier day's
    // file this makes 4. Measured from the load instead of the last save it would be 5, so of_save
    // has to renew the starting point.
    task.today_real_use_magic += 1;
    task.of_save();
    EXPECT_EQ(task.today_target_use_magic, 5);
    EXPECT_EQ(task.today_real_play, 2);
    EXPECT_EQ(task.today_real_use_magic, 4);
}

}  // namespace
