// What the fuzz targets share: a property check that names itself, folders
// made once per process in memory (removed at exit), the game's folder set up
// once, saves that skip the wait for the disk or stay in memory, whole-file
// writes, an input cut into pieces, and the end of an input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

// A broken property names itself before the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                 \
    do {                                                                      \
        if (!(condition)) {                                                   \
            std::fprintf(stderr, "%s: %s does not hold\n", __FILE__, #condition); \
            std::abort();                                                     \
        }                                                                     \
    } while (0)

namespace fuzz {

inline std::vector<std::string>& made_dirs() {
    static auto* dirs = new std::vector<std::string>();
    return *dirs;
}

inline void remove_made_dirs() {
    std::error_code ec;
    for (const std::string& dir : made_dirs()) std::filesystem::remove_all(dir, ec);
}

// A new empty folder, path ending with '/': in memory where the system has
// one (saves are synced, which is slow on a disk).
inline std::string make_dir(const std::string& name) {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / (name + "_XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    if (made_dirs().empty()) std::atexit(remove_made_dirs);
    made_dirs().push_back(buffer.data());
    return std::string(buffer.data()) + "/";
}

// Saves without waiting for the disk: a fuzzer's folder outlives no crash.
struct NoSyncDisk : plat::SaveDisk {
    bool sync(int) override { return true; }
};

// Every save of the process written as the game writes it, less the wait.
inline void saves_without_sync() {
    static NoSyncDisk disk;
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
}

// Saves held in memory, by full path: the writer's calls as they are (temp
// file, sync, rename), only the bytes stay in the process. A target puts an
// input's files here and reads back what the game wrote; files() is also how
// an input starts from a known state.
// Paths ordered by their length first, then eight bytes at a time from the
// end: the paths of one folder share a long beginning, so most pairs differ
// in length or in their last bytes, and a memcmp at each step of a lookup is
// slow under the fuzzer (it notes every unequal one). Not the order of
// std::string's <: a folder's files are found by a walk over all of them.
struct PathLess {
    // Eight bytes anywhere: a copy of a known size is a plain load.
    static uint64_t word(const char* p) {
        uint64_t w;
        __builtin_memcpy(&w, p, sizeof w);
        return w;
    }
    bool operator()(const std::string& a, const std::string& b) const {
        if (a.size() != b.size()) return a.size() < b.size();
        size_t i = a.size();
        for (; i >= 8; i -= 8) {
            const uint64_t x = word(a.data() + i - 8);
            const uint64_t y = word(b.data() + i - 8);
            if (x != y) return x < y;
        }
        for (; i > 0; --i)
            if (a[i - 1] != b[i - 1]) return static_cast<unsigned char>(a[i - 1]) < static_cast<unsigned char>(b[i - 1]);
        return false;
    }
};

class MemoryDisk : public plat::SaveDisk {
public:
    using Files = std::map<std::string, std::string, PathLess>;

    plat::SaveRead read(const std::string& path, std::string& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = files_.find(path);
        if (it == files_.end()) {
            out.clear();
            errno = ENOENT;
            return plat::SaveRead::missing;
        }
        out = it->second;
        return plat::SaveRead::read;
    }
    int create(const std::string& path) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = slot(path);
        it->second.clear();
        ++changes_;
        open_.push_back({next_, it, false});
        return next_++;
    }
    int openFolder(const std::string& path) override {
        std::lock_guard<std::mutex> lock(mutex_);
        (void)path;  // a folder: its sync has nothing to do
        open_.push_back({next_, files_.end(), true});
        return next_++;
    }
    bool write(int fd, const char* data, size_t size) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Open* file = opened(fd);
        if (!file || file->folder) return fail(EBADF);
        if (file->file != files_.end()) file->file->second.append(data, size);  // else removed while open
        return true;
    }
    bool sync(int fd) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return opened(fd) ? true : fail(EBADF);
    }
    bool close(int fd) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Open* file = opened(fd);
        if (!file) return fail(EBADF);
        *file = open_.back();
        open_.pop_back();
        return true;
    }
    bool rename(const std::string& from, const std::string& to) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = files_.find(from);
        if (it == files_.end()) return fail(ENOENT);
        ++changes_;
        if (from == to) return true;
        auto target = files_.lower_bound(to);
        if (target != files_.end() && !files_.key_comp()(to, target->first)) {
            target->second.swap(it->second);
            erase(it);
        } else {
            // The entry moves under its new path, its text where it is; the
            // place found for the path stays good once the entry leaves.
            if (target == it) ++target;
            for (Open& o : open_)
                if (o.file == it) o.file = files_.end();
            Files::node_type node = files_.extract(it);
            node.key() = to;
            files_.insert(target, std::move(node));
        }
        return true;
    }
    bool remove(const std::string& path) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = files_.find(path);
        if (it == files_.end()) return fail(ENOENT);
        ++changes_;
        erase(it);
        return true;
    }
    std::vector<std::string> list(const std::string& folder) override {
        std::string prefix = folder;
        if (prefix.empty() || prefix.back() != '/') prefix += '/';
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> names;
        names.reserve(files_.size());
        for (const auto& file : files_) {
            const std::string& path = file.first;
            if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
                path.find('/', prefix.size()) == std::string::npos)
                names.emplace_back(path, prefix.size());
        }
        return names;
    }
    // Only the names with the suffix are made: most starts find no temp file.
    std::vector<std::string> listEndingWith(const std::string& folder, const std::string& suffix) override {
        std::string prefix = folder;
        if (prefix.empty() || prefix.back() != '/') prefix += '/';
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> names;
        for (const auto& file : files_) {
            const std::string& path = file.first;
            if (path.size() < prefix.size() + suffix.size() ||
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0 ||
                path.compare(0, prefix.size(), prefix) != 0)
                continue;
            if (path.find('/', prefix.size()) == std::string::npos) names.emplace_back(path, prefix.size());
        }
        return names;
    }

    // Every file, by full path (saves finished: call after flushSaves()).
    Files& files() { return files_; }
    // Moves on at every file made, renamed or removed through the disk calls.
    uint64_t changes() const { return changes_; }

    // The file at the path, made empty when there is none (saves finished).
    std::string& file(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return slot(path)->second;
    }

    // Every file gone, as files().clear(); the room of their paths and texts
    // serves the files made next.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        while (!files_.empty()) erase(files_.begin());
    }

