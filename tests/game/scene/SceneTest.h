#pragma once
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "game/LayerGame.h"
#include "game/PanelDown.h"
#include "boardview/PanelGame.h"
#include "game/PanelUp.h"
#include "baby/BabyTask.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "event/ReduzTreasure.h"
#include "board/ReduzScreenClear.h"
#include "support/PlayLevel.h"

// The level scene driven as a player drives it. The wallet starts fresh,
// the treasure run and the baby tasks are empty, the baby has been chosen,
// and the folder's own
// assets (a help picture, small particle files) are on the search paths.
class SceneTest : public testsupport::PlayLevelTest {
protected:
    void SetUp() override {
        PlayLevelTest::SetUp();
        plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/game/scene/data/", true);
        reset_models();
        g->level_buffers_loaded = true;
        // The baby was chosen before: baby levels open no choice.
        plat::UserDefault::getInstance()->setStringForKey("spine_baby_skin_name", "role_boy_white");
    }
    void TearDown() override {
        PlayLevelTest::TearDown();
        reset_models();
    }
    static void reset_models() {
        *g->magic = ReduzMagic();
        g->treasure->time_begin = g->treasure->time_end = 0;
        g->treasure->level_succ_continue_count = 0;
        for (BabyTaskOne* t : g->baby_task->all_tasks) delete t;
        g->baby_task->all_tasks.clear();
        g->baby_task->open_tasks.clear();
        g->without_word_effect = false;
    }

    // A 5 x 5 board without a match; swapping (0,2) and (1,2) makes a line
    // of three 0s in row 0, and swapping (4,2) and (3,2) one in row 4.
    static testsupport::PlayLevel quiet(int moves = 20) {
        testsupport::PlayLevel level;
        level.rows = level.cols = 5;
        level.moves = moves;
        level.symbol = {"0,0,1,2,1", "2,3,0,1,3", "1,2,3,2,1", "3,1,0,3,2", "0,0,1,2,3"};
        level.goals = "[target_s0]30[target_s0]";
        return level;
    }

    // The sound effects asked for since the log was last cleared.
    static std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const plat::AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
            if (r.op == plat::AudioRecord::Op::PlayEffect) out.push_back(r.file);
        return out;
    }
    static int played(const std::string& file) {
        int n = 0;
        for (const std::string& s : sounds()) n += s == file;
        return n;
    }
    static void clear_sounds() { plat::AudioEngine::getInstance()->clearLog(); }
    // The named node of the running scene, when it is shown.
    static bool shown(const std::string& name) {
        plat::Node* n = testsupport::findNode(name);
        return n && n->isVisibleInTree();
    }
    ReduzMagicOneCsb& item(const std::string& name) { return g->magic->of_get_magic(name); }
    // Makes the board's hint move; false when it has none.
    bool hint() {
        const std::vector<CellPoint> h = board().clear->of_get_help_points();
        if (h.size() < 2) return false;
        drag(h[0], h[1]);
        return true;
    }
    // Steps until the node is in the running scene; false after the seconds.
    static bool wait_for(const std::string& name, double seconds = 20) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (testsupport::findNode(name)) return true;
            testsupport::stepFrames(1);
        }
        return testsupport::findNode(name) != nullptr;
    }
};
