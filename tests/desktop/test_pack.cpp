#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Player.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "host/DesktopHost.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzStage.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

constexpr unsigned kSeeds = 10;
// An attempt still going after this much game time counts as stuck.
constexpr uint64_t kFrameLimit = 60 * 60 * 20;

// The desktop player on the whole game, as the program runs it: the
// desktop host, the application's launch, a data folder of its own.
class PackTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        plat::host::HostBridge::setHost(&desktop_);
    }
    void TearDown() override {
        plat::Director::getInstance()->reset();
        clear_singletons();
        GameTest::TearDown();
    }

    static void clear_singletons() {
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
    }

    // A fresh data folder whose stage save has the levels before `index` won.
    static void prepare(const testsupport::TempDir& folder, size_t index) {
        plat::FileUtils::getInstance()->setWritablePath(folder.path());
        if (index == 0) return;
        AppRun before;
        g->of_init_model("001");
        for (size_t i = 0; i < g->stage->points.size(); ++i) {
            ReduzStagePoint& p = g->stage->points[i];
            p.opened = i <= index;
            p.stars = i < index ? 3 : 0;
            p.best_score = i < index ? 5000 : 0;
        }
        g->stage->of_save_stage();
    }

    // The player's line of one attempt at the level after `index` won levels, or why there is none.
    std::string attempt(size_t index, unsigned seed) {
        testsupport::TempDir folder;
        prepare(folder, index);
        plat::Director::getInstance()->reset();
        clear_singletons();
        AppRun app;
        plat::host::DesktopRunner runner;
        if (!runner.launch(&application_entry_hook)) return "no launch";
        std::srand(seed);

        char* text = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        Player::Options options;
        options.levels = 1;
        Player player(out, options);
        plat::host::DesktopRunner::RunOptions run;
        run.frames = kFrameLimit;
        run_player(player, run);
        std::fclose(out);
        std::string line(text, size);
        std::free(text);
        plat::Director::getInstance()->reset();
        if (!player.stuck().empty()) return "stuck: " + player.stuck();
        if (!player.done()) return "no result in time";
        while (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }

private:
    plat::host::DesktopHost desktop_;
};

TEST_F(PackTest, EveryLevelOfPack001IsWonByThePlayerUnderOneOfTenSeeds) {
    size_t levels = 0;
    {
        AppRun count;
        g->of_init_model("001");
        levels = g->stage->points.size();
    }
    ASSERT_EQ(levels, 30u);
    for (size_t index = 0; index < levels; ++index) {
        const std::string won = "level " + std::to_string(index + 1) + ": won, ";
        std::string tries;
        bool passed = false;
        for (unsigned seed = 1; seed <= kSeeds && !passed; ++seed) {
            const std::string line = attempt(index, seed);
            tries += "\n  seed " + std::to_string(seed) + ": " + line;
            passed = line.rfind(won, 0) == 0;
        }
        std::printf("level %zu:%s\n", index + 1, tries.c_str());
        EXPECT_TRUE(passed) << "level " << index + 1 << " is won under no seed:" << tries;
    }
}

}  // namespace
