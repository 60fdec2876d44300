/*
 * Drives the first scene from launch through its loading steps to the opening story, level 1 or
 * the map, and checks what this leaves in the saves, the audio log and the host's record of calls.
 * A test writes its saves and assets first, then launches, then steps frames, because loading
 * moves on only as frames run. Nodes are found by name in the running scene, so they are looked up
 * again after a scene change. A call of new_process restarts the app on the same writable folder,
 * which is how saves carry over from one start to the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MenuTest.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "engine/Audio.h"
#include "engine/UserDefault.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/VideoPlayer.h"
#include "game/LayerGame.h"
#include "boardview/PanelGame.h"
#include "baby/BabyDressup.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "menu/LayerMenu.h"
#include "menu/LayerStageMap.h"
#include "skeleton/SkeletonData.h"
#include "support/ShippedWithout.h"

namespace {

using FirstSceneTest = MenuTest;

// Gives null once another scene has taken over, which the tests use as the sign that the menu is
// gone.
LayerMenu* menu() { return dynamic_cast<LayerMenu*>(testsupport::findNode("layer_menu_current")); }

// Lists the preloaded files in the order of the audio log. The log reaches back to its last
// clearing, so tests that compare counts or the whole list clear it before launch.
std::vector<std::string> preloaded() {
    std::vector<std::string> files;
    for (const plat::AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
        if (r.op == plat::AudioRecord::Op::PreloadEffect) files.push_back(r.file);
    return files;
}

float bar_percent() {
    auto* bar = dynamic_cast<plat::ui::LoadingBar*>(testsupport::findNode("loadingbar_percent"));
    // Without a bar the answer is -1, which lies outside 0 to 100 and cannot pass for a real
    // reading.
    return bar ? bar->getPercent() : -1;
}

// Plays the running level with the board's hint moves until the result
// panel shows; false when it does not within the seconds.
bool win_running_level(double seconds) {
    // The time is counted in frames at 60 a second, so 120 s allow 7200 looks at the board with
    // one step after each.
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        if (testsupport::findNode("dialog_succ")) return true;
        auto* layer = dynamic_cast<LayerGame*>(testsupport::findNode("layer_game_current"));
        PanelGame* view = layer ? layer->board_view : nullptr;
        // A swipe is made only when the board is at rest: the level runs, nothing locks it and no
        // piece falls or moves. In any other state the loop just steps on.
        const bool still = view && layer->started && layer->running && !view->is_lock && !view->is_downing_active &&
                           !view->is_any_sprite_moving();
        if (still && g->board && g->board->clear) {
            const std::vector<CellPoint> hint = g->board->clear->of_get_help_points();
            // The first two hint cells make the swipe. A shorter hint holds no move, so the loop
            // waits a frame and asks again.
            if (hint.size() >= 2) {
                auto at = [view](const CellPoint& p) {
                    // Cell centres are relative to the symbols' parent node, while the swipe works
                    // in world coordinates.
                    return view->node_symbol_parent->convertToWorldSpace(view->of_get_cell_center(p.row, p.col));
                };
                testsupport::swipe(at(hint[0]), at(hint[1]));
            }
        }
        testsupport::stepFrames(1);
    }
    // The panel may have opened in the last frame stepped.
    return testsupport::findNode("dialog_succ") != nullptr;
}

TEST_F(FirstSceneTest, AnEmptyFolderGoesThroughTheOpeningStoryToLevelOneAndLaterToTheMap) {
    launch();
    LayerMenu* first = menu();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->show_home);
    EXPECT_FALSE(shown("csbnode_layer_homepage"));
    // Back is ignored here, as it is again while the story shows.
    testsupport::pressBack();
    EXPECT_EQ(find("dialog_exit_game"), nullptr);

    // Loading: the catalogue and the bag table come in; then the story opens.
    host().answerLong("of_max_init_done", 1);
    ASSERT_TRUE(wait_for_layer("dialog_opening_story", 3));
    EXPECT_FALSE(StoryManager::getInstance()->area_list.empty());
    EXPECT_FALSE(BackpackManager::getInstance()->backpack_configs.empty());
    EXPECT_EQ(PF::read_string("pub_key_opening_story_played"), "true");
    EXPECT_EQ(PF::read_string("pub_key_run_count"), "1");
    EXPECT_EQ(host().countOf("of_delive_losted_goodid"), 1u);
    EXPECT_FALSE(shown("button_play"));
    testsupport::pressBack();
    EXPECT_EQ(find("dialog_exit_game"), nullptr);

    // The video plays to its end.
    testsupport::stepSeconds(0.4);
    auto* video = dynamic_cast<plat::ui::VideoPlayer*>(find("node_video_playing"));
    ASSERT_NE(video, nullptr);
    // Ends the video at once, so the test need not wait for its length.
    video->complete();
    ASSERT_TRUE(wait_for_layer("layer_game_current", 0.5));
    EXPECT_EQ(g->level_number, 1);

    // Level 1 won: the result leads to the map scene.
    ASSERT_TRUE(win_running_level(120));
    testsupport::stepSeconds(2);
    tap("button_next");
    // The awards fly in, then the loading overlay shows for 1.5 s.
    ASSERT_TRUE(wait_for_layer("layer_long_map_current", 6));
    // The index counts from 0, so level 1 won reads as 0.
    EXPECT_EQ(g->stage->of_get_passed_index_max(), 0);
    // The amounts are copied before the restart; the map's labels must show the same ones later,
    // which proves that the wallet was saved and read back.
    const int64_t coins = g->magic->money1, cash = g->magic->money3, lives = g->magic->life;

    // A second start on the same folder: the title, the play button, the map.
    new_process();
    launch();
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(menu()->show_home);
    EXPECT_TRUE(shown("csbnode_layer_homepage"));
    // The button node exists from the start but stays hidden until loading ends, so finding it and
    // seeing it are checked apart.
    ASSERT_TRUE(wait_for_layer("button_play", 0.1));
    EXPECT_FALSE(shown("button_play"));
    testsupport::stepSeconds(2);
    tap("button_play");
    ASSERT_TRUE(wait_for_layer("layer_long_map_current", 1.5));
    auto* map = dynamic_cast<LayerStageMap*>(find("layer_long_map_current"));
    EXPECT_EQ(map->entry_tag, "from_layermenu");
    EXPECT_EQ(PF::read_string("pub_key_run_count"), "2");
    testsupport::stepSeconds(1.6);
    EXPECT_TRUE(shown("node_panel_coin_pub_ui"));
    EXPECT_EQ(text_of("label_coin_count_pub"), std::to_string(coins));
    EXPECT_EQ(text_of("label_cash_count_pub"), std::to_string(cash));
    EXPECT_EQ(text_of("label_life_count_pub"), std::to_string(lives));

    // The bar's start button starts the next level to play, level 2.
    tap("button_start_level");
    ASSERT_TRUE(wait_for_layer("layer_game_current", 2));
    EXPECT_EQ(g->level_number, 2);
}

TEST_F(FirstSceneTest, AReturningPlayerGetsThePlayButtonOnceLoadingEnds) {
    save_levels_won(1);
    launch();
    EXPECT_TRUE(shown("csbnode_layer_homepage"));
    // With the one frame stepped by launch this is still under 1 s. The sounds waiting in
    // menu_sounds shrink as they are preloaded, so an unchanged 6 means that no step has run, and
    // the next 0.1 s crosses the limit.
    testsupport::stepSeconds(0.95);
    EXPECT_EQ(menu()->menu_sounds.size(), 6u) << "the first step waits 1 s";
    testsupport::stepSeconds(0.1);
    EXPECT_LT(menu()->menu_sounds.size(), 6u);
    EXPECT_FALSE(shown("button_play"));
    testsupport::stepSeconds(1);
    EXPECT_TRUE(shown("button_play"));
    EXPECT_FALSE(shown("sprite_loading_frame"));
    EXPECT_GT(menu()->load_time, 0);

    tap("button_play");
    EXPECT_NE(find("csb_leaves_loading_gaming"), nullptr);
    // The menu is still there 1.1 s after the tap and gone at 1.3 s, so the scene changes between
    // the two under the leaves overlay.
    testsupport::stepSeconds(1.1);
    EXPECT_NE(menu(), nullptr);
    testsupport::stepSeconds(0.2);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_NE(find("layer_long_map_current"), nullptr);
}

TEST_F(FirstSceneTest, LoadingBarCountsSoundsFiveAStepThenSheetsAndSkeletons) {
    std::string sounds;
    // Twelve sounds do not divide by five, so the last sound step is a short one: 5, 10, then 12.
    for (int i = 1; i <= 12; ++i) sounds += "s" + std::to_string(i) + ".mp3\n";
    // Each section stands between two copies of its tag. The blank line between the two gaming
    // sounds must not become an entry; sounds gain the "music/" prefix and sheets do not.
    writeAsset("config/apple_preload",
               "[sound]\n" + sounds + "[sound]\n[picture]\nsheet_a\nsheet_b\nsheet_c\n[picture]\n"
               "[sound_gaming]\ng1.mp3\n\ng2.mp3\n[sound_gaming]\n[picture_gaming]\ngame_sheet\n[picture_gaming]\n");
    save_levels_won(1);
    plat::AudioEngine::getInstance()->clearLog();
    launch();
    LayerMenu* m = menu();
    EXPECT_FLOAT_EQ(m->sound_total, 12);
    EXPECT_FLOAT_EQ(m->picture_total, 3);
    EXPECT_EQ(g->gaming_sound_list, (std::vector<std::string>{"music/g1.mp3", "music/g2.mp3"}));
    EXPECT_EQ(g->gaming_sheet_list, std::vector<std::string>{"game_sheet"});

    // 12 / 5 + 3 + 7 = 12.4 steps; each step shows the bar for the steps
    // left before it: 12, then 11, ... and 0 after the last skeleton step.
    for (int frame = 0; frame < 120 && preloaded().empty(); ++frame) testsupport::stepFrames(1);
    // The loop above stops in the frame of the first preload, so sample 0 is already the state
    // after the first step.
    std::vector<size_t> counts;
    std::vector<float> percents;
    // The bar takes 13 values, for 12 down to 0 steps left, so 14 samples with one step a frame
    // reach past the end.
    for (int step = 0; step < 14; ++step) {
        counts.push_back(preloaded().size());
        percents.push_back(bar_percent());
        testsupport::stepFrames(1);
    }
    EXPECT_EQ(counts[0], 5u);
    EXPECT_EQ(counts[1], 10u);
    EXPECT_EQ(counts[2], 12u);
    // With 12 of 12.4 steps left the bar reads 100 - 96.77 = 3.23, and one step later 100 - 88.71
    // = 11.29.
    EXPECT_NEAR(percents[0], 100 - 12 * 100 / 12.4f, 0.01);
    EXPECT_NEAR(percents[1], 100 - 11 * 100 / 12.4f, 0.01);
    EXPECT_EQ(preloaded().front(), "music/s1.mp3");
    for (size_t i = 1; i < percents.size(); ++i) EXPECT_GE(percents[i], percents[i - 1]);
    EXPECT_FLOAT_EQ(percents.back(), 100);
    EXPECT_EQ(m->spine_step, 5);
}

TEST_F(FirstSceneTest, ASmallDeviceMemoryPreloadsThreeMenuSounds) {
    // The host's answer must be in place before launch, because the number of sounds to preload
    // depends on it.
    host().answerLong("of_get_memory_total", 250);
    writeAsset("config/apple_preload", "[sound]\na.mp3\nb.mp3\nc.mp3\nd.mp3\ne.mp3\nf.mp3\n[sound]");
    save_levels_won(1);
    plat::AudioEngine::getInstance()->clearLog();
    launch();
    // Two seconds are enough for all of loading, so the last three sounds would be in the log if
    // they were only late.
    testsupport::stepSeconds(2);
    EXPECT_EQ(preloaded(), (std::vector<std::string>{"music/a.mp3", "music/b.mp3", "music/c.mp3"}));
}

TEST_F(FirstSceneTest, WithoutAPreloadListOnlyTheCatalogueAndSkeletonStepsRun) {
    // The test's asset folder is searched before the shipped one, so this empty file hides the
    // shipped list.
    writeAsset("config/apple_preload", "");
    save_levels_won(1);
    launch();
    EXPECT_TRUE(menu()->menu_sounds.empty());
    EXPECT_TRUE(g->gaming_sound_list.empty());
    testsupport::stepSeconds(1.0);
    // One step runs per frame after the first second: two for the catalogue and five for the
    // skeletons make seven. The play button follows about half a second later.
    testsupport::stepFrames(7);
    EXPECT_EQ(menu()->config_step, 2);
    EXPECT_EQ(menu()->spine_step, 5);
    EXPECT_FALSE(shown("button_play"));
    testsupport::stepSeconds(0.55);
    EXPECT_TRUE(shown("button_play"));
}

TEST_F(FirstSceneTest, TheBabyLookPicksItsAtlas) {
    // Hides the shipped skeleton and the white boy's atlas until the test ends, so the baby can be
    // built only from the small files written below.
    testsupport::ShippedWithout girl_only({"spine/role_baby.skel", "spine/role_baby_boy_white.atlas"});
    // A small skeleton under the baby's names.
    const std::string dir = std::string(FW_SOURCE_DIR) + "/tests/data/spine/";
    auto* fu = plat::FileUtils::getInstance();
    writeAsset("spine/role_baby.skel", fu->getStringFromFile(dir + "spine_test.skel"));
    writeAsset("spine/role_baby_girl_black.atlas", fu->getStringFromFile(dir + "spine_test.atlas"));
    writeAsset("spine/spine_test.png", fu->getStringFromFile(dir + "spine_test.png"));
    // The first look has an atlas and gets a skeleton; the second look's atlas is hidden and the
    // empty name picks none, so both end without a skeleton but keep their skin name.
    for (const char* skin : {"role_girl_black", "role_boy_white", ""}) {
        SCOPED_TRACE(skin);
        new_process();
        save_levels_won(1);
        plat::UserDefault::getInstance()->setStringForKey("spine_baby_skin_name", skin);
        launch();
        testsupport::stepSeconds(2);
        EXPECT_EQ(g->baby_dressup->skin_name, skin);
        EXPECT_EQ(g->baby_skeleton != nullptr, std::string(skin) == "role_girl_black");
    }
}

TEST_F(FirstSceneTest, TheRunCounterCountsEachStartThatFinishedLoading) {
    // Only a plain count that leaves room for one more is raised. Text, a negative number and a
    // value at or beyond the largest signed 64-bit number all start again at 1.
    const struct {
        const char* before;  // nullptr: no file
        const char* after;
    } cases[] = {{"41", "42"},
                 {nullptr, "1"},
                 {"many", "1"},
                 {"-3", "1"},
                 // Beyond any count: counted afresh, not past the 64-bit limit.
                 {"9223372036854775807", "1"},
                 {"99999999999999999999", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "none");
        new_process();
        save_levels_won(1);
        // The folder is shared by all rows, so the row without a file has to remove the one left
        // by the row before.
        if (c.before) PF::save_string("pub_key_run_count", c.before);
        else writableDir().remove("pub_key_run_count");
        launch();
        testsupport::stepSeconds(1.0);
        // After the first second loading is still under way and the save holds its old value; the
        // count is written only by the time loading has ended.
        EXPECT_EQ(PF::read_string("pub_key_run_count"), c.before ? c.before : "");
        testsupport::stepSeconds(1.0);
        EXPECT_EQ(PF::read_string("pub_key_run_count"), c.after);
    }
}

TEST_F(FirstSceneTest, BackWhileLoadingAsksToExitOnce) {
    save_levels_won(1);
    launch();
    testsupport::stepSeconds(1.05);
    // Counts the confirmations among the menu's direct children instead of finding one by name, so
    // a second one stacked on the first would show as 2.
    auto confirmations = []() {
        int open = 0;
        for (plat::Node* child : menu()->getChildren()) open += child->getName() == "dialog_exit_game";
        return open;
    };
    testsupport::pressBack();
    EXPECT_EQ(confirmations(), 1);
    testsupport::pressBack();  // the open confirmation takes it: its "no"
    EXPECT_EQ(confirmations(), 0);
    testsupport::pressBack();
    EXPECT_EQ(confirmations(), 1);
    testsupport::stepSeconds(0.5);
    host().answerVoid("of_exit");
    tap("button_yes");
    EXPECT_EQ(host().countOf("of_exit"), 1u);
    // Ending the app is the host's: the confirmation stays.
    EXPECT_EQ(confirmations(), 1);
}

TEST_F(FirstSceneTest, TheTesterGestureNeedsTheDeveloperTools) {
    host().answerVoid("of_toast", plat::host::sig::kTextToVoid);
    // Without the tools the full gesture must change nothing; with them the same taps switch
    // tester mode on.
    for (bool tools : {false, true}) {
        SCOPED_TRACE(tools);
        new_process();
        save_levels_won(1);
        writeAsset("config/pub_app_config",
                   std::string("[pub_developer_tools]") + (tools ? "true" : "false") + "[pub_developer_tools]");
        launch();
        testsupport::stepSeconds(0.6);
        // The second button counts only after five taps of the first.
        for (int i = 0; i < 5; ++i) tap("button_set_unlock2");
        // These five taps arm the second button, since its own five earlier taps did not count.
        // Four more taps of it are one short, and the fifth completes the gesture.
        for (int i = 0; i < 5; ++i) tap("button_set_unlock1");
        for (int i = 0; i < 4; ++i) tap("button_set_unlock2");
        EXPECT_FALSE(g->tester_mode);
        tap("button_set_unlock2");
        EXPECT_EQ(g->tester_mode, tools);
        EXPECT_EQ(host().countOf("of_toast"), tools ? 1u : 0u);
        if (tools) {
            // In tester mode a tap of the first button shows the writable folder's path as a
            // second toast.
            tap("button_set_unlock1");
            EXPECT_EQ(host().countOf("of_toast"), 2u);
            EXPECT_EQ(host().callsTo("of_toast").back().arg, plat::FileUtils::getInstance()->getWritablePath());
        }
        // Empties the record so that the next pass counts only its own toasts.
        host().clearCalls();
    }
}

}  // namespace
