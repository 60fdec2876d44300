#pragma once
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/Node.h"
#include "home/DialogRoomLayer.h"
#include "story/StoryTest.h"

// What the home scene needs of the map and home scene, as that scene does
// it: a layer named "layer_long_map_current" that copies and clears the
// scene-entry tag, builds one home view of the current area and hears its
// codes. It opens the task list on open_story_task, the tutorial overlay on
// open_teach_dialog, and keeps every code it hears. Its button
// "button_story_task_show" is the home bar's task button.
class MapSceneStandIn : public plat::Layer, public DialogListener {
public:
    static plat::Scene* createScene();
    bool init() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    std::string entry_tag;
    DialogRoomLayer* room = nullptr;
    static std::vector<int> codes;  // heard by every stand-in, oldest first
    static int scenes_made;
};

// The home scene on the shipped content: a fresh wallet and story manager,
// the catalogue and story loaded from Resources/ (a test may shadow any table
// or layout by writing it into content() first), a 1920 x 1080 screen.
class HomeTest : public StoryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the catalogue and the story data, with the progress saved so far.
    void load_story();
    // Starts the game on the map and home scene showing the current area.
    void open_home();
    // Ends the run and starts the game again from the saves: the wallet,
    // the catalogue with the saved progress and the story data; the home
    // opens on that area (the one the catalogue picks when empty).
    void restart(const std::string& area_id = "");
    // The home view of the running scene (null when none).
    static DialogRoomLayer* room();
    static MapSceneStandIn* map_scene();
    static bool heard(DialogAction code);
    // Steps through any story paragraph on screen with its skip button.
    static void skip_story();
    // Marks parts of the catalogue built in their skin 1, as earlier visits did.
    static void built(const std::string& area_id, const std::vector<std::string>& part_ids);
    // The price button of a part, null when it has none.
    static plat::Node* price_button(const std::string& part_id);
    // The first sprite of the view a part node shows ("" for none).
    static std::string shown_look(const std::string& part_node);
    // The paragraph the story scene on screen plays ("" for none).
    static std::string playing_paragraph();
    // The cash the wallet save holds.
    int64_t saved_cash() const;
    static int saved_skin(const std::string& part_id);
    static bool saved_bought(const std::string& part_id);
    static bool saved_area_flag(const std::string& area_id, const std::string& flag);
};
