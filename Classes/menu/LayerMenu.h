#pragma once
#include "engine/Node.h"

// The first scene's layer, named "layer_menu_current". For now it only
// stands in the first scene: the staged loading comes with the menu scene.
class LayerMenu : public plat::Layer {
public:
    static plat::Scene* createScene();
    static LayerMenu* create();
    bool init() override;
};
