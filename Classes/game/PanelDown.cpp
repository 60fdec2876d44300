#include "game/PanelDown.h"

#include "engine/Node.h"
#include "game/LayerGame.h"
#include "game/PanelGame.h"
#include "manager/ReduzManager.h"

PanelDown::PanelDown(LayerGame* layer) : layer_game(layer) {
    root = plat::Node::create();
    root->setName("node_ui_down_gaming");
    node_charge = plat::Node::create();
    node_charge->setName("node_charge");
    node_charge->setPosition({540, 100});
    auto* charge = plat::Node::create();
    charge->setName("charge_tool_pub_down");
    auto* effect = plat::Node::create();
    effect->setName("node_effect");
    node_charge->addChild(charge);
    node_charge->addChild(effect);
    root->addChild(node_charge);
    if (layer_game) layer_game->addChild(root, 5);
}

PanelDown::~PanelDown() = default;

void PanelDown::of_refresh() { ++refresh_count; }
void PanelDown::of_refresh_charge() { ++refresh_charge_count; }

void PanelDown::on_magic(const std::string& name) { g->dialog_argument = name; }

void PanelDown::on_video_box_ad() {
    if (layer_game && layer_game->board_view) layer_game->board_view->is_video_active_ready = false;
}

void PanelDown::on_video_box_ad_waiting() {
    if (layer_game && layer_game->board_view) layer_game->board_view->do_clear(1);
}
