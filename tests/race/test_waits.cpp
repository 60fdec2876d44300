// The standings against a race server that never answers, join answers
// that come late, and a name list that gives no opponents.
#include <algorithm>

#include "RaceDialogTest.h"
#include "engine/Log.h"
#include "race/DialogCupRank.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogRaceContinuePass.h"
#include "race/DialogRacePass15.h"
#include "race/DialogSameLight.h"
#include "race/DialogWeekRank.h"

using testsupport::sendHostMessage;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// The message is compared whole, so a label that is on show with other words counts as no message.
const char kNotFetched[] = "The standings could not be fetched. Please try again later.";

// The fixture puts an entered race into a server room by hand-sent host messages, then tells the
// dialog's phases apart by the nodes it shows: the loading node while it waits, the message once
// the wait is over, and a list row once standings are built. The tests control the clock and the
// frames, so an answer can come before, after or never within a wait.
class RaceWaitTest : public RaceDialogTest {
protected:
    // Entered, and in a room by the server's join answer.
    static UserRaceInfo& in_room(const std::string& type) {
        // If entering fails, the race comes back without a room, so a caller that needs the wait
        // checks server_room_id first.
        UserRaceInfo& r = race(type);
        if (!enter(r)) return r;
        // The answer names the race by its server type, which may be longer than the local one:
        // the balloon ride's first stage is race_type_continue_pass3.
        sendHostMessage("RACE_SERVER_JOIN_SUCC:" + r.of_get_server_race_type() + ":room7");
        return r;
    }
    // The race's dialog on the layer (the first dialog child).
    DialogPub* dialog() { return child_of<DialogPub>(layer); }
    // Null covers a label that is not on show as well as one with another text.
    static plat::Node* not_fetched(plat::Node* d) {
        plat::Node* text = shown("label_race_standings_not_fetched", d);
        return text && text_of("label_race_standings_not_fetched", d) == kNotFetched ? text : nullptr;
    }
    // A row of each dialog's list.
    static plat::Node* some_row(plat::Node* d) {
        // The names are tried in turn so that one helper serves all five dialogs. For the week
        // rank the row looked for is the tenth, the last one built.
        for (const char* name : {"node_rank_10", "cup_rank_content_1", "same_light_content_0", "node_user_info_1"})
            if (plat::Node* row = find(name, d)) return row;
        return nullptr;
    }
};

