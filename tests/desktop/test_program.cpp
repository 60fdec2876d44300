// The desktop program as a user runs it: its folders, lines, exit codes and
// saves, through its command line.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Program.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using namespace program_run;

std::string played(const std::string& folder) { return "--levels 3 --seed 7 --date 20240312 --data " + quoted(folder); }

TEST(DesktopProgram, ThreeLevelsOnANewFolderThenTheNextThreeThenTheSameSignatureFromScratch) {
    testsupport::TempDir first, second;
    const ProgramRun fresh = program(played(first.path()));
    ASSERT_EQ(fresh.status, 0) << fresh.out;
    ASSERT_FALSE(fresh.lines.empty());
    EXPECT_EQ(fresh.lines[0], "fernwhistle: data folder " + first.path() + " (a new game)");
    const std::vector<std::string> levels = fresh.starting("level ");
    ASSERT_EQ(levels.size(), 3u) << fresh.out;
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(levels[n - 1].rfind("level " + std::to_string(n) + ": won, ", 0), 0u) << fresh.out;
    EXPECT_EQ(fresh.starting("played 3 levels, won 3").size(), 1u) << fresh.out;
    const std::vector<std::string> saves = fresh.starting("save files: ");
    ASSERT_EQ(saves.size(), 1u) << fresh.out;
    EXPECT_TRUE(like(saves[0], "save files: # in " + first.path())) << saves[0];
    ASSERT_EQ(fresh.signature().size(), std::string("signature: ").size() + 16) << fresh.out;

    // The same folder again: the returning start, on from level 4.
    const ProgramRun again = program(played(first.path()) + " --verbose");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.lines[0], "fernwhistle: data folder " + first.path() + " (going on from its saves)");
    const std::vector<std::string> more = again.starting("level ");
    ASSERT_FALSE(more.empty()) << again.out;
    EXPECT_EQ(more[0].rfind("level 4: ", 0), 0u) << again.out;
    EXPECT_NE(again.signature(), fresh.signature());
    const std::vector<std::string> named = again.starting("save files: ");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find(" pub_data_stage_001 "), std::string::npos) << named[0];

    // From scratch with the same seed and date: the same lines and saves.
    const ProgramRun repeat = program(played(second.path()));
    ASSERT_EQ(repeat.status, 0) << repeat.out;
    EXPECT_EQ(repeat.starting("level "), levels);
    EXPECT_EQ(repeat.signature(), fresh.signature());
}

TEST(DesktopProgram, ThePlayerEntersTheRacesOnOfferAndSaysHowTheyEnd) {
    testsupport::TempDir first, second;
    const std::string args = "--levels 26 --seed 3 --date 20240312 --data ";
    const ProgramRun run = program(args + quoted(first.path()));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> races = run.starting("race ");
    EXPECT_NE(std::find(races.begin(), races.end(), "race cup_rank: entered, 30 players"), races.end()) << run.out;
    EXPECT_NE(std::find(races.begin(), races.end(), "race continue_pass: entered, 5 players"), races.end()) << run.out;
    bool ended = false;
    for (const std::string& line : run.starting("race continue_pass: "))
        ended = ended || ((line.find(": won, rank ") != std::string::npos || line.find(": lost, rank ") != std::string::npos) &&
                          line.find(" of 5, ") != std::string::npos);
    EXPECT_TRUE(ended) << run.out;
    // A race that a level's result wins is said after that level's line.
    for (size_t i = 0; i < run.lines.size(); ++i) {
        if (run.lines[i].find(": won, rank ") == std::string::npos) continue;
        size_t before = i;
        while (before > 0 && run.lines[before - 1].rfind("race ", 0) == 0) --before;
        ASSERT_GT(before, 0u);
        EXPECT_EQ(run.lines[before - 1].rfind("level ", 0), 0u) << run.lines[i];
    }
    const ProgramRun repeat = program(args + quoted(second.path()));
    EXPECT_EQ(repeat.starting("race "), races);
    EXPECT_EQ(repeat.starting("level "), run.starting("level "));
    EXPECT_EQ(repeat.signature(), run.signature());
}

