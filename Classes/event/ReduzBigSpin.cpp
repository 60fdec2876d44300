#include "event/ReduzBigSpin.h"

#include "engine/Node.h"

void ReduzBigSpin::of_refresh_icon_ui(plat::Node* node, bool /*flag*/) {
    if (node) node->setVisible(of_is_doing());
}
