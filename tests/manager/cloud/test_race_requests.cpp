/*
 * Checks the comma-separated texts that the race join, submit and fetch requests give to the host,
 * and the request state and time that a fetch leaves in g->magic. The player travels inside one
 * comma field, as a number, name and picture parted by "*-*". The tests set the player, level,
 * clock or host methods first, make the request, then read back the last text sent or the state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudTest.h"
#include "common/PF.h"

namespace {

class RaceRequestTest : public CloudTest {
protected:
    // The three methods are registered after the base SetUp; a test that wants a host without them
    // removes them again.
    void SetUp() override {
        CloudTest::SetUp();
        hostTakes("of_race_join");
        hostTakes("of_race_fetch");
        hostTakes("of_race_submit");
    }
};

// The fixture's highest level of 10 gives group 1. The 0 before the name stands where a submit
// carries the score.
TEST_F(RaceRequestTest, JoinTextCarriesTypeEndGroupAndPlayer) {
    g->of_server_race_join("race_type_week_rank", 1710300000);
    EXPECT_EQ(sent("of_race_join"), "race_type_week_rank,1710300000,1,0*-*Ann*-*user_icon_3");
}

// The rows sit on both sides of the border: 200 is still group 1 and 201 is group 2. The join text
// must carry the same group that of_get_race_user_group returns.
TEST_F(RaceRequestTest, PlayerGroupChangesAtLevel201) {
    const std::pair<int64_t, int> cases[] = {{0, 1}, {200, 1}, {201, 2}, {5000, 2}};
    for (const auto& [level, group] : cases) {
        g->tracker->max_level = level;
        EXPECT_EQ(g->of_get_race_user_group(), group) << level;
        g->of_server_race_join("race_type_pass15", 99);
        EXPECT_EQ(sent("of_race_join"), "race_type_pass15,99," + std::to_string(group) + ",0*-*Ann*-*user_icon_3")
            << level;
    }
}

// The score of 37 opens the player field and also forms the last field of its own.
TEST_F(RaceRequestTest, SubmitCarriesTheScoreTwice) {
    g->of_server_race_submit("race_type_week_rank", "r1", 37);
    EXPECT_EQ(sent("of_race_submit"), "race_type_week_rank,r1,37*-*Ann*-*user_icon_3,37");
}

TEST_F(RaceRequestTest, SubmitWithoutRoomSendsNothing) {
    // A state other than the one a sent request would leave, so that the last check notices any
    // change.
    g->magic->race_server_state = race_server_state_failed;
    g->of_server_race_submit("race_type_week_rank", "", 37);
    EXPECT_EQ(host().countOf("of_race_submit"), 0u);
    EXPECT_EQ(g->magic->race_server_state, race_server_state_failed);
}

TEST_F(RaceRequestTest, FetchMarksTheRequestSentWithItsTime) {
    plat::Director::getInstance()->setTotalTime(42.5);
    g->of_server_race_fetch("race_type_cup_rank", "room7");
    EXPECT_EQ(sent("of_race_fetch"), "race_type_cup_rank,room7");
    EXPECT_EQ(g->magic->race_server_state, race_server_state_sent);
    EXPECT_DOUBLE_EQ(g->magic->race_server_second, 42.5);
}

// The stored time starts at 7 while the clock says 42.5, so finding 7 afterwards proves that an
// empty room leaves the time alone.
TEST_F(RaceRequestTest, FetchWithoutRoomIsAnsweredAtOnce) {
    g->magic->race_server_second = 7;
    plat::Director::getInstance()->setTotalTime(42.5);
    g->of_server_race_fetch("race_type_cup_rank", "");
    EXPECT_EQ(host().countOf("of_race_fetch"), 0u);
    EXPECT_EQ(g->magic->race_server_state, race_server_state_answered);
    EXPECT_DOUBLE_EQ(g->magic->race_server_second, 7);
}

TEST_F(RaceRequestTest, FetchWithoutHostMethodStaysSent) {
    host().removeAllMethods();
    g->of_server_race_fetch("race_type_cup_rank", "room7");
    EXPECT_EQ(g->magic->race_server_state, race_server_state_sent);
    // Holds whether the host logged no call or logged one it could not find; a call that was found
    // would fail.
    for (const auto& call : host().callsTo("of_race_fetch")) EXPECT_FALSE(call.found);
}

// Typed names and pictures lose the delimiter characters, so they cannot add
// or move fields of the request.
TEST_F(RaceRequestTest, PlayerTextCannotRewriteFields) {
    struct Case {
        const char* name;
        const char* icon;
        const char* name_sent;
        const char* icon_sent;
    };
    // Commas, asterisks, square brackets, colons, equals signs and line breaks are dropped, while
    // hyphens stay. Without its asterisks "*-*" shrinks to "-" and no longer separates anything.
    // The last row leaves an empty name.
    const Case cases[] = {
        {"Bob,999,2", "user_icon_3", "Bob9992", "user_icon_3"},
        {"x*-*user_icon_9*-*", "user_icon_3", "x-user_icon_9-", "user_icon_3"},
        {"[current_level]9[current_level]", "user_icon_3", "current_level9current_level", "user_icon_3"},
        {"a:b=c\r\nd", "user_icon_1,500", "abcd", "user_icon_1500"},
        {"**,,", "*-*", "", "-"},
    };
    for (const Case& c : cases) {
        g->player_name = c.name;
        g->player_icon = c.icon;
        g->of_server_race_join("race_type_week_rank", 100);
        g->of_server_race_submit("race_type_week_rank", "r1", 37);

        const std::string player = std::string("*-*") + c.name_sent + "*-*" + c.icon_sent;
        const std::string join = sent("of_race_join");
        const std::string submit = sent("of_race_submit");
        EXPECT_EQ(join, "race_type_week_rank,100,1,0" + player) << c.name;
        EXPECT_EQ(submit, "race_type_week_rank,r1,37" + player + ",37") << c.name;
        // Four fields must remain whatever was typed. For the last row the player field is
        // "37*-**-*-", which still has to split into three parts, the middle one empty.
        EXPECT_EQ(PF::spilt(join, ",").size(), 4u) << c.name;
        EXPECT_EQ(PF::spilt(submit, ",").size(), 4u) << c.name;
        EXPECT_EQ(PF::spilt(PF::spilt(submit, ",")[2], "*-*").size(), 3u) << c.name;
        EXPECT_EQ(g->player_name, c.name);  // the stored name is left alone
    }
}

}  // namespace
