/*
 * Prepares the shared manager g for tests of its services and cleans up what they leave in it.
 * SetUp runs the base fixture first, resets manager state in place, sets the engine clock and
 * finally makes a scene current, so derived fixtures must call it before they use g or scene().
 * TearDown releases the level goals and clears shared lists before the base fixture ends.
 */
#pragma once
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "baby/BabyTask.h"
#include "event/ReduzBuildingLittle.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "event/ReduzTreasure.h"
#include "track/ReduzZarvoTrack.h"
#include "race/UserRaceInfo.h"
#include "support/GameTest.h"

// The game fixture with the manager's texts, sounds, level values, events and
// races put back to their start state, the engine clock at 100 s, a running
// scene, and this folder's fixtures on the search paths.
class ServicesTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/manager/services/data/");
        ReduzManager& m = *g;
        *m.magic = ReduzMagic();
        m.ui_texts.clear();
        m.language = "en";
        m.language_is_ja = false;
        m.sound_on = true;
        m.music_on = true;
        m.sound_times.clear();
        m.playing_sounds.clear();
        m.hidden_texts.clear();
        m.loading_picture.clear();
        m.last_interstitial_time = 0;
        m.level_kind.clear();
        delete m.target;
        m.target = nullptr;
        m.model = "001";
        m.level_number = 20;
        m.level_hardness = 1;
        m.memory_total = 0;
        m.remote_config.clear();
        m.region_code = "none";
        // Centred nodes are expected at (540, 960), half of this size, so tests with fixed
        // coordinates depend on it.
        m.visible_size = plat::Size(1080, 1920);
        m.dialog_scale = 0.5625f;
        m.tracker->user_creative.clear();
        m.tracker->user_from_type.clear();
        *m.treasure = ReduzTreasure();
        *m.building_little = ReduzBuildingLittle();
        for (UserRaceInfo* race : races()) {
            race->race_entry_state = 0;
            race->race_time_end = 0;
            race->same_light_count = 0;
        }
        m.baby_task->open_tasks.clear();
        m.cake_skeleton_data = nullptr;
        m.snowman_skeleton_data = nullptr;
        setEngineClock(100);
        scene_ = plat::Scene::create();
        plat::Director::getInstance()->runWithScene(scene_);
        // runWithScene leaves the scene pending; applying it here makes it current before the test
        // body starts, without stepping a frame.
        plat::Director::getInstance()->applyPendingScene();
    }

    void TearDown() override {
        // Clearing the pointer after the delete matters, because the next SetUp or useTarget
        // deletes it again, which is harmless only for null.
        delete g->target;
        g->target = nullptr;
        g->baby_task->open_tasks.clear();
        g->hidden_texts.clear();
        GameTest::TearDown();
    }

    // SetUp resets exactly the races listed here, so a race left out would keep its state from one
    // test to the next.
    static std::vector<UserRaceInfo*> races() {
        return {g->race_week_rank,  g->race_cup_rank,   g->race_continue_pass,
                g->race_pass15,     g->race_same_light, g->race_through_ice_river};
    }

    // A level's goals, owned by the manager until the test ends.
    static ReduzTarget& useTarget() {
        delete g->target;
        g->target = new ReduzTarget();
        return *g->target;
    }

    static void setEngineClock(double seconds) { plat::Director::getInstance()->setTotalTime(seconds); }
    // Moves only the time value and runs no frame, so actions and scheduled callbacks do not
    // advance with it.
    static void advanceEngineClock(double seconds) { setEngineClock(engineClock() + seconds); }
    static double engineClock() { return plat::Director::getInstance()->getTotalTime(); }

    // Borrowed pointer to the scene made in SetUp; callers must not delete it.
    plat::Scene* scene() const { return scene_; }

private:
    plat::Scene* scene_ = nullptr;
};
