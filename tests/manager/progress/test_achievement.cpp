/*
 * Exercises ReduzAchievement, which builds two ladders of rungs, star_list and succ_box_list, from
 * a configuration asset. of_reset_data reads the table, the counters and the saved flags anew;
 * lookups then hand out pointers to rungs, the holder sets is_awarded on them, and of_save writes
 * the flags for the next of_reset_data to pick up. Flags and counters are small text files in the
 * writable directory, so tests lay those files down before the rebuild that is to read them. The
 * highest level comes from the shared game object, which the fixture puts back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

const char* const kConfig = "level/level_config/achievement_config";
const char* const kStars = "pub_save_key_achieve_count_stars_new";

class AchievementTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        saved_max_level_ = g->magic->match3_max_level;
    }
    void TearDown() override {
        g->magic->match3_max_level = saved_max_level_;
        GameTest::TearDown();
    }
    // Puts a configuration in front of the shipped one.
    void useConfig(const std::string& star, const std::string& succ_box) {
        // Each call rewrites the same file in the temporary directory, so a test can swap tables
        // between rebuilds by calling this again.
        assets_.write(kConfig, PF::create_key("star", star) + PF::create_key("succ_box", succ_box));
        plat::FileUtils::getInstance()->addSearchPath(assets_.path(), true);
    }
    // Makes the shipped configuration unreachable.
    void useNoConfig() { plat::FileUtils::getInstance()->setSearchPaths({assets_.path()}); }

    testsupport::TempDir assets_;
    int64_t saved_max_level_ = 0;
};

TEST_F(AchievementTest, LinesBecomeRungsCoveringConsecutiveRanges) {
    // Lines under five characters, such as "abcd", are dropped, while "7,abc" is long enough to
    // become a rung but has too few pieces and takes default values. Text after the award,
    // "::extra" or ",9", is ignored, as are blanks and carriage returns at the ends.
    useConfig("\r\n10,coin_big,100\r\n\r\n 30::coin_big,5;same,1::extra \r\nabcd\r\n7,abc\r\n60,same,2,9\r\n",
              "5,hammer,1");
    writableDir().write(kStars, "17");
    g->magic->match3_max_level = 42;
    ReduzAchievement a;
    a.of_reset_data(12345);

    ASSERT_EQ(a.star_list.size(), 4u);
    struct Want {
        int64_t need, begin;
        const char* name;
        int64_t count;
        const char* award;
    };
    // A rung begins one past the need of the rung before it, even when that is lower: the default
    // rung needs 10, so the last begins at 11 although the default one began at 31.
    const Want want[4] = {
        {10, 1, "coin_big", 100, "coin_big,100"},
        {30, 11, "", 0, "coin_big,5;same,1"},
        {10, 31, "same", 1, ""},  // two pieces only: the defaults
        {60, 11, "same", 2, "same,2"},
    };
    for (int i = 0; i < 4; ++i) {
        const ReduzAchievementOne& r = *a.star_list[i];
        EXPECT_EQ(r.index, i);
        EXPECT_EQ(r.need_count, want[i].need) << i;
        EXPECT_EQ(r.begin_count, want[i].begin) << i;
        EXPECT_EQ(r.award_name, want[i].name) << i;
        EXPECT_EQ(r.award_count, want[i].count) << i;
        EXPECT_EQ(r.award_string, want[i].award) << i;
        EXPECT_EQ(r.base_count, 17) << i;
        EXPECT_FALSE(r.is_awarded) << i;
    }
    ASSERT_EQ(a.succ_box_list.size(), 1u);
    EXPECT_EQ(a.succ_box_list[0]->base_count, 42);
    EXPECT_EQ(a.succ_box_list[0]->award_string, "hammer,1");
}

// A rebuild reads the table again: a changed table gives its new rungs,
// the counters are taken afresh, and a bad count warns at every rebuild.
TEST_F(AchievementTest, EachRebuildTakesTheTableAndCountersAsTheyStandThen) {
    useConfig("10,coin_big,100\n20,same,1", "5,hammer,1");
    writableDir().write(kStars, "3");
    ReduzAchievement a;
    a.of_reset_data(0);
    ASSERT_EQ(a.star_list.size(), 2u);
    EXPECT_EQ(a.star_list[0]->base_count, 3);

    writableDir().write(kStars, "8");
    a.of_reset_data(0);
    ASSERT_EQ(a.star_list.size(), 2u);
    EXPECT_EQ(a.star_list[1]->base_count, 8);

    useConfig("40,bomb,2", "5,hammer,1");
    a.of_reset_data(0);
    ASSERT_EQ(a.star_list.size(), 1u);
    EXPECT_EQ(a.star_list[0]->need_count, 40);
    EXPECT_EQ(a.star_list[0]->award_string, "bomb,2");

    useConfig("-40,bomb,2", "5,hammer,1");
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        // Clearing first makes each pass prove a warning of its own, not one left from the pass
        // before.
        plat::clearLoggedWarnings();
        a.of_reset_data(0);
        EXPECT_FALSE(plat::loggedWarnings().empty()) << rebuild;
    }
}

TEST_F(AchievementTest, AMissingConfigGivesEachLadderTheOneFallbackRung) {
    // The case without an asset has to come first, since useConfig writes the table into the
    // directory that useNoConfig leaves as the sole search path.
    const std::vector<std::pair<const char*, bool>> cases = {{"no asset", false}, {"only short lines", true}};
    for (const auto& c : cases) {
        if (c.second) useConfig("1,a,\n22\n", "");
        else useNoConfig();
        ReduzAchievement a;
        a.of_reset_data(0);
        for (const auto* list : {&a.star_list, &a.succ_box_list}) {
            ASSERT_EQ(list->size(), 1u) << c.first;
            const ReduzAchievementOne& r = *list->front();
            EXPECT_EQ(r.index, 0);
            EXPECT_EQ(r.need_count, 100) << c.first;
            EXPECT_EQ(r.begin_count, 1);
            EXPECT_EQ(r.award_name, "same");
            EXPECT_EQ(r.award_count, 1);
            EXPECT_EQ(r.award_string, "same,1") << c.first;
        }
    }
}

TEST_F(AchievementTest, SavedFlagsMarkRungsAndAnyWordButTrueIsNotAwarded) {
    useConfig("10,same,1\n20,same,1\n30,same,1\n40,same,1\n50,same,1", "5,same,1\n6,same,1");
    // Five rungs and four flags: the missing fifth reads as not awarded, and "True" fails the
    // exact match. Neither this nor the surplus flags of the other ladder may log a warning.
    writableDir().write("achieve_star.saved", "true,True,false,true,");
    writableDir().write("achieve_succ_box.saved", "true,true,true,true,");  // extra entries
    ReduzAchievement a;
    a.of_reset_data(0);
    const bool star[5] = {true, false, false, true, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.star_list[i]->is_awarded, star[i]) << i;
    EXPECT_TRUE(a.succ_box_list[0]->is_awarded);
    EXPECT_TRUE(a.succ_box_list[1]->is_awarded);
    // The first rung not yet awarded is returned, here index 1, although index 3 further up is
    // already awarded.
    EXPECT_EQ(a.of_get_star_last(), a.star_list[1]);
    EXPECT_TRUE(plat::loggedWarnings().empty());
}

TEST_F(AchievementTest, AnAwardIsGrantedOnceAndStaysAwardedAcrossRebuilds) {
    useConfig("10,same,1\n20,coin_big,50\n40,hammer,1", "15,same,1\n15,bomb,1\n30,same,1");
    ReduzAchievement a;
    a.of_reset_data(0);
    ReduzAchievementOne* first = a.of_get_star_last();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->need_count, 10);

    // What granting does with the ladders: mark, then save.
    first->is_awarded = true;
    a.of_save();
    EXPECT_EQ(writableDir().read("achieve_star.saved"), "true,false,false,");
    EXPECT_EQ(writableDir().read("achieve_succ_box.saved"), "false,false,false,");

    ReduzAchievement restarted;
    restarted.of_reset_data(0);
    ASSERT_NE(restarted.of_get_star_last(), nullptr);
    EXPECT_EQ(restarted.of_get_star_last()->need_count, 20);

    // Two boxes for one level: the first is the one, also once awarded.
    ReduzAchievementOne* box = restarted.of_get_succ_box(15);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->award_string, "same,1");
    box->is_awarded = true;
    restarted.of_save();
    restarted.of_reset_data(0);
    EXPECT_TRUE(restarted.of_get_succ_box(15)->is_awarded);
    EXPECT_EQ(restarted.of_get_succ_box(15)->award_string, "same,1");
    EXPECT_EQ(restarted.of_get_succ_box(16), nullptr);

    for (auto* r : restarted.star_list) r->is_awarded = true;
    restarted.of_save();
    restarted.of_reset_data(0);
    EXPECT_EQ(restarted.of_get_star_last(), nullptr);
}

TEST_F(AchievementTest, ARungHeldAcrossARebuildStaysUsable) {
    useConfig("10,same,1\n20,same,1", "5,same,1");
    ReduzAchievement a;
    a.of_reset_data(0);
    ReduzAchievementOne* held = a.of_get_star_last();
    writableDir().write("achieve_star.saved", "true,");
    a.of_reset_data(0);
    // The pointer was taken before the rebuild, yet shows the flag read by it: the rebuild updates
    // the rung already handed out, which callers may still hold.
    EXPECT_TRUE(held->is_awarded);
    EXPECT_EQ(held->need_count, 10);
}

TEST_F(AchievementTest, NothingFoundOnEmptyLadders) {
    ReduzAchievement a;
    EXPECT_EQ(a.of_get_star_last(), nullptr);
    EXPECT_EQ(a.of_get_succ_box(100), nullptr);
    // Saving ladders that were never built leaves the saved flags alone.
    writableDir().write("achieve_star.saved", "true,true,");
    // If an object that was never built wrote out its empty lists, two earned flags would be lost.
    a.of_save();
    EXPECT_EQ(writableDir().read("achieve_star.saved"), "true,true,");
    EXPECT_FALSE(writableDir().exists("achieve_succ_box.saved"));
}

// A state file read as far as it goes: piece i marks rung i when it is
// exactly "true", whatever follows.
TEST_F(AchievementTest, AStateFileThatReadsInPartMarksTheRungsItHolds) {
    useConfig("10,same,1\n20,same,1\n30,same,1", "5,same,1");
    // One whole flag at the front is enough for the file to be accepted. The second piece, "tr",
    // "false" or "1", counts as not awarded, and so does the third rung, which has no piece.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut inside a word", "true,tr"},
        {"no closing comma", "true,false"},
        {"a piece that is no word", "true,1,"},
    };
    for (const auto& c : cases) {
        writableDir().write("achieve_star.saved", c.second);
        plat::clearLoggedWarnings();
        ReduzAchievement a;
        a.of_reset_data(0);
        EXPECT_TRUE(a.star_list[0]->is_awarded) << c.first;
        EXPECT_FALSE(a.star_list[1]->is_awarded) << c.first;
        EXPECT_TRUE(plat::loggedWarnings().empty()) << c.first;
        a.star_list[2]->is_awarded = true;
        a.of_save();
        EXPECT_FALSE(writableDir().exists("achieve_star.saved.corrupt")) << c.first;
        EXPECT_EQ(writableDir().read("achieve_star.saved"), "true,false,true,") << c.first;
    }
}

TEST_F(AchievementTest, AStateFileWithoutAFlagStartsNotAwardedAndIsKeptAside) {
    useConfig("10,same,1\n20,same,1\n30,same,1", "5,same,1");
    // None of these holds a single piece that reads "true" or "false". The binary case gives its
    // length, 5, because a plain literal would end at its first zero byte.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not words", "1,0,1,"},
        {"cut inside the first word", "tr"},
        {"binary", std::string("\x00\x01,\xfe,", 5)},
    };
    for (const auto& c : cases) {
        writableDir().write("achieve_star.saved", c.second);
        plat::clearLoggedWarnings();
        ReduzAchievement a;
        a.of_reset_data(0);
        for (const auto* r : a.star_list) EXPECT_FALSE(r->is_awarded) << c.first;
        EXPECT_FALSE(plat::loggedWarnings().empty()) << c.first;
        a.star_list[2]->is_awarded = true;
        a.of_save();
        // The old text survives byte for byte beside the new file, so saving does not destroy the
        // only copy.
        EXPECT_EQ(writableDir().read("achieve_star.saved.corrupt"), c.second) << c.first;
        EXPECT_EQ(writableDir().read("achieve_star.saved"), "false,false,true,") << c.first;
    }
}

TEST_F(AchievementTest, CountersAddOneAndKeepAnUnreadableFileAside) {
    struct Case {
        const char* what;
        bool exists;
        std::string text;
        int64_t reads;
        std::string after_add;
        bool kept_aside;
    };
    // A trailing line break is accepted, but other text after a number, a negative value or the
    // largest int64_t, which has no room for one more, sends the file aside. "12abc" still counts
    // on from 12; the other files kept aside restart at 0.
    const std::vector<Case> cases = {
        {"missing", false, "", 0, "1", false},
        {"empty", true, "", 0, "1", false},
        {"a number", true, "41", 41, "42", false},
        {"a number with a line break", true, "41\n", 41, "42", false},
        {"a word", true, "abc", 0, "1", true},
        {"a number and more", true, "12abc", 12, "13", true},
        {"below 0", true, "-5", 0, "1", true},
        {"beyond any count", true, "9223372036854775807", 0, "1", true},
    };
    for (const auto& c : cases) {
        const std::string key = "pub_save_key_achieve_count_magicused";
        // A directory per case keeps one case's .corrupt file from being found by the next. The
        // fixture's path is put back before this directory goes away at the end of the pass.
        testsupport::TempDir fresh;
        plat::FileUtils::getInstance()->setWritablePath(fresh.path());
        if (c.exists) fresh.write(key, c.text);
        ReduzAchievement a;
        EXPECT_EQ(a.of_load_key(key), c.reads) << c.what;
        a.of_add_key(key);
        EXPECT_EQ(fresh.read(key), c.after_add) << c.what;
        EXPECT_EQ(fresh.exists(key + ".corrupt"), c.kept_aside) << c.what;
        if (c.kept_aside) {
            EXPECT_EQ(fresh.read(key + ".corrupt"), c.text) << c.what;
        }
        a.of_add_key(key);
        EXPECT_EQ(a.of_load_key(key), c.reads == 0 ? 2 : c.reads + 2) << c.what;
        plat::FileUtils::getInstance()->setWritablePath(writablePath());
    }
}

// The shipped ladders: every line is a real rung, in ascending order, with goods.
TEST_F(AchievementTest, TheShippedLaddersAscendAndEveryRungHasGoods) {
    ReduzAchievement a;
    a.of_reset_data(0);
    for (const auto* list : {&a.star_list, &a.succ_box_list}) {
        // More than five rungs also rules out the single fallback rung, which would otherwise pass
        // the checks below.
        ASSERT_GT(list->size(), 5u);
        int64_t last = 0;
        for (const auto* r : *list) {
            EXPECT_GT(r->need_count, last) << r->index;
            EXPECT_EQ(r->begin_count, last + 1) << r->index;
            last = r->need_count;
            ASSERT_FALSE(r->award_string.empty()) << r->index;
            for (const std::string& item : PF::spilt(r->award_string, ";")) {
                const auto parts = PF::spilt(item, ",");
                ASSERT_EQ(parts.size(), 2u) << r->award_string;
                EXPECT_FALSE(parts[0].empty()) << r->award_string;
                // atoi gives 0 for text that is no number, so this also catches a count that is
                // empty or a word.
                EXPECT_GE(std::atoi(parts[1].c_str()), 1) << r->award_string;
            }
        }
    }
}

}  // namespace
