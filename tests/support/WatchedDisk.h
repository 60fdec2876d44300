#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/FileUtils.h"

namespace testsupport {

// The system's disk calls for saves, each written down by file name ("create
// pub.tmp", "sync pub.tmp", "rename pub.tmp pub", "sync folder"). One call
// kind can be made to fail, and file creation can be made slow or held back.
// Install it with FileUtils::setSaveDisk; GameTest's tear-down takes it out.
class WatchedDisk : public plat::SaveDisk {
public:
    // The call kind that fails instead: "create", "write", "sync", "close",
    // "rename"; "" for none.
    std::string fail;
    std::chrono::milliseconds slow{0};

    std::vector<std::string> calls() const;
    void forget();
    // Creations wait from hold() until release().
    void hold();
    void release();

    int create(const std::string& path) override;
    int openFolder(const std::string& path) override;
    bool write(int fd, const char* data, size_t size) override;
    bool sync(int fd) override;
    bool close(int fd) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;

private:
    void note(const std::string& call);
    bool fails(const char* kind);
    std::string name_of(int fd) const;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::vector<std::string> calls_;
    std::map<int, std::string> names_;  // open fd -> file name ("folder" for a folder)
};

}  // namespace testsupport
