// Entering a race, the states it goes through and its time-left text.
#include <algorithm>

#include "RaceTest.h"

namespace {

// Exercises the race record itself, without dialogs: set the clock, enter, change scores or time,
// then read the state, the award and the time-left text. The clock comes first, because entering
// derives the period from it. A result passes through a fixed order, from won or lost to shown or
// granted, and then to a record that may or may not be entered again, depending on the kind of
// race. The first scenario follows one kind through that whole path, up to its next day.
TEST_F(RaceTest, SameLightRunsOneHourWithFreeLivesAndOncePerHostDay) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& light = race("race_type_same_light");
    ASSERT_TRUE(enter(light));
    EXPECT_EQ(light.race_time_end, now() + 3600);
    EXPECT_TRUE(g->magic->is_life_free_time()) << "an hour of unlimited lives";
    // The day is packed as decimal digits: 2024 * 10000 + 3 * 100 + 12.
    EXPECT_EQ(light.race_entry_date_last, 20240312);
    EXPECT_NE(PF::read_string("pub_save_reduz_magic_100"), "") << "the free hour is saved";
    // The join carries the period's end, not the hour's.
    EXPECT_EQ(PF::spilt(*host().lastArg("of_race_join"), ",")[1], std::to_string(midnight(2024, 3, 13)));

    light.of_start_level();
    EXPECT_TRUE(light.same_light_bonus);
    // Exactly 3600 s after the entry: the end instant already counts as over.
    at(2024, 3, 12, 11, 0);
    light.of_start_level();
    EXPECT_FALSE(light.same_light_bonus) << "the hour is over";
    light.of_show_done();
    light.of_stop_show_result();
    ASSERT_EQ(light.of_get_race_state(), race_state_none);
    EXPECT_FALSE(light.of_can_entry_race()) << "not twice on one host day";
    // A reset must not forget the day of the last entry, or the race could be entered twice in one
    // day.
    light.of_reset_race_base_state();
    EXPECT_FALSE(light.of_can_entry_race());

    at(2024, 3, 13, 9, 0);
    light.of_reset_race_base_state();
    EXPECT_TRUE(light.of_can_entry_race()) << "the next day";
}

// The loss moves the player from the list to the removed ones, exactly once, and sets the begin of
// the race half an hour ahead. Entry and time-left text both follow that new begin.
TEST_F(RaceTest, AnIceRiverLossLetsThePlayerBackInAfterHalfAnHourTheSameDay) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& river = race("race_type_through_ice_river");
    ASSERT_TRUE(enter(river));
    EXPECT_EQ(river.list_user.size(), 100u);
    EXPECT_EQ(host().countOf("of_race_join"), 1u) << "sent, though no answer reaches this race";
    EXPECT_EQ(river.award_list[0].award, "coin_big,100");
    river.of_fail();
    EXPECT_TRUE(river.just_failed);
    EXPECT_EQ(river.race_entry_state, 0);
    EXPECT_EQ(std::count_if(river.list_user_removed.begin(), river.list_user_removed.end(),
                            [](const UserInfo& u) { return u.is_self == 1; }),
              1);
    EXPECT_EQ(self(river), nullptr);
    EXPECT_FALSE(river.of_can_entry_race());
    EXPECT_EQ(river.of_get_time_left_string(), "30:00") << "counts down to the new begin";
    // 1800 s lands exactly on the new begin, which is already open for entry.
    plat::Clock::advance(1800);
    EXPECT_TRUE(river.of_can_entry_race());
}

TEST_F(RaceTest, IceRiverCrossingsThinThePlayersAndTheSeventhWins) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& river = race("race_type_through_ice_river");
    ASSERT_TRUE(enter(river));
    size_t players = river.list_user.size();
    for (int crossing = 1; crossing <= 7; ++crossing) {
        ASSERT_EQ(river.of_succ_add_score(1), 1);
        // The removed list holds the losses of the latest crossing alone, so both lists together
        // give the number of players before it.
        EXPECT_EQ(river.list_user.size() + river.list_user_removed.size(), players) << crossing;
        EXPECT_NE(self(river), nullptr) << "the player stays";
        players = river.list_user.size();
        // The pot of 10000 is split by whole-number division: with 30 players left a share is 333
        // and the remainder goes to nobody.
        EXPECT_EQ(river.award_list[0].award, "coin_big," + std::to_string(10000 / players));
    }
    EXPECT_GE(players, 7u);
    EXPECT_EQ(river.of_get_race_state(), race_state_won);
    EXPECT_EQ(river.rank_self, 1);
    const int64_t coins = g->magic->money1;
    const RaceAwardInfo award = river.of_race_award_do();
    EXPECT_EQ(g->magic->money1, coins + 10000 / static_cast<int64_t>(players));
    EXPECT_EQ(river.race_time_end, now()) << "its period ends with the win";
    // A second call finds nothing left to grant and returns an empty award.
    EXPECT_EQ(river.of_race_award_do().award, "");
    EXPECT_EQ(award.award, "coin_big," + std::to_string(10000 / players));
}

