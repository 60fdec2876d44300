#include "ShippedWithout.h"

#include <filesystem>

#include "engine/FileUtils.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// The slash is part of the comparison, so "ui" leads to "ui/a.png" but not to "ui2/a.png".
bool leads_to(const std::string& folder, const std::vector<std::string>& hidden) {
    for (const std::string& h : hidden)
        if (h.compare(0, folder.size() + 1, folder + "/") == 0) return true;
    return false;
}

bool is_hidden(const std::string& rel, const std::vector<std::string>& hidden) {
    for (const std::string& h : hidden)
        if (h == rel) return true;
    return false;
}

// Links every entry of `from` into `to`, but the hidden ones; a folder that
// holds a hidden entry is made and mirrored in turn.
void mirror(const fs::path& from, const fs::path& to, const std::string& rel, const std::vector<std::string>& hidden) {
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        const std::string path = rel.empty() ? name : rel + "/" + name;
        if (is_hidden(path, hidden)) continue;
        // A folder with nothing hidden below it gets a single link, so only the folders on the way
        // to a hidden entry are really made.
        if (e.is_directory() && leads_to(path, hidden))
            mirror(e.path(), to / name, path, hidden);
        else
            fs::create_symlink(e.path(), to / name);
    }
}

}  // namespace

ShippedWithout::ShippedWithout(const std::vector<std::string>& hidden) {
    const std::string shipped = std::string(FW_SOURCE_DIR) + "/Resources/";
    mirror(shipped, mirror_.path(), "", hidden);
    auto* fu = plat::FileUtils::getInstance();
    saved_ = fu->getSearchPaths();
    // Replacing the path in place keeps its rank among the others.
    std::vector<std::string> paths = saved_;
    for (std::string& p : paths)
        if (fs::path(p).lexically_normal() == fs::path(shipped).lexically_normal()) p = mirror_.path();
    fu->setSearchPaths(paths);
}

// This body runs before mirror_ is destroyed, so the search paths stop naming the folder before it
// is removed.
ShippedWithout::~ShippedWithout() { plat::FileUtils::getInstance()->setSearchPaths(saved_); }

}  // namespace testsupport
