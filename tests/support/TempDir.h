#pragma once
#include <string>

namespace testsupport {

// A fresh, empty folder under the system temp dir, removed with everything in
// it when the object goes. path() ends with '/'. Reads, writes and the removal
// first wait for the saves still on their way (FileUtils::flushSaves).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file relative to the folder (sub-folders created); returns its full path.
    std::string write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Removes a file of the folder (a save on its way lands first).
    void remove(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace testsupport
