/*
 * Writes and removes save files through temp files and renames, and makes a group of them land
 * together. A change enters the open group or a queued job, and pending_ lets read() answer with
 * it before it is on the disk. Jobs are performed in run() or, with on_caller_ set, by the calling
 * thread in work_off(). A group goes first into a record, then file by file, then the record is
 * removed; finish_interrupted() replays one left behind. Methods ending in _locked need mutex_
 * held; run_front() and write_alone() release it around disk work, with busy_ set.
 */
#include "engine/SaveWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "engine/Log.h"

namespace plat::detail {
namespace {

// A group record: a header line, then each file as "<name>\n<size>\n<bytes>\n"
// (the name relative to the folder the record is in), or "<name>\n-\n" for
// a file the group removes, then "end\n".
constexpr char kGroupHeader[] = "fernwhistle saves\n";

// errno as text; safe on any thread.
std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// The result can be opened as a folder in every case: "/data/a" gives "/data", "/a" gives "/"
// rather than nothing, and "a" gives "." for the working folder.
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
    // The folder part is compared in place, so a repeated folder builds no new string: for
    // "/data/a" the slash is at 5, and a kept "/data" matches. A path without a slash has size 0
    // and goes through folder_of().
    if (size == 0 || folder.size() != size || path.compare(0, size, folder) != 0) folder = folder_of(path);
    return folder;
}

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
    // The view is given its length of 2, as the zero byte would otherwise end it. A newline in a
    // name would break the line structure of the record.
    if (name.empty() || name[0] == '/' || name.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos)
        return false;
    size_t from = 0;
    for (;;) {
        const size_t slash = name.find('/', from);
        const std::string_view part = name.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
        // A name becomes a path to write once it is joined to the folder, so no part may climb out
        // of it: "a/../b" fails on its second part, "a//b" and "a/" on an empty one.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        from = slash + 1;
    }
}

// Whether a record in folder (ending with '/') can name the path.
bool inside(const std::string& folder, const std::string& path) {
    // The folder itself is refused too, as nothing is left of it to be a name.
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           record_name(std::string_view(path).substr(folder.size()));
}

// The record of the entries, all inside folder.
std::string make_record(const std::string& folder, const Entries& entries) {
    std::string out = kGroupHeader;
    for (const Entry& e : entries) {
        // The size stands before the bytes, so a text may itself hold newlines or a line "end"
        // without being taken for the record's own lines.
        if (!e.text) out += e.path.substr(folder.size()) + "\n-\n";
        else out += e.path.substr(folder.size()) + "\n" + std::to_string(e.text->size()) + "\n" + *e.text + "\n";
    }
    return out + "end\n";
}

// Files are added to out as they are read, so after false it may hold part of a group and must not
// be used. A record that was cut short fails, as it has to close with "end", with nothing after it
// and at least one file before it.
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
        // Twelve digits stay below 10^12, so stoull() cannot overflow, and with digits alone it
        // does not throw.
        if (size.empty() || size.size() > 12 ||
            size.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const size_t n = std::stoull(size);
        // n is compared with what is left before it is added to anything, so a huge size cannot
        // wrap. For "a\n5\nhello\nend\n", at is on the "h" and n is 5: text[at + 5] is the
        // newline, and at moves on by 6 to "end".
        if (n > text.size() - at || text.size() - at - n < 1 || text[at + n] != '\n') return false;
        out.push_back({folder + name, std::make_shared<const std::string>(text, at, n)});
        at += n + 1;
    }
}

}  // namespace

// The writer is made on the heap and not deleted, so it is still there for the exit handler, which
// waits for queued saves before the process ends.
SaveWriter& SaveWriter::get() {
    static SaveWriter* writer = [] {
        auto* w = new SaveWriter();
        std::atexit([] { SaveWriter::get().flush(); });
        return w;
    }();
    return *writer;
}

// Returns before the file is on the disk unless the caller's thread does the writing. A path that
// is unreadable or held back is turned away first, and inside a group the text just waits in
// group_, where a later save of the same path replaces it.
void SaveWriter::save(const std::string& home, const std::string& path, std::string text) {
    auto shared = std::make_shared<const std::string>(std::move(text));
    std::unique_lock<std::mutex> lock(mutex_);
    claim_temps_locked(path);
    if (kept_locked(path)) return;
    if (group_depth_ > 0) {
        put(group_, path, std::move(shared));
        return;
    }
    // The short way is for an idle writer: with a job queued or a group outstanding the save has
    // to take its turn behind them. busy_ is tested before outstanding_, because perform() changes
    // outstanding_ without the mutex while busy_ is set.
    if (on_caller_ && !busy_ && queue_.empty() && outstanding_.empty() && inside(home, path)) {
        write_alone(path, std::move(shared), lock);
        return;
    }
    enqueue_locked(home, {{path, std::move(shared)}});
    work_off(lock);
}

