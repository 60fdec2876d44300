// The competition against generated rivals, as a model.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "EventModelTest.h"
#include "event/ReduzCompetition.h"
#include "support/TestDays.h"

namespace {

// Serves both as the key for PF::read_string and as the file name under the writable path.
const char kSave[] = "pub_save_ReduzCompetition_1";

// Wraps the lines as the single string of a property list. They go in unescaped, so they must not
// hold characters that mean something in XML, such as & or <.
std::string rival_list(const std::string& lines) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>list_names</key>\n<string>" +
           lines + "</string>\n</dict>\n</plist>\n";
}

// The model is driven by hand through a set clock: start a competition, add the player's points,
// let the rivals step, then finish. Tests about ranks replace the generated rivals with a fixed
// board, and tests about saving use flush() and new_process() to go through the disk.
class CompetitionModelTest : public EventModelTest {
protected:
    ReduzCompetition& competition() { return *g->competition; }
    // The rivals' scores, best first.
    std::vector<int> scores() {
        std::vector<int> s;
        for (const ReduzCompetitionRow& r : competition().list_row) s.push_back(r.score);
        return s;
    }
    // A board of rivals with these scores (best first), none moved for now.
    void board(const std::vector<int>& rival_scores, int self) {
        // The rows are stored as given and nothing sorts them here, so callers must pass the
        // scores from high to low.
        competition().list_row.clear();
        for (int s : rival_scores) {
            ReduzCompetitionRow row;
            row.name = "r" + std::to_string(s);
            row.score = s;
            row.time_last_step = plat::Clock::now();
            competition().list_row.push_back(row);
        }
        competition().score_self = self;
    }
};

TEST_F(CompetitionModelTest, ACompetitionRunsADayPaysOnceAfterItAndStoresItsNextStarts) {
    testsupport::setDay(2024, 5, 1);
    const int64_t t = plat::Clock::now();
    EXPECT_FALSE(competition().of_need_start_competition());
    competition().of_start_competition(42);
    EXPECT_FALSE(competition().of_need_start_competition()) << "never, in any state";
    EXPECT_EQ(competition().level_begin, 42);
    // Counted from the start, two days ahead. Finishing later replaces it with one day after the
    // prize is collected.
    EXPECT_EQ(competition().time_next_competition_begin, t + 172800);

    struct Edge {
        int64_t at;
        bool running, over;
    } edges[] = {{t - 1, false, false}, {t, true, false}, {t + 86400, true, false}, {t + 86401, false, true}};
    // A competition still runs in its last second, t + 86400, and is over one second later. Before
    // its start it is neither running nor over, even though its state is already set.
    for (const Edge& e : edges) {
        plat::Clock::set(e.at);
        EXPECT_EQ(competition().is_in_competing(), e.running) << e.at - t;
        EXPECT_EQ(competition().is_need_award(), e.over) << e.at - t;
    }
    // The clock goes back to the last running second. Finishing too early must return nothing and
    // leave the state at 1, or the prize could never be collected.
    plat::Clock::set(t + 86400);
    EXPECT_EQ(competition().of_finish_competition(), "") << "not over yet";
    EXPECT_EQ(competition().competition_state, 1);

    // 750 points stand behind 900 and 800 and ahead of 700, so the zero-based rank is 2.
    board({900, 800, 700}, 750);
    // Collected 3600 seconds after the end. The next start counts from this moment and not from
    // the end: t + 90000 + 86400.
    plat::Clock::set(t + 90000);
    EXPECT_EQ(competition().of_finish_competition(), ReduzCompetition::of_get_award_by_rank(2));
    EXPECT_EQ(competition().competition_state, 0);
    EXPECT_EQ(competition().time_next_competition_begin, t + 90000 + 86400);
    EXPECT_EQ(competition().of_finish_competition(), "") << "collected";
}

