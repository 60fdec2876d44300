/*
 * Moves a node along a circle by counting updates rather than reading the elapsed fraction, so
 * init turns the duration and the engine's frame interval into a fixed angle for each update.
 */
#include "common/PubCircleBy.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Node.h"

PubCircleBy* PubCircleBy::create(float duration, const plat::Vec2& centre, float radius) {
    auto* action = new PubCircleBy();
    if (!action->init(duration, centre, radius)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool PubCircleBy::init(float duration, const plat::Vec2& centre, float radius) {
    if (!initWithDuration(duration)) return false;
    centre_ = centre;
    radius_ = radius;
    const double interval = plat::Director::getInstance()->getAnimationInterval();
    const double updates = interval > 0 ? duration / interval : 0;
    // At 1/60 s a frame, a 2 s action gets 120 updates of 3 degrees each. A zero interval or
    // duration gives a step of 0.
    angle_step_ = updates > 0 ? static_cast<float>(2 * 3.14159265358979 / updates) : 0;
    counter_ = 1;
    return true;
}

void PubCircleBy::update(float /*t*/) {
    const float angle = angle_step_ * counter_;
    if (target_) {
        target_->setPosition(centre_.x + radius_ * std::sin(angle), centre_.y + radius_ * std::cos(angle));
    }
    counter_ += 1;
}
