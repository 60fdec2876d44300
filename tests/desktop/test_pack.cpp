#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DesktopGameTest.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "race/UserRaceInfo.h"
#include "support/AppRun.h"
#include "support/PackLevels.h"
#include "support/TempDir.h"

namespace {

constexpr unsigned kSeeds = 10;
// An attempt still going after this much game time counts as stuck.
constexpr uint64_t kFrameLimit = 60 * 60 * 20;

// The desktop player on the whole game, as the program runs it: the
// desktop host, the application's launch, a data folder of its own.
class PlayerTest : public DesktopGameTest {
protected:
    // A fresh data folder whose saves have the levels before `index` won, the
    // cash and the lives (the last one spent now).
    static void prepare(const testsupport::TempDir& folder, size_t index, int64_t cash = 0, int64_t lives = 5) {
        plat::FileUtils::getInstance()->setWritablePath(folder.path());
        if (index == 0 && cash == 0 && lives == 5) return;
        AppRun before;
        before.start();
        for (size_t i = 0; i < g->stage->points.size(); ++i) {
            ReduzStagePoint& p = g->stage->points[i];
            p.opened = i <= index;
            p.stars = i < index ? 3 : 0;
            p.best_score = i < index ? 5000 : 0;
        }
        g->stage->of_save_stage();
        g->magic->money3 = cash;
        g->magic->life = lives;
        g->magic->last_life_second = plat::Clock::now();
        g->magic->of_save();
    }

    // What the player wrote, playing `levels` from the running folder's saves
    // under the seed; `note` says why it stopped short, if it did.
    std::string play(int levels, unsigned seed, std::string& note) {
        plat::Director::getInstance()->reset();
        clear_singletons();
        AppRun app;
        const PlayerRun run = play_from_launch(seed, levels, kFrameLimit * static_cast<uint64_t>(levels));
        plat::Director::getInstance()->reset();
        if (!run.launched) note = "no launch";
        else if (!run.stuck.empty()) note = "stuck: " + run.stuck;
        else if (!run.done) note = "no result in time";
        return run.lines;
    }

