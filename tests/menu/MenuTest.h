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
#include "support/AppTest.h"
#include "support/GameTest.h"
#include "support/TestDays.h"
#include "support/TempDir.h"

// The game fixture for the first scene, the map scene and the home bar: a
// process of the app that a test can start (and start again on the same
// writable directory), a folder of assets searched before the shipped ones,
// and a host that tells the date of the test clock.
class MenuTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        new_process();
    }

    // A new process on the same writable directory; no scene runs.
    void new_process() { start_process(false); }

    // The first scene, as the app's launch runs it.
    void launch();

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
    using AppTest::text_of;
    static std::string text_of(const std::string& name) { return text_of(nullptr, name); }
    // Taps a named node of the running scene after checking it is on show.
    static void tap(const std::string& name) {
        ASSERT_TRUE(shown(name)) << name;
        testsupport::tapNode(name);
    }
};
