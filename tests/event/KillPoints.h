#pragma once
// An award made again and again from the same saves, the process killed
// right after each write of its saves in turn (a rename into place or a
// removal), then a fresh start: what the start reads back is the state
// before the award or the state after it, nothing between.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "support/WatchedDisk.h"

namespace killpoints {

// The files of a folder, by name relative to it.
using Folder = std::map<std::string, std::string>;

inline Folder take(const std::string& dir) {
    plat::FileUtils::getInstance()->flushSaves();
    Folder files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[std::filesystem::relative(e.path(), dir).string()] = bytes.str();
    }
    return files;
}

// The folder holds exactly these files again.
inline void put(const std::string& dir, const Folder& files) {
    plat::FileUtils::getInstance()->flushSaves();
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path path = std::filesystem::path(dir) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

// The calls that change what the folder holds, each once, in order.
inline std::vector<std::string> writes(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        const bool write = call.rfind("rename ", 0) == 0 || call.rfind("remove ", 0) == 0;
        if (write && std::find(out.begin(), out.end(), call) == out.end()) out.push_back(call);
    }
    return out;
}

// A screen test with a watched disk, which outlives the tear-down that
// takes it out of the save writer.
template <class Screen>
class KillTest : public Screen {
protected:
    testsupport::WatchedDisk disk;
};

struct Path {
    std::function<void()> start;          // a new process on the folder, at the screen of the award
    std::function<void()> award;          // the award, made as the player makes it
    std::function<std::string()> state;   // a new process on the folder, and what it reads back
                                          // (after start() alone: the award not made)
};

// The award once on a watched disk to learn its writes, then once per write
// with the process killed right after it. The folder ends as it began.
inline void cut_at_every_write(testsupport::WatchedDisk& disk, const std::string& dir, const Path& path) {
    plat::FileUtils* files = plat::FileUtils::getInstance();
    const Folder before = take(dir);
    path.start();
    const std::string unmade = path.state();
    put(dir, before);
    path.start();
    files->setSaveDisk(&disk);
    disk.forget();
    path.award();
    files->flushSaves();
    const std::vector<std::string> cuts = writes(disk.calls());
    files->setSaveDisk(nullptr);
    const std::string made = path.state();
    ASSERT_NE(made, unmade) << "the award changes nothing";
    ASSERT_FALSE(cuts.empty());
    for (const std::string& cut : cuts) {
        SCOPED_TRACE("the process dies right after \"" + cut + "\"");
        put(dir, before);
        path.start();
        files->setSaveDisk(&disk);
        disk.cut_after_call = cut;
        path.award();
        files->flushSaves();
        EXPECT_TRUE(disk.cut());
        disk.mend();
        files->setSaveDisk(nullptr);
        const std::string now = path.state();
        EXPECT_TRUE(now == unmade || now == made) << now << "\nbefore the award: " << unmade << "\nafter it: " << made;
    }
    put(dir, before);
}

}  // namespace killpoints
