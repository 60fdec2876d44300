#pragma once
#include <string>

#include "boardview/LevelHost.h"

namespace plat {
class Node;
class ProgressTimer;
}  // namespace plat
class LayerGame;

// The level scene's bottom bar: the three in-level boosters, the charge
// meter and the video gift box. Its widgets live in the level layout under
// "node_gaming_ui"; the bar binds and refreshes them.
class PanelDown final : public LevelBottomBar {
public:
    explicit PanelDown(LayerGame* scene);
    PanelDown(const PanelDown&) = delete;
    PanelDown& operator=(const PanelDown&) = delete;

    void of_init();
    void of_refresh() override;
    // A booster button tapped: arms it, unarms it, or offers to buy it.
    void on_magic(const std::string& name);
    void of_init_charge();
    void of_refresh_charge() override;
    void on_video_box_ad();
    // Polls the video result every 0.1 s while the video plays.
    void on_video_box_ad_waiting();
    void on_pause();
    // The video gift is asked for and not yet settled.
    bool is_video_gift_waiting() const { return video_waiting; }
    plat::Node* bar_node() const override { return ui_node; }

    LayerGame* level_scene = nullptr;           // not owned
    plat::Node* ui_node = nullptr;              // "node_gaming_ui"
    plat::ProgressTimer* charge_progress = nullptr;
    plat::Node* charge_pointer = nullptr;       // "node_fire_progress"

private:
    bool video_waiting = false;
};
