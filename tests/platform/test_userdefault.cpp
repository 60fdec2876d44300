/*
 * Checks that a store of named settings writes its values to a file and reads them back, including
 * after a damaged file or a failed write. The fixture points the writable path at a temporary
 * directory and destroys the single store instance, so the next access loads from there. Tests set
 * values, flush, and then restart the store to see what really reached the disk. Others put a file
 * in place first and then restart, checking the logged warnings and the copy kept beside it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "support/TempDir.h"

using plat::FileUtils;
using plat::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_writable_ = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(dir.path());
        // An instance left over from earlier would still hold values from another path. The new
        // path is set first, so whatever creates the store next finds the temporary directory.
        UserDefault::destroyInstance();
        plat::setLogQuiet(true);
        plat::clearLoggedWarnings();
    }
    void TearDown() override {
        // The store goes before the old path returns, so no values of this test stay in memory for
        // a later user.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(saved_writable_);
        plat::setLogQuiet(false);
    }
    // What the next run of the process sees.
    UserDefault* restart() {
        // Destroying the instance does not write anything, so changes that were not flushed are
        // lost. It also ends the old pointer, which is why tests take the returned one.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    testsupport::TempDir dir;
    const std::string file = UserDefault::kFileName;

private:
    std::string saved_writable_;
};

TEST_F(UserDefaultTest, ValuesSurviveARestart) {
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), dir.path() + file);
    ud->setBoolForKey("race_through_ice_river_first", true);
    ud->setBoolForKey("off", false);
    ud->setIntegerForKey("everyday_task_award_state", 3);
    ud->setIntegerForKey("min", INT_MIN);
    ud->setIntegerForKey("max", INT_MAX);
    ud->setDoubleForKey("everyday_target_end_time", 1714000000.123456);
    // The sum is 0.30000000000000004 and is compared exactly later, so the file has to keep 17
    // significant digits.
    ud->setDoubleForKey("third", 0.1 + 0.2);
    ud->setDoubleForKey("whole", 5.0);
    ud->setDoubleForKey("inf", HUGE_VAL);  // must not spoil the rest of the file
    // The quotes and the line break need escaping in the file, and the last three bytes are one
    // UTF-8 character that must come back unchanged.
    ud->setStringForKey("spine_baby_skin_name", "skin \"blue\"\n\xE6\x97\xA5");
    ud->setStringForKey("empty", "");
    ud->flush();

    ud = restart();
    EXPECT_TRUE(ud->getBoolForKey("race_through_ice_river_first", false));
    EXPECT_FALSE(ud->getBoolForKey("off", true));
    EXPECT_EQ(ud->getIntegerForKey("everyday_task_award_state"), 3);
    EXPECT_EQ(ud->getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(ud->getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(ud->getDoubleForKey("everyday_target_end_time"), 1714000000.123456);
    EXPECT_EQ(ud->getDoubleForKey("third"), 0.1 + 0.2);
    EXPECT_EQ(ud->getDoubleForKey("whole"), 5.0);
    EXPECT_EQ(ud->getDoubleForKey("inf"), HUGE_VAL);
    EXPECT_EQ(ud->getStringForKey("spine_baby_skin_name"), "skin \"blue\"\n\xE6\x97\xA5");
    EXPECT_EQ(ud->getStringForKey("empty", "x"), "");
}

// Far more values, and longer ones, than a start's few settings.
TEST_F(UserDefaultTest, ALargeFileReadsBackWhole) {
    auto* ud = UserDefault::getInstance();
    const std::string long_text(20000, 'q');
    for (int i = 0; i < 500; ++i) ud->setIntegerForKey("count_" + std::to_string(i), i * 7);
    ud->setStringForKey("long", long_text);
    ud->flush();

    ud = restart();
    // The default of -1 cannot be a stored value, as those are multiples of 7 from 0 up, so a
    // missing key is noticed.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(ud->getIntegerForKey("count_" + std::to_string(i), -1), i * 7) << i;
    EXPECT_EQ(ud->getStringForKey("long"), long_text);
}

TEST_F(UserDefaultTest, ChangesWithoutFlushAreLostOnRestart) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("kept", 1);
    ud->flush();
    // From here on memory and file differ: the file keeps 1 for this key and does not know the
    // next one.
    ud->setIntegerForKey("kept", 2);
    ud->setIntegerForKey("lost", 9);
    ud = restart();
    EXPECT_EQ(ud->getIntegerForKey("kept"), 1);
    EXPECT_EQ(ud->getIntegerForKey("lost", -1), -1);
}

TEST_F(UserDefaultTest, AbsentOrOtherTypeGivesTheDefault) {
    auto* ud = UserDefault::getInstance();
    ud->setStringForKey("s", "12");
    ud->setBoolForKey("b", true);
    ud->setIntegerForKey("i", 7);
    ud->setDoubleForKey("d", 2.75);
    ud->setDoubleForKey("huge", 1e12);

    EXPECT_TRUE(ud->getBoolForKey("absent", true));
    EXPECT_EQ(ud->getIntegerForKey("absent", 42), 42);
    EXPECT_EQ(ud->getStringForKey("absent", "dflt"), "dflt");
    // Text is not parsed as a number, and a bool does not count as one, so both give the default.
    EXPECT_EQ(ud->getIntegerForKey("s", -1), -1);
    EXPECT_EQ(ud->getIntegerForKey("b", -1), -1);
    EXPECT_FALSE(ud->getBoolForKey("i", false));
    EXPECT_EQ(ud->getStringForKey("i", "dflt"), "dflt");
    // Numbers convert between integer and double; out of int range is absent.
    EXPECT_EQ(ud->getDoubleForKey("i"), 7.0);
    // The fraction is cut off, not rounded: 2.75 gives 2.
    EXPECT_EQ(ud->getIntegerForKey("d"), 2);
    EXPECT_EQ(ud->getIntegerForKey("huge", -1), -1);

    ud->deleteValueForKey("i");
    EXPECT_EQ(ud->getIntegerForKey("i", 5), 5);
}

TEST_F(UserDefaultTest, UnreadableFileGivesDefaultsAndIsKeptAside) {
    // Nested far too deep for a reader that recurses.
    const std::string deep = "{\"a\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}";
    // Some of these are valid JSON but not an object at the top level. The one with a zero byte is
    // given its length of 7, because the string would otherwise end at that byte.
    const std::string cases[] = {"", "{", "[1,2]", "\"text\"", "garbage", std::string("{\"a\":\0}", 7),
                                 "{\"a\":1} trailing", deep};
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.substr(0, 20));
        // The copy kept by the case before is removed, so the checks below speak about this case
        // alone.
        std::filesystem::remove(dir.path() + file + ".corrupt");
        dir.write(file, bad);
        plat::clearLoggedWarnings();

        auto* ud = restart();
        EXPECT_FALSE(plat::loggedWarnings().empty());
        EXPECT_EQ(ud->getIntegerForKey("a", 77), 77);
        EXPECT_EQ(dir.read(file), bad);  // untouched until the next write
        EXPECT_FALSE(dir.exists(file + ".corrupt"));

        // The first flush that writes new values moves the damaged content into the kept copy, and
        // the file itself becomes readable again.
        ud->setIntegerForKey("a", 5);
        ud->flush();
        EXPECT_EQ(dir.read(file + ".corrupt"), bad);
        EXPECT_EQ(restart()->getIntegerForKey("a"), 5);
    }
}

TEST_F(UserDefaultTest, SecondFlushDoesNotReplaceTheKeptCopy) {
    dir.write(file, "{broken");
    auto* ud = restart();
    ud->flush();
    ud->setBoolForKey("x", true);
    // The main file may be a good one by now, and it must not take the place of the damaged
    // original in the copy.
    ud->flush();
    EXPECT_EQ(dir.read(file + ".corrupt"), "{broken");
}

TEST_F(UserDefaultTest, UnsupportedValuesAreSkippedOthersKept) {
    // The file as a whole is valid, so the list, the object and the null are passed over one by
    // one. They read as absent, and no copy is put aside.
    dir.write(file, R"({"list":[1,2],"obj":{},"nil":null,"n":4,"s":"v"})");
    auto* ud = restart();
    EXPECT_EQ(ud->getIntegerForKey("n"), 4);
    EXPECT_EQ(ud->getStringForKey("s"), "v");
    EXPECT_EQ(ud->getStringForKey("list", "none"), "none");
    EXPECT_FALSE(dir.exists(file + ".corrupt"));
}

TEST_F(UserDefaultTest, FailedWriteLeavesTheOldFileWhole) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("v", 1);
    ud->flush();
    std::string before = dir.read(file);

    // The temp file cannot be created where a folder of that name stands.
    std::filesystem::create_directory(dir.path() + file + ".tmp");
    ud->setIntegerForKey("v", 2);
    plat::clearLoggedWarnings();
    ud->flush();
    // Saves still pending are finished first, so the warning and the file are looked at after the
    // write has failed.
    FileUtils::getInstance()->flushSaves();
    EXPECT_FALSE(plat::loggedWarnings().empty());
    EXPECT_EQ(dir.read(file), before);
    // The value 2 never reached the disk, so a new start reads the 1 from the earlier flush.
    EXPECT_EQ(restart()->getIntegerForKey("v"), 1);
}

}  // namespace
