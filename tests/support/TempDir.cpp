/*
 * Gives a test its own folder on the real disk and file access within it. The file methods and the
 * destructor flush the queued saves first, so a test sees finished files and no late save meets a
 * folder being removed.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/FileUtils.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string templ = (fs::temp_directory_path() / "fw_test_XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so templ must be a writable buffer.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ + "/";
}

namespace {
// Saves on their way to the folder land before it is looked at.
void settle_saves() { plat::FileUtils::getInstance()->flushSaves(); }
}  // namespace

TempDir::~TempDir() {
    settle_saves();
    std::error_code ec;
    // A test may have taken rights from the folder, which would stop the removal. The error_code
    // forms keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
    settle_saves();
    fs::path p = fs::path(path_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    return p.string();
}

std::string TempDir::read(const std::string& name) const {
    settle_saves();
    // A file that can't be opened reads as "", the same as an empty one; exists() tells them
    // apart.
    std::ifstream in(fs::path(path_) / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDir::exists(const std::string& name) const {
    settle_saves();
    return fs::exists(fs::path(path_) / name);
}

void TempDir::remove(const std::string& name) const {
    settle_saves();
    std::error_code ec;
    fs::remove(fs::path(path_) / name, ec);
}

}  // namespace testsupport
