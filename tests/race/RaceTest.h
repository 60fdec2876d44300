#pragma once
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/DesktopHost.h"
#include "host/Host.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "race/UserRaceInfo.h"
#include "support/AppRun.h"
#include "support/GameTest.h"
#include "support/TempDir.h"
#include "support/TestDays.h"

// The races of an app started on a fresh folder: a pack of 60 levels of
// which the first `passed` count as won, the host's day and weekday taken
// from the test clock (Sunday 1 .. Saturday 7, UTC) and its race methods
// recorded. A fresh start on the same folder reads back what was saved.
class RaceTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testsupport::searchFirst(assets_.path());
        assets_.write("level/level_config/levels_001", "[level_count]60[level_count]\n");
        answer_days(host());
        for (const char* m : {"of_race_join", "of_race_fetch", "of_race_submit"})
            host().answerVoid(m, plat::host::sig::kTextToVoid);
        // The player's name and picture, as the name dialog saves them.
        PF::save_string("pub_key_palyer_name", "Ann");
        PF::save_string("pub_key_palyer_picture", "user_icon_03");
        start();
    }
    void TearDown() override {
        plat::Director::getInstance()->reset();
        run_.reset();
        GameTest::TearDown();
    }

    // The host's day and weekday follow the test clock.
    static void answer_days(plat::host::RecordingHost& h) {
        h.answer("of_get_today_number", plat::host::sig::kLong,
                 [](const plat::host::HostCall&) { return plat::host::HostValue{plat::host::DesktopHost::todayNumber(), {}}; });
        h.answer("of_get_weekday", plat::host::sig::kLong,
                 [](const plat::host::HostCall&) { return plat::host::HostValue{plat::host::DesktopHost::weekday(), {}}; });
    }

    // A new process on the same folder, as the first scene starts it.
    void start() {
        plat::Director::getInstance()->reset();
        plat::FileUtils::getInstance()->flushSaves();
        run_.reset();
        run_ = std::make_unique<AppRun>();
        run_->start();
        g->of_language_init_ui();
        pass(passed_);
    }

    // The first n levels won (saved, so a restart keeps them).
    void pass(int n) {
        passed_ = n;
        for (size_t i = 0; i < g->stage->points.size(); ++i) {
            ReduzStagePoint& p = g->stage->points[i];
            p.opened = static_cast<int>(i) <= n;
            p.best_score = static_cast<int>(i) < n ? 100 : 0;
            p.stars = static_cast<int>(i) < n ? 3 : 0;
        }
        g->stage->of_save_stage();
    }

    // The test clock at hh:mm (UTC) of the day.
    static void at(int year, int month, int day, int hour = 10, int minute = 30) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        plat::Clock::set(static_cast<int64_t>(timegm(&t)));
    }
    // Seconds since the epoch of 00:00 (UTC) of the day.
    static int64_t midnight(int year, int month, int day) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        return static_cast<int64_t>(timegm(&t));
    }
    static int64_t now() { return plat::Clock::now(); }

    static UserRaceInfo& race(const std::string& type) {
        for (UserRaceInfo* r : races())
            if (r->race_type == type) return *r;
        return *g->race_week_rank;
    }
    static std::vector<UserRaceInfo*> races() {
        return {g->race_week_rank, g->race_cup_rank,   g->race_continue_pass,
                g->race_pass15,    g->race_same_light, g->race_through_ice_river};
    }
    // Opens the race's period now and enters it; false when either is refused.
    static bool enter(UserRaceInfo& r) {
        r.of_reset_race_base_state();
        return r.race_entry_state == 1 || r.of_entry_race();
    }
    static std::string saved(const UserRaceInfo& r) { return PF::read_string(r.of_save_file_name()); }
    // The player's own listed entry.
    static const UserInfo* self(const UserRaceInfo& r) {
        for (const UserInfo& u : r.list_user)
            if (u.is_self == 1) return &u;
        return nullptr;
    }
    static int64_t count(const std::string& award_item) { return g->magic->of_get_magic(award_item).count; }

    void asset(const std::string& name, const std::string& content) { assets_.write(name, content); }

    int passed_ = 60;

private:
    testsupport::TempDir assets_;
    std::unique_ptr<AppRun> run_;
};
