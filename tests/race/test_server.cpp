// The race server path: join, submit and fetch through the host, the
// answers laid into the list, and what failures, late answers and hostile
// texts must leave alone.
#include <set>

#include "RaceTest.h"
#include "host/HostBridge.h"
#include "race/RaceText.h"

using testsupport::sendHostMessage;

namespace {

// Each test starts on a Tuesday at 10:00 with the week rank entered and its join already answered
// with room9. The answers are sent in as host messages, so a test decides what arrives and when.
class ServerTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        at(2024, 3, 12, 10, 0);
        ASSERT_TRUE(enter(week()));
        sendHostMessage("RACE_SERVER_JOIN_SUCC:race_type_week_rank:room9");
    }
    // Looks the race up on every call, so the helpers still reach the current record after a test
    // has called start().
    static UserRaceInfo& week() { return race("race_type_week_rank"); }
    static void fetched(const std::string& records) {
        sendHostMessage("RACE_SERVER_FETCH_SUCC:+:race_type_week_rank:+:" + records);
    }
    // Gives null when no entry has the id. The pointer leads into the race's list, so look it up
    // again after anything that may change that list, such as another answer or a restart.
    static const UserInfo* with_id(const std::string& id) {
        for (const UserInfo& u : week().list_user)
            if (u.user_id == id) return &u;
        return nullptr;
    }
};

TEST_F(ServerTest, AJoinAnswerGivesTheRaceItsRoomAndAWonLevelSubmitsAndFetches) {
    EXPECT_EQ(week().server_room_id, "room9");
    EXPECT_NE(saved(week()).find("[server_room_id]room9[server_room_id]"), std::string::npos);
    // The join carries the race type, the end of the period and the player's score, name and icon,
    // the last three split by the *-* mark. The score is 0 because nothing has been won yet.
    EXPECT_EQ(*host().lastArg("of_race_join"),
              "race_type_week_rank," + std::to_string(midnight(2024, 3, 17)) + ",1,0*-*Ann*-*user_icon_03");
    host().clearCalls();
    ASSERT_EQ(week().of_succ_add_score(1), 1);
    // The submit carries the room and the new total of 1, and the fetch for the same room goes out
    // from the same call. The state stays at sent until an answer comes in.
    EXPECT_EQ(*host().lastArg("of_race_submit"), "race_type_week_rank,room9,1*-*Ann*-*user_icon_03,1");
    EXPECT_EQ(*host().lastArg("of_race_fetch"), "race_type_week_rank,room9");
    EXPECT_EQ(g->magic->race_server_state, race_server_state_sent);
}

TEST_F(ServerTest, ALateOrSecondJoinAnswerIsIgnored) {
    sendHostMessage("RACE_SERVER_JOIN_SUCC:race_type_week_rank:room10");
    EXPECT_EQ(week().server_room_id, "room9") << "a second answer";
    UserRaceInfo& cup = race("race_type_cup_rank");
    // Replaces the record in place with a fresh one, so the answer below finds a race that nobody
    // has entered and must not give it a room.
    cup = UserRaceInfo("race_type_cup_rank");  // not entered
    sendHostMessage("RACE_SERVER_JOIN_SUCC:race_type_cup_rank:room11");
    EXPECT_EQ(cup.server_room_id, "");
}

TEST_F(ServerTest, FetchedScoresReplaceSimulatedPlayersAndKeepThePlayersOwnEntry) {
    week().of_succ_add_score(2);
    // Records are split by colons, and each holds an id, a comma, then score, name and icon. The
    // name your_name marks a player who has not chosen one: u2 takes over the id, but the
    // simulated name and icon stay.
    fetched("u1,7*-*Kim*-*user_icon_44:u2,3*-*your_name*-*user_icon_05:u3,-4*-*Lee*-*user_icon_70");
    EXPECT_EQ(g->magic->race_server_state, race_server_state_answered);
    ASSERT_NE(with_id("u1"), nullptr);
    EXPECT_EQ(with_id("u1")->user_name, "Kim");
    EXPECT_EQ(with_id("u1")->user_icon, "user_icon_44");
    EXPECT_EQ(with_id("u1")->score, 7);
    EXPECT_EQ(with_id("u1")->rank, 1);
    ASSERT_NE(with_id("u2"), nullptr);
    EXPECT_NE(with_id("u2")->user_name, "your_name") << "the simulated name stays";
    EXPECT_NE(with_id("u2")->user_icon, "user_icon_05");
    EXPECT_EQ(with_id("u3")->score, 0) << "below 0 reads as 0";
    EXPECT_EQ(self(week())->score, 2);
    EXPECT_EQ(self(week())->user_name, "Ann");

    // A second answer updates the same players, whatever their order.
    fetched("u3,9*-*Lee*-*user_icon_70:u1,8*-*Kim*-*user_icon_44");
    EXPECT_EQ(with_id("u3")->score, 9);
    EXPECT_EQ(with_id("u1")->score, 8);
    // The second answer leaves out u2, who keeps the 3 points of the first. With u3 at 9, u1 at 8
    // and u2 at 3, the player's 2 points give rank 4.
    EXPECT_EQ(week().rank_self, 4);
    EXPECT_NE(saved(week()).find("u3"), std::string::npos) << "saved";
    start();
    EXPECT_EQ(with_id("u3")->score, 9) << "and read back";
}

