#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/FileUtils.h"

namespace testsupport {

// The system's disk calls for saves, each written down by file name ("read
// pub", "create pub.tmp", "sync pub.tmp", "rename pub.tmp pub", "sync
// folder"). One call kind can be made to fail, every call after the first
// few (a process that dies there: nothing more reaches the disk), and file
// creation can be made slow or held back.
// Install it with FileUtils::setSaveDisk; GameTest's tear-down takes it out.
class WatchedDisk : public plat::SaveDisk {
public:
    // The call kind that fails instead: "read", "create", "write", "sync",
    // "close", "rename"; "" for none.
    std::string fail;
    // A file name ("area_part_data.json") that is there but cannot be read.
    std::string unreadable;
    // Calls that reach the disk; every later one fails (negative: no limit).
    int cut_after = -1;
    // A call ("rename pub.tmp pub") after whose first time every call fails.
    std::string cut_after_call;
    std::chrono::milliseconds slow{0};

    std::vector<std::string> calls() const;
    // Whether calls are failing for a cut.
    bool cut() const;
    // The disk works again, as for the next process.
    void mend();
    // Forgets the calls written down; cut_after counts from here.
    void forget();
    // Creations wait from hold() until release().
    void hold();
    void release();

    plat::SaveRead read(const std::string& path, std::string& out) override;
    int create(const std::string& path) override;
    int openFolder(const std::string& path) override;
    bool write(int fd, const char* data, size_t size) override;
    bool sync(int fd) override;
    bool close(int fd) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;

private:
    // Writes the call down; false when it is past the cut.
    bool note(const std::string& call);
    bool fails(const char* kind);
    std::string name_of(int fd) const;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    int made_ = 0;  // calls that reached the disk
    std::vector<std::string> calls_;
    std::map<int, std::string> names_;  // open fd -> file name ("folder" for a folder)
};

}  // namespace testsupport
