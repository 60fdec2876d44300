#pragma once
#include <string>

#include "engine/Types.h"

namespace plat {
class Node;
}

// What the player sees of the running scene, and its hands on it.
namespace screen {

// The named node under the root (the running scene by default); null when absent.
plat::Node* find(const std::string& name, plat::Node* root = nullptr);
// The centre of the node's content box on the screen.
plat::Vec2 centre(const plat::Node* node);
// A button (or any widget) that a tap at its centre would reach: shown with
// its ancestors, enabled and touch enabled.
bool pressable(const plat::Node* node);
// Taps the named button under the root when it is pressable.
bool press(const std::string& name, plat::Node* root = nullptr);
// Taps the screen point, or drags one finger from one point to another.
void tap(const plat::Vec2& point);
void drag(const plat::Vec2& from, const plat::Vec2& to);
// The phone's Back key.
void back();

}  // namespace screen
