#pragma once
#include <string>

#include "common/DialogPub.h"
#include "engine/Event.h"
#include "engine/Node.h"

class PanelCoinPub;
class DialogRoomLayer;

// The map and home scene's layer, named "layer_long_map_current": the home
// view of the current area with the home bar over it, the dialogs due after
// entry, the routing of the reports of the bar, the home view and the
// dialogs, and the start of levels. A new one is built on every visit; the
// scene entry tag comes in dialog_argument.
class LayerStageMap : public plat::Layer, public DialogListener {
public:
    static plat::Scene* createScene();
    static LayerStageMap* create();
    ~LayerStageMap() override;
    bool init() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void of_init();
    void of_init_room();
    void of_init_post();
    void of_init_post_dialog();
    void of_start_max_level();
    void of_start(int64_t index);
    void of_start_game_do();
    void of_start_game_do_post();
    void of_set_visible_ui(bool show, int kind);
    void onKey(plat::KeyCode key, plat::Event* event);

    std::string entry_tag;
    PanelCoinPub* coin_panel = nullptr;
    DialogRoomLayer* room_layer = nullptr;
    bool has_story_events = false;
    bool level_start_queued = false;  // a second tap before the start is made does nothing

private:
    // Opens a dialog made without parent on the layer, this scene listening.
    void of_add_dialog(DialogPub* dialog, int z_order);
};
