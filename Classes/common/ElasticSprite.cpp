/*
 * Makes a sprite's scale swing by adding a small sine and cosine term to a remembered base scale.
 * The scale setters record the base and apply it; update() then writes the swung scale on each
 * frame while bouncing is on.
 */
#include "common/ElasticSprite.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// Shared by the three factories: a sprite whose init fails is deleted and null returned, otherwise
// it is handed over autoreleased.
template <class F>
ElasticSprite* make(F init) {
    auto* sprite = new ElasticSprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

ElasticSprite* ElasticSprite::create(const std::string& file) {
    return make([&](ElasticSprite* s) { return s->initWithFile(file); });
}

ElasticSprite* ElasticSprite::createWithSpriteFrame(plat::SpriteFrame* frame) {
    return make([&](ElasticSprite* s) { return s->initWithSpriteFrame(frame); });
}

ElasticSprite* ElasticSprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](ElasticSprite* s) { return s->initWithSpriteFrameName(name); });
}

void ElasticSprite::setScale(float s) {
    base_scale_x_ = base_scale_y_ = s;
    Sprite::setScale(s);
}

void ElasticSprite::setScale(float x, float y) {
    base_scale_x_ = x;
    base_scale_y_ = y;
    Sprite::setScale(x, y);
}

void ElasticSprite::setScaleX(float x) {
    base_scale_x_ = x;
    Sprite::setScaleX(x);
}

void ElasticSprite::setScaleY(float y) {
    base_scale_y_ = y;
    Sprite::setScaleY(y);
}

void ElasticSprite::setBounceEnable(bool enable) {
    if (enable == bounce_enabled_) return;
    bounce_enabled_ = enable;
    if (enable) {
        scheduleUpdate();
    } else {
        phase_ = 0;
        unscheduleUpdate();
    }
}

void ElasticSprite::setBounceFrequency(float frequency) {
    if (frequency != bounce_frequency_) bounce_frequency_ = frequency;
}

void ElasticSprite::setBounceAmplitude(float amplitude) {
    if (amplitude != bounce_amplitude_) bounce_amplitude_ = amplitude;
}

void ElasticSprite::onEnter() {
    Sprite::onEnter();
    // Bouncing is on by default without a call to setBounceEnable, so the updates are scheduled
    // here.
    if (bounce_enabled_) scheduleUpdate();
}

void ElasticSprite::update(float dt) {
    if (!bounce_enabled_) return;
    // Goes to the base class setter, because this class's own would store the swung scale as the
    // new base and the sprite would grow frame by frame. With base 1 and amplitude 0.002 the scale
    // runs from 1.0014 to 1.0026.
    Sprite::setScale(base_scale_x_ + bounce_amplitude_ * (1 + 0.3f * std::sin(phase_)),
                     base_scale_y_ + bounce_amplitude_ * (1 + 0.3f * std::cos(phase_)));
    // The frequency is in radians per second: at 0.3 a full swing takes about 21 s.
    phase_ += dt * bounce_frequency_;
    if (phase_ > 5 * kPi) phase_ -= 5 * kPi;
}