// The player holds the screens it has seen: a scene or layer made where an
// answered one was freed is a new one (a freed level scene taken for the
// answered one left the player waiting, or a level line with the last one's counts).
// Freed memory is handed out again at once, as in a build without the address
// sanitizer, where the save writer's thread decides which addresses come back.
TEST(DesktopProgram, TwoLongRunsWithOneSeedAndDatePrintTheSameLinesAndSaves) {
    testsupport::TempDir first, second;
    // With this seed, runs that took a new screen for a freed one came apart
    // or gave up after 70 to 110 levels.
    const std::string args = "--levels 120 --seed 4 --date 20240312 --data ";
    const std::string reuse = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:quarantine_size_mb=0:thread_local_quarantine_size_kb=0\"";
    auto a = std::async(std::launch::async, [&] { return program(args + quoted(first.path()), reuse); });
    auto b = std::async(std::launch::async, [&] { return program(args + quoted(second.path()), reuse); });
    const ProgramRun one = a.get(), two = b.get();
    ASSERT_EQ(one.status, 0) << one.out;
    ASSERT_EQ(two.status, 0) << two.out;
    EXPECT_EQ(one.starting("level "), two.starting("level "));
    EXPECT_EQ(one.starting("part built: "), two.starting("part built: "));
    EXPECT_EQ(one.starting("level ").size(), 120u);
    EXPECT_EQ(one.signature(), two.signature());

    // In plain words; a part that comes with its area is not bought.
    for (const char* wrong : {" 1 stars", " 1 moves", "for 0 cash"}) EXPECT_FALSE(one.has(wrong)) << wrong;
    EXPECT_TRUE(one.has(", completed with its area; cash ")) << one.out;
    EXPECT_TRUE(one.has(", 1 star;") || one.has(" 1 move ")) << "a count of one is in the run";
}

// `make run` plays in the player's own game folder: a second run goes on.
TEST(DesktopProgram, TheDefaultFolderIsThePlayersOwnAndASecondRunGoesOnFromTheFirstsLastLevel) {
    testsupport::TempDir home;
    struct Case {
        const char* what;
        std::string env;
        std::string folder;
    };
    for (const Case& c : {Case{"XDG_DATA_HOME", "XDG_DATA_HOME=" + home.path() + "xdg", home.path() + "xdg/fernwhistle/"},
                          Case{"a relative XDG_DATA_HOME", "XDG_DATA_HOME=rel HOME=" + home.path() + "h",
                               home.path() + "h/.local/share/fernwhistle/"},
                          Case{"HOME", "HOME=" + home.path() + "h2", home.path() + "h2/.local/share/fernwhistle/"}}) {
        SCOPED_TRACE(c.what);
        const std::string env = "env -u XDG_DATA_HOME " + c.env;
        const ProgramRun first = program("--levels 2 --seed 7 --date 20240312", env);
        ASSERT_EQ(first.status, 0) << first.out;
        EXPECT_EQ(first.lines[0], "fernwhistle: data folder " + c.folder + " (a new game)");
        const std::vector<std::string> played = first.starting("level ");
        ASSERT_EQ(played.size(), 2u) << first.out;
        EXPECT_EQ(played[1].rfind("level 2: won", 0), 0u) << first.out;
        EXPECT_TRUE(fs::is_regular_file(c.folder + "pub_data_stage_001"));

        const ProgramRun second = program("--levels 1 --seed 7 --date 20240312", env);
        ASSERT_EQ(second.status, 0) << second.out;
        EXPECT_EQ(second.lines[0], "fernwhistle: data folder " + c.folder + " (going on from its saves)");
        ASSERT_EQ(second.starting("level ").size(), 1u) << second.out;
        EXPECT_EQ(second.starting("level ")[0].rfind("level 3: ", 0), 0u) << second.out;
    }
}

TEST(DesktopProgram, FreshPlaysANewGameInATemporaryFolderThatIsGoneAtTheEnd) {
    testsupport::TempDir tmp, xdg;
    const ProgramRun run = program("--fresh --levels 1 --seed 7 --date 20240312",
                                   "TMPDIR=" + quoted(tmp.path()) + " XDG_DATA_HOME=" + quoted(xdg.path()));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(like(run.lines[0], "fernwhistle: data folder " + tmp.path() + "fernwhistle-%%%%%%/ (fresh, removed at the end)"))
        << run.lines[0];
    EXPECT_EQ(run.starting("level 1: won").size(), 1u) << run.out;
    EXPECT_EQ(run.starting("save files: ").size(), 1u) << run.out;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "nothing is left in the temporary folder";
    EXPECT_TRUE(fs::is_empty(xdg.path())) << "the player's own folder is not touched";
}

