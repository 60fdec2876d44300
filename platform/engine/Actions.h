#pragma once
// All concrete actions and easing wrappers, and the interfaces some of them
// drive on their targets.

namespace plat {

class SpriteFrame;

// A node whose fill can be set in percent (radial progress, loading bar);
// ProgressTo and ProgressFromTo drive it.
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercent(float percent) = 0;
    virtual float getPercent() = 0;
};

// A node that shows one sprite frame at a time; Animate drives it.
class SpriteFrameTarget {
public:
    virtual ~SpriteFrameTarget() = default;
    virtual void setSpriteFrame(SpriteFrame* frame) = 0;
    virtual SpriteFrame* getSpriteFrame() = 0;
};

}  // namespace plat

#include "engine/ActionEase.h"
#include "engine/ActionsAnimate.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
