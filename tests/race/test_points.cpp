// Won levels score in the races by their marks, as the result panel hands
// the points over; a lost level takes the continue-pass score.
#include "game/entry/EntryTest.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"

namespace {

// Plays real levels from the map and checks what the result adds to four races entered beforehand.
// Scores are read before each level and compared as differences, since the loop goes on with
// whatever earlier levels left. The win test then starts a new process to see that the cup score
// was saved, and the loss test goes through the warning that comes before a level is given up.
class RacePointsTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        host().answerLong("of_get_weekday", 3);  // 2024-03-12, a Tuesday
    }
    static void enter_races() {
        for (UserRaceInfo* race : {g->race_week_rank, g->race_cup_rank, g->race_same_light, g->race_continue_pass}) {
            race->of_reset_race_base_state();
            // The reset can leave a race already running, so only one that isn't in state 1 is
            // entered here.
            if (race->race_entry_state != 1) race->of_entry_race();
            ASSERT_EQ(race->race_entry_state, 1) << race->race_type;
        }
    }
};

TEST_F(RacePointsTest, AWonLevelScoresByItsMark) {
    struct Case {
        int level;
        int mark;
        int64_t factor;
    } cases[] = {{58, 1, 1}, {55, 2, 3}, {59, 3, 5}};
    // The mark sets the factor for the cup and the same-light race only. Level 55 with mark 2 adds
    // 3 to the cup and 40 * 3 = 120 to same light, while the week rank and the continue pass gain
    // 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ship(winnable(c.level));
        enter_races();
        const int32_t week = g->race_week_rank->race_score_self;
        const int32_t cup = g->race_cup_rank->race_score_self;
        const int32_t light = g->race_same_light->race_score_self;
        const int32_t pass = g->race_continue_pass->race_score_self;
        play_from_map(winnable(c.level));
        ASSERT_EQ(g->level_hardness, c.mark);
        // Set once the level is running and before the win, which turns the count into points.
        g->race_same_light->same_light_count = 40;  // the pieces lit in this level
        ASSERT_TRUE(win());
        EXPECT_EQ(g->race_week_rank->race_score_self, week + 1);
        EXPECT_EQ(g->race_cup_rank->race_score_self, cup + c.factor);
        EXPECT_EQ(g->race_same_light->race_score_self, light + 40 * c.factor);
        EXPECT_EQ(g->race_continue_pass->race_score_self, pass + 1);
        on_panel(1.5);
        plat::Director::getInstance()->reset();
        new_process();
        EXPECT_EQ(g->race_cup_rank->race_score_self, cup + c.factor) << "saved";
    }
}

TEST_F(RacePointsTest, ALostLevelSendsTheContinuePassBackToZero) {
    ship(losable(57));
    enter_races();
    g->race_continue_pass->race_score_self = 2;
    const int32_t cup = g->race_cup_rank->race_score_self;
    play_from_map(losable(57));
    ASSERT_TRUE(lose());
    // The first tap only brings up the warning; the second one confirms the loss.
    ASSERT_TRUE(tap_shown("button_close"));
    ASSERT_NE(shown("node_info_will_lost"), nullptr) << "the races are at stake";
    ASSERT_TRUE(tap_shown("button_close"));
    ASSERT_TRUE(wait_for("dialog_fail", 2));
    EXPECT_EQ(g->race_continue_pass->race_score_self, 0);
    EXPECT_EQ(g->race_cup_rank->race_score_self, cup) << "other races keep theirs";
}

}  // namespace
