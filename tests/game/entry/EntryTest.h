#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/ReduzScreenClear.h"
#include "common/DialogPub.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/LayerGame.h"
#include "game/PanelFinish.h"
#include "host/Host.h"
#include "manager/BackpackManager.h"
#include "event/ReduzBuildingLittle.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "menu/LayerStageMap.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/LevelState.h"
#include "support/PlayLevel.h"
#include "support/ScreenQueries.h"
#include "support/TempDir.h"

// The level entry and result screens reached as a player reaches them: the
// app started on a fresh folder, pack "001" whose level under test is a small
// level of the test's own (the levels before it won), the map scene's start
// button, then touches, keys and host messages. A fresh start on the same
// folder reads back what the screens saved.
class EntryTest : public testsupport::PlayLevelTest {
protected:
    void SetUp() override {
        PlayLevelTest::SetUp();
        testsupport::searchFirst(assets_.path());
        host().answerLong("of_get_today_number", 20240312);
        // The baby was chosen before: baby levels open no choice; and no baby
        // task comes between a level and its result.
        plat::UserDefault::getInstance()->setStringForKey("spine_baby_skin_name", "role_boy_white");
        assets_.write("baby/config_baby_task.txt", "[]");
        new_process();
    }
    void TearDown() override {
        plat::Director::getInstance()->reset();
        layer = nullptr;
        testsupport::freeLevelState();
        run_.reset();
        clear_singletons();
        PlayLevelTest::TearDown();
    }

    // A new process on the same folder, started as the first scene starts it.
    void new_process() {
        plat::Director::getInstance()->reset();
        layer = nullptr;
        if (run_) testsupport::freeLevelState();
        run_.reset();
        clear_singletons();
        // As at a process's exit, every save is on the disk first.
        plat::FileUtils::getInstance()->flushSaves();
        run_ = std::make_unique<AppRun>();
        g->of_init_app_data();
        g->of_init_model("001");
        g->of_language_init_ui();
        StoryManager::getInstance()->of_load_part_config1();
        StoryManager::getInstance()->of_load_part_config2();
        g->level_buffers_loaded = true;
        g->doclear_first = false;
        // No little-building window asks to open at the start of levels above 50.
        g->building_little->time_next_task_begin = plat::Clock::now() + 365 * 86400;
    }
    static void clear_singletons() {
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
    }

    // The level becomes level `level.number` of the pack (of 60 levels),
    // and the levels before it count as won.
    void ship(const testsupport::PlayLevel& level) {
        // The level after it is a copy, so that next can go on.
        for (int n : {level.number, level.number + 1}) {
            char name[64];
            snprintf(name, sizeof name, "level/level_001/grade_001_%04d.txt", n);
            assets_.write(name, level.text());
        }
        assets_.write("level/level_config/levels_001", "[level_count]60[level_count]\n[boss]10,20,30[boss]\n");
        g->of_init_model("001");
        for (size_t i = 0; i < g->stage->points.size(); ++i) {
            ReduzStagePoint& p = g->stage->points[i];
            const bool won = static_cast<int>(i) + 1 < level.number;
            p.opened = static_cast<int>(i) + 1 <= level.number;
            p.stars = won ? 3 : 0;
            p.best_score = won ? 5000 : 0;
        }
        g->stage->of_save_stage();
        g->of_init_model("001");
    }

