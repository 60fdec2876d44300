// Saves that are there but cannot be read (no permission, an I/O error) are
// not new: the game plays on from its defaults and writes over none of them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "StartupTest.h"
#include "engine/Log.h"
#include "manager/ReduzStage.h"
#include "support/WatchedDisk.h"

namespace {

class UnreadableSavesTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        host().answerLong("of_get_today_number", 20240312);
    }
    // Every file of the writable folder and its bytes.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(writableDir().path()))
            out[e.path().filename().string()] = writableDir().read(e.path().filename().string());
        return out;
    }
    void set_modes(std::filesystem::perms perms) {
        for (const auto& e : std::filesystem::directory_iterator(writableDir().path()))
            std::filesystem::permissions(e.path(), perms);
    }
    // Outlives the tear-down, which takes it out of the save writer.
    testsupport::WatchedDisk disk;
};

TEST_F(UnreadableSavesTest, TheGamePlaysOnFromDefaultsAndTheFilesKeepTheirProgress) {
    {
        AppRun first;
        ReduzManager& m = first.start();
        m.magic->money1 = 4321;
        m.magic->of_save();
        for (size_t i = 0; i < 25; ++i) m.stage->points[i].best_score = 100;
        m.stage->of_save_stage();
    }
    plat::FileUtils::getInstance()->flushSaves();
    const std::map<std::string, std::string> before = files();
    ASSERT_TRUE(before.count("pub_save_reduz_magic_100") && before.count("pub_data_stage_001"));

    // Root reads any file: there the disk says it cannot.
    const bool by_mode = geteuid() != 0;
    if (by_mode) set_modes(std::filesystem::perms::none);
    else disk.fail = "read";
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
    plat::clearLoggedWarnings();
    {
        AppRun second;
        ReduzManager& m = second.start();
        EXPECT_EQ(m.magic->money1, 100) << "the first-run wallet";
        EXPECT_EQ(m.level_number, 1);
        m.magic->money1 += 5;
        m.magic->of_save();
        m.stage->of_save_stage();
        plat::FileUtils::getInstance()->flushSaves();
    }
    EXPECT_FALSE(plat::loggedWarnings().empty());
    if (by_mode) set_modes(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    disk.fail.clear();
    for (const auto& [name, bytes] : before) EXPECT_EQ(writableDir().read(name), bytes) << name;

    AppRun third;
    const ReduzManager& m = third.start();
    EXPECT_EQ(m.magic->money1, 4321);
    EXPECT_TRUE(m.stage->points[25].opened);
}

}  // namespace