TEST(DesktopProgram, WithoutTheGamesFilesItStopsAtOnceNamingWhatIsMissing) {
    testsupport::TempDir nothing, xdg;
    nothing.write("config/pub_app_config", "[pub_developer_tools]false[pub_developer_tools]");
    const ProgramRun run = program("--levels 1 --resources " + quoted(nothing.path()), "XDG_DATA_HOME=" + quoted(xdg.path()));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_TRUE(run.has(nothing.path() + " does not hold the game's files; missing: ")) << run.out;
    EXPECT_TRUE(run.has("level/level_config/levels_001")) << run.out;
    EXPECT_FALSE(run.has("config/pub_app_config")) << "only what is missing is named";
    EXPECT_TRUE(run.starting("level ").empty());
    EXPECT_TRUE(fs::is_empty(xdg.path())) << "no data folder is made";
}

// A level file the game cannot play, as level 2 of a copy of the game's
// files: the run names it and stops with 1 once it comes to that level,
// instead of waiting for a level that never starts.
struct BadLevel {
    const char* name;
    std::string text;  // empty: a folder where the file should be
    bool missing;
};

void PrintTo(const BadLevel& c, std::ostream* os) { *os << c.name; }

class DesktopProgramBadLevel : public ::testing::TestWithParam<BadLevel> {};

TEST_P(DesktopProgramBadLevel, IsNamedAndTheRunStopsWith1) {
    const BadLevel c = GetParam();
    testsupport::TempDir resources, data;
    fs::copy(std::string(FW_SOURCE_DIR) + "/Resources", resources.path(), fs::copy_options::recursive);
    const std::string level = "level/level_001/grade_001_0002.txt";
    fs::remove(resources.path() + level);
    if (!c.missing && c.text.empty()) fs::create_directory(resources.path() + level);
    if (!c.text.empty()) resources.write(level, c.text);
    const ProgramRun run = program("--levels 3 --seed 7 --date 20240312 --resources " + quoted(resources.path()) +
                                   " --data " + quoted(data.path()));
    EXPECT_EQ(run.status, 1) << run.out;
    size_t named = 0;
    for (const std::string& line : run.starting("fernwhistle: "))
        named += line.find("level file " + level + " ") != std::string::npos;
    EXPECT_EQ(named, 1u) << run.out;
    EXPECT_EQ(run.starting("level 1: won").size(), 1u) << run.out;
    EXPECT_TRUE(run.starting("level 2: ").empty()) << run.out;
    EXPECT_FALSE(run.has("stuck")) << run.out;
}

std::string random_bytes(size_t n) {
    std::string text;
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        text += static_cast<char>(x & 0xff);
    }
    return text;
}

// A level of fruit whose only exit is off the board.
std::string fruit_without_exit() {
    std::string map, symbols;
    for (int r = 8; r >= 0; --r) {
        map += r == 0 ? "011111111\n" : "111111111\n";
        symbols += r == 4 ? "1,2,3,1,12,2,3,1,2\n" : std::string(r % 2 ? "1,2,3,1,2,3,1,2,3\n" : "3,1,2,3,1,2,3,1,2\n");
    }
    return "[row_count]9[row_count][column_count]9[column_count][color_count]4[color_count]"
           "[moves_total]20[moves_total][target_s12]1[target_s12][screen][map]\n" +
           map + "[map][exit]0,0[exit][symbol]\n" + symbols + "[symbol][screen]";
}

INSTANTIATE_TEST_SUITE_P(Files, DesktopProgramBadLevel,
                         ::testing::Values(BadLevel{"missing", "", true}, BadLevel{"a_folder", "", false},
                                           BadLevel{"fruit_without_an_exit", fruit_without_exit(), false},
                                           BadLevel{"3000_As", std::string(3000, 'A'), false},
                                           BadLevel{"3000_random_bytes", random_bytes(3000), false}),
                         [](const ::testing::TestParamInfo<BadLevel>& info) { return std::string(info.param.name); });

// Level 1 with a fruit where its tutorial's swap was: the swap does nothing,
// so the level is played without the tutorial and ends.
TEST(DesktopProgram, ALevelWhoseTutorialSwapDoesNothingIsPlayedToItsEnd) {
    testsupport::TempDir resources, data;
    fs::copy(std::string(FW_SOURCE_DIR) + "/Resources", resources.path(), fs::copy_options::recursive);
    const std::string level = "level/level_001/grade_001_0001.txt";
    std::string text = file(resources.path() + level);
    const std::string row = "3,3,1,3,0,2,3,0,0";  // row 4, whose (4,4) the tutorial swaps with (3,4)
    ASSERT_NE(text.find(row), std::string::npos);
    text.replace(text.find(row), row.size(), "3,3,1,3,12,2,3,0,0");
    resources.write(level, text);
    const ProgramRun run = program("--levels 1 --seed 7 --date 20240312 --resources " + quoted(resources.path()) +
                                   " --data " + quoted(data.path()));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.starting("level 1: ").size(), 1u) << run.out;
}