    // The map scene, entered as from the first scene, with its bar on show.
    LayerStageMap* open_map() {
        g->dialog_argument = "from_layermenu";
        plat::Director* director = plat::Director::getInstance();
        if (director->getRunningScene()) director->replaceScene(LayerStageMap::createScene());
        else director->runWithScene(LayerStageMap::createScene());
        testsupport::stepSeconds(1.7);
        return dynamic_cast<LayerStageMap*>(testsupport::findNode("layer_long_map_current"));
    }
    // The map's start button: the next level to play starts.
    void start_from_map(const testsupport::PlayLevel& level) {
        ship(level);
        ASSERT_NE(open_map(), nullptr);
        ASSERT_TRUE(testsupport::tapNode("button_start_level"));
    }
    // From the map through the level-start dialog's play button into the
    // started level.
    void play_from_map(const testsupport::PlayLevel& level) {
        start_from_map(level);
        // Levels below 10 start without the dialog; with a video on offer
        // the play button stands in the row beside it.
        if (testsupport::findNode("dialog_select_magic_doing")) {
            ASSERT_TRUE(tap_shown("button_play") || tap_shown("button_play_two"));
        }
        ASSERT_TRUE(enter_level());
    }
    // Waits for the level scene and its start; `layer` is its layer.
    bool enter_level(double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            layer = dynamic_cast<LayerGame*>(testsupport::findNode("layer_game_current"));
            if (layer && layer->started && layer->running) return true;
            testsupport::stepFrames(1);
        }
        return false;
    }

    // A small level of five moves won by swapping (0,2) and (1,2).
    static testsupport::PlayLevel winnable(int number, int moves = 5) {
        testsupport::PlayLevel level;
        level.rows = level.cols = 5;
        level.moves = moves;
        level.number = number;
        level.symbol = {"0,0,1,2,1", "2,3,0,1,3", "1,2,3,2,1", "3,1,0,3,2", "0,0,1,2,3"};
        level.goals = "[target_s0]3[target_s0]";
        return level;
    }
    // The same board with goals it cannot meet: lost when the moves run out.
    static testsupport::PlayLevel losable(int number, int moves = 1) {
        testsupport::PlayLevel level = winnable(number, moves);
        level.goals = "[target_s0]30[target_s0][target_s1]4[target_s1]";
        return level;
    }
    // Plays the winning swap and waits for the named screen.
    bool win(const std::string& screen = "dialog_succ") {
        drag({0, 2}, {1, 2});
        return wait_for(screen, 60);  // the bonus phase plays out the moves left
    }
    bool lose(const std::string& screen = "dialog_continue_csb") {
        drag({0, 2}, {1, 2});
        return wait_for(screen, 20);
    }

    // Plays the board's hint move once the board is calm; false when there is none.
    bool hint_move() {
        if (!settle()) return false;
        const std::vector<CellPoint> h = board().clear->of_get_help_points();
        if (h.size() < 2) return false;
        drag(h[0], h[1]);
        return true;
    }

    // Waits on the result panel for the seconds; a sale offer that pops up
    // a second after the panel (now and then) is closed by Back.
    void on_panel(double seconds) {
        testsupport::stepSeconds(seconds);
        if (child_of<DialogBuyCoin1>(layer)) {
            testsupport::pressBack();
            testsupport::stepSeconds(1);
        }
    }

    // Presses the gift dialog's button (open the box, then close) until it closes.
    static void close_gift(plat::Node* parent) {
        for (int i = 0; i < 4; ++i) {
            auto* gift = child_of<DialogGiftShow>(parent);
            if (!gift || gift->closing) return;
            testsupport::stepSeconds(1);
            tap_shown("button_close", gift);
        }
    }

    // The named node of the running scene when it is on show.
    static plat::Node* shown(const std::string& name, plat::Node* root = nullptr) {
        return testsupport::shownNode(name, root);
    }
    // Taps the named node when it is on show; false when it is not.
    static bool tap_shown(const std::string& name, plat::Node* root = nullptr) {
        return testsupport::tapShown(name, root);
    }
    static bool wait_for(const std::string& name, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (testsupport::findNode(name)) return true;
            testsupport::stepFrames(1);
        }
        return testsupport::findNode(name) != nullptr;
    }
    static bool wait_gone(const std::string& name, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (!testsupport::findNode(name)) return true;
            testsupport::stepFrames(1);
        }
        return testsupport::findNode(name) == nullptr;
    }
    // The text of a label or text widget; "<none>" when there is none.
    static std::string text_of(const std::string& name, plat::Node* root = nullptr) {
        return testsupport::textOf(name, root);
    }
    template <class T>
    static T* child_of(plat::Node* parent) {
        return testsupport::childOf<T>(parent);
    }
    // The node name of a screen that stands in for one not built yet.
    static plat::Node* map_layer() { return testsupport::findNode("layer_long_map_current"); }
    static int played(const std::string& file) {
        int n = 0;
        for (const plat::AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
            n += r.op == plat::AudioRecord::Op::PlayEffect && r.file == file;
        return n;
    }

    ReduzMagic& wallet() { return *g->magic; }
    ReduzMagicOneCsb& item(const std::string& name) { return g->magic->of_get_magic(name); }
    void asset(const std::string& name, const std::string& content) { assets_.write(name, content); }
    void drop_asset(const std::string& name) { assets_.remove(name); }

private:
    testsupport::TempDir assets_;
    std::unique_ptr<AppRun> run_;
};
