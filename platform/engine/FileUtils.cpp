#include "engine/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

std::string withSlash(std::string path) {
    if (path.empty()) return "./";
    if (path.back() != '/') path += '/';
    return path;
}

bool isAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

template <class Container>
bool readWhole(const std::string& path, Container& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (std::find(search_paths_.begin(), search_paths_.end(), p) != search_paths_.end()) return;
    if (!isDirectory(p)) logWarning("FileUtils: search path '%s' does not exist", p.c_str());
    if (front) search_paths_.insert(search_paths_.begin(), p);
    else search_paths_.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    search_paths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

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

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string out;
    std::string full = fullPathForFilename(name);
    if (full.empty() || !readWhole(full, out)) return "";
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<unsigned char> out;
    std::string full = fullPathForFilename(name);
    if (full.empty() || !readWhole(full, out)) return {};
    return out;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_path_ = withSlash(dir);
    if (!createDirectory(writable_path_)) {
        logWarning("FileUtils: cannot create writable path '%s'", writable_path_.c_str());
    }
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return !out.fail();
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code ec;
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
    return isDirectory(path);
}

}  // namespace plat
