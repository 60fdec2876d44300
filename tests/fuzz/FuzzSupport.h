// What the fuzz targets share: a property check that names itself, folders
// made once per process in memory (removed at exit), the game's folder set up
// once, saves that skip the wait for the disk, whole-file writes, an input cut
// into pieces, and the end of an input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

// A broken property names itself before the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                 \
    do {                                                                      \
        if (!(condition)) {                                                   \
            std::fprintf(stderr, "%s: %s does not hold\n", __FILE__, #condition); \
            std::abort();                                                     \
        }                                                                     \
    } while (0)

namespace fuzz {

inline std::vector<std::string>& made_dirs() {
    static auto* dirs = new std::vector<std::string>();
    return *dirs;
}

inline void remove_made_dirs() {
    std::error_code ec;
    for (const std::string& dir : made_dirs()) std::filesystem::remove_all(dir, ec);
}

// A new empty folder, path ending with '/': in memory where the system has
// one (saves are synced, which is slow on a disk).
inline std::string make_dir(const std::string& name) {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / (name + "_XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    if (made_dirs().empty()) std::atexit(remove_made_dirs);
    made_dirs().push_back(buffer.data());
    return std::string(buffer.data()) + "/";
}

// Saves without waiting for the disk: a fuzzer's folder outlives no crash.
struct NoSyncDisk : plat::SaveDisk {
    bool sync(int) override { return true; }
};

// Every save of the process written as the game writes it, less the wait.
inline void saves_without_sync() {
    static NoSyncDisk disk;
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
}

// The game set up once for a target: a writable folder of its own, the
// shipped assets and a view. Gives the folder.
inline std::string game_folder(const std::string& name) {
    const std::string folder = make_dir(name);
    auto* files = plat::FileUtils::getInstance();
    files->setWritablePath(folder);
    files->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
    if (!plat::Director::getInstance()->getOpenGLView())
        plat::Director::getInstance()->setOpenGLView(plat::GLView::create("fuzz"));
    return folder;
}

// The input cut at each byte 0xFE into at most count pieces; pieces past the
// last cut are empty.
inline std::vector<std::string> pieces(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> out(count);
    size_t index = 0, from = 0;
    for (size_t i = 0; i <= size && index < count; ++i) {
        if (i == size || data[i] == 0xFE) {
            out[index++].assign(reinterpret_cast<const char*>(data) + from, i - from);
            from = i + 1;
        }
    }
    return out;
}

// The folder emptied (as the last input left it).
inline void empty_dir(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
}

// The whole file, folders made as needed.
inline void write_file(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The end of every input: the warnings the game keeps for tests go, or each
// input that logged one would count as a leak and cost a leak check.
inline void end_input() { plat::clearLoggedWarnings(); }

}  // namespace fuzz