    // The player's line of one attempt at the level after `index` won levels, or why there is none.
    std::string attempt(size_t index, unsigned seed) {
        testsupport::TempDir folder;
        prepare(folder, index);
        std::string note;
        std::string line = play(1, seed, note);
        if (!note.empty()) return note;
        while (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    // The player's lines that start with one of the prefixes.
    static std::string lines_of(const std::string& lines, std::initializer_list<const char*> prefixes) {
        std::string kept;
        for (size_t at = 0; at < lines.size();) {
            const size_t end = std::min(lines.find('\n', at), lines.size());
            for (const char* prefix : prefixes)
                if (lines.compare(at, std::strlen(prefix), prefix) == 0) kept += lines.substr(at, end - at) + "\n";
            at = end + 1;
        }
        return kept;
    }
};

// Each level of the pack, as the game lists it, after the levels before it won.
class PackLevel : public PlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(PackLevel, IsWonByThePlayerUnderOneOfTenSeeds) {
    size_t levels = 0;
    {
        AppRun count;
        g->of_init_model("001");
        levels = g->stage->points.size();
    }
    const size_t index = static_cast<size_t>(GetParam()) - 1;
    ASSERT_LT(index, levels);
    const std::string won = "level " + std::to_string(index + 1) + ": won, ";
    std::string tries;
    bool passed = false;
    for (unsigned seed = 1; seed <= kSeeds && !passed; ++seed) {
        const std::string line = attempt(index, seed);
        tries += "\n  seed " + std::to_string(seed) + ": " + line;
        // The attempt's line, after any the player wrote on its way (the pass, the key boxes).
        passed = ("\n" + line).find("\n" + won) != std::string::npos;
    }
    std::printf("level %zu:%s\n", index + 1, tries.c_str());
    EXPECT_TRUE(passed) << "level " << index + 1 << " is won under no seed:" << tries;
}

INSTANTIATE_TEST_SUITE_P(Pack001, PackLevel, ::testing::ValuesIn(testsupport::shippedLevelNumbers("001")),
                         [](const ::testing::TestParamInfo<int>& info) { return testsupport::levelCaseName(info.param); });

TEST_F(PlayerTest, TheNextPartIsBuiltWithTheTaskListWhenTheCashAllows) {
    testsupport::TempDir folder;
    prepare(folder, 6, 200);
    std::string note;
    const std::string lines = play(1, 1, note);
    ASSERT_EQ(note, "");
    // The map's tutorial points at the first part; the task list builds the next.
    EXPECT_NE(lines.find("part built: mainhouse_001 in map for 100 cash; cash 100\n"
                         "part built: mainhouse_002 in map for 80 cash; cash 20\nlevel 7: "),
              std::string::npos)
        << lines;
    const std::string saved = folder.read("area_part_data.json");
    for (const char* id : {"mainhouse_001", "mainhouse_002"}) {
        const size_t at = saved.find(std::string("\"") + id + "\"");
        ASSERT_NE(at, std::string::npos) << id;
        EXPECT_LT(saved.find("\"part_is_buyed\": true", at), saved.find("\"part_id\"", at + 1)) << id;
    }
}

TEST_F(PlayerTest, WithoutLivesThePlayerWaitsForOneAndThenPlays) {
    testsupport::TempDir folder;
    prepare(folder, 11, 0, 0);
    std::string note;
    const std::string lines = lines_of(play(1, 1, note), {"no lives: ", "level "});
    ASSERT_EQ(note, "");
    EXPECT_EQ(lines.rfind("no lives: waiting for one\nlevel 12: ", 0), 0u) << lines;
}

TEST_F(PlayerTest, OnTheMapThePlayerStartsAPassSeasonClaimsItsRewardAndOpensTheKeyBoxesWithItsKeys) {
    testsupport::TempDir folder;
    prepare(folder, 20);
    {
        AppRun before;
        before.start();
        g->magic->box_key_count = 3;
        g->magic->of_save();
        // Entered before: the continue pass does not take the map's first dialog from the pass.
        g->race_continue_pass->of_reset_race_base_state();
        ASSERT_TRUE(g->race_continue_pass->of_entry_race());
    }
    std::string note;
    const std::string lines = play(1, 1, note);
    ASSERT_EQ(note, "");
    const size_t pass = lines.find("pass: 1 reward claimed at 0 tickets; coins ");
    const size_t boxes = lines.find("key boxes: opened with 3 keys; coins ");
    const size_t level = lines.find("level 21: ");
    EXPECT_NE(pass, std::string::npos) << lines;
    EXPECT_NE(boxes, std::string::npos) << lines;
    EXPECT_LT(pass, level) << lines;
    EXPECT_LT(boxes, level) << lines;
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_NE(folder.read("pub_data_golden_ticket").find("[current_mode]0[current_mode]"), std::string::npos)
        << "the VIP track is never bought";
}

TEST_F(PlayerTest, ThePlayerOpensThePassWhenItsTicketsReachARowAndClaimsTheRow) {
    testsupport::TempDir folder;
    prepare(folder, 22);
    {
        AppRun before;
        before.start();
        g->golden_ticket->of_start_golden_ticket();
        g->golden_ticket->rows[0].state_normal = 2;
        g->golden_ticket->of_add_ticket(20);
    }
    std::string note;
    const std::string lines = play(1, 1, note);
    ASSERT_EQ(note, "");
    EXPECT_NE(lines.find("pass: 1 reward claimed at "), std::string::npos) << lines;
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_NE(folder.read("pub_data_golden_ticket").find("[award_normal_award_state]2,2,0,"), std::string::npos)
        << "row 1 claimed";
}

}  // namespace