TEST_F(CompetitionModelTest, TheRivalListGivesAtMostTwentyNineRivalsInItsOrderWithoutSpaces) {
    competition().of_start_competition(1);
    // Works on a copy, so that sorting for the check leaves the model's own order alone.
    std::vector<ReduzCompetitionRow> rows = competition().list_row;
    ASSERT_EQ(rows.size(), 29u) << "of the 40 shipped lines";
    // spare_a counts the rivals kept before each one.
    std::sort(rows.begin(), rows.end(),
              [](const ReduzCompetitionRow& a, const ReduzCompetitionRow& b) { return a.spare_a < b.spare_a; });
    const std::string list = plat::FileUtils::getInstance()->getStringFromFile("config/xml_name_list.plist");
    size_t at = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first rival gets 2400, and each one kept after it 300 more, so the third has 3000. A
        // rejected line leaves no gap in these numbers.
        EXPECT_EQ(rows[i].spare_a, 2400 + 300 * static_cast<int64_t>(i));
        // Each search begins inside the line found before it, so a name that stands earlier in the
        // file isn't found and the order is proved. The line break and the comma around the name
        // keep it from matching a part of another one.
        const size_t found = list.find("\n" + rows[i].name + ",", at);
        ASSERT_NE(found, std::string::npos) << rows[i].name << " in file order";
        at = found + 1;
        EXPECT_GE(rows[i].score, 0);
        EXPECT_LT(rows[i].score, 20);
        EXPECT_GE(rows[i].spare_b, 50);
        EXPECT_LT(rows[i].spare_b, 100);
    }

    std::string ten;
    // Each line has a space inside the name and a fourth piece. The name should come out as
    // AnnLee0 to AnnLee9, and the extra piece should do no harm.
    for (int i = 0; i < 10; ++i) ten += "Ann Lee" + std::to_string(i) + ",2,us,extra\n";
    asset(ReduzCompetition::kRivalList, rival_list(ten + "x,1\nBobby,1\n"));
    // Starting again replaces the rivals of the competition before, so the count below contains
    // none of the 29 from above.
    competition().of_start_competition(1);
    ASSERT_EQ(competition().list_row.size(), 10u) << "a short line and one of two pieces are left out";
    for (const ReduzCompetitionRow& r : competition().list_row) {
        EXPECT_EQ(r.name.rfind("AnnLee", 0), 0u) << r.name;
        EXPECT_EQ(r.head_kind, "2");
        EXPECT_EQ(r.country_code, "us");
    }

    // A valid property list without the expected key gives no rivals, yet the competition still
    // starts and can be finished.
    asset(ReduzCompetition::kRivalList, "<plist version=\"1.0\"><dict><key>other</key><string>a,b,c</string></dict></plist>");
    competition().of_start_competition(1);
    EXPECT_TRUE(competition().list_row.empty());
    EXPECT_EQ(competition().of_get_self_rank_index(), 0);
    plat::Clock::advance(86401);
    // With nobody ahead the player's rank is 0, so an empty board pays the first prize.
    EXPECT_EQ(competition().of_finish_competition(), ReduzCompetition::of_get_award_by_rank(0));
    EXPECT_EQ(competition().of_finish_competition(), "") << "collected";
}

TEST_F(CompetitionModelTest, ThePlayerRanksBehindRivalsWithMorePointsAndAheadOfEqualOnes) {
    struct Case {
        int self;
        long rank;
    } cases[] = {{60, 0}, {50, 0}, {45, 1}, {40, 1}, {35, 3}, {10, 4}};
    // The rank is the number of rivals with strictly more points. 40 points against 50, 40, 40, 30
    // give rank 1, ahead of both equal rivals, while 35 falls behind all three and gives 3. The
    // last place equals the number of rivals, here 4.
    for (const Case& c : cases) {
        board({50, 40, 40, 30}, c.self);
        EXPECT_EQ(competition().of_get_self_rank_index(), c.rank) << c.self;
    }
    board({}, 0);
    EXPECT_EQ(competition().of_get_self_rank_index(), 0);
}

TEST_F(CompetitionModelTest, TheFinalRankPicksThePrize) {
    const char* top3 = "life_unlimited,6;coin_big,200;beforelineline,1;beforebombbomb,1";
    struct Case {
        long rank;
        std::string award;
    } cases[] = {{0, "life_unlimited,12;coin_big,300;beforelineline,2;beforebombbomb,2;beforesame,2"},
                 {1, "life_unlimited,6;coin_big,300;beforelineline,2;beforebombbomb,2"},
                 {2, top3},
                 {3, "life_unlimited,3;coin_big,200"},
                 {9, "life_unlimited,3;coin_big,200"},
                 {10, "life_unlimited,1;coin_little,50"},
                 {28, "life_unlimited,1;coin_little,50"}};
    // Ranks count from 0. The first three have a prize each, then ranks 3 to 9 share one and those
    // from 10 on another; both edges of the middle band are checked.
    for (const Case& c : cases) EXPECT_EQ(ReduzCompetition::of_get_award_by_rank(c.rank), c.award) << c.rank;
}

