/*
 * Actions that bend the time of the interval action they wrap. The wrapper runs the clock: its
 * update() turns the linear t into easeTime(t) and hands that to the inner action, which is
 * started, updated and stopped through the wrapper but not stepped by it. Each create() goes
 * through wrap(), and an easing needs a successful init before it is started, since start, update
 * and stop all use inner_.
 */
#include "engine/ActionEase.h"

#include <cmath>

namespace plat {

namespace {
constexpr float kPi = 3.14159265358979f;

// A failed init deletes the object directly: it has not been handed to autorelease() yet, so
// nothing else would release it.
template <class T>
T* wrap(ActionInterval* action) {
    auto* e = new T();
    if (!e->initWithAction(action)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

template <class T>
T* wrap(ActionInterval* action, float rate) {
    auto* e = new T();
    if (!e->initWithAction(action, rate)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}
}  // namespace

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // Retained before the old one is released, so that passing the action already held cannot free
    // it in between.
    action->retain();
    if (inner_) inner_->release();
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends stay exact whatever the curve.
    if (t <= 0.0f) inner_->update(0.0f);
    else if (t >= 1.0f) inner_->update(1.0f);
    else inner_->update(easeTime(t));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return wrap<EaseIn>(action, rate); }
float EaseIn::easeTime(float t) const { return std::pow(t, rate_); }
EaseIn* EaseIn::clone() const {
    ActionInterval* c = inner_->clone();
    return c ? create(c, rate_) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return wrap<EaseOut>(action, rate); }
float EaseOut::easeTime(float t) const { return std::pow(t, 1.0f / rate_); }
EaseOut* EaseOut::clone() const {
    ActionInterval* c = inner_->clone();
    return c ? create(c, rate_) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return wrap<EaseInOut>(action, rate); }
// Two mirrored halves that meet at 0.5. With rate 2, t 0.25 doubles to 0.5 and gives 0.125, while
// 0.75 doubles to 1.5 and gives 0.875.
float EaseInOut::easeTime(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}
EaseInOut* EaseInOut::clone() const {
    ActionInterval* c = inner_->clone();
    return c ? create(c, rate_) : nullptr;
}

// The body is one macro argument, so a comma outside parentheses in it would split it.
#define PLAT_DEFINE_EASE(Name, body)                                           \
    Name* Name::create(ActionInterval* action) { return wrap<Name>(action); }   \
    float Name::easeTime(float t) const body                                    \
    Name* Name::clone() const {                                                 \
        ActionInterval* c = inner_->clone();                                    \
        return c ? create(c) : nullptr;                                         \
    }

// The curves' results are not clamped: EaseBackOut turns 0.5 into about 1.088, so an inner
// update() can receive t above 1.
PLAT_DEFINE_EASE(EaseSineIn, { return 1.0f - std::cos(t * kPi / 2); })
PLAT_DEFINE_EASE(EaseSineOut, { return std::sin(t * kPi / 2); })
PLAT_DEFINE_EASE(EaseSineInOut, { return -0.5f * (std::cos(kPi * t) - 1.0f); })
PLAT_DEFINE_EASE(EaseQuadraticActionIn, { return t * t; })
PLAT_DEFINE_EASE(EaseQuadraticActionOut, { return -t * (t - 2.0f); })
PLAT_DEFINE_EASE(EaseQuadraticActionInOut, {
    t *= 2;
    if (t < 1) return 0.5f * t * t;
    t -= 1;
    return -0.5f * (t * (t - 2.0f) - 1.0f);
})
PLAT_DEFINE_EASE(EaseCubicActionIn, { return t * t * t; })
PLAT_DEFINE_EASE(EaseBackOut, {
    constexpr float overshoot = 1.70158f;
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
})

#undef PLAT_DEFINE_EASE

}  // namespace plat
