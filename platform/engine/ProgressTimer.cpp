/*
 * Keeps a sprite and how much of it to show; setSprite() takes the content size from the sprite at
 * that moment, so a sprite resized later needs setSprite() again to be matched.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

namespace plat {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = new ProgressTimer();
    p->initWithSprite(sprite);
    p->autorelease();
    return p;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return sprite != nullptr;
}

void ProgressTimer::setPercentage(float p) { percentage_ = std::min(100.0f, std::max(0.0f, p)); }

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

}  // namespace plat
