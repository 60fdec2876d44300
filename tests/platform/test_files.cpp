/*
 * Checks how file names are resolved, read and written. Two temporary folders act as search paths:
 * tests put files of the same or different names into them and look at which one a lookup picks,
 * for text, binary data and full paths alike. Other tests cover the watch that reports changed
 * search paths, the rule for files that may still appear in the writable folder, and writing,
 * renaming and removing. FileUtils is one shared instance, so the fixture saves its paths, starts
 * each test with no search path and restores them afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MissingFiles.h"
#include "support/TempDir.h"

using plat::FileUtils;

namespace {

// True when a warning logged since SetUp cleared the list contains the given part.
bool warned(const std::string& part) {
    for (const auto& w : plat::loggedWarnings()) {
        if (w.find(part) != std::string::npos) return true;
    }
    return false;
}

class FileUtilsTest : public ::testing::Test {
protected:
    // Search paths and writable folder are saved before the tests change them. The log is made
    // quiet because several tests cause warnings on purpose; these are still collected for
    // warned().
    void SetUp() override {
        saved_paths_ = fu->getSearchPaths();
        saved_writable_ = fu->getWritablePath();
        fu->setSearchPaths({});
        plat::setLogQuiet(true);
        plat::clearLoggedWarnings();
    }
    void TearDown() override {
        fu->setSearchPaths(saved_paths_);
        fu->setWritablePath(saved_writable_);
        plat::setLogQuiet(false);
    }
    FileUtils* fu = FileUtils::getInstance();
    // Their paths end with a slash, so tests append names directly.
    testsupport::TempDir a, b;

private:
    std::vector<std::string> saved_paths_;
    std::string saved_writable_;
};

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    a.write("shared.txt", "from a");
    b.write("shared.txt", "from b");
    b.write("sub/only_b.txt", "only b");
    fu->addSearchPath(a.path());
    fu->addSearchPath(b.path());

    EXPECT_EQ(fu->getStringFromFile("shared.txt"), "from a");
    EXPECT_EQ(fu->fullPathForFilename("shared.txt"), a.path() + "shared.txt");
    EXPECT_EQ(fu->getStringFromFile("sub/only_b.txt"), "only b");

    // A path added at the front is tried first.
    testsupport::TempDir front;
    // The same name now exists in three folders. Each holds different text, so the text read tells
    // which folder won.
    front.write("shared.txt", "from front");
    fu->addSearchPath(front.path(), true);
    EXPECT_EQ(fu->getStringFromFile("shared.txt"), "from front");
}

// Only a regular file counts: a folder, a pipe or a file standing where a
// folder is meant in one search path sends the read on to the next.
TEST_F(FileUtilsTest, NameThatIsNoFileInOnePathIsReadFromTheNext) {
    // Writing this inner file makes "folder.txt" a folder in the first path, while the second path
    // has a regular file of that name.
    a.write("folder.txt/inner", "i");
    a.write("plain", "a file, not a folder");
    // Opening a pipe for reading can block until somebody writes to it, so a lookup that took the
    // pipe for a file could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((a.path() + "pipe.txt").c_str(), 0600), 0);
    b.write("folder.txt", "b folder");
    b.write("pipe.txt", "b pipe");
    // Here "plain" is a folder, but in the first path it is a file, so looking for
    // "plain/inner.txt" there fails on the way down.
    b.write("plain/inner.txt", "b inner");
    fu->addSearchPath(a.path());
    fu->addSearchPath(b.path());
    const std::pair<const char*, const char*> cases[] = {
        {"folder.txt", "b folder"}, {"pipe.txt", "b pipe"}, {"plain/inner.txt", "b inner"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(fu->fullPathForFilename(c.first), b.path() + c.first);
        EXPECT_EQ(fu->getStringFromFile(c.first), c.second);
        const auto data = fu->getDataFromFile(c.first);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.second);
    }
}

TEST_F(FileUtilsTest, SearchPathsKeepTrailingSlashAndNoDuplicates) {
    // The same folder spelled without its final slash. Paths have to be brought to one form before
    // they are compared, or the two spellings would count as two entries.
    std::string noSlash = a.path().substr(0, a.path().size() - 1);
    fu->addSearchPath(noSlash);
    fu->addSearchPath(a.path());
    ASSERT_EQ(fu->getSearchPaths().size(), 1u);
    EXPECT_EQ(fu->getSearchPaths()[0], a.path());

    fu->setSearchPaths({b.path(), noSlash});
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{b.path(), a.path()}));
}

// What a cache of assets found stays good until the search paths hold
// something else: setting the same ones again is no change.
TEST_F(FileUtilsTest, SearchPathWatchSeesOnlyRealChanges) {
    // The watch compares what the paths hold at one look with what they held at the last, and a
    // look that reports a change also uses it up. That is why a second call right after the first
    // gives false.
    plat::SearchPathWatch watch;
    EXPECT_TRUE(watch.changed());  // the first look
    EXPECT_FALSE(watch.changed());
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a path added", [&] { fu->addSearchPath(a.path()); }},
        {"one in front", [&] { fu->addSearchPath(b.path(), true); }},
        {"the same set again", [&] { fu->setSearchPaths({b.path(), a.path()}); }},
        {"a path already there", [&] { fu->addSearchPath(a.path()); }},
        {"another order", [&] { fu->setSearchPaths({a.path(), b.path()}); }},
        {"a change and back", [&] {
             fu->setSearchPaths({b.path()});
             fu->setSearchPaths({a.path(), b.path()});
         }},
        {"none", [&] { fu->setSearchPaths({}); }},
    };
    // Matches the steps above by index, so a step added there needs its answer at the same place
    // here.
    const bool changes[] = {true, true, false, false, true, false, true};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].first);
        steps[i].second();
        EXPECT_EQ(watch.changed(), changes[i]);
        EXPECT_FALSE(watch.changed());
    }
}

// Where a missing file may still come: the writable folder, by a name inside
// it or through a search path inside it or holding it.
TEST_F(FileUtilsTest, AFileMayComeIntoTheWritableFolderOnlyThroughIt) {
    fu->setWritablePath(a.path());
    // The path ends with a slash, so the first parent_path() only takes the slash off and the
    // second one goes up: "/t/x/" gives "/t/x", then "/t".
    const std::string parent = std::filesystem::path(a.path()).parent_path().parent_path().string() + "/";
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        std::string name;
        bool may;
    };
    // The name that shares its start guards against a plain prefix test: with "/t/x/" as the
    // writable folder, "/t/xx/x.skel" begins with "/t/x" but lies in another folder. An absolute
    // name is judged by where it points, a relative one by the search paths. With no search path,
    // or with a relative one, the file is taken as possibly still coming.
    const Case cases[] = {
        {"a name inside it", {b.path()}, a.path() + "x.skel", true},
        {"a name outside it", {b.path()}, b.path() + "x.skel", false},
        {"a name beside it sharing its start", {b.path()}, a.path().substr(0, a.path().size() - 1) + "x/x.skel", false},
        {"searched outside only", {b.path()}, "x.skel", false},
        {"a search path inside it", {b.path(), a.path() + "rooms/"}, "x.skel", true},
        {"a search path holding it", {parent}, "x.skel", true},
        {"no search path", {}, "x.skel", true},
        {"a relative search path", {"assets/"}, "x.skel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fu->setSearchPaths(c.paths);
        EXPECT_EQ(plat::mayComeIntoWritableFolder(c.name), c.may);
    }
}

TEST_F(FileUtilsTest, MissingSearchPathIsWarnedKeptAndSkipped) {
    std::string missing = a.path() + "no_such_folder";
    b.write("x.txt", "x");
    fu->addSearchPath(missing);
    fu->addSearchPath(b.path());

    EXPECT_TRUE(warned("no_such_folder"));
    ASSERT_EQ(fu->getSearchPaths().size(), 2u);
    // The folder is kept in its place in the order, with the slash added, although nothing is
    // there yet.
    EXPECT_EQ(fu->getSearchPaths()[0], missing + "/");
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "x");
    EXPECT_FALSE(fu->isFileExist("y.txt"));
}

TEST_F(FileUtilsTest, FolderCreatedLaterUnderMissingSearchPathIsFound) {
    std::string later = a.path() + "later";
    fu->addSearchPath(later);
    // The folder appears only after its path was added. Lookups must therefore go to the disk
    // again and not remember that it was missing.
    a.write("later/f.txt", "late");
    EXPECT_EQ(fu->getStringFromFile("f.txt"), "late");
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyStand) {
    std::string full = a.write("abs.txt", "absolute");
    // The search path is the other folder, so the file can only be found by its absolute name.
    fu->addSearchPath(b.path());
    EXPECT_EQ(fu->fullPathForFilename(full), full);
    EXPECT_EQ(fu->getStringFromFile(full), "absolute");
    EXPECT_EQ(fu->fullPathForFilename(a.path() + "gone.txt"), "");
}

TEST_F(FileUtilsTest, MissingOrFolderNamesGiveNothing) {
    a.write("dir/inner.txt", "i");
    fu->addSearchPath(a.path());
    // The names cover no name at all, a name found nowhere, and a folder with and without a final
    // slash. A folder exists but is not a file, so it gives neither a path nor content.
    for (const char* name : {"", "nope.txt", "dir", "dir/"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fu->fullPathForFilename(name), "");
        EXPECT_FALSE(fu->isFileExist(name));
        EXPECT_EQ(fu->getStringFromFile(name), "");
        EXPECT_TRUE(fu->getDataFromFile(name).empty());
    }
    EXPECT_TRUE(fu->isDirectoryExist("dir"));
    EXPECT_FALSE(fu->isDirectoryExist("inner.txt"));
    // This one does exist, but as a file; the folder check must not accept it.
    EXPECT_FALSE(fu->isDirectoryExist("dir/inner.txt"));
}

TEST_F(FileUtilsTest, ReadsAreWholeAndBinarySafe) {
    // The length is given because a string built from the literal alone would stop at the zero
    // byte. The six bytes also hold a line end and one byte that is not valid UTF-8.
    std::string bytes("a\0b\r\n\xff", 6);
    a.write("bin.dat", bytes);
    fu->addSearchPath(a.path());
    EXPECT_EQ(fu->getStringFromFile("bin.dat"), bytes);
    auto data = fu->getDataFromFile("bin.dat");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    // Larger than any one read.
    std::string big;
    // Running numbers make the text differ from place to place, so a block read twice, left out or
    // out of order would show in the comparison.
    for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i) + ',';
    a.write("big.txt", big);
    EXPECT_EQ(fu->getStringFromFile("big.txt"), big);
    a.write("empty.txt", "");
    EXPECT_TRUE(fu->isFileExist("empty.txt"));
    EXPECT_EQ(fu->getStringFromFile("empty.txt"), "");
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    // Neither of the two folder levels exists yet, so both have to be created.
    std::string dir = a.path() + "save/deep";
    fu->setWritablePath(dir);
    EXPECT_EQ(fu->getWritablePath(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    fu->setWritablePath(dir + "/");
    EXPECT_EQ(fu->getWritablePath(), dir + "/");
}

TEST_F(FileUtilsTest, WriteRenameRemoveAndMkdir) {
    std::string p = a.path() + "w.txt";
    EXPECT_TRUE(fu->writeStringToFile("one", p));
    EXPECT_TRUE(fu->writeStringToFile("two", p));  // truncates
    EXPECT_EQ(a.read("w.txt"), "two");
    // Writing does not create missing folders; that is left to createDirectory.
    EXPECT_FALSE(fu->writeStringToFile("x", a.path() + "no_dir/w.txt"));

    a.write("target.txt", "old");
    EXPECT_TRUE(fu->renameFile(p, a.path() + "target.txt"));  // replaces the target
    EXPECT_EQ(a.read("target.txt"), "two");
    EXPECT_FALSE(a.exists("w.txt"));
    // The source is gone after the first rename, so moving it again reports failure.
    EXPECT_FALSE(fu->renameFile(p, a.path() + "again.txt"));

    EXPECT_TRUE(fu->removeFile(a.path() + "target.txt"));
    EXPECT_FALSE(fu->removeFile(a.path() + "target.txt"));

    EXPECT_TRUE(fu->createDirectory(a.path() + "m/n"));
    EXPECT_TRUE(fu->createDirectory(a.path() + "m/n"));  // already there
    EXPECT_TRUE(fu->isDirectoryExist(a.path() + "m/n"));
}

}  // namespace
