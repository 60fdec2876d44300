// The pass model: its ladder, seasons, the reach rule, the two tracks and its save.
#include <filesystem>

#include "EventModelTest.h"
#include "engine/Log.h"
#include "event/ForestParkManager.h"
#include "event/GoldenTicketManager.h"
#include "event/ReduzValentine.h"
#include "manager/ReduzMagic.h"

namespace {

// Plays the pass model through its manager: a test lays down a ladder asset or takes the shipped
// one, starts a season, adds tickets, then reads the rows, the track, the lives and the save.
// Earned tickets go to ticket_count, but rows become claimable from ticket_count_shown, so a test
// that wants claimable rows calls show_tickets after of_add_ticket. Time moves only when a test
// sets or advances the clock. A restart is new_process, and a test that edits a save on disk
// flushes first.
constexpr int64_t kSeason = 2592000;

std::string ladder(const std::string& lines) { return "[award_list]\n" + lines + "\n[award_list]"; }

class PassModelTest : public EventModelTest {
protected:
    // Looked up through g at each call and not held, so a test can go on using pass() after
    // new_process.
    GoldenTicketManager& pass() { return *g->golden_ticket; }
    // The ladder asset, read as the start-up reads it.
    void use_ladder(const std::string& lines) {
        asset("config/config_golden_ticket.txt", ladder(lines));
        pass().of_load_config_golden_ticket();
    }
    // A season started now, with level index 18 passed.
    void start_season() {
        levels_won(20);
        // of_start_golden_ticket starts nothing when no season may start, so the condition is
        // checked first. A failed assertion here leaves only this helper; the calling test runs
        // on.
        ASSERT_TRUE(pass().of_need_start_golden_ticket());
        pass().of_start_golden_ticket();
    }
    // The pass dialog's part: the tickets shown, the rows reached.
    void show_tickets() {
        // The count has to be copied first: the refresh compares the rows with the shown tickets,
        // and with the old count it would reach no new row.
        pass().ticket_count_shown = pass().ticket_count;
        pass().of_refresh_award_state();
    }
};

TEST_F(PassModelTest, RowsRunFromTheTicketsBeforeThemAndASeasonLastsThirtyDays) {
    use_ladder("5 :: coin_little,10 :: coin_big,50\n0::hammer,1::bomb,1\n10::coin_little,20::coin_big,60::12\nbad::line");
    ASSERT_EQ(pass().rows.size(), 3u) << "a line of fewer than three parts is no row";
    // The tickets per row are 5, 0 and 10, so the running total goes 5, 5, 15. Row 0 spans 1 to 5,
    // row 2 spans 6 to 15, and the row of 0 tickets between them starts and ends on the total
    // before it, 5.
    const int64_t from_to[3][2] = {{1, 5}, {5, 5}, {6, 15}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pass().rows[i].ticket_from, from_to[i][0]) << i;
        EXPECT_EQ(pass().rows[i].ticket_to, from_to[i][1]) << i;
    }
    EXPECT_EQ(pass().rows[0].award_normal, "coin_little,10") << "spaces are dropped";
    // Row 2 is the only row with a fourth part, 12, and its icons are box 1 for the free track and
    // box 2 for the VIP one. The other rows show that the part may be left out.
    EXPECT_EQ(pass().rows[2].icon_normal, "baby/task_icon/award/wood_box1.png");
    EXPECT_EQ(pass().rows[2].icon_vip, "baby/task_icon/award/wood_box2.png");

    const int64_t t = plat::Clock::now();
    start_season();
    EXPECT_EQ(pass().golden_time_end, t + kSeason);
    // The end is inclusive: at exactly t + 2592000 (30 days of 86400 seconds) the season still
    // runs though its time text is empty, and one second later it is over and tickets are turned
    // away.
    plat::Clock::set(t + kSeason);
    EXPECT_TRUE(pass().of_is_golden_ticket_doing());
    EXPECT_EQ(pass().of_get_golden_ticket_time_left_string(), "") << "no time left at the last second";
    plat::Clock::set(t + kSeason + 1);
    EXPECT_FALSE(pass().of_is_golden_ticket_doing());
    EXPECT_EQ(pass().of_add_ticket(3), 0);
    EXPECT_EQ(pass().ticket_count, 0);
}

