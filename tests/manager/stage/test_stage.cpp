/*
 * Checks the level list and the progress file behind the stage map. of_init builds one
 * ReduzStagePoint per level from the list text, of_load_stage then fills those points from the
 * save, and of_save_stage writes them back, so the calls must come in that order. Much of the
 * testing concerns damaged saves: readable lines still count, and the damaged file is copied to a
 * .corrupt name before it is overwritten. The writable folder and the pack in g->model are
 * process-wide, so the fixture swaps them and restores them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

std::string list_text(int count, const std::string& boss = "") {
    return PF::create_key("level_count", count) + PF::create_key("boss", boss);
}

// Gives each test an empty folder of its own and pack 001. The old path and pack are remembered
// because other tests in the same process share them.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_writable = plat::FileUtils::getInstance()->getWritablePath();
        plat::FileUtils::getInstance()->setWritablePath(dir.path());
        old_model = g->model;
        g->model = "001";
        plat::setLogQuiet(true);
    }
    void TearDown() override {
        plat::FileUtils::getInstance()->setWritablePath(old_writable);
        g->model = old_model;
        plat::setLogQuiet(false);
    }

    // A stage of `count` levels with `save` as the progress file.
    ReduzStage loaded(int count, const std::string& save) {
        // The file name carries the pack set in SetUp. The file has to exist before of_load_stage,
        // and of_init has to run before it too, since loading fills points that are already there.
        dir.write("pub_data_stage_001", save);
        ReduzStage s;
        s.of_init(list_text(count));
        s.of_load_stage();
        return s;
    }
    // The open flags in level order, so that a test can compare the whole map at once.
    static std::vector<bool> opened(const ReduzStage& s) {
        std::vector<bool> v;
        for (const ReduzStagePoint& p : s.points) v.push_back(p.opened);
        return v;
    }

    TempDir dir;
    std::string old_writable;
    std::string old_model;
};

// Index and level differ by one: points[6] is level 7. The path repeats the pack and pads the
// level to four digits.
TEST_F(StageTest, ListBuildsLevelPathsWithTheFirstLevelOpen) {
    ReduzStage s;
    s.of_init(list_text(12, "10, 20"));
    ASSERT_EQ(s.points.size(), 12u);
    EXPECT_EQ(s.points[0].path, "level/level_001/grade_001_0001.txt");
    EXPECT_EQ(s.points[6].path, "level/level_001/grade_001_0007.txt");
    EXPECT_EQ(s.points[11].level, 12);
    EXPECT_EQ(opened(s), std::vector<bool>({true, false, false, false, false, false, false, false, false,
                                            false, false, false}));
    // Spaces are removed and a comma is put at both ends, so a level can be matched as a whole
    // entry such as ",10,". Without the outer commas 1 or 2 could match inside 10 or 20.
    EXPECT_EQ(s.boss, ",10,20,");
    for (int n : {10, 20}) EXPECT_TRUE(s.of_is_boss_stage(n)) << n;
    for (int n : {0, 1, 2, 100, 201, -10}) EXPECT_FALSE(s.of_is_boss_stage(n)) << n;
}

// A count of zero, a text without keys and a negative count behave alike. The next and passed
// queries answer -1, but the opened one answers 0 even though there is no point 0, so its result
// is not a valid index until the list is known to hold something.
TEST_F(StageTest, EmptyListAnswersItsEmptyValues) {
    for (const std::string& text : {list_text(0), std::string(), PF::create_key("level_count", -5)}) {
        ReduzStage s;
        s.of_init(text);
        s.of_load_stage();
        EXPECT_TRUE(s.points.empty());
        EXPECT_EQ(s.of_get_next_index_max(), -1);
        EXPECT_EQ(s.of_get_opened_index_max(), 0);
        EXPECT_EQ(s.of_get_passed_index_max(), -1);
        EXPECT_EQ(s.of_get_star_count_all(), 0);
        EXPECT_FALSE(s.of_open_level(0));
        EXPECT_FALSE(s.of_can_open_next(0));
    }
}

// The count comes from text and decides how many points are created, so it is limited to
// kMaxLevels before it can exhaust memory.
TEST_F(StageTest, AnAbsurdLevelCountIsCut) {
    ReduzStage s;
    s.of_init(PF::create_key("level_count", "99999999999999"));
    EXPECT_EQ(static_cast<int64_t>(s.points.size()), ReduzStage::kMaxLevels);
}

TEST_F(StageTest, ProgressIsSavedInLinesAndReadBack) {
    ReduzStage s;
    s.of_init(list_text(3));
    s.points[0].stars = 2;
    s.points[0].best_score = 1500;
    s.points[1].opened = true;
    s.points[2].extra_value = -4;
    s.points[2].extra_flag = true;
    s.of_save_stage();
    // The fields are level, opened, stars, best score, extra value and extra flag, with line
    // breaks between lines and none after the last.
    EXPECT_EQ(dir.read("pub_data_stage_001"),
              "1,true,2,1500,0,false\n2,true,0,0,0,false\n3,false,0,0,-4,true");

    ReduzStage back;
    back.of_init(list_text(3));
    back.of_load_stage();
    EXPECT_EQ(opened(back), std::vector<bool>({true, true, false}));
    EXPECT_EQ(back.points[0].stars, 2);
    EXPECT_EQ(back.points[0].best_score, 1500);
    EXPECT_EQ(back.points[2].extra_value, -4);
    EXPECT_TRUE(back.points[2].extra_flag);
    EXPECT_FALSE(dir.exists("pub_data_stage_001.corrupt"));
}

// Level 3 has no line of its own; it is open because level 2 has a score of 100. Blank lines do
// not make the save count as damaged, hence no copy on the next write.
TEST_F(StageTest, BlankLinesAndALastLineBreakReadAsAWholeSave) {
    ReduzStage s = loaded(3, "\n1,true,3,900,0,false\n\n\n2,true,1,100,0,false\n");
    EXPECT_EQ(opened(s), std::vector<bool>({true, true, true}));
    EXPECT_EQ(s.points[1].best_score, 100);
    s.of_save_stage();
    EXPECT_FALSE(dir.exists("pub_data_stage_001.corrupt"));
}

// A score above zero at level n opens level n + 1 and leaves n as saved. With a score at level 3
// alone, level 4 opens while level 3 stays closed. In the chain, the score at 2 opens 3 and the
// one at 3 opens 4, but 2 stays closed as level 1 has no score.
TEST_F(StageTest, ABestScoreOpensTheNextLevelButNotItself) {
    ReduzStage s = loaded(5, "3,false,1,200,0,false");
    EXPECT_EQ(opened(s), std::vector<bool>({true, false, false, true, false}));
    EXPECT_EQ(s.points[2].stars, 1);
    // Passed needs the level itself open.
    EXPECT_EQ(s.of_get_passed_index_max(), -1);
    // The highest open index counts even when there are closed levels below it.
    EXPECT_EQ(s.of_get_opened_index_max(), 3);

    ReduzStage chain = loaded(5, "2,false,0,50,0,false\n3,false,1,200,0,false");
    EXPECT_EQ(opened(chain), std::vector<bool>({true, false, true, true, false}));
}

// Levels 9 and 0 do not exist in a list of three, so their stars must not reach the total: 3 + 1
// gives 4.
TEST_F(StageTest, LineOrderDoesNotMatterAndLevelsOutsideTheListAreIgnored) {
    const ReduzStage a = loaded(3, "1,true,3,900,0,false\n2,true,1,100,0,false");
    const ReduzStage b = loaded(3, "9,true,3,1,0,false\n2,true,1,100,0,false\n0,true,3,1,0,false\n1,true,3,900,0,false");
    EXPECT_EQ(opened(a), opened(b));
    EXPECT_EQ(opened(b), std::vector<bool>({true, true, true}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.points[i].stars, b.points[i].stars);
        EXPECT_EQ(a.points[i].best_score, b.points[i].best_score);
    }
    EXPECT_EQ(b.of_get_star_count_all(), 4);
}

// A level is passed when it is open and has a score. The next index is the passed one plus one: -1
// gives 0 on a new list, and 2 gives 3.
TEST_F(StageTest, PassedAndNextIndexes) {
    ReduzStage s;
    s.of_init(list_text(4));
    EXPECT_EQ(s.of_get_next_index_max(), 0);
    for (int i = 0; i < 3; ++i) {
        s.points[i].opened = true;
        s.points[i].best_score = 10;
    }
    EXPECT_EQ(s.of_get_passed_index_max(), 2);
    EXPECT_EQ(s.of_get_next_index_max(), 3);
    s.points[3].opened = true;
    s.points[3].best_score = 1;
    EXPECT_EQ(s.of_get_passed_index_max(), 3);
    EXPECT_EQ(s.of_get_next_index_max(), 3);  // capped at the last level
}

// The result is true only when a closed level is actually opened. Indexes outside the list and a
// level already open return false and write nothing, which the check for an absent file shows.
TEST_F(StageTest, OpenLevelOpensOnceAndSaves) {
    ReduzStage s;
    s.of_init(list_text(30));
    EXPECT_FALSE(s.of_open_level(-1));
    EXPECT_FALSE(s.of_open_level(30));
    EXPECT_FALSE(s.of_open_level(0));  // already open
    EXPECT_FALSE(dir.exists("pub_data_stage_001"));
    EXPECT_TRUE(s.of_open_level(1));
    EXPECT_FALSE(s.of_open_level(1));
    // A second object reads the file, which shows that of_open_level saved by itself without a
    // call to of_save_stage.
    ReduzStage back;
    back.of_init(list_text(30));
    back.of_load_stage();
    EXPECT_TRUE(back.points[1].opened);
    EXPECT_FALSE(back.points[2].opened);

    struct Case {
        int64_t n;
        bool can;
    };
    // The answer depends on the index range and not on the open flag: index 1 was opened above and
    // still gives true. Index 0 is refused, as is 30, one past the end.
    for (const Case& c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{29, true}, Case{30, false}})
        EXPECT_EQ(s.of_can_open_next(c.n), c.can) << c.n;
}

// A closed level shows as locked whatever its stars. An open one uses its star count as status
// from 1 to 3, and any other count shows as 0.
TEST_F(StageTest, PointStatusAndPicture) {
    struct Case {
        bool opened;
        int64_t stars;
        int status;
        const char* tex;
    };
    const std::vector<Case> cases = {
        {false, 3, -1, "level_locked.png"}, {true, 0, 0, "level_star0.png"},
        {true, 1, 1, "level_star1.png"},    {true, 2, 2, "level_star2.png"},
        {true, 3, 3, "level_star3.png"},    {true, 4, 0, "level_star0.png"},
        {true, -1, 0, "level_star0.png"},
    };
    for (const Case& c : cases) {
        ReduzStagePoint p;
        p.opened = c.opened;
        p.stars = c.stars;
        EXPECT_EQ(p.of_get_stage_a_status(), c.status) << c.opened << " " << c.stars;
        EXPECT_EQ(p.of_get_stage_a_tex(), c.tex) << c.opened << " " << c.stars;
    }
    const ReduzStagePoint fresh;
    EXPECT_EQ(fresh.level, 1);
    EXPECT_FALSE(fresh.opened);
    EXPECT_EQ(fresh.of_get_stage_a_status(), -1);
}

// Saves that do not read whole: the good lines still load, and the file is
// copied aside byte for byte before the next write replaces it.
TEST_F(StageTest, BrokenSavesAreKeptBeforeTheNextWrite) {
    struct Case {
        const char* what;
        std::string save;
        std::vector<bool> opened;
    };
    const std::string good = "1,true,3,900,0,false\n2,true,2,500,0,false";
    // The text holds zero bytes, so it is kept as an array and turned into a string by its size,
    // less the closing zero. Building the string from a plain pointer would stop at the first zero
    // byte.
    static const char kStray[] = "1,true,3,900,0,false\n\0\0\xff garbage";
    const std::vector<Case> cases = {
        {"truncated line", good + "\n3,tr", {true, true, true, false}},
        {"truncated short save", "1,true,3", {true, false, false, false}},
        {"stray bytes", std::string(kStray, sizeof kStray - 1), {true, true, false, false}},
        {"number with junk", good + "\n3,true,1,12x,0,false", {true, true, true, true}},
        {"numbers beyond any count", good + "\n3,true,9223372036854775807,9223372036854775807,0,false",
         {true, true, true, false}},
        {"unknown flag", good + "\n3,yes,0,0,0,false", {true, true, true, false}},
        {"level zero", good + "\n0,true,0,0,0,false", {true, true, true, false}},
        {"level beyond the list", good + "\n5,true,0,0,0,false", {true, true, true, false}},
        {"extra field", good + "\n3,true,0,0,0,false,7", {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copy from the previous case. It also shows that an existing .corrupt file
        // does not prevent a new copy after a fresh load.
        dir.write("pub_data_stage_001.corrupt", "");
        ReduzStage s = loaded(4, c.save);
        EXPECT_EQ(opened(s), c.opened);
        // Four levels of three stars make 12; the huge star count in one of the cases must not
        // enter the sum.
        EXPECT_LE(s.of_get_star_count_all(), 12);
        // Loading alone writes nothing.
        EXPECT_EQ(dir.read("pub_data_stage_001"), c.save);
        s.of_save_stage();
        EXPECT_EQ(dir.read("pub_data_stage_001.corrupt"), c.save);
        EXPECT_NE(dir.read("pub_data_stage_001"), c.save);
        // Copied once: a second write keeps the copy as it is.
        const std::string first = dir.read("pub_data_stage_001");
        // Alters a value so that the second write differs from the first. Otherwise an unchanged
        // copy could simply mean that nothing was written.
        s.points[3].extra_value = 42;
        s.of_save_stage();
        EXPECT_EQ(dir.read("pub_data_stage_001.corrupt"), c.save);
        EXPECT_NE(dir.read("pub_data_stage_001"), first);
    }
}

// The map shows a count outside 1..3 as no star; the count itself is kept.
TEST_F(StageTest, StarsOutsideOneToThreeAreKeptAsRead) {
    ReduzStage s = loaded(4, "1,true,3,900,0,false\n2,true,9,500,0,false\n3,true,-2,40,0,false");
    EXPECT_EQ(s.points[1].stars, 9);
    EXPECT_EQ(s.points[2].stars, -2);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(s.points[i].of_get_stage_a_status(), 0) << i;
        EXPECT_EQ(s.points[i].of_get_stage_a_tex(), "level_star0.png") << i;
    }
    s.of_save_stage();
    EXPECT_FALSE(dir.exists("pub_data_stage_001.corrupt"));
    EXPECT_NE(dir.read("pub_data_stage_001").find("2,true,9,500,0,false"), std::string::npos);
}

// A number field reads like atoll; the line reads whole only for a '-' and
// digits within any count, however many digits that takes.
TEST_F(StageTest, NumberFieldsAroundTheLargestCount) {
    struct Case {
        const char* stars;
        int64_t read;
        bool whole;
    };
    const Case cases[] = {
        {"1000000000000", 1000000000000, true},   {"-1000000000000", -1000000000000, true},
        {"0001000000000000", 1000000000000, true}, {"1000000000001", 0, false},
        {"99999999999999", 0, false},              {"-0", 0, true},
        {"007", 7, true},                          {"-", 0, false},
        {"+5", 5, false},                          {" 5", 5, false},
        {"5 ", 5, false},                          {"9223372036854775808", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        const std::string save = std::string("1,true,") + c.stars + ",900,0,false";
        ReduzStage s = loaded(2, save);
        EXPECT_EQ(s.points[0].stars, c.read);
        s.of_save_stage();
        EXPECT_EQ(dir.exists("pub_data_stage_001.corrupt"), !c.whole);
        // Each case tests whether the copy exists, so one left by an earlier case would give a
        // wrong answer.
        dir.remove("pub_data_stage_001.corrupt");
    }
}

// The cut flag "fal" reads as false, but the fields before it are kept, so the score of 500 still
// opens level 3.
TEST_F(StageTest, TruncatedSaveKeepsWhatParsed) {
    ReduzStage s = loaded(4, "1,true,3,900,0,false\n2,true,2,500,0,fal");
    EXPECT_EQ(s.points[0].stars, 3);
    EXPECT_EQ(s.points[1].stars, 2);  // the line has its six fields
    EXPECT_EQ(s.points[1].best_score, 500);
    EXPECT_FALSE(s.points[1].extra_flag);
    EXPECT_EQ(opened(s), std::vector<bool>({true, true, true, false}));
}

// A new player has no save, and an empty file is treated the same way: level 1 is open and no copy
// is made. Each round gets its own folder so that the file written in the first does not exist in
// the second; TearDown puts the old path back.
TEST_F(StageTest, MissingOrEmptySaveIsNoCorruption) {
    for (bool write_empty : {false, true}) {
        TempDir fresh;
        plat::FileUtils::getInstance()->setWritablePath(fresh.path());
        if (write_empty) fresh.write("pub_data_stage_001", "");
        ReduzStage s;
        s.of_init(list_text(2));
        s.of_load_stage();
        EXPECT_EQ(opened(s), std::vector<bool>({true, false}));
        s.of_save_stage();
        EXPECT_FALSE(fresh.exists("pub_data_stage_001.corrupt"));
        EXPECT_EQ(fresh.read("pub_data_stage_001"), "1,true,0,0,0,false\n2,false,0,0,0,false");
    }
}

// The pack is taken when of_init runs and stays with the object. If the save name followed
// g->model instead, progress in pack 007 would overwrite that of pack 001.
TEST_F(StageTest, ProgressFileFollowsThePack) {
    g->model = "007";
    ReduzStage s;
    s.of_init(list_text(1));
    EXPECT_EQ(s.points[0].path, "level/level_007/grade_007_0001.txt");
    g->model = "001";  // a later change of pack does not move this list's save
    s.of_save_stage();
    EXPECT_TRUE(dir.exists("pub_data_stage_007"));
    EXPECT_FALSE(dir.exists("pub_data_stage_001"));
}

// Reads the real list from the source tree, so an edit to that resource can fail this test.
TEST_F(StageTest, ShippedMainListHoldsSixtyLevels) {
    auto* files = plat::FileUtils::getInstance();
    const std::vector<std::string> old_paths = files->getSearchPaths();
    files->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources"});
    const std::string text = files->getStringFromFile("level/level_config/levels_001");
    // The search paths are shared by the process and are restored before the first assertion,
    // since a failed ASSERT leaves the test at once.
    files->setSearchPaths(old_paths);

    ReduzStage s;
    s.of_init(text);
    ASSERT_EQ(s.points.size(), 60u);
    EXPECT_EQ(s.points[59].path, "level/level_001/grade_001_0060.txt");
    // Paths are built from pack and level, so each one is looked up in the list text to make sure
    // the two agree.
    for (const ReduzStagePoint& p : s.points) EXPECT_NE(text.find(p.path), std::string::npos) << p.path;
    EXPECT_TRUE(s.of_is_boss_stage(10));
    EXPECT_FALSE(s.of_is_boss_stage(1));
}

}  // namespace
