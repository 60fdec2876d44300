#pragma once
#include <string>
#include <vector>

namespace plat {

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

    // Plain writes (absolute or relative to the process); false on failure.
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    bool createDirectory(const std::string& path) const;

private:
    std::vector<std::string> search_paths_;
    std::string writable_path_ = "./";
};

}  // namespace plat
