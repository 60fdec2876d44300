#pragma once
#include <string>

namespace plat {
class Label;
class Node;
}  // namespace plat

// Digit labels from the game's number pictures.
class NMStar {
public:
    // A digit label of the kind, scaled to width x height, centred at (x, y)
    // and added to the parent at z. The text is left to the caller.
    static plat::Label* of_create_number(const std::string& kind, plat::Node* parent, float x, float y,
                                         float width, float height, int z_order);
};