TEST_F(PassModelTest, ShownTicketsReachRowsAndTheVipTrackOpensTheReachedOnes) {
    use_ladder("5::coin_little,10::coin_big,50\n0::hammer,1::bomb,1\n10::coin_little,20::coin_big,60");
    start_season();
    EXPECT_EQ(pass().of_add_ticket(5), 5);
    EXPECT_EQ(pass().rows[0].state_normal, 0) << "tickets reach rows only once shown";
    show_tickets();
    EXPECT_EQ(pass().rows[0].state_normal, 1);
    EXPECT_EQ(pass().rows[1].state_normal, 1) << "a row of 0 tickets comes with the one before";
    EXPECT_EQ(pass().rows[2].state_normal, 0);
    // States are 0 for locked, 1 for claimable and 2 for claimed. Row 0 is marked by hand so that
    // the switch to VIP below has a claim it could overwrite.
    pass().rows[0].state_normal = 2;  // claimed
    for (const GoldenTickectOneInfo& row : pass().rows) EXPECT_EQ(row.state_vip, 0);

    pass().of_set_vip_mode();
    EXPECT_EQ(pass().current_mode, 1);
    EXPECT_EQ(pass().rows[0].state_normal, 2) << "a claim stays claimed";
    EXPECT_EQ(pass().rows[0].state_vip, 1);
    EXPECT_EQ(pass().rows[1].state_vip, 1);
    EXPECT_EQ(pass().rows[2].state_vip, 0) << "unreached rows stay locked";
    // Row 1 counts on the free track and rows 0 and 1 on the VIP one, which makes 3. The free
    // award of row 0 is claimed and row 2 is unreached, so neither counts.
    EXPECT_EQ(pass().of_get_golden_ticket_award_count(), 3);
    EXPECT_FALSE(pass().of_need_show_golden_ticket_purchase()) << "bought";
}

TEST_F(PassModelTest, TheSaveReadsBackAndAShortStateListLeavesTheRestAtZero) {
    use_ladder("5::coin_little,10::coin_big,50\n5::hammer,1::bomb,1\n5::coin_little,20::coin_big,60");
    start_season();
    pass().of_add_ticket(12);
    pass().of_save_golden_ticket();
    new_process();
    EXPECT_EQ(pass().ticket_count, 12);
    EXPECT_EQ(pass().ticket_count_shown, 0);
    EXPECT_GT(pass().golden_time_end, plat::Clock::now());

    flush();
    std::string text = PF::read_string("pub_data_golden_ticket");
    // No ticket was shown, so the saved list is three zeros and the search text matches. The new
    // list splits into 2, 1 and an empty piece, and the states read back come from it, though the
    // shown count is still 0.
    PF::replaceall(text, "[award_normal_award_state]0,0,0,[award_normal_award_state]",
                   "[award_normal_award_state]2,1,[award_normal_award_state]");
    writableDir().write("pub_data_golden_ticket", text);
    new_process();
    EXPECT_EQ(pass().rows[0].state_normal, 2);
    EXPECT_EQ(pass().rows[1].state_normal, 1);
    EXPECT_EQ(pass().rows[2].state_normal, 0) << "the empty piece after the last comma reads 0";
}

TEST_F(PassModelTest, ASaveThatDoesNotReadIsKeptAsideAndTheModelStartsEmpty) {
    writableDir().write("pub_data_golden_ticket", "garbage garbage garbage garbage");
    new_process();
    EXPECT_EQ(pass().golden_time_end, 0);
    EXPECT_TRUE(pass().rows.size() >= 31u) << "the shipped ladder";
    // The copy is looked for only after a save has been written, since that save puts new text
    // under the name the unreadable one had.
    pass().of_save_golden_ticket();
    flush();
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "/pub_data_golden_ticket.corrupt"));
}

