#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempDir.h"
#include "support/WatchedDisk.h"

using plat::FileUtils;
using Calls = std::vector<std::string>;

namespace {

// The file as the disk holds it, without waiting for the writer.
std::string on_disk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool any_temp_file(const std::string& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".tmp") return true;
    return false;
}

class SaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setLogQuiet(true);
        plat::clearLoggedWarnings();
        fu->setSaveDisk(&disk);
    }
    void TearDown() override {
        disk.release();
        fu->flushSaves();
        fu->setSaveDisk(nullptr);
        fu->setWritablePath(saved_writable_);
        plat::setLogQuiet(false);
    }
    std::string path(const std::string& name) const { return dir.path() + name; }

    FileUtils* fu = FileUtils::getInstance();
    testsupport::WatchedDisk disk;
    testsupport::TempDir dir;

private:
    std::string saved_writable_ = FileUtils::getInstance()->getWritablePath();
};

TEST_F(SaveWriterTest, ASaveIsWrittenToATempFileSyncedRenamedAndItsFolderSynced) {
    fu->saveFile(path("pub"), "text");
    fu->flushSaves();
    EXPECT_EQ(disk.calls(), (Calls{"create pub.tmp", "write pub.tmp", "sync pub.tmp", "close pub.tmp",
                                   "rename pub.tmp pub", "open folder", "sync folder", "close folder"}));
    EXPECT_EQ(on_disk(path("pub")), "text");
}

TEST_F(SaveWriterTest, AFailedCallLeavesTheOldFileWholeAndNoTempFile) {
    for (const char* call : {"create", "write", "sync", "close", "rename"}) {
        SCOPED_TRACE(call);
        dir.write("pub", "old");
        plat::clearLoggedWarnings();
        disk.fail = call;
        fu->saveFile(path("pub"), "new and longer");
        fu->flushSaves();
        disk.fail.clear();
        EXPECT_EQ(on_disk(path("pub")), "old");
        EXPECT_FALSE(any_temp_file(dir.path()));
        EXPECT_FALSE(plat::loggedWarnings().empty());
        std::string read;
        ASSERT_TRUE(fu->readFile(path("pub"), read));
        EXPECT_EQ(read, "old");
    }
}

TEST_F(SaveWriterTest, SavesReachTheDiskInTheOrderGiven) {
    fu->saveFile(path("a"), "a1");
    fu->saveFile(path("b"), "b1");
    fu->saveFile(path("a"), "a2");
    fu->flushSaves();
    Calls renames;
    for (const std::string& c : disk.calls())
        if (c.rfind("rename", 0) == 0) renames.push_back(c);
    EXPECT_EQ(renames, (Calls{"rename a.tmp a", "rename b.tmp b", "rename a.tmp a"}));
    EXPECT_EQ(on_disk(path("a")), "a2");
}

// The caller goes on while the disk is busy; a read in the meantime gets the
// newest text handed over.
TEST_F(SaveWriterTest, AReadBeforeTheDiskHasTheSaveGetsTheNewestText) {
    dir.write("pub", "old");
    disk.hold();
    fu->saveFile(path("pub"), "new");
    fu->saveFile(path("pub"), "newer");
    std::string read;
    ASSERT_TRUE(fu->readFile(path("pub"), read));
    EXPECT_EQ(read, "newer");
    EXPECT_EQ(on_disk(path("pub")), "old");
    ASSERT_TRUE(fu->readFile(path("never_saved"), read) == false);
    disk.release();
    fu->flushSaves();
    EXPECT_EQ(on_disk(path("pub")), "newer");
    ASSERT_TRUE(fu->readFile(path("pub"), read));
    EXPECT_EQ(read, "newer");
}

