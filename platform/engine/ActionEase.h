#pragma once
#include "engine/Action.h"

namespace plat {

// Wraps a timed action and reshapes its time: update(t) hands the inner
// action easeTime(t). Subclasses override easeTime().
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float easeTime(float t) const { return t; }
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionInterval* inner_ = nullptr;  // retained
};

// An easing with a rate (an exponent for EaseIn, EaseOut, EaseInOut).
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    void setRate(float r) { rate_ = r; }
    float getRate() const { return rate_; }

protected:
    float rate_ = 1;
};

// t^rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float easeTime(float t) const override;
    EaseIn* clone() const override;
};

// t^(1/rate).
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float easeTime(float t) const override;
    EaseOut* clone() const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float easeTime(float t) const override;
    EaseInOut* clone() const override;
};

#define PLAT_DECLARE_EASE(Name)                      \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        float easeTime(float t) const override;      \
        Name* clone() const override;                \
    };

PLAT_DECLARE_EASE(EaseSineIn)
PLAT_DECLARE_EASE(EaseSineOut)
PLAT_DECLARE_EASE(EaseSineInOut)
PLAT_DECLARE_EASE(EaseQuadraticActionIn)
PLAT_DECLARE_EASE(EaseQuadraticActionOut)
PLAT_DECLARE_EASE(EaseQuadraticActionInOut)
PLAT_DECLARE_EASE(EaseCubicActionIn)
// Overshoots a little past the end, then settles.
PLAT_DECLARE_EASE(EaseBackOut)

#undef PLAT_DECLARE_EASE

}  // namespace plat
