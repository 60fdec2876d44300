// The race save files across restarts: read back whole, the opponents
// caught up on load, damaged lines and files.
#include <filesystem>

#include "RaceTest.h"

namespace {

// Counted in UTC the period runs from 23:33:20 on 11 March to the start of 15 March 2024, so a
// clock set to 12 March falls inside it. The race is entered with 4 points. Each value stands
// between two copies of its own tag, and both copies must match when a test swaps a value.
const char kHeader[] =
    "race_type_cup_rank\n\n"
    "[race_time_begin]1710200000[race_time_begin]\r\n\n"
    "[race_time_end]1710460800[race_time_end]\r\n\n"
    "[race_entry_state]1[race_entry_state]\r\n\n"
    "[race_score_self]4[race_score_self]\r\n\n"
    "[race_entry_date_last]20240312[race_entry_date_last]\r\n\n"
    "[race_win_count]0[race_win_count]\r\n\n";

// Puts the player lines between the list tags exactly as given, with no escaping, so a test can
// feed in text that the game itself would not write. Without a room the two room tags stand side
// by side.
std::string file_with(const std::string& lines, const std::string& room = "") {
    return std::string(kHeader) + "[list_user]" + lines + "[list_user]\r\n\n[server_room_id]" + room +
           "[server_room_id]\r\n\n";
}

TEST_F(RaceTest, ASaveReadsBackByteForByte) {
    at(2024, 3, 12, 10, 0);
    for (UserRaceInfo* r : races())
        if (!r->is_type("race_type_pass15")) { ASSERT_TRUE(enter(*r)) << r->race_type; }  // not on Tuesdays
    // No explicit save follows for the cup: the 3 points found after the restart show that adding
    // a score writes the file by itself. The room below is set straight on the field, so that race
    // has to be saved by hand.
    race("race_type_cup_rank").of_succ_add_score(3);
    race("race_type_week_rank").server_room_id = "room7";
    race("race_type_week_rank").of_save_race_info();
    std::vector<std::string> before;
    for (UserRaceInfo* r : races()) before.push_back(saved(*r));
    // Guards the comparison below: it shows that the first race is the week rank and that its room
    // reached the file. Two files that both lacked the room would also compare equal.
    EXPECT_NE(before[0].find("[server_room_id]room7[server_room_id]"), std::string::npos);

    start();  // no time has passed: nothing to catch up
    for (size_t i = 0; i < races().size(); ++i) {
        SCOPED_TRACE(races()[i]->race_type);
        EXPECT_EQ(saved(*races()[i]), before[i]);
        // The file could match simply because nobody rewrote it, so the text is also built again
        // from the loaded record. A race without a file, such as the one not entered on Tuesday,
        // has nothing to compare and is skipped.
        if (!before[i].empty()) { EXPECT_EQ(races()[i]->of_get_save_text(), before[i]); }
    }
    UserRaceInfo& cup = race("race_type_cup_rank");
    EXPECT_EQ(cup.race_score_self, 3);
    EXPECT_EQ(cup.list_user.size(), 30u);
    // Ranks must run from 1 to 30 in list order, so loading has to leave the list sorted and
    // ranked.
    for (size_t i = 0; i < cup.list_user.size(); ++i) EXPECT_EQ(cup.list_user[i].rank, static_cast<int64_t>(i) + 1);
    EXPECT_EQ(cup.rank_self, self(cup) ? self(cup)->rank : -1);
    EXPECT_EQ(race("race_type_week_rank").server_room_id, "room7");
}

TEST_F(RaceTest, OnLoadTheOpponentsCatchUpWithTheTimeAway) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& cup = race("race_type_cup_rank");
    ASSERT_TRUE(enter(cup));
    const std::string before = saved(cup);
    at(2024, 3, 13, 22, 0);  // a day and a half away, the period still on
    start();
    const std::string after = saved(race("race_type_cup_rank"));
    EXPECT_NE(after, before) << "caught up, and saved";
    int64_t moved = 0;
    // Counts opponents stamped with the present time. One is enough, because the catch-up need not
    // move all of them; the player's own entry is left out.
    for (const UserInfo& u : race("race_type_cup_rank").list_user) moved += !u.is_self && u.update_time == now();
    EXPECT_GT(moved, 0);
}

TEST_F(RaceTest, PlayerLinesThatDoNotReadAreDroppedAndTheRestIsKept) {
    at(2024, 3, 12, 10, 0);
    // The ten fields in order give, among others, the name Bo, the icon, 1 for is_vip, 8 for
    // score_shown in fifth place and the id u77 at the end. The checks below read these back.
    const std::string good = "Bo,user_icon_07,1,9,8,2,1710230000,1,0,u77";
    // Of six lines three survive: Bo, Di and Ann. Di's tenth field is empty, so her id is empty
    // and the eleventh is ignored. The line ends are mixed on purpose, and a carriage return must
    // not end up in an id.
    const std::string lines = "a,b\n"                                               // short
                              "Cy,user_icon_01,0,5,5,3,1710230000,2,0\n"             // nine fields
                              "Di,user_icon_02,0,7,7,1,1710230000,3,0,,extra\r\n"    // eleven: ten are read
                              "Ed,abc,0,1,1,4,1710230000,4,0,\n"                     // icon too short
                              + good + "\r\n" +
                              "Ann,user_icon_03,0,4,4,5,1710239000,5,1,\n";
    PF::save_string("pub_save_race_type_cup_rank.save", file_with(lines));
    start();
    UserRaceInfo& cup = race("race_type_cup_rank");
    ASSERT_EQ(cup.list_user.size(), 3u);
    EXPECT_EQ(cup.list_user[0].user_name, "Bo");
    EXPECT_EQ(cup.list_user[0].user_id, "u77");
    EXPECT_EQ(cup.list_user[0].is_vip, 1);
    EXPECT_EQ(cup.list_user[0].score_shown, 8);
    EXPECT_EQ(cup.list_user[1].user_name, "Di");
    EXPECT_EQ(cup.list_user[1].user_id, "");
    EXPECT_EQ(cup.race_score_self, 4);
    // The end is taken from the file and not worked out again: a cup period opened on this Tuesday
    // would end at the start of 14 March, a day before the one stored here.
    EXPECT_EQ(cup.race_time_end, 1710460800);
    EXPECT_EQ(cup.rank_self, 3);
    // Dropping single lines does not count as a damaged file, so no copy is put aside while the
    // rest can be read.
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "pub_save_race_type_cup_rank.save.corrupt"));
}

