#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/JsonTable.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempDir.h"

using testsupport::TempDir;

namespace {

// The in-place and the kept readers take and refuse the same tables as the
// copying one, with the same rows: also for texts led by stray mark bytes,
// which the copying reader's stream passes over, and for texts cut by a NUL
// byte.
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
        const rapidjson::Document* c = json_table::read_array_kept("t.txt");
        ASSERT_EQ(a, b) << text;
        ASSERT_EQ(a, c != nullptr) << text;
        if (!a) continue;
        ASSERT_EQ(copied.Size(), in_place.Size()) << text;
        ASSERT_EQ(copied.Size(), c->Size()) << text;
        for (rapidjson::SizeType i = 0; i < copied.Size(); ++i) {
            EXPECT_EQ(json_table::text(copied[i], "a"), json_table::text(in_place[i], "a")) << text;
            EXPECT_EQ(json_table::text(copied[i], "a"), json_table::text((*c)[i], "a")) << text;
        }
    }
    plat::clearLoggedWarnings();
    plat::setLogQuiet(false);
    files->setSearchPaths(saved);
}

// The kept reader follows the file: a text of the same size, a table that
// stops reading and one read again after it each give what the file holds,
// per asset; the same text gives the document kept for it.
TEST(JsonTableRead, KeptTableFollowsItsFile) {
    TempDir dir;
    auto* files = plat::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({dir.path()});
    plat::setLogQuiet(true);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.path() + name, std::ios::binary | std::ios::trunc) << text;
    };
    auto first = [](const rapidjson::Document* doc) {
        return doc && doc->Size() > 0 ? json_table::text((*doc)[0], "a") : std::string("-");
    };
    std::string many = R"([{"a":"big"})";
    for (int i = 0; i < 3000; ++i) many += ",0";
    many += "]";
    struct Step {
        std::string file, text, want;
    };
    const Step steps[] = {
        {"t.txt", R"([{"a":"one"}])", "one"},
        {"u.txt", R"([{"a":"other"}])", "other"},
        {"t.txt", R"([{"a":"two"}])", "two"},
        {"t.txt", R"([{"a":"two"}] x)", "-"},
        {"t.txt", "\xEF\xBB\xBF[{\"a\":\"two\"}]", "-"},
        {"t.txt", R"([{"a":"two"}])", "two"},
        {"t.txt", many, "big"},
        {"t.txt", R"([{"a":"x"},{"a":"y"}])", "x"},
    };
    for (const Step& step : steps) {
        write(step.file, step.text);
        EXPECT_EQ(first(json_table::read_array_kept(step.file)), step.want) << step.text;
    }
    EXPECT_EQ(first(json_table::read_array_kept("u.txt")), "other");
    const rapidjson::Document* again = json_table::read_array_kept("t.txt");
    EXPECT_EQ(again, json_table::read_array_kept("t.txt"));
    plat::clearLoggedWarnings();
    plat::setLogQuiet(false);
    files->setSearchPaths(saved);
}

// Each language's text is its column's first member when that is a string,
// else empty; names that only look alike are not read.
TEST(JsonTableRead, LanguagesTakeEachColumnsFirstStringMember) {
    struct Case {
        std::string row, zh, en, ko;
    };
    const Case cases[] = {
        {R"({"zh_name":"a","en_name":"b","ko_name":"c"})", "a", "b", "c"},
        {R"({"en_name":"first","en_name":"second"})", "", "first", ""},
        {R"({"en_name":7,"en_name":"later"})", "", "", ""},
        {R"({"en_name2":"x","en_nam":"y","enx_name":"z","xx_name":"w","en-name":"v"})", "", "", ""},
        {R"({"ko_name":"\u0000k","zh_name":""})", "", "", std::string("\0k", 2)},
        {R"([1,2])", "", "", ""},
        {R"({})", "", "", ""},
    };
    for (const Case& c : cases) {
        rapidjson::Document row;
        row.Parse(c.row.c_str());
        ASSERT_FALSE(row.HasParseError()) << c.row;
        TextUiContent out;
        out.zh_text_content = out.en_text_content = out.ko_text_content = "old";
        json_table::read_languages(row, "name", out);
        EXPECT_EQ(out.zh_text_content, c.zh) << c.row;
        EXPECT_EQ(out.en_text_content, c.en) << c.row;
        EXPECT_EQ(out.ko_text_content, c.ko) << c.row;
    }
}

}  // namespace
