#pragma once
#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace plat {

// A rectangle of a texture, as a sprite-sheet frame list describes it.
// The rectangle is in texture pixels (one point per pixel); for a rotated
// frame it keeps the sprite's own (unrotated) width and height.
class SpriteFrame : public Ref {
public:
    // Autoreleased; nullptr for a null texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    SpriteFrame() = default;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    // Offset of the trimmed rectangle's centre from the original's centre.
    const Vec2& getOffset() const { return offset_; }
    // Size before trimming.
    const Size& getOriginalSize() const { return original_size_; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size original_size_;
};

}  // namespace plat
