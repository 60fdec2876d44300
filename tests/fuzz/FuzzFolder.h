#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"

// The game set up once for a fuzz target: a writable folder of its own in
// memory (saves are synced; memory keeps that quick), removed at exit, the
// shipped assets and a view. Gives the folder, ending in "/".
inline std::string fuzz_game_folder(const char* name) {
    namespace fs = std::filesystem;
    static std::string folder;
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / (std::string(name) + "_XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    folder = std::string(buffer.data()) + "/";
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    auto* files = plat::FileUtils::getInstance();
    files->setWritablePath(folder);
    files->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
    if (!plat::Director::getInstance()->getOpenGLView())
        plat::Director::getInstance()->setOpenGLView(plat::GLView::create("fuzz"));
    return folder;
}
