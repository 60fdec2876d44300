#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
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

// What reading one search path's candidate found.
enum class AssetRead { read, absent, failed };

// The candidate read whole when it is a regular file: opened once and asked
// about through its descriptor (one path lookup, no stream buffer). A name
// that cannot be opened but is a regular file is there and failed; anything
// else is absent (the next search path is tried).
template <class Container>
AssetRead readAsset(const std::string& path, Container& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return AssetRead::absent;
        return isRegularFile(path) ? AssetRead::failed : AssetRead::absent;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return AssetRead::absent;
    }
    out.clear();
    // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
    size_t used = 0;
    out.resize(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, &out[used], out.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out.clear();
            return AssetRead::failed;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(used);
    return AssetRead::read;
}

// The asset through the search paths, as fullPathForFilename finds it.
template <class Container>
bool readThroughPaths(const std::vector<std::string>& paths, const std::string& name, Container& out) {
    out.clear();
    if (name.empty()) return false;
    if (isAbsolute(name) || paths.empty()) return readAsset(name, out) == AssetRead::read;
    for (const auto& dir : paths) {
        const AssetRead r = readAsset(dir + name, out);
        if (r != AssetRead::absent) return r == AssetRead::read;
    }
    return false;
}

// errno as text; safe on any thread.
std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// folder_of(), kept for the thread's next call: the saves of a run go to one
// folder. Valid until this thread's next call.
const std::string& folder_of_kept(const std::string& path) {
    thread_local std::string folder;
    const size_t slash = path.find_last_of('/');
    const size_t size = slash == std::string::npos ? 0 : slash == 0 ? 1 : slash;
    if (size == 0 || folder.size() != size || path.compare(0, size, folder) != 0) folder = folder_of(path);
    return folder;
}

// The record of a group of saves, written whole before any of its files:
// a header line, then each file as "<name>\n<size>\n<bytes>\n" (the name
// relative to the folder the record is in), or "<name>\n-\n" for a file the
// group removes, then "end\n".
constexpr char kGroupRecord[] = "saves.group";
constexpr char kGroupHeader[] = "fernwhistle saves\n";

struct Entry {
    std::string path;
    std::shared_ptr<const std::string> text;  // null: the file is removed
};
using Entries = std::vector<Entry>;

// The entry for the path takes the text, or the path is added at the end.
void put(Entries& entries, const std::string& path, std::shared_ptr<const std::string> text) {
    for (Entry& e : entries) {
        if (e.path == path) {
            e.text = std::move(text);
            return;
        }
    }
    entries.push_back({path, std::move(text)});
}

bool holds(const Entries& entries, const std::string& path) {
    for (const Entry& e : entries)
        if (e.path == path) return true;
    return false;
}

// A file name a record may hold: relative, inside its folder, one line.
bool record_name(std::string_view name) {
    if (name.empty() || name[0] == '/' || name.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos)
        return false;
    size_t from = 0;
    for (;;) {
        const size_t slash = name.find('/', from);
        const std::string_view part = name.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        from = slash + 1;
    }
}

// Whether a record in folder (ending with '/') can name the path.
bool inside(const std::string& folder, const std::string& path) {
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           record_name(std::string_view(path).substr(folder.size()));
}

// The record of the entries, all inside folder.
std::string make_record(const std::string& folder, const Entries& entries) {
    std::string out = kGroupHeader;
    for (const Entry& e : entries) {
        if (!e.text) out += e.path.substr(folder.size()) + "\n-\n";
        else out += e.path.substr(folder.size()) + "\n" + std::to_string(e.text->size()) + "\n" + *e.text + "\n";
    }
    return out + "end\n";
}