// A removal takes its turn after the saves handed over before it; reads and
// listings see it at once.
TEST_F(SaveWriterTest, ARemovalWaitsItsTurnAndReadsSeeTheFileGone) {
    fu->setWritablePath(dir.path());
    dir.write("kept", "k");
    dir.write("gone_on_disk", "old");
    dir.write("half.tmp", "a save cut short");
    disk.hold();
    fu->saveFile(path("fresh"), "f1");
    fu->removeSave(path("fresh"));
    fu->removeSave(path("gone_on_disk"));
    fu->removeSave(path("never_there"));
    fu->saveFile(path("late"), "l");
    std::string read;
    EXPECT_FALSE(fu->readFile(path("fresh"), read));
    EXPECT_FALSE(fu->readFile(path("gone_on_disk"), read));
    EXPECT_EQ(fu->listWritableFiles(), (Calls{"kept", "late"}));
    disk.release();
    fu->flushSaves();
    EXPECT_FALSE(std::filesystem::exists(path("fresh")));
    EXPECT_FALSE(std::filesystem::exists(path("gone_on_disk")));
    EXPECT_EQ(on_disk(path("late")), "l");
    EXPECT_EQ(fu->listWritableFiles(), (Calls{"kept", "late"}));
}

TEST_F(SaveWriterTest, AFileIsKeptAsideRightBeforeItsNextSaveOnlyOnce) {
    dir.write("pub", "broken");
    fu->keepBeforeNextSave(path("pub"), path("pub.corrupt"));
    fu->flushSaves();
    EXPECT_FALSE(dir.exists("pub.corrupt"));
    fu->saveFile(path("pub"), "good");
    std::string read;
    ASSERT_TRUE(fu->readFile(path("pub.corrupt"), read));
    EXPECT_EQ(read, "broken");
    fu->saveFile(path("pub"), "better");
    EXPECT_EQ(dir.read("pub.corrupt"), "broken");
    EXPECT_EQ(dir.read("pub"), "better");
}

TEST_F(SaveWriterTest, WhileTheCopyAsideFailsTheFileIsNotWritten) {
    dir.write("pub", "broken");
    dir.write("pub.corrupt/blocker", "a folder stands where the copy goes");
    fu->keepBeforeNextSave(path("pub"), path("pub.corrupt"));
    fu->saveFile(path("pub"), "good");
    fu->flushSaves();
    EXPECT_EQ(on_disk(path("pub")), "broken");
    EXPECT_FALSE(plat::loggedWarnings().empty());

    std::filesystem::remove_all(path("pub.corrupt"));
    fu->saveFile(path("pub"), "good again");
    EXPECT_EQ(dir.read("pub.corrupt"), "broken");
    EXPECT_EQ(dir.read("pub"), "good again");
}

TEST_F(SaveWriterTest, TempFilesLeftByAStoppedSaveAreRemoved) {
    for (const char* name : {"pub.tmp", "pub.corrupt.tmp", "pub", "tmp", "pub.tmpl", "folder.tmp/inside"})
        dir.write(name, "x");
    fu->setWritablePath(dir.path());
    fu->removeStaleTempFiles();
    for (const char* gone : {"pub.tmp", "pub.corrupt.tmp"}) EXPECT_FALSE(dir.exists(gone)) << gone;
    for (const char* kept : {"pub", "tmp", "pub.tmpl", "folder.tmp/inside"}) EXPECT_TRUE(dir.exists(kept)) << kept;
}

// The writer's queue is written out when the program ends.
TEST(SaveWriterExitTest, TheProgramsExitWritesWhatIsStillQueued) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from the top: the folder comes through the environment.
    static testsupport::TempDir* made = nullptr;
    const char* given = std::getenv("FW_SAVE_EXIT_DIR");
    if (!given) {
        made = new testsupport::TempDir();
        setenv("FW_SAVE_EXIT_DIR", made->path().c_str(), 1);
        given = made->path().c_str();
    }
    const std::string file = std::string(given) + "pub";
    EXPECT_EXIT(
        {
            static testsupport::WatchedDisk slow_disk;
            slow_disk.slow = std::chrono::milliseconds(100);
            FileUtils::getInstance()->setSaveDisk(&slow_disk);
            FileUtils::getInstance()->saveFile(file, "written at exit");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(on_disk(file), "written at exit");
    unsetenv("FW_SAVE_EXIT_DIR");
    delete made;
    made = nullptr;
}

}  // namespace
