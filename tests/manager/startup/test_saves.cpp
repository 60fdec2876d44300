/*
 * Checks that saves survive from one run to the next and that damaged ones neither stop the game
 * nor get lost. The round-trip test saves in one AppRun and reads in a second; the others put
 * texts into the writable directory before start-up and look at the values the manager settles on.
 * For a damaged file the expected path is a default at start-up, then the old text kept in a
 * .corrupt copy once the file has been written again. The tests share a fixed day number, because
 * the day is part of a save's file name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StartupTest.h"
#include "common/PF.h"
#include "manager/ReduzStage.h"

namespace {

class SavesTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The day's task is stored as today_task_20240312 in the tests below, so the host has to
        // report this same day for start-up to look for that file.
        host().answerLong("of_get_today_number", 20240312);
    }
};

TEST_F(SavesTest, SecondRunReadsBackWhatTheFirstSaved) {
    {
        // The inner scope ends the first run before the second begins, so values can pass between
        // them only through what was saved.
        AppRun first;
        ReduzManager& m = first.start();
        m.of_set_region_code("de");
        testsupport::sendHostMessage("FIREBASE_REMOTE_CONFIG:[video_ratio]3[video_ratio]");
        PF::save_string("ib_sound", "false");
        PF::save_string("ib_music", "false");
        // Both counters live in one file, so they are joined and saved together; saving them one
        // after the other would leave just the second.
        PF::save_string("pub_key_count_continue", PF::create_key("pub_key_count_continue_succ", 7LL) +
                                                      PF::create_key("pub_key_count_continue_fail", 2LL));
        PF::save_string("is_country", "ja");
        PF::save_string("pub_key_palyer_name", "Mia");
        PF::save_string("pub_key_palyer_picture", "user_icon_11");
        PF::save_string("pub_key_ii_last_level", "12");
        PF::save_string("pub_key_current_level_fail_count", "3");
        m.magic->money1 = 4321;
        m.magic->of_save();
        m.task->today_real_play = 2;
        m.task->of_save();
        // Only scores are set, not the opened marks. Scores at indexes 0 to 2 make three levels
        // passed, so the second run must find index 3 open and index 4 closed.
        for (size_t i = 0; i < 3; ++i) m.stage->points[i].best_score = 100;
        m.stage->of_save_stage();
    }

    AppRun second;
    const ReduzManager& m = second.start();
    EXPECT_EQ(m.region_code, "de");
    EXPECT_EQ(m.remote_config, "FIREBASE_REMOTE_CONFIG:[video_ratio]3[video_ratio]");
    EXPECT_FALSE(m.sound_on);
    EXPECT_FALSE(m.music_on);
    EXPECT_EQ(m.continue_succ_count, 7);
    EXPECT_EQ(m.continue_fail_count, 2);
    EXPECT_EQ(m.language, "ja");
    EXPECT_TRUE(m.language_is_ja);
    EXPECT_EQ(m.player_name, "Mia");
    EXPECT_EQ(m.player_icon, "user_icon_11");
    EXPECT_EQ(m.last_level, 12);
    // The fail count belongs to the last level and is kept here because that level is readable
    // too.
    EXPECT_EQ(m.level_fail_count, 3);
    EXPECT_EQ(m.magic->money1, 4321);
    EXPECT_EQ(m.task->today_real_play, 2);
    EXPECT_TRUE(m.stage->points[3].opened);
    EXPECT_FALSE(m.stage->points[4].opened);
    EXPECT_EQ(m.level_number, 1);  // highest passed index 2, less one
}

// No trimming is done here, unlike for the configuration switches: false followed by a line end
// leaves the sound on. Any other text also means on, so a damaged file does not mute the game.
TEST_F(SavesTest, SoundSwitchesGoOffOnlyForTheExactWordFalse) {
    const std::pair<const char*, bool> cases[] = {{"false", false}, {"true", true}, {"False", true},
                                                  {"false\n", true}, {"", true}};
    for (const auto& [text, on] : cases) {
        clearWritable();
        PF::save_string("ib_sound", text);
        PF::save_string("ib_music", text);
        AppRun run;
        run.manager().of_init_app_data();
        EXPECT_EQ(run.manager().sound_on, on) << text;
        EXPECT_EQ(run.manager().music_on, on) << text;
    }
}

TEST_F(SavesTest, OnlyASavedRegionCodeIsReadBack) {
    // Refused codes give none, the same as no file at all: one letter is too short, 40 are too
    // long, and brackets or a space are not allowed.
    const std::pair<std::string, std::string> cases[] = {
        {"de", "de"}, {"x", "none"}, {std::string(40, 'a'), "none"}, {"[pub_key_region_code]", "none"}, {"d e", "none"}};
    for (const auto& [saved, region] : cases) {
        writableDir().write("pub_key_region_code", saved);
        AppRun run;
        run.manager().of_init_app_data();
        EXPECT_EQ(run.manager().region_code, region) << saved;
    }
}

// What a process killed in the middle of a save leaves behind.
TEST_F(SavesTest, TempFilesOfUnfinishedSavesAreRemovedAtStartUp) {
    for (const char* name : {"pub_data_stage_001.tmp", "pub_save_reduz_magic_100.corrupt.tmp", "UserDefault.json.tmp"})
        writableDir().write(name, "half");
    // An intact save beside the leftovers shows that the clean-up goes by the .tmp ending and
    // leaves other files alone.
    writableDir().write("pub_key_ii_last_level", "7");
    AppRun run;
    run.start();
    for (const char* name : {"pub_data_stage_001.tmp", "pub_save_reduz_magic_100.corrupt.tmp", "UserDefault.json.tmp"})
        EXPECT_FALSE(writableDir().exists(name)) << name;
    EXPECT_EQ(writableDir().read("pub_key_ii_last_level"), "7");
    EXPECT_EQ(run.manager().last_level, 7);
}

// One damaged save in an otherwise empty writable directory.
struct Damage {
    const char* what;
    std::vector<std::pair<std::string, std::string>> good;  // readable saves beside it
    std::string file;
    std::string text;
    std::function<void(const ReduzManager&)> check;  // the defaults that stand in for it
    std::function<void(ReduzManager&)> next_write;  // the save's next write by its writer
};

// A writer that rewrites the whole file, knowing nothing of what it held.
std::function<void(ReduzManager&)> rewrite(const std::string& name) {
    // The name is captured by copy, because the returned function runs long after the caller's
    // temporary string is gone.
    return [name](ReduzManager&) { PF::save_string(name, "0"); };
}

TEST_F(SavesTest, DamagedSavesStartWithDefaultsAndOutliveTheirNextWrite) {
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty.
    const std::string binary("\x00\xff\xfe[\x01]\x00\r\n", 9);
    const std::vector<Damage> cases = {
        {"continue counters cut short", {}, "pub_key_count_continue", "[pub_key_count_continue_succ]4[pub_key_co",
         [](const ReduzManager& m) {
             // The 4 is not used, since the key that should close it is cut off.
             EXPECT_EQ(m.continue_succ_count, 0);
             EXPECT_EQ(m.continue_fail_count, 0);
         },
         rewrite("pub_key_count_continue")},
        {"continue counters, one readable",
         {},
         "pub_key_count_continue",
         "[pub_key_count_continue_succ]4[pub_key_count_continue_succ]\r\n"
         "[pub_key_count_continue_fail]x9[pub_key_count_continue_fail]\r\n",
         [](const ReduzManager& m) {
             // Fields are judged one by one: the 4 is kept although its neighbour is unreadable,
             // yet the file as a whole still counts as damaged.
             EXPECT_EQ(m.continue_succ_count, 4);
             EXPECT_EQ(m.continue_fail_count, 0);
         },
         rewrite("pub_key_count_continue")},
        {"continue counter out of range",
         {},
         "pub_key_count_continue",
         "[pub_key_count_continue_succ]99999999999999999999999[pub_key_count_continue_succ]\r\n"
         "[pub_key_count_continue_fail]-3[pub_key_count_continue_fail]\r\n",
         [](const ReduzManager& m) {
             EXPECT_EQ(m.continue_succ_count, 0);
             EXPECT_EQ(m.continue_fail_count, 0);
         },
         rewrite("pub_key_count_continue")},
        {"continue counters beyond any count",
         {},
         "pub_key_count_continue",
         "[pub_key_count_continue_succ]9223372036854775807[pub_key_count_continue_succ]\r\n"
         "[pub_key_count_continue_fail]1000000000001[pub_key_count_continue_fail]\r\n",
         [](const ReduzManager& m) {
             // Both numbers fit in 64 bits and are still refused, so the limit for a count is no
             // higher than 1000000000000.
             EXPECT_EQ(m.continue_succ_count, 0);
             EXPECT_EQ(m.continue_fail_count, 0);
         },
         rewrite("pub_key_count_continue")},
        {"fail count at the 32-bit limit", {{"pub_key_ii_last_level", "12"}}, "pub_key_current_level_fail_count",
         "2147483647",
         [](const ReduzManager& m) {
             // The largest signed 32-bit value is refused although it fits, as it leaves no room
             // for one more failure.
             EXPECT_EQ(m.last_level, 12);
             EXPECT_EQ(m.level_fail_count, 0);
         },
         rewrite("pub_key_current_level_fail_count")},
        {"last level not a number", {{"pub_key_current_level_fail_count", "3"}}, "pub_key_ii_last_level", "12abc",
         [](const ReduzManager& m) {
             EXPECT_EQ(m.last_level, -1);
             // The saved 3 is readable but is dropped, because without a valid last level there is
             // nothing it could count for. The number must also be whole: 12abc is not read as 12.
             EXPECT_EQ(m.level_fail_count, 0);
         },
         rewrite("pub_key_ii_last_level")},
        {"fail count binary", {{"pub_key_ii_last_level", "12"}}, "pub_key_current_level_fail_count", binary,
         [](const ReduzManager& m) {
             EXPECT_EQ(m.last_level, 12);
             EXPECT_EQ(m.level_fail_count, 0);
         },
         rewrite("pub_key_current_level_fail_count")},
        {"language binary", {}, "is_country", binary,
         [](const ReduzManager& m) { EXPECT_EQ(m.language, "en"); }, rewrite("is_country")},
        {"wallet garbage", {}, "pub_save_reduz_magic_100", "[pub_money1]987654[pub_mon\x01\x02garbage",
         [](const ReduzManager& m) { EXPECT_EQ(m.magic->money1, 100); },
         [](ReduzManager& m) { m.magic->of_save(); }},
        {"level progress cut short", {}, "pub_data_stage_001", "1,true,3,50",
         [](const ReduzManager& m) {
             // The row breaks off before its last fields, so it is dropped as a whole and its
             // score of 50 is not used.
             EXPECT_EQ(m.stage->points[0].best_score, 0);
             EXPECT_FALSE(m.stage->points[1].opened);
             EXPECT_EQ(m.level_number, 1);
         },
         [](ReduzManager& m) { m.stage->of_save_stage(); }},
        {"day task garbage", {}, "today_task_20240312", "[today_target_play]1x0[today_target_pl",
         [](const ReduzManager& m) { EXPECT_EQ(m.task->today_real_play, 0); },
         [](ReduzManager& m) { m.task->of_save(); }},
        {"achievement flags cut short", {}, "achieve_star.saved", "tr",
         [](const ReduzManager& m) {
             // A failed ASSERT leaves only this lambda, which is enough to protect the index
             // below; the loop then goes on to the next write.
             ASSERT_FALSE(m.achievement->star_list.empty());
             EXPECT_FALSE(m.achievement->star_list[0]->is_awarded);
         },
         [](ReduzManager& m) { m.achievement->of_save(); }},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the .corrupt copy of the case before, so a copy found below belongs to this
        // case.
        clearWritable();
        for (const auto& [name, text] : c.good) writableDir().write(name, text);
        writableDir().write(c.file, c.text);
        AppRun run;
        ReduzManager& m = run.start();
        c.check(m);
        c.next_write(m);
        // Compared after the write, which replaces the damaged file: from then on this copy is the
        // one place where the player's old bytes remain.
        EXPECT_EQ(writableDir().read(c.file + ".corrupt"), c.text);
    }
}

TEST_F(SavesTest, EveryManagerSaveDamagedAtOnceStillStarts) {
    const std::string garbage("\xff\x00[[]]]:=*\r\n\x7f", 13);
    for (const char* name :
         {"pub_key_palyer_name", "pub_key_palyer_picture", "pub_key_ii_last_level", "pub_key_current_level_fail_count",
          "pub_key_region_code", "pub_key_remote_config", "ib_music", "ib_sound", "pub_key_count_continue",
          "is_country", "pub_save_reduz_magic_100", "pub_data_stage_001", "pub_data_star_gift",
          "today_task_20240312", "achieve_star.saved", "achieve_succ_box.saved",
          "pub_save_key_achieve_count_stars_new"}) {
        writableDir().write(name, garbage);
    }
    AppRun run;
    const ReduzManager& m = run.start();
    EXPECT_EQ(m.last_level, -1);
    EXPECT_EQ(m.level_fail_count, 0);
    EXPECT_EQ(m.continue_succ_count, 0);
    EXPECT_EQ(m.language, "en");
    EXPECT_EQ(m.player_icon, "user_icon_05");
    EXPECT_TRUE(m.sound_on);
    EXPECT_TRUE(m.music_on);
    ASSERT_NE(m.stage, nullptr);
    // The number of levels comes from the pack and not from the save, so it stays at 60 when the
    // progress is unreadable.
    EXPECT_EQ(m.stage->points.size(), 60u);
    EXPECT_EQ(m.level_number, 1);
}

}  // namespace
