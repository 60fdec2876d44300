#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "album/ReduzPhotoCollect.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/Host.h"
#include "support/GameTest.h"
#include "support/TempDir.h"
#include "support/TestDays.h"

// The album's content of most tests: level photos 1 and 2 from level 20,
// 3 from level 30, 4 from level 45, and a Christmas date photo 13.
inline const char kAlbumContent[] = R"({
  "type_date": [
    {"id": 13, "category": "christmas", "date_begin": 1220, "date_end": 1231, "level_limit": 20,
     "texture_path_default": "photoes/normal/13_normal.png", "name": "photo_13", "info": "photo_13_info"}
  ],
  "type_level": [
    {"id": 1, "level_begin": 20, "texture_path_default": "photoes/normal/1_normal.png",
     "name": "photo_1", "info": "photo_1_info", "award": "cash,50;box_key,2"},
    {"id": 2, "level_begin": 20, "texture_path_default": "photoes/normal/2_normal.png",
     "name": "photo_2", "info": "photo_2_info"},
    {"id": 3, "level_begin": 30, "texture_path_default": "photoes/normal/3_normal.png",
     "name": "photo_3", "info": "photo_3_info", "award": "box_key,4"},
    {"id": 4, "level_begin": 45, "texture_path_default": "photoes/normal/4_normal.png",
     "name": "photo_4", "info": "photo_4_info"}
  ]
})";

// A process of the app on a fresh writable folder (started again on the
// same folder to read back its saves), with an asset folder searched before
// the shipped assets and a host that tells the test clock's date.
class AlbumTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* fu = plat::FileUtils::getInstance();
        std::vector<std::string> paths = fu->getSearchPaths();
        paths.insert(paths.begin(), assets_.path());
        paths.insert(paths.begin() + 1, std::string(FW_SOURCE_DIR) + "/tests/album/data/");
        fu->setSearchPaths(paths);
        host().answerLong("of_get_today_number", testsupport::today());
        asset(ReduzPhotoCollect::kConfigFile, kAlbumContent);
    }

    std::string saved_progress() { return writableDir().read(ReduzPhotoCollect::kProgressFile); }
    void asset(const std::string& name, const std::string& content) { assets_.write(name, content); }

private:
    testsupport::TempDir assets_;
};
