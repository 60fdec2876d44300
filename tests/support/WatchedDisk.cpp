#include "support/WatchedDisk.h"

#include <cerrno>
#include <thread>

namespace testsupport {
namespace {

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> WatchedDisk::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void WatchedDisk::forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

void WatchedDisk::hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
}

void WatchedDisk::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

void WatchedDisk::note(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
}

bool WatchedDisk::fails(const char* kind) {
    if (fail != kind) return false;
    errno = EIO;
    return true;
}

std::string WatchedDisk::name_of(int fd) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = names_.find(fd);
    return it == names_.end() ? "?" : it->second;
}

int WatchedDisk::create(const std::string& path) {
    if (slow.count() > 0) std::this_thread::sleep_for(slow);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
    }
    note("create " + base_name(path));
    if (fails("create")) return -1;
    const int fd = SaveDisk::create(path);
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd >= 0) names_[fd] = base_name(path);
    return fd;
}

int WatchedDisk::openFolder(const std::string& path) {
    note("open folder");
    const int fd = SaveDisk::openFolder(path);
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd >= 0) names_[fd] = "folder";
    return fd;
}

bool WatchedDisk::write(int fd, const char* data, size_t size) {
    note("write " + name_of(fd));
    return !fails("write") && SaveDisk::write(fd, data, size);
}

bool WatchedDisk::sync(int fd) {
    note("sync " + name_of(fd));
    return !fails("sync") && SaveDisk::sync(fd);
}

bool WatchedDisk::close(int fd) {
    note("close " + name_of(fd));
    const bool closed = SaveDisk::close(fd);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        names_.erase(fd);
    }
    return !fails("close") && closed;
}

bool WatchedDisk::rename(const std::string& from, const std::string& to) {
    note("rename " + base_name(from) + " " + base_name(to));
    return !fails("rename") && SaveDisk::rename(from, to);
}

bool WatchedDisk::remove(const std::string& path) {
    note("remove " + base_name(path));
    return SaveDisk::remove(path);
}

}  // namespace testsupport