TEST_F(ServerTest, SurplusRecordsAreDroppedAndTheListKeepsItsSize) {
    std::string records;
    // The brackets around the id make it a std::string first; without them the plus would try to
    // join two character pointers, which does not compile.
    for (int i = 0; i < 15; ++i) records += (i ? ":" : "") + ("id" + std::to_string(i)) + ",1*-*P*-*user_icon_01";
    fetched(records);
    // The list has ten places and one belongs to the player, so id0 to id8 fill the other nine and
    // id9 to id14 find no room.
    EXPECT_EQ(week().list_user.size(), 10u);
    EXPECT_NE(with_id("id8"), nullptr);
    EXPECT_EQ(with_id("id9"), nullptr);
}

// Whatever the server sends, nothing reaches the record or the save that
// could shift a save line or a record, or name a file outside the heads.
TEST_F(ServerTest, HostileRecordsAreRefusedOrCleaned) {
    struct Case {
        const char* what;
        const char* record;
        const char* id;    // the entry that takes it; "" when none may
        const char* name;  // its name then ("" for any)
        const char* icon;  // its icon then ("" for any)
    } cases[] = {
        {"a comma in the name", "h1,5*-*Bo,b*-*user_icon_01", "", "", ""},
        {"a line end in the name", "h2,5*-*Bo\nx*-*user_icon_01", "h2", "Box", "user_icon_01"},
        {"record brackets in the name", "h3,5*-*[list_user]*-*user_icon_01", "h3", "list_user", "user_icon_01"},
        {"control characters", "h4,5*-*A\x01\x7f\tB*-*user_icon_01", "h4", "AB", "user_icon_01"},
        {"a path as the picture", "h5,5*-*Cy*-*../../etc/passwd", "h5", "Cy", race_text::kDefaultHead},
        {"an unknown picture", "h6,5*-*Di*-*user_icon_71", "h6", "Di", race_text::kDefaultHead},
        {"brackets in the id", "[h7],5*-*Ed*-*user_icon_01", "", "", ""},
        {"an empty id", ",5*-*Ed*-*user_icon_01", "", "", ""},
        {"too few pieces", "h8,5*-*Ed", "", "", ""},
        {"a huge score", "h9,99999999999999999999999*-*Fa*-*user_icon_02", "h9", "Fa", "user_icon_02"},
        {"an empty name", "h10,5*-**-*user_icon_02", "h10", "", "user_icon_02"},
    };
    // Collects the ids as a set, so entries that share an id count once and the order of the list
    // does not matter when two sets are compared.
    auto ids = [] {
        std::set<std::string> out;
        for (const UserInfo& u : week().list_user) out.insert(u.user_id);
        return out;
    };
    // The rows run one after another on the same list. Seven of them are accepted, which fits in
    // the nine places beside the player; keep that in mind when adding rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t size = week().list_user.size();
        const std::string before_self = self(week())->of_get_save_string();
        const std::set<std::string> ids_before = ids();
        fetched(c.record);
        EXPECT_EQ(week().list_user.size(), size);
        EXPECT_EQ(self(week())->of_get_save_string(), before_self);
        for (const UserInfo& u : week().list_user) {
            // A save line must split into exactly ten pieces and hold no brackets or line ends.
            // That is why the name with a comma is refused whole, while the line end in the second
            // row is just removed, giving Box.
            const std::string line = u.of_get_save_string();
            EXPECT_EQ(line.find_first_of("[]\r\n"), std::string::npos) << line;
            EXPECT_EQ(PF::spilt(line, ",").size(), 10u) << line;
        }
        // An empty id in the row means that the record must be refused, and the set of ids then
        // has to be the same as before.
        if (!*c.id) {
            EXPECT_EQ(ids(), ids_before) << "refused";
            continue;
        }
        const UserInfo* taker = with_id(c.id);
        ASSERT_NE(taker, nullptr);
        if (*c.name) { EXPECT_EQ(taker->user_name, c.name); }
        else EXPECT_FALSE(taker->user_name.empty()) << "the simulated name stays";
        EXPECT_EQ(taker->user_icon, c.icon);
        EXPECT_LE(taker->score, race_text::kMaxScore);
    }
    start();
    EXPECT_EQ(week().list_user.size(), 10u) << "the save reads back whole";
}

