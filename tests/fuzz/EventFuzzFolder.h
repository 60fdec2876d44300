#pragma once
// The folder the event fuzz targets work in: one in memory where there is
// one, both the writable folder and the only search path, saved to without
// waiting for the disk (a fuzzer's folder outlives no crash), removed at exit.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/FileUtils.h"

namespace event_fuzz {

inline std::string& folder() {
    static std::string dir;
    return dir;
}

struct NoSyncDisk : plat::SaveDisk {
    bool sync(int) override { return true; }
};

inline void remove_folder() {
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
}

// Makes the folder (with its "config" folder) named after the target.
inline void make_folder(const std::string& target) {
    static NoSyncDisk disk;
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / (target + "_XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    folder() = buffer.data();
    std::atexit(remove_folder);
    std::filesystem::create_directories(folder() + "/config");
    plat::FileUtils::getInstance()->setWritablePath(folder());
    plat::FileUtils::getInstance()->setSearchPaths({folder() + "/"});
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
}

// A file of the folder (an asset, or a save as an earlier run left it).
inline void write_file(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen((folder() + "/" + name).c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace event_fuzz

// Aborts with the condition when it does not hold.
#define EVENT_FUZZ_CHECK(target, condition)                                       \
    do {                                                                          \
        if (!(condition)) {                                                       \
            std::fprintf(stderr, "%s: %s does not hold\n", target, #condition); \
            std::abort();                                                         \
        }                                                                         \
    } while (0)
