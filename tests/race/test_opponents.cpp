// The made-up opponents of a race: the list built on entry, its order, and
// how the simulated scores move with time and levels.
#include <algorithm>
#include <set>

#include "RaceTest.h"

namespace {

// Drives the score simulation of a race directly on the global race objects, without a dialog.
// Opponents are built by hand with a real score, a last shown score and the time they last moved,
// installed by a helper that replaces a whole race, and then moved by elapsed time, by a won level
// or by a lost one. Since the moves are random, the tests check bounds and use many opponents
// instead of expecting exact scores. The clock is set at the start of each test, so the ages given
// to opponents are exact.
UserInfo opponent(const std::string& name, int64_t score, int64_t shown, int64_t updated) {
    UserInfo u;
    u.user_name = name;
    u.user_icon = "user_icon_01";
    u.score = score;
    u.score_shown = shown;
    u.update_time = updated;
    return u;
}

// A race entered now with these opponents only.
UserRaceInfo& running(const std::string& type, std::vector<UserInfo> others, int32_t own = 0) {
    // The result refers to the game's own race object, so what a test changes through it is what
    // the game sees. A type that matches none of the six falls back to the week rank.
    UserRaceInfo& r = *[&type] {
        for (UserRaceInfo* x : {g->race_week_rank, g->race_cup_rank, g->race_continue_pass, g->race_pass15,
                                g->race_same_light, g->race_through_ice_river})
            if (x->race_type == type) return x;
        return g->race_week_rank;
    }();
    // Assigning a fresh object drops what an earlier case left behind, such as a server room id.
    // The loops below call this helper once per case and rely on that.
    r = UserRaceInfo(type);
    r.race_entry_state = 1;
    r.race_time_begin = plat::Clock::now() - 60;
    r.race_time_end = plat::Clock::now() + 7 * 86400;
    r.race_score_self = own;
    r.list_user = std::move(others);
    // Sorting comes last because it needs the scores and the complete list. It also brings in the
    // player's own row: the tie test passes three opponents and finds four names afterwards.
    r.of_sort_user_by_score();
    return r;
}

// A missing name gives -1, which can't be mistaken for an opponent still standing at 0.
int64_t score_of(const UserRaceInfo& r, const std::string& name) {
    for (const UserInfo& u : r.list_user)
        if (u.user_name == name) return u.score;
    return -1;
}

TEST_F(RaceTest, EnteringMakesDistinctOpponentsAroundThePlayerInRandomSlots) {
    at(2024, 3, 12, 10, 0);
    g->player_name = "Ada";  // also on the name list: never an opponent
    UserRaceInfo& cup = race("race_type_cup_rank");
    ASSERT_TRUE(enter(cup));
    ASSERT_EQ(cup.list_user.size(), 30u);
    std::set<std::string> names;
    std::set<int64_t> slots;
    std::set<int64_t> times;
    for (const UserInfo& u : cup.list_user) {
        names.insert(u.user_name);
        slots.insert(u.slot);
        EXPECT_EQ(u.score, 0);
        EXPECT_EQ(u.rank_shown, u.rank);
        if (u.is_self) {
            EXPECT_EQ(u.user_name, "Ada");
            EXPECT_EQ(u.user_icon, "user_icon_03");
            // The player is stamped 30 seconds back and the others between 29 and 1 seconds back.
            // With every score at 0 the earlier time wins the tie, which is what puts the player
            // first below.
            EXPECT_EQ(u.update_time, now() - 30);
            continue;
        }
        times.insert(u.update_time);
        EXPECT_TRUE(u.user_name.size() >= 1 && u.user_name.size() <= 9);
        // The prefix takes 10 characters and the number two, so a single digit has to be padded,
        // as in user_icon_07. This check is fatal because the substr and stoi calls below need
        // those two characters to be there.
        ASSERT_EQ(u.user_icon.size(), 12u);
        EXPECT_EQ(u.user_icon.compare(0, 10, "user_icon_"), 0);
        EXPECT_LE(std::stoi(u.user_icon.substr(10)), 70);
    }
    EXPECT_EQ(names.size(), 30u) << "distinct names, the player's not among the others";
    EXPECT_EQ(*slots.begin(), 1);
    EXPECT_EQ(*slots.rbegin(), 30);
    EXPECT_EQ(slots.size(), 30u);
    EXPECT_EQ(*times.begin(), now() - 29);
    EXPECT_EQ(*times.rbegin(), now() - 1);
    EXPECT_EQ(cup.rank_self, 1) << "all at 0: the earliest time, the player's, goes first";
}

TEST_F(RaceTest, WithoutANameListThePlayerRacesAlone) {
    at(2024, 3, 12, 10, 0);
    asset("config/user_name_list.txt", "");
    UserRaceInfo& week = race("race_type_week_rank");
    ASSERT_TRUE(enter(week));
    ASSERT_EQ(week.list_user.size(), 1u);
    EXPECT_EQ(week.list_user[0].is_self, 1);
    EXPECT_EQ(week.rank_self, 1);

    // Names of the wrong length, or that could shift a save line, are skipped.
    asset("config/user_name_list.txt", "Tenletters,,Ok, Bo \n,[x],Ann");
    // The race has to be replaced before it is entered again, so that the list is built from the
    // new names. "Tenletters" has ten characters, one over the limit, and the empty entries and
    // "[x]" are dropped too. " Bo " is kept once its blanks and line break are trimmed.
    week = UserRaceInfo("race_type_week_rank");
    ASSERT_TRUE(enter(week));
    std::set<std::string> names;
    for (const UserInfo& u : week.list_user) names.insert(u.user_name);
    EXPECT_EQ(names, (std::set<std::string>{"Ann", "Bo", "Ok"})) << "Ann is the player";
}

TEST_F(RaceTest, TiesGoToWhoReachedTheScoreFirst) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& r = running("race_type_week_rank",
                              {opponent("Late", 4, 4, now() - 5), opponent("Early", 4, 4, now() - 50),
                               opponent("High", 6, 6, now())},
                              4);
    // High leads with 6. The other three are tied at 4 and go by time: Early moved 50 seconds ago,
    // Late 5 seconds ago, and Ann's time lies between the two, so she is third.
    std::vector<std::string> order;
    for (const UserInfo& u : r.list_user) order.push_back(u.user_name);
    EXPECT_EQ(order, (std::vector<std::string>{"High", "Early", "Ann", "Late"}));
    EXPECT_EQ(r.rank_self, 3);
}

