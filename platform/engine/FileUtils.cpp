#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

std::string withSlash(std::string path) {
    if (path.empty()) return "./";
    if (path.back() != '/') path += '/';
    return path;
}

bool isAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

// stat() straight away: lookups run for every picture and layout a frame
// asks for, and a std::filesystem path costs more than the call itself.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

template <class Container>
bool readWhole(const std::string& path, Container& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    return !bad;
}

// errno as text; safe on any thread.
std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whole content of a file from the disk; `missing` tells a file that is not
// there from one that cannot be read.
bool read_disk(const std::string& path, std::string& out, bool& missing) {
    errno = 0;
    const bool read = readWhole(path, out);
    missing = !read && errno == ENOENT;
    if (!read) out.clear();
    return read;
}

// The one writer of saves: a thread that takes the saves in the order they
// were handed over. Made on first use and kept to the end of the process; the
// program's exit waits for what is still queued.
class SaveWriter {
public:
    static SaveWriter& get() {
        static SaveWriter* writer = [] {
            auto* w = new SaveWriter();
            std::atexit([] { SaveWriter::get().flush(); });
            return w;
        }();
        return *writer;
    }

    void save(const std::string& path, const std::string& text) {
        auto shared = std::make_shared<const std::string>(text);
        std::lock_guard<std::mutex> lock(mutex_);
        Pending& p = pending_[path];
        p.text = shared;
        ++p.count;
        queue_.push_back({Job::Save, path, std::move(shared)});
        work_.notify_one();
    }

    void remove(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        Pending& p = pending_[path];
        p.text = nullptr;
        ++p.count;
        queue_.push_back({Job::Remove, path, nullptr});
        work_.notify_one();
    }

    void keep_aside(const std::string& path, const std::string& aside) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({Job::KeepAside, path, std::make_shared<const std::string>(aside)});
        work_.notify_one();
    }

    enum class Waiting { Nothing, Text, Removal };
    // What is on its way to the path: nothing, a text (in `out`) or its removal.
    Waiting pending(const std::string& path, std::string& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pending_.find(path);
        if (it == pending_.end()) return Waiting::Nothing;
        if (!it->second.text) return Waiting::Removal;
        out = *it->second.text;
        return Waiting::Text;
    }

    // The paths on their way, each with whether it is being removed.
    std::vector<std::pair<std::string, bool>> pending_paths() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& entry : pending_) out.emplace_back(entry.first, !entry.second.text);
        return out;
    }

    // Whether a copy kept aside may still be made to this path.
    bool aside_on_its_way(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty() && !busy_) return false;
        for (const auto& entry : aside_) {
            if (entry.second == path) return true;
        }
        for (const Job& job : queue_) {
            if (job.kind == Job::KeepAside && *job.text == path) return true;
        }
        return false;
    }

    void flush() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    void set_disk(SaveDisk* disk) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
        disk_ = disk ? disk : &system_;
    }

private:
    struct Job {
        enum Kind { Save, KeepAside, Remove } kind;
        std::string path;
        std::shared_ptr<const std::string> text;  // the save, the aside path, or none
    };
    struct Pending {
        std::shared_ptr<const std::string> text;  // the newest save of the path; none: removed
        int count = 0;                            // its saves and removals not yet done
    };

    SaveWriter() : thread_([this] { run(); }) {}

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return !queue_.empty(); });
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            SaveDisk* disk = disk_;
            lock.unlock();
            perform(job, *disk);
            lock.lock();
            if (job.kind != Job::KeepAside) {
                auto it = pending_.find(job.path);
                if (it != pending_.end() && --it->second.count <= 0) pending_.erase(it);
            }
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    void perform(const Job& job, SaveDisk& disk) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (job.kind == Job::KeepAside) {
            aside_[job.path] = *job.text;
            return;
        }
        if (job.kind == Job::Remove) {
            lock.unlock();
            errno = 0;
            if (!disk.remove(job.path) && errno != ENOENT) {
                logWarning("FileUtils: cannot remove %s (%s)", job.path.c_str(), error_text(errno).c_str());
            }
            return;
        }
        auto found = aside_.find(job.path);
        const std::string aside = found != aside_.end() ? found->second : std::string();
        lock.unlock();
        if (!aside.empty()) {
            if (!copy_aside(job.path, aside, disk)) {
                logWarning("FileUtils: cannot keep %s aside as %s; not written", job.path.c_str(), aside.c_str());
                return;
            }
            lock.lock();
            aside_.erase(job.path);
            lock.unlock();
        }
        write_whole(job.path, *job.text, disk);
    }

    // The file as it stands to `aside`; true also when there is no file.
    bool copy_aside(const std::string& path, const std::string& aside, SaveDisk& disk) {
        std::string content;
        bool missing = false;
        if (!read_disk(path, content, missing)) return missing;
        return write_whole(aside, content, disk);
    }

    bool write_whole(const std::string& path, const std::string& text, SaveDisk& disk) {
        const std::string tmp = path + ".tmp";
        const int fd = disk.create(tmp);
        if (fd < 0) {
            logWarning("FileUtils: cannot open %s for writing (%s); %s left as it was", tmp.c_str(),
                       error_text(errno).c_str(), path.c_str());
            return false;
        }
        bool ok = disk.write(fd, text.data(), text.size());
        int error = ok ? 0 : errno;
        if (ok && !disk.sync(fd)) {
            ok = false;
            error = errno;
        }
        if (!disk.close(fd) && ok) {
            ok = false;
            error = errno;
        }
        if (!ok) {
            logWarning("FileUtils: writing %s failed (%s); %s left as it was", tmp.c_str(), error_text(error).c_str(),
                       path.c_str());
            disk.remove(tmp);
            return false;
        }
        if (!disk.rename(tmp, path)) {
            logWarning("FileUtils: cannot replace %s (%s)", path.c_str(), error_text(errno).c_str());
            disk.remove(tmp);
            return false;
        }
        // The rename itself lasts only once the folder is on the disk.
        const std::string folder = folder_of(path);
        const int dir = disk.openFolder(folder);
        if (dir < 0 || !disk.sync(dir)) {
            logWarning("FileUtils: cannot sync the folder %s (%s)", folder.c_str(), error_text(errno).c_str());
        }
        if (dir >= 0) disk.close(dir);
        return true;
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::unordered_map<std::string, Pending> pending_;
    bool busy_ = false;
    SaveDisk system_;
    SaveDisk* disk_ = &system_;
    std::map<std::string, std::string> aside_;  // path -> where to keep it before its next save
    std::thread thread_;
};

}  // namespace