TEST_F(CompetitionModelTest, RivalsMoveAtMostEverySixHundredSecondsAndNotAfterAStepPastTheEnd) {
    const int64_t t = plat::Clock::now();
    competition().of_start_competition(1);
    competition().of_add_score_self(50, 1);
    // More than 600 seconds after the start, so every rival takes a step and is stamped with the
    // same time.
    plat::Clock::set(t + 3600);
    competition().of_cal_score_machine(true, 1);
    for (const ReduzCompetitionRow& r : competition().list_row) EXPECT_EQ(r.time_last_step, t + 3600);
    const std::vector<int> moved = scores();
    // One second short of the interval, measured from the last step and not from the start.
    // Neither a score nor a stamp may change.
    plat::Clock::set(t + 3600 + 599);
    competition().of_cal_score_machine(true, 1);
    EXPECT_EQ(scores(), moved);
    EXPECT_EQ(competition().list_row[0].time_last_step, t + 3600) << "599 s later: untouched";
    plat::Clock::set(t + 3600 + 600);
    competition().of_cal_score_machine(true, 1);
    EXPECT_EQ(competition().list_row[0].time_last_step, t + 4200);

    // The last step before this one lies inside the day, so one more is allowed although the day
    // is over. Its stamp is then past the end, and that stops all further steps.
    plat::Clock::set(t + 86401);
    competition().of_cal_score_machine(true, 1);
    EXPECT_EQ(competition().list_row[0].time_last_step, t + 86401) << "one step after the end";
    const std::vector<int> last = scores();
    plat::Clock::set(t + 86401 + 5000);
    competition().of_cal_score_machine(true, 1);
    EXPECT_EQ(scores(), last);
    EXPECT_EQ(competition().list_row[0].time_last_step, t + 86401) << "frozen";
    const std::vector<int> before = scores();
    competition().competition_state = 0;
    plat::Clock::set(t + 1000);
    competition().of_cal_score_machine(true, 1);
    EXPECT_EQ(scores(), before) << "nothing moves while idle";
}

TEST_F(CompetitionModelTest, LeadersJumpAboveThePlayerByLessThanAFifthAndTheOthersCreepUp) {
    // A fixed seed makes the rivals' draws the same in each run.
    std::srand(5);
    const int64_t t = plat::Clock::now();
    competition().of_start_competition(1);
    competition().of_add_score_self(100, 1);
    // One level in the first 600 s + an hour: 20 levels a day, so 10 leaders.
    plat::Clock::set(t + 600);
    const std::vector<int> before = scores();
    competition().of_cal_score_machine(false, 1);
    int leaders = 0;
    for (int s : scores()) {
        // Rivals start below 20, so a score of at least the player's 100 marks one that has jumped
        // ahead.
        if (s >= 100) {
            ++leaders;
            EXPECT_LT(s, 120);
        }
    }
    EXPECT_EQ(leaders, 10);
    // Saves are not sure to be on the disk before the flush, so the file is looked for after it.
    flush();
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "/" + kSave)) << "the start and the points saved";

    // Thirty levels a day and more: every rival only creeps towards the player.
    competition().of_start_competition(1);
    // Thirty levels of 4 points give the player 120, the ceiling that no creeping rival may pass.
    for (int i = 0; i < 30; ++i) competition().of_add_score_self(4, i);
    plat::Clock::set(t + 1200);
    std::vector<int> low = scores();
    competition().of_cal_score_machine(false, 1);
    std::vector<int> high = scores();
    // The rivals may change places on the board, so the scores are compared by size and not by
    // row. If every rival only rises, the lowest, the second lowest and so on can't fall either.
    std::sort(low.begin(), low.end());
    std::sort(high.begin(), high.end());
    // Guards against a step that does nothing, which would satisfy both limits in the loop.
    bool any_moved = false;
    for (size_t i = 0; i < high.size(); ++i) {
        EXPECT_LE(high[i], 120);
        EXPECT_GE(high[i], low[i]);
        any_moved = any_moved || high[i] > low[i];
    }
    EXPECT_TRUE(any_moved);
}

