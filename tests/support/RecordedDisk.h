#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/FileUtils.h"

namespace testsupport {

// One disk call of saves, with what it names and writes.
struct DiskCall {
    enum Kind { create, open_folder, write, sync, close, rename, remove };
    Kind kind = create;
    int fd = -1;
    std::string path;   // the file made, renamed from or removed; a write's, sync's or close's file
    std::string to;     // where a rename goes
    std::string bytes;  // what a write writes

    // Whether the call changes what the disk holds.
    bool changes() const { return kind == create || kind == write || kind == rename || kind == remove; }
    // "rename pub.tmp pub", by the files' names.
    std::string text() const;
};

// Files by full path, as a disk in memory holds them, changed call by call.
class DiskFiles {
public:
    using Files = std::map<std::string, std::string>;

    DiskFiles() = default;
    explicit DiskFiles(Files files) : files_(std::move(files)) {}

    // The call as the disk makes it; false (errno set) when it fails. A
    // write keeps only its first `keep` bytes (a full disk's half write).
    bool apply(const DiskCall& call, size_t keep = std::string::npos);
    // The file open on fd, or "".
    std::string path_of(int fd) const;
    const Files& files() const { return files_; }

private:
    Files files_;
    std::map<int, std::string> open_;  // fd -> file ("" for a folder)
};

// A disk of saves in memory that writes down every call made to it, in
// order, with the bytes written. The calls, applied one by one to the files
// it started from, give the disk as a process killed after any of them
// leaves it. Install it with FileUtils::setSaveDisk(&disk, SaveThread::caller)
// for the calls in the order the game makes them.
class RecordedDisk : public plat::SaveDisk {
public:
    explicit RecordedDisk(DiskFiles::Files files = {}) : start_(files), disk_(std::move(files)) {}

    // The calls so far (saves flushed) and the files they started from.
    std::vector<DiskCall> calls() const;
    size_t callCount() const;
    const DiskFiles::Files& startFiles() const { return start_; }
    DiskFiles::Files files() const;

    plat::SaveRead read(const std::string& path, std::string& out) override;
    int create(const std::string& path) override;
    int openFolder(const std::string& path) override;
    bool write(int fd, const char* data, size_t size) override;
    bool sync(int fd) override;
    bool close(int fd) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    std::vector<std::string> list(const std::string& folder) override;

private:
    bool make(DiskCall call);

    mutable std::mutex mutex_;
    const DiskFiles::Files start_;
    DiskFiles disk_;
    std::vector<DiskCall> calls_;
    int next_ = 3;
};

}  // namespace testsupport
