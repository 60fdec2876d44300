#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/JsonTable.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempDir.h"

using testsupport::TempDir;

namespace {

// The in-place reader takes and refuses the same tables as the copying one,
// with the same rows: also for texts led by stray mark bytes, which the
// copying reader's stream passes over, and for texts cut by a NUL byte.
TEST(JsonTableRead, InPlaceReadsEveryTableAsTheCopyingReader) {
    TempDir dir;
    auto* files = plat::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({dir.path()});
    plat::setLogQuiet(true);
    const std::string cases[] = {
        R"([{"a":"x","b":2}])",
        "\xEF[{\"a\":\"y\"}]",
        "\xBB\xBF[{\"a\":\"z\"}]",
        "\xEF\xBF[]",
        "\xBF\xEF[]",
        "\xEF\xBB\xBF[]",
        std::string("[{\"a\":\"w\"}]\0junk", 16),
        std::string("[{\"a\":\"w\0\"}]", 12),
        R"([{"a":"esc\u0041\n"}] x)",
        R"([{"a":"esc\u0041\n"}])",
        R"({"a":1})",
        "",
    };
    for (const std::string& text : cases) {
        std::ofstream(dir.path() + "t.txt", std::ios::binary | std::ios::trunc) << text;
        rapidjson::Document copied, in_place;
        std::string kept;
        const bool a = json_table::read_array("t.txt", copied);
        const bool b = json_table::read_array_in_place("t.txt", kept, in_place);
        ASSERT_EQ(a, b) << text;
        if (!a) continue;
        ASSERT_EQ(copied.Size(), in_place.Size()) << text;
        for (rapidjson::SizeType i = 0; i < copied.Size(); ++i)
            EXPECT_EQ(json_table::text(copied[i], "a"), json_table::text(in_place[i], "a")) << text;
    }
    plat::clearLoggedWarnings();
    plat::setLogQuiet(false);
    files->setSearchPaths(saved);
}

}  // namespace