TEST_F(RaceTest, AFileThatYieldsNothingIsKeptAsideAndTheRaceStartsAfresh) {
    const std::string junk = "\x01\x02 not a race save at all";
    PF::save_string("pub_save_race_type_week_rank.save", junk);
    start();
    UserRaceInfo& week = race("race_type_week_rank");
    EXPECT_EQ(week.race_entry_state, 0);
    // Nothing could be read, so the race is not entered and its list holds the player alone; the
    // opponents come with a new entry.
    ASSERT_EQ(week.list_user.size(), 1u) << "only the player";
    at(2024, 3, 12, 10, 0);
    ASSERT_TRUE(enter(week));
    // The folder is read directly below, so waiting saves are written out first. By then the race
    // has been entered and saved again, which shows that the new save leaves the copy put aside
    // untouched.
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(writableDir().read("pub_save_race_type_week_rank.save.corrupt"), junk);
    EXPECT_NE(saved(week).find("[race_entry_state]1[race_entry_state]"), std::string::npos);
}

TEST_F(RaceTest, HostileValuesInASaveCannotShiftItOrOverflow) {
    at(2024, 3, 12, 10, 0);
    // The name and the id carry the brackets that mark tags, two numbers have twenty digits and so
    // do not fit in 64 bits, and one number is a plain negative.
    const std::string lines =
        "X[a]Y,user_icon_09,7,99999999999999999999,-5,3,-99999999999999999999,999999999999,7,[id]\n";
    std::string text = file_with(lines);
    PF::replaceall(text, "[race_score_self]4[race_score_self]", "[race_score_self]99999999999[race_score_self]");
    PF::save_string("pub_save_race_type_cup_rank.save", text);
    start();
    UserRaceInfo& cup = race("race_type_cup_rank");
    // 99999999999 does not fit in 32 bits and is held at the largest value, 2147483647. Adding 5
    // to it below must leave it there and not wrap to a negative score.
    EXPECT_EQ(cup.race_score_self, 2147483647);
    cup.of_succ_add_score(5);  // no overflow (the sanitizers watch)
    EXPECT_EQ(cup.race_score_self, 2147483647);
    // The second restart reads what the game wrote after the first one, so the checks below cover
    // the saved form of the cleaned values and not just the loaded one.
    start();
    UserRaceInfo& again = race("race_type_cup_rank");
    ASSERT_EQ(again.list_user.size(), 2u) << "the hostile line and the player's";
    for (const UserInfo& u : again.list_user) {
        EXPECT_EQ(u.user_name.find_first_of("[],"), std::string::npos);
        EXPECT_EQ(u.user_id.find_first_of("[],"), std::string::npos);
        EXPECT_GE(u.score, 0);
        EXPECT_GE(u.update_time, 0);
    }
}

TEST_F(RaceTest, ALostOrHandledRaceStartsAsNotEnteredAfterARestart) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& cup = race("race_type_cup_rank");
    ASSERT_TRUE(enter(cup));
    // The cup entered on Tuesday ends at the start of 14 March, so the restart comes an hour after
    // its end, with the player still at 0 points.
    at(2024, 3, 14, 1, 0);  // its end has passed with no points
    start();
    EXPECT_EQ(race("race_type_cup_rank").race_entry_state, 0);
    EXPECT_NE(saved(race("race_type_cup_rank")).find("[race_entry_state]0[race_entry_state]"), std::string::npos)
        << "rewritten";
}

// A won server race keeps its award over a restart: the ranks, which are
// not saved, are worked out before the race is judged lost.
TEST_F(RaceTest, AWonServerRaceKeepsItsAwardOverARestart) {
    at(2024, 3, 12, 10, 0);
    UserRaceInfo& week = race("race_type_week_rank");
    ASSERT_TRUE(enter(week));
    week.server_room_id = "room3";
    week.of_succ_add_score(5);
    // The player has 5 points and everyone else gets 1, so first place is certain. Writing the
    // scores directly skips the ranking, which is why the sort has to come before the save.
    for (UserInfo& u : week.list_user)
        if (!u.is_self) u.score = 1;
    week.of_sort_user_by_score();
    week.of_save_race_info();
    at(2024, 3, 17, 9, 0);
    start();
    UserRaceInfo& after = race("race_type_week_rank");
    ASSERT_EQ(after.of_get_race_state(), race_state_won);
    EXPECT_EQ(after.rank_self, 1);
    const int64_t hammers = count("hammer");
    EXPECT_EQ(after.of_race_award_do().skin, "skin_purple");
    EXPECT_EQ(count("hammer"), hammers + 1);
    // Once the award is taken the race no longer counts as won, so the same win cannot be paid out
    // twice.
    EXPECT_EQ(after.of_get_race_state(), race_state_lost) << "handled";
}

}  // namespace