// Each race is opened twice in its room with the server silent. The fetch count proves that the
// second opening sends a new request and does not reuse the failed one.
TEST_F(RaceWaitTest, WithNoAnswerTheWaitEndsSaysSoAndTheNextOpeningAsksAgain) {
    struct Case {
        const char* type;
        int day;  // of March 2024
    };
    const Case cases[] = {{"race_type_week_rank", 12},  {"race_type_cup_rank", 12}, {"race_type_same_light", 12},
                          {"race_type_continue_pass", 12}, {"race_type_pass15", 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        at(2024, 3, c.day, 10, 0);
        UserRaceInfo& r = in_room(c.type);
        ASSERT_EQ(r.server_room_id, "room7");
        // Counted after the join, because the host's count runs on through the cases and just the
        // openings below should add to it.
        const size_t fetches = host().countOf("of_race_fetch");
        open(c.type);
        DialogPub* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(host().countOf("of_race_fetch"), fetches + 1);
        // The two steps bracket the end of the wait: it is still on at 9.5 seconds and over by
        // 10.5.
        stepSeconds(9.5);
        EXPECT_NE(find("csb_node_race_loading", d), nullptr) << "still waiting";
        EXPECT_EQ(not_fetched(d), nullptr);
        stepSeconds(1);
        EXPECT_EQ(find("csb_node_race_loading", d), nullptr) << "the wait ended";
        EXPECT_NE(not_fetched(d), nullptr);
        EXPECT_EQ(some_row(d), nullptr) << "no standings without the server's";
        ASSERT_TRUE(tap_shown("button_close", d));
        stepFrames(1);
        ASSERT_EQ(dialog(), nullptr);

        // The room is kept after the failed wait, so opening again needs no new join and goes
        // straight to loading, without the old message.
        open(c.type);
        EXPECT_EQ(host().countOf("of_race_fetch"), fetches + 2) << "asked again";
        EXPECT_NE(find("csb_node_race_loading", dialog()), nullptr);
        EXPECT_EQ(not_fetched(dialog()), nullptr);
        ASSERT_TRUE(tap_shown("button_close", dialog()));
        stepFrames(1);
        // Puts the race back to its configured data and saves that, so the entered race does not
        // stay behind in the later cases.
        r.of_init_config_data(c.type);
        r.of_save_race_info();
    }
}

TEST_F(RaceWaitTest, AWonRacesAwardIsGrantedWhenTheAnswerComesAfterTheWaitEnded) {
    UserRaceInfo& week = in_room("race_type_week_rank");
    // The player has 5 and the nine others 0, which makes the player first.
    scores(week, 5, std::vector<int64_t>(9, 0));
    for (UserInfo& u : week.list_user) u.update_time = week.race_time_end;
    week.of_save_race_info();
    plat::Clock::set(week.race_time_end + 10);
    ASSERT_EQ(week.of_get_race_state(), race_state_won);
    const int64_t hammers = count("hammer");

    open("race_type_week_rank");
    // Past the end of the wait nothing is granted and the state stays won. Marking the race as
    // handled here would lose the award.
    stepSeconds(12);
    ASSERT_NE(not_fetched(dialog()), nullptr);
    EXPECT_EQ(count("hammer"), hammers);
    EXPECT_EQ(week.of_get_race_state(), race_state_won) << "kept for the answer";
    ASSERT_TRUE(tap_shown("button_close", dialog()));
    stepFrames(1);

    // The won race and its room must now come from the save. The reference taken above belongs to
    // the run before and is not used again.
    restart();
    open("race_type_week_rank");
    stepSeconds(11);
    ASSERT_NE(not_fetched(dialog()), nullptr);
    // The answer comes about a second after the wait ended. It gives u1 a score of 3, below the
    // player's 5, so the player is still first and the award is still due.
    sendHostMessage("RACE_SERVER_FETCH_SUCC:+:race_type_week_rank:+:u1,3*-*Kim*-*user_icon_44");
    // Leaves time for the rows, which come one by one, and for the second that passes between the
    // last row and the award.
    stepSeconds(2.5);
    EXPECT_EQ(not_fetched(dialog()), nullptr) << "the answer's standings in its place";
    EXPECT_NE(some_row(dialog()), nullptr);
    EXPECT_EQ(count("hammer"), hammers + 1);
    EXPECT_NE(child_of<DialogGiftShow>(dialog()), nullptr);
}

// The balloon ride's third stage joined while the answer to the second's
// join is still on its way: each answer is taken only by its own stage.
TEST_F(RaceWaitTest, AContinuePassJoinAnswerIsTakenOnlyByTheStageThatAsked) {
    UserRaceInfo& ride = race("race_type_continue_pass");
    ASSERT_TRUE(enter(ride));
    // rfind from position 0 is a test for the beginning of the text: the request starts with the
    // type and the stage's target, then a comma.
    EXPECT_EQ(host().lastArg("of_race_join")->rfind("race_type_continue_pass3,", 0), 0u);
    // The first stage won and taken before its join was answered.
    scores(ride, 3, {1, 0, 0, 0});
    for (UserInfo& u : ride.list_user) u.score_shown = u.score;
    ride.of_save_race_info();
    open("race_type_continue_pass");
    stepSeconds(2);
    // Opening the dialog handled the won stage and moved the target from 3 to 5, while the join
    // for 3 is still unanswered.
    ASSERT_EQ(ride.target, 5);
    ASSERT_TRUE(tap_shown("button_close", child_of<DialogRaceContinuePass>(layer)));
    stepFrames(1);
    // The second stage entered from the start dialog.
    open("race_type_continue_pass");
    auto* start = child_of<DialogPubRaceStart>(layer);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(tap_shown("button_continue", start));
    ASSERT_EQ(ride.race_entry_state, 1);
    EXPECT_EQ(host().lastArg("of_race_join")->rfind("race_type_continue_pass5,", 0), 0u);

    // Both stages share one local race, so the number at the end of the type is all that tells
    // this answer from the awaited one. Taking it would tie the second stage to the first stage's
    // room.
    sendHostMessage("RACE_SERVER_JOIN_SUCC:race_type_continue_pass3:old_room");
    EXPECT_EQ(ride.server_room_id, "") << "the first stage's answer";
    sendHostMessage("RACE_SERVER_FETCH_SUCC:+:race_type_continue_pass3:+:u1,2*-*Kim*-*user_icon_44");
    EXPECT_TRUE(std::none_of(ride.list_user.begin(), ride.list_user.end(),
                             [](const UserInfo& u) { return u.user_id == "u1"; }))
        << "nor the old room's scores";

    sendHostMessage("RACE_SERVER_JOIN_SUCC:race_type_continue_pass5:new_room");
    EXPECT_EQ(ride.server_room_id, "new_room");
    // The ride's dialog was opened from the start dialog and is its child, not the layer's.
    ASSERT_TRUE(tap_shown("button_close", child_of<DialogRaceContinuePass>(start)));
    stepFrames(1);
    open("race_type_continue_pass");
    EXPECT_EQ(*host().lastArg("of_race_fetch"), "race_type_continue_pass5,new_room");
    // The room id has to be saved when the answer is taken, since no further join is sent after a
    // restart.
    restart();
    EXPECT_EQ(race("race_type_continue_pass").server_room_id, "new_room");
}

TEST_F(RaceWaitTest, ANameListWithoutUsableNamesWarnsNamingItsFile) {
    // None of these entries may become an opponent: nothing at all, commas alone, single letters,
    // then a long name and names with brackets or a colon, which the saves and host messages use
    // as separators.
    for (const char* list : {"", ",,,", "a,b,c", "far_too_long_name,[x],o:k"}) {
        SCOPED_TRACE(list);
        asset("config/user_name_list.txt", list);
        // Cleared in each pass, so a warning from the list before cannot satisfy this one.
        plat::clearLoggedWarnings();
        UserRaceInfo& r = race("race_type_week_rank");
        r.of_init_config_data("race_type_week_rank");
        ASSERT_TRUE(enter(r));
        const std::vector<std::string> warnings = plat::loggedWarnings();
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
            return w.find("config/user_name_list.txt") != std::string::npos;
        }));
        // A full week rank has ten users. With no names to give out it stays shorter, but the
        // player's own entry must not depend on the list.
        EXPECT_LT(r.list_user.size(), 10u);
        EXPECT_NE(self(r), nullptr) << "the player still races";
    }
}

}  // namespace
