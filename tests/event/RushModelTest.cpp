// The level rush and the valentine window, as models.
#include <filesystem>

#include "EventModelTest.h"
#include "event/ReduzMainLevelRush.h"
#include "event/ReduzValentine.h"
#include "support/TestDays.h"

namespace {

// Drives the level rush and the valentine window through the shared game object g, comparing their
// fields, returned texts and saved bytes. The tests move the clock by hand, so limits are checked
// to the second. A typical pass starts a model, flushes its save, calls new_process() and looks at
// what was read back. Damaged saves take the same path, written straight into the writable
// directory before the restart.
const char kRush[] = "pub_data_main_level_rush";
const char kValentine[] = "pub_valentine_save_file";

class RushModelTest : public EventModelTest {
protected:
    ReduzMainLevelRush& rush() { return *g->level_rush; }
    ReduzValentine& valentine() { return *g->valentine; }
    // Flushes first, so a write still pending can't be mistaken for a missing file.
    bool saved(const char* name) {
        flush();
        return std::filesystem::exists(writablePath() + "/" + name);
    }
};

TEST_F(RushModelTest, RunsTakeTheNextGradeInTurnAndLastADay) {
    EXPECT_FALSE(rush().of_need_start_rush());
    EXPECT_FALSE(rush().of_is_doing());
    EXPECT_FALSE(rush().of_pass_level(4));
    EXPECT_EQ(rush().of_get_time_left_string(), "00:00") << "before any start";
    EXPECT_EQ(rush().of_get_award_string(), "");
    EXPECT_EQ(rush().of_get_succ_count_need(), 3);

    testsupport::setDay(2024, 12, 20);
    // Four starts over three names: the fourth row shows that the series wraps to its first grade.
    // The second and third differ in name alone.
    struct Grade {
        const char* name;
        int need;
        const char* award;
    } grades[] = {{"chirstmas1", 3, "beforesame,2;beforelineline,2;life_unlimited,2;beforebombbomb,2;hammer,2"},
                  {"chirstmas2", 5, "bomb,2;beforesame,2;beforelineline,2;life_unlimited,2;beforebombbomb,2;hammer,2"},
                  {"chirstmas3", 5, "bomb,2;beforesame,2;beforelineline,2;life_unlimited,2;beforebombbomb,2;hammer,2"},
                  {"chirstmas1", 3, "beforesame,2;beforelineline,2;life_unlimited,2;beforebombbomb,2;hammer,2"}};
    for (const Grade& grade : grades) {
        // The planted 9 makes the 0 below prove that a start clears the old count.
        rush().level_succ_continue_count = 9;
        rush().of_start_rush();
        EXPECT_EQ(rush().is_rush_name, grade.name);
        EXPECT_EQ(rush().of_get_succ_count_need(), grade.need);
        EXPECT_EQ(rush().of_get_award_string(), grade.award);
        EXPECT_EQ(rush().level_succ_continue_count, 0);
        EXPECT_EQ(rush().level_last_passed, -1);
    }
    // The loop leaves the clock alone, so now is also the moment of the fourth start.
    const int64_t t = plat::Clock::now();
    EXPECT_EQ(rush().time_end, t + 86400);
    plat::Clock::set(t + 86400);
    EXPECT_EQ(rush().of_get_time_left_string(), "00:00");
    plat::Clock::set(t + 86399);
    EXPECT_EQ(rush().of_get_time_left_string(), "0:01");
    // The fourth start is back at chirstmas1, where 3 wins are enough; the other two grades need
    // 5.
    rush().level_succ_continue_count = 3;
    EXPECT_TRUE(rush().of_is_succ_state());
    // Success pulls the end forward to now, t + 86399, so the remaining second is gone.
    rush().of_finish_rush_succ();
    EXPECT_EQ(rush().time_end, t + 86399);
    plat::Clock::set(t + 86400);
    EXPECT_EQ(rush().of_get_time_left_string(), "00:00") << "the run ended at its success";
}

TEST_F(RushModelTest, TheSaveReadsBackByteForByteAndAStartedLevelNotWonBreaksTheSeries) {
    rush().of_start_rush();
    rush().level_last_passed = 12;
    rush().level_succ_continue_count = 2;
    rush().of_last_start_set(12);
    flush();
    const std::string written = PF::read_string(kRush);
    // rfind with position 0 is a starts-with test; it stops before the time, which depends on the
    // clock.
    EXPECT_EQ(written.rfind("[is_rush_name]chirstmas1[is_rush_name]\r\n[time_begin]", 0), 0u);
    new_process();
    EXPECT_EQ(rush().level_succ_continue_count, 2) << "the level started was the one won";
    rush().of_save();
    flush();
    EXPECT_EQ(PF::read_string(kRush), written);

    // Level 12 was the last one passed, so a start of 13 is an unfinished level when the save is
    // read.
    rush().of_last_start_set(13);
    new_process();
    EXPECT_EQ(rush().level_succ_continue_count, 0) << "level 13 started and not won";
    EXPECT_EQ(rush().level_last_start, 13);
    rush().of_fail();
    flush();
    // The closing bracket after 0 makes it the whole value, not the first digit of a longer one.
    EXPECT_NE(PF::read_string(kRush).find("[level_last_passed]-1[level_last_passed]\r\n[level_succ_continue_count]0["),
              std::string::npos);

    // None of the save's keys are in this text, so the fields fall back to their defaults: an
    // empty name and -1.
    writableDir().write(kRush, "a rush save of nothing");
    new_process();
    EXPECT_EQ(rush().is_rush_name, "");
    EXPECT_EQ(rush().level_last_start, -1);
    rush().of_save();
    flush();
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "/" + std::string(kRush) + ".corrupt"));
}

TEST_F(RushModelTest, TheValentineWindowIsThirtyDaysAndOnlyItsStartWritesIt) {
    EXPECT_FALSE(saved(kValentine)) << "a fresh install";
    EXPECT_EQ(valentine().save_file, kValentine);
    EXPECT_FALSE(valentine().of_need_start_valentine(3));
    EXPECT_FALSE(valentine().of_is_doing());
    EXPECT_FALSE(valentine().of_need_show_button());
    testsupport::setDay(2025, 2, 1);
    valentine().of_start_valentine();
    const int64_t t = plat::Clock::now();
    // 30 days of 86400 seconds are 2592000.
    EXPECT_EQ(valentine().time_end, t + 2592000);
    flush();
    const std::string written = PF::read_string(kValentine);
    EXPECT_EQ(written, "[time_begin]" + std::to_string(t) + "[time_begin]\r\n[time_end]" + std::to_string(t + 2592000) +
                           "[time_end]\r\n");
    new_process();
    EXPECT_EQ(valentine().time_begin, t);
    // Saving straight after loading must give the same bytes, or each restart would alter the
    // file.
    valentine().of_save();
    flush();
    EXPECT_EQ(PF::read_string(kValentine), written);

    // One text is very short, the other longer but without the keys; both must leave the end time
    // at 0.
    for (const char* text : {"short", "no times in this valentine"}) {
        writableDir().write(kValentine, text);
        new_process();
        EXPECT_EQ(valentine().time_end, 0) << text;
    }
    valentine().of_start_valentine();
    flush();
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "/" + std::string(kValentine) + ".corrupt"))
        << "the save that did not read is kept aside";
}

}  // namespace
