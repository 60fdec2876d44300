#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <future>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct ProgramRun {
    int status = -1;  // exit status, -1 when it did not exit
    std::string out;  // stdout and stderr
    std::vector<std::string> lines;

    // The lines that start with the prefix.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
    std::string signature() const {
        const std::vector<std::string> found = starting("signature: ");
        return found.size() == 1 ? found[0] : "";
    }
};

// The desktop program with the arguments (none holds a quote).
ProgramRun program(const std::string& args) {
    ProgramRun run;
    const std::string command = std::string("'") + FW_DESKTOP_PROGRAM + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

std::string played(const std::string& folder) {
    return "--levels 3 --seed 7 --date 20240312 --data '" + folder + "'";
}

TEST(DesktopProgram, ThreeLevelsOnAFreshFolderThenTheNextThreeThenTheSameSignatureFromScratch) {
    testsupport::TempDir first, second;
    const ProgramRun fresh = program(played(first.path()));
    ASSERT_EQ(fresh.status, 0) << fresh.out;
    const std::vector<std::string> levels = fresh.starting("level ");
    ASSERT_EQ(levels.size(), 3u) << fresh.out;
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(levels[n - 1].rfind("level " + std::to_string(n) + ": won, ", 0), 0u) << fresh.out;
    EXPECT_EQ(fresh.starting("played 3 levels, won 3").size(), 1u) << fresh.out;
    EXPECT_EQ(fresh.starting("data folder: " + first.path()).size(), 1u) << fresh.out;
    const std::vector<std::string> saves = fresh.starting("save files (");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_NE(saves[0].find(" pub_data_stage_001"), std::string::npos) << saves[0];
    EXPECT_NE(saves[0].find(" pub_save_reduz_magic_100"), std::string::npos) << saves[0];
    ASSERT_EQ(fresh.signature().size(), std::string("signature: ").size() + 16) << fresh.out;

    // The same folder again: the returning start, on from level 4.
    const ProgramRun again = program(played(first.path()));
    ASSERT_EQ(again.status, 0) << again.out;
    const std::vector<std::string> more = again.starting("level ");
    ASSERT_FALSE(more.empty()) << again.out;
    EXPECT_EQ(more[0].rfind("level 4: ", 0), 0u) << again.out;
    EXPECT_NE(again.signature(), fresh.signature());

    // From scratch with the same seed and date: the same lines and saves.
    const ProgramRun repeat = program(played(second.path()));
    ASSERT_EQ(repeat.status, 0) << repeat.out;
    EXPECT_EQ(repeat.starting("level "), levels);
    EXPECT_EQ(repeat.signature(), fresh.signature());
}

// The player holds the screens it has seen: a scene or layer made where an
// answered one was freed is a new one (a freed level scene taken for the
// answered one left the player waiting, or a level line with the last one's counts).
TEST(DesktopProgram, TwoLongRunsWithOneSeedAndDatePrintTheSameLinesAndSaves) {
    testsupport::TempDir first, second;
    const std::string args = "--levels 60 --seed 5 --date 20240312 --data '";
    auto a = std::async(std::launch::async, [&] { return program(args + first.path() + "'"); });
    auto b = std::async(std::launch::async, [&] { return program(args + second.path() + "'"); });
    const ProgramRun one = a.get(), two = b.get();
    ASSERT_EQ(one.status, 0) << one.out;
    ASSERT_EQ(two.status, 0) << two.out;
    EXPECT_EQ(one.starting("level "), two.starting("level "));
    EXPECT_EQ(one.starting("part built: "), two.starting("part built: "));
    EXPECT_EQ(one.starting("level ").size(), 60u);
    EXPECT_EQ(one.signature(), two.signature());
}

TEST(DesktopProgram, TheBoardIsDrawnAfterEveryMove) {
    testsupport::TempDir folder;
    const ProgramRun run = program("--levels 1 --seed 3 --date 20240312 --show-board --data '" + folder.path() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_EQ(run.starting("level 1: won, ").size(), 1u) << run.out;
    const std::string line = run.starting("level 1: won, ")[0];
    const int moves = std::stoi(line.substr(line.find("won, ") + 5));
    EXPECT_EQ(run.starting("level 1:").size(), 2u) << "the first board and the result line";
    EXPECT_EQ(run.starting("after move ").size(), static_cast<size_t>(moves)) << run.out;
    EXPECT_EQ(run.out.find("\033["), std::string::npos) << "no colours into a pipe";
}

TEST(DesktopProgram, WithoutItsAssetsThePlayerGivesUpOnAFreshFolderAndSaysWhere) {
    testsupport::TempDir nothing;
    const ProgramRun run = program("--levels 1 --seed 1 --date 20240312 --resources '" + nothing.path() + "'");
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_EQ(run.starting("fernwhistle: the player is stuck: nothing happened for 5 minutes").size(), 1u) << run.out;
    const std::vector<std::string> folder = run.starting("data folder: ");
    ASSERT_EQ(folder.size(), 1u) << run.out;
    const std::filesystem::path made = folder[0].substr(folder[0].find(": ") + 2);
    EXPECT_EQ(made.parent_path().filename().string().rfind("fernwhistle-", 0), 0u) << made;
    EXPECT_TRUE(std::filesystem::is_directory(made)) << made;
    std::filesystem::remove_all(made);
}

TEST(DesktopProgram, HelpListsTheFlagsAndABadFlagFails) {
    const ProgramRun help = program("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--levels", "--seed", "--date", "--show-board", "--data", "--frames", "--help"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;

    struct Case {
        const char* args;
        const char* message;
    };
    for (const Case& c : {Case{"--bogus", "unknown option --bogus"}, Case{"--levels", "--levels needs"},
                          Case{"--levels 0", "--levels needs"}, Case{"--levels two", "--levels needs"},
                          Case{"--seed -1", "--seed needs"}, Case{"--date 20240230", "--date needs"},
                          Case{"--date 2024031", "--date needs"}}) {
        const ProgramRun bad = program(c.args);
        EXPECT_EQ(bad.status, 2) << c.args;
        EXPECT_NE(bad.out.find(c.message), std::string::npos) << c.args << ": " << bad.out;
        EXPECT_TRUE(bad.starting("level ").empty()) << c.args;
    }
}

}  // namespace
