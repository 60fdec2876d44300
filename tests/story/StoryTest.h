#pragma once
#include <memory>
#include <string>

#include "common/PF.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "story/StoryManager.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

// The game fixture with a fresh story manager and wallet, English, a stage
// list of 30 levels with none passed, and a host that takes cloud uploads
// for a bound account. Content tables come from a fresh folder that is the
// only asset search path (content()), unless a test puts the shipped
// Resources/ back with use_shipped_content().
class StoryTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        *StoryManager::getInstance() = StoryManager();
        *g->magic = ReduzMagic();
        g->language = "en";
        g->dialog_argument.clear();
        g->open_dialog_count = 0;
        plat::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1920, 1080);
        g->visible_size = plat::Size(1920, 1080);
        g->visible_width = 1920;
        g->dialog_scale = 1;
        g->wide_margin = 0;
        content_ = std::make_unique<testsupport::TempDir>();
        plat::FileUtils::getInstance()->setSearchPaths({content_->path()});
        saved_stage_ = g->stage;
        stage_ = std::make_unique<ReduzStage>();
        stage_->points.resize(30);
        stage_->points[0].opened = true;
        g->stage = stage_.get();
        host().answerString("of_server_get_userid", "player_01");
        host().answerVoid("of_server_save_mainlevel_progress", plat::host::sig::kTextToVoid);
    }

    void TearDown() override {
        g->stage = saved_stage_;
        *StoryManager::getInstance() = StoryManager();
        GameTest::TearDown();
    }

    static StoryManager& story() { return *StoryManager::getInstance(); }
    // The first area or part of that id in the manager's catalogue; an empty
    // record when there is none.
    static AreaConfig& area(const std::string& id) {
        for (AreaConfig& a : story().area_list) {
            if (a.area_id == id) return a;
        }
        static AreaConfig none;
        none = AreaConfig();
        return none;
    }
    static PartConfig& part(const std::string& area_id, const std::string& id) {
        for (PartConfig& p : area(area_id).parts) {
            if (p.part_id == id) return p;
        }
        static PartConfig none;
        none = PartConfig();
        return none;
    }
    testsupport::TempDir& content() { return *content_; }
    void use_shipped_content() {
        plat::FileUtils::getInstance()->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
    }
    // Levels 1 .. n won.
    void pass_levels(int n) {
        for (int i = 0; i < n && i < static_cast<int>(stage_->points.size()); ++i) {
            stage_->points[static_cast<size_t>(i)].opened = true;
            stage_->points[static_cast<size_t>(i)].best_score = 100;
        }
    }
    size_t uploads() { return host().countOf("of_server_save_mainlevel_progress"); }
    static std::string saved_progress() { return PF::read_string(StoryManager::kAreaProgressFile); }

private:
    std::unique_ptr<testsupport::TempDir> content_;
    std::unique_ptr<ReduzStage> stage_;
    ReduzStage* saved_stage_ = nullptr;
};