// Tells whether saves can reach the disk now. An outstanding group is tried once more through a
// job without entries, which perform() fills from outstanding_. Unreadable files are reported here
// even if nothing has tried to save them yet.
bool SaveWriter::can_land(const std::string& home) {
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

bool SaveWriter::group_open() {
    std::lock_guard<std::mutex> lock(mutex_);
    return group_depth_ > 0;
}

void SaveWriter::begin_group() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++group_depth_;
}

// Groups nest, and the outermost end writes: after two begins the first end takes the depth from 2
// to 1 and returns, the second queues the entries as one job. An end without a begin does nothing.
void SaveWriter::end_group(const std::string& home) {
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

// Nothing is copied yet: take_aside() makes the copy just before the path is next written or
// removed. A null text in the entry tells it to copy what the disk holds at that time.
void SaveWriter::keep_aside(const std::string& path, const std::string& aside) {
    std::lock_guard<std::mutex> lock(mutex_);
    claim_temps_locked(path, aside);
    // A text still on its way is what the file holds by then (a later
    // save may take its place in the queue).
    auto it = pending_.find(path);
    if (it != pending_.end() && !it->second.text) return;  // it is being removed: nothing to keep
    aside_[path] = {aside, it != pending_.end() ? it->second.text : nullptr};
}

// Looks for the newest state first: a text in the group or on its way, then the text remembered
// from an earlier read, then the disk. A waiting removal reads as missing although the file is
// still there.
SaveRead SaveWriter::read(const std::string& path, std::string& out) {
    SaveDisk* disk = nullptr;
    bool wait = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        claim_temps_locked(path);
        const std::shared_ptr<const std::string>* text = newest_locked(path);
        if (text) {
            out = *text ? **text : std::string();
            return *text ? SaveRead::read : SaveRead::missing;
        }
        out.clear();
        // Once found unreadable, a path is not tried again until finish_interrupted() clears the
        // set.
        if (unreadable_.count(path)) return SaveRead::unreadable;
        // A copy kept aside may still be made to this path.
        if (!queue_.empty() || busy_) {
            for (const auto& entry : aside_) wait = wait || entry.second.path == path;
        }
        disk = disk_;
    }
    // flush() locks mutex_ itself, so it has to come after the block that held it.
    if (wait) flush();
    // The system's disk: a file unchanged since it was last read (the
    // same file, size and times) is not read again.
    const bool system = disk == &system_;
    FileStamp stamp;
    if (system) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            // Other errors are not decided here; the read below meets them and tells missing from
            // unreadable.
            if (errno == ENOENT || errno == ENOTDIR) return SaveRead::missing;
        } else if (S_ISREG(st.st_mode)) {
            // The stamp is taken before the read. If the file changes between the two, the text is
            // remembered under the older stamp, and the next stat() differs and leads to a new
            // read.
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
        // From here on kept_locked() turns saves of this path away, so a file that could not be
        // read is not replaced. The insert also limits the warning to the first time.
        if (unreadable_.insert(path).second) {
            logWarning("FileUtils: %s is there but cannot be read (%s); it is kept as it is and not written over",
                       path.c_str(), why.c_str());
        }
    }
    return result;
}

// Waits for the queue, not for success: files that failed may still be outstanding or reported as
// problems when it returns.
void SaveWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

// A null text stands for a removal throughout, so a removal shares the queue, the groups and the
// record with saves and keeps its order among them.
void SaveWriter::remove(const std::string& home, const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    claim_temps_locked(path);
    if (kept_locked(path, true)) return;
    if (group_depth_ > 0) {
        put(group_, path, nullptr);
        return;
    }
    enqueue_locked(home, {{path, nullptr}});
    work_off(lock);
}

SaveDisk& SaveWriter::disk() {
    std::lock_guard<std::mutex> lock(mutex_);
    return *disk_;
}

