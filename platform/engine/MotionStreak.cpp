/*
 * Records the trail of a node as a list of its positions. Entering the scene schedules update(),
 * which adds points by distance alone; the fade time is stored but does not shorten the trail.
 */
#include "engine/MotionStreak.h"

#include "engine/Sprite.h"

namespace plat {

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& path) {
    auto* m = new MotionStreak();
    m->initWithFade(fade, minSeg, stroke, color, loadTextureIfPresent(path));
    // Set after initWithFade(), which stores the texture's own path, so that the requested name
    // wins and is kept even without a texture.
    m->texture_file_ = path;
    m->autorelease();
    return m;
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    auto* m = new MotionStreak();
    m->initWithFade(fade, minSeg, stroke, color, texture);
    m->autorelease();
    return m;
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture) {
    fade_ = fade;
    min_seg_ = minSeg;
    stroke_ = stroke;
    texture_ = texture;
    if (texture) texture_file_ = texture->getPath();
    setColor(color);
    setIgnoreAnchorPointForPosition(true);
    return true;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float) {
    const Vec2& p = getPosition();
    // Measured from the last kept point, so small steps add up: with a minimum of 3, moving from x
    // = 0 to 2 adds nothing, then 4 is added.
    if (!points_.empty() && points_.back().distance(p) < min_seg_) return;
    if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
    points_.push_back(p);
}

}  // namespace plat