TEST(DesktopProgram, HelpListsTheFlagsAndTheExitCodesAndABadFlagFails) {
    const ProgramRun help = program("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--levels", "--seed", "--date", "--show-board", "--data", "--fresh", "--frames", "--help"})
        EXPECT_TRUE(help.has(flag)) << flag;
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  130  "}) EXPECT_TRUE(help.has(code)) << code;

    struct Case {
        const char* args;
        const char* message;
    };
    for (const Case& c : {Case{"--bogus", "unknown option --bogus"}, Case{"--levels", "--levels needs"},
                          Case{"--levels 0", "--levels needs"}, Case{"--levels two", "--levels needs"},
                          Case{"--seed -1", "--seed needs"}, Case{"--date 20240230", "--date needs"},
                          Case{"--date 2024031", "--date needs"}, Case{"--fresh --data /tmp", "leave out --data"},
                          Case{"--fresh --level-report", "leave out --fresh"}, Case{"--level-report --fresh", "leave out --fresh"},
                          Case{"--size 239x320", "--size needs"}, Case{"--size 240x319", "--size needs"},
                          Case{"--size 0x0", "--size needs"}, Case{"--size 1080", "--size needs"}}) {
        const ProgramRun bad = program(c.args);
        EXPECT_EQ(bad.status, 2) << c.args;
        EXPECT_TRUE(bad.has(c.message)) << c.args << ": " << bad.out;
        EXPECT_TRUE(bad.starting("level ").empty()) << c.args;
    }
}

TEST(DesktopProgram, EveryBoardIsHeadedByTheMoveMadeTheMovesLeftAndTheScore) {
    testsupport::TempDir folder;
    const ProgramRun run = program("--levels 1 --seed 3 --date 20240312 --show-board --data " + quoted(folder.path()));
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_EQ(run.starting("level 1: won, ").size(), 1u) << run.out;
    const std::string line = run.starting("level 1: won, ")[0];
    const int moves = std::stoi(line.substr(line.find("won, ") + 5));
    ASSERT_EQ(run.starting("level 1; ").size(), 1u) << "the first board: " << run.out;
    int headed = 0;
    for (const std::string& l : run.starting("level 1, move ")) {
        bool formed = false;
        for (const char* move : {"swap (#,#)-(#,#)", "tap (#,#)"})
            for (const char* left : {"# moves left", "1 move left"})
                formed = formed || like(l, "level 1, move #: " + std::string(move) + "; " + left + ", score #");
        EXPECT_TRUE(formed) << l;
        headed += formed && std::stoi(l.substr(14)) == headed + 1;
    }
    EXPECT_EQ(headed, moves) << "a board after every move, the winning one too";
    EXPECT_EQ(run.starting("level 1, after the bonus phase; score ").size(), 1u) << run.out;
    // The legend: short lines, each mark with one meaning.
    const auto first_board = std::find(run.lines.begin(), run.lines.end(), run.starting("level 1; ")[0]);
    const auto marks_begin = std::find_if(run.lines.begin(), first_board,
                                          [](const std::string& l) { return l.rfind("pieces: ", 0) == 0; });
    ASSERT_NE(marks_begin, first_board) << run.out;
    std::map<std::string, int> marks;
    for (auto it = run.lines.begin() + 2; it != first_board; ++it) EXPECT_LE(it->size(), 100u) << *it;
    for (auto it = marks_begin; it != first_board; ++it) {
        std::istringstream words(it->substr(it->find(':') == std::string::npos ? 0 : it->find(':') + 1));
        for (std::string w; words >> w;)
            if (w.size() == 1) ++marks[w];
    }
    EXPECT_GE(marks.size(), 40u);
    for (const auto& [mark, times] : marks) EXPECT_EQ(times, 1) << "the mark " << mark;
    EXPECT_FALSE(run.has("\033[")) << "no colours into a pipe";
}

