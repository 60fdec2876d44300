#pragma once
#include <string>

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

// What a screen test asks of the running scene, the way a player sees it.
namespace testsupport {

// The named node (below the root, else the running scene) when it is on show.
inline plat::Node* shownNode(const std::string& name, plat::Node* root = nullptr) {
    plat::Node* n = findNode(name, root);
    return n && n->isVisibleInTree() ? n : nullptr;
}
// Taps the named node when it is on show; false when it is not.
inline bool tapShown(const std::string& name, plat::Node* root = nullptr) {
    plat::Node* n = shownNode(name, root);
    if (n) tapNode(n);
    return n != nullptr;
}
// The text of a label, text widget or button title; "<none>" when there is none.
inline std::string textOf(const std::string& name, plat::Node* root = nullptr) {
    plat::Node* n = findNode(name, root);
    if (auto* text = dynamic_cast<plat::ui::Text*>(n)) return text->getString();
    if (auto* label = dynamic_cast<plat::ui::TextBMFont*>(n)) return label->getString();
    if (auto* button = dynamic_cast<plat::ui::Button*>(n)) return button->getTitleText();
    return "<none>";
}
// The parent's first child of the type; null when none.
template <class T>
T* childOf(plat::Node* parent) {
    if (!parent) return nullptr;
    for (plat::Node* c : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

}  // namespace testsupport
