#include "engine/ui/Layout.h"

#include <algorithm>

namespace plat {
namespace ui {

Layout* Layout::create() { return createNode<Layout>(); }

bool Layout::init() {
    // Panels are placed by their lower-left corner.
    setAnchorPoint(Vec2::ZERO);
    return true;
}

Rect Layout::getClippingRect() const {
    AffineTransform t = getNodeToWorldTransform();
    Vec2 pts[4] = {t.apply({0, 0}), t.apply({content_size_.width, 0}), t.apply({0, content_size_.height}),
                   t.apply({content_size_.width, content_size_.height})};
    float minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (auto& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    return Rect(minx, miny, maxx - minx, maxy - miny);
}

void Layout::setBackGroundImage(const std::string& file, TextureResType) { bg_image_ = file; }

}  // namespace ui
}  // namespace plat
