#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <set>
#include <string>
#include <thread>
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

// Only the calls that put a file in place or take one away.
Calls renames_and_removes(const Calls& calls) {
    Calls kept;
    for (const std::string& c : calls)
        if (c.rfind("rename", 0) == 0 || c.rfind("remove", 0) == 0) kept.push_back(c);
    return kept;
}

std::vector<std::string> problem_files(const std::vector<plat::SaveProblem>& problems) {
    std::vector<std::string> names;
    for (const plat::SaveProblem& p : problems) names.push_back(p.path.substr(p.path.find_last_of('/') + 1));
    return names;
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

TEST_F(SaveWriterTest, AFailedCallLeavesTheOldFileWholeAndNoTempFileAndIsListedOnce) {
    fu->takeSaveProblems();
    for (const char* call : {"create", "write", "sync", "close", "rename"}) {
        SCOPED_TRACE(call);
        dir.write("pub", "old");
        plat::clearLoggedWarnings();
        disk.fail = call;
        fu->saveFile(path("pub"), "new and longer");
        fu->saveFile(path("pub"), "newer and longer");
        fu->flushSaves();
        disk.fail.clear();
        EXPECT_EQ(on_disk(path("pub")), "old");
        EXPECT_FALSE(any_temp_file(dir.path()));
        EXPECT_FALSE(plat::loggedWarnings().empty());
        EXPECT_EQ(problem_files(fu->takeSaveProblems()), (std::vector<std::string>{"pub"}));
        std::string read;
        ASSERT_TRUE(fu->readFile(path("pub"), read));
        EXPECT_EQ(read, "old");
    }
}

TEST_F(SaveWriterTest, TheProblemCountMovesWhenAProblemIsListedAndOnlyThen) {
    fu->takeSaveProblems();
    const uint64_t start = fu->saveProblemCount();
    fu->saveFile(path("pub"), "fine");
    fu->flushSaves();
    EXPECT_EQ(fu->saveProblemCount(), start);
    disk.fail = "rename";
    fu->saveFile(path("pub"), "lost");
    fu->flushSaves();
    disk.fail.clear();
    const uint64_t moved = fu->saveProblemCount();
    EXPECT_NE(moved, start);
    EXPECT_EQ(problem_files(fu->takeSaveProblems()), (std::vector<std::string>{"pub"}));
    EXPECT_EQ(fu->saveProblemCount(), moved);
}

// Each rename is made lasting by a sync of its own file's folder, however the
// saves of different folders follow one another.
TEST_F(SaveWriterTest, EachSaveSyncsTheFolderItsFileIsIn) {
    struct FolderDisk : plat::SaveDisk {
        int openFolder(const std::string& path) override {
            opened.push_back(path);
            return plat::SaveDisk::openFolder(path);
        }
        std::vector<std::string> opened;
    } folders;
    testsupport::TempDir other;
    std::filesystem::create_directory(path("sub"));
    fu->setWritablePath(dir.path());
    fu->setSaveDisk(&folders);
    const std::string home = dir.path().substr(0, dir.path().size() - 1);
    const std::string away = other.path().substr(0, other.path().size() - 1);
    for (const std::string& file : {path("a"), other.path() + "b", path("sub/c"), path("d"), path("sub/e")})
        fu->saveFile(file, "x");
    fu->flushSaves();
    fu->setSaveDisk(&disk);
    EXPECT_EQ(folders.opened, (std::vector<std::string>{home, away, home + "/sub", home, home + "/sub"}));
}

TEST_F(SaveWriterTest, SavesOfDifferentFilesReachTheDiskInTheOrderGiven) {
    for (const char* name : {"c", "a", "b"}) fu->saveFile(path(name), name);
    fu->flushSaves();
    EXPECT_EQ(renames_and_removes(disk.calls()), (Calls{"rename c.tmp c", "rename a.tmp a", "rename b.tmp b"}));
}

// A file saved again while its last save still waits is written once, with
// the newest text; what was queued after that first save lands with it, so
// the disk never shows the newer file beside the older others.
TEST_F(SaveWriterTest, AFileStillQueuedTakesTheNewTextAndTheSavesQueuedSinceLandWithIt) {
    fu->setWritablePath(dir.path());
    disk.hold();
    fu->saveFile(path("x"), "x1");
    fu->saveFile(path("wallet"), "cash 100");
    fu->saveFile(path("home"), "part built");
    fu->saveFile(path("wallet"), "cash 50");
    fu->saveFile(path("r"), "r1");
    std::string read;
    ASSERT_TRUE(fu->readFile(path("wallet"), read));
    EXPECT_EQ(read, "cash 50");
    disk.release();
    fu->flushSaves();
    EXPECT_EQ(renames_and_removes(disk.calls()),
              (Calls{"rename x.tmp x", "rename saves.group.tmp saves.group", "rename wallet.tmp wallet",
                     "rename home.tmp home", "remove saves.group", "rename r.tmp r"}));
    EXPECT_EQ(dir.read("wallet"), "cash 50");
    EXPECT_EQ(dir.read("home"), "part built");
    EXPECT_FALSE(dir.exists("saves.group"));
}

// A kill at any moment (here: every disk call after the first k fails, as if
// the process had died there), then a start: the group is all there or not at all.
TEST_F(SaveWriterTest, TheSavesOfAGroupLandTogetherWhereverTheProcessStops) {
    fu->setWritablePath(dir.path());
    auto purchase = [&] {
        dir.write("wallet", "cash 100");
        dir.write("home", "part not built");
        disk.forget();
        {
            plat::SaveGroup group;
            fu->saveFile(path("wallet"), "cash 50");
            fu->saveFile(path("home"), "part built");
            fu->saveFile(path("wallet"), "cash 50, 1 life");
        }
        fu->flushSaves();
        return disk.calls().size();
    };
    const size_t calls = purchase();
    ASSERT_GT(calls, 10u);
    std::set<std::string> seen;
    for (size_t k = 0; k <= calls; ++k) {
        SCOPED_TRACE("stopped after " + std::to_string(k) + " disk calls");
        disk.cut_after = static_cast<int>(k);
        purchase();
        disk.cut_after = -1;
        fu->finishInterruptedSaves();
        std::string read;
        for (const char* name : {"wallet", "home"}) fu->readFile(path(name), read);
        const std::string state = on_disk(path("wallet")) + " / " + on_disk(path("home"));
        EXPECT_TRUE(state == "cash 100 / part not built" || state == "cash 50, 1 life / part built") << state;
        EXPECT_FALSE(dir.exists("saves.group"));
        EXPECT_FALSE(any_temp_file(dir.path()));
        seen.insert(state);
    }
    EXPECT_EQ(seen.size(), 2u);
}

// A removal in a group lands with its saves: a kill anywhere leaves the file
// and the old save, or neither.
TEST_F(SaveWriterTest, ARemovalInAGroupLandsWithItsSavesWhereverTheProcessStops) {
    fu->setWritablePath(dir.path());
    auto claim = [&] {
        dir.write("wallet", "cash 100");
        dir.write("offer", "unclaimed");
        disk.forget();
        {
            plat::SaveGroup group;
            fu->saveFile(path("wallet"), "cash 150");
            fu->removeSave(path("offer"));
        }
        fu->flushSaves();
        return disk.calls().size();
    };
    const size_t calls = claim();
    ASSERT_GT(calls, 5u);
    std::set<std::string> seen;
    for (size_t k = 0; k <= calls; ++k) {
        SCOPED_TRACE("stopped after " + std::to_string(k) + " disk calls");
        disk.cut_after = static_cast<int>(k);
        claim();
        disk.cut_after = -1;
        fu->finishInterruptedSaves();
        const std::string state = on_disk(path("wallet")) + " / " + (dir.exists("offer") ? "offer" : "no offer");
        EXPECT_TRUE(state == "cash 100 / offer" || state == "cash 150 / no offer") << state;
        EXPECT_FALSE(dir.exists("saves.group"));
        seen.insert(state);
    }
    EXPECT_EQ(seen.size(), 2u);
}

// A group whose record landed but not all its files: reads get its texts,
// and the next save writes them out with it.
TEST_F(SaveWriterTest, AGroupThatDidNotAllLandIsWrittenOutWithTheNextSave) {
    fu->setWritablePath(dir.path());
    dir.write("wallet", "cash 100");
    dir.write("home", "part not built");
    disk.cut_after_call = "rename wallet.tmp wallet";
    {
        plat::SaveGroup group;
        fu->saveFile(path("wallet"), "cash 50");
        fu->saveFile(path("home"), "part built");
    }
    fu->flushSaves();
    ASSERT_TRUE(disk.cut());
    disk.mend();
    EXPECT_EQ(on_disk(path("home")), "part not built");
    std::string read;
    ASSERT_TRUE(fu->readFile(path("home"), read));
    EXPECT_EQ(read, "part built");
    EXPECT_FALSE(fu->takeSaveProblems().empty());

    fu->saveFile(path("other"), "x");
    fu->flushSaves();
    EXPECT_EQ(on_disk(path("wallet")), "cash 50");
    EXPECT_EQ(on_disk(path("home")), "part built");
    EXPECT_EQ(on_disk(path("other")), "x");
    EXPECT_FALSE(dir.exists("saves.group"));
}

// The group record as a process that stopped would leave it.
std::string record(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string text = "fernwhistle saves\n";
    for (const auto& f : files) text += f.first + "\n" + std::to_string(f.second.size()) + "\n" + f.second + "\n";
    return text + "end\n";
}

TEST_F(SaveWriterTest, AtStartARecordLeftBehindIsWrittenOutAndADamagedOneIsKeptAside) {
    fu->setWritablePath(dir.path());
    struct Case {
        const char* what;
        std::string record;
        bool written;
    };
    const std::string good = record({{"wallet", "cash 50\n"}, {"home", ""}});
    for (const Case& c : {Case{"whole", good, true}, Case{"cut short", good.substr(0, good.size() - 9), false},
                          Case{"a name outside its folder", record({{"../wallet", "x"}}), false},
                          Case{"a size past the end", record({{"wallet", "cash 50"}}).replace(25, 1, "9"), false}}) {
        SCOPED_TRACE(c.what);
        dir.write("wallet", "cash 100");
        dir.write("home", "part not built");
        dir.remove("saves.group.corrupt");
        dir.write("saves.group", c.record);
        fu->finishInterruptedSaves();
        EXPECT_FALSE(dir.exists("saves.group"));
        EXPECT_EQ(dir.read("wallet"), c.written ? "cash 50\n" : "cash 100");
        EXPECT_EQ(dir.read("home"), c.written ? "" : "part not built");
        EXPECT_EQ(dir.exists("saves.group.corrupt"), !c.written);
    }
}

// Only a file that is not there is new: one that cannot be read keeps what
// it holds, whatever is saved in its place this run.
TEST_F(SaveWriterTest, AFileThatCannotBeReadIsKeptAsItIsAndNotWrittenOver) {
    fu->takeSaveProblems();
    std::string read = "stale";
    EXPECT_EQ(fu->readSave(path("new"), read), plat::SaveRead::missing);
    EXPECT_EQ(read, "");

    struct Case {
        const char* what;
        bool by_mode;
    };
    for (const Case& c : {Case{"no permission", true}, Case{"an I/O error", false}}) {
        SCOPED_TRACE(c.what);
        // Root reads any file: there the disk says it cannot.
        const bool by_mode = c.by_mode && geteuid() != 0;
        const std::string name = std::string("pub_") + (c.by_mode ? "mode" : "io");
        dir.write(name, "25 levels");
        if (by_mode) {
            ASSERT_EQ(chmod(path(name).c_str(), 0), 0);
        } else {
            disk.fail = "read";
        }
        plat::clearLoggedWarnings();
        EXPECT_EQ(fu->readSave(path(name), read), plat::SaveRead::unreadable);
        EXPECT_EQ(read, "");
        EXPECT_FALSE(plat::loggedWarnings().empty());
        disk.fail.clear();
        fu->saveFile(path(name), "3 levels");
        fu->saveFile(path(name), "4 levels");
        fu->flushSaves();
        chmod(path(name).c_str(), 0644);
        EXPECT_EQ(on_disk(path(name)), "25 levels");
        EXPECT_EQ(problem_files(fu->takeSaveProblems()), (std::vector<std::string>{name}));
        EXPECT_FALSE(fu->readFile(path(name), read));
    }
    fu->saveFile(path("new"), "made");
    EXPECT_EQ(dir.read("new"), "made");
}

// A group holding a save of a file that cannot be read lands none of its
// files, and every later save of one of them is dropped for the run, alone
// or in a group: the disk never holds a part of the group.
TEST_F(SaveWriterTest, AGroupHoldingAnUnreadableFileIsDroppedWholeAndItsFilesStayBlocked) {
    struct Later {
        const char* what;
        std::function<void()> save;
        std::vector<std::string> problems;  // the files newly listed
    };
    const std::vector<Later> cases = {
        {"a single save of one of its files", [this] { fu->saveFile(path("home"), "x"); }, {}},
        {"a removal of one of its files", [this] { fu->removeSave(path("wallet")); }, {}},
        {"a group with one of its files and a new one",
         [this] {
             plat::SaveGroup group;
             fu->saveFile(path("other"), "new");
             fu->saveFile(path("wallet"), "cash 10");
         },
         {"other"}},
    };
    for (const Later& later : cases) {
        SCOPED_TRACE(later.what);
        fu->setWritablePath(dir.path());
        fu->finishInterruptedSaves();
        fu->takeSaveProblems();
        dir.write("wallet", "cash 100");
        dir.write("home", "part not built");
        dir.write("stage", "25 levels");
        dir.remove("other");
        std::string read;
        disk.fail = "read";
        ASSERT_EQ(fu->readSave(path("stage"), read), plat::SaveRead::unreadable);
        disk.fail.clear();
        {
            plat::SaveGroup group;
            fu->saveFile(path("wallet"), "cash 50");
            fu->saveFile(path("stage"), "26 levels");
            fu->saveFile(path("home"), "part built");
        }
        fu->flushSaves();
        EXPECT_EQ(problem_files(fu->takeSaveProblems()), (std::vector<std::string>{"stage", "wallet", "home"}));
        ASSERT_TRUE(fu->readFile(path("home"), read));
        EXPECT_EQ(read, "part not built");
        later.save();
        fu->flushSaves();
        EXPECT_EQ(on_disk(path("wallet")) + " / " + on_disk(path("home")) + " / " + on_disk(path("stage")),
                  "cash 100 / part not built / 25 levels");
        EXPECT_FALSE(dir.exists("other"));
        EXPECT_FALSE(dir.exists("saves.group"));
        EXPECT_FALSE(plat::SaveGroup::canLand());
        EXPECT_EQ(problem_files(fu->takeSaveProblems()), later.problems);
    }
    // The next start reads the files afresh, and saves land again.
    fu->finishInterruptedSaves();
    EXPECT_TRUE(plat::SaveGroup::canLand());
    fu->saveFile(path("home"), "part built");
    fu->flushSaves();
    EXPECT_EQ(on_disk(path("home")), "part built");
}

// A group whose record cannot be written waits for the disk: reads get its
// texts, a later save of one of its files does not land alone, and once the
// disk works the group lands whole with what joined it.
TEST_F(SaveWriterTest, AGroupWhoseRecordFailsStaysPendingAndLandsWholeOnceTheDiskWorks) {
    struct Case {
        const char* what;
        std::function<void(testsupport::WatchedDisk&)> fail;
        std::function<void(testsupport::WatchedDisk&)> mend;
        bool land_by_can_land;  // else by the next save
    };
    const std::vector<Case> cases = {
        {"a full disk", [](testsupport::WatchedDisk& d) { d.fail = "write"; },
         [](testsupport::WatchedDisk& d) { d.fail.clear(); }, false},
        {"calls failing from the record's creation on",
         [](testsupport::WatchedDisk& d) { d.cut_after_call = "create saves.group.tmp"; },
         [](testsupport::WatchedDisk& d) { d.mend(); }, true},
        {"a failing record creation", [](testsupport::WatchedDisk& d) { d.fail = "create"; },
         [](testsupport::WatchedDisk& d) { d.fail.clear(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fu->setWritablePath(dir.path());
        fu->finishInterruptedSaves();
        dir.write("wallet", "cash 100");
        dir.write("home", "part not built");
        dir.remove("other");
        c.fail(disk);
        {
            plat::SaveGroup group;
            fu->saveFile(path("wallet"), "cash 50");
            fu->saveFile(path("home"), "part built");
        }
        fu->flushSaves();
        EXPECT_FALSE(plat::SaveGroup::canLand());
        fu->saveFile(path("wallet"), "cash 40");
        fu->flushSaves();
        EXPECT_EQ(on_disk(path("wallet")) + " / " + on_disk(path("home")), "cash 100 / part not built");
        std::string read;
        ASSERT_TRUE(fu->readFile(path("wallet"), read));
        EXPECT_EQ(read, "cash 40");
        ASSERT_TRUE(fu->readFile(path("home"), read));
        EXPECT_EQ(read, "part built");
        EXPECT_FALSE(plat::SaveGroup::canLand());
        EXPECT_EQ(problem_files(fu->takeSaveProblems()), (std::vector<std::string>{"wallet", "home"}));

        c.mend(disk);
        if (c.land_by_can_land) {
            EXPECT_TRUE(plat::SaveGroup::canLand());
        } else {
            fu->saveFile(path("other"), "x");
            fu->flushSaves();
            EXPECT_TRUE(plat::SaveGroup::canLand());
            EXPECT_EQ(on_disk(path("other")), "x");
        }
        EXPECT_EQ(on_disk(path("wallet")) + " / " + on_disk(path("home")), "cash 40 / part built");
        EXPECT_FALSE(dir.exists("saves.group"));
        EXPECT_FALSE(any_temp_file(dir.path()));
        EXPECT_TRUE(fu->takeSaveProblems().empty());
    }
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

// Only the writer's own temp files go: the group record's and the engine
// settings' at once, and those of a save once the game reads, saves or
// removes it (as a start does with its saves); any other "*.tmp" in the
// folder is not the game's.
TEST_F(SaveWriterTest, OnlyTheTempFilesOfTheGamesOwnSavesAreRemoved) {
    for (const char* name : {"saves.group.tmp", "UserDefault.json.tmp", "pub.tmp", "pub.corrupt.tmp", "new.tmp",
                             "gone.tmp", "wallet.tmp", "pub", "notes.tmp", "notes", "tmp", "pub.tmpl",
                             "folder.tmp/inside"})
        dir.write(name, "x");
    fu->setWritablePath(dir.path());
    fu->removeStaleTempFiles();
    EXPECT_FALSE(dir.exists("saves.group.tmp"));
    EXPECT_FALSE(dir.exists("UserDefault.json.tmp"));
    EXPECT_TRUE(dir.exists("pub.tmp"));
    std::string read;
    ASSERT_TRUE(fu->readFile(path("pub"), read));
    EXPECT_FALSE(fu->readFile(path("new"), read));
    fu->removeSave(path("gone"));
    fu->saveFile(path("wallet"), "cash 5");
    fu->flushSaves();
    for (const char* gone : {"pub.tmp", "pub.corrupt.tmp", "new.tmp", "gone.tmp", "wallet.tmp"})
        EXPECT_FALSE(dir.exists(gone)) << gone;
    EXPECT_EQ(dir.read("wallet"), "cash 5");
    for (const char* kept : {"pub", "notes.tmp", "notes", "tmp", "pub.tmpl", "folder.tmp/inside"})
        EXPECT_TRUE(dir.exists(kept)) << kept;
}

// A disk of its own may have saves written on the thread that makes them:
// each is in place when its call returns, a group when the group ends, in
// the same steps as on the writer thread.
TEST_F(SaveWriterTest, OnTheCallersThreadEachSaveIsInPlaceWhenItsCallReturns) {
    struct ThreadDisk : testsupport::WatchedDisk {
        std::mutex mutex;
        std::set<std::thread::id> threads;
        int create(const std::string& p) override {
            {
                std::lock_guard<std::mutex> lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            return WatchedDisk::create(p);
        }
    } own;
    fu->setWritablePath(dir.path());
    fu->setSaveDisk(&own, plat::SaveThread::caller);
    fu->saveFile(path("pub"), "one");
    EXPECT_EQ(on_disk(path("pub")), "one");
    {
        plat::SaveGroup group;
        fu->saveFile(path("wallet"), "cash 50");
        fu->saveFile(path("home"), "part built");
        EXPECT_FALSE(std::filesystem::exists(path("wallet")));
    }
    EXPECT_EQ(on_disk(path("wallet")) + " / " + on_disk(path("home")), "cash 50 / part built");
    EXPECT_FALSE(std::filesystem::exists(path("saves.group")));
    EXPECT_EQ(renames_and_removes(own.calls()),
              (Calls{"rename pub.tmp pub", "rename saves.group.tmp saves.group", "rename wallet.tmp wallet",
                     "rename home.tmp home", "remove saves.group"}));
    EXPECT_EQ(own.threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
    // The system's disk is written on the writer thread again.
    fu->setSaveDisk(&disk);
    fu->saveFile(path("pub"), "two");
    fu->flushSaves();
    EXPECT_EQ(on_disk(path("pub")), "two");
}

// A save of one file on the caller's thread: while it is written, reads
// find its text; a failed write keeps the old file and is listed once; a
// copy asked to be kept aside is made before it.
TEST_F(SaveWriterTest, OnTheCallersThreadASaveOfOneFileIsReadWhileWrittenAndFailsWhole) {
    struct ReadingDisk : testsupport::WatchedDisk {
        plat::FileUtils* files = nullptr;
        std::string path;
        std::vector<std::string> seen;  // at each write
        bool write(int fd, const char* data, size_t size) override {
            seen.emplace_back();
            files->readFile(path, seen.back());
            return WatchedDisk::write(fd, data, size);
        }
    } own;
    own.files = fu;
    own.path = path("pub");
    dir.write("pub", "old");
    fu->setWritablePath(dir.path());
    fu->setSaveDisk(&own, plat::SaveThread::caller);
    fu->keepBeforeNextSave(path("pub"), path("pub.corrupt"));
    fu->saveFile(path("pub"), "new");
    EXPECT_EQ(own.seen, (Calls{"new", "new"}));  // the copy aside, then the file
    EXPECT_EQ(on_disk(path("pub.corrupt")), "old");
    EXPECT_EQ(on_disk(path("pub")), "new");
    fu->saveFile(path("pub"), "newer");
    EXPECT_EQ(own.seen.back(), "newer");
    fu->takeSaveProblems();
    own.fail = "rename";
    fu->saveFile(path("pub"), "lost");
    fu->saveFile(path("pub"), "lost again");
    EXPECT_EQ(on_disk(path("pub")), "newer");
    std::string read;
    ASSERT_TRUE(fu->readFile(path("pub"), read));
    EXPECT_EQ(read, "newer");
    const std::vector<plat::SaveProblem> problems = fu->takeSaveProblems();
    ASSERT_EQ(problems.size(), 1u) << problems.back().path << ": " << problems.back().reason;
    EXPECT_EQ(problems[0].path, path("pub"));
    own.fail = "";
    fu->setSaveDisk(&disk);
}

// The listing of the writable folder and the clearing of stale temp files
// go through the disk of saves: what it holds is what the game finds.
TEST_F(SaveWriterTest, TheWritableFolderIsListedAndClearedThroughTheDiskOfSaves) {
    struct ListedDisk : testsupport::WatchedDisk {
        std::vector<std::string> list(const std::string&) override {
            return {"today_level_played_3", "pub.tmp", "saves.group", "pub"};
        }
    } own;
    fu->setWritablePath(dir.path());
    fu->setSaveDisk(&own);
    EXPECT_EQ(fu->listWritableFiles(), (std::vector<std::string>{"pub", "today_level_played_3"}));
    fu->removeStaleTempFiles();
    std::string read;
    fu->readSave(path("pub"), read);
    EXPECT_EQ(renames_and_removes(own.calls()), (Calls{"remove pub.tmp"}));
}

// A save that lands while the folder is being listed is listed all the
// same: the listing never misses a file on its way.
TEST_F(SaveWriterTest, ASaveThatLandsWhileTheFolderIsListedIsListed) {
    struct LandingDisk : testsupport::WatchedDisk {
        std::vector<std::string> list(const std::string& folder) override {
            std::vector<std::string> names = SaveDisk::list(folder);
            // The writer finishes the held saves right after the folder was read.
            release();
            FileUtils::getInstance()->flushSaves();
            return names;
        }
    } own;
    fu->setWritablePath(dir.path());
    fu->setSaveDisk(&own);
    dir.write("kept", "k");
    dir.write("gone", "g");
    own.hold();
    fu->saveFile(path("fresh"), "f");
    fu->removeSave(path("gone"));
    EXPECT_EQ(fu->listWritableFiles(), (Calls{"fresh", "kept"}));
    EXPECT_EQ(on_disk(path("fresh")), "f");
    fu->setSaveDisk(&disk);
}

// A read skips a file unchanged since it was last read; every change to it,
// through the writer or behind its back, is seen by the next read.
TEST(SaveReadTest, AFileChangedSinceItWasLastReadIsReadAfresh) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        plat::SaveRead found;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"rewritten in place at the same size",
         [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << "two"; },
         plat::SaveRead::read, "two"},
        {"replaced by another file",
         [](const std::string& path) {
             std::ofstream(path + ".new", std::ios::binary) << "six";
             std::rename((path + ".new").c_str(), path.c_str());
         },
         plat::SaveRead::read, "six"},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }, plat::SaveRead::missing, ""},
        {"saved",
         [](const std::string& path) {
             FileUtils::getInstance()->saveFile(path, "ten");
             FileUtils::getInstance()->flushSaves();
         },
         plat::SaveRead::read, "ten"},
    };
    FileUtils* fu = FileUtils::getInstance();
    fu->setSaveDisk(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.write("pub", "one");
        // Only a file changed a while ago has its text kept.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        std::string text;
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(fu->readSave(path, text), plat::SaveRead::read);
            EXPECT_EQ(text, "one");
        }
        c.change(path);
        EXPECT_EQ(fu->readSave(path, text), c.found);
        EXPECT_EQ(text, c.text);
    }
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
