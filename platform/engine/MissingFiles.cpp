#include "engine/MissingFiles.h"

#include "engine/FileUtils.h"

namespace plat {

bool SearchPathWatch::changed() {
    const FileUtils* files = FileUtils::getInstance();
    if (seen_ && files->getSearchPathsVersion() == version_) return false;
    version_ = files->getSearchPathsVersion();
    const auto& now = files->getSearchPaths();
    if (seen_ && now == paths_) return false;
    paths_ = now;
    seen_ = true;
    return true;
}

bool MissingFiles::contains(const std::string& name) {
    if (watch_.changed()) names_.clear();
    return names_.count(name) > 0;
}

void MissingFiles::add(const std::string& name) {
    if (watch_.changed()) names_.clear();
    names_.insert(name);
}

}  // namespace plat