TEST(DesktopProgram, EverySaveThatFailsIsSaidOnceAndTheRunEndsWith4) {
    testsupport::TempDir data;
    const std::string kept = "[have_award_5]true[have_award_5]\r\n\n";
    data.write("pub_data_star_gift", kept);  // the first start writes it again, longer
    // Past a file-size limit of 512 bytes a save fails as on a full disk.
    const ProgramRun run = program("--frames 600 --data " + quoted(data.path()), "ulimit -f 1;");
    EXPECT_EQ(run.status, 4) << run.out;
    const std::vector<std::string> said = run.starting("fernwhistle: could not save ");
    ASSERT_FALSE(said.empty()) << run.out;
    std::map<std::string, int> times;
    for (const std::string& line : said) ++times[line.substr(0, line.find(':', 28))];
    for (const auto& [file, n] : times) EXPECT_EQ(n, 1) << file;
    EXPECT_EQ(data.read("pub_data_star_gift"), kept);
    EXPECT_FALSE(data.exists("pub_data_star_gift.tmp"));
}

// Killed right after the wallet's file took the first part's price and
// before the part's own file, then started again: the part and its price
// are both there (the first part is bought for 100 of the first win's 120).
TEST(DesktopProgram, KilledBetweenTheWritesOfAPurchaseTheNextStartHasBothThePartAndItsPrice) {
    testsupport::TempDir data;
    const ProgramRun killed = program(played(data.path()),
                                      std::string("LD_PRELOAD='") + FW_DIE_AT_RENAME +
                                          "' ASAN_OPTIONS=verify_asan_link_order=0 "
                                          "FW_DIE_AFTER_RENAME_TO=pub_save_reduz_magic_100 "
                                          "FW_DIE_IF_IT_HOLDS='[pub_money3]20[pub_money3]'");
    // (the shell that runs it says a kill as 128 + the signal's number)
    ASSERT_TRUE(killed.signal == SIGKILL || killed.status == 128 + SIGKILL) << killed.out;
    ASSERT_EQ(killed.starting("level 1: won").size(), 1u) << killed.out;
    // The part's line is said as its saves are written, and nothing after it.
    EXPECT_LE(killed.starting("part built: ").size(), 1u) << killed.out;
    EXPECT_TRUE(killed.starting("level 2: ").empty()) << killed.out;

    const ProgramRun restarted = program("--frames 1 --data " + quoted(data.path()));
    ASSERT_EQ(restarted.status, 0) << restarted.out;
    EXPECT_NE(file(data.path() + "pub_save_reduz_magic_100").find("[pub_money3]20[pub_money3]"), std::string::npos);
    rapidjson::Document home;
    home.Parse(file(data.path() + "area_part_data.json").c_str());
    ASSERT_TRUE(home.IsObject() && home.HasMember("area_data"));
    bool bought = false;
    for (const rapidjson::Value& area : home["area_data"].GetArray())
        for (const rapidjson::Value& part : area["part_data"].GetArray())
            bought = bought || (part["part_id"] == "mainhouse_001" && part["part_is_buyed"].IsTrue());
    EXPECT_TRUE(bought);
    EXPECT_FALSE(fs::exists(data.path() + "saves.group"));
}

// Killed right after a line of the player is out, the disk holds what the
// line says: the level won (a restart goes on from the next one), the part
// built, and the cash the line gives. The cases take a line said while a
// won level still holds its saves, a part bought, and the last line of a run.
struct KilledAfter {
    const char* line;    // the kill comes once the output holds it
    int levels;          // attempts the run is asked for
    int next_level;      // the level a restart plays first
    const char* part;    // a part the disk holds as built, or none
};

void PrintTo(const KilledAfter& c, std::ostream* os) { *os << "killed after \"" << c.line << "\""; }

class DesktopProgramKilled : public ::testing::TestWithParam<KilledAfter> {};

