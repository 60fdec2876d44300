#pragma once
#include <limits>
#include <vector>

#include "engine/Action.h"
#include "engine/SmallVector.h"
#include "engine/Types.h"

namespace plat {

class ProgressTarget;

// --- composition ------------------------------------------------------------

// Runs its actions one after another. An instant action acts on the frame
// where the time before it has passed, once; the time is kept whole so a
// long chain of steps does not drift. Driven through update(t) (by an
// easing), only t == 1 ends it, and an eased time past 1 reaches the last
// timed action as it is.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(FiniteTimeAction* const* actions, size_t count);
    // Sequence::create(a, b, c) or, in the old style, (a, b, c, nullptr).
    // Null entries are skipped.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        FiniteTimeAction* const list[] = {first, more...};
        return create(list, 1 + sizeof...(more));
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create(a, b); }

    Sequence() = default;
    ~Sequence() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool init(FiniteTimeAction* const* actions, size_t count);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool step(float dt) override;
    void update(float t) override;
    Sequence* clone() const override;
    const SmallVector<FiniteTimeAction*, 6>& getActions() const { return actions_; }

protected:
    // Brings the sequence to `time` seconds; `end` finishes every action.
    void advance(double time, bool end);

    SmallVector<FiniteTimeAction*, 6> actions_;  // retained
    SmallVector<double, 6> starts_;              // start time of each action
    size_t current_ = 0;
    bool current_started_ = false;
    unsigned run_ = 0;  // changes when started or stopped; ends a loop a callback interrupted
    // Set where advance() leaves the current action running: until a step's
    // time (plus the epsilon) reaches fast_until_, it is the running timed
    // action's own time (from fast_start_, fast_length_ long) or, for a wait,
    // nothing at all. Cleared whenever the current action may change.
    double fast_until_ = -std::numeric_limits<double>::infinity();
    double fast_start_ = 0, fast_length_ = 0;
    bool fast_last_ = false;
    bool fast_idle_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(FiniteTimeAction* const* actions, size_t count);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        FiniteTimeAction* const list[] = {first, more...};
        return create(list, 1 + sizeof...(more));
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create(a, b); }

    Spawn() = default;
    ~Spawn() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool init(FiniteTimeAction* const* actions, size_t count);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool step(float dt) override;
    void update(float t) override;
    Spawn* clone() const override;

protected:
    void advance(double time, bool end);

    SmallVector<FiniteTimeAction*, 4> actions_;  // retained
    SmallVector<char, 4> finished_;
    unsigned run_ = 0;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    Repeat() = default;
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool step(float dt) override;
    void update(float t) override;
    Repeat* clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned getTimes() const { return times_; }

protected:
    void advance(double time, bool end);

    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 0;
    unsigned completed_ = 0;
    bool inner_started_ = false;
    unsigned run_ = 0;
};

// Runs an action again and again; never done. A repetition that ends
// mid-frame hands the rest of the frame's time to the next one. An inner
// action without duration runs once per frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    RepeatForever() = default;
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionInterval* inner_ = nullptr;  // retained
    double cycle_time_ = 0;            // time into the current repetition
    unsigned run_ = 0;
};

// Waits. Its update() does nothing (a subclass that acts there clears idle_).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime() { idle_ = true; }
    DelayTime* clone() const override;
};

// --- movement -----------------------------------------------------------------

// Relative moves add up with other movement of the target while they run.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    bool initWithDuration(float d, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

protected:
    Vec2 delta_;
    Vec2 start_;      // moved along with outside movement
    Vec2 previous_;   // position written by the last update
    Vec2 origin_;     // start position at start
    bool snap_ = false;
    Vec2 end_;        // exact end when nothing else moved the target
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& pos);
    bool initWithDuration(float d, const Vec2& pos);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;

protected:
    Vec2 to_;
};

// Jumps `jumps` times of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;

protected:
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 0;
    Vec2 start_, previous_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& pos, float height, int jumps);
    bool initWithDuration(float d, const Vec2& pos, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;

protected:
    Vec2 to_;
};

// A cubic Bezier curve: from the start through two control points to the end.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// The points are relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float d, const BezierConfig& c);
    bool initWithDuration(float d, const BezierConfig& c);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    // Point of the cubic curve a-b-c-d at t.
    static float bezierAt(float a, float b, float c, float d, float t);

protected:
    BezierConfig config_;  // as given
    BezierConfig offsets_; // relative to the start, used by update()
    Vec2 start_, previous_, origin_;
    bool snap_ = false;
    Vec2 end_;
};

// The points are in the target's parent space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float d, const BezierConfig& c);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;
};

// --- scale, rotation ---------------------------------------------------------

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s);
    static ScaleTo* create(float d, float sx, float sy);
    bool initWithDuration(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float to_x_ = 1, to_y_ = 1;
    float start_x_ = 1, start_y_ = 1;
    float end_x_ = 1, end_y_ = 1;
};

// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s);
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
};

// Turns the short way round to an angle (degrees, clockwise).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float angle);
    bool initWithDuration(float d, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    float to_ = 0;
    float start_ = 0, end_ = 0;
};

// Turns by an angle, or by three angles for a 3D rotation.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float angle);
    static RotateBy* create(float d, const Vec3& angles);
    bool initWithDuration(float d, float angle);
    bool initWithDuration(float d, const Vec3& angles);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

protected:
    bool is3d_ = false;
    float delta_ = 0, start_ = 0;
    Vec3 delta3d_, start3d_;
};

// --- look -----------------------------------------------------------------------

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    bool initWithDuration(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float d, const Color3B& c);
    bool initWithDuration(float d, const Color3B& c);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    Color3B to_, from_;
};

// Adds to each channel of the colour at start (results are kept in 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    bool initWithDuration(float d, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;

protected:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// Animates the content size (clipped panels grow and shrink with it).
class ResizeTo : public ActionInterval {
public:
    static ResizeTo* create(float d, const Size& size);
    bool initWithDuration(float d, const Size& size);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ResizeTo* clone() const override;

protected:
    Size to_, from_;
};

// Moves a ProgressTarget's percent from its value at start to `to`. On any
// other node it does nothing.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float d, float percent);
    bool initWithDuration(float d, float percent);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ProgressTo* clone() const override;

protected:
    float to_ = 100, from_ = 0;
    ProgressTarget* progress_ = nullptr;
};

class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float d, float from, float to);
    bool initWithDuration(float d, float from, float to);
    void startWithTarget(Node* target) override;
    ProgressFromTo* clone() const override;

protected:
    float given_from_ = 0;
};

}  // namespace plat
