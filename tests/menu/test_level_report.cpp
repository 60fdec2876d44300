/*
 * Runs the report functions of LayerMenu over packs of levels and compares the text they write
 * with values worked out here from the same level files. SetUp loads the app data and switches the
 * developer tools on. A test then keeps the shipped pack or puts its own in place with write_pack,
 * which must happen before the report is called, and reads the result back through
 * PF::read_string. The shared state is g and the asset and writable folders. Two further tests
 * cover the walk through the level scenes and the helper that builds lists of names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MenuTest.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "game/LayerGame.h"
#include "menu/LayerMenu.h"
#include "support/PlayLevel.h"

namespace {

// The title is held as raw bytes in hex escapes, so the comparison does not depend on the encoding
// of this source. It ends in CRLF like the rows under it.
const char kRowColumnTitle[] = "\xB9\xD8\xBF\xA8\t\xD0\xD0\xCA\xFD\t\xC1\xD0\xCA\xFD\r\n";

// Splits without adding an empty last entry for a closing end mark: "a\nb\n" gives a and b, while
// "a\n\nb" keeps the empty middle entry. An empty text gives an empty list. The end mark must not
// be empty, or the position would not advance and the loop would not finish.
std::vector<std::string> lines(const std::string& text, const std::string& end = "\n") {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t next = text.find(end, at);
        if (next == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, next - at));
        at = next + end.size();
    }
    return out;
}

// The level reports with the developer tools switched on.
class LevelReportTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        g->of_init_app_data();
        // Set after the loading, so the flag is on whatever the loading did to it.
        g->developer_tools = true;
    }
    // A pack "001" of the given levels, shadowing the shipped one.
    void write_pack(const std::vector<testsupport::PlayLevel>& levels) {
        // The count must agree with the number of files written below, since a reader goes by it
        // to know which files to open.
        writeAsset("level/level_config/levels_001", "[level_count]" + std::to_string(levels.size()) + "[level_count]");
        for (size_t i = 0; i < levels.size(); ++i) {
            char name[64];
            // File numbers start at 1 and are padded to four digits: levels[0] becomes
            // grade_001_0001.txt.
            snprintf(name, sizeof name, "level/level_001/grade_001_%04zu.txt", i + 1);
            writeAsset(name, levels[i].text());
        }
    }
    // The level file of each level of the shipped pack.
    static std::vector<std::string> shipped_levels() {
        std::vector<std::string> texts;
        auto* fu = plat::FileUtils::getInstance();
        const std::string list = fu->getStringFromFile("level/level_config/levels_001");
        // Levels count from 1 but the vector from 0, so texts[i] holds level i + 1. The tests
        // below rely on this shift.
        for (long long n = 1; n <= PF::keylong(list, "level_count"); ++n) {
            char name[64];
            snprintf(name, sizeof name, "level/level_001/grade_001_%04lld.txt", n);
            texts.push_back(fu->getStringFromFile(name));
        }
        return texts;
    }
};

TEST_F(LevelReportTest, ShippedPackRowsAndColumnsComeFromItsLevelFiles) {
    const std::vector<std::string> written = LayerMenu::of_get_data();
    EXPECT_EQ(written, (std::vector<std::string>{"temp_row_column_infos.txt", "ls_level_string.txt"}));
    const std::string report = PF::read_string("temp_row_column_infos.txt");
    // sizeof includes the closing NUL, which the report does not have, hence the minus one.
    ASSERT_EQ(report.compare(0, sizeof kRowColumnTitle - 1, kRowColumnTitle), 0);

    const std::vector<std::string> texts = shipped_levels();
    ASSERT_FALSE(texts.empty());
    std::string expected = kRowColumnTitle;
    for (size_t i = 0; i < texts.size(); ++i) {
        // A first level of 9 rows and 8 columns would give "1\t9\t8\r\n".
        expected += std::to_string(i + 1) + "\t" + std::to_string(PF::keylong(texts[i], "row_count")) + "\t" +
                    std::to_string(PF::keylong(texts[i], "column_count")) + "\r\n";
    }
    EXPECT_EQ(report, expected);

    const std::vector<std::string> table = lines(PF::read_string("ls_level_string.txt"));
    // One title line and one line for each level. This has to be an assertion that stops the test,
    // because the loop reads texts[i - 1] and a longer table would run past the end.
    ASSERT_EQ(table.size(), texts.size() + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> columns = PF::spilt(table[i], "\t");
        EXPECT_EQ(columns.size(), 20u);
        // Row 0 is the title, which has the 20 columns but no level figures. Row i belongs to
        // level i.
        if (i > 0) {
            EXPECT_EQ(columns[0], std::to_string(i));
            EXPECT_EQ(columns[5], std::to_string(PF::keylong(texts[i - 1], "color_count")));
        }
    }
}

TEST_F(LevelReportTest, ShippedPackHardStoneListNamesTheLevelsWithHardStones) {
    LayerMenu::of_check_level_data();
    std::string expected;
    // Fills g->stage->points, whose paths are read in the loop, so it has to come first.
    g->of_init_model("001");
    const std::vector<std::string> texts = shipped_levels();
    for (size_t i = 0; i < texts.size(); ++i) {
        // A "hardstone" layer with any cell set places one on the board.
        const std::string layer = PF::key(texts[i], "hardstone");
        if (layer.find_first_of("123456789") != std::string::npos) expected += g->stage->points[i].path + "\r\n";
    }
    // Guards the comparison below, which two empty texts would also satisfy.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(PF::read_string("temp_save_check_level_hard_stone"), expected);
}

TEST_F(LevelReportTest, ReportsOfASmallPack) {
    testsupport::PlayLevel plain;
    plain.colours = 5;
    testsupport::PlayLevel jelly;  // a bear that does not fit over four jelly cells
    // The four 1 cells form a block of two by two in one corner, and the bear's only cell is in
    // the opposite one.
    jelly.layers = "[jelly]\n110\n110\n000\n[jelly]\n[jelly_bear]\n000\n000\n00w\n[jelly_bear]\n";
    testsupport::PlayLevel hard;
    hard.layers = "[hardstone]\n000\n010\n000\n[hardstone]\n";
    hard.goals = "[target_s5]6[target_s5]";
    write_pack({plain, jelly, hard});

    EXPECT_EQ(LayerMenu::of_check_level_data(), std::vector<std::string>{"temp_save_check_level_hard_stone"});
    EXPECT_EQ(PF::read_string("temp_save_check_level_hard_stone"), "level/level_001/grade_001_0003.txt\r\n");

    LayerMenu::of_get_data2();
    EXPECT_EQ(PF::read_string("temp_jelly_level.txt"), "2\n");
    // Only level 2 has jelly, and the closing 4 equals the number of 1 cells in its layer.
    EXPECT_EQ(PF::read_string("temp_string_jelly_without_bear.txt"), "2\t1\t4\n");

    // Level 3 asks for six colour-5 pieces with four colours on the board.
    EXPECT_EQ(LayerMenu::of_check_level_target_data(), std::vector<int64_t>{3});
    EXPECT_EQ(LayerMenu::of_check_level_target_color(), std::vector<int64_t>{3});
    EXPECT_TRUE(LayerMenu::of_check_level_target_stone().empty());

    LayerMenu::of_get_data();
    const std::vector<std::string> table = lines(PF::read_string("ls_level_string.txt"));
    // The title and three levels. With the title in row 0, table[2] is level 2 and table[3] is
    // level 3.
    ASSERT_EQ(table.size(), 4u);
    const std::vector<std::string> second = PF::spilt(table[2], "\t");
    ASSERT_EQ(second.size(), 20u);
    EXPECT_EQ(second[1], "\xC6\xD5\xCD\xA8\xB9\xD8");  // a normal level
    EXPECT_EQ(second[6], "9");                         // one area of nine cells
    EXPECT_EQ(second[9], "1");
    // Names are held with a comma on both sides, the form that of_get_data_add_string builds.
    EXPECT_EQ(second[17], ",jelly,");
    EXPECT_EQ(second[18], ",jelly1,");
    EXPECT_EQ(PF::spilt(table[3], "\t")[17], ",hardstone,");
}

TEST_F(LevelReportTest, AnEmptyPackGivesTitleLinesOnly) {
    write_pack({});
    LayerMenu::of_get_data();
    EXPECT_EQ(PF::read_string("temp_row_column_infos.txt"), kRowColumnTitle);
    EXPECT_EQ(lines(PF::read_string("ls_level_string.txt")).size(), 1u);
    LayerMenu::of_check_level_data();
    // Unlike the other two reports this one has no title line, so without levels there is no text.
    EXPECT_EQ(PF::read_string("temp_save_check_level_hard_stone"), "");
}

TEST_F(LevelReportTest, ReportsNeedTheDeveloperTools) {
    g->developer_tools = false;
    EXPECT_TRUE(LayerMenu::of_get_data().empty());
    EXPECT_TRUE(LayerMenu::of_get_data2().empty());
    EXPECT_TRUE(LayerMenu::of_check_level_data().empty());
    // The empty lists above tell only what was reported as written, so the folder itself is
    // checked too.
    EXPECT_FALSE(writableDir().exists("temp_row_column_infos.txt"));
    EXPECT_FALSE(writableDir().exists("temp_save_check_level_hard_stone"));
}

TEST_F(LevelReportTest, ScreenshotWalkStacksALevelSceneForEachLevelLeft) {
    testsupport::PlayLevel level;
    write_pack({level, level, level});
    plat::Scene* title = LayerMenu::createScene();
    plat::Director* director = plat::Director::getInstance();
    director->runWithScene(title);
    testsupport::stepFrames(1);
    auto* menu = dynamic_cast<LayerMenu*>(find("layer_menu_current"));
    ASSERT_NE(menu, nullptr);
    // Switched on again once the scene has been entered, so that the walk finds it on.
    g->developer_tools = true;

    menu->of_capture_screen(3);  // past the end: nothing
    testsupport::stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), title);

    // The argument counts from 0, so 1 starts at level 2 of the three.
    menu->of_capture_screen(1);
    testsupport::stepFrames(1);
    EXPECT_EQ(g->level_number, 2);
    plat::Scene* second = director->getRunningScene();
    EXPECT_NE(second, title);
    EXPECT_NE(dynamic_cast<LayerGame*>(second->getChildren().front()), nullptr);
    // Each wait is long enough for one more step of the walk. The first brings level 3 on a new
    // scene; the second shows that the walk ends there, as the number stays 3.
    testsupport::stepSeconds(0.35);
    EXPECT_NE(director->getRunningScene(), second);
    EXPECT_EQ(g->level_number, 3);
    testsupport::stepSeconds(0.35);
    EXPECT_EQ(g->level_number, 3);
}

TEST_F(LevelReportTest, AddStringListsEachNameOnce) {
    struct Case {
        const char* before;
        const char* name;
        bool added;
        const char* after;
    };
    // A name is added with its own pair of commas, so a second one leaves two commas side by side:
    // ",lock," and oil give ",lock,,oil,". An empty name adds nothing.
    const Case cases[] = {
        {",lock,", "lock", false, ",lock,"},
        {",lock,", "oil", true, ",lock,,oil,"},
        {",moveoil,", "oil", true, ",moveoil,,oil,"},  // a name inside another is not that name
        {"", "", false, ""},
        {"", "jelly", true, ",jelly,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.name);
        std::string text = c.before;
        EXPECT_EQ(LayerMenu::of_get_data_add_string(text, c.name), c.added);
        EXPECT_EQ(text, c.after);
    }
}

}  // namespace