private:
    struct Open {
        int fd;
        Files::iterator file;  // files_.end() once removed
        bool folder;
    };

    static bool fail(int error) {
        errno = error;
        return false;
    }
    // Few are open at once.
    Open* opened(int fd) {
        for (Open& o : open_)
            if (o.fd == fd) return &o;
        return nullptr;
    }
    void erase(Files::iterator it) {
        for (Open& o : open_)
            if (o.file == it) o.file = files_.end();
        spare_.push_back(files_.extract(it));
    }
    // The entry of the path, made from a spare one's room when there is none.
    Files::iterator slot(const std::string& path) {
        const auto it = files_.lower_bound(path);  // one walk: where it is or goes
        if (it != files_.end() && !files_.key_comp()(path, it->first)) return it;
        if (spare_.empty()) return files_.emplace_hint(it, path, std::string());
        Files::node_type node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = path;
        node.mapped().clear();
        return files_.insert(it, std::move(node));
    }

    std::mutex mutex_;
    Files files_;
    std::vector<Open> open_;
    std::vector<Files::node_type> spare_;  // files gone, kept for their room
    uint64_t changes_ = 0;
    int next_ = 3;
};

// Every save of the process kept in memory and written as it is made.
inline MemoryDisk& saves_in_memory() {
    static auto* disk = new MemoryDisk();
    plat::FileUtils::getInstance()->setSaveDisk(disk, plat::SaveThread::caller);
    return *disk;
}

// The game set up once for a target: a writable folder of its own, the
// shipped assets and a view. Gives the folder.
inline std::string game_folder(const std::string& name) {
    const std::string folder = make_dir(name);
    auto* files = plat::FileUtils::getInstance();
    files->setWritablePath(folder);
    files->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
    if (!plat::Director::getInstance()->getOpenGLView())
        plat::Director::getInstance()->setOpenGLView(plat::GLView::create("fuzz"));
    return folder;
}

// The input cut at each byte 0xFE into at most count pieces; pieces past the
// last cut are empty.
inline std::vector<std::string> pieces(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> out(count);
    size_t index = 0, from = 0;
    for (size_t i = 0; i <= size && index < count; ++i) {
        if (i == size || data[i] == 0xFE) {
            out[index++].assign(reinterpret_cast<const char*>(data) + from, i - from);
            from = i + 1;
        }
    }
    return out;
}

// The folder emptied (as the last input left it).
inline void empty_dir(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
}

// The whole file, folders made as needed.
inline void write_file(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The end of every input: its saves are on the disk and the warnings the
// game keeps for tests go. A save still queued, or a warning kept, would
// count as a leak of this input and cost it a second run and a leak check.
inline void end_input() {
    plat::FileUtils::getInstance()->flushSaves();
    plat::clearLoggedWarnings();
}

}  // namespace fuzz