TEST_F(ServerTest, AFailureOrAnAnswerWithoutAListChangesNoRace) {
    const std::string before = saved(week());
    for (const char* message : {"RACE_SERVER_CALL_FAIL", "RACE_SERVER_FETCH_SUCC", "RACE_SERVER_FETCH_SUCC:+:x",
                                "RACE_SERVER_FETCH_SUCC:+:race_type_through_ice_river:+:u1,5*-*A*-*user_icon_01"}) {
        SCOPED_TRACE(message);
        sendHostMessage(message);
        EXPECT_EQ(saved(week()), before);
    }
    // The last message of the loop is a fetch answer, so the state is answered although its list
    // was not for this race. The state follows the kind of message, not whether a list was
    // applied.
    EXPECT_EQ(g->magic->race_server_state, race_server_state_answered);
    sendHostMessage("RACE_SERVER_CALL_FAIL");
    EXPECT_EQ(g->magic->race_server_state, race_server_state_failed);
}

TEST_F(ServerTest, AScoreListForARaceThatIsNotRunningIsNotApplied) {
    UserRaceInfo& cup = race("race_type_cup_rank");
    cup.server_room_id = "room4";
    cup.race_entry_state = 3;  // its result handled
    // The fields were set by hand and not saved, so the record's own text is compared and not the
    // file.
    const std::string before = cup.of_get_save_text();
    sendHostMessage("RACE_SERVER_FETCH_SUCC:+:race_type_cup_rank:+:u1,5*-*A*-*user_icon_01");
    EXPECT_EQ(cup.of_get_save_text(), before);
}

TEST_F(RaceTest, WithoutARoomNothingIsSubmittedAndAFetchEndsAtOnce) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& cup = race("race_type_cup_rank");
    ASSERT_TRUE(enter(cup));
    host().clearCalls();
    // Starts from failed, so that answered at the end can only come from this call: without a room
    // there is nobody to ask, and the fetch counts as finished.
    g->magic->race_server_state = race_server_state_failed;
    cup.of_succ_add_score(5);
    EXPECT_EQ(host().countOf("of_race_submit"), 0u);
    EXPECT_EQ(host().countOf("of_race_fetch"), 0u);
    EXPECT_EQ(g->magic->race_server_state, race_server_state_answered);
}

// The whole path against the desktop host's race room.
TEST_F(RaceTest, TheDesktopRaceRoomFillsTheListEndToEnd) {
    plat::host::DesktopHost desk;
    // Puts the test's usual host back when the scope ends, also when an ASSERT leaves the test
    // early. It is declared after the desktop host and so destroyed before it, which means the
    // bridge never points to a host that is gone.
    struct Using {
        explicit Using(plat::host::Host* h, plat::host::Host* back) : back_(back) { plat::host::HostBridge::setHost(h); }
        ~Using() { plat::host::HostBridge::setHost(back_); }
        plat::host::Host* back_;
    } using_desk(&desk, &host());
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& week = race("race_type_week_rank");
    ASSERT_TRUE(enter(week));
    // The desktop host answers in later frames and not inside the call, so the room is there only
    // after stepping. The same holds for the fetch further down, which stays at sent until then.
    testsupport::stepFrames(2);
    ASSERT_FALSE(week.server_room_id.empty()) << "the join was answered";
    // The room's players score as the clock moves on, so three hours pass before the fetch;
    // otherwise their total could still be 0.
    plat::Clock::advance(3 * 3600);
    week.of_succ_add_score(1);
    EXPECT_EQ(desk.raceRoom().ownScore(week.server_room_id), 1);
    EXPECT_EQ(g->magic->race_server_state, race_server_state_sent);
    testsupport::stepFrames(2);
    EXPECT_EQ(g->magic->race_server_state, race_server_state_answered);
    std::set<std::string> ids;
    for (const UserInfo& u : week.list_user)
        if (!u.is_self) ids.insert(u.user_id);
    // Nine different ids for nine opponents also rules out that one player of the room was laid
    // into two places.
    EXPECT_EQ(ids.size(), 9u) << "every simulated player replaced by one of the room";
    EXPECT_EQ(ids.count(""), 0u);
    int64_t others = 0;
    for (const UserInfo& u : week.list_user) others += u.is_self ? 0 : u.score;
    EXPECT_GT(others, 0) << "the room's players scored with the clock";
}

}  // namespace
