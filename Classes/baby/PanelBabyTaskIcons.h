#pragma once
#include <string>
#include <vector>

#include "engine/Node.h"

class BabyTaskOne;
class ReduzCell;

// The strip of the first two open baby tasks, named
// "csbnode_panel_baby_task_icons": each icon shows the award, the piece to
// collect, radial indicators of the count (with the pieces of the running
// level) and of the time left, refreshed every second; a tap opens the task
// board. In a level it is also the collector: the board view's hooks count
// cleared pieces into the tasks and fly them to the icons.
class PanelBabyTaskIcons : public plat::Node {
public:
    static constexpr const char* kLayout = "csb/csb_ui_baby_task/node_baby_task_icons_show.csb";

    // The strip under the parent at (0, 0); null without a parent or when
    // its layout does not load.
    static PanelBabyTaskIcons* create_by_parent_node(plat::Node* parent, plat::Node* layer, bool keep_argument);

    bool init() override;

    void of_refresh_baby_task_icons_show();
    void of_refresh_baby_task_icons_show_one(plat::Node* icon, BabyTaskOne* task);
    void of_refresh_baby_task_progress_info();
    void of_refresh_baby_task_progress_info_one(plat::Node* icon, BabyTaskOne* task);
    // "," then each shown task's id and ",".
    std::string of_get_temp_task_id_showed_string() const;
    void of_timing_baby_task();
    void on_touch_task_icon(int index);

    // Collect hooks of the board view, in its node's coordinates.
    void of_collect_play_and_do_normal(plat::Node* board, const plat::Vec2& position,
                                       const std::vector<std::string>& pieces, const ReduzCell& before,
                                       float delay, float scale);
    void of_collect_play_and_do(plat::Node* board, const plat::Vec2& position, const std::vector<std::string>& pieces,
                                float delay, float scale);
    void of_collect_play_and_do_play_effect(plat::Node* board, const plat::Vec2& position, BabyTaskOne* task,
                                            size_t index, float delay, float scale);
    // A won level counts for the open level tasks.
    void of_collect_play_level(int64_t value);

    plat::Node* board_layer = nullptr;  // not owned
    bool keep_dialog_argument = false;
    bool show_collected_gaming = false;
    std::string task_id_showed_string;

private:
    plat::Node* icon(int i) const;
};
