#include "game/PanelUp.h"

#include "engine/Node.h"
#include "game/LayerGame.h"

PanelUp::PanelUp(LayerGame* layer) : layer_game(layer) {
    root = plat::Node::create();
    root->setName("node_game_ui_top_pos");
    label_moves = plat::Node::create();
    label_moves->setName("label_moves");
    label_time = plat::Node::create();
    label_time->setName("label_time");
    root->addChild(label_moves);
    root->addChild(label_time);
    auto* added = plat::Node::create();
    added->setName("node_moves_left_added");
    root->addChild(added);
    if (layer_game) layer_game->addChild(root, 5);
}

PanelUp::~PanelUp() = default;

void PanelUp::of_refresh_base() {}
void PanelUp::of_refresh_target(bool, const std::string&) {}
void PanelUp::of_play_target_add(const std::vector<std::string>&, int32_t, int32_t, const ReduzCell*) {}
void PanelUp::of_play_moves_left_alert() { ++moves_alert_count; }
void PanelUp::of_play_step_or_time_add(int32_t, int32_t, int64_t) {}
void PanelUp::of_play_coin_collect_one(int32_t, int32_t) { ++coins_flown; }
void PanelUp::of_play_cash_add(int32_t, int32_t, int64_t count) { cash_award += count; }
float PanelUp::of_get_finish_last_target_dual() { return 0; }
void PanelUp::of_succ_ui_reset() {}
void PanelUp::of_play_role_spine_magic() {}
void PanelUp::of_play_role_spine_tool() {}
void PanelUp::of_play_role_spine_xingfen() {}
void PanelUp::of_play_role_spine_combo() {}
void PanelUp::of_play_role_spine_succ() { ++role_succ_count; }
void PanelUp::of_play_role_spine_fail() { ++role_fail_count; }
