/*
 * Keeps a save disk in memory and records the calls that change it or use a descriptor.
 * RecordedDisk packs such a call into a DiskCall and hands it to `make`, which applies it to the
 * DiskFiles model and adds it to the list under one lock. DiskFiles holds the file contents and
 * the open descriptors, and reports failures through errno as system calls do. `read` and `list`
 * look at the same contents but leave no record.
 */
#include "support/RecordedDisk.h"

#include <cerrno>

namespace testsupport {
namespace {

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fail(int error) {
    errno = error;
    return false;
}

}  // namespace

// The names are indexed by `kind`, so their order must follow the enum. Renaming "a/x.tmp" to
// "a/x.txt" reads "rename x.tmp x.txt", and a sync with no path reads "sync folder".
std::string DiskCall::text() const {
    static const char* const kNames[] = {"create", "open folder", "write", "sync", "close", "rename", "remove"};
    std::string out = kNames[kind];
    if (kind == open_folder) return out;
    out += " " + (path.empty() ? std::string("folder") : base_name(path));
    if (kind == rename) out += " " + base_name(to);
    return out;
}

// An empty result means either a folder or a descriptor that is not open.
std::string DiskFiles::path_of(int fd) const {
    const auto it = open_.find(fd);
    return it == open_.end() ? "" : it->second;
}

bool DiskFiles::apply(const DiskCall& call, size_t keep) {
    switch (call.kind) {
        case DiskCall::create:
            files_[call.path].clear();
            open_[call.fd] = call.path;
            return true;
        case DiskCall::open_folder:
            open_[call.fd] = "";
            return true;
        case DiskCall::write: {
            const auto open = open_.find(call.fd);
            // A folder's descriptor is open but has an empty path, so writing to it fails just as
            // an unknown descriptor does.
            if (open == open_.end() || open->second.empty()) return fail(EBADF);
            const auto file = files_.find(open->second);
            // At most `keep` bytes are added: "hello" with keep 3 leaves "hel", as if the write
            // had been cut short.
            if (file != files_.end()) file->second.append(call.bytes, 0, keep);  // else removed while open
            return true;
        }
        case DiskCall::sync:
            return open_.count(call.fd) ? true : fail(EBADF);
        case DiskCall::close:
            // Closing erases the entry, so a second close of the same descriptor fails with EBADF.
            return open_.erase(call.fd) ? true : fail(EBADF);
        case DiskCall::rename: {
            const auto from = files_.find(call.path);
            if (from == files_.end()) return fail(ENOENT);
            if (call.path == call.to) return true;
            // The bytes are taken out before the erase, which destroys the entry `from` points to.
            // A file already at the target is replaced.
            std::string bytes = std::move(from->second);
            files_.erase(from);
            files_[call.to] = std::move(bytes);
            return true;
        }
        case DiskCall::remove:
            return files_.erase(call.path) ? true : fail(ENOENT);
    }
    return false;
}

// Returns a copy, so the caller can walk it while other threads go on recording.
std::vector<DiskCall> RecordedDisk::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

size_t RecordedDisk::callCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_.size();
}

DiskFiles::Files RecordedDisk::files() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return disk_.files();
}

// Takes the lock itself, so callers must have released it. Failed calls are recorded too.
bool RecordedDisk::make(DiskCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up before the call is applied, because a close forgets which path the descriptor had.
    if (call.path.empty() && call.kind != DiskCall::open_folder) call.path = disk_.path_of(call.fd);
    const bool made = disk_.apply(call);
    // Recording may allocate and change errno, so the value left by the call is kept and put back
    // for the caller.
    const int error = errno;
    calls_.push_back(std::move(call));
    errno = error;
    return made;
}

plat::SaveRead RecordedDisk::read(const std::string& path, std::string& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = disk_.files().find(path);
    if (it == disk_.files().end()) {
        out.clear();
        errno = ENOENT;
        return plat::SaveRead::missing;
    }
    out = it->second;
    return plat::SaveRead::read;
}

int RecordedDisk::create(const std::string& path) {
    DiskCall call;
    call.kind = DiskCall::create;
    call.path = path;
    {
        // Held only to take the number, since `make` locks the same mutex again. Numbers are not
        // reused after a close.
        std::lock_guard<std::mutex> lock(mutex_);
        call.fd = next_++;
    }
    // Copied out because `call` is moved from on the next line.
    const int fd = call.fd;
    make(std::move(call));
    return fd;
}

int RecordedDisk::openFolder(const std::string&) {
    DiskCall call;
    call.kind = DiskCall::open_folder;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        call.fd = next_++;
    }
    const int fd = call.fd;
    make(std::move(call));
    return fd;
}

bool RecordedDisk::write(int fd, const char* data, size_t size) {
    DiskCall call;
    call.kind = DiskCall::write;
    call.fd = fd;
    // Copied by length, so zero bytes are kept and the caller's buffer is not needed afterwards.
    call.bytes.assign(data, size);
    return make(std::move(call));
}

bool RecordedDisk::sync(int fd) {
    DiskCall call;
    call.kind = DiskCall::sync;
    call.fd = fd;
    return make(std::move(call));
}

bool RecordedDisk::close(int fd) {
    DiskCall call;
    call.kind = DiskCall::close;
    call.fd = fd;
    return make(std::move(call));
}

bool RecordedDisk::rename(const std::string& from, const std::string& to) {
    DiskCall call;
    call.kind = DiskCall::rename;
    call.path = from;
    call.to = to;
    return make(std::move(call));
}

bool RecordedDisk::remove(const std::string& path) {
    DiskCall call;
    call.kind = DiskCall::remove;
    call.path = path;
    return make(std::move(call));
}

std::vector<std::string> RecordedDisk::list(const std::string& folder) {
    std::string prefix = folder;
    // The slash keeps "saves" from matching "saves2/a". For "saves", the file "saves/a" is listed
    // as "a" and "saves/old/b" is left out, being a level deeper.
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [path, bytes] : disk_.files()) {
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path.find('/', prefix.size()) == std::string::npos)
            names.push_back(path.substr(prefix.size()));
    }
    return names;
}

}  // namespace testsupport
