#include "Screen.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "host/DesktopRunner.h"

using plat::host::DesktopRunner;

namespace screen {

plat::Node* find(const std::string& name, plat::Node* root) {
    if (!root) root = plat::Director::getInstance()->getRunningScene();
    return root ? root->findByName(name) : nullptr;
}

plat::Vec2 centre(const plat::Node* node) {
    const plat::Size& s = node->getContentSize();
    return node->convertToWorldSpace(plat::Vec2(s.width / 2, s.height / 2));
}

bool pressable(const plat::Node* node) {
    auto* widget = dynamic_cast<const plat::ui::Widget*>(node);
    return widget && widget->isRunning() && widget->canTakeTouchAt(centre(widget));
}

bool press(const std::string& name, plat::Node* root) {
    plat::Node* button = find(name, root);
    if (!pressable(button)) return false;
    tap(centre(button));
    return true;
}

void tap(const plat::Vec2& point) { DesktopRunner::tap(point); }

void drag(const plat::Vec2& from, const plat::Vec2& to) { DesktopRunner::swipe(from, to); }

void back() { DesktopRunner::pressKey(plat::KeyCode::KEY_BACK); }

}  // namespace screen
