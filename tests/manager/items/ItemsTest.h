#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "support/GameTest.h"

// The game fixture with a fresh wallet in the manager and the folder's own
// layouts on the search paths. T is the fixed wall clock.
class ItemsTest : public testsupport::GameTest {
protected:
    static constexpr int64_t T = testsupport::kFixedEpoch;

    void SetUp() override {
        GameTest::SetUp();
        plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/manager/items/data/");
        *g->magic = ReduzMagic();
        g->level_number = 0;
        g->tester_mode = false;
        g->language = "en";
        g->ui_texts.clear();
    }

    void TearDown() override {
        g->ui_texts.clear();
        GameTest::TearDown();
    }

    ReduzMagic& wallet() { return *g->magic; }
    static std::string saved() { return PF::read_string("pub_save_reduz_magic_100"); }
    static std::string savedKey(const std::string& key) { return PF::key(saved(), key); }
};
