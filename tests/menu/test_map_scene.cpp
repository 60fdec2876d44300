/*
 * Enters the map scene and drives it with frames, taps, Back presses and dialog codes, checking
 * which bar, dialog or level scene follows. A test first sets its saves, then load() reads the app
 * data and story configuration, and open() runs the scene and keeps its layer in map_ for the
 * helpers. The home, the level start dialog and the level scene are built over several frames, so
 * time is stepped between an action and its check, and some tests stop inside a build on purpose.
 * g and StoryManager are shared state, which new_process() renews between the cases of one test.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuTest.h"
#include "common/PUI.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "game/DialogSelect.h"
#include "game/LayerGame.h"
#include "home/DialogRoomLayer.h"
#include "home/DialogStoryTask.h"
#include "host/DesktopRunner.h"
#include "event/ForestParkManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "race/DialogRaceThroughIceRiver.h"
#include "race/UserRaceInfo.h"
#include "menu/LayerStageMap.h"
#include "menu/PanelCoinPub.h"
#include "story/StoryTeachDialog.h"

namespace {

// The map scene entered as the first scene enters it, over the saves and
// content the start-up loads.
class MapSceneTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        g->level_buffers_loaded = true;  // levels start without the 1.5 s wait
    }
    // What the first scene loads.
    static void load() {
        g->of_init_app_data();
        g->of_init_model("001");
        g->of_language_init_ui();
        StoryManager::getInstance()->of_load_part_config1();
        StoryManager::getInstance()->of_load_part_config2();
    }
    // Loads, then enters the map scene.
    LayerStageMap* enter(const std::string& tag = "from_layermenu") {
        load();
        return open(tag);
    }
    // Kept apart from load() so that a test can change state between loading and entry, as the
    // story event case does. The tag travels in g->dialog_argument and so has to be set before the
    // scene is created. map_ is null when the layer is not found.
    LayerStageMap* open(const std::string& tag = "from_layermenu") {
        g->dialog_argument = tag;
        plat::Director::getInstance()->runWithScene(LayerStageMap::createScene());
        testsupport::stepFrames(1);
        map_ = dynamic_cast<LayerStageMap*>(find("layer_long_map_current"));
        return map_;
    }
    // Enters and waits until the bar shows.
    LayerStageMap* enter_and_settle() {
        enter();
        // Longer than the 1.55 s after which the entry test finds the bar visible.
        testsupport::stepSeconds(1.7);
        return map_;
    }
    // Looks through the direct children of map_ only and returns the first of the type, or null.
    // map_ must be set.
    template <class T>
    T* child() const {
        for (plat::Node* c : map_->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    // Frames one by one until a build in steps is under way; false when
    // none starts within the frames.
    static bool until_building(int frames = 10) {
        plat::Director* director = plat::Director::getInstance();
        // The check comes before each frame, so a build already under way costs no frame. Frames
        // go straight to mainLoop to stop in the middle of a build; the tests below use stepFrames
        // to get past its end.
        for (int i = 0; i < frames && !director->isBuilding(); ++i) director->mainLoop(testsupport::kFrame);
        return director->isBuilding();
    }
    int open_named(const std::string& name) const {
        int open = 0;
        for (plat::Node* c : map_->getChildren()) open += c->getName() == name;
        return open;
    }

    // Not owned here. It is refreshed by open() alone, so it still points to the old layer after
    // the director has moved to another scene.
    LayerStageMap* map_ = nullptr;
};

TEST_F(MapSceneTest, EntryTakesTheTagCoversTheSceneAndShowsTheBarLater) {
    save_levels_won(3);
    enter();
    ASSERT_NE(map_, nullptr);
    EXPECT_EQ(map_->entry_tag, "from_layermenu");
    EXPECT_EQ(g->dialog_argument, "");
    EXPECT_TRUE(StoryManager::getInstance()->scene_entry_pending);
    EXPECT_NE(find("csb_leaves_loading_gaming"), nullptr);
    // The first frame only puts up the cover. The bar and the home are built in the frames after
    // it, so coin_panel is still null.
    EXPECT_EQ(map_->coin_panel, nullptr);

    testsupport::stepSeconds(0.05);
    ASSERT_NE(map_->coin_panel, nullptr);
    ASSERT_NE(map_->room_layer, nullptr);
    EXPECT_EQ(map_->coin_panel->getName(), "node_panel_coin_pub_ui");
    EXPECT_EQ(StoryManager::getInstance()->area_id, StoryManager::getInstance()->of_unlock_max_area_id());
    EXPECT_NE(map_->room_layer->of_area_layout(), nullptr);
    // The bar exists well before it is shown, so a null check alone does not tell whether it can
    // be tapped.
    EXPECT_FALSE(map_->coin_panel->isVisible());
    testsupport::stepSeconds(1.5);
    EXPECT_TRUE(map_->coin_panel->isVisible());
    EXPECT_EQ(find("csb_leaves_loading_gaming"), nullptr) << "the home view played the cover out";
}

TEST_F(MapSceneTest, ALoadingCoverWithoutItsTimelineGoesOnceTheHomeIsBuilt) {
    // This replacement has no timeline, so there is no animation whose end could take the cover
    // away. It has to go by another route.
    writeAsset("csb/csb_ui_1080/effect_node_loading_new.json",
               R"({"root":{"type":"Node","name":"effect_node_loading_new",
                   "children":[{"type":"Node","name":"node_loading_icon"}]}})");
    enter();
    EXPECT_NE(find("csb_leaves_loading_gaming"), nullptr);
    testsupport::stepSeconds(1.6);
    EXPECT_EQ(find("csb_leaves_loading_gaming"), nullptr);
}

TEST_F(MapSceneTest, LevelsBelowTenStartAtOnceFromTheBar) {
    save_levels_won(2);
    enter_and_settle();
    tap("button_start_level");
    // State 1 is also what room_ui_hide gives and 2 what room_ui_show gives, so the bar leaves
    // when a level starts.
    EXPECT_EQ(map_->coin_panel->effect_state, 1);
    ASSERT_TRUE(wait_for_layer("layer_game_current", 0.2));
    EXPECT_EQ(g->level_number, 3);
}

TEST_F(MapSceneTest, FromLevelTenTheLevelStartDialogOpens) {
    // Nine levels won make level 10 the next one, the lowest at which the button opens the dialog.
    save_levels_won(9);
    enter_and_settle();
    tap("button_start_level");
    DialogSelect* select = child<DialogSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(g->level_number, 10);
    EXPECT_EQ(map_->coin_panel->effect_state, 1);
    // Lets the dialog's opening run before its button is tapped.
    testsupport::stepSeconds(1.5);
    tap("button_close");
    EXPECT_EQ(map_->coin_panel->effect_state, 2);

    // Opened a second time, to show that closing left the button working and that play leads on to
    // the level.
    tap("button_start_level");
    testsupport::stepSeconds(1.5);
    tap("button_play");
    ASSERT_TRUE(wait_for_layer("layer_game_current", 0.2));
    EXPECT_EQ(g->level_number, 10);
}

TEST_F(MapSceneTest, TheFirstLevelStartWaitsBehindTheLoadingCover) {
    // Takes back what SetUp set, so the 1.5 s wait applies. The two steps below bracket it: no
    // level at 1.4 s, a level by about 1.6 s.
    g->level_buffers_loaded = false;
    save_levels_won(2);
    enter_and_settle();
    tap("button_start_level");
    EXPECT_NE(find("csb_leaves_loading_gaming"), nullptr);
    testsupport::stepSeconds(1.4);
    EXPECT_EQ(find("layer_game_current"), nullptr);
    ASSERT_TRUE(wait_for_layer("layer_game_current", 0.2));
}

TEST_F(MapSceneTest, ShortOfMoneyTheLevelStartsWithTheDialogFromLevelSix) {
    // One case on each side of the limit: five won leads to level 6 and the dialog, three won to
    // level 4 at once. The limit is lower than the one of the start button, which is ten.
    for (int won : {5, 3}) {
        SCOPED_TRACE(won);
        save_levels_won(won);
        enter_and_settle();
        map_->doDialogAction(nullptr, room_less_money);
        testsupport::stepFrames(1);  // the level start builds in frames of its own
        if (won == 5) {
            EXPECT_NE(child<DialogSelect>(), nullptr);
            EXPECT_EQ(g->level_number, 6);
        } else {
            EXPECT_TRUE(wait_for_layer("layer_game_current", 0.2));
            EXPECT_EQ(g->level_number, 4);
        }
        new_process();
        // SetUp ran only once, before the loop, so the flag has to be set again for the next turn.
        g->level_buffers_loaded = true;
    }
}

TEST_F(MapSceneTest, PostEntryDialogs) {
    enum Setup { story_event, few_levels, ice_river, forest_park };
    struct Case {
        Setup setup;
        const char* opens;  // the stand-in or dialog that opens, "" for none
    };
    const Case cases[] = {
        {few_levels, ""}, {ice_river, "DialogRaceThroughIceRiver"}, {forest_park, "buyforestpark"}, {story_event, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // Each case starts afresh, so a dialog or flag of the case before cannot decide this one.
        new_process();
        save_levels_won(c.setup == few_levels ? 4 : 8);
        // Every case would offer the forest park: a week was started and no step taken.
        g->forest_park->forest_park_time_end = plat::Clock::now() + 3600;
        g->forest_park->count_id = 0;
        g->forest_park->of_save_forest_park();
        if (c.setup == ice_river) {
            // The flag is used up by the dialog: it is expected to be false again once that has
            // opened.
            g->race_through_ice_river->just_failed = true;
            // Withdraws the forest park offer so that only the race can open a dialog. It is saved
            // again because the save above still holds the offer.
            g->forest_park->forest_park_time_end = 0;
            g->forest_park->of_save_forest_park();
        }
        load();
        // Pushed after loading and before entry, so the event is waiting when the scene starts.
        // With it, the forest park on offer must not open.
        if (c.setup == story_event) StoryManager::getInstance()->of_push_story_event(StoryEvent());
        open();
        // The dialogs come between 2.5 s and 2.7 s after entry, so nothing may be open yet at this
        // point.
        testsupport::stepSeconds(2.5);
        EXPECT_EQ(child<DialogRaceThroughIceRiver>(), nullptr);
        EXPECT_EQ(child<DialogBuyCoin1>(), nullptr);
        testsupport::stepSeconds(0.2);
        // Held as a string so that the comparisons below are of text and not of pointers.
        const std::string opens = c.opens;
        if (opens == "DialogRaceThroughIceRiver") {
            EXPECT_NE(child<DialogRaceThroughIceRiver>(), nullptr);
            EXPECT_FALSE(g->race_through_ice_river->just_failed);
        } else if (opens == "buyforestpark") {
            ASSERT_NE(child<DialogBuyCoin1>(), nullptr);
            EXPECT_EQ(child<DialogBuyCoin1>()->shop_mode, "buyforestpark");
            EXPECT_EQ(child<DialogBuyCoin1>()->listener, map_);
        } else {
            EXPECT_EQ(child<DialogBuyCoin1>(), nullptr);
            EXPECT_EQ(child<DialogRaceThroughIceRiver>(), nullptr);
        }
    }
}

TEST_F(MapSceneTest, BackAsksToExitOnceAtAnyTime) {
    enter();
    testsupport::pressBack();
    testsupport::stepSeconds(0.4);
    testsupport::pressBack();  // the confirmation's own Back closes it
    // The three presses open, close and open again, which leaves one dialog. Presses that stacked
    // dialogs would give a higher count.
    testsupport::pressBack();
    int open = 0;
    for (plat::Node* c : map_->getChildren()) open += c->getName() == "dialog_exit_game";
    EXPECT_EQ(open, 1);
}

TEST_F(MapSceneTest, BackWhileTheHomeIsBuiltAsksToExitOnceItIsUp) {
    enter();
    ASSERT_TRUE(until_building());
    EXPECT_EQ(map_->coin_panel, nullptr);
    // Pressed in the middle of the build. The press is kept and answered when the home is up, as
    // the count going from 0 to 1 shows.
    testsupport::pressBack();
    EXPECT_EQ(open_named("dialog_exit_game"), 0) << "nothing is asked of a half-built home";
    testsupport::stepFrames(1);
    ASSERT_NE(map_->coin_panel, nullptr);
    ASSERT_NE(map_->room_layer, nullptr);
    EXPECT_EQ(open_named("dialog_exit_game"), 1);
}

TEST_F(MapSceneTest, TheLevelStartDialogIsWholeOnceItsFramesHaveRun) {
    save_levels_won(9);
    enter_and_settle();
    // The first tap through the view alone, so that its build can be watched.
    plat::host::DesktopRunner::tap(testsupport::worldCentre(find("button_start_level")));
    // Runs single frames until the dialog hangs on the map, which happens before its build is
    // finished. If the build ended without a dialog, the loop would stop too and the null check
    // would fail.
    plat::Director* director = plat::Director::getInstance();
    while (director->isBuilding() && !child<DialogSelect>()) director->mainLoop(testsupport::kFrame);
    DialogSelect* select = child<DialogSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(director->isBuilding()) << "its home bar is still to come";
    testsupport::stepFrames(1);
    // The same object as before: the remaining frames complete this dialog and do not replace it.
    EXPECT_EQ(child<DialogSelect>(), select);
    int bars = 0;
    for (plat::Node* c : select->getChildren()) bars += dynamic_cast<PanelCoinPub*>(c) != nullptr;
    EXPECT_EQ(bars, 1);
    // Whole, it answers.
    testsupport::stepSeconds(1.5);
    tap("button_close");
    EXPECT_EQ(map_->coin_panel->effect_state, 2);
}

TEST_F(MapSceneTest, BackWhileTheLevelSceneIsBuiltIsNotTakenByTheMapItLeaves) {
    save_levels_won(2);
    enter_and_settle();
    plat::host::DesktopRunner::tap(testsupport::worldCentre(find("button_start_level")));
    ASSERT_TRUE(until_building());
    testsupport::pressBack();
    plat::Director* director = plat::Director::getInstance();
    // map_ is still the layer being left, so its children are counted after each frame of the
    // build, not just at the end.
    while (director->isBuilding()) {
        director->mainLoop(testsupport::kFrame);
        EXPECT_EQ(open_named("dialog_exit_game"), 0) << "the map being left asks nothing";
    }
    testsupport::stepFrames(1);
    ASSERT_NE(find("layer_game_current"), nullptr);
    EXPECT_EQ(find("dialog_exit_game"), nullptr);
    // The level does not take the press either, which would have shown as a pause dialog.
    EXPECT_EQ(find("dialog_pause_current_gaming"), nullptr);
    EXPECT_EQ(g->level_number, 3);
    // And the level goes on to start.
    auto* level = dynamic_cast<LayerGame*>(find("layer_game_current"));
    ASSERT_NE(level, nullptr);
    // Ends as soon as the level is both started and running. The limit of 600 frames makes a level
    // that never starts fail at the next check instead of hanging the test.
    for (int i = 0; i < 600 && !(level->started && level->running); ++i) testsupport::stepFrames(1);
    EXPECT_TRUE(level->started && level->running);
    EXPECT_EQ(find("dialog_pause_current_gaming"), nullptr);
}

TEST_F(MapSceneTest, TheHomeViewsReportsDriveTheBar) {
    enter_and_settle();
    PanelCoinPub* bar = map_->coin_panel;
    DialogRoomLayer* room = map_->room_layer;

    ASSERT_NE(room, nullptr);
    // There is no sending dialog here, so null is passed and the map has nothing to close.
    map_->doDialogAction(nullptr, room_ui_hide);
    EXPECT_EQ(bar->effect_state, 1);
    testsupport::stepSeconds(0.6);
    // The bar's info node rests at a height of 0 and is moved to 300 when hidden. Each slide is
    // over within 0.6 s.
    EXPECT_FLOAT_EQ(find("node_ui_info")->getPositionY(), 300);
    map_->doDialogAction(nullptr, room_ui_show);
    testsupport::stepSeconds(0.6);
    EXPECT_EQ(bar->effect_state, 2);
    EXPECT_FLOAT_EQ(find("node_ui_info")->getPositionY(), 0);

    // A part bought for 105 cash: eleven chunks fly off the bar's counter.
    auto bar_shows = [bar](const char* name) {
        plat::Node* n = PUI::of_find_by_name(bar, name);
        return n && n->isVisibleInTree();
    };
    // These amounts have to be set before the code is sent, as the effect works from them. 105 in
    // eleven chunks fits ten of 10 and a last one of 5: five have landed at 0.55 s, which makes
    // 50, and the rest by 1.15 s. The label then shows 500 - 105 = 395.
    g->magic->money3 = 500;
    g->magic->cash_spend = 105;
    g->magic->cash_using = 0;
    map_->doDialogAction(nullptr, room_layout_show);
    EXPECT_TRUE(bar_shows("layer_money_effect"));
    testsupport::stepSeconds(0.55);
    EXPECT_EQ(g->magic->cash_using, 50);
    testsupport::stepSeconds(0.6);
    EXPECT_EQ(g->magic->cash_using, 105);
    testsupport::stepSeconds(0.2);
    EXPECT_EQ(text_of("label_cash_count_pub"), "395");
    map_->doDialogAction(nullptr, room_layout_hide);
    EXPECT_FALSE(bar_shows("layer_money_effect"));

    map_->doDialogAction(nullptr, open_teach_dialog);
    StoryTeachDialog* teach = child<StoryTeachDialog>();
    ASSERT_NE(teach, nullptr);
    EXPECT_EQ(teach->getLocalZOrder(), 98);
    // The bar stays above the teaching dialog.
    EXPECT_LT(teach->getLocalZOrder(), bar->getLocalZOrder());

    map_->doDialogAction(nullptr, open_room_menu);
    EXPECT_NE(PUI::of_find_by_name(bar, "layer_room_menu"), nullptr);
    // The gift is handed over through the shared argument, so it must be in place before the code
    // is sent.
    g->dialog_argument = "coin_big,10";
    map_->doDialogAction(nullptr, open_gift_show);
    EXPECT_NE(child<DialogGiftShow>(), nullptr);
}

TEST_F(MapSceneTest, ACodeOutsideTheTableLeavesItsSenderOpen) {
    enter_and_settle();
    map_->doDialogAction(nullptr, open_story_task);
    DialogStoryTask* tasks = child<DialogStoryTask>();
    ASSERT_NE(tasks, nullptr);
    // The cast gives the address of the StoryListener part of the room layer, which can differ
    // from the address of the layer itself.
    EXPECT_EQ(tasks->story_listener, static_cast<StoryListener*>(map_->room_layer));
    // The map has no answer to this code, so the sender stays open. The known code sent next does
    // close it, which shows that the sender is passed on correctly.
    map_->doDialogAction(tasks, pause_retry);
    testsupport::stepSeconds(1);
    EXPECT_EQ(child<DialogStoryTask>(), tasks);
    map_->doDialogAction(tasks, room_ui_show);
    testsupport::stepSeconds(1);
    EXPECT_EQ(child<DialogStoryTask>(), nullptr);
}

TEST_F(MapSceneTest, TheBarsToMapButtonBuildsANewMapScene) {
    save_levels_won(2);
    StoryManager::getInstance()->area_id = "living_room";
    enter();
    // Set a second time because enter() loads the story data in between, while the home is only
    // built in the frames that follow.
    StoryManager::getInstance()->area_id = "living_room";
    testsupport::stepSeconds(1.7);
    LayerStageMap* first = map_;
    tap("button_to_map");
    testsupport::stepSeconds(1.6);
    // Looked up anew, since map_ still holds the layer from before the tap.
    auto* second = dynamic_cast<LayerStageMap*>(find("layer_long_map_current"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->entry_tag, "open_room_task");
    EXPECT_EQ(StoryManager::getInstance()->area_id, "map");
}

}  // namespace
