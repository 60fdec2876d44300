#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "home/DialogRoomLayer.h"
#include "menu/LayerStageMap.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

// The home scene in the map and home scene, on the shipped content, as a
// run of the app loads it: a fresh manager, wallet and story manager per
// run (a restart keeps the writable directory), a 1920 x 1080 screen, and a
// folder of content searched before the shipped one (a test may shadow any
// table or layout there before it loads). Levels start without the loading
// wait.
class HomeTest : public testsupport::GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the first scene loads: the saves, the level pack, the texts, the
    // home catalogue with the saved progress, the story data, the festival
    // while its window is open and the baby's skeleton.
    void load_story();
    // Enters the map and home scene showing the story manager's area.
    void open_home();
    // Ends the run and starts the game again from the saves; the home opens
    // on that area (the one the catalogue picks when empty).
    void restart(const std::string& area_id = "");
    // Levels 1 .. n won in the saved stage list.
    static void save_levels_won(int n);
    // The host's today follows the test clock, set to a day of the winter
    // festival's window.
    void festival_day();
    // Sprite frames of these names in the frame cache (the map's sheets are
    // not shipped).
    static void frames(const std::vector<std::string>& names);
    // A skeleton the game can load from the path (".skel", ".atlas" and the
    // ".png" it looks for) knowing these animations, each `seconds` long.
    void skeleton(const std::string& path, const std::vector<std::string>& acts, double seconds = 1);
    // The baby skeleton with the pictures of its first outfit, written for
    // the first scene to load (call before load_story).
    void baby_files();
    // The animations set or queued on the skeleton since the log was
    // cleared, in order.
    static std::vector<std::string> acts_of(const plat::Node* skeleton);

    static StoryManager& story() { return *StoryManager::getInstance(); }
    // The first area or part of that id in the catalogue (an empty record when none).
    static AreaConfig& area(const std::string& id);
    static PartConfig& part(const std::string& area_id, const std::string& id);
    // Areas visited before: open, their first visit and unlock show played.
    static void visited(const std::vector<std::string>& area_ids);
    // Marks parts of the catalogue built in their skin 1, as earlier visits did.
    static void built(const std::string& area_id, const std::vector<std::string>& part_ids);
    testsupport::TempDir& content() { return content_; }

    static LayerStageMap* map_scene();
    // The home view of the running scene (null when none).
    static DialogRoomLayer* room();
    // The home bar's slide: 1 out (the home scene cleared the screen), 2 in.
    static int bar_state();
    // A level scene runs, or runs within a few frames.
    static bool level_started();
    // The price button of a part, null when it has none.
    static plat::Node* price_button(const std::string& part_id);
    // The first sprite of the view a part node shows ("" for none).
    static std::string shown_look(const std::string& part_node);
    // The paragraph the story scene on screen plays ("" for none).
    static std::string playing_paragraph();
    // Steps through any story paragraph on screen with its skip button.
    static void skip_story();

    // What the saves hold.
    static int64_t saved_cash();
    static int saved_skin(const std::string& part_id);
    static bool saved_bought(const std::string& part_id);
    static bool saved_area_flag(const std::string& area_id, const std::string& flag);
    // Ends the run: the next load_story() is a new process's.
    void new_process();

private:
    testsupport::TempDir content_;
    std::unique_ptr<AppRun> run_;
};
