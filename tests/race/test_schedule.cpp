// Race periods over a simulated week: which days each race type opens on,
// when a period ends, and what keeps one from opening.
#include <functional>
#include <ostream>

#include "RaceTest.h"

namespace {

// 2024-03-10 is a Sunday (host weekday 1); 2024-03-16 a Saturday (7).
constexpr int kSunday = 10;

struct Schedule {
    const char* type;
    bool opens[7];    // Sunday .. Saturday
    int end_day[7];   // the period opened that day ends at the start of this March day
    bool entered;     // the player is entered at once
};

const Schedule kSchedules[] = {
    {"race_type_week_rank", {1, 1, 1, 1, 1, 1, 1}, {17, 17, 17, 17, 17, 17, 17}, true},
    {"race_type_cup_rank", {1, 1, 1, 1, 1, 1, 1}, {12, 12, 14, 14, 17, 17, 17}, true},
    {"race_type_continue_pass", {1, 0, 1, 0, 1, 0, 1}, {11, 12, 13, 14, 15, 16, 17}, false},
    {"race_type_pass15", {0, 1, 0, 1, 0, 1, 0}, {11, 12, 13, 14, 15, 16, 17}, false},
    {"race_type_same_light", {1, 1, 1, 1, 1, 1, 1}, {11, 12, 13, 14, 15, 16, 17}, false},
    {"race_type_through_ice_river", {1, 1, 1, 1, 1, 1, 1}, {11, 12, 13, 14, 15, 16, 17}, false},
};

void PrintTo(const Schedule& s, std::ostream* os) { *os << s.type; }

class ScheduleTest : public RaceTest, public ::testing::WithParamInterface<Schedule> {};

TEST_P(ScheduleTest, APeriodOpensOnItsWeekdaysAndEndsAtItsEnd) {
    const Schedule& s = GetParam();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(kSunday + i);
        at(2024, 3, kSunday + i);
        UserRaceInfo& r = race(s.type);
        r = UserRaceInfo(s.type);
        host().clearCalls();
        r.of_reset_race_base_state();
        if (!s.opens[i]) {
            EXPECT_EQ(r.race_time_end, 0);
            EXPECT_FALSE(r.of_need_show_icon());
            continue;
        }
        EXPECT_EQ(r.race_time_begin, now());
        EXPECT_EQ(r.race_time_end, midnight(2024, 3, s.end_day[i]));
        EXPECT_EQ(r.race_entry_state, s.entered ? 1 : 0);
        EXPECT_EQ(host().countOf("of_race_join"), s.entered ? 1u : 0u);
        EXPECT_NE(saved(r).find("[race_time_end]" + std::to_string(r.race_time_end)), std::string::npos);
        EXPECT_TRUE(r.of_need_show_icon());
        EXPECT_EQ(r.of_can_entry_race(), !s.entered);

        // One second before its end the period still runs; then it is over.
        plat::Clock::set(r.race_time_end - 1);
        EXPECT_EQ(r.of_get_time_left_string(), "0:01");
        plat::Clock::set(r.race_time_end);
        EXPECT_EQ(r.of_get_time_left_string(), "");
        plat::Clock::set(r.race_time_end + 1);
        EXPECT_FALSE(r.of_can_entry_race());
        if (s.entered) { EXPECT_EQ(r.of_get_race_state(), race_state_lost) << "no points: lost"; }
        else EXPECT_FALSE(r.of_need_show_icon());
    }
}

INSTANTIATE_TEST_SUITE_P(Races, ScheduleTest, ::testing::ValuesIn(kSchedules),
                         [](const ::testing::TestParamInfo<Schedule>& info) {
                             return std::string(info.param.type).substr(10);
                         });

TEST_F(RaceTest, NoPeriodOpensInTheLastHalfHourOfItsPeriod) {
    struct Case {
        const char* type;
        int day;
        bool opens;
    } cases[] = {
        {"race_type_same_light", 14, false},     // Thursday 23:40: 1200 s to midnight
        {"race_type_continue_pass", 14, false},  // (Thursday is one of its days)
        {"race_type_week_rank", 14, true},       // two days and 1200 s to its end
        {"race_type_cup_rank", 13, false},       // Wednesday: its period ends tonight
        {"race_type_cup_rank", 14, true},        // Thursday: it ends on Saturday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.day));
        at(2024, 3, c.day, 23, 40);
        UserRaceInfo& r = race(c.type);
        r = UserRaceInfo(c.type);
        r.of_reset_race_base_state();
        EXPECT_EQ(r.race_time_end, c.opens ? midnight(2024, 3, 17) : 0);
    }
}

