#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace plat {

// Tells a cache of asset files whether the asset search paths changed since
// it last asked, so that what it found, or found missing, is looked up again.
class SearchPathWatch {
public:
    // True at the first call and at the first call after each change.
    bool changed();

private:
    std::vector<std::string> paths_;
    uint64_t version_ = 0;  // of the search paths when last compared
    bool seen_ = false;
};

// Whether a file of that name may yet come into the writable folder, where
// files come and go while the game runs: an absolute name inside it, or any
// name while a search path lies inside it (or none is set).
bool mayComeIntoWritableFolder(const std::string& name);

// Asset names a cache looked up and did not find (or could not read), so
// that each is looked up once: forgotten when the search paths change and
// by forget() (a cache purge).
class MissingFiles {
public:
    bool contains(const std::string& name);
    void add(const std::string& name);
    // Whether the name is found through the search paths. A name not found
    // is not looked up again, unless it may come into the writable folder.
    bool found(const std::string& name);
    void forget() { names_.clear(); }

private:
    SearchPathWatch watch_;
    std::unordered_set<std::string> names_;
};

}  // namespace plat