TEST_F(PassModelTest, UnshownTicketsAreNotWipedByANewSeason) {
    use_ladder("10::coin_little,10::coin_big,50\n10::hammer,1::bomb,1");
    start_season();
    pass().of_add_ticket(15);
    plat::Clock::advance(kSeason + 1);
    // Row 0 ends at 10 tickets and row 1 at 20, so the 15 earned reach one row. It counts here
    // although its state is still 0, and that is what holds back the next season until the tickets
    // are shown and the row is claimed.
    EXPECT_EQ(pass().of_get_golden_ticket_award_count(), 1) << "the row the tickets reach";
    EXPECT_FALSE(pass().of_need_start_golden_ticket());
    EXPECT_TRUE(pass().of_need_show_golden_ticket_button());
    EXPECT_TRUE(pass().of_need_show_golden_ticket_purchase());
    show_tickets();
    EXPECT_EQ(pass().rows[0].state_normal, 1);
    pass().rows[0].state_normal = 2;
    EXPECT_TRUE(pass().of_need_start_golden_ticket()) << "nothing left: the next season may start";
}

// With or without the VIP track: the box can be claimed either way.
TEST_F(PassModelTest, AnUnclaimedSafeBoxKeepsTheSeasonFromEnding) {
    use_ladder("10::coin_little,10::coin_big,50");
    for (bool vip : {true, false}) {
        SCOPED_TRACE(vip ? "VIP" : "free track only");
        plat::Clock::advance(kSeason + 1);
        // State 1 is a claimed box, which cannot block the start. The start itself puts the state
        // back to unclaimed, so the box filled below can hold the season open.
        pass().safe_box_award_state = 1;
        start_season();
        if (vip) pass().of_set_vip_mode();
        pass().safe_box_coin_count = 100;
        EXPECT_EQ(pass().of_get_golden_ticket_award_count(), 0) << "below the cap while the season runs";
        plat::Clock::advance(kSeason + 1);
        EXPECT_EQ(pass().of_get_golden_ticket_award_count(), 1);
        EXPECT_FALSE(pass().of_need_start_golden_ticket());
        EXPECT_TRUE(pass().of_need_show_golden_ticket_button());
        // Called although the check above refused: the start has to apply the same rule itself, or
        // the 100 coins would be lost.
        pass().of_start_golden_ticket();
        EXPECT_EQ(pass().safe_box_coin_count, 100) << "no new season wipes it";
        pass().safe_box_award_state = 1;
        EXPECT_TRUE(pass().of_need_start_golden_ticket());
    }
}

// A save too short to hold a record, or one with no record, read over a
// live season (as the account restore reads one): kept aside, and the pass
// starts from a fresh install's values.
TEST_F(PassModelTest, ASaveTooShortOrWithoutARecordLoadedOverALiveSeasonGivesTheDefaults) {
    use_ladder("10::coin_little,10::coin_big,50");
    for (const char* text : {"[ticket_count]9", "no record of the pass in this text at all"}) {
        SCOPED_TRACE(text);
        plat::Clock::advance(kSeason + 1);
        start_season();
        pass().of_add_ticket(15);
        show_tickets();
        pass().of_set_vip_mode();
        // Whatever is still queued is written before the file is replaced, so that it cannot land
        // later over the text under test.
        flush();
        writableDir().write("pub_data_golden_ticket", text);
        writableDir().remove("pub_data_golden_ticket.corrupt");
        // Loads into the live object, with 15 tickets and the VIP track still in memory. Each
        // value must be put back by the load itself, the wallet's max_life included, which goes
        // from 8 to 5.
        pass().of_load_golden_ticket();
        EXPECT_EQ(pass().golden_time_end, 0);
        EXPECT_EQ(pass().ticket_count, 0);
        EXPECT_EQ(pass().current_mode, 0);
        EXPECT_EQ(pass().rows[0].state_normal, 0);
        EXPECT_EQ(g->magic->max_life, 5);
        pass().of_save_golden_ticket();
        flush();
        EXPECT_EQ(writableDir().read("pub_data_golden_ticket.corrupt"), text);
    }
}

