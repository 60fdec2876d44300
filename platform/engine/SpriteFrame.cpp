/*
 * Makes autoreleased frames that hold a texture together with the region, rotation and trimming of
 * one picture in it. Creation fails only for a null texture, and the rectangle is stored without
 * being checked against the texture's size.
 */
#include "engine/SpriteFrame.h"

namespace plat {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: no offset, and the original size equals the rectangle's.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                  const Vec2& offset, const Size& originalSize) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    original_size_ = originalSize;
    return true;
}

}  // namespace plat
