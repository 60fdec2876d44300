/*
 * Resolves asset names against an ordered list of folders and reads them whole, and passes saves
 * on to one shared SaveWriter. Lookups join folder and name by plain concatenation, so they rely
 * on each stored folder ending in '/'. Saving, reading back, removing and listing saves go through
 * the writer, which knows about texts not yet on the disk; calls that need the writable path hand
 * it over as it stands at that moment. SaveDisk supplies the system calls for that work. The plain
 * file helpers at the end go straight to the disk and take no account of saves still queued.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "engine/Log.h"
#include "engine/SaveWriter.h"
#include "engine/UserDefault.h"

namespace fs = std::filesystem;

namespace plat {

using detail::SaveWriter;
using detail::kGroupRecord;

namespace {

// An empty path becomes "./", so names joined to it stay relative to the working directory; "res"
// becomes "res/" and "res/" stays as it is.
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
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO without a writer; the type is
    // only checked once the file is open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // These two errors mean the name or a folder on the way to it does not exist. Other
        // errors, such as a refused permission, need a stat to tell whether a regular file is
        // there.
        if (errno == ENOENT || errno == ENOTDIR) return AssetRead::absent;
        return isRegularFile(path) ? AssetRead::failed : AssetRead::absent;
    }
    struct stat st;
    // A folder opens without error under O_RDONLY, so it has to be sorted out here; it counts as
    // absent and the search goes on.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return AssetRead::absent;
    }
    out.clear();
    // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
    size_t used = 0;
    // The spare byte leaves room for the read that reports the end: a 100-byte file gets 101
    // bytes, the first read returns 100 and the second, asking for 1, returns 0 without a resize.
    // It also keeps the buffer of an empty file non-empty, so that doubling it works.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        // A read of zero bytes would return 0 and pass for the end of the file, so a full buffer
        // grows before the next read.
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
    // Cuts off the spare bytes, which would otherwise show up as trailing zeros in the asset.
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
        // A file that is there but failed ends the search as well: falling through would quietly
        // load another folder's file of the same name, which fullPathForFilename would not have
        // chosen.
        if (r != AssetRead::absent) return r == AssetRead::read;
    }
    return false;
}


}  // namespace

// The object holds no data of its own; the group's state is in the shared writer, so each
// begin_group needs the matching end_group from the destructor.
SaveGroup::SaveGroup() { SaveWriter::get().begin_group(); }

// The writable path is looked up here, at the end of the group, not when the group was opened.
SaveGroup::~SaveGroup() { SaveWriter::get().end_group(FileUtils::getInstance()->getWritablePath()); }

bool SaveGroup::canLand() { return SaveWriter::get().can_land(FileUtils::getInstance()->getWritablePath()); }

bool SaveGroup::isOpen() { return SaveWriter::get().group_open(); }

// After an error in the middle, out still holds the part read so far, so callers must go by the
// result and not by the text.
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
            // close() may change errno, so the read's own error is put back for a caller that
            // reports the reason.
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

// O_TRUNC empties a file left under the same name, so no old bytes trail a shorter new text. The
// process's umask narrows the 0666 mode.
int SaveDisk::create(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The descriptor serves for fsync: syncing a folder is what makes a rename inside it last through
// a crash. O_DIRECTORY makes the open fail for anything but a folder.
int SaveDisk::openFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// One write may take fewer bytes than asked, so the loop goes on with the rest: 4096 taken out of
// 10000 leaves 5904 for the next round. A size of 0 succeeds without a system call.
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

// Also false when the file does not exist; errno is then ENOENT, which tells that case from a real
// failure.
bool SaveDisk::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::vector<std::string> SaveDisk::list(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an end iterator and so
    // an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code type_ec;
        if (entry.is_regular_file(type_ec)) names.push_back(entry.path().filename().string());
    }
    return names;
}

// Goes through the virtual list(), so a disk that overrides only list() gets matching answers
// here.
std::vector<std::string> SaveDisk::listEndingWith(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names = list(folder);
    const auto other = [&suffix](const std::string& name) {
        // The length test comes first because the unsigned subtraction would wrap for a name
        // shorter than the suffix.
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
    // A path already listed keeps its place, even when front is true, and the version does not
    // move.
    if (std::find(search_paths_.begin(), search_paths_.end(), p) != search_paths_.end()) return;
    if (!isDirectory(p)) logWarning("FileUtils: search path '%s' does not exist", p.c_str());
    ++search_paths_version_;
    if (front) search_paths_.insert(search_paths_.begin(), p);
    else search_paths_.push_back(p);
}

// The version moves once for the clearing and once for each distinct path, so three different
// paths raise it by 4 and an empty list by 1.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    search_paths_.clear();
    ++search_paths_version_;
    for (const auto& p : paths) addSearchPath(p);
}

// Nothing is cached: each call asks the disk again, with one stat per folder until a regular file
// turns up.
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

// An empty file and a missing one both give "", so callers that must tell them apart need
// isFileExist.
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

// The new path is kept even when the folder cannot be created; only the warning tells of it.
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
    // A named rvalue reference counts as an lvalue, so the std::move is needed to pass the text on
    // as one that may be taken over.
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
    // The saves and removals on their way are taken before the folder is
    // listed: the writer only finishes them meanwhile (saves are handed over
    // on this thread), so one that lands during the listing is still counted.
    const std::set<std::string> removed = SaveWriter::get().removed_paths();
    const std::vector<std::string> pending = SaveWriter::get().pending_paths();
    // The set sorts the names and counts a file that is both on the disk and pending once.
    std::set<std::string> names;
    for (const std::string& name : SaveWriter::get().disk().list(writable_path_)) {
        // A save on its way passes through "<name>.tmp", and a group through its record: no files of their own.
        const bool temp = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
        // The length test above asks for more than 4 characters, so a file named just ".tmp" is
        // still listed.
        if (!temp && name != kGroupRecord) names.insert(name);
    }
    for (const std::string& path : removed) {
        if (path.compare(0, writable_path_.size(), writable_path_) == 0) names.erase(path.substr(writable_path_.size()));
    }
    // Pending names go in after the removals, so a path found in both lists ends up listed.
    for (const std::string& path : pending) {
        // A path no longer than the folder's cannot name a file in it; the size test keeps an
        // empty name out.
        if (path.size() <= writable_path_.size() || path.compare(0, writable_path_.size(), writable_path_) != 0)
            continue;
        const std::string name = path.substr(writable_path_.size());
        // The disk's list covers the folder itself only, so pending files are held to the same:
        // under "save/", "save/a.json" adds "a.json" while "save/sub/b.json" is skipped.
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
    // The engine's settings are read only once a screen asks for one.
    SaveWriter::get().find_stale_temps(writable_path_, {UserDefault::kFileName});
}

void FileUtils::setSaveDisk(SaveDisk* disk, SaveThread thread) {
    SaveWriter::get().set_disk(disk, thread == SaveThread::caller);
}

// Writes in place without a temp file, so opening already discards the old content and a crash can
// leave a partial text, unlike saveFile().
bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered bytes may only reach the system at the close, so the result is taken after it; a
    // full disk can first show up here.
    out.close();
    return !out.fail();
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code ec;
    // fs::remove returns false without an error for a missing file, so removing one that is not
    // there gives false.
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
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the path afterwards.
    return isDirectory(path);
}

}  // namespace plat
