#include "baby/PanelBabyTaskIcons.h"

#include "engine/LayoutLoader.h"
#include "manager/ReduzManager.h"

PanelBabyTaskIcons* PanelBabyTaskIcons::create_by_parent_node(plat::Node* parent, plat::Node* layer, bool in_level) {
    if (!parent) return nullptr;
    PanelBabyTaskIcons* strip = plat::createNode<PanelBabyTaskIcons>();
    if (!strip) return nullptr;
    strip->setName("csbnode_panel_baby_task_icons");
    strip->layer = layer;
    strip->in_level = in_level;
    if (plat::Node* icons = plat::LayoutLoader::createNode("csb/csb_ui_baby_task/node_baby_task_icons_show.csb")) {
        g->of_set_ui_by_country(icons);
        strip->addChild(icons);
    }
    parent->addChild(strip);
    strip->setPosition(0, 0);
    return strip;
}
