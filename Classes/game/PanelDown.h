#pragma once
#include <string>

namespace plat {
class Node;
}
class LayerGame;

// The level's bottom bar. A stand-in with the nodes and operations the board
// view uses; it draws nothing. The level scene replaces it.
class PanelDown {
public:
    explicit PanelDown(LayerGame* layer);
    ~PanelDown();

    void of_refresh();
    void of_refresh_charge();
    void on_magic(const std::string& name);
    void on_video_box_ad();
    void on_video_box_ad_waiting();

    LayerGame* layer_game = nullptr;  // not owned
    plat::Node* root = nullptr;       // on the level scene
    plat::Node* node_charge = nullptr;  // holds "charge_tool_pub_down" and "node_effect"
    int refresh_count = 0;
    int refresh_charge_count = 0;
};
