#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// What a read of a save found: its text, no such file, or a file that is
// there but could not be read (no permission, an I/O error, a folder).
enum class SaveRead { read, missing, unreadable };

// The disk calls that saves make. Tests install their own to watch the
// order of writes, syncs and renames, or to make one of them fail.
class SaveDisk {
public:
    virtual ~SaveDisk() = default;
    // The whole file into out.
    virtual SaveRead read(const std::string& path, std::string& out);
    // A new empty file for writing (created or cut to 0); -1 on failure.
    virtual int create(const std::string& path);
    // A folder opened for a sync; -1 on failure.
    virtual int openFolder(const std::string& path);
    // Every byte; false on failure.
    virtual bool write(int fd, const char* data, size_t size);
    virtual bool sync(int fd);
    virtual bool close(int fd);
    virtual bool rename(const std::string& from, const std::string& to);
    virtual bool remove(const std::string& path);
    // The names of the regular files in the folder.
    virtual std::vector<std::string> list(const std::string& folder);
    // Those of them whose names end with the suffix (list() filtered).
    virtual std::vector<std::string> listEndingWith(const std::string& folder, const std::string& suffix);
};

// Where saves are written: on the one writer thread, or on the thread that
// makes them, before the call returns (for a disk in memory, where handing
// each save to another thread costs more than writing it).
enum class SaveThread { writer, caller };

// A save that did not reach the disk, and why.
struct SaveProblem {
    std::string path;
    std::string reason;
};

// While one lives, the saves handed over land together: all of them or,
// after a crash at any moment, none (see FileUtils::saveFile). Groups nest;
// the outermost one hands them over when it goes. The saves of one purchase
// or one award are made inside one group.
class SaveGroup {
public:
    SaveGroup();
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;
    // Whether a group opened now can land: no save of this run's writable
    // folder was found there but unreadable, no group was dropped for one,
    // and no earlier group still waits for the disk (it is tried once more
    // first). It first waits for the saves handed over, so the answer is the
    // disk's. A file that keeps a group from landing is listed by
    // takeSaveProblems(), once.
    static bool canLand();
    // Whether a group is open.
    static bool isOpen();
};

// Asset search paths and the writable directory.
// Asset names are relative ("config/pub_app_config"); an absolute name is
// used as it stands. Search paths are tried in order; the first that holds
// the file wins.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Search paths. Each is kept with a trailing '/'. A path that does not
    // exist is still kept but logged with a warning.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return search_paths_; }
    // Moves on at every call that may have changed the search paths.
    uint64_t getSearchPathsVersion() const { return search_paths_version_; }

    // Full path of an asset, or "" when no search path holds it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads through the search paths; "" / empty when missing.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    // The writable directory; always ends with '/'. Created when missing.
    const std::string& getWritablePath() const { return writable_path_; }
    void setWritablePath(const std::string& dir);

    // Saves, off the frame. Each is handed to one writer thread that writes
    // them in the order given, each whole: the text goes to "<path>.tmp",
    // which is synced, renamed over the path, and the folder is synced. A
    // crash at any moment leaves the old file or the new one; a failed save
    // leaves the old file whole, logs a warning and is listed by
    // takeSaveProblems().
    // A file still waiting in the queue takes the new text in its place, and
    // the saves queued since then join it: they land together, as a group.
    // A group of several files is first written whole as one record
    // ("saves.group" beside the first), which is removed once every file is
    // in place; finishInterruptedSaves() writes out a record left by a
    // crash, so the disk never holds a part of a group.
    // A group whose record cannot be written (a full disk, a size limit)
    // stays pending: reads get its texts and every later save joins it, so
    // its files land together when the disk takes them, or not at all.
    // A file that is there but could not be read is not written over until
    // the next start (finishInterruptedSaves): its saves are dropped, and
    // listed as problems. A group holding one is dropped whole, and its
    // other files are then not written either for the run (every file of
    // it listed once), so the disk never holds a part of it.
    void saveFile(const std::string& fullPath, const std::string& text);
    // saveFile() that takes the text over instead of copying it.
    void saveFile(const std::string& fullPath, std::string&& text);
    // The file as it stands then is copied to asidePath (whole, as a save)
    // right before the next save of fullPath; while that copy fails, saves
    // of fullPath are not written (each logs a warning and tries again).
    void keepBeforeNextSave(const std::string& fullPath, const std::string& asidePath);
    // A saved file's content: the newest text handed over and not yet on the
    // disk, else the file's. Only a file that does not exist reads as
    // missing; one that cannot be read is warned about and kept as it is.
    SaveRead readSave(const std::string& fullPath, std::string& out) const;
    // readSave() that is true only when there was a text.
    bool readFile(const std::string& fullPath, std::string& out) const;
    // Removes the file in its turn among the saves handed over; from now on
    // reads find it missing. A file that is not there is no failure.
    void removeSave(const std::string& fullPath);
    // The names of the files in the writable directory, sorted: the saves on
    // their way count as there, the files being removed as gone, the temp
    // files of saves not at all.
    std::vector<std::string> listWritableFiles() const;
    // Waits until every save handed over is on the disk (or has failed).
    // The program's exit does it too.
    void flushSaves();
    // Saves that failed since the last call, in order, each file once.
    std::vector<SaveProblem> takeSaveProblems();
    // Moves on whenever a problem is listed: a caller that saw the same
    // number before has nothing new to take.
    uint64_t saveProblemCount() const;
    // At start-up: writes out the group record a crash left in the writable
    // directory, then removes the temp files of unfinished saves; files
    // found unreadable before are read afresh.
    void finishInterruptedSaves();
    // Removes the temp files that a process stopped in the middle of a save
    // left in the writable directory: the group record's at once, and
    // "<name>.tmp" (or "<name>.corrupt.tmp", of its copy kept aside) once
    // the game reads, saves or removes <name>, as a start does with its
    // saves (at once for the engine's own, UserDefault.json). Other "*.tmp"
    // files there are not the game's and stay.
    void removeStaleTempFiles();
    // The disk calls of saves (and of the writable directory's listing);
    // null gives back the system's, written on the writer thread.
    void setSaveDisk(SaveDisk* disk, SaveThread thread = SaveThread::writer);

    // Plain writes (absolute or relative to the process); false on failure.
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    bool createDirectory(const std::string& path) const;

private:
    std::vector<std::string> search_paths_;
    uint64_t search_paths_version_ = 0;
    std::string writable_path_ = "./";
};

}  // namespace plat
