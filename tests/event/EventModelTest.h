#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/Host.h"
#include "manager/ReduzStage.h"
#include "support/AppRun.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

// Whether a warning logged since the last clear names the text.
inline bool warned_about(const std::string& text) {
    for (const std::string& w : plat::loggedWarnings())
        if (w.find(text) != std::string::npos) return true;
    return false;
}

// The event models of one process of the app, on a fresh writable folder,
// with assets searched before the shipped ones; a new process reads back
// what the last one saved.
class EventModelTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testsupport::searchFirst(assets_.path());
        new_process();
    }
    void TearDown() override {
        run_.reset();
        GameTest::TearDown();
    }
    void new_process() {
        run_.reset();
        plat::FileUtils::getInstance()->flushSaves();
        run_ = std::make_unique<AppRun>();
        run_->start();
    }
    // The host's date, as "of_get_today_number" answers it.
    void host_date(int64_t yyyymmdd) { host().answerLong("of_get_today_number", yyyymmdd); }
    // Levels 1 .. n of pack "001" won.
    static void levels_won(int n) {
        for (size_t i = 0; i < g->stage->points.size(); ++i) {
            ReduzStagePoint& p = g->stage->points[i];
            p.opened = static_cast<int>(i) <= n;
            p.best_score = static_cast<int>(i) < n ? 5000 : 0;
        }
    }
    void asset(const std::string& name, const std::string& content) { assets_.write(name, content); }
    static void flush() { plat::FileUtils::getInstance()->flushSaves(); }

private:
    testsupport::TempDir assets_;
    std::unique_ptr<AppRun> run_;
};