bool parse_record(const std::string& folder, const std::string& text, Entries& out) {
    if (text.compare(0, sizeof kGroupHeader - 1, kGroupHeader) != 0) return false;
    size_t at = sizeof kGroupHeader - 1;
    auto line = [&](std::string& piece) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;
        piece = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    for (;;) {
        std::string name, size;
        if (!line(name)) return false;
        if (name == "end") return at == text.size() && !out.empty();
        if (!record_name(name) || !line(size)) return false;
        if (size == "-") {
            out.push_back({folder + name, nullptr});
            continue;
        }
        if (size.empty() || size.size() > 12 ||
            size.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const size_t n = std::stoull(size);
        if (n > text.size() - at || text.size() - at - n < 1 || text[at + n] != '\n') return false;
        out.push_back({folder + name, std::make_shared<const std::string>(text, at, n)});
        at += n + 1;
    }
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

    void save(const std::string& home, const std::string& path, std::string text) {
        auto shared = std::make_shared<const std::string>(std::move(text));
        std::unique_lock<std::mutex> lock(mutex_);
        if (kept_locked(path)) return;
        if (group_depth_ > 0) {
            put(group_, path, std::move(shared));
            return;
        }
        if (on_caller_ && !busy_ && queue_.empty() && outstanding_.empty() && inside(home, path)) {
            write_alone(path, std::move(shared), lock);
            return;
        }
        enqueue_locked(home, {{path, std::move(shared)}});
        work_off(lock);
    }

    // See SaveGroup::canLand. A group still outstanding is tried once more.
    bool can_land(const std::string& home) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
        if (!outstanding_.empty()) {
            enqueue_locked(home, {});
            work_off(lock);
            idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
        }
        for (const std::string& path : unreadable_) drop_locked(path, kUnreadable);
        return unreadable_.empty() && blocked_.empty() && outstanding_.empty();
    }

    bool group_open() {
        std::lock_guard<std::mutex> lock(mutex_);
        return group_depth_ > 0;
    }

    void begin_group() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++group_depth_;
    }

    void end_group(const std::string& home) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (group_depth_ == 0 || --group_depth_ > 0) return;
        Entries entries;
        entries.swap(group_);
        std::vector<std::string> kept;
        kept.swap(group_kept_);
        if (!kept.empty()) {
            drop_group_locked(entries, kept);
            return;
        }
        if (entries.empty()) return;
        enqueue_locked(home, std::move(entries));
        work_off(lock);
    }

    void keep_aside(const std::string& path, const std::string& aside) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A text still on its way is what the file holds by then (a later
        // save may take its place in the queue).
        auto it = pending_.find(path);
        if (it != pending_.end() && !it->second.text) return;  // it is being removed: nothing to keep
        aside_[path] = {aside, it != pending_.end() ? it->second.text : nullptr};
    }

    SaveRead read(const std::string& path, std::string& out) {
        SaveDisk* disk = nullptr;
        bool wait = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const std::shared_ptr<const std::string>* text = newest_locked(path);
            if (text) {
                out = *text ? **text : std::string();
                return *text ? SaveRead::read : SaveRead::missing;
            }
            out.clear();
            if (unreadable_.count(path)) return SaveRead::unreadable;
            // A copy kept aside may still be made to this path.
            if (!queue_.empty() || busy_) {
                for (const auto& entry : aside_) wait = wait || entry.second.path == path;
            }
            disk = disk_;
        }
        if (wait) flush();
        // The system's disk: a file unchanged since it was last read (the
        // same file, size and times) is not read again.
        const bool system = disk == &system_;
        FileStamp stamp;
        if (system) {
            struct stat st;
            if (::stat(path.c_str(), &st) != 0) {
                if (errno == ENOENT || errno == ENOTDIR) return SaveRead::missing;
            } else if (S_ISREG(st.st_mode)) {
                stamp = FileStamp::of(st);
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = read_before_.find(path);
                if (it != read_before_.end() && it->second.stamp == stamp) {
                    out = it->second.text;
                    return SaveRead::read;
                }
            }
        }
        const SaveRead result = disk->read(path, out);
        if (system && stamp.known) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (result == SaveRead::read && stamp.settled()) read_before_[path] = {stamp, out};
            else read_before_.erase(path);
        }
        if (result != SaveRead::read) out.clear();
        if (result == SaveRead::unreadable) {
            const std::string why = error_text(errno);
            std::lock_guard<std::mutex> lock(mutex_);
            if (unreadable_.insert(path).second) {
                logWarning("FileUtils: %s is there but cannot be read (%s); it is kept as it is and not written over",
                           path.c_str(), why.c_str());
            }
        }
        return result;
    }

    void flush() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    // Removes the file in its turn after the saves handed over before; in an
    // open group it lands with the group. A file that could not be read is
    // kept, as it is never written over.
    void remove(const std::string& home, const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (kept_locked(path, true)) return;
        if (group_depth_ > 0) {
            put(group_, path, nullptr);
            return;
        }
        enqueue_locked(home, {{path, nullptr}});
        work_off(lock);
    }

    // The disk calls of saves, for a call made straight away.
    SaveDisk& disk() {
        std::lock_guard<std::mutex> lock(mutex_);
        return *disk_;
    }

    // The paths whose newest text is not on the disk yet.
    std::vector<std::string> pending_paths() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const auto& entry : pending_)
            if (!holds(group_, entry.first) && entry.second.text) out.push_back(entry.first);
        for (const Entry& e : group_)
            if (e.text) out.push_back(e.path);
        return out;
    }

    // The paths being removed.
    std::set<std::string> removed_paths() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::set<std::string> out;
        for (const auto& entry : pending_)
            if (!holds(group_, entry.first) && !entry.second.text) out.insert(entry.first);
        for (const Entry& e : group_)
            if (!e.text) out.insert(e.path);
        return out;
    }

    void set_disk(SaveDisk* disk, bool on_caller) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
        disk_ = disk ? disk : &system_;
        on_caller_ = disk && on_caller;
    }

    uint64_t problem_count() const { return problem_count_.load(std::memory_order_acquire); }

    std::vector<SaveProblem> take_problems() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<SaveProblem> taken;
        taken.swap(problems_);
        return taken;
    }

    // A group record left in home by a process that stopped: its files are
    // written out (again), then it goes.
    void finish_interrupted(const std::string& home) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
        busy_ = true;
        SaveDisk& disk = *disk_;
        // What the disk holds now is all there is to finish, and every file
        // is read afresh by this start.
        outstanding_.clear();
        unreadable_.clear();
        blocked_.clear();
        dropped_.clear();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second.job == kOutstanding) it = pending_.erase(it);
            else ++it;
        }
        lock.unlock();
        const std::string record = home + kGroupRecord;
        std::string text;
        Entries entries;
        const SaveRead found = disk.read(record, text);
        if (found == SaveRead::unreadable) {
            logWarning("FileUtils: %s cannot be read (%s); the saves it holds are not finished", record.c_str(),
                       error_text(errno).c_str());
        } else if (found == SaveRead::read && !parse_record(home, text, entries)) {
            logWarning("FileUtils: %s does not read; kept as %s.corrupt", record.c_str(), record.c_str());
            disk.rename(record, record + ".corrupt");
        } else if (found == SaveRead::read) {
            log(LogLevel::Info, "FileUtils", "finishing %zu saves that a stopped process left in %s", entries.size(),
                kGroupRecord);
            if (!write_files(entries, disk)) outstanding_ = entries;
            else forget_record(record, disk);
        }
        lock.lock();
        for (const Entry& e : outstanding_) pending_[e.path] = {e.text, kOutstanding};
        busy_ = false;
        idle_.notify_all();
    }

