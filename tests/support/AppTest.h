#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ui/Text.h"
#include "manager/BackpackManager.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/GameTest.h"
#include "support/TempDir.h"
#include "support/TestDays.h"

namespace testsupport {

// The app as processes run it: a folder of assets searched before the
// shipped ones, a host that tells the date of the test clock, and a process
// of the app that a test starts (and starts again on the same writable
// directory for a restart). The derived fixture starts the first process.
class AppTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        searchFirst(assets_.path());
        answerToday(host());
    }
    void TearDown() override {
        plat::Director::getInstance()->reset();
        run_.reset();
        clear_singletons();
        GameTest::TearDown();
    }

    // A new process on the same writable directory: every save of the old
    // one on the disk, a fresh manager and fresh process-wide story and bag
    // objects; no scene runs. With `load`, the app data is loaded as the
    // first scene loads it.
    void start_process(bool load) {
        plat::Director::getInstance()->reset();
        run_.reset();
        clear_singletons();
        plat::FileUtils::getInstance()->flushSaves();
        run_ = std::make_unique<AppRun>();
        if (!load) return;
        g->of_init_app_data();
        g->of_init_model("001");
        g->of_language_init_ui();
        StoryManager::getInstance()->of_load_part_config1();
    }
    static void clear_singletons() {
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
    }

    // An asset that shadows the shipped one of the same name.
    void writeAsset(const std::string& name, const std::string& content) { assets_.write(name, content); }
    TempDir& assets() { return assets_; }
    ReduzManager& manager() { return run_->manager(); }

    // The text of a text or bitmap-font label under the root (the running
    // scene when null); "<none>" when there is no such label.
    static std::string text_of(plat::Node* root, const std::string& name) {
        plat::Node* n = root ? PUI::of_find_by_name(root, name) : findNode(name);
        if (auto* t = dynamic_cast<plat::ui::Text*>(n)) return t->getString();
        if (auto* l = dynamic_cast<plat::ui::TextBMFont*>(n)) return l->getString();
        return "<none>";
    }

private:
    TempDir assets_;
    std::unique_ptr<AppRun> run_;
};

}  // namespace testsupport
