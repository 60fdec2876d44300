#pragma once
#include <algorithm>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "support/GameTest.h"

// The game fixture with the manager's shared values this folder's tests
// touch put back to their start-up state, a 1080x1920 screen, and the
// folder's own layouts on the search paths.
class CoreTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/common/data/");
        *g->magic = ReduzMagic();
        g->music_on = true;
        g->tester_mode = false;
        g->region_code = "none";
        g->room_assets_ready = false;
        g->open_dialog_count = 0;
        g->dialog_argument.clear();
        setScreen(1080, 1920);
    }

    // The manager's screen measures as start-up sets them.
    static void setScreen(float width, float height) {
        g->visible_size = plat::Size(width, height);
        g->visible_width = width;
        g->scale_x = width / 480;
        g->scale_y = height / 800;
        g->dialog_scale = std::min(width / 1920, height / 1080);
    }

    static void setEngineClock(double seconds) { plat::Director::getInstance()->setTotalTime(seconds); }
};
