#pragma once
#include "engine/Node.h"

// The strip of open baby-task icons, named "csbnode_panel_baby_task_icons".
// A stand-in until the baby screens are built: it holds the strip's layout
// (when it loads) and the in-level flag.
class PanelBabyTaskIcons : public plat::Node {
public:
    // The strip under the parent at (0, 0); null without a parent.
    static PanelBabyTaskIcons* create_by_parent_node(plat::Node* parent, plat::Node* layer, bool in_level);

    plat::Node* layer = nullptr;  // not owned
    bool in_level = false;
    // Counts include the pieces collected in the running level.
    bool show_collected_gaming = false;
};
