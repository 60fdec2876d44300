/*
 * Shows one picture and takes its size from it: loadTexture records the name and builds the
 * renderer, and both a load and a new texture rectangle refresh the content size.
 */
#include "engine/ui/ImageView.h"

namespace plat {
namespace ui {

ImageView* ImageView::create() { return createNode<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* v = create();
    v->loadTexture(file, type);
    return v;
}

bool ImageView::init() {
    ignore_size_ = true;
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    file_ = file;
    type_ = type;
    renderer_ = makeRenderer(file, type);
    // A missing picture leaves the previous content size in place.
    if (renderer_) updateContentSizeFromRenderer();
}

void ImageView::setTextureRect(const Rect& r) {
    if (!renderer_) return;
    renderer_->setTextureRect(r);
    updateContentSizeFromRenderer();
}

Size ImageView::getVirtualRendererSize() const {
    // Without a renderer the widget's present size stands in.
    return renderer_ ? renderer_->getContentSize() : content_size_;
}

}  // namespace ui
}  // namespace plat