private:
    // Pending::job of a save whose group failed and waits for the disk.
    static constexpr uint64_t kOutstanding = UINT64_MAX;
    static constexpr char kUnreadable[] = "it could not be read, so it is kept as it was";
    static constexpr char kHeldBack[] =
        "a file saved with it could not be written over, so none of them was written this run";

    struct Job {
        uint64_t id;
        std::string home;  // where a group's record goes
        Entries entries;
    };
    struct Pending {
        std::shared_ptr<const std::string> text;  // the newest save of the path
        uint64_t job;                             // the job that writes it
    };
    struct Aside {
        std::string path;                         // where the file goes before its next save
        std::shared_ptr<const std::string> text;  // what it holds then, when not the disk's
    };

    SaveWriter() : thread_([this] { run(); }) {}

    // A job for the entries. When a file of theirs still waits in the queue,
    // that job and every one after it join them into one group, which takes
    // the newest text of each file: the disk goes from the state before the
    // first of them to the state after the last, with nothing in between.
    void enqueue_locked(const std::string& home, Entries entries) {
        size_t from = queue_.size();
        for (size_t i = 0; i < queue_.size() && from == queue_.size(); ++i) {
            for (const Entry& e : queue_[i].entries) {
                if (holds(entries, e.path)) {
                    from = i;
                    break;
                }
            }
        }
        Job job{next_id_++, home, {}};
        for (size_t i = from; i < queue_.size(); ++i) {
            for (Entry& e : queue_[i].entries) put(job.entries, e.path, std::move(e.text));
        }
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(from), queue_.end());
        for (Entry& e : entries) put(job.entries, e.path, std::move(e.text));
        for (const Entry& e : job.entries) pending_[e.path] = {e.text, job.id};
        queue_.push_back(std::move(job));
        if (!on_caller_) work_.notify_one();
    }

    // The newest text handed over for the path (null: it is removed), or
    // null when none is on its way.
    const std::shared_ptr<const std::string>* newest_locked(const std::string& path) const {
        for (const Entry& e : group_)
            if (e.path == path) return &e.text;
        auto it = pending_.find(path);
        return it == pending_.end() ? nullptr : &it->second.text;
    }

    // Whether a save or removal of the path is not made: the file could not
    // be read, or a group of this run holding it was dropped. In an open
    // group it drops the whole group when the group ends; by itself it is
    // dropped (a lone removal of an unreadable file silently).
    bool kept_locked(const std::string& path, bool removal = false) {
        const bool unreadable = unreadable_.count(path) > 0;
        if (!unreadable && !blocked_.count(path)) return false;
        if (group_depth_ > 0) {
            if (std::find(group_kept_.begin(), group_kept_.end(), path) == group_kept_.end())
                group_kept_.push_back(path);
        } else if (!unreadable || !removal) {
            drop_locked(path, unreadable ? kUnreadable : kHeldBack);
        }
        return true;
    }

    // A save that is not written; each file said once in the run.
    void drop_locked(const std::string& path, const char* reason) {
        if (!dropped_.insert(path).second) return;
        logWarning("FileUtils: %s: %s", path.c_str(), reason);
        problems_.push_back({path, reason});
        problem_count_.fetch_add(1, std::memory_order_release);
    }

    // A group holding files that are not written over: none of it is
    // written, and its files are not written for the rest of the run, so
    // the disk never holds a part of it.
    void drop_group_locked(const Entries& entries, const std::vector<std::string>& kept) {
        logWarning("FileUtils: a group of %zu saves is not written, as %s is not written this run",
                   entries.size() + kept.size(), kept.front().c_str());
        for (const std::string& path : kept) drop_locked(path, unreadable_.count(path) ? kUnreadable : kHeldBack);
        for (const Entry& e : entries) {
            blocked_.insert(e.path);
            drop_locked(e.path, kHeldBack);
        }
    }

    void problem(const std::string& path, const std::string& reason) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const SaveProblem& p : problems_)
            if (p.path == path) return;
        problems_.push_back({path, reason});
        problem_count_.fetch_add(1, std::memory_order_release);
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return !queue_.empty() && !on_caller_; });
            run_front(lock);
        }
    }

    // On the caller's thread, when saves are written there: the queue
    // written out before the save that called returns.
    void work_off(std::unique_lock<std::mutex>& lock) {
        while (on_caller_ && !busy_ && !queue_.empty()) run_front(lock);
    }

    // A save of one file of the folder on the caller's thread, nothing queued
    // or outstanding before it: written as run_front writes a job of that one
    // file, without making the job. It is pending while it is written.
    void write_alone(const std::string& path, std::shared_ptr<const std::string> text,
                     std::unique_lock<std::mutex>& lock) {
        const uint64_t id = next_id_++;
        const std::string* const written = text.get();
        set_pending_locked(path, std::move(text), id);
        busy_ = true;
        SaveDisk* disk = disk_;
        lock.unlock();
        write_single(path, written, *disk);
        lock.lock();
        auto it = pending_.find(path);
        if (it != pending_.end() && it->second.job == id) {
            spare_pending_.push_back(pending_.extract(it));
            spare_pending_.back().mapped().text.reset();
        }
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
        work_off(lock);
    }

    // pending_[path] = {text, job}, the entry made from a spare one's room.
    void set_pending_locked(const std::string& path, std::shared_ptr<const std::string> text, uint64_t job) {
        auto it = pending_.find(path);
        if (it != pending_.end()) {
            it->second = {std::move(text), job};
            return;
        }
        if (spare_pending_.empty()) {
            pending_.emplace(path, Pending{std::move(text), job});
            return;
        }
        auto node = std::move(spare_pending_.back());
        spare_pending_.pop_back();
        node.key() = path;
        node.mapped() = {std::move(text), job};
        pending_.insert(std::move(node));
    }

    // The first job of the queue, written with the lock let go meanwhile.
    void run_front(std::unique_lock<std::mutex>& lock) {
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        SaveDisk* disk = disk_;
        lock.unlock();
        const bool was_outstanding = !outstanding_.empty();
        perform(job, *disk);
        lock.lock();
        for (const Entry& e : job.entries) {
            auto it = pending_.find(e.path);
            if (it != pending_.end() && it->second.job == job.id) pending_.erase(it);
        }
        if (was_outstanding || !outstanding_.empty()) {
            for (auto it = pending_.begin(); it != pending_.end();) {
                if (it->second.job == kOutstanding) it = pending_.erase(it);
                else ++it;
            }
            for (const Entry& e : outstanding_) pending_.emplace(e.path, Pending{e.text, kOutstanding});
        }
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }

    // One file of the folder by itself: its damaged copy kept aside, then
    // the text written whole (or the file removed); a failure is told.
    void write_single(const std::string& path, const std::string* text, SaveDisk& disk) {
        std::string why;
        if (!take_aside(path, disk)) problem(path, "its damaged copy could not be kept aside first");
        else if (!write_text(path, text, disk, &why)) problem(path, why);
    }

    void perform(const Job& job, SaveDisk& disk) {
        if (job.entries.size() == 1 && outstanding_.empty() && inside(job.home, job.entries[0].path)) {
            // One file of the folder: written by itself, as below, without the lists.
            write_single(job.entries[0].path, job.entries[0].text.get(), disk);
            return;
        }
        Entries entries;
        Entries elsewhere;  // outside the writable folder: no record names them
        for (const Entry& e : job.entries) {
            if (!take_aside(e.path, disk)) problem(e.path, "its damaged copy could not be kept aside first");
            else (inside(job.home, e.path) ? entries : elsewhere).push_back(e);
        }
        write_files(elsewhere, disk);
        if (!outstanding_.empty()) {
            // A group that did not all land goes first: these join it.
            Entries joined;
            for (const Entry& o : outstanding_)
                if (inside(job.home, o.path)) joined.push_back(o);
            for (Entry& e : entries) put(joined, e.path, e.text);
            entries.swap(joined);
        } else if (entries.size() == 1) {
            std::string why;
            if (!write_one(entries[0], disk, &why)) problem(entries[0].path, why);
            return;
        }
        if (entries.empty()) return;
        const std::string record_path = job.home + kGroupRecord;
        std::string why;
        if (!write_whole(record_path, make_record(job.home, entries), disk, &why)) {
            // None of the group is written: the disk keeps the state before
            // it, and the group waits for the disk with the saves that follow.
            for (const Entry& e : entries) problem(e.path, why);
            outstanding_ = entries;
            return;
        }
        if (!write_files(entries, disk)) {
            // The record keeps the rest: the next save tries them again, and
            // so does the next start.
            outstanding_ = entries;
            return;
        }
        outstanding_.clear();
        if (!forget_record(record_path, disk)) outstanding_ = entries;
    }

    // Every entry written whole; false when one failed (said as a problem).
    bool write_files(const Entries& entries, SaveDisk& disk) {
        bool all = true;
        for (const Entry& e : entries) {
            std::string why;
            if (write_one(e, disk, &why)) continue;
            problem(e.path, why);
            all = false;
        }
        return all;
    }

    // The group record goes, and its going is on the disk before any later
    // save lands (or a next start would write the group's older texts back).
    bool forget_record(const std::string& record, SaveDisk& disk) {
        if (!disk.remove(record)) {
            logWarning("FileUtils: cannot remove %s (%s)", record.c_str(), error_text(errno).c_str());
            return false;
        }
        sync_folder(folder_of(record), disk);
        return true;
    }

    // The aside copy asked for the path, made before its save; false while
    // it cannot be made.
    bool take_aside(const std::string& path, SaveDisk& disk) {
        Aside aside;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = aside_.find(path);
            if (found == aside_.end()) return true;
            aside = found->second;
        }
        std::string content;
        const SaveRead read = aside.text ? SaveRead::read : disk.read(path, content);
        const bool kept = read == SaveRead::missing ||
                          (read == SaveRead::read && write_whole(aside.path, aside.text ? *aside.text : content, disk));
        if (!kept) {
            logWarning("FileUtils: cannot keep %s aside as %s; not written", path.c_str(), aside.path.c_str());
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        aside_.erase(path);
        return true;
    }

    // The entry's text written whole, or its file removed.
    static bool write_one(const Entry& e, SaveDisk& disk, std::string* why) {
        return write_text(e.path, e.text.get(), disk, why);
    }

    // The text written whole to path, or, without a text, its file removed.
    static bool write_text(const std::string& path, const std::string* text, SaveDisk& disk, std::string* why) {
        if (text) return write_whole(path, *text, disk, why);
        errno = 0;
        if (!disk.remove(path) && errno != ENOENT) {
            const std::string reason = "cannot remove it (" + error_text(errno) + ")";
            logWarning("FileUtils: %s: %s", path.c_str(), reason.c_str());
            if (why) *why = reason;
            return false;
        }
        sync_folder(folder_of_kept(path), disk);
        return true;
    }

    static bool write_whole(const std::string& path, const std::string& text, SaveDisk& disk,
                            std::string* why = nullptr) {
        thread_local std::string tmp;  // its room serves the next save
        tmp.assign(path).append(".tmp");
        auto failed = [&](const char* what, int error) {
            const std::string reason = std::string(what) + " (" + error_text(error) + ")";
            logWarning("FileUtils: %s: %s; %s left as it was", tmp.c_str(), reason.c_str(), path.c_str());
            if (why) *why = reason;
            return false;
        };
        const int fd = disk.create(tmp);
        if (fd < 0) return failed("cannot open it for writing", errno);
        bool ok = disk.write(fd, text.data(), text.size());
        int error = ok ? 0 : errno;
        const char* what = "writing it failed";
        if (ok && !disk.sync(fd)) {
            ok = false;
            error = errno;
            what = "syncing it failed";
        }
        if (!disk.close(fd) && ok) {
            ok = false;
            error = errno;
            what = "closing it failed";
        }
        if (!ok) {
            disk.remove(tmp);
            return failed(what, error);
        }
        if (!disk.rename(tmp, path)) {
            error = errno;
            disk.remove(tmp);
            return failed("cannot rename it over the file", error);
        }
        // The rename itself lasts only once the folder is on the disk.
        sync_folder(folder_of_kept(path), disk);
        return true;
    }

    static void sync_folder(const std::string& folder, SaveDisk& disk) {
        const int dir = disk.openFolder(folder);
        if (dir < 0 || !disk.sync(dir)) {
            logWarning("FileUtils: cannot sync the folder %s (%s)", folder.c_str(), error_text(errno).c_str());
        }
        if (dir >= 0) disk.close(dir);
    }

    // What identifies one state of a file on the disk.
    struct FileStamp {
        bool known = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        struct timespec modified = {}, changed = {};
        static FileStamp of(const struct stat& st) {
            FileStamp f;
            f.known = true;
            f.device = st.st_dev;
            f.inode = st.st_ino;
            f.size = st.st_size;
            f.modified = st.st_mtim;
            f.changed = st.st_ctim;
            return f;
        }
        // Changed long enough ago that any later change gets another time,
        // however coarse the file system's clock (else it is read each time).
        bool settled() const {
            struct timespec now;
            if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
            const int64_t ns = (static_cast<int64_t>(now.tv_sec) - changed.tv_sec) * 1000000000 +
                               (static_cast<int64_t>(now.tv_nsec) - changed.tv_nsec);
            return ns > 50 * 1000000;
        }
        bool operator==(const FileStamp& o) const {
            return known && o.known && device == o.device && inode == o.inode && size == o.size &&
                   modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
                   changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
        }
    };
    struct ReadBefore {
        FileStamp stamp;
        std::string text;
    };

    std::mutex mutex_;
    std::unordered_map<std::string, ReadBefore> read_before_;  // the files' texts as last read
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::unordered_map<std::string, Pending> pending_;
    std::vector<std::unordered_map<std::string, Pending>::node_type> spare_pending_;  // kept for their room
    Entries group_;  // the open group's saves
    std::vector<std::string> group_kept_;  // files of the open group not written over: it is dropped
    int group_depth_ = 0;
    uint64_t next_id_ = 1;
    bool busy_ = false;
    bool on_caller_ = false;  // saves written on the thread that makes them
    SaveDisk system_;
    SaveDisk* disk_ = &system_;
    std::map<std::string, Aside> aside_;  // by the path of the file kept aside
    std::set<std::string> unreadable_;          // files never written over
    std::set<std::string> blocked_;             // files of a dropped group, not written this run
    std::set<std::string> dropped_;             // files whose dropped save was said
    std::vector<SaveProblem> problems_;
    std::atomic<uint64_t> problem_count_{0};  // problems listed so far
    Entries outstanding_;  // a recorded group not all on the disk (the writer's own)
    std::thread thread_;
};

}  // namespace