TEST_P(DesktopProgramKilled, AfterALineTheDiskHoldsWhatItSays) {
    const KilledAfter c = GetParam();
    testsupport::TempDir data, out;
    const std::string output = out.path() + "out.txt";
    program("--levels " + std::to_string(c.levels) + " --seed 7 --date 20240312 --data " + quoted(data.path()) +
                " >" + quoted(output),
            std::string("LD_PRELOAD='") + FW_DIE_AT_RENAME + "' ASAN_OPTIONS=verify_asan_link_order=0 " +
                "FW_DIE_AFTER_LINE='" + c.line + "'");
    const ProgramRun killed = finished(file(output), 0);
    std::string said, last;
    for (const std::string& line : killed.lines) {
        if (line.find(c.line) != std::string::npos) said = line;
        if (line.find("Killed") == std::string::npos) last = line;  // the shell's word on the kill
    }
    ASSERT_FALSE(said.empty()) << killed.out;
    EXPECT_EQ(last, said) << "the kill comes right after the line";
    // The wallet on the disk holds the cash the line gives.
    const size_t cash = said.rfind("cash ");
    ASSERT_NE(cash, std::string::npos) << said;
    const std::string money = std::to_string(std::stoll(said.substr(cash + 5)));
    EXPECT_NE(file(data.path() + "pub_save_reduz_magic_100").find("[pub_money3]" + money + "[pub_money3]"),
              std::string::npos)
        << said;
    if (c.part) {
        rapidjson::Document home;
        home.Parse(file(data.path() + "area_part_data.json").c_str());
        ASSERT_TRUE(home.IsObject() && home.HasMember("area_data")) << said;
        bool bought = false;
        for (const rapidjson::Value& area : home["area_data"].GetArray())
            for (const rapidjson::Value& part : area["part_data"].GetArray())
                bought = bought || (part["part_id"] == c.part && part["part_is_buyed"].IsTrue());
        EXPECT_TRUE(bought) << c.part;
    }
    const ProgramRun restarted = program("--levels 1 --seed 7 --date 20240312 --data " + quoted(data.path()));
    ASSERT_EQ(restarted.status, 0) << restarted.out;
    const std::vector<std::string> levels = restarted.starting("level ");
    ASSERT_EQ(levels.size(), 1u) << restarted.out;
    EXPECT_EQ(levels[0].rfind("level " + std::to_string(c.next_level) + ": ", 0), 0u) << restarted.out;
}

INSTANTIATE_TEST_SUITE_P(Lines, DesktopProgramKilled,
                         ::testing::Values(KilledAfter{"level 1: won", 3, 2, nullptr},
                                           KilledAfter{"part built: mainhouse_001", 3, 2, "mainhouse_001"},
                                           KilledAfter{"level 2: won", 2, 3, "mainhouse_001"},
                                           KilledAfter{"part built: mainhouse_002", 3, 3, "mainhouse_002"}),
                         [](const ::testing::TestParamInfo<KilledAfter>& info) {
                             std::string name;
                             for (const char* p = info.param.line; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_of_" + std::to_string(info.param.levels);
                         });

TEST(DesktopProgram, CtrlCEndsTheRunWith130WithItsSavesWritten) {
    testsupport::TempDir data;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        execl(FW_DESKTOP_PROGRAM, FW_DESKTOP_PROGRAM, "--levels", "1000", "--seed", "7", "--date", "20240312", "--data",
              data.path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* from = fdopen(out[0], "r");
    std::string text;
    char line[4096];
    // Once a level is played, Ctrl-C.
    while (std::fgets(line, sizeof line, from)) {
        text += line;
        if (std::string(line).rfind("level 1: ", 0) == 0) break;
    }
    kill(pid, SIGINT);
    while (std::fgets(line, sizeof line, from)) text += line;
    std::fclose(from);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const ProgramRun run = finished(text, status);
    EXPECT_EQ(run.status, 130) << run.out;
    EXPECT_EQ(run.starting("fernwhistle: stopped by Ctrl-C after ").size(), 1u) << run.out;
    EXPECT_EQ(run.signature().size(), std::string("signature: ").size() + 16) << run.out;
    EXPECT_NE(data.read("pub_data_stage_001"), "");
}

TEST(DesktopProgram, VerboseSaysEachMissingFileOnceAndHoldsNoTraceLeftovers) {
    testsupport::TempDir data;
    const ProgramRun run = program("--levels 2 --seed 7 --date 20240312 --verbose --data " + quoted(data.path()));
    ASSERT_EQ(run.status, 0) << run.out;
    std::map<std::string, int> warned;
    for (const std::string& line : run.starting("W/")) ++warned[line];
    EXPECT_FALSE(warned.empty());
    for (const auto& [line, n] : warned) EXPECT_EQ(n, 1) << line;
    for (const char* leftover : {": 111", "XXXXX", "==>"}) EXPECT_FALSE(run.has(leftover)) << leftover;
    // The game's own debug lines may say "path:" or "!!"; nothing else does.
    for (const std::string& line : run.lines) {
        if (line.find("path:") != std::string::npos || line.find("!!") != std::string::npos)
            EXPECT_EQ(line.rfind("D/", 0), 0u) << line;
    }
}

}  // namespace
