/*
 * Checks the PF helpers that pull values out of bracket-marked text, tidy and split strings, build
 * records and save files. The key tests compare PF::key, PF::has_key and PF::KeyReader with fixed
 * answers or with two small reference searches, and read the same text several times, because a
 * later read may take another path than the first. The text tests run tables of input and wanted
 * output. The file tests share a fixture that points the writable folder at a temporary directory,
 * and they flush pending saves before looking at the folder or changing the conditions under which
 * a save is written.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The text, key and value are std::string rather than char pointers so that a case can hold NUL
// bytes; the label is printed when a read goes wrong.
struct KeyCase {
    const char* what;
    std::string text;
    std::string key;
    std::string value;
};

TEST(PFKey, ReadsTheValueBetweenTheFirstTwoMarkers) {
    // In "[a]a]x[a]" the first marker covers positions 0 to 2, so the value starts at 3. The next
    // whole "[a]" stands at 6, which leaves "a]x". The NUL case gives its lengths by hand (11 and
    // 3), since a plain literal would be cut at the first NUL.
    const std::vector<KeyCase> cases = {
        {"plain record", "[a]12[a]\r\n", "a", "12"},
        {"missing key", "[a]12[a]\r\n", "b", ""},
        {"marker only once", "[a]12\r\n", "a", ""},
        {"adjacent markers", "[a][a]\r\n", "a", ""},
        {"first of two records wins", "[a]1[a]\r\n[a]2[a]\r\n", "a", "1"},
        {"nested record found first", "[outer][a]inner[a]\r\n[outer]\r\n[a]top[a]\r\n", "a",
         "inner"},
        {"lone brackets and other markers kept", "[a]x[y]z]w[b]q[b][a]", "a", "x[y]z]w[b]q[b]"},
        {"line breaks kept", "[a]\r\nl1\n\nl2 \r\n[a]", "a", "\r\nl1\n\nl2 \r\n"},
        {"case-sensitive", "[A]1[A][a]2[a]", "a", "2"},
        {"text around records ignored", "# note\n\n[b]x[b]\n\n[a]v[a]\r\n\n", "a", "v"},
        {"prefix of a longer key", "[ab]1[ab][a]2[a]", "a", "2"},
        {"marker after a stray bracket", "[[a]1[a]", "a", "1"},
        {"second marker overlapping the first", "[a]a]x[a]", "a", "a]x"},
        {"key of NUL bytes", std::string("[a\0b]1[a\0b]", 11), std::string("a\0b", 3), "1"},
        {"long key", "[" + std::string(40, 'k') + "]v[" + std::string(40, 'k') + "]", std::string(40, 'k'), "v"},
        {"marker longer than the text", "[a]", std::string(10, 'a'), ""},
    };
    // A text read again is read from its index: every read gives the same value.
    for (const auto& c : cases)
        for (int read = 1; read <= 3; ++read) EXPECT_EQ(PF::key(c.text, c.key), c.value) << c.what << ", read " << read;
}

// The value as the plain left-to-right search finds it.
std::string searched_value(const std::string& text, const std::string& key) {
    const std::string marker = "[" + key + "]";
    const size_t first = text.find(marker);
    if (first == std::string::npos) return "";
    const size_t start = first + marker.size();
    // The second search starts behind the first marker so that the two cannot share characters.
    // With key "a][a" and text "[a][a][a]" the marker is six long. A search from position 1 would
    // match again at 3, while the search from 6 finds nothing.
    const size_t end = text.find(marker, start);
    // A missing second marker and an empty value both come out as "", so this result alone cannot
    // tell whether the record exists; searched_has makes that distinction.
    return end == std::string::npos ? "" : text.substr(start, end - start);
}

// Whether the plain search finds both markers.
bool searched_has(const std::string& text, const std::string& key) {
    // Repeats the two finds of searched_value but reports whether they succeeded, so "[a][a]"
    // counts as present although its value is empty.
    const std::string marker = "[" + key + "]";
    const size_t first = text.find(marker);
    return first != std::string::npos && text.find(marker, first + marker.size()) != std::string::npos;
}

TEST(PFKey, HasKeyNeedsBothMarkersEvenAroundAnEmptyValue) {
    // "[ab]1[ab]" must not count for key "a", because the closing bracket belongs to the marker.
    // "[a]a]x[a]" must count, as its second marker starts at 6, well behind the first.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"[a]12[a]", true},  {"[a][a]", true},      {"[a]12", false},   {"[a]a]x[a]", true},
        {"[a]", false},      {"[ab]1[ab]", false},  {"[b]1[b]", false}, {"", false},
    };
    // Asked again, a text is answered from its index.
    for (int pass = 0; pass < 3; ++pass)
        for (const auto& c : cases) EXPECT_EQ(PF::has_key(c.first, "a"), c.second) << c.first << ", pass " << pass;
}

TEST(PFKey, ManyKeysOfOneTextReadAsTheSearchFindsThem) {
    // The names row, row_count and row_count_2 begin alike, so a lookup that compared just the
    // start of a name would return the wrong value. The moves and a records appear twice with
    // different values, and the first must win.
    const std::string level = "[row_count]9[row_count]\r\n[row]x[row]\r\n[row_count_2]7[row_count_2]\r\n"
                              "[moves]20[moves][moves]30[moves]\r\n[a]1[a]\r\n[a]2[a]\r\n[end]last[end]";
    // The last entries are near misses: "row_" and "ow" are parts of real names, and "a]" would
    // need the marker "[a]]", which the text does not contain.
    const std::vector<std::pair<std::string, std::string>> reads = {
        {"row_count", "9"}, {"row", "x"}, {"row_count_2", "7"}, {"moves", "20"}, {"a", "1"},
        {"end", "last"}, {"missing", ""}, {"row_", ""}, {"", ""}, {"a]", ""}, {"ow", ""},
    };
    // The whole list is read before it is repeated, so the second pass meets a text from which
    // many different keys, found and missing, have already been asked.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& r : reads) EXPECT_EQ(PF::key(level, r.first), r.second) << r.first << ", pass " << pass;
}

TEST(PFKey, RandomTextsReadAsTheSearchFindsThem) {
    // Texts of brackets and a few letters, where markers nest, overlap and repeat.
    std::mt19937 gen(24);
    // Both brackets are listed twice, so four of the seven characters are brackets and short texts
    // often contain complete markers.
    const std::string alphabet = "[[]]ab\n";
    // Some keys contain brackets themselves. Key "[]" gives the marker "[[]]", which the alphabet
    // can produce, and the empty key gives "[]".
    const std::vector<std::string> keys = {"", "a", "b", "ab", "ba", "aa", "[a", "a[", "a]", "[", "]", "[]"};
    for (int t = 0; t < 2000; ++t) {
        // Lengths run from 0 to 39, so empty texts are covered too. The fixed seed makes every run
        // draw the same texts, and a failure can be repeated.
        std::string text(gen() % 40, ' ');
        for (char& c : text) c = alphabet[gen() % alphabet.size()];
        for (int pass = 0; pass < 2; ++pass)
            for (const std::string& k : keys) {
                // ASSERT ends the test at the first mismatch; otherwise one wrong rule could print
                // thousands of failures over the 2000 texts.
                ASSERT_EQ(PF::key(text, k), searched_value(text, k)) << text << " / " << k;
                ASSERT_EQ(PF::has_key(text, k), searched_has(text, k)) << text << " / " << k;
            }
        // The reader is made after PF::key and PF::has_key have gone through the same text twice,
        // and its answers must still equal the plain search.
        const PF::KeyReader reader(text);
        for (const std::string& k : keys) ASSERT_EQ(reader.key(k), searched_value(text, k)) << text << " / " << k;
    }
}

TEST(PFKey, ATextChangedInPlaceIsReadAfresh) {
    std::string text = "[a]1[a][b]2[b]";
    EXPECT_EQ(PF::key(text, "a"), "1");
    // The repeated read matters: it gives PF the chance to remember the text before the buffer
    // changes under it.
    EXPECT_EQ(PF::key(text, "a"), "1");
    // Position 3 is the "1" behind the first marker. Address and length stay as they were, so a
    // memory keyed on those two alone would go on answering "1".
    text[3] = '5';  // same buffer, same length
    EXPECT_EQ(PF::key(text, "a"), "5");
    // The new text has the same 14 characters in length, but its records have changed places, so
    // remembered positions would now point at the wrong values.
    text = "[b]2[b][a]1[a]";
    EXPECT_EQ(PF::key(text, "b"), "2");
    EXPECT_EQ(PF::key(text, "a"), "1");
    // Overwriting the first three characters gives "[c]2[b][a]1[a]". One "[b]" is left, and a
    // single marker makes no record, hence the empty answer.
    text.replace(0, 3, "[c]");
    EXPECT_EQ(PF::key(text, "b"), "");
}

TEST(PFKey, TextsReadInTurnKeepTheirOwnValues) {
    // The first two texts have equal length and the same key, so neither property is enough to
    // tell them apart.
    const std::vector<std::string> texts = {"[k]one[k]", "[k]two[k]", "[k]three[k]"};
    // Within a round the reads go 0, then 0 1, then 0 1 2, so earlier texts are asked for again
    // after others have been read in between.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = 0; j <= i; ++j) EXPECT_EQ(PF::key(texts[j], "k"), searched_value(texts[j], "k"));
}

TEST(PFKey, ReadersHeldTogetherKeepTheirOwnTexts) {
    // More readers at once than texts remembered, with other texts read
    // between their reads.
    std::vector<std::string> texts;
    // All texts are in place before the first reader is made. Adding one later could move the
    // strings inside the vector while a reader still refers to them.
    for (int i = 0; i < 7; ++i) texts.push_back("[k] v" + std::to_string(i) + "\r\n[k][j]" + std::to_string(i) + "[j]");
    std::vector<std::unique_ptr<PF::KeyReader>> readers;
    for (const std::string& t : texts) {
        readers.push_back(std::make_unique<PF::KeyReader>(t));
        // The longer temporary text starts with its own k record, so "other" wins over the k
        // record of the text behind it. Reading it here pushes other texts through PF while the
        // readers are alive.
        EXPECT_EQ(PF::key("[k]other[k]" + t, "k"), "other");
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(readers[i]->key("k"), " v" + std::to_string(i) + "\r\n") << i;
        // key keeps the leading blank and the line break, " v0\r\n" for the first text, while
        // key_format strips both and gives "v0".
        EXPECT_EQ(readers[i]->key_format("k"), "v" + std::to_string(i)) << i;
        EXPECT_EQ(readers[i]->key("j"), std::to_string(i)) << i;
        EXPECT_EQ(readers[i]->key("none"), "") << i;
    }
    // The readers go before the texts are read directly, which shows that destroying them does not
    // disturb later reads.
    readers.clear();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(PF::key(texts[i], "j"), std::to_string(i)) << i;
}

TEST(PFKey, KeyFormatGivesNonEmptyLinesWithoutBlanks) {
    // Cut at "\n" and freed of blanks, tabs and "\r", the value becomes an empty line, "1,2,3",
    // two empty lines, "4,5,6" and another empty one. The empty ones are dropped and the rest
    // joined by "\n", with none at the end.
    const std::string text = "[layer]\r\n 1, 2,\t3 \r\n\r\n\r\n4,5,6\r\n \n[layer]\r\n";
    EXPECT_EQ(PF::key_format(text, "layer"), "1,2,3\n4,5,6");
    EXPECT_EQ(PF::key_format(text, "none"), "");
}

TEST(PFKey, KeylongReadsLeadingDigits) {
    // "  17x" reads as 17: leading blanks are skipped and reading stops at the x. "abc5" starts
    // with no digit and gives 0. 9000000000 does not fit in 32 bits, so the result has to be
    // wider.
    const std::string text = "[neg]-42[neg][lead]  17x[lead][word]abc5[word][big]9000000000[big]"
                             "[plus]+5[plus][empty][empty]";
    const std::vector<std::pair<std::string, long long>> cases = {
        {"neg", -42}, {"lead", 17}, {"word", 0}, {"big", 9000000000LL},
        {"plus", 5},  {"empty", 0}, {"none", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PF::keylong(text, c.first), c.second) << c.first;
    // An empty key never reads, even when "[]" markers are present.
    EXPECT_EQ(PF::keylong("[]7[]", ""), 0);
    // The same text and empty key do give a value through PF::key, so the 0 above comes from a
    // rule of keylong and not from a missing record.
    EXPECT_EQ(PF::key("[]7[]", ""), "7");
}

TEST(PFText, FormatStringNormalises) {
    // Blanks, tabs and "\r" vanish everywhere, even inside a line, and empty lines go. NUL is an
    // ordinary character here: "\0\n\0" stays whole because both of its lines hold one byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\r\n a\t b \r\n\r\n\r\n c \n", "ab\nc"},
        {"\n\n\n\n\n", ""},
        {"", ""},
        {"x", "x"},
        {"\nx\n", "x"},
        {" \t\r", ""},
        {"a\n \n\t\nb", "a\nb"},
        {"\n", ""},
        {"\n\na b\n\n", "ab"},
        {std::string("a\0 b\n", 5), std::string("a\0b", 3)},
        {"ab cd\tef\r\ngh\n\n  ij", "abcdef\ngh\nij"},
        {"a \n\n \t", "a"},
        {std::string("\0\n\0", 3), std::string("\0\n\0", 3)},
        {std::string("\0\n", 2), std::string("\0", 1)},
        {"a,b\nc,d", "a,b\nc,d"},
        {" 10,2\r\n3,44 \r\n", "10,2\n3,44"},
    };
    for (const auto& c : cases) {
        // format_string changes its argument in place, so it works on a copy and the input remains
        // available for the message.
        std::string t = c.first;
        PF::format_string(t);
        EXPECT_EQ(t, c.second) << "input: " << testing::PrintToString(c.first);
    }
}

TEST(PFText, ReplaceallLeftToRightWithoutRescanning) {
    struct Case {
        std::string text, search, repl, want;
    };
    // For "aaa" the pair at position 0 becomes "a" and the search goes on behind it, where a
    // single "a" is left: "aa". Looking again at replaced text would shrink that to "a", and would
    // never finish for "x" to "xx". An empty search string changes nothing.
    const std::vector<Case> cases = {
        {"aaa", "aa", "a", "aa"},
        {"abc", "", "x", "abc"},
        {"abab", "ab", "ba", "baba"},
        {"x", "x", "xx", "xx"},
        {"a-b-c", "-", "", "abc"},
        {"abc", "z", "y", "abc"},
        {"\r\n\r\n", "\r\n", "\n", "\n\n"},
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        PF::replaceall(t, c.search, c.repl);
        EXPECT_EQ(t, c.want) << c.text << " / " << c.search << " -> " << c.repl;
    }
}

TEST(PFText, SpiltKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text, delim;
        V want;
    };
    // With a delimiter, n matches give n + 1 pieces, so "a," has an empty second piece and "" has
    // one empty piece. An empty delimiter cuts into single characters instead, and then "" gives
    // no pieces at all.
    const std::vector<Case> cases = {
        {"a,b", ",", {"a", "b"}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},
        {"", ",", {""}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a::b:c", "::", {"a", "b:c"}},
        {"abc", "", {"a", "b", "c"}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PF::spilt(c.text, c.delim), c.want) << c.text << " by " << c.delim;
    }
}

TEST(PFText, KeyTmxMatrixCutsTheNamedCsvLayer) {
    // The two csv layers differ in line ends and blanks on purpose: one uses "\n" alone, the other
    // "\r\n" with blanks behind the commas. Both must come out in the same form.
    const std::string tmx =
        "<map>\n"
        " <layer name=\"ground\" width=\"3\" height=\"2\">\n"
        "  <data encoding=\"csv\">\n1,2,3,\n4,5,6\n</data>\n </layer>\n"
        " <layer name=\"top\" width=\"3\" height=\"2\">\n"
        "  <data encoding=\"csv\">\r\n7, 8, 9,\r\n0, 0, 1\r\n</data>\n </layer>\n"
        " <layer name=\"packed\"><data encoding=\"base64\">AAAA</data></layer>\n"
        "</map>\n";
    EXPECT_EQ(PF::key_tmx_matrix(tmx, "top"), "7,8,9,\n0,0,1");
    EXPECT_EQ(PF::key_tmx_matrix(tmx, "ground"), "1,2,3,\n4,5,6");
    // A name that is just the start of "ground" must not match. The empty answers below cover an
    // unknown layer, a layer that is not csv, and data whose closing tag is absent.
    EXPECT_EQ(PF::key_tmx_matrix(tmx, "gro"), "");
    EXPECT_EQ(PF::key_tmx_matrix(tmx, "sky"), "");
    EXPECT_EQ(PF::key_tmx_matrix(tmx, "packed"), "");
    EXPECT_EQ(PF::key_tmx_matrix("<layer name=\"a\"><data encoding=\"csv\">1,2", "a"), "");
}

// A scoped enum does not convert to a number by itself, so these values print only if tostring
// handles enums. The negative member shows that the sign is kept.
enum class Code { zero, one, two, minus = -3 };

TEST(PFTostring, PrintsEachValueType) {
    // Floating values show six significant digits: 12345.67 becomes 12345.7. Exponent form begins
    // at 1e+06 for large values and below 0.0001 for small ones, so 0.0001 stays plain and 0.00001
    // turns into 1e-05. Code that stores such numbers as text loses the further digits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {PF::tostring(0), "0"},
        {PF::tostring(-17), "-17"},
        {PF::tostring(123456789L), "123456789"},
        {PF::tostring(-9000000000LL), "-9000000000"},
        {PF::tostring(18446744073709551615UL), "18446744073709551615"},
        {PF::tostring(true), "1"},
        {PF::tostring(false), "0"},
        {PF::tostring(0.5f), "0.5"},
        {PF::tostring(100.0f), "100"},
        {PF::tostring(1000000.0f), "1e+06"},
        {PF::tostring(12345.67f), "12345.7"},
        {PF::tostring(0.0001), "0.0001"},
        {PF::tostring(0.00001), "1e-05"},
        {PF::tostring(123456.0), "123456"},
        {PF::tostring(-2.25), "-2.25"},
        {PF::tostring(1.0 / 3.0), "0.333333"},
        {PF::tostring(std::string("a b")), "a b"},
        {PF::tostring("chars"), "chars"},
        {PF::tostring(Code::two), "2"},
        {PF::tostring(Code::minus), "-3"},
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].first, cases[i].second) << i;
}

TEST(PFTostring, RecordsAndTrackLines) {
    EXPECT_EQ(PF::create_key("k", 3), "[k]3[k]\r\n");
    EXPECT_EQ(PF::create_key("k", "true"), "[k]true[k]\r\n");
    EXPECT_EQ(PF::create_key("k", std::string("false")), "[k]false[k]\r\n");
    EXPECT_EQ(PF::create_key("k", -7L), "[k]-7[k]\r\n");
    EXPECT_EQ(PF::create_key("k", 9000000000LL), "[k]9000000000[k]\r\n");
    EXPECT_EQ(PF::create_key("k", 0.5f), "[k]0.5[k]\r\n");
    EXPECT_EQ(PF::create_track_line("coins", 900), "coins=900\r\n");
    EXPECT_EQ(PF::create_track_line("won", true), "won=1\r\n");
    EXPECT_EQ(PF::create_track_line("t", 1.5), "t=1.5\r\n");
    EXPECT_EQ(PF::create_track_line("t", 2.5f), "t=2.5\r\n");
    EXPECT_EQ(PF::create_track_line("big", 1234567L), "big=1234567\r\n");
    EXPECT_EQ(PF::create_track_line("who", "bee"), "who=bee\r\n");
    EXPECT_EQ(PF::create_track_line("who", std::string("ant")), "who=ant\r\n");

    // A text of records reads back key by key.
    const std::string text = PF::create_key("a", 1) + "\n" + PF::create_key("b", "x[a]y") +
                             PF::create_key("c", 2.75f);
    EXPECT_EQ(PF::key(text, "a"), "1");
    // The value of b contains one "[a]". It does no harm to key a, whose two markers stand earlier
    // in the text, and it must come back as part of the value of b.
    EXPECT_EQ(PF::key(text, "b"), "x[a]y");
    EXPECT_EQ(PF::key(text, "c"), "2.75");
}

// Lines appended to a text read as the lines made one by one; line ends are
// dropped wherever they stand in the name or the value.
TEST(PFTostring, AppendedTrackLinesMatchMadeLines) {
    struct Case {
        const char* name;
        const char* value;
    };
    // The second case has line ends at the start, in the middle and at the end. The fourth has a
    // value made of nothing else, which leaves "x=" and the closing line end.
    const Case cases[] = {{"a", "b"}, {"\r\nname\n", "\nv\r\na\rl\n"}, {"", ""}, {"x", "\r\n\r\n"}, {"k=v", "a=b"}};
    std::string text = "head\r\n";
    // Both strings start from the same head line, so the final comparison also shows that
    // appending leaves existing text alone.
    std::string expected = text;
    for (const Case& c : cases) {
        PF::append_track_line(text, c.name, c.value);
        expected += PF::create_track_line(c.name, std::string(c.value));
    }
    PF::append_track_line(text, "n", -9000000000LL);
    EXPECT_EQ(text, expected + "n=-9000000000\r\n");
    EXPECT_EQ(PF::create_track_line("\r\nname\n", std::string("\nv\r\na\rl\n")), "name=val\r\n");
}

// Records appended to a text read as the records made one by one.
TEST(PFTostring, AppendedRecordsMatchMadeRecords) {
    std::string text = "head\n";
    PF::append_key(text, "a", "x[b]y");
    // An empty name and value still make a complete record, "[][]" with its line end.
    PF::append_key(text, "", "");
    PF::append_key(text, "n", -9000000000LL);
    PF::append_key(text, "z", 0LL);
    EXPECT_EQ(text, "head\n" + PF::create_key("a", "x[b]y") + PF::create_key("", "") +
                        PF::create_key("n", -9000000000LL) + PF::create_key("z", 0LL));
}

// Gives each file test its own temporary folder as the writable path and an empty warning list, so
// tests neither see each other's saves nor inherit warnings.
class PFFiles : public testing::Test {
protected:
    void SetUp() override {
        plat::FileUtils::getInstance()->setWritablePath(dir.path());
        plat::clearLoggedWarnings();
    }
    // Runs even when a test stops at a failed ASSERT, so a test that silenced the log cannot leave
    // it silent for the next one.
    void TearDown() override { plat::setLogQuiet(false); }
    std::vector<std::string> names() const {
        // Saves may still be waiting to be written; without the flush the listing could miss them
        // or show a half-finished state.
        plat::FileUtils::getInstance()->flushSaves();
        std::vector<std::string> out;
        // Directory order is unspecified. The tests compare this list with a single name, where
        // order cannot matter; longer lists would need sorting.
        for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename());
        return out;
    }
    TempDir dir;
};

TEST_F(PFFiles, SaveReplacesWholeAndReadsBack) {
    EXPECT_EQ(PF::read_string("pub_never"), "");
    PF::save_string("pub_save", "[a]a much longer first content[a]\r\n");
    // The second text is shorter than the first, so writing over the old file without cutting it
    // would leave a tail of the first text behind.
    PF::save_string("pub_save", "[a]2[a]\r\n");
    EXPECT_EQ(PF::read_string("pub_save"), "[a]2[a]\r\n");
    EXPECT_EQ(dir.read("pub_save"), "[a]2[a]\r\n");
    // Exactly one name also means that saving left no helper file in the folder.
    EXPECT_EQ(names(), std::vector<std::string>{"pub_save"});
    EXPECT_TRUE(plat::loggedWarnings().empty());
}

TEST_F(PFFiles, EmptyTextMakesAnEmptyFile) {
    PF::save_string("pub_empty", "");
    // read_string gives "" for a file that does not exist as well, so existence and size are
    // checked on disk.
    EXPECT_TRUE(dir.exists("pub_empty"));
    EXPECT_EQ(fs::file_size(dir.path() + "pub_empty"), 0u);
    EXPECT_EQ(PF::read_string("pub_empty"), "");
}

TEST_F(PFFiles, TextAfterNulIsNotWritten) {
    PF::save_string("pub_nul", std::string("ab\0cd", 5));
    EXPECT_EQ(PF::read_string("pub_nul"), "ab");
}

TEST_F(PFFiles, ReadKeepsBinaryBytes) {
    const std::string bytes("\r\n\0\xff[x]", 7);
    // Written through the test folder and not through save_string, which would stop at the NUL in
    // the third byte.
    dir.write("blob", bytes);
    EXPECT_EQ(PF::read_string("blob"), bytes);
}

TEST_F(PFFiles, ThreeArgumentSaveAddsSeparatorOnlyWhenMissing) {
    TempDir other;
    std::string bare = other.path();
    // path() ends in a separator, so removing the last character gives the same folder without
    // one. Both spellings must reach the same place.
    bare.pop_back();
    PF::save_string(bare, "one", "1");
    PF::save_string(other.path(), "two", "2");
    EXPECT_EQ(other.read("one"), "1");
    EXPECT_EQ(other.read("two"), "2");
    EXPECT_TRUE(plat::loggedWarnings().empty());
}

TEST_F(PFFiles, ThreeArgumentSaveWithoutFolderWritesNothing) {
    plat::setLogQuiet(true);
    PF::save_string("", "pf_lost_file", "x");
    EXPECT_FALSE(fs::exists("pf_lost_file"));
    // Joining an empty folder, a separator and the name would give a path in the root directory,
    // so that place is checked as well as the current folder.
    EXPECT_FALSE(fs::exists("/pf_lost_file"));
    EXPECT_FALSE(plat::loggedWarnings().empty());
}

// The write fails part way (file size limit): the old save must stay whole.
TEST_F(PFFiles, FailedWriteKeepsTheOldFile) {
    const std::string good = PF::create_key("current_level", 42);
    PF::save_string("pub_progress", good);
    // The good save has to be on disk before the limit drops; if it were still pending, it would
    // fail too and there would be no old file to keep.
    plat::FileUtils::getInstance()->flushSaves();
    plat::setLogQuiet(true);

    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit returns
    // an error that the saving code can handle.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Lowers just the soft limit, since an ordinary process could not raise the hard one again.
    // Eight bytes are far fewer than the 200 being saved, so the write cannot complete.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    PF::save_string("pub_progress", std::string(200, 'z'));
    // This flush must come before the limit is restored, or the pending save could be written
    // afterwards and succeed. The limit covers the whole process, so it is lifted before any check
    // runs.
    plat::FileUtils::getInstance()->flushSaves();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(PF::read_string("pub_progress"), good);
    EXPECT_EQ(names(), std::vector<std::string>{"pub_progress"});
    EXPECT_FALSE(plat::loggedWarnings().empty());
}

TEST_F(PFFiles, TargetThatIsAFolderIsLeftAlone) {
    // Writing a file below pub_box turns that name into a folder, which a save under the same name
    // cannot replace.
    dir.write("pub_box/inside", "kept");
    plat::setLogQuiet(true);
    PF::save_string("pub_box", "new");
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(dir.read("pub_box/inside"), "kept");
    EXPECT_EQ(PF::read_string("pub_box"), "");
    EXPECT_FALSE(plat::loggedWarnings().empty());
    EXPECT_EQ(names(), std::vector<std::string>{"pub_box"});
}

TEST_F(PFFiles, UnusableWritableFolderReadsEmptyAndWarns) {
    // "plain" is a regular file, so no folder "plain/sub" can be created under it.
    dir.write("plain", "I am a file");
    plat::setLogQuiet(true);
    plat::FileUtils::getInstance()->setWritablePath(dir.path() + "plain/sub");
    // Cleared after the path is set, so the warning expected below has to come from saving or
    // reading.
    plat::clearLoggedWarnings();
    PF::save_string("pub_x", "data");
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string("pub_x"), "");
    EXPECT_FALSE(plat::loggedWarnings().empty());
    EXPECT_EQ(dir.read("plain"), "I am a file");
}

TEST_F(PFFiles, FileCutShortReadsLostRecordsAsEmpty) {
    const std::string whole = PF::create_key("level", 12) + PF::create_key("stars", "3,2,1") +
                              PF::create_key("done", "true");
    // Cuts right behind "3,", at position 27: 18 characters for the level record, 7 for the stars
    // marker and 2 of its value. The stars record keeps one marker, so it reads as "" and not as
    // the fragment "3,".
    const size_t cut = whole.find("3,2") + 2;
    dir.write("pub_cut", whole.substr(0, cut));
    const std::string text = PF::read_string("pub_cut");
    EXPECT_EQ(PF::keylong(text, "level"), 12);
    EXPECT_EQ(PF::key(text, "stars"), "");
    EXPECT_EQ(PF::key(text, "done"), "");
}

}  // namespace