SaveGroup::SaveGroup() { SaveWriter::get().begin_group(); }

SaveGroup::~SaveGroup() { SaveWriter::get().end_group(FileUtils::getInstance()->getWritablePath()); }

bool SaveGroup::canLand() { return SaveWriter::get().can_land(FileUtils::getInstance()->getWritablePath()); }

bool SaveGroup::isOpen() { return SaveWriter::get().group_open(); }

SaveRead SaveDisk::read(const std::string& path, std::string& out) {
    out.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? SaveRead::missing : SaveRead::unreadable;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return SaveRead::unreadable;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return SaveRead::read;
}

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

std::vector<std::string> SaveDisk::list(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code type_ec;
        if (entry.is_regular_file(type_ec)) names.push_back(entry.path().filename().string());
    }
    return names;
}

std::vector<std::string> SaveDisk::listEndingWith(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names = list(folder);
    const auto other = [&suffix](const std::string& name) {
        return name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0;
    };
    names.erase(std::remove_if(names.begin(), names.end(), other), names.end());
    return names;
}

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (std::find(search_paths_.begin(), search_paths_.end(), p) != search_paths_.end()) return;
    if (!isDirectory(p)) logWarning("FileUtils: search path '%s' does not exist", p.c_str());
    ++search_paths_version_;
    if (front) search_paths_.insert(search_paths_.begin(), p);
    else search_paths_.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    search_paths_.clear();
    ++search_paths_version_;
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
    if (!readThroughPaths(search_paths_, name, out)) return "";
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<unsigned char> out;
    if (!readThroughPaths(search_paths_, name, out)) return {};
    return out;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_path_ = withSlash(dir);
    if (!createDirectory(writable_path_)) {
        logWarning("FileUtils: cannot create writable path '%s'", writable_path_.c_str());
    }
}