// The valentine window follows the same rule.
TEST_F(PassModelTest, AValentineSaveThatDoesNotReadGivesNoWindow) {
    ReduzValentine& valentine = *g->valentine;
    for (const char* text : {"[time_]1", "nothing of the valentine here"}) {
        SCOPED_TRACE(text);
        // Started first, so that the zeros expected below are the work of the load.
        valentine.of_start_valentine();
        flush();
        writableDir().write(valentine.save_file, text);
        writableDir().remove(valentine.save_file + ".corrupt");
        valentine.of_load();
        EXPECT_EQ(valentine.time_begin, 0);
        EXPECT_EQ(valentine.time_end, 0);
        valentine.of_save();
        flush();
        EXPECT_EQ(writableDir().read(valentine.save_file + ".corrupt"), text);
    }
}

TEST_F(PassModelTest, MaxLivesFollowTheTrackAtEverySeasonStartAndModeChange) {
    use_ladder("10::coin_little,10::coin_big,50");
    start_season();
    EXPECT_EQ(g->magic->max_life, 5);
    pass().of_set_vip_mode();
    EXPECT_EQ(g->magic->max_life, 8);
    new_process();
    EXPECT_EQ(g->magic->max_life, 8) << "a VIP season read back";
    plat::Clock::advance(kSeason + 1);
    levels_won(20);
    // The VIP season earned no tickets and put nothing in the box, so nothing is left to claim and
    // the start goes through.
    pass().of_start_golden_ticket();
    EXPECT_EQ(pass().current_mode, 0);
    EXPECT_EQ(g->magic->max_life, 5) << "the next season starts on the free track";
}

TEST_F(PassModelTest, ASeasonNeedsTheMainLevelsAndLevelIndexNineteen) {
    // The helper takes a count and level indexes start at 0: 19 wins end at index 18, 20 wins at
    // index 19, the first that is enough.
    levels_won(19);
    EXPECT_FALSE(pass().of_need_start_golden_ticket()) << "index 18 is the highest passed";
    levels_won(20);
    EXPECT_TRUE(pass().of_need_start_golden_ticket());
    g->model = "002";
    EXPECT_FALSE(pass().of_need_start_golden_ticket());
    pass().of_start_golden_ticket();
    EXPECT_EQ(pass().golden_time_end, 0) << "no season starts when none may";
}

TEST_F(PassModelTest, ARowShowsItsSingleGoodOrItsBoxAndNothingForAnAwardThatDoesNotRead) {
    GoldenTickectOneInfo row;
    row.icon_normal = "baby/task_icon/award/wood_box3.png";
    struct Case {
        const char* award;
        const char* icon;
    } cases[] = {{"coin_little,10;hammer,1", "baby/task_icon/award/wood_box3.png"},
                 {"nonsense,1;hammer,1", ""},
                 {"", ""}};
    // An award of several goods shows the row's box, but only if its goods read: the unknown first
    // good of the second case gives no icon at all, not the box.
    for (const Case& c : cases) {
        row.award_normal = c.award;
        EXPECT_EQ(row.of_get_award_icon_png_normal(), c.icon) << c.award;
    }
    row.award_normal = "hammer,1";
    EXPECT_EQ(row.of_get_award_icon_png_normal(), struct_award_info("hammer", 1, 0).of_get_award_png());
}

// A table that gives nothing says so, naming its file.
TEST_F(PassModelTest, ThePassLadderAndTheForestParkWarnNamingTheirFileWhenTheyGiveNothing) {
    for (const char* text : {"", "[award_list]\nnot a row\n[award_list]"}) {
        SCOPED_TRACE(text);
        asset("config/config_golden_ticket.txt", text);
        asset("config/config_forest_park.txt", text);
        // Cleared in each round, or the warnings of the empty text would also satisfy the checks
        // for the block without a row.
        plat::clearLoggedWarnings();
        pass().of_load_config_golden_ticket();
        g->forest_park->of_load_config_forest_park();
        EXPECT_TRUE(pass().rows.empty());
        EXPECT_TRUE(warned_about("config/config_golden_ticket.txt"));
        EXPECT_TRUE(warned_about("config/config_forest_park.txt"));
    }
}

}  // namespace