TEST_F(RaceTest, APeriodNeedsItsLevelThePackAHostWeekdayAndNoRunningPeriod) {
    at(2024, 3, 12);
    struct Case {
        const char* what;
        std::function<void()> set;
    } cases[] = {
        {"levels below the minimum", [this] { pass(13); }},
        {"another pack", [] { g->model = "002"; }},
        {"no host weekday", [this] { host().removeMethod("of_get_weekday", plat::host::sig::kLong); }},
        {"no host day", [this] { host().removeMethod("of_get_today_number", plat::host::sig::kLong); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        c.set();
        UserRaceInfo& week = race("race_type_week_rank");
        UserRaceInfo& light = race("race_type_same_light");
        week = UserRaceInfo("race_type_week_rank");
        light = UserRaceInfo("race_type_same_light");
        week.of_reset_race_base_state();
        light.of_reset_race_base_state();
        const bool day_only = std::string(c.what) == "no host day";
        EXPECT_EQ(week.race_time_end != 0, day_only) << "the week rank needs no host day";
        EXPECT_EQ(light.race_time_end, 0);
        g->model = "001";
        answer_days(host());
        pass(60);
    }
    // A running period is never replaced.
    UserRaceInfo& cup = race("race_type_cup_rank");
    cup = UserRaceInfo("race_type_cup_rank");
    cup.of_reset_race_base_state();
    const int64_t end = cup.race_time_end;
    plat::Clock::advance(3600);
    cup.of_reset_race_base_state();
    EXPECT_EQ(cup.race_time_end, end);
}

// The week rank over a whole week: entered on Sunday, levels won each day,
// the opponents moving with the days and the levels (with seed 1 they end
// ahead of the player), the result handled once, and the next period opening
// only after that.
TEST_F(RaceTest, AWeekRankWeekEndsWithItsResultHandledBeforeTheNextOpens) {
    at(2024, 3, 10);
    UserRaceInfo& week = race("race_type_week_rank");
    week.of_reset_race_base_state();
    ASSERT_EQ(week.race_entry_state, 1);
    ASSERT_EQ(week.list_user.size(), 10u);
    int64_t others_before = 0;
    for (int day = 10; day <= 16; ++day) {
        at(2024, 3, day, 12);
        week.of_auto_cal_user_score();
        for (int level = 0; level < 8; ++level) EXPECT_EQ(week.of_succ_add_score(1), 1);
        EXPECT_EQ(week.of_get_race_state(), race_state_running);
        int64_t others = 0;
        for (const UserInfo& u : week.list_user) others += u.is_self ? 0 : u.score;
        EXPECT_GT(others, others_before) << "the opponents move every day";
        others_before = others;
    }
    EXPECT_EQ(week.race_score_self, 56);

    at(2024, 3, 17, 9);
    week.of_reset_race_base_state();
    EXPECT_EQ(week.race_time_end, midnight(2024, 3, 17)) << "no new period over an unhandled result";
    ASSERT_EQ(week.of_get_race_state(), race_state_lost);
    EXPECT_EQ(week.rank_self, 10);
    const int64_t hammers = count("hammer");
    EXPECT_EQ(week.of_race_award_do().award, "") << "a lost race grants nothing";
    EXPECT_EQ(count("hammer"), hammers);
    week.of_show_done();
    EXPECT_EQ(week.race_entry_state, 3);
    week.of_reset_race_base_state();
    EXPECT_EQ(week.race_time_end, midnight(2024, 3, 17)) << "shown, not yet handled";
    week.of_stop_show_result();
    week.of_reset_race_base_state();
    EXPECT_EQ(week.race_time_end, midnight(2024, 3, 24)) << "the next week";
    EXPECT_EQ(week.race_entry_state, 1);
    EXPECT_EQ(week.race_score_self, 0);
}

}  // namespace