// The group's entry is newer than one in pending_, so a path in both is judged by the group:
// queued with a text but removed in the open group, it is not listed.
std::vector<std::string> SaveWriter::pending_paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& entry : pending_)
        if (!holds(group_, entry.first) && entry.second.text) out.push_back(entry.first);
    for (const Entry& e : group_)
        if (e.text) out.push_back(e.path);
    return out;
}

std::set<std::string> SaveWriter::removed_paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::set<std::string> out;
    for (const auto& entry : pending_)
        if (!holds(group_, entry.first) && !entry.second.text) out.insert(entry.first);
    for (const Entry& e : group_)
        if (!e.text) out.insert(e.path);
    return out;
}

// Waits until no job is running, as a running job keeps the disk it started with. A null disk
// brings back the system's, and on_caller is then ignored.
void SaveWriter::set_disk(SaveDisk* disk, bool on_caller) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    disk_ = disk ? disk : &system_;
    on_caller_ = disk && on_caller;
}

std::vector<SaveProblem> SaveWriter::take_problems() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SaveProblem> taken;
    taken.swap(problems_);
    return taken;
}

// The record's temp goes at once: it was not renamed, so its group had not begun to change files.
// Other temps are removed when a path they belong to is claimed, by the list of saves here or by
// its first use later, so a ".tmp" file that is no save's is left alone.
void SaveWriter::find_stale_temps(const std::string& home, const std::vector<std::string>& saves) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    stale_temps_.clear();
    const std::string record_temp = std::string(kGroupRecord) + ".tmp";
    for (const std::string& name : disk_->listEndingWith(home, ".tmp")) {
        if (name.size() <= 4) continue;
        if (name == record_temp) remove_stale_locked(home + name);
        else stale_temps_.insert(home + name);
    }
    for (const std::string& name : saves) claim_temps_locked(home + name);
}

// For "a" this looks for "a.tmp" and "a.corrupt.tmp", and for the temp of the aside copy when one
// is named. A temp leaves the set at its first claim, so it is not removed a second time under a
// later write.
void SaveWriter::claim_temps_locked(const std::string& path, const std::string& aside) {
    if (stale_temps_.empty()) return;
    for (const std::string& temp : {path + ".tmp", path + ".corrupt.tmp", aside.empty() ? aside : aside + ".tmp"}) {
        auto it = stale_temps_.find(temp);
        if (it == stale_temps_.end()) continue;
        stale_temps_.erase(it);
        // A write of the path on its way makes its temp files anew.
        if (!newest_locked(path)) remove_stale_locked(temp);
    }
}

void SaveWriter::remove_stale_locked(const std::string& temp) {
    if (disk_->remove(temp)) {
        log(LogLevel::Info, "FileUtils", "removed %s, left by a save that did not finish",
            temp.substr(temp.find_last_of('/') + 1).c_str());
    }
}

// Replays the record in home, if there is one, and starts the run with no path unreadable or held
// back. Files that had landed before the stop are written again with the same text, so it does not
// matter how far the group had come.
void SaveWriter::finish_interrupted(const std::string& home) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    // Keeps flush(), can_land() and set_disk() waiting while the mutex is free for the disk work
    // below.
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
        // Moved out of the way, the record is not met again at the next start, and its bytes are
        // kept.
        disk.rename(record, record + ".corrupt");
    } else if (found == SaveRead::read) {
        log(LogLevel::Info, "FileUtils", "finishing %zu saves that a stopped process left in %s", entries.size(),
            kGroupRecord);
        // The record may go only when its files have all landed; otherwise the group stays
        // outstanding, and later jobs try it again.
        if (!write_files(entries, disk)) outstanding_ = entries;
        else forget_record(record, disk);
    }
    lock.lock();
    for (const Entry& e : outstanding_) pending_[e.path] = {e.text, kOutstanding};
    busy_ = false;
    idle_.notify_all();
}

// Jobs are folded from the first one that shares a path with the new entries. With {x}, {y}, {z}
// queued, a new y leaves {x} in front and makes one job of the new y and z. Replacing the text
// inside the old {y} would instead land the new y ahead of z, which was saved before it.
void SaveWriter::enqueue_locked(const std::string& home, Entries entries) {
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
    // Folded entries take the new id as well, which lets run_front() see whether a text is still
    // the newest when its job is done.
    for (const Entry& e : job.entries) pending_[e.path] = {e.text, job.id};
    queue_.push_back(std::move(job));
    if (!on_caller_) work_.notify_one();
}