void FileUtils::saveFile(const std::string& fullPath, const std::string& text) {
    SaveWriter::get().save(writable_path_, fullPath, text);
}

void FileUtils::saveFile(const std::string& fullPath, std::string&& text) {
    SaveWriter::get().save(writable_path_, fullPath, std::move(text));
}

void FileUtils::keepBeforeNextSave(const std::string& fullPath, const std::string& asidePath) {
    SaveWriter::get().keep_aside(fullPath, asidePath);
}

SaveRead FileUtils::readSave(const std::string& fullPath, std::string& out) const {
    return SaveWriter::get().read(fullPath, out);
}

bool FileUtils::readFile(const std::string& fullPath, std::string& out) const {
    return readSave(fullPath, out) == SaveRead::read;
}

void FileUtils::flushSaves() { SaveWriter::get().flush(); }

void FileUtils::removeSave(const std::string& fullPath) { SaveWriter::get().remove(writable_path_, fullPath); }

std::vector<std::string> FileUtils::listWritableFiles() const {
    std::set<std::string> names;
    for (const std::string& name : SaveWriter::get().disk().list(writable_path_)) {
        // A save on its way passes through "<name>.tmp", and a group through its record: no files of their own.
        const bool temp = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
        if (!temp && name != kGroupRecord) names.insert(name);
    }
    for (const std::string& path : SaveWriter::get().removed_paths()) {
        if (path.compare(0, writable_path_.size(), writable_path_) == 0) names.erase(path.substr(writable_path_.size()));
    }
    for (const std::string& path : SaveWriter::get().pending_paths()) {
        if (path.size() <= writable_path_.size() || path.compare(0, writable_path_.size(), writable_path_) != 0)
            continue;
        const std::string name = path.substr(writable_path_.size());
        if (name.find('/') == std::string::npos) names.insert(name);
    }
    return std::vector<std::string>(names.begin(), names.end());
}

std::vector<SaveProblem> FileUtils::takeSaveProblems() { return SaveWriter::get().take_problems(); }

uint64_t FileUtils::saveProblemCount() const { return SaveWriter::get().problem_count(); }

void FileUtils::finishInterruptedSaves() {
    SaveWriter::get().finish_interrupted(writable_path_);
    removeStaleTempFiles();
}

void FileUtils::removeStaleTempFiles() {
    flushSaves();
    SaveDisk& disk = SaveWriter::get().disk();
    for (const std::string& name : disk.listEndingWith(writable_path_, ".tmp")) {
        if (name.size() <= 4) continue;
        if (disk.remove(writable_path_ + name)) {
            log(LogLevel::Info, "FileUtils", "removed %s, left by a save that did not finish", name.c_str());
        }
    }
}

void FileUtils::setSaveDisk(SaveDisk* disk, SaveThread thread) {
    SaveWriter::get().set_disk(disk, thread == SaveThread::caller);
}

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
