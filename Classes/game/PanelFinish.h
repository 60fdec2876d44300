#pragma once
#include "common/DialogPub.h"

namespace plat {
class Node;
}
class LayerGame;

// The result panel, made by the board view at the level's end and kept and
// deleted by the level scene. A stand-in until the result screens are built:
// it shows the success or the fail layout in the level scene; next reports
// finish_next_level and the story-task button finish_story_task to the level
// scene, retry finish_retry 0.5 s after the tap; a won level has fireworks.
class PanelFinish final : public DialogListener {
public:
    explicit PanelFinish(LayerGame* layer);
    ~PanelFinish();
    PanelFinish(const PanelFinish&) = delete;
    PanelFinish& operator=(const PanelFinish&) = delete;

    void doDialogAction(DialogPub* sender, DialogAction code) override;
    // Closes the rewarded-video box ("csb_dialog_finish_show_video_box")
    // and shows the panel.
    void of_init_ui_show_gaming_video_box_close();

    LayerGame* layer_game = nullptr;  // not owned
    plat::Node* panel_node = nullptr;  // in the level scene's tree
    bool won = false;
    bool next_pressed = false;

private:
    void on_button(DialogAction code, float delay);
};
