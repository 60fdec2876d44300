#include "menu/LayerMenu.h"

plat::Scene* LayerMenu::createScene() {
    plat::Scene* scene = plat::Scene::create();
    if (!scene) return nullptr;
    if (LayerMenu* layer = LayerMenu::create()) scene->addChild(layer);
    return scene;
}

LayerMenu* LayerMenu::create() { return plat::createNode<LayerMenu>(); }

bool LayerMenu::init() {
    if (!plat::Layer::init()) return false;
    setName("layer_menu_current");
    return true;
}