// Null means that nothing is waiting for the path, while a pointer to a null text means that a
// removal is. The pointer leads into group_ or pending_ and holds only while the mutex does.
const std::shared_ptr<const std::string>* SaveWriter::newest_locked(const std::string& path) const {
    for (const Entry& e : group_)
        if (e.path == path) return &e.text;
    auto it = pending_.find(path);
    return it == pending_.end() ? nullptr : &it->second.text;
}

// True means that the caller must drop the change. Inside a group the path is noted for
// end_group(), which then gives up the whole group; outside, it is reported at once, except for
// the removal of an unreadable file, which is skipped silently.
bool SaveWriter::kept_locked(const std::string& path, bool removal) {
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

// A path is reported once until finish_interrupted() clears dropped_, even if the problems have
// been taken in between.
void SaveWriter::drop_locked(const std::string& path, const char* reason) {
    if (!dropped_.insert(path).second) return;
    logWarning("FileUtils: %s: %s", path.c_str(), reason);
    problems_.push_back({path, reason});
    problem_count_.fetch_add(1, std::memory_order_release);
}

// Writing the others without the kept file would leave half a group on the disk. They are blocked
// as well, so that later saves of them on their own do not bring that about.
void SaveWriter::drop_group_locked(const Entries& entries, const std::vector<std::string>& kept) {
    logWarning("FileUtils: a group of %zu saves is not written, as %s is not written this run",
               entries.size() + kept.size(), kept.front().c_str());
    for (const std::string& path : kept) drop_locked(path, unreadable_.count(path) ? kUnreadable : kHeldBack);
    for (const Entry& e : entries) {
        blocked_.insert(e.path);
        drop_locked(e.path, kHeldBack);
    }
}

// Takes the mutex itself, so it must not be called with it held. A path is skipped just while an
// earlier problem of it waits to be taken; after take_problems() it can be reported again.
void SaveWriter::problem(const std::string& path, const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const SaveProblem& p : problems_)
        if (p.path == path) return;
    problems_.push_back({path, reason});
    problem_count_.fetch_add(1, std::memory_order_release);
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // With on_caller_ set the queue belongs to the calling threads, and this loop stays asleep
        // even if it is woken.
        work_.wait(lock, [this] { return !queue_.empty() && !on_caller_; });
        run_front(lock);
    }
}

// Does nothing when run() does the writing. If another thread is busy the job is left to it, as
// that thread comes back to this loop after its own write.
void SaveWriter::work_off(std::unique_lock<std::mutex>& lock) {
    while (on_caller_ && !busy_ && !queue_.empty()) run_front(lock);
}

void SaveWriter::write_alone(const std::string& path, std::shared_ptr<const std::string> text,
                             std::unique_lock<std::mutex>& lock) {
    const uint64_t id = next_id_++;
    const std::string* const written = text.get();
    // Set before the mutex is released, so a read() during the write is answered with this text
    // and not with the old file.
    set_pending_locked(path, std::move(text), id);
    busy_ = true;
    SaveDisk* disk = disk_;
    lock.unlock();
    write_single(path, written, *disk);
    lock.lock();
    auto it = pending_.find(path);
    // A different id means that the path was changed again during the write; that entry belongs to
    // a queued job and must stay.
    if (it != pending_.end() && it->second.job == id) {
        spare_pending_.push_back(pending_.extract(it));
        spare_pending_.back().mapped().text.reset();
    }
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
    // Changes made by other threads during the write found busy_ set and were just queued, so they
    // are performed here.
    work_off(lock);
}

void SaveWriter::set_pending_locked(const std::string& path, std::shared_ptr<const std::string> text, uint64_t job) {
    auto it = pending_.find(path);
    if (it != pending_.end()) {
        it->second = {std::move(text), job};
        return;
    }
    if (spare_pending_.empty()) {
        pending_.emplace(path, Pending{std::move(text), job});
        return;
    }
    // A map node given back by write_alone() is used again, so a repeated save needs no new node.
    // The path was looked up first because insert() would not replace an existing entry.
    auto node = std::move(spare_pending_.back());
    spare_pending_.pop_back();
    node.key() = path;
    node.mapped() = {std::move(text), job};
    pending_.insert(std::move(node));
}

