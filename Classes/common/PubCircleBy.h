#pragma once
#include "engine/Action.h"
#include "engine/Types.h"

// Moves its target round a circle, clockwise from the top: one full turn
// over the duration at one update per engine frame.
class PubCircleBy : public plat::ActionInterval {
public:
    static PubCircleBy* create(float duration, const plat::Vec2& centre, float radius);
    bool init(float duration, const plat::Vec2& centre, float radius);

    void update(float t) override;

    float getAngleStep() const { return angle_step_; }

private:
    plat::Vec2 centre_;
    float radius_ = 0;
    float angle_step_ = 0;
    float counter_ = 1;
};
