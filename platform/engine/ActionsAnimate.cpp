/*
 * Shows the sprite frames of an Animation one after another on a node. Animate takes its total
 * duration from the animation at init, and update() turns t into a loop and frame index, touching
 * the target only when that position changes. From start to stop it keeps the target's frame
 * interface and the frame first shown, which stop() may put back.
 */
#include "engine/ActionsAnimate.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace plat {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // Null frames are left out, so update() can count on every entry.
    if (frame) frames_.emplace_back(frame);
}

Animation* Animation::clone() const {
    Animation* a = create();
    a->frames_ = frames_;
    a->delay_ = delay_;
    a->loops_ = loops_;
    a->restore_ = restore_;
    return a;
}

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    if (!a->initWithAnimation(animation)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    // A loop count of 0 plays once, here and in update().
    unsigned loops = std::max(1u, animation->getLoops());
    return initWithDuration(animation->getDuration() * static_cast<float>(loops));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On a node without this interface the action still runs its time but shows nothing.
    frame_target_ = dynamic_cast<SpriteFrameTarget*>(target);
    original_ = frame_target_ ? frame_target_->getSpriteFrame() : nullptr;
    // No position is ever -1, so the first update() sets a frame.
    shown_ = -1;
}

void Animate::stop() {
    if (frame_target_ && original_ && animation_->getRestoreOriginalFrame()) frame_target_->setSpriteFrame(original_.get());
    frame_target_ = nullptr;
    original_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!frame_target_) return;
    const auto& frames = animation_->getFrames();
    const long n = static_cast<long>(frames.size());
    if (n == 0) return;
    const long loops = static_cast<long>(std::max(1u, animation_->getLoops()));
    const double delay = animation_->getDelayPerUnit();
    // The last frame of the last loop, kept at t = 1 or when there is no delay to divide by.
    long loop = loops - 1, index = n - 1;
    if (t < 1.0f && delay > 0) {
        // Frame boundaries count as reached within the time epsilon.
        const double time = static_cast<double>(t) * duration_ + TIME_EPSILON;
        // With 4 frames, 0.1 s delay and 2 loops, t = 0.7 is 0.56 s: unit 5, so loop 1, index 1.
        long unit = static_cast<long>(std::floor(time / delay));
        loop = std::min(loops - 1, unit / n);
        index = std::min(n - 1, unit - loop * n);
    }
    long shown = loop * n + index;
    if (shown == shown_) return;
    shown_ = shown;
    frame_target_->setSpriteFrame(frames[static_cast<size_t>(index)].get());
}

Animate* Animate::clone() const { return create(animation_->clone()); }

}  // namespace plat
