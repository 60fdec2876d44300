// The treasure streak and the little-building window, as models.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EventModelTest.h"
#include "engine/Log.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzTreasure.h"
#include "manager/ReduzMagic.h"

namespace {

// Plays the treasure streak and the little-building window by calling their models directly, with
// the level number, clock and host date set by hand. start_run() and open_window() bring a model
// into its running state, after which wins, losses and clock jumps are applied and the counters
// compared. Restarts show what survives in the saves, and the last tests write saves with
// out-of-range numbers to check that they read as none. Time limits are tried on both sides of
// their exact second.
class StreakModelTest : public EventModelTest {
protected:
    ReduzTreasure& treasure() { return *g->treasure; }
    ReduzBuildingLittle& building() { return *g->building_little; }
    // The treasure's start test passes at level 40 of the main pack.
    void start_run() {
        // The level must be set before the start test, which refuses level 30 and below.
        g->level_number = 40;
        ASSERT_TRUE(treasure().of_need_start());
        treasure().of_start_treasure();
    }
    // A window opened at level 60 on the host's date.
    void open_window(int64_t date = 20240612) {
        // The date has to be in place before the opening, because that is when the figure is
        // chosen from it.
        host_date(date);
        g->level_number = 60;
        ASSERT_TRUE(building().of_need_open_task());
        building().of_open_new_task(60);
    }
    void win(int times) {
        for (int i = 0; i < times; ++i) building().of_add_level_passed();
    }
};

TEST_F(StreakModelTest, ConsecutiveWinsGrowTheStreakAndAnyOtherLevelStartsItAgain) {
    start_run();
    // The return value says whether the grade rose, not whether the level counted. Level 42
    // lengthens the streak to 3 but stays in grade 2, so it gives false. Level 30 does not follow
    // 42, so the streak restarts at 1 and the grade drops.
    struct Step {
        int level, streak, grade;
        bool rose;
    } steps[] = {{40, 1, 1, true}, {41, 2, 2, true}, {42, 3, 2, false}, {30, 1, 1, false}, {31, 2, 2, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        EXPECT_EQ(treasure().of_pass_level(s.level), s.rose);
        EXPECT_EQ(treasure().level_succ_continue_count, s.streak);
        EXPECT_EQ(treasure().of_get_gift(), s.grade);
    }
    treasure().of_fail();
    EXPECT_EQ(treasure().level_succ_continue_count, 0);
    // A loss clears the streak but keeps its old length in the second field.
    EXPECT_EQ(treasure().level_succ_continue_count_last, 2);
}

TEST_F(StreakModelTest, TheStreakGivesItsPiecesByGrade) {
    start_run();
    // The order of the pieces is checked too. A longer streak doesn't simply add to the list: at 5
    // the line piece is gone, and at 12 it is back beside 4 and 5.
    struct Case {
        int streak;
        std::vector<int> fixed;  // 0: a line of either direction
    } cases[] = {{1, {0}}, {3, {0, 4}}, {5, {4, 5}}, {12, {0, 4, 5}}};
    for (const Case& c : cases) {
        treasure().level_succ_continue_count = c.streak;
        const std::vector<int> tools = treasure().of_get_current_award_tools();
        ASSERT_EQ(tools.size(), c.fixed.size()) << c.streak;
        for (size_t i = 0; i < tools.size(); ++i) {
            // The line's direction may vary between calls, so either 1 or 2 is accepted.
            if (c.fixed[i] == 0) { EXPECT_TRUE(tools[i] == 1 || tools[i] == 2) << c.streak; }
            else EXPECT_EQ(tools[i], c.fixed[i]) << c.streak;
        }
    }
    // The loop leaves the streak at 12, whose grade is 5: the grade is not the streak's length.
    EXPECT_EQ(treasure().of_get_gift(), 5);
    // One second more than a day, because the run still counts as going at exactly 86400.
    plat::Clock::advance(86401);
    EXPECT_TRUE(treasure().of_get_current_award_tools().empty()) << "the run is over";
    EXPECT_EQ(treasure().of_get_time_left_string(), "00:00");
}

TEST_F(StreakModelTest, ARunLastsADayAndTheNextMayStartADayAfterItEnds) {
    const int64_t t = plat::Clock::now();
    start_run();
    plat::Clock::set(t + 86400);
    EXPECT_TRUE(treasure().of_is_doing());
    // The run takes 86400 seconds and the pause after it another 86400, so the earliest new start
    // is t + 172800.
    plat::Clock::set(t + 172799);
    EXPECT_FALSE(treasure().of_need_start());
    plat::Clock::set(t + 172800);
    EXPECT_TRUE(treasure().of_need_start());
    // The clock stays at a moment that allows a start, so the level alone causes the refusal.
    g->level_number = 30;
    EXPECT_FALSE(treasure().of_need_start()) << "level 31 on";
    // Five days before the start, a one-day run would seem to have six days left; the fixed text
    // stands in for such an impossible value.
    plat::Clock::set(t - 5 * 86400);
    EXPECT_EQ(treasure().of_get_time_left_string(), "99:99:99") << "the clock set back";
}

TEST_F(StreakModelTest, ALevelStartedAndNotWonBeforeARestartBreaksTheStreak) {
    start_run();
    treasure().of_last_start_set(40);
    treasure().of_pass_level(40);
    // Level 41 is both the last started and the last passed, so the restart finds no unfinished
    // level and keeps the streak.
    treasure().of_last_start_set(41);
    treasure().of_pass_level(41);
    new_process();
    EXPECT_EQ(treasure().level_succ_continue_count, 2) << "won before the restart";
    // Now 42 was started while 41 is still the last passed. Reading the save clears the streak but
    // leaves the run itself going.
    treasure().of_last_start_set(42);
    new_process();
    EXPECT_EQ(treasure().level_succ_continue_count, 0);
    EXPECT_TRUE(treasure().of_is_doing());
}

// The milestones are 2, 6 and 12 wins.
TEST_F(StreakModelTest, TheWindowPaysEachMilestoneOnceAndALossFallsBackToTheLast) {
    open_window();
    win(2);
    EXPECT_TRUE(building().of_need_award());
    EXPECT_EQ(building().of_get_ui_level_progress_string(), "2/6");
    // A loss exactly on a milestone costs nothing.
    building().of_level_failed();
    EXPECT_EQ(building().level_passed, 2);
    // Two and five make seven wins, so the loss takes back only the one above milestone 6.
    win(5);
    building().of_level_failed();
    EXPECT_EQ(building().level_passed, 6);
    win(6);
    EXPECT_EQ(building().level_passed, 12);
    building().of_level_failed();
    EXPECT_EQ(building().level_passed, 12) << "twelve stays";

    const int64_t coins = g->magic->money1;
    // Each call of of_award_do() pays one milestone, lowest first, and returns its text; once all
    // three are paid it returns an empty text.
    const char* want[] = {"life_unlimited,15m;beforelineline,1", "life_unlimited,15m;beforelineline,15m",
                          "life_unlimited,15m;beforelineline,1;beforesame,1;beforebombbomb,1;hammer,1"};
    const int64_t hammers = g->magic->of_get_magic("hammer").count;
    for (const char* award : want) EXPECT_EQ(building().of_award_do(), award);
    EXPECT_EQ(building().of_award_do(), "");
    EXPECT_EQ(g->magic->of_get_magic("hammer").count, hammers + 1) << "the last milestone's hammer, once";
    // No award text names coins, so the balance must not move.
    EXPECT_EQ(g->magic->money1, coins);
    new_process();
    EXPECT_EQ(building().level_awarded, 12);
    EXPECT_FALSE(building().of_need_award()) << "nothing is paid twice after a restart";
}

TEST_F(StreakModelTest, TheWindowRunsTwoDaysAndTheNextOpensThreeDaysOnOrHalfADayAfterTheTwelfthWin) {
    const int64_t t = plat::Clock::now();
    open_window();
    plat::Clock::set(t + 172800);
    EXPECT_TRUE(building().of_is_in_task());
    EXPECT_EQ(building().of_get_left_time(), "00:00") << "open to its last second";
    // The next window is due three days after the opening: 3 * 86400 = 259200, one second from
    // here.
    plat::Clock::set(t + 259199);
    EXPECT_FALSE(building().of_need_open_task());
    plat::Clock::set(t + 259200);
    EXPECT_TRUE(building().of_need_open_task());
    // The time now allows a window, so this refusal comes from the level.
    g->level_number = 50;
    EXPECT_FALSE(building().of_need_open_task()) << "above level 50 only";

    plat::Clock::set(t);
    g->level_number = 60;
    // Called directly because open_window() first asserts that a window is due, and the one opened
    // at t holds the next back until t + 259200.
    building().of_open_new_task(60);
    plat::Clock::set(t + 3600);
    win(12);
    // The twelfth win replaces the three-day wait with half a day, 43200 seconds from the moment
    // of the win.
    EXPECT_EQ(building().time_next_task_begin, t + 3600 + 43200);
    while (building().of_need_award()) building().of_award_do();
    // The current window runs until t + 172800, so this moment, t + 46800, is well inside it.
    plat::Clock::set(t + 3600 + 43200);
    EXPECT_TRUE(building().of_need_open_task()) << "all paid: the next window, though this one still runs";
}

TEST_F(StreakModelTest, TheFigureComesFromTheHostsDate) {
    struct Case {
        // December gives only the snowman and June only the cake, while November may give either.
        // Without a date, 0, the cake is used.
        int64_t date;
        bool snowman, cake;
    } cases[] = {{20241224, true, false}, {20240615, false, true}, {20241120, true, true}, {0, false, true}};
    for (const Case& c : cases) {
        bool snowman = false, cake = false;
        // The figure can depend on rand(), so several fixed seeds are tried; where both are
        // allowed, each must turn up at least once.
        for (unsigned seed = 1; seed <= 12; ++seed) {
            std::srand(seed);
            // Clears the previous round's window, which would otherwise make the start test in
            // open_window() fail.
            building().time_next_task_begin = 0;
            building().time_end = 0;
            open_window(c.date);
            snowman = snowman || building().role_name == "snowman";
            cake = cake || building().role_name == "cake";
        }
        // Equality works both ways: it catches a figure that should not appear as well as an
        // allowed one that never does.
        EXPECT_EQ(snowman, c.snowman) << c.date;
        EXPECT_EQ(cake, c.cake) << c.date;
    }
}

TEST_F(StreakModelTest, ASavedFigureOtherThanTheSnowmanReadsAsTheCake) {
    for (const char* role : {"", "pie", "snowman"}) {
        writableDir().write("pub_save_active_little_build", PF::create_key("role_name", role) +
                                                                  PF::create_key("level_passed", 3LL) + "\n");
        new_process();
        EXPECT_EQ(building().role_name, std::string(role) == "snowman" ? "snowman" : "cake") << role;
        // The unknown figure is replaced on its own; the rest of the save is still used.
        EXPECT_EQ(building().level_passed, 3);
    }
}

// Saved numbers beyond what play reaches read as none, with a warning, and
// the next win does its arithmetic on them without overflowing.
TEST_F(StreakModelTest, SavedNumbersBeyondTheirRangeReadAsNone) {
    // The times describe a run that is going now, so the numbers under test are the only odd thing
    // in either save.
    const int64_t now = plat::Clock::now();
    // 2147483647 is the largest 32-bit int, so adding one to look for the following level would
    // overflow. Both level fields hold it, so the save does not describe a level started and not
    // won, and the streak of 4 should stay.
    writableDir().write("pub_data_reduz_treasure",
                        PF::create_key("time_begin", static_cast<long long>(now - 10)) +
                            PF::create_key("time_end", static_cast<long long>(now + 3600)) +
                            PF::create_key("level_last_passed", 2147483647LL) +
                            PF::create_key("level_succ_continue_count", 4LL) +
                            PF::create_key("level_last_start", 2147483647LL));
    // The first odd value is the lowest 64-bit number; the second has twenty digits and fits no
    // signed 64-bit type.
    writableDir().write("pub_save_active_little_build",
                        PF::create_key("time_begin", static_cast<long long>(now - 10)) +
                            PF::create_key("time_end", static_cast<long long>(now + 3600)) +
                            PF::create_key("time_next_task_begin", "-9223372036854775808") +
                            PF::create_key("level_passed", "99999999999999999999") +
                            PF::create_key("level_awarded", 3LL) + "\n");
    // Must come before the restart, since reading the saves is what logs the warnings.
    plat::clearLoggedWarnings();
    new_process();
    EXPECT_EQ(treasure().level_last_passed, 0);
    EXPECT_EQ(treasure().level_succ_continue_count, 4) << "the streak itself was in range";
    EXPECT_EQ(building().time_next_task_begin, 0);
    EXPECT_EQ(building().level_passed, 0);
    EXPECT_EQ(building().level_awarded, 3);
    const std::vector<std::string> warned = plat::loggedWarnings();
    // Each warning has to name its key. A warning for level_last_passed doesn't contain the text
    // level_passed, so the two are checked separately.
    for (const char* what : {"level_last_passed", "time_next_task_begin", "level_passed"}) {
        EXPECT_TRUE(std::any_of(warned.begin(), warned.end(),
                                [&](const std::string& w) { return w.find(what) != std::string::npos; }))
            << what;
    }

    // The streak falls from 4 to 1, so the grade does not rise and the result is false.
    EXPECT_FALSE(treasure().of_pass_level(40));
    EXPECT_EQ(treasure().level_succ_continue_count, 1) << "level 40 does not follow level 0";
    for (int i = 0; i < 12; ++i) building().of_add_level_passed();
    EXPECT_EQ(building().level_passed, 12);
    EXPECT_LE(building().time_next_task_begin, plat::Clock::now() + 86400) << "the next window is not pushed away";
}

// A streak saved below 0 reads as none, so the next win gives its gift.
TEST_F(StreakModelTest, ANegativeSavedStreakReadsAsNoneAndTheNextWinGivesItsGift) {
    const int64_t now = plat::Clock::now();
    // Levels 39 started and 39 passed match, so the 0 below comes from the range rule, not from an
    // unfinished level. Kept as -5, the streak would only reach -4 with the next win.
    writableDir().write("pub_data_reduz_treasure",
                        PF::create_key("time_begin", static_cast<long long>(now - 10)) +
                            PF::create_key("time_end", static_cast<long long>(now + 3600)) +
                            PF::create_key("level_last_passed", 39LL) + PF::create_key("level_succ_continue_count", -5LL) +
                            PF::create_key("level_last_start", 39LL));
    new_process();
    EXPECT_EQ(treasure().level_succ_continue_count, 0);
    EXPECT_TRUE(treasure().of_pass_level(40)) << "the gift rises with the first win";
    EXPECT_EQ(treasure().level_succ_continue_count, 1);
    EXPECT_EQ(treasure().of_get_gift(), 1);
}

}  // namespace