TEST_F(RaceTest, TimeMovesEachOpponentAtMostOneStepPerIntervalAndFifteenAtOnce) {
    at(2024, 3, 12, 0, 0);
    // The limits follow from whole intervals. For the week rank 7 hours allow 7 steps, so 3599
    // seconds, one short of an hour, allow none, and 20 hours are cut to 15. For pass15 900
    // seconds allow 5 steps of 180 seconds, so 179 allow none. The same-light limit is ten steps
    // of up to 51 points each.
    struct Case {
        const char* type;
        int64_t away;  // seconds since the opponents last moved
        int64_t most;  // the most an opponent may gain
    } cases[] = {
        {"race_type_week_rank", 3599, 0},
        {"race_type_week_rank", 7 * 3600, 7},
        {"race_type_week_rank", 20 * 3600, 15},
        {"race_type_cup_rank", 7 * 86400, 15},
        {"race_type_pass15", 179, 0},
        {"race_type_pass15", 900, 5},
        {"race_type_same_light", 3000, 10 * 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.away));
        std::vector<UserInfo> others;
        // Forty opponents keep the random outcome predictable. In the shortest moving case, five
        // steps, an opponent stays at 0 with a chance of 1 in 32, so far more than ten of them
        // move.
        for (int i = 0; i < 40; ++i) others.push_back(opponent("P" + std::to_string(i), 0, 0, now() - c.away));
        UserRaceInfo& r = running(c.type, others);
        r.of_auto_cal_user_score();
        int64_t top = 0;
        int moved = 0;
        for (const UserInfo& u : r.list_user) {
            if (u.is_self) continue;
            top = std::max(top, u.score);
            if (u.score > 0) {
                ++moved;
                EXPECT_EQ(u.update_time, now());
            }
        }
        // A race with a target limits scores as well, so the lower of the two bounds counts. A
        // target of 0 means there is none.
        EXPECT_LE(top, std::min<int64_t>(c.most, r.target > 0 ? r.target : c.most));
        if (c.most > 0) { EXPECT_GT(moved, 10) << "each step is taken half of the time"; }
        else EXPECT_EQ(moved, 0);
        // This guards the cap from the other side. Fifteen steps at even odds give 7.5 on average,
        // so the best of forty nearly surely passes 7, while a cap set much too low would keep it
        // under.
        if (c.most >= 15 && std::string(c.type) == "race_type_week_rank") { EXPECT_GT(top, 7); }
    }
}

