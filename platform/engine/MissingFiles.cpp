/*
 * Remembers which asset names were not found and decides how long that answer holds. Each lookup
 * first asks the watch whether the search paths changed and, if so, drops all names; names that
 * may still appear in the writable folder are not remembered by found().
 */
#include "engine/MissingFiles.h"

#include "engine/FileUtils.h"

namespace plat {

bool SearchPathWatch::changed() {
    const FileUtils* files = FileUtils::getInstance();
    if (seen_ && files->getSearchPathsVersion() == version_) return false;
    version_ = files->getSearchPathsVersion();
    const auto& now = files->getSearchPaths();
    // The version may move while the list ends up the same, which is no change; version_ is
    // already updated, so the next call stops at the cheap check.
    if (seen_ && now == paths_) return false;
    paths_ = now;
    seen_ = true;
    return true;
}

bool mayComeIntoWritableFolder(const std::string& name) {
    const FileUtils* files = FileUtils::getInstance();
    const std::string& home = files->getWritablePath();
    if (home.empty() || home[0] != '/') return true;  // relative: no telling where it is
    auto inside = [&home](const std::string& path) { return path.compare(0, home.size(), home) == 0; };
    if (!name.empty() && name[0] == '/') return inside(name);
    const auto& paths = files->getSearchPaths();
    if (paths.empty()) return true;  // looked up from the working folder
    for (const std::string& path : paths) {
        // A path inside the folder, or one holding it ("/data/" for "/data/w/").
        if (path.empty() || path[0] != '/' || inside(path) || home.compare(0, path.size(), path) == 0) return true;
    }
    return false;
}

bool MissingFiles::contains(const std::string& name) {
    if (watch_.changed()) names_.clear();
    return names_.count(name) > 0;
}

void MissingFiles::add(const std::string& name) {
    if (watch_.changed()) names_.clear();
    names_.insert(name);
}

bool MissingFiles::found(const std::string& name) {
    if (contains(name)) return false;
    if (FileUtils::getInstance()->isFileExist(name)) return true;
    // With "/data/w/" as writable folder and "/app/res/" as the only search path, a missing
    // "a.png" is remembered; with "/data/w/dlc/" added it is looked up each time.
    if (!mayComeIntoWritableFolder(name)) names_.insert(name);
    return false;
}

}  // namespace plat
