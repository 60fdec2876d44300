#pragma once
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace plat {

class SpriteFrameTarget;

// Sprite frames shown one after another, each for `delay per unit` seconds,
// `loops` times over.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);  // null frames are ignored
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    void setDelayPerUnit(float d) { delay_ = d; }
    float getDelayPerUnit() const { return delay_; }
    // Loops of 0 count as 1.
    void setLoops(unsigned n) { loops_ = n; }
    unsigned getLoops() const { return loops_; }
    // Put the frame the target had back when the animation stops.
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // One loop, in seconds.
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }
    Animation* clone() const;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Plays an Animation on a SpriteFrameTarget (any other node is left alone).
// Frame i shows from i x delay into each loop; the last frame stays at the end.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);  // nullptr for a null animation
    Animate() = default;
    bool initWithAnimation(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animation* getAnimation() const { return animation_.get(); }

protected:
    RefPtr<Animation> animation_;
    SpriteFrameTarget* frame_target_ = nullptr;
    RefPtr<SpriteFrame> original_;
    long shown_ = -1;  // loop x frames + frame of the last frame set
};

}  // namespace plat
