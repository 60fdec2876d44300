#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "Player.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "host/DesktopHost.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "manager/BackpackManager.h"
#include "story/StoryManager.h"
#include "support/GameTest.h"

// The game as the desktop program runs it: the desktop host, a data folder
// of the test's own, and the process-wide singletons cleared after it.
class DesktopGameTest : public testsupport::GameTest {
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

    // How a player's run ended, and what it wrote.
    struct PlayerRun {
        bool launched = false;
        bool done = false;
        std::string stuck;
        int played = 0;
        uint64_t frames = 0;  // of game time
        std::string lines;
    };

    // Launches the application (on the manager the caller keeps alive), seeds
    // the random numbers and lets a player of `attempts` level attempts play
    // until it is done or stuck, `stop` says so, or `frames` have passed.
    // `each_frame` is told the lines written so far before every frame.
    static PlayerRun play_from_launch(unsigned seed, int attempts, uint64_t frames,
                                      const std::function<bool(const Player&)>& stop = {},
                                      const std::function<void(std::string_view)>& each_frame = {}) {
        PlayerRun result;
        plat::host::DesktopRunner runner;
        if (!runner.launch(&application_entry_hook)) return result;
        result.launched = true;
        std::srand(seed);
        char* text = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        Player::Options options;
        options.levels = attempts;
        Player player(out, options);
        plat::host::DesktopRunner::RunOptions run;
        run.frames = frames;
        if (stop) run.shouldStop = [&player, &stop] { return stop(player); };
        if (each_frame) {
            run.beforeFrame = [&] {
                std::fflush(out);
                each_frame(std::string_view(text, size));
            };
        }
        result.frames = run_player(player, run);
        player.finish();
        std::fclose(out);
        result.lines.assign(text, size);
        std::free(text);
        result.done = player.done();
        result.stuck = player.stuck();
        result.played = player.levels_played();
        return result;
    }

private:
    plat::host::DesktopHost desktop_;
};
