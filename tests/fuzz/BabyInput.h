// What the baby fuzz targets share: the input's layout, the files below in
// order separated by the byte 0xFE (a missing piece leaves that file
// absent), put where the game reads them, and the end of an input. Each
// target reads only the files of its own loaders; the layout is one, so a
// corpus serves both.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace fuzz_baby {

struct Piece {
    const char* name;
    bool asset;  // else a save in the writable folder
};
inline const Piece kPieces[] = {
    {"baby/config_baby_task.txt", true}, {"pub_save_baby_task_state", false},
    {"baby/baby_dressup_config.txt", true}, {"baby/baby_clothes.txt", true},
    {"baby/baby_choices.txt", true},      {"baby_dressup_data", false},
    {"baby_now_clothes", false},          {"baby_care_count", false},
    {"baby/everyday_target.txt", true},   {"everyday_target_data.json", false},
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

inline std::string g_saves, g_assets;
inline fuzz::MemoryDisk* g_disk = nullptr;

// The input's pieces at its 0xFE bytes, found by the C library's search (a
// byte loop here would be traced at every byte); false for the ones past the
// last cut.
inline void cut(const uint8_t* data, size_t size, std::string (&texts)[kPieceCount], bool (&given)[kPieceCount]) {
    const char* at = reinterpret_cast<const char*>(data);
    const char* const end = at + size;
    bool more = true;  // a piece starts at `at`
    for (size_t k = 0; k < kPieceCount; ++k) {
        given[k] = more;
        if (!more) {
            texts[k].clear();
            continue;
        }
        const char* stop = size ? static_cast<const char*>(std::memchr(at, 0xFE, static_cast<size_t>(end - at))) : nullptr;
        texts[k].assign(at, stop ? stop : end);
        more = stop != nullptr;
        if (more) at = stop + 1;
    }
}

// The whole file by plain writes: a table changes at most inputs.
inline void write_table(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

// The folders once per process.
inline int set_up() {
    plat::setLogQuiet(true);
    g_saves = fuzz::make_dir("fuzz_baby_saves");
    g_assets = fuzz::make_dir("fuzz_baby_assets");
    auto* files = plat::FileUtils::getInstance();
    files->setWritablePath(g_saves);
    files->setSearchPaths({g_assets, std::string(FW_SOURCE_DIR) + "/Resources/"});
    std::filesystem::create_directories(g_assets + "baby");
    // Every table empty until an input gives it: a table a target does not
    // take stays empty, never the shipped one.
    for (const Piece& piece : kPieces)
        if (piece.asset) write_table(g_assets + piece.name, "");
    g_disk = &fuzz::saves_in_memory();
    // The process-wide manager holds the wallet the tasks pay into; it reads nothing.
    if (!g || !g->magic) std::abort();
    return 0;
}

// The input's files in place: saves in memory, tables on the disk. A
// target passes which pieces its loaders read; the others are left alone.
inline void take_input(const uint8_t* data, size_t size, const bool (&used)[kPieceCount]) {
    g_disk->files().clear();
    plat::UserDefault::destroyInstance();
    // The saves the input gives; every table is the input's piece, an empty
    // file when it gives none, never the shipped one. The game writes no
    // table, so a table is written again only when its text changes.
    static std::string texts[kPieceCount], written[kPieceCount];
    bool given[kPieceCount];
    cut(data, size, texts, given);
    for (size_t k = 0; k < kPieceCount; ++k) {
        if (!used[k]) continue;
        const Piece& piece = kPieces[k];
        if (!piece.asset) {
            if (given[k]) g_disk->files()[g_saves + piece.name] = texts[k];
            continue;
        }
        if (written[k] == texts[k]) continue;
        write_table(g_assets + piece.name, texts[k]);
        written[k] = texts[k];
    }
    g->magic->piece_milk = static_cast<int64_t>(size % 40);
}

// The end of an input. Queued saves and the user defaults left to the next
// input would count as a leak of this one and cost a leak check.
inline void end_input() {
    plat::UserDefault::destroyInstance();
    fuzz::end_input();
    g_disk->files().clear();
}

}  // namespace fuzz_baby
