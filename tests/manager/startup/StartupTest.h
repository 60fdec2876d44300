#pragma once
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "event/ForestParkManager.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzAchievement.h"
#include "event/ReduzBigSpin.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzCompetition.h"
#include "manager/ReduzMagic.h"
#include "event/ReduzMainLevelRush.h"
#include "manager/ReduzManager.h"
#include "album/ReduzPhotoCollect.h"
#include "manager/ReduzTask.h"
#include "event/ReduzTreasure.h"
#include "event/ReduzValentine.h"
#include "track/ReduzZarvoTrack.h"
#include "race/UserRaceInfo.h"
#include "support/AppRun.h"
#include "support/GameTest.h"

// The game fixture with the process locale under the test's control (English
// unless a test says otherwise) and a folder of assets searched before the
// shipped ones.
class StartupTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        for (const char* var : kLocaleVars) {
            const char* v = std::getenv(var);
            saved_locale_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        setLocale(nullptr, "en_US.UTF-8");
        testsupport::searchFirst(assets_.path());
    }

    void TearDown() override {
        for (size_t i = 0; i < saved_locale_.size(); ++i) {
            if (saved_locale_[i]) setenv(kLocaleVars[i], saved_locale_[i]->c_str(), 1);
            else unsetenv(kLocaleVars[i]);
        }
        GameTest::TearDown();
    }

    // LC_ALL and LANG (nullptr: unset); LC_MESSAGES is always unset.
    static void setLocale(const char* lc_all, const char* lang) {
        unsetenv("LC_MESSAGES");
        if (lc_all) setenv("LC_ALL", lc_all, 1);
        else unsetenv("LC_ALL");
        if (lang) setenv("LANG", lang, 1);
        else unsetenv("LANG");
    }

    // An asset that shadows the shipped one of the same name.
    void writeAsset(const std::string& name, const std::string& content) { assets_.write(name, content); }

    // Empties the writable directory, as on a fresh install.
    void clearWritable() {
        namespace fs = std::filesystem;
        plat::FileUtils::getInstance()->flushSaves();
        for (const auto& entry : fs::directory_iterator(writablePath())) fs::remove_all(entry.path());
    }

    static void setScreen(float width, float height) {
        plat::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(width, height);
    }

private:
    static constexpr const char* kLocaleVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    testsupport::TempDir assets_;
    std::vector<std::optional<std::string>> saved_locale_;
};
