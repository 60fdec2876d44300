// The whole game as the desktop program plays it: every screen the player
// answers reached in one long run, what each kept read back by a fresh
// start, and runs killed at a few points and resumed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "DesktopGameTest.h"
#include "Program.h"
#include "album/ReduzPhotoCollect.h"
#include "baby/BabyTask.h"
#include "engine/FileUtils.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzStage.h"
#include "support/AppRun.h"
#include "support/TempDir.h"

namespace {

using namespace program_run;

const char kSeedAndDate[] = "--seed 5 --date 20240312 ";

// The lines past the first one, which names the data folder.
std::vector<std::string> played_lines(const ProgramRun& run) {
    std::vector<std::string> lines;
    for (const std::string& line : run.lines)
        if (line.rfind("fernwhistle: data folder ", 0) != 0 && line.rfind("save files: ", 0) != 0) lines.push_back(line);
    return lines;
}

// The numbers of the levels won in the lines.
std::set<int> levels_won(const std::vector<std::string>& lines) {
    std::set<int> won;
    for (const std::string& line : lines)
        if (line.rfind("level ", 0) == 0 && line.find(": won, ") != std::string::npos) won.insert(std::stoi(line.substr(6)));
    return won;
}

// The parts the lines say were built.
std::set<std::string> parts_built(const std::vector<std::string>& lines) {
    std::set<std::string> parts;
    for (const std::string& line : lines)
        if (line.rfind("part built: ", 0) == 0) parts.insert(line.substr(12, line.find(' ', 12) - 12));
    return parts;
}

// What a fresh start on the folder reads back.
struct Kept {
    std::set<int> levels_won;
    std::set<std::string> parts_built;
    int baby_tasks_done = 0;
    int pieces_placed = 0;
    int pass_rows_claimed = 0;
};

class WholeGame : public DesktopGameTest {
protected:
    static Kept kept(const std::string& folder) {
        plat::FileUtils::getInstance()->flushSaves();
        plat::FileUtils::getInstance()->setWritablePath(folder);
        clear_singletons();
        Kept k;
        AppRun app;
        app.start();
        StoryManager::getInstance()->of_load_part_config1();
        for (size_t i = 0; i < g->stage->points.size(); ++i)
            if (g->stage->points[i].best_score > 0) k.levels_won.insert(static_cast<int>(i) + 1);
        for (const AreaConfig& area : StoryManager::getInstance()->area_list)
            for (const PartConfig& part : area.parts)
                if (part.part_is_buyed) k.parts_built.insert(part.part_id);
        for (const BabyTaskOne* task : g->baby_task->all_tasks) k.baby_tasks_done += task->task_state == task_done;
        for (const auto& [id, photo] : g->photo_collect->photos)
            k.pieces_placed += static_cast<int>(std::count(photo.pieces.begin(), photo.pieces.end(), PIECE_OK));
        for (const GoldenTickectOneInfo& row : g->golden_ticket->rows) k.pass_rows_claimed += row.state_normal == 2;
        clear_singletons();
        return k;
    }
};

TEST_F(WholeGame, ALongRunReachesEveryScreenAndAFreshStartReadsBackWhatEachKept) {
    testsupport::TempDir first, second;
    const std::string args = std::string("--levels 70 ") + kSeedAndDate + "--data ";
    auto a = std::async(std::launch::async, [&] { return program(args + quoted(first.path())); });
    auto b = std::async(std::launch::async, [&] { return program(args + quoted(second.path())); });
    const ProgramRun run = a.get(), again = b.get();
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = played_lines(run);
    EXPECT_EQ(played_lines(again), lines) << "one seed and date, one run";

    // Every screen, in the player's lines.
    for (const char* line : {"opening story: watched to its end", "settings: opened and closed",
                             "content finished: every part of the home built"})
        EXPECT_EQ(run.starting(line).size(), 1u) << line << "\n" << run.out;
    for (const char* room : {"living_room", "kitchen", "bedroom"})
        EXPECT_EQ(run.starting(std::string("room entered: ") + room + ", 0 of ").size(), 1u) << room << "\n" << run.out;
    for (const char* prefix : {"baby: look chosen, ", "baby task: claimed; ", "pass: 1 reward claimed at ",
                               "key boxes: opened with ", "race cup_rank: entered, ", "race continue_pass: won, ",
                               "race continue_pass: award claimed; "})
        EXPECT_FALSE(run.starting(prefix).empty()) << prefix << "\n" << run.out;
    int placed = 0;
    for (const std::string& line : run.starting("album: ")) placed += std::stoi(line.substr(7));
    EXPECT_GT(placed, 0) << run.out;

    // What they kept, read back by a fresh start.
    const Kept k = kept(first.path());
    EXPECT_EQ(k.levels_won, levels_won(lines));
    EXPECT_EQ(k.parts_built, parts_built(lines));
    EXPECT_GE(k.baby_tasks_done, static_cast<int>(run.starting("baby task: claimed; ").size()));
    EXPECT_EQ(k.pieces_placed, placed);
    EXPECT_GE(k.pass_rows_claimed, 1);
}

// A run killed (SIGKILL) one line after the given one, resumed for a level.
struct KillPoint {
    const char* name;
    const char* after;  // the line's start
};

void PrintTo(const KillPoint& p, std::ostream* os) { *os << p.name; }

class KilledRun : public WholeGame, public ::testing::WithParamInterface<KillPoint> {};

// The program's lines up to the one after the first line that starts with
// `after`, and the program killed there.
std::vector<std::string> lines_killed_after(const std::string& folder, const std::string& after, int& status) {
    std::vector<std::string> lines;
    int out[2];
    if (pipe(out) != 0) return lines;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(FW_DESKTOP_PROGRAM, FW_DESKTOP_PROGRAM, "--levels", "70", "--seed", "5", "--date", "20240312", "--data",
              folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* from = fdopen(out[0], "r");
    char line[4096];
    bool seen = false;
    while (std::fgets(line, sizeof line, from)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
        if (seen) break;
        seen = text.rfind(after, 0) == 0;
    }
    kill(pid, SIGKILL);
    std::fclose(from);
    waitpid(pid, &status, 0);
    return lines;
}

// What the lines before the last said is kept; the step in progress (the
// last line's) may be lost.
TEST_P(KilledRun, LosesAtMostTheStepInProgress) {
    testsupport::TempDir folder;
    int status = 0;
    std::vector<std::string> lines = lines_killed_after(folder.path(), GetParam().after, status);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended before the kill point";
    ASSERT_GE(lines.size(), 2u);
    lines.pop_back();
    const Kept k = kept(folder.path());
    for (int level : levels_won(lines)) EXPECT_TRUE(k.levels_won.count(level)) << "level " << level;
    for (const std::string& part : parts_built(lines)) EXPECT_TRUE(k.parts_built.count(part)) << part;

    // Resumed: the next level played is the one after the last won, or that one again.
    const ProgramRun resumed = program(std::string("--levels 1 ") + kSeedAndDate + "--data " + quoted(folder.path()));
    ASSERT_EQ(resumed.status, 0) << resumed.out;
    const std::vector<std::string> level = resumed.starting("level ");
    ASSERT_EQ(level.size(), 1u) << resumed.out;
    const std::set<int> won = levels_won(lines);
    const int last = won.empty() ? 0 : *won.rbegin();
    const int next = std::stoi(level[0].substr(6));
    EXPECT_TRUE(next == last + 1 || next == last + 2) << level[0] << " after level " << last;
    const Kept after = kept(folder.path());
    for (const std::string& part : k.parts_built) EXPECT_TRUE(after.parts_built.count(part)) << part;
}

INSTANTIATE_TEST_SUITE_P(Points, KilledRun,
                         ::testing::Values(KillPoint{"after_the_first_part", "part built: mainhouse_001 "},
                                           KillPoint{"after_a_baby_task", "baby task: claimed"},
                                           KillPoint{"in_a_new_room", "room entered: living_room"},
                                           KillPoint{"after_the_album", "album: "}),
                         [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

}  // namespace
