// The photo album's content and progress readers on arbitrary files: the
// album loads them, draws a piece, folds its energy and places a super
// piece, then a second load reads back what the first one wrote. Whatever
// the files held: photo ids fit the packed piece id, every photo has 16
// statuses of 0..2, exactly the photos owning a piece are unlocked and
// numbered 1..n, the counters are not negative, energy just folded is below
// 200, and an unreadable progress file is kept aside whole.
// Layout: the content text, the byte 0xFE, the progress text, 0xFE, one byte
// of level number; a missing piece leaves that file absent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "album/ReduzPhotoCollect.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

std::string g_dir, g_assets;
fuzz::MemoryDisk* g_disk = nullptr;

#define check FUZZ_CHECK

void check_album(const ReduzPhotoCollect& album) {
    int unlocked = 0;
    std::vector<int> numbers;
    for (const auto& entry : album.photos) {
        check(entry.first >= 0 && entry.first <= ReduzPhotoCollect::kMaxPhotoId);
        check(entry.second.id == entry.first);
        check(entry.second.pieces.size() == 16u);
        bool owns = false;
        for (int s : entry.second.pieces) {
            check(s >= PIECE_FREE && s <= PIECE_OK);
            owns = owns || s != PIECE_FREE;
        }
        check(owns == (entry.second.unlock_order > 0));
        if (owns) {
            ++unlocked;
            numbers.push_back(entry.second.unlock_order);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 0; i < numbers.size(); ++i) check(numbers[i] == static_cast<int>(i) + 1);
    check(album.of_get_unlock_photo_count() == unlocked);
    check(album.super_piece_count >= 0 && album.piece_energy_old >= 0 && album.piece_energy_new >= 0);
    check(album.of_get_will_unlock_photos_id(1225, 40).size() <= 2u);
}

bool same(const ReduzPhotoCollect& a, const ReduzPhotoCollect& b) {
    if (a.photos.size() != b.photos.size()) return false;
    for (const auto& entry : a.photos) {
        auto it = b.photos.find(entry.first);
        if (it == b.photos.end() || it->second.pieces != entry.second.pieces ||
            it->second.unlock_order != entry.second.unlock_order)
            return false;
    }
    return a.super_piece_count == b.super_piece_count && a.piece_energy_old == b.piece_energy_old &&
           a.piece_energy_new == b.piece_energy_new && a.last_photo == b.last_photo;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_dir = fuzz::make_dir("fuzz_album_saves");
    g_assets = fuzz::make_dir("fuzz_album_assets");
    auto* files = plat::FileUtils::getInstance();
    files->setWritablePath(g_dir);
    files->setSearchPaths({g_assets});
    g_disk = &fuzz::saves_in_memory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* files = plat::FileUtils::getInstance();
    g_disk->files().clear();
    std::error_code ec;
    fs::remove(g_assets + ReduzPhotoCollect::kConfigFile, ec);

    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t i = 0; i <= size && parts.size() < 3; ++i) {
        if (i == size || data[i] == 0xFE) {
            parts.emplace_back(reinterpret_cast<const char*>(data) + from, i - from);
            from = i + 1;
        }
    }
    if (!parts.empty()) fuzz::write_file(g_assets + ReduzPhotoCollect::kConfigFile, parts[0]);
    const bool has_progress = parts.size() > 1;
    if (has_progress) g_disk->files()[g_dir + ReduzPhotoCollect::kProgressFile] = parts[1];
    const int level = parts.size() > 2 && !parts[2].empty() ? static_cast<unsigned char>(parts[2][0]) : 30;

    ReduzPhotoCollect album;
    album.of_load_data();
    check_album(album);

    const PhotoAwardResult drawn = album.of_get_award_piece(level, 50);
    check(drawn.photo_id == -1 || album.of_is_valid_photo_id(drawn.photo_id));
    check(ReduzPhotoCollect::of_is_valid_piece_id(drawn.piece_id));
    const bool folds = album.piece_energy_new > 0;
    album.of_add_super_piece();
    check(album.piece_energy_new == 0);
    if (folds) check(album.piece_energy_old < 200);
    if (!album.photos.empty()) album.of_place_super_piece(album.photos.begin()->first, level % 16);
    album.of_save();
    check_album(album);

    files->flushSaves();
    const auto aside = g_disk->files().find(g_dir + ReduzPhotoCollect::kProgressFile + ".corrupt");
    if (has_progress && aside != g_disk->files().end()) check(aside->second == parts[1]);

    ReduzPhotoCollect again;
    again.of_load_data();
    check(same(album, again));
    // Queued saves left to the next input would count as a leak of this one
    // and cost a leak check.
    fuzz::end_input();
    g_disk->files().clear();
    return 0;
}
