/*
 * Checks what the game manager holds after start-up, on a fresh install and with one kind of input
 * changed at a time. A test prepares its input first (screen size, configuration asset, locale,
 * host answer or save file), then builds an AppRun and reads the manager's fields. Tests of plain
 * fields stop at of_init_app_data(), while those that look at the stage or the sub-managers go
 * through start(). Table tests build a new AppRun for each row, and those that write saves also
 * empty the writable directory between rows, since files outlive a run.
 */
#include <gtest/gtest.h>

#include <string>

#include "StartupTest.h"
#include "common/PF.h"
#include "engine/Log.h"
#include "manager/ReduzStage.h"

namespace {

using FirstRunTest = StartupTest;

TEST_F(FirstRunTest, EmptyWritableDirectoryStartsWithEveryDefault) {
    AppRun run;
    // Set to a non-zero value beforehand, so the check for 0 proves that start-up resets the count
    // and not just that a new manager begins at 0.
    run.manager().open_dialog_count = 3;
    ReduzManager& m = run.start();

    EXPECT_EQ(m.open_dialog_count, 0);
    EXPECT_EQ(m.same_bomb_type, 1);
    EXPECT_TRUE(m.doclear_first);
    EXPECT_TRUE(m.auto_match);
    EXPECT_TRUE(m.auto_clear);
    EXPECT_FALSE(m.story_line_dialog);
    EXPECT_FALSE(m.without_word_effect);
    EXPECT_EQ(m.player_name, "your_name");
    EXPECT_EQ(m.player_icon, "user_icon_05");
    EXPECT_EQ(m.last_level, -1);
    EXPECT_EQ(m.level_fail_count, 0);
    EXPECT_EQ(m.region_code, "none");
    EXPECT_EQ(m.remote_config, "");
    EXPECT_TRUE(m.sound_on);
    EXPECT_TRUE(m.music_on);
    EXPECT_EQ(m.continue_succ_count, 0);
    EXPECT_EQ(m.continue_fail_count, 0);
    EXPECT_EQ(m.memory_total, 0);
    EXPECT_EQ(m.language, "en");
    EXPECT_FALSE(m.language_is_ja);

    // Level pack "001" with only its first level open, and nothing passed.
    EXPECT_EQ(m.model, "001");
    ASSERT_NE(m.stage, nullptr);
    ASSERT_EQ(m.stage->points.size(), 60u);
    EXPECT_TRUE(m.stage->points[0].opened);
    EXPECT_FALSE(m.stage->points[1].opened);
    EXPECT_EQ(m.level_number, 1);

    // The sub-managers loaded: the wallet and the day's task were written
    // fresh, and the achievement ladders were built.
    EXPECT_EQ(m.magic->money1, 100);
    EXPECT_TRUE(writableDir().exists(m.magic->save_file_name));
    // The sum asks for some target above zero without fixing which one, so the test does not
    // depend on how the day's task is chosen.
    EXPECT_GT(m.task->today_target_play + m.task->today_target_succ + m.task->today_target_use_magic +
                  m.task->today_target_3star,
              0);
    EXPECT_FALSE(m.achievement->star_list.empty());
    EXPECT_FALSE(m.achievement->succ_box_list.empty());

    // An absent save must not be handled as a damaged one, whose text is set aside under a
    // .corrupt name.
    for (const std::string& w : plat::loggedWarnings()) EXPECT_EQ(w.find(".corrupt"), std::string::npos) << w;
}

TEST_F(FirstRunTest, ShippedConfigurationKeepsTheDeveloperToolsOff) {
    const std::string config = plat::FileUtils::getInstance()->getStringFromFile("config/pub_app_config");
    EXPECT_EQ(PF::key_format(config, "pub_developer_tools"), "false");
}

// The expected values follow dialog_scale = the smaller of width/1920 and height/1080, scale_x =
// width/480 and scale_y = height/800. For 1080x1920 that is 0.5625, 2.25 and 2.4.
TEST_F(FirstRunTest, ScreenMeasuresComeFromTheVisibleSize) {
    struct Case {
        float width, height;
        float dialog_scale, scale_x, scale_y, wide_margin;
    };
    // The margin is the width beyond 16:9, up to the cap. 1940x1080 is 20 wider than 1920, which
    // is under 30; 2100x900 is 500 wider than 1600, so the cap of 30 x 900/1080 = 25 applies.
    const Case cases[] = {
        {1080, 1920, 0.5625f, 2.25f, 2.4f, 0},
        {2400, 1080, 1.0f, 5.0f, 1.35f, 30},     // wide: margin capped at 30 x scale
        {1920, 1080, 1.0f, 4.0f, 1.35f, 0},      // 16:9 is not wide
        {1940, 1080, 1.0f, 1940 / 480.f, 1.35f, 20},  // wide, margin below the cap
        {2100, 900, 900 / 1080.f, 4.375f, 1.125f, 25},
    };
    for (const Case& c : cases) {
        setScreen(c.width, c.height);
        AppRun run;
        run.manager().of_init_app_data();
        const ReduzManager& m = run.manager();
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_FLOAT_EQ(m.dialog_scale, c.dialog_scale) << at;
        EXPECT_FLOAT_EQ(m.scale_x, c.scale_x) << at;
        EXPECT_FLOAT_EQ(m.wheel_scale, c.scale_x) << at;
        EXPECT_FLOAT_EQ(m.scale_y, c.scale_y) << at;
        EXPECT_NEAR(m.wide_margin, c.wide_margin, 1e-4) << at;
        EXPECT_FLOAT_EQ(m.visible_width, c.width) << at;
        EXPECT_EQ(m.visible_size, plat::Size(c.width, c.height)) << at;
    }
}

// Switches that default to on need false to go off, and those that default to off need true to go
// on, in lower case. Blanks and line ends around the word do not matter here.
TEST_F(FirstRunTest, ConfigurationSwitchesFollowTheirExactTexts) {
    struct Case {
        const char* config;
        int bomb;
        bool doclear, match, clear, story, no_words;
    };
    // The bomb type is read from its leading digits, so 3x gives 3; 0 and 4 are out of range and
    // give the default 1.
    const Case cases[] = {
        {"", 1, true, true, true, false, false},
        {"[app_same_bomb_type]3[app_same_bomb_type]", 3, true, true, true, false, false},
        {"[app_same_bomb_type]2[app_same_bomb_type]", 2, true, true, true, false, false},
        {"[app_same_bomb_type]4[app_same_bomb_type]", 1, true, true, true, false, false},
        {"[app_same_bomb_type]0[app_same_bomb_type]", 1, true, true, true, false, false},
        {"[app_same_bomb_type]3x[app_same_bomb_type]", 3, true, true, true, false, false},
        {"[pub_auto_match]False[pub_auto_match]", 1, true, true, true, false, false},
        {"[pub_auto_match] false\r\n[pub_auto_match][pub_auto_clear]false[pub_auto_clear]"
         "[pub_layergame_doclear_first]false[pub_layergame_doclear_first]",
         1, false, false, false, false, false},
        {"[pub_story_line_dialog]true[pub_story_line_dialog]"
         "[pub_without_word_effect]true[pub_without_word_effect]",
         1, true, true, true, true, true},
        {"[pub_story_line_dialog]TRUE[pub_story_line_dialog][pub_without_word_effect]yes[pub_without_word_effect]",
         1, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        writeAsset("config/pub_app_config", c.config);
        AppRun run;
        run.manager().of_init_app_data();
        const ReduzManager& m = run.manager();
        EXPECT_EQ(m.same_bomb_type, c.bomb) << c.config;
        EXPECT_EQ(m.doclear_first, c.doclear) << c.config;
        EXPECT_EQ(m.auto_match, c.match) << c.config;
        EXPECT_EQ(m.auto_clear, c.clear) << c.config;
        EXPECT_EQ(m.story_line_dialog, c.story) << c.config;
        EXPECT_EQ(m.without_word_effect, c.no_words) << c.config;
    }
}

// A picture counts only beside a saved name: user_icon_11 on its own still gives user_icon_05. A
// picture text with a path in it falls back to the default icon, but the name is kept.
TEST_F(FirstRunTest, PlayerProfileNeedsASavedName) {
    struct Case {
        const char* name;     // nullptr: no file
        const char* picture;  // nullptr: no file
        const char* expected_name;
        const char* expected_picture;
    };
    const Case cases[] = {
        {nullptr, nullptr, "your_name", "user_icon_05"},
        {nullptr, "user_icon_11", "your_name", "user_icon_05"},
        {"", "user_icon_11", "your_name", "user_icon_05"},
        {"Mia", "user_icon_11", "Mia", "user_icon_11"},
        {"Mia", nullptr, "Mia", "user_icon_05"},
        {"Mia", "../../secret", "Mia", "user_icon_05"},
    };
    for (const Case& c : cases) {
        // Without this, the row with Mia and no picture would find the user_icon_11 file saved by
        // an earlier row.
        clearWritable();
        if (c.name) PF::save_string("pub_key_palyer_name", c.name);
        if (c.picture) PF::save_string("pub_key_palyer_picture", c.picture);
        AppRun run;
        run.manager().of_init_app_data();
        EXPECT_EQ(run.manager().player_name, c.expected_name) << (c.name ? c.name : "-");
        EXPECT_EQ(run.manager().player_icon, c.expected_picture) << (c.picture ? c.picture : "-");
    }
}

// A saved choice comes first, then LC_ALL, then LANG. A saved ko is a well-formed code the game
// does not offer, so it gives English and not the locale's Japanese.
TEST_F(FirstRunTest, LanguageIsTheSavedChoiceElseTheProcessLocale) {
    struct Case {
        const char* saved;   // nullptr: no choice saved
        const char* lc_all;  // nullptr: unset
        const char* lang;    // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", "ja"},
        {nullptr, nullptr, "it_IT.UTF-8", "en"},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_fq"},
        {nullptr, nullptr, "ko_KR.UTF-8", "en"},
        {nullptr, "de_DE.UTF-8", "ja_JP.UTF-8", "de"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {"fr", nullptr, "ja_JP.UTF-8", "fr"},
        {"ko", nullptr, "ja_JP.UTF-8", "en"},
        {"xx/../y", nullptr, "ru_RU.UTF-8", "ru"},  // not a language code: the locale decides
    };
    for (const Case& c : cases) {
        clearWritable();
        if (c.saved) PF::save_string("is_country", c.saved);
        setLocale(c.lc_all, c.lang);
        AppRun run;
        run.manager().of_init_app_data();
        // The "-" also keeps a null pointer out of std::string, where it would be undefined
        // behaviour.
        const std::string at = std::string(c.saved ? c.saved : "-") + " / " + (c.lang ? c.lang : "-");
        EXPECT_EQ(run.manager().language, c.expected) << at;
        EXPECT_EQ(run.manager().language_is_ja, std::string(c.expected) == "ja") << at;
    }
}

TEST_F(FirstRunTest, DeviceMemoryComesFromTheHost) {
    host().answerLong("of_get_memory_total", 3072);
    AppRun run;
    run.manager().of_init_app_data();
    EXPECT_EQ(run.manager().memory_total, 3072);
}

TEST_F(FirstRunTest, LevelNumberFollowsTheHighestPassedLevel) {
    struct Case {
        int passed;  // levels 1..passed were won
        int64_t level_number;
    };
    // Once a level is passed, the number is the zero-based index of the highest passed one, less
    // one: 10 passed gives index 9 and so 8, 1 passed gives index 0 and so -1. With none passed it
    // is 1, not -2.
    const Case cases[] = {{0, 1}, {1, -1}, {2, 0}, {10, 8}};
    for (const Case& c : cases) {
        clearWritable();
        std::string save;
        for (int n = 1; n <= 30; ++n) {
            const bool won = n <= c.passed;
            save += std::to_string(n) + "," + (n <= c.passed + 1 ? "true" : "false") + "," + (won ? "3" : "0") +
                    "," + (won ? "900" : "0") + ",0,false\n";
        }
        PF::save_string("pub_data_stage_001", save);
        AppRun run;
        ReduzManager& m = run.start();
        EXPECT_EQ(m.level_number, c.level_number) << c.passed;
        // Points count from zero and levels from one, so this index is the level after the last
        // win.
        EXPECT_TRUE(m.stage->points[static_cast<size_t>(c.passed)].opened) << c.passed;
    }
}

TEST_F(FirstRunTest, SelectingAPackAgainRebuildsTheList) {
    AppRun run;
    ReduzManager& m = run.start();
    m.stage->points[0].best_score = 500;
    m.stage->of_save_stage();
    // Marks on the old list that were never saved: a rebuilt list has none.
    m.stage->points[2].best_score = 900;
    m.stage->points.emplace_back();
    m.stage->boss += "marker,";

    // The pack is already the current one, so returning early for an unchanged name would fail the
    // checks below.
    m.of_init_model("001");
    ASSERT_NE(m.stage, nullptr);
    ASSERT_EQ(m.stage->points.size(), 60u);
    EXPECT_EQ(m.stage->boss.find("marker"), std::string::npos);
    EXPECT_EQ(m.stage->points[2].best_score, 0);
    EXPECT_EQ(m.stage->points[0].best_score, 500);
    // Nothing here opened level 2 directly; it is open because the saved 500 counts as passing
    // level 1.
    EXPECT_TRUE(m.stage->points[1].opened);

    // An unknown pack keeps its name and gives a stage without points, not a null one.
    m.of_init_model("no_such_pack");
    EXPECT_EQ(m.model, "no_such_pack");
    ASSERT_NE(m.stage, nullptr);
    EXPECT_TRUE(m.stage->points.empty());
    EXPECT_EQ(m.level_number, 1);
}

}  // namespace