// Needs a queue that is not empty and the lock held, and returns with it held again. busy_ stands
// for the job meanwhile, so the empty queue is not taken for a finished one.
void SaveWriter::run_front(std::unique_lock<std::mutex>& lock) {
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
        // An entry with another id was saved again during the write and is left for its own job.
        if (it != pending_.end() && it->second.job == job.id) pending_.erase(it);
    }
    if (was_outstanding || !outstanding_.empty()) {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second.job == kOutstanding) it = pending_.erase(it);
            else ++it;
        }
        // The outstanding entries are built anew from what perform() left. emplace() does not
        // touch an existing entry, so a newer text that is queued for the path goes on answering
        // reads.
        for (const Entry& e : outstanding_) pending_.emplace(e.path, Pending{e.text, kOutstanding});
    }
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
}

// If the damaged copy cannot be kept, the file is not written at all, as the write would destroy
// the one copy there is.
void SaveWriter::write_single(const std::string& path, const std::string* text, SaveDisk& disk) {
    std::string why;
    if (!take_aside(path, disk)) problem(path, "its damaged copy could not be kept aside first");
    else if (!write_text(path, text, disk, &why)) problem(path, why);
}

void SaveWriter::perform(const Job& job, SaveDisk& disk) {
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
    // Written before the group and without a record: one that fails is reported and does not
    // become outstanding.
    write_files(elsewhere, disk);
    if (!outstanding_.empty()) {
        // A group that did not all land goes first: these join it.
        Entries joined;
        for (const Entry& o : outstanding_)
            if (inside(job.home, o.path)) joined.push_back(o);
        // The newer text takes the place of the older: a1 and b1 outstanding with a new a2 give a2
        // and b1, so the new record cannot bring a1 back.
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
    // The record has to be on the disk before the first file of the group changes; from then on a
    // group stopped halfway can be completed from it.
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
    // A record that stays would put its old texts over later saves at the next start. While the
    // group counts as outstanding, later saves join it and replace the record with their newer
    // texts.
    if (!forget_record(record_path, disk)) outstanding_ = entries;
}

bool SaveWriter::write_files(const Entries& entries, SaveDisk& disk) {
    bool all = true;
    for (const Entry& e : entries) {
        std::string why;
        if (write_one(e, disk, &why)) continue;
        problem(e.path, why);
        all = false;
    }
    return all;
}

// The folder is synced as well, so that the removal lasts and a finished record does not come back
// after a power loss.
bool SaveWriter::forget_record(const std::string& record, SaveDisk& disk) {
    if (!disk.remove(record)) {
        logWarning("FileUtils: cannot remove %s (%s)", record.c_str(), error_text(errno).c_str());
        return false;
    }
    sync_folder(folder_of(record), disk);
    return true;
}

// True when there is nothing to keep or the copy is made. After a failure the entry stays in
// aside_, so the next write of the path tries the copy again first.
bool SaveWriter::take_aside(const std::string& path, SaveDisk& disk) {
    Aside aside;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = aside_.find(path);
        if (found == aside_.end()) return true;
        aside = found->second;
    }
    std::string content;
    // A text noted by keep_aside() is used in place of the disk's, since a later save may have
    // replaced it in the queue before it landed.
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

bool SaveWriter::write_one(const Entry& e, SaveDisk& disk, std::string* why) {
    return write_text(e.path, e.text.get(), disk, why);
}

bool SaveWriter::write_text(const std::string& path, const std::string* text, SaveDisk& disk, std::string* why) {
    if (text) return write_whole(path, *text, disk, why);
    // Cleared so that an ENOENT from an earlier call is not read as the file being gone already,
    // which counts as a successful removal.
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

// The text is written and synced under the temp name and then renamed over the path, so the old
// file stays whole until the new one is complete. Syncing after the rename would be too late: a
// power loss could leave the name on a file without its bytes.
bool SaveWriter::write_whole(const std::string& path, const std::string& text, SaveDisk& disk, std::string* why) {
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
    // Closed even after a failed write, so the descriptor is not leaked; the first error is the
    // one that is reported.
    if (!disk.close(fd) && ok) {
        ok = false;
        error = errno;
        what = "closing it failed";
    }
    if (!ok) {
        // error was saved before this call, which may change errno.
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

// A failure is logged and not returned, as the rename or removal before it has already taken
// effect.
void SaveWriter::sync_folder(const std::string& folder, SaveDisk& disk) {
    const int dir = disk.openFolder(folder);
    if (dir < 0 || !disk.sync(dir)) {
        logWarning("FileUtils: cannot sync the folder %s (%s)", folder.c_str(), error_text(errno).c_str());
    }
    if (dir >= 0) disk.close(dir);
}

}  // namespace plat::detail