TEST_F(RaceTest, NoOpponentMovesInAServerRaceAHandledRaceOrPastTheEnd) {
    at(2024, 3, 12, 0, 0);
    UserRaceInfo& server = running("race_type_week_rank", {opponent("P", 0, 0, now() - 20 * 3600)});
    // A room id that isn't empty marks the race as run by a server. The 20 hours since the last
    // move would otherwise allow 15 steps, so a score of 0 shows that the simulation was skipped.
    server.server_room_id = "room1";
    server.of_auto_cal_user_score();
    EXPECT_EQ(score_of(server, "P"), 0);

    UserRaceInfo& handled = running("race_type_cup_rank", {opponent("P", 0, 0, now() - 20 * 3600)});
    handled.race_entry_state = 3;
    handled.of_auto_cal_user_score();
    EXPECT_EQ(score_of(handled, "P"), 0);

    // Ended an hour after the opponent's last move: a week later it has
    // made at most one step.
    UserRaceInfo& ended = running("race_type_week_rank", {opponent("P", 0, 0, now())}, 1);
    // The end is moved after the helper has run, because the helper puts it seven days ahead.
    ended.race_time_end = now() + 3600;
    plat::Clock::advance(7 * 86400);
    // Repeated calls must not add up. Only the hour between the last move and the end counts, so
    // one step is the limit however often the scores are worked out.
    for (int i = 0; i < 20; ++i) ended.of_auto_cal_user_score();
    EXPECT_LE(score_of(ended, "P"), 1);
}

TEST_F(RaceTest, AWonLevelMovesTheOpponentsBySomeOfItsPoints) {
    at(2024, 3, 12, 10, 0);
    std::vector<UserInfo> others;
    for (int i = 0; i < 40; ++i) others.push_back(opponent("P" + std::to_string(i), 0, 0, now()));
    UserRaceInfo& light = running("race_type_same_light", others);
    // The opponents last moved just now, so elapsed time gives them nothing and each gain comes
    // from this call. One that gains gets between half of the 40 points and all of them.
    ASSERT_EQ(light.of_succ_add_score(40), 40);
    int gained = 0;
    for (const UserInfo& u : light.list_user) {
        if (u.is_self) continue;
        if (u.score > 0) ++gained;
        EXPECT_TRUE(u.score == 0 || (u.score >= 20 && u.score <= 40)) << u.score;
    }
    // About 36 of the 40 are expected to gain, so asking for more than 20 leaves ample room for
    // chance.
    EXPECT_GT(gained, 20) << "nine in ten gain";
    EXPECT_EQ(self(light)->update_time, now() - 30);
}

TEST_F(RaceTest, ALostLevelSendsContinuePassOpponentsBackUnlessTheyAreShownAtTheTarget) {
    at(2024, 3, 12, 10, 0);
    // Landed stands at 3 and has been shown there, so it keeps its score. The others start at 1,
    // which makes the two outcomes easy to tell apart: 0 after a reset, 2 after a gain.
    std::vector<UserInfo> others = {opponent("Landed", 3, 3, now() - 100)};
    for (int i = 0; i < 30; ++i) others.push_back(opponent("P" + std::to_string(i), 1, 1, now() - 100));
    UserRaceInfo& pass = running("race_type_continue_pass", others, 2);
    pass.of_fail();
    EXPECT_EQ(pass.race_score_self, 0);
    EXPECT_EQ(score_of(pass, "Landed"), 3);
    int reset = 0;
    int raised = 0;
    for (const UserInfo& u : pass.list_user) {
        if (u.is_self || u.user_name == "Landed") continue;
        if (u.score == 0) ++reset;
        else if (u.score == 2) ++raised;
    }
    EXPECT_EQ(reset + raised, 30) << "each is reset or gains one";
    EXPECT_GT(reset, raised);
}

TEST_F(RaceTest, NoMoreOpponentsFinishThanThereArePrizes) {
    at(2024, 3, 12, 0, 0);
    // Finishing is limited to three opponents, but a finish already shown can't be taken back.
    // Four at 15 who were last shown at 14 leave three finishers and one held back, while four
    // already shown at 15 all stay. The player stands at 10 and takes none of the places.
    struct Case {
        const char* what;
        std::vector<int64_t> shown;  // shown scores; every opponent stands at 15 first
        int finished;                // opponents at 15 afterwards
    } cases[] = {
        {"two new finishers and three prizes", {14, 14}, 2},
        {"four new finishers: the first are held back", {14, 14, 14, 14}, 3},
        {"those shown at 15 stay", {15, 15, 15, 15}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UserInfo> others;
        for (size_t i = 0; i < c.shown.size(); ++i)
            others.push_back(opponent("P" + std::to_string(i), 15, c.shown[i], now()));
        UserRaceInfo& pass15 = running("race_type_pass15", others, 10);
        pass15.of_auto_cal_user_score();
        int finished = 0;
        for (const UserInfo& u : pass15.list_user) finished += !u.is_self && u.score == 15;
        EXPECT_EQ(finished, c.finished);
    }
}

}  // namespace