// Three rounds on one record: the win count left by a round selects the next target, 3, then 5,
// then 7. Granting puts the entry state back to 0, which lets the loop enter again.
TEST_F(RaceTest, ContinuePassWinsRaiseTheTargetAndTheRaceMayBeEnteredAgain) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& pass = race("race_type_continue_pass");
    struct Stage {
        int64_t target;
        const char* server_type;
        const char* skin;
    } stages[] = {{3, "race_type_continue_pass3", "wood_box3"},
                  {5, "race_type_continue_pass5", "wood_box5"},
                  {7, "race_type_continue_pass7", "wood_box7"}};
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.target);
        ASSERT_TRUE(enter(pass));
        EXPECT_EQ(pass.target, s.target);
        EXPECT_EQ(PF::spilt(*host().lastArg("of_race_join"), ",")[0], s.server_type);
        // The opponents cannot reach the target first: they are set back.
        for (UserInfo& u : pass.list_user) u.score = u.score_shown = 0;
        for (int64_t level = 0; level < s.target; ++level) pass.of_succ_add_score(1);
        ASSERT_EQ(pass.of_get_race_state(), race_state_won);
        EXPECT_EQ(pass.of_race_award_do().skin, s.skin);
        EXPECT_EQ(pass.race_entry_state, 0) << "more than 20 s of the period are left";
    }
    EXPECT_EQ(pass.race_win_count, 3);
    // Three wins still give the third stage's type, so the stages stop rising there.
    EXPECT_EQ(pass.of_get_server_race_type(), "race_type_continue_pass7");
}

TEST_F(RaceTest, AWonContinuePassKeepsItsAwardOverALostLevel) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& pass = race("race_type_continue_pass");
    ASSERT_TRUE(enter(pass));
    for (UserInfo& u : pass.list_user) u.score = u.score_shown = 0;
    for (int level = 0; level < 3; ++level) pass.of_succ_add_score(1);
    ASSERT_EQ(pass.of_get_race_state(), race_state_won);
    // While the award is pending a loss must leave the score alone, since the won state depends on
    // the score being at the target.
    pass.of_fail();  // the next level is lost before the award was shown
    EXPECT_EQ(pass.of_get_race_state(), race_state_won);
    EXPECT_EQ(pass.of_race_award_do().skin, "wood_box3");
    pass.of_fail();
    EXPECT_EQ(pass.race_score_self, 0) << "once granted, a loss counts again";
}

TEST_F(RaceTest, TheRaceStateByKind) {
    at(2024, 3, 12, 10, 0);
    auto rival = [](int64_t score) {
        UserInfo u;
        u.user_name = "Rival";
        u.user_icon = "user_icon_01";
        u.score = u.score_shown = score;
        return u;
    };
    // Rank and points decide a week rank once it is over: 3 points against 5 and 1 is rank 2 and
    // wins, while rank 1 with 0 points loses. In pass15 three rivals at 15 shut out a player at
    // 14, but a player who has 15 wins beside them. A continue pass is lost as soon as a rival is
    // at the target.
    struct Case {
        const char* what;
        const char* type;
        int32_t own;                 // the player's score
        std::vector<int64_t> rivals;  // the others' scores
        bool over;                   // the period has ended
        int state;
    } cases[] = {
        {"week rank running", "race_type_week_rank", 3, {1}, false, race_state_running},
        {"week rank over at rank 2", "race_type_week_rank", 3, {5, 1}, true, race_state_won},
        {"week rank over at rank 4", "race_type_week_rank", 3, {5, 5, 5}, true, race_state_lost},
        {"week rank over without points, rank 1", "race_type_week_rank", 0, {}, true, race_state_lost},
        {"pass15: three rivals at 15 first", "race_type_pass15", 14, {15, 15, 15}, false, race_state_lost},
        {"pass15: two rivals at 15", "race_type_pass15", 14, {15, 15}, false, race_state_running},
        {"pass15 reached", "race_type_pass15", 15, {15, 15, 15}, false, race_state_won},
        {"continue pass: a rival at the target", "race_type_continue_pass", 2, {3}, false, race_state_lost},
        {"continue pass over", "race_type_continue_pass", 2, {}, true, race_state_lost},
        {"same light over at rank 1", "race_type_same_light", 9, {2}, true, race_state_won},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserRaceInfo& r = race(c.type);
        // Several cases share a type, so a fresh record keeps the rivals and times of the one
        // before out.
        r = UserRaceInfo(c.type);
        r.race_entry_state = 1;
        r.race_time_begin = now() - 60;
        r.race_time_end = c.over ? now() : now() + 3600;
        r.race_score_self = c.own;
        for (int64_t score : c.rivals) r.list_user.push_back(rival(score));
        // Comes after the scores are in place, because the state depends on the rank found here.
        r.of_sort_user_by_score();
        EXPECT_EQ(r.of_get_race_state(), c.state);
    }
}

