#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/Host.h"
#include "manager/BackpackManager.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/GameTest.h"
#include "support/TestDays.h"
#include "support/TempDir.h"

// The game fixture for the first scene, the map scene and the home bar: a
// process of the app that a test can start (and start again on the same
// writable directory), a folder of assets searched before the shipped ones,
// and a host that tells the date of the test clock.
class MenuTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testsupport::searchFirst(assets_.path());
        testsupport::answerToday(host());
        new_process();
    }

    void TearDown() override {
        plat::Director::getInstance()->reset();
        run_.reset();
        clear_singletons();
        GameTest::TearDown();
    }

    // A new process on the same writable directory: a fresh manager and
    // fresh process-wide story and bag objects; no scene runs.
    void new_process() {
        plat::Director::getInstance()->reset();
        run_.reset();
        clear_singletons();
        run_ = std::make_unique<AppRun>();
    }

    // The first scene, as the app's launch runs it.
    void launch();

    static void clear_singletons() {
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
    }

    // An asset that shadows the shipped one of the same name.
    void writeAsset(const std::string& name, const std::string& content) { assets_.write(name, content); }
    testsupport::TempDir& assets() { return assets_; }

    // Levels 1 .. n won, as the stage save holds them.
    static void save_levels_won(int n);
    // Runs frames until the running scene's main layer has that name; false
    // when it does not within the seconds.
    static bool wait_for_layer(const std::string& name, double seconds);

    static plat::Node* find(const std::string& name) { return testsupport::findNode(name); }
    static plat::Node* find_in(plat::Node* root, const std::string& name) { return PUI::of_find_by_name(root, name); }
    static bool shown(const std::string& name) {
        plat::Node* n = find(name);
        return n && n->isVisibleInTree();
    }
    static std::string text_of(plat::Node* root, const std::string& name);
    static std::string text_of(const std::string& name) { return text_of(nullptr, name); }
    // Taps a named node of the running scene after checking it is on show.
    static void tap(const std::string& name) {
        ASSERT_TRUE(shown(name)) << name;
        testsupport::tapNode(name);
    }

    ReduzManager& manager() { return run_->manager(); }

private:
    testsupport::TempDir assets_;
    std::unique_ptr<AppRun> run_;
};
