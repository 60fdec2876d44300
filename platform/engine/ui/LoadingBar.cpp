/*
 * Stores a progress bar's picture and its percentage, taking the content size from the picture
 * when one loads.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

namespace plat {
namespace ui {

LoadingBar* LoadingBar::create() { return createNode<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& texture, float percentage) {
    return create(texture, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& texture, TextureResType type, float percentage) {
    LoadingBar* b = create();
    // The texture goes first, but the order is free: loading does not touch percent_.
    b->loadTexture(texture, type);
    b->setPercent(percentage);
    return b;
}

bool LoadingBar::init() {
    ignore_size_ = true;
    return true;
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType type) {
    file_ = texture;
    renderer_ = makeRenderer(texture, type);
    if (renderer_) updateContentSizeFromRenderer();
}

// Kept within 0 to 100: 130 is stored as 100 and -5 as 0. With this argument order NaN also ends
// up as 0.
void LoadingBar::setPercent(float percent) { percent_ = std::min(100.0f, std::max(0.0f, percent)); }

Size LoadingBar::getVirtualRendererSize() const {
    return renderer_ ? renderer_->getContentSize() : content_size_;
}

}  // namespace ui
}  // namespace plat
