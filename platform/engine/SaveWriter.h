#pragma once
// The one writer of saves behind FileUtils' saves and SaveGroup (see
// FileUtils.h for what each operation does). Internal to the engine.
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/FileUtils.h"

namespace plat::detail {

// The record of a group of saves, written whole in the writable folder
// before any of its files.
inline constexpr char kGroupRecord[] = "saves.group";

// A file a save writes (or removes).
struct Entry {
    std::string path;
    std::shared_ptr<const std::string> text;  // null: the file is removed
};
using Entries = std::vector<Entry>;

// The one writer of saves: a thread that takes the saves in the order they
// were handed over. Made on first use and kept to the end of the process; the
// program's exit waits for what is still queued.
class SaveWriter {
public:
    static SaveWriter& get();

    void save(const std::string& home, const std::string& path, std::string text);

    // See SaveGroup::canLand. A group still outstanding is tried once more.
    bool can_land(const std::string& home);

    bool group_open();

    void begin_group();

    void end_group(const std::string& home);

    void keep_aside(const std::string& path, const std::string& aside);

    SaveRead read(const std::string& path, std::string& out);

    void flush();

    // Removes the file in its turn after the saves handed over before; in an
    // open group it lands with the group. A file that could not be read is
    // kept, as it is never written over.
    void remove(const std::string& home, const std::string& path);

    // The disk calls of saves, for a call made straight away.
    SaveDisk& disk();

    // The paths whose newest text is not on the disk yet.
    std::vector<std::string> pending_paths();

    // The paths being removed.
    std::set<std::string> removed_paths();

    void set_disk(SaveDisk* disk, bool on_caller);

    uint64_t problem_count() const { return problem_count_.load(std::memory_order_acquire); }

    std::vector<SaveProblem> take_problems();

    // A group record left in home by a process that stopped: its files are
    // written out (again), then it goes.
    void finish_interrupted(const std::string& home);

    // The temp files in home that a stopped process left: the group
    // record's goes at once; "<name>.tmp" and "<name>.corrupt.tmp" are the
    // writer's own only once <name> is a save the game uses, so each goes
    // when the game first reads, saves or removes <name>, or at once for
    // the names of saves given (any other "*.tmp" is not the writer's and
    // stays).
    void find_stale_temps(const std::string& home, const std::vector<std::string>& saves);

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
    void enqueue_locked(const std::string& home, Entries entries);

    // The newest text handed over for the path (null: it is removed), or
    // null when none is on its way.
    const std::shared_ptr<const std::string>* newest_locked(const std::string& path) const;

    // Whether a save or removal of the path is not made: the file could not
    // be read, or a group of this run holding it was dropped. In an open
    // group it drops the whole group when the group ends; by itself it is
    // dropped (a lone removal of an unreadable file silently).
    bool kept_locked(const std::string& path, bool removal = false);

    // The temp files found by find_stale_temps that belong to the path (and
    // to the copy kept aside as aside) go, unless a write of the path is on
    // its way.
    void claim_temps_locked(const std::string& path, const std::string& aside = std::string());
    void remove_stale_locked(const std::string& temp);

    // A save that is not written; each file said once in the run.
    void drop_locked(const std::string& path, const char* reason);

    // A group holding files that are not written over: none of it is
    // written, and its files are not written for the rest of the run, so
    // the disk never holds a part of it.
    void drop_group_locked(const Entries& entries, const std::vector<std::string>& kept);

    void problem(const std::string& path, const std::string& reason);

    void run();

    // On the caller's thread, when saves are written there: the queue
    // written out before the save that called returns.
    void work_off(std::unique_lock<std::mutex>& lock);

    // A save of one file of the folder on the caller's thread, nothing queued
    // or outstanding before it: written as run_front writes a job of that one
    // file, without making the job. It is pending while it is written.
    void write_alone(const std::string& path, std::shared_ptr<const std::string> text,
                     std::unique_lock<std::mutex>& lock);

    // pending_[path] = {text, job}, the entry made from a spare one's room.
    void set_pending_locked(const std::string& path, std::shared_ptr<const std::string> text, uint64_t job);

    // The first job of the queue, written with the lock let go meanwhile.
    void run_front(std::unique_lock<std::mutex>& lock);

    // One file of the folder by itself: its damaged copy kept aside, then
    // the text written whole (or the file removed); a failure is told.
    void write_single(const std::string& path, const std::string* text, SaveDisk& disk);

    void perform(const Job& job, SaveDisk& disk);

    // Every entry written whole; false when one failed (said as a problem).
    bool write_files(const Entries& entries, SaveDisk& disk);

    // The group record goes, and its going is on the disk before any later
    // save lands (or a next start would write the group's older texts back).
    bool forget_record(const std::string& record, SaveDisk& disk);

    // The aside copy asked for the path, made before its save; false while
    // it cannot be made.
    bool take_aside(const std::string& path, SaveDisk& disk);

    // The entry's text written whole, or its file removed.
    static bool write_one(const Entry& e, SaveDisk& disk, std::string* why);

    // The text written whole to path, or, without a text, its file removed.
    static bool write_text(const std::string& path, const std::string* text, SaveDisk& disk, std::string* why);

    static bool write_whole(const std::string& path, const std::string& text, SaveDisk& disk,
                            std::string* why = nullptr);

    static void sync_folder(const std::string& folder, SaveDisk& disk);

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
    std::set<std::string> stale_temps_;  // temp files left by a stopped process, not yet claimed
    std::vector<SaveProblem> problems_;
    std::atomic<uint64_t> problem_count_{0};  // problems listed so far
    Entries outstanding_;  // a recorded group not all on the disk (the writer's own)
    std::thread thread_;
};

}  // namespace plat::detail
