/*
 * Passes the calls of saves on to the real SaveDisk while logging them by short file names, and
 * makes chosen ones fail, wait or run late. Most calls go first through note(), which logs them or
 * refuses them after a cut, then through fails(), and only then reach the disk. The log, the
 * descriptor names and the hold flag are shared between threads under one mutex.
 */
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
    // The count starts again with the log, so a limit in cut_after is measured from here.
    made_ = 0;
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
    // The lock is already given up, so a woken create() can take it at once.
    released_.notify_all();
}

bool WatchedDisk::cut() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cut_after >= 0 && made_ >= cut_after;
}

void WatchedDisk::mend() {
    std::lock_guard<std::mutex> lock(mutex_);
    cut_after = -1;
    // Without this the same call would cut the disk again when it next came.
    cut_after_call.clear();
}

// Logs a call and lets it through, or refuses it with EIO and leaves it out of the log. With
// cut_after 2, two calls pass and the third is refused.
bool WatchedDisk::note(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cut_after >= 0 && made_ >= cut_after) {
        errno = EIO;
        return false;
    }
    ++made_;
    calls_.push_back(call);
    // The named call itself still goes through; the limit becomes the count so far, so the next
    // call is the first refused.
    if (!cut_after_call.empty() && call == cut_after_call) cut_after = made_;
    return true;
}

bool WatchedDisk::fails(const char* kind) {
    if (fail != kind) return false;
    errno = EIO;
    return true;
}

// Takes the mutex itself, so it must not be called with the lock held.
std::string WatchedDisk::name_of(int fd) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = names_.find(fd);
    return it == names_.end() ? "?" : it->second;
}

plat::SaveRead WatchedDisk::read(const std::string& path, std::string& out) {
    if (!note("read " + base_name(path))) return plat::SaveRead::unreadable;
    if (fails("read") || (!unreadable.empty() && base_name(path) == unreadable)) {
        errno = EACCES;
        return plat::SaveRead::unreadable;
    }
    return SaveDisk::read(path, out);
}

int WatchedDisk::create(const std::string& path) {
    // The delay comes before the lock, so other threads can still use the disk meanwhile.
    if (slow.count() > 0) std::this_thread::sleep_for(slow);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting gives up the mutex, which lets release() get in and clear held_.
        released_.wait(lock, [this] { return !held_; });
    }
    // A create that is told to fail is still logged, but makes no file.
    if (!note("create " + base_name(path)) || fails("create")) return -1;
    const int fd = SaveDisk::create(path);
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd >= 0) names_[fd] = base_name(path);
    return fd;
}

int WatchedDisk::openFolder(const std::string& path) {
    if (!note("open folder")) return -1;
    const int fd = SaveDisk::openFolder(path);
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd >= 0) names_[fd] = "folder";
    return fd;
}

bool WatchedDisk::write(int fd, const char* data, size_t size) {
    // The order matters: the call is logged first, and a failure asked for stops it before any
    // byte is written.
    return note("write " + name_of(fd)) && !fails("write") && SaveDisk::write(fd, data, size);
}

bool WatchedDisk::sync(int fd) {
    return note("sync " + name_of(fd)) && !fails("sync") && SaveDisk::sync(fd);
}

bool WatchedDisk::close(int fd) {
    const bool noted = note("close " + name_of(fd));
    // The descriptor is closed even when the call is refused or reported as failed, so none leaks.
    const bool closed = SaveDisk::close(fd);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        names_.erase(fd);
    }
    return noted && !fails("close") && closed;
}

bool WatchedDisk::rename(const std::string& from, const std::string& to) {
    return note("rename " + base_name(from) + " " + base_name(to)) && !fails("rename") && SaveDisk::rename(from, to);
}

bool WatchedDisk::remove(const std::string& path) {
    return note("remove " + base_name(path)) && SaveDisk::remove(path);
}

}  // namespace testsupport