TEST_F(CompetitionModelTest, AFreshInstallAndPointlessLevelsWriteNoSave) {
    new_process();
    // Any save still waiting would be written here, so a missing file shows that merely starting
    // up asks for none.
    flush();
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "/" + kSave));
    // Zero or negative points must not count the level either, or levels without points would
    // speed up the reckoning of levels a day.
    competition().of_add_score_self(0, 3);
    competition().of_add_score_self(-4, 3);
    flush();
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "/" + kSave));
    EXPECT_EQ(competition().level_count, 0);
}

TEST_F(CompetitionModelTest, TheSaveReadsBackByteForByte) {
    testsupport::setDay(2024, 7, 9);
    competition().of_start_competition(17);
    competition().of_add_score_self(12, 18);
    plat::Clock::advance(700);
    competition().of_cal_score_machine(true, 18);
    // Histories with several entries, one of them negative, make the list records part of the
    // comparison.
    competition().list_history_score = {3, -5};
    competition().list_history_rank = {7};
    competition().of_save_data();
    flush();
    const std::string written = PF::read_string(kSave);
    // A list record puts a comma after every entry, the last one included. Reading must not take
    // the empty piece after it for another entry.
    EXPECT_NE(written.find("[list_history_score]3,-5,[list_history_score]\r\n\n"), std::string::npos);
    new_process();
    EXPECT_EQ(competition().competition_state, 1);
    EXPECT_EQ(competition().score_self, 12);
    EXPECT_EQ(competition().level_count, 1);
    EXPECT_EQ(competition().level_end, 18);
    EXPECT_EQ(competition().list_row.size(), 29u);
    // Saving what was just loaded has to give the same bytes, so a field dropped or changed by
    // reading shows up even if no line above names it.
    competition().of_save_data();
    flush();
    EXPECT_EQ(PF::read_string(kSave), written);
}

TEST_F(CompetitionModelTest, BrokenRowsAreDroppedAndASaveThatDoesNotReadIsKeptAside) {
    writableDir().write(kSave,
                        "[competition_state]1[competition_state]\r\n\n[score_self]9[score_self]\r\n\n"
                        "[list_row]An na,2,de,40,1,2,3\nbroken,1,us\n\nBo,1,fr,5,1,2,3,9,9\n[list_row]\r\n\n");
    new_process();
    // The row with three pieces and the empty line are dropped. Anna loses her space, and Bo keeps
    // his first seven pieces, the seventh being spare_b with 3, while the two extra ones are
    // ignored.
    ASSERT_EQ(competition().list_row.size(), 2u);
    EXPECT_EQ(competition().list_row[0].name, "Anna");
    EXPECT_EQ(competition().list_row[0].score, 40);
    EXPECT_EQ(competition().list_row[1].spare_b, 3);
    EXPECT_EQ(competition().score_self, 9);
    EXPECT_EQ(competition().time_end, 0) << "a missing record reads 0";

    // Record markers inside a value would shadow the records after them once written back.
    writableDir().write(kSave,
                        "[competition_state]1[competition_state]\r\n[competition_type]x[score_self]50[score_self]"
                        "[competition_type]\r\n[score_self]9[score_self]\r\n"
                        "[list_row]Ann,2,de,40,1,2,3\nB[score_self]77,1,fr,5,1,2,3\n[list_row]\r\n");
    new_process();
    // The value holding a marker is refused and the default stands in its place; the row with a
    // marker in its name is dropped whole.
    EXPECT_EQ(competition().competition_type, "line");
    ASSERT_EQ(competition().list_row.size(), 1u);
    competition().of_save_data();
    flush();
    const std::string written = PF::read_string(kSave);
    // The test doesn't fix which of the two scores is read, just that it stays the same over a
    // save and a reload.
    const int32_t score = competition().score_self;
    new_process();
    EXPECT_EQ(competition().score_self, score);
    competition().of_save_data();
    flush();
    EXPECT_EQ(PF::read_string(kSave), written);

    writableDir().write(kSave, "not a competition at all");
    new_process();
    EXPECT_EQ(competition().competition_state, 0);
    EXPECT_EQ(competition().competition_type, "line");
    // Saving is the step that could overwrite the unreadable file, so the copy is looked for after
    // it. Until then the model works with its defaults.
    competition().of_save_data();
    flush();
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "/" + std::string(kSave) + ".corrupt"));
}

}  // namespace
