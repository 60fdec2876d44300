#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Player.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "host/DesktopHost.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/GameTest.h"

namespace {

// Level attempts the player may take over the pack, lost ones and retries included.
constexpr int kAttempts = 120;
// Game time an attempt may take, the waits for a life included (20 minutes).
constexpr uint64_t kFramesPerAttempt = 60 * 60 * 20;

// The parts of the home and the map and what they cost.
struct Home {
    int parts = 0;
    int built = 0;
    int64_t price = 0;  // of all parts
    int64_t spent = 0;  // on the parts built
};

Home home() {
    Home h;
    for (const AreaConfig& area : StoryManager::getInstance()->area_list)
        for (const PartConfig& part : area.parts) {
            ++h.parts;
            h.price += part.part_price;
            if (!part.part_is_buyed) continue;
            ++h.built;
            h.spent += part.part_price;
        }
    return h;
}

size_t levels_won() {
    size_t n = 0;
    if (g && g->stage)
        for (const ReduzStagePoint& p : g->stage->points) n += p.best_score > 0;
    return n;
}

// The desktop player on the whole game from a fresh data folder (the
// test's own), as the program runs it, under the seed of the case.
class WholePack : public testsupport::GameTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        plat::host::HostBridge::setHost(&desktop_);
    }
    void TearDown() override {
        plat::Director::getInstance()->reset();
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
        GameTest::TearDown();
    }

private:
    plat::host::DesktopHost desktop_;
};

// The pack pays for the whole sample home: a player who never pays wins
// every level and builds every part with the cash of the first wins.
TEST_P(WholePack, APlayerWhoNeverPaysWinsEveryLevelAndBuildsTheWholeHome) {
    AppRun app;
    plat::host::DesktopRunner runner;
    ASSERT_TRUE(runner.launch(&application_entry_hook));
    std::srand(GetParam());
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    Player::Options options;
    options.levels = kAttempts;
    Player player(out, options);

    int finished_after = -1;  // levels won when the last part was built
    plat::host::DesktopRunner::RunOptions run;
    run.frames = kFramesPerAttempt * kAttempts;
    run.shouldStop = [&player, &finished_after] {
        if (!g || !g->stage || g->stage->points.empty()) return false;
        const Home h = home();
        if (finished_after < 0 && h.parts > 0 && h.built == h.parts) finished_after = player.levels_won();
        return finished_after >= 0 && static_cast<size_t>(player.levels_won()) >= g->stage->points.size();
    };
    run_player(player, run);
    std::fclose(out);
    const std::string lines(text, size);
    std::free(text);

    ASSERT_NE(g->stage, nullptr);
    const size_t pack = g->stage->points.size();
    const Home h = home();
    const int64_t earned = g->magic->money3 + h.spent;
    std::printf("seed %u: %zu of %zu levels won in %d attempts; cash earned %lld for a home of %d parts costing %lld; "
                "the last part built after %d levels won\n",
                GetParam(), levels_won(), pack, player.levels_played(), static_cast<long long>(earned), h.parts,
                static_cast<long long>(h.price), finished_after);
    EXPECT_EQ(player.stuck(), "") << lines;
    EXPECT_EQ(levels_won(), pack) << lines;
    EXPECT_GT(h.parts, 0);
    EXPECT_EQ(h.built, h.parts) << lines;
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholePack, ::testing::Values(3u, 7u, 11u, 5u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "seed_" + std::to_string(info.param);
                         });

}  // namespace
