#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/JsonTable.h"
#include "engine/FileUtils.h"
#include "engine/JsonParse.h"
#include "engine/Log.h"
#include "support/TempDir.h"

using testsupport::TempDir;

namespace {

// The tables are read from a folder of the test's own, with the log quiet.
class JsonTableRead : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = files->getSearchPaths();
        files->setSearchPaths({dir.path()});
        plat::setLogQuiet(true);
    }
    void TearDown() override {
        plat::clearLoggedWarnings();
        plat::setLogQuiet(false);
        files->setSearchPaths(saved_);
    }
    TempDir dir;
    plat::FileUtils* files = plat::FileUtils::getInstance();

private:
    std::vector<std::string> saved_;
};

// The in-place and the kept readers take and refuse the same tables as the
// copying one, with the same rows: also for texts led by stray mark bytes,
// which the copying reader's stream passes over, and for texts cut by a NUL
// byte.
TEST_F(JsonTableRead, InPlaceReadsEveryTableAsTheCopyingReader) {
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
}

// The kept reader follows the file: a text of the same size, a table that
// stops reading and one read again after it each give what the file holds,
// per asset; the same text gives the document kept for it.
TEST_F(JsonTableRead, KeptTableFollowsItsFile) {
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
}

// Arrays and objects nested deeper than any table or save are refused with a
// warning naming the text, by every reader, before anything recurses that
// deep; up to the limit they read.
TEST_F(JsonTableRead, ATextNestedTooDeepIsRefusedWithAWarning) {
    auto nested = [](size_t depth, const std::string& open, const std::string& close) {
        std::string text;
        text.reserve(depth * (open.size() + close.size()));
        for (size_t i = 0; i < depth; ++i) text += open;
        for (size_t i = 0; i < depth; ++i) text += close;
        return text;
    };
    // {"a":{"a":...1}}, depth objects deep.
    auto objects = [&](size_t depth) { return nested(depth, "{\"a\":", "}").insert(5 * depth, "1"); };
    struct Case {
        const char* what;
        std::string table;   // a content table's text
        std::string object;  // a saved object's, nested as deep
        bool read;
    };
    const size_t limit = plat::kMaxJsonDepth;
    const Case cases[] = {
        {"200,000 arrays deep", nested(200000, "[", "]"), "{\"a\":" + nested(200000, "[", "]") + "}", false},
        {"200,000 objects deep", "[" + objects(200000) + "]", objects(200000), false},
        {"one past the limit", nested(limit + 1, "[", "]"), "{\"a\":" + nested(limit, "[", "]") + "}", false},
        {"at the limit", nested(limit, "[", "]"), "{\"a\":" + nested(limit - 1, "[", "]") + "}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir.path() + "deep.txt", std::ios::binary | std::ios::trunc) << c.table;
        plat::clearLoggedWarnings();
        rapidjson::Document copied, in_place, object;
        std::string kept;
        EXPECT_EQ(json_table::read_array("deep.txt", copied), c.read);
        EXPECT_EQ(json_table::read_array_in_place("deep.txt", kept, in_place), c.read);
        EXPECT_EQ(json_table::read_array_kept("deep.txt") != nullptr, c.read);
        EXPECT_EQ(json_table::parse_object(c.object, object, "area_part_data.json"), c.read);
        const std::vector<std::string> warnings = plat::loggedWarnings();
        if (c.read) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 4u);
        EXPECT_NE(warnings[0].find("deep.txt nests deeper than"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[3].find("area_part_data.json nests deeper than"), std::string::npos) << warnings[3];
        EXPECT_TRUE(copied.IsNull());
    }
}

// Each language's text is its column's first member when that is a string,
// else empty; names that only look alike are not read.
TEST_F(JsonTableRead, LanguagesTakeEachColumnsFirstStringMember) {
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