int SaveDisk::create(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int SaveDisk::openFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

bool SaveDisk::write(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SaveDisk::sync(int fd) { return ::fsync(fd) == 0; }

bool SaveDisk::close(int fd) { return ::close(fd) == 0; }

bool SaveDisk::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool SaveDisk::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (std::find(search_paths_.begin(), search_paths_.end(), p) != search_paths_.end()) return;
    if (!isDirectory(p)) logWarning("FileUtils: search path '%s' does not exist", p.c_str());
    if (front) search_paths_.insert(search_paths_.begin(), p);
    else search_paths_.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    search_paths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    if (search_paths_.empty()) return isRegularFile(name) ? name : "";
    for (const auto& dir : search_paths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path) || search_paths_.empty()) return isDirectory(path);
    for (const auto& dir : search_paths_) {
        if (isDirectory(dir + path)) return true;
    }
    return false;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string out;
    std::string full = fullPathForFilename(name);
    if (full.empty() || !readWhole(full, out)) return "";
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<unsigned char> out;
    std::string full = fullPathForFilename(name);
    if (full.empty() || !readWhole(full, out)) return {};
    return out;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_path_ = withSlash(dir);
    if (!createDirectory(writable_path_)) {
        logWarning("FileUtils: cannot create writable path '%s'", writable_path_.c_str());
    }
}

void FileUtils::saveFile(const std::string& fullPath, const std::string& text) {
    SaveWriter::get().save(fullPath, text);
}

void FileUtils::keepBeforeNextSave(const std::string& fullPath, const std::string& asidePath) {
    SaveWriter::get().keep_aside(fullPath, asidePath);
}

void FileUtils::removeSave(const std::string& fullPath) { SaveWriter::get().remove(fullPath); }

std::vector<std::string> FileUtils::listWritableFiles() const {
    std::map<std::string, bool> names;  // name -> present
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(writable_path_, ec)) {
        std::error_code type_ec;
        const std::string name = entry.path().filename().string();
        // A save on its way passes through "<name>.tmp": that is no file of its own.
        const bool temp = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
        if (!temp && entry.is_regular_file(type_ec)) names[name] = true;
    }
    for (const auto& waiting : SaveWriter::get().pending_paths()) {
        if (waiting.first.size() <= writable_path_.size() ||
            waiting.first.compare(0, writable_path_.size(), writable_path_) != 0)
            continue;
        const std::string name = waiting.first.substr(writable_path_.size());
        if (name.find('/') != std::string::npos) continue;
        names[name] = !waiting.second;
    }
    std::vector<std::string> out;
    for (const auto& entry : names)
        if (entry.second) out.push_back(entry.first);
    return out;
}

bool FileUtils::readFile(const std::string& fullPath, std::string& out) const {
    SaveWriter& writer = SaveWriter::get();
    switch (writer.pending(fullPath, out)) {
        case SaveWriter::Waiting::Text:
            return true;
        case SaveWriter::Waiting::Removal:
            out.clear();
            return false;
        case SaveWriter::Waiting::Nothing:
            break;
    }
    if (writer.aside_on_its_way(fullPath)) writer.flush();
    bool missing = false;
    return read_disk(fullPath, out, missing);
}

void FileUtils::flushSaves() { SaveWriter::get().flush(); }

void FileUtils::removeStaleTempFiles() {
    flushSaves();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(writable_path_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        std::error_code type_ec;
        if (!entry.is_regular_file(type_ec)) continue;
        std::error_code remove_ec;
        if (fs::remove(entry.path(), remove_ec)) {
            log(LogLevel::Info, "FileUtils", "removed %s, left by a save that did not finish", name.c_str());
        }
    }
}

void FileUtils::setSaveDisk(SaveDisk* disk) { SaveWriter::get().set_disk(disk); }

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return !out.fail();
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code ec;
    return fs::remove(fullPath, ec) && !ec;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return isDirectory(path);
}

}  // namespace plat
