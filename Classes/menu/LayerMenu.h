#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/Event.h"
#include "engine/Node.h"

// The first scene's layer, named "layer_menu_current". It loads every save
// and the level list, shows the title and then loads the sounds, the home
// catalogue, the story tables, the bag table, the sprite sheets and the
// shared skeletons one step every 0.01 s behind a loading bar. A returning
// player then gets the play button (which leads to the map scene); on the
// first run the opening story plays and level 1 follows in the level scene.
class LayerMenu : public plat::Layer, private DialogListener {
public:
    static plat::Scene* createScene();
    static LayerMenu* create();
    ~LayerMenu() override;
    bool init() override;

    void init_logo();
    // Reads the preload list "config/apple_preload".
    void of_init_buf_list();
    // One loading step; schedules the next.
    void of_load_buf();
    // The work of one loading step; false when every step is done.
    bool of_load_step();
    void of_load_buf_end();
    void init_post();
    // Adds 1 to the run counter file.
    void of_google_sign_auto();
    void on_play();
    void on_play_do();
    void onKey(plat::KeyCode key, plat::Event* event);
    // The hidden tester gesture on the two unlock buttons (1 or 2).
    void on_set_unlock_model(int button);
    // The loading bar's percent for the steps still to run.
    float of_get_loading_percent() const;

    // Developer tools over the main level pack "001" (LayerMenuTools.cpp).
    // They run only with the developer tools switched on in the app
    // configuration; the report writers return the names of the files they
    // wrote in the writable directory (none when switched off).
    static std::vector<std::string> of_check_level_data();
    static std::vector<int64_t> of_check_level_target_data();
    static std::vector<int64_t> of_check_level_target_stone();
    static std::vector<int64_t> of_check_level_target_color();
    static std::vector<std::string> of_get_data2();
    static std::vector<std::string> of_get_data();
    // Appends "," + name + "," unless the name is empty or already listed.
    static bool of_get_data_add_string(std::string& text, const std::string& name);
    // Pushes a level scene for each level from index on, 0.3 s apart.
    void of_capture_screen(int index);

    double load_time = 0;
    plat::Scene* map_scene = nullptr;
    bool show_home = true;
    bool story_played = false;
    int64_t tap_count = 0;
    float sound_total = 0;
    float picture_total = 0;
    std::list<std::string> menu_sounds;
    std::list<std::string> menu_pictures;
    plat::Node* home_node = nullptr;
    int32_t config_step = 0;
    int32_t spine_step = 0;

    // Taps of the first unlock button that open the second; taps in all
    // that switch the tester mode on.
    static constexpr int64_t kUnlockFirstTaps = 5;
    static constexpr int64_t kUnlockAllTaps = 10;

private:
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    void of_load_spine_step(int32_t step);
    bool leaving_ = false;
};
