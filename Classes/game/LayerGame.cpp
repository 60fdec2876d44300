#include "game/LayerGame.h"

LayerGame* LayerGame::create() { return plat::createNode<LayerGame>(); }

bool LayerGame::init() {
    if (!plat::Layer::init()) return false;
    setName("layer_game_current");
    return true;
}