TEST_F(RaceTest, AShownResultIsHandledAndOnlyContinuePassAndPass15OpenAgain) {
    at(2024, 3, 12, 10, 0);
    for (const char* type : {"race_type_cup_rank", "race_type_continue_pass"}) {
        SCOPED_TRACE(type);
        UserRaceInfo& r = race(type);
        ASSERT_TRUE(enter(r));
        r.race_time_end = now() + 100;
        plat::Clock::advance(100);
        ASSERT_EQ(r.of_get_race_state(), race_state_lost);
        r.of_show_done();
        EXPECT_EQ(r.race_entry_state, 3) << "the period is over: handled";
        r.of_stop_show_result();
        EXPECT_EQ(r.race_entry_state, 0);
        // Turns the clock back the 100 s, so that the next type is entered at the same time of
        // day.
        at(2024, 3, 12, 10, 0);
    }
    // With the period still running, a lost continue pass may be entered again.
    UserRaceInfo& pass = race("race_type_continue_pass");
    pass = UserRaceInfo("race_type_continue_pass");
    ASSERT_TRUE(enter(pass));
    pass.list_user.front().score = 3;  // someone reached the target
    // Whoever stands first is made a rival, so the 3 points cannot count as the player's own win.
    pass.list_user.front().is_self = 0;
    pass.of_sort_user_by_score();
    ASSERT_EQ(pass.of_get_race_state(), race_state_lost);
    pass.of_show_done();
    // With the period still running the record goes straight to 0, without the stop at 3 seen
    // above.
    EXPECT_EQ(pass.race_entry_state, 0);
    EXPECT_TRUE(pass.of_can_entry_race());
}

TEST_F(RaceTest, TheTimeLeftText) {
    at(2024, 3, 12, 10, 0);
    // Hours appear from 3600 s on. Only the week rank changes to days, and only above 259200 s,
    // which is 3 * 86400: one second more reads 3d there and 72:00:01 for the cup rank.
    struct Case {
        const char* type;
        int64_t begin;  // from now
        int64_t end;
        const char* text;
    } cases[] = {
        {"race_type_cup_rank", -10, 3599, "59:59"},
        {"race_type_cup_rank", -10, 3600, "1:00:00"},
        {"race_type_cup_rank", 90, 3600, "1:30"},  // before the begin: to the begin
        {"race_type_cup_rank", -10, 0, ""},
        {"race_type_week_rank", -10, 259200, "72:00:00"},
        {"race_type_week_rank", -10, 259201, "3d"},
        {"race_type_cup_rank", -10, 259201, "72:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UserRaceInfo& r = race(c.type);
        r.race_time_begin = now() + c.begin;
        r.race_time_end = now() + c.end;
        EXPECT_EQ(r.of_get_time_left_string(), c.text);
    }
    g->ui_texts["trans_language_day_symbol"].en_text_content = "T";
    // The week rank still holds the 259201 s of its last case in the table, which is why the
    // number is 3.
    EXPECT_EQ(race("race_type_week_rank").of_get_time_left_string(), "3T") << "the day symbol of the language";
    race("race_type_week_rank").race_time_end = now() + 5 * 86400;
    EXPECT_EQ(race("race_type_week_rank").of_get_time_left_string(), "5T");
}

}  // namespace
