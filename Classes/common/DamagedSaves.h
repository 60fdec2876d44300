#pragma once
#include <set>
#include <string>

// Save files in the writable directory that did not read whole. Such a file
// is copied aside as "<name>.corrupt" before its first new write, so what it
// held is never lost to the defaults.
class DamagedSaves {
public:
    // Copies the file to "<name>.corrupt" (temp file, then rename); true when
    // it is copied or there is no such file.
    static bool keep_aside(const std::string& name);

    void mark(const std::string& name) { names_.insert(name); }
    bool is_marked(const std::string& name) const { return names_.count(name) != 0; }
    void clear() { names_.clear(); }

    // Writes the save whole; a marked file is kept aside first, and when that
    // fails nothing is written (a warning names the owner).
    bool save(const std::string& owner, const std::string& name, const std::string& text);

private:
    std::set<std::string> names_;
};
