#include "engine/ui/Layout.h"

namespace plat {
namespace ui {

Layout* Layout::create() { return createNode<Layout>(); }

bool Layout::init() {
    // Panels are placed by their lower-left corner.
    setAnchorPoint(Vec2::ZERO);
    return true;
}

Rect Layout::getClippingRect() const { return getNodeToWorldTransform().boundsOf(content_size_); }

void Layout::setBackGroundImage(const std::string& file, TextureResType) { bg_image_ = file; }

}  // namespace ui
}  // namespace plat
