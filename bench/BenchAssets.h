#pragma once
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

// For one benchmark: the shipped assets as the only search path, an empty
// writable directory of its own and a view; logs silenced. The paths come
// back and the folder goes when it ends.
class BenchAssets {
public:
    explicit BenchAssets(const std::string& name) {
        plat::setLogQuiet(true);
        auto* fu = plat::FileUtils::getInstance();
        saved_paths_ = fu->getSearchPaths();
        saved_writable_ = fu->getWritablePath();
        dir_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        fu->setWritablePath(dir_.string() + "/");
        fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
        if (!plat::Director::getInstance()->getOpenGLView()) {
            plat::Director::getInstance()->setOpenGLView(plat::GLView::create("bench"));
        }
    }
    ~BenchAssets() {
        auto* fu = plat::FileUtils::getInstance();
        fu->flushSaves();
        fu->setSearchPaths(saved_paths_);
        fu->setWritablePath(saved_writable_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchAssets(const BenchAssets&) = delete;
    BenchAssets& operator=(const BenchAssets&) = delete;

    // Waits for the saves of the run before, written off its frames.
    static void settle() { plat::FileUtils::getInstance()->flushSaves(); }

    // Empties the writable directory, as on a fresh install.
    void clear() {
        settle();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

private:
    std::filesystem::path dir_;
    std::vector<std::string> saved_paths_;
    std::string saved_writable_;
};
