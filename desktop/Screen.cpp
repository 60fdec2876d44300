#include "Screen.h"

#include <cstdint>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "host/DesktopRunner.h"

using plat::host::DesktopRunner;

namespace screen {

namespace {

// The names looked up while the tree stays as it is, with what they found
// (any change of the tree, a name or a node freed starts the list again).
struct Found {
    const plat::Node* root;
    std::string name;
    plat::Node* node;
};
std::vector<Found> s_found;
uint64_t s_found_at = 0;  // the tree version of the list
constexpr size_t kFoundKept = 64;

}  // namespace

plat::Node* find(const std::string& name, plat::Node* root) {
    if (!root) root = plat::Director::getInstance()->getRunningScene();
    if (!root) return nullptr;
    if (s_found_at != plat::Node::getTreeVersion() || s_found.size() >= kFoundKept) {
        s_found.clear();
        s_found_at = plat::Node::getTreeVersion();
    }
    for (const Found& f : s_found)
        if (f.root == root && f.name == name) return f.node;
    plat::Node* node = root->findByName(name);
    s_found.push_back({root, name, node});
    return node;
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
