/*
 * Changes a node over time: composite actions run child actions in order, together or repeatedly,
 * and leaf actions set one property from a fraction t. Leaf actions read the node's state in
 * startWithTarget() and compute from it in update(), so starting must come first. Sequence, Spawn
 * and Repeat turn a fraction or elapsed seconds into a time for advance(), which updates and stops
 * the children. A child may stop or restart its composite from inside a call, so the composites
 * change run_ on each start and stop and compare it after such calls.
 */
#include "engine/ActionsInterval.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace plat {

namespace {
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

// Builds an action through whichever initWithDuration() overload fits the arguments. The object is
// deleted directly on failure because it has not been autoreleased yet; callers then get nullptr.
template <class T, class... Args>
T* make(Args&&... args) {
    auto* a = new T();
    if (!a->initWithDuration(std::forward<Args>(args)...)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

// Written with two products so that t = 1 gives exactly b, which a + (b - a) * t would not
// guarantee in floats. t is not clamped: from 0 to 10, t = 1.1 gives 11.
float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

// Eased times can leave the range 0 to 1, and converting a float outside 0 to 255 to a byte is
// undefined, hence the clamp. From 0 to 200, t = 1.5 gives 300 and is stored as 255.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(a, b, t));
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)));
}

constexpr double kEps = Action::TIME_EPSILON;
// As a limit for the fast path in Sequence::step() this makes the comparison false for every
// finite time, so the next step takes the full route through advance().
constexpr double kNever = -std::numeric_limits<double>::infinity();

// Copies of every action, or nothing when one cannot be copied.
template <class List>
bool cloneAll(const List& in, std::vector<FiniteTimeAction*>& out) {
    for (FiniteTimeAction* a : in) {
        FiniteTimeAction* c = a->clone();
        // Copies already in the list are not released here: the clones made in this file are
        // autoreleased, so the pool drops them.
        if (!c) return false;
        out.push_back(c);
    }
    return true;
}
}  // namespace

// --- Sequence ---------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return create(actions.data(), actions.size());
}

Sequence* Sequence::create(FiniteTimeAction* const* actions, size_t count) {
    auto* s = new Sequence();
    s->init(actions, count);
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) { return init(actions.data(), actions.size()); }

// Takes a reference to each non-null action and records when it begins, as the sum of the
// durations before it. Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3. Null entries
// are skipped, so actions_ and starts_ keep matching indexes.
bool Sequence::init(FiniteTimeAction* const* actions, size_t count) {
    for (FiniteTimeAction* a : actions_) a->release();
    actions_.clear();
    starts_.clear();
    fast_until_ = kNever;
    actions_.reserve(count);
    starts_.reserve(count);
    double t = 0;
    for (size_t i = 0; i < count; ++i) {
        FiniteTimeAction* a = actions[i];
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        starts_.push_back(t);
        t += a->getDuration();
    }
    return initWithDuration(static_cast<float>(t));
}

// Starts no child yet. advance() starts each one when its turn comes, so that a MoveTo, for
// example, measures from where the previous action left the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    current_ = 0;
    current_started_ = false;
    fast_until_ = kNever;
}

void Sequence::stop() {
    ++run_;
    fast_until_ = kNever;
    if (current_started_ && current_ < actions_.size()) {
        // Cleared before the call so that a nested stop() coming from the child does not stop it a
        // second time.
        current_started_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

// Adds the frame time and picks one of two routes. While the current child is known to be still
// running, only its update() is needed; otherwise advance() handles children that end or begin in
// this frame.
bool Sequence::step(float dt) {
    elapsed_ += dt;
    const double time = elapsed_;
    // Most frames fall inside the running timed action: it only moves on
    // (as advance() would move it), and a wait does nothing.
    if (time + kEps < fast_until_ && target_) {
        // A waiting child needs no update, and fast_until_ lies no later than the end of the
        // sequence, so it cannot be done yet.
        if (fast_idle_) return false;
        // Same arithmetic as at the end of advance(), with the cached start and length; the two
        // must stay in step. A child that starts at 1 and lasts 2 gets 0.25 at time 1.5.
        const double local = std::max(0.0, (time - fast_start_) / fast_length_);
        actions_[current_]->update(static_cast<float>(fast_last_ ? local : std::min(1.0, local)));
        return ActionInterval::isDone();
    }
    const bool end = time + kEps >= duration_;
    // At the end the time is set to the exact duration, and the flag makes advance() finish every
    // remaining child whatever rounding did to the start times.
    advance(end ? duration_ : time, end);
    return ActionInterval::isDone();
}

// Used when something else drives the sequence by fraction. Only exactly 1 counts as the end: an
// easing that passes 1 and comes back must not finish the last child early.
void Sequence::update(float t) { advance(static_cast<double>(t) * duration_, t == 1.0f); }

// Out of line: step() stays small for its common frame.
__attribute__((noinline)) void Sequence::advance(double time, bool end) {
    // Compared after each call into a child that is followed by more work here. A different value
    // means the sequence was stopped or restarted meanwhile, so the indexes and flags belong to
    // another run and must not be touched.
    const unsigned run = run_;
    fast_until_ = kNever;
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction* a = actions_[current_];
        if (!current_started_) {
            // Set before the call so that a stop() from inside the child's start still stops that
            // child.
            current_started_ = true;
            a->startWithTarget(target_);
            if (run != run_) return;
        }
        const double start = starts_[current_];
        const double d = a->getDuration();
        // The last timed action ends with the sequence and takes an eased
        // time past 1 (an overshoot) as it is.
        const bool last = current_ + 1 == actions_.size();
        // Keeps a timed last child from being finished by time alone. With a duration of 2 and an
        // eased time of 2.1, it gets the overshoot instead of a final update(1) and stop().
        const bool hold = last && d > 0 && !end;
        if (end || (!hold && time + kEps >= start + d)) {
            // A child gets its final state even when one frame skips right over it. With durations
            // 1, 0 and 2 and a first step of 1.5 seconds, the first two children are started,
            // updated with 1 and stopped, then the third is updated with 0.25.
            a->update(1.0f);
            if (run != run_) return;
            // The child is marked as left behind before its stop() runs, so a stop() of the
            // sequence from in there does not reach it again.
            current_started_ = false;
            ++current_;
            a->stop();
            if (run != run_) return;
            continue;
        }
        if (d <= 0) return;  // an instant not reached yet (eased time went back)
        // Until the sequence or this action ends, steps only move it on.
        fast_until_ = last ? static_cast<double>(duration_) : std::min(static_cast<double>(duration_), start + d);
        // The cache is filled before a->update() is called. That call may stop or restart the
        // sequence, which resets fast_until_, and writing the cache afterwards would undo the
        // reset.
        fast_start_ = start;
        fast_length_ = d;
        fast_last_ = last;
        fast_idle_ = a->isIdle();
        if (fast_idle_) return;  // a wait
        double local = std::max(0.0, (time - start) / d);
        a->update(static_cast<float>(last ? local : std::min(1.0, local)));
        return;
    }
}

// Gives nullptr if one child cannot be copied, rather than a sequence with a gap. The copy starts
// with fresh running state.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    if (!cloneAll(actions_, copies)) return nullptr;
    return create(copies);
}

// --- Spawn --------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return create(actions.data(), actions.size()); }

Spawn* Spawn::create(FiniteTimeAction* const* actions, size_t count) {
    auto* s = new Spawn();
    s->init(actions, count);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) { return init(actions.data(), actions.size()); }

// Retains the non-null actions and takes the longest duration as its own, so durations 1 and 2
// give 2, where a sequence would give 3.
bool Spawn::init(FiniteTimeAction* const* actions, size_t count) {
    for (FiniteTimeAction* a : actions_) a->release();
    actions_.clear();
    actions_.reserve(count);
    float d = 0;
    for (size_t i = 0; i < count; ++i) {
        FiniteTimeAction* a = actions[i];
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        d = std::max(d, a->getDuration());
    }
    finished_.assign(actions_.size(), 0);
    return initWithDuration(d);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned run = ++run_;
    // All children count as finished until their own start is reached. If one of them stops the
    // spawn while starting, stop() then leaves alone the later ones that never started.
    finished_.assign(actions_.size(), 1);
    for (size_t i = 0; i < actions_.size(); ++i) {
        finished_[i] = 0;
        actions_[i]->startWithTarget(target);
        if (run != run_) return;
    }
}

void Spawn::stop() {
    ++run_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        // Marked first so that a nested stop() skips this child.
        finished_[i] = 1;
        actions_[i]->stop();
    }
    ActionInterval::stop();
}

bool Spawn::step(float dt) {
    elapsed_ += dt;
    bool end = elapsed_ + kEps >= duration_;
    advance(end ? duration_ : elapsed_, end);
    return ActionInterval::isDone();
}

void Spawn::update(float t) { advance(static_cast<double>(t) * duration_, t == 1.0f); }

// Feeds the same time to each unfinished child, scaled by that child's own length. With durations
// 1 and 2 at time 1.5, the first gets update(1) and stop(), the second gets 0.75. An instant child
// has length 0 and so acts on the first call with a time of 0 or more.
void Spawn::advance(double time, bool end) {
    const unsigned run = run_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const double d = a->getDuration();
        // The longest actions end with the spawn (and keep an overshoot).
        const bool hold = d > 0 && d >= duration_ && !end;
        if (end || (!hold && time + kEps >= d)) {
            a->update(1.0f);
            if (run != run_) return;
            finished_[i] = 1;
            a->stop();
            if (run != run_) return;
        } else if (d > 0) {
            double local = std::max(0.0, time / d);
            a->update(static_cast<float>(hold ? local : std::min(1.0, local)));
            if (run != run_) return;
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    if (!cloneAll(actions_, copies)) return nullptr;
    return create(copies);
}

// --- Repeat ---------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    if (!r->initWithAction(action, times)) {
        delete r;
        return nullptr;
    }
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    // Retained before the old action is released, so passing the action already held does not
    // destroy it.
    action->retain();
    if (inner_) inner_->release();
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    completed_ = 0;
    // With zero repetitions the child is never started, and stop() relies on this flag to know
    // that.
    inner_started_ = times_ > 0;
    if (inner_started_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    ++run_;
    if (inner_started_) {
        inner_started_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

bool Repeat::step(float dt) {
    elapsed_ += dt;
    bool end = elapsed_ + kEps >= duration_;
    advance(end ? duration_ : elapsed_, end);
    return ActionInterval::isDone();
}

void Repeat::update(float t) { advance(static_cast<double>(t) * duration_, t == 1.0f); }

// Repetition n, counted from 0, covers n x d to (n + 1) x d. With d = 0.5 and 3 repetitions, a
// first call at time 1.2 finishes two of them in the loop and updates the third with 0.4. A child
// of length 0 runs through all its repetitions in one call once the end flag is set.
void Repeat::advance(double time, bool end) {
    const unsigned run = run_;
    const double d = inner_->getDuration();
    while (completed_ < times_ && target_) {
        const double rep_start = completed_ * d;
        const bool last = completed_ + 1 == times_;
        const bool hold = last && d > 0 && !end;  // as in Sequence
        if (end || (!hold && time + kEps >= rep_start + d)) {
            inner_->update(1.0f);
            if (run != run_) return;
            // Between stopping one repetition and starting the next the child counts as not
            // running, so a stop() arriving in that gap does not stop it twice.
            inner_started_ = false;
            ++completed_;
            inner_->stop();
            if (run != run_) return;
            if (completed_ < times_) {
                inner_started_ = true;
                inner_->startWithTarget(target_);
                if (run != run_) return;
            }
            continue;
        }
        if (d <= 0) return;
        double local = std::max(0.0, (time - rep_start) / d);
        inner_->update(static_cast<float>(last ? local : std::min(1.0, local)));
        return;
    }
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = inner_->clone();
    return c ? create(c, times_) : nullptr;
}

// --- RepeatForever ------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    if (!r->initWithAction(action)) {
        delete r;
        return nullptr;
    }
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    if (inner_) inner_->release();
    inner_ = action;
    // The duration plays no part in ending this action: step() returns false on every path, so it
    // runs until it is stopped from outside.
    return initWithDuration(0);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    cycle_time_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    ++run_;
    inner_->stop();
    ActionInterval::stop();
}

// Lets the child step itself and restarts it when done. cycle_time_ is the time since the current
// repetition began, and carrying the surplus over keeps the rhythm from drifting. With a child of
// 0.5 seconds and a frame of 1.2, the loop restarts it twice and leaves it at 0.2.
bool RepeatForever::step(float dt) {
    const unsigned run = run_;
    const double d = inner_->getDuration();
    cycle_time_ += dt;
    bool inner_done = inner_->step(dt);
    if (run != run_) return false;
    while (target_ && inner_done) {
        inner_->stop();
        if (run != run_) return false;
        inner_->startWithTarget(target_);
        if (run != run_) return false;
        // A child with no length is done after every step and would keep this loop going for ever,
        // so it gets one repetition per frame.
        if (d <= kEps) {
            cycle_time_ = 0;
            return false;
        }
        // The rest of this frame belongs to the next repetition.
        cycle_time_ -= d;
        inner_done = inner_->step(static_cast<float>(cycle_time_));
        if (run != run_) return false;
    }
    return false;
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* c = inner_->clone();
    return c ? create(c) : nullptr;
}

// --- DelayTime ------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) { return make<DelayTime>(d); }
DelayTime* DelayTime::clone() const { return create(duration_); }

// --- MoveBy / MoveTo ------------------------------------------------------------------

MoveBy* MoveBy::create(float d, const Vec2& delta) { return make<MoveBy>(d, delta); }

// The offset is kept as given; where it is measured from is settled in startWithTarget().
bool MoveBy::initWithDuration(float d, const Vec2& delta) {
    delta_ = delta;
    return ActionInterval::initWithDuration(d);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = origin_ = target->getPosition();
    snap_ = false;
}

// Works together with others who move the node: whatever changed since the last update is added to
// the base. Starting at (0, 0) with offset (100, 0), a node at (50, 0) that someone shifts to (50,
// 10) goes to (60, 10) at t = 0.6. Two moves can thus run at once and add up.
void MoveBy::update(float t) {
    if (!target_) return;
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 p = start_ + delta_ * t;
    // Start plus offset may miss the goal by a rounding error, so a MoveTo lands on the exact
    // point. If the node was shifted meanwhile, start_ differs from origin_ and that shift is
    // kept.
    if (snap_ && t == 1.0f && start_ == origin_) p = end_;
    target_->setPosition(p);
    previous_ = p;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveTo* MoveTo::create(float d, const Vec2& pos) { return make<MoveTo>(d, pos); }

bool MoveTo::initWithDuration(float d, const Vec2& pos) {
    to_ = pos;
    return ActionInterval::initWithDuration(d);
}

// The base call has to come first, since it clears snap_. The offset is worked out again at every
// start, so a repeated MoveTo has a zero offset once the node is already there.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = to_ - target->getPosition();
    snap_ = true;
    end_ = to_;
}

MoveTo* MoveTo::clone() const { return create(duration_, to_); }

// --- JumpBy / JumpTo -----------------------------------------------------------------

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    return make<JumpBy>(d, delta, height, jumps);
}

bool JumpBy::initWithDuration(float d, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return ActionInterval::initWithDuration(d);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The fraction of the current hop, from 0 up to 1. The parabola 4 x frac x (1 - frac) is 0 at
    // both ends and 1 in the middle: with 2 jumps, t = 0.25 gives frac 0.5 and the full height. At
    // t = 1 frac is 0, so the node ends exactly on the offset.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    float x = delta_.x * t;
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + Vec2(x, y);
    target_->setPosition(p);
    previous_ = p;
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }

JumpTo* JumpTo::create(float d, const Vec2& pos, float height, int jumps) {
    return make<JumpTo>(d, pos, height, jumps);
}

bool JumpTo::initWithDuration(float d, const Vec2& pos, float height, int jumps) {
    to_ = pos;
    // The zero offset is a placeholder until startWithTarget() knows where the node is.
    return JumpBy::initWithDuration(d, Vec2::ZERO, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = to_ - target->getPosition();
}

JumpTo* JumpTo::clone() const { return create(duration_, to_, height_, jumps_); }

// --- BezierBy / BezierTo ----------------------------------------------------------------

float BezierBy::bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

BezierBy* BezierBy::create(float d, const BezierConfig& c) { return make<BezierBy>(d, c); }

bool BezierBy::initWithDuration(float d, const BezierConfig& c) {
    config_ = offsets_ = c;
    return ActionInterval::initWithDuration(d);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = origin_ = target->getPosition();
    offsets_ = config_;
    snap_ = false;
}

void BezierBy::update(float t) {
    if (!target_) return;
    const BezierConfig& c = offsets_;
    // The curve starts from 0 because it describes an offset from start_, which also absorbs moves
    // made by others, as in MoveBy.
    float x = bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t);
    float y = bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t);
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + Vec2(x, y);
    if (snap_ && t == 1.0f && start_ == origin_) p = end_;
    target_->setPosition(p);
    previous_ = p;
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierTo* BezierTo::create(float d, const BezierConfig& c) { return make<BezierTo>(d, c); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 s = target->getPosition();
    // config_ holds absolute points and stays untouched, so that restarts and clones work from the
    // original values; only offsets_ is made relative to the node.
    offsets_.endPosition = config_.endPosition - s;
    offsets_.controlPoint_1 = config_.controlPoint_1 - s;
    offsets_.controlPoint_2 = config_.controlPoint_2 - s;
    snap_ = true;
    end_ = config_.endPosition;
}

BezierTo* BezierTo::clone() const { return create(duration_, config_); }

// --- ScaleTo / ScaleBy ---------------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float s) { return make<ScaleTo>(d, s, s); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) { return make<ScaleTo>(d, sx, sy); }

bool ScaleTo::initWithDuration(float d, float sx, float sy) {
    to_x_ = sx;
    to_y_ = sy;
    return ActionInterval::initWithDuration(d);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_x_ = target->getScaleX();
    start_y_ = target->getScaleY();
    end_x_ = to_x_;
    end_y_ = to_y_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(start_x_, end_x_, t));
    target_->setScaleY(lerp(start_y_, end_y_, t));
}

ScaleTo* ScaleTo::clone() const { return create(duration_, to_x_, to_y_); }

ScaleBy* ScaleBy::create(float d, float s) { return make<ScaleBy>(d, s, s); }
ScaleBy* ScaleBy::create(float d, float sx, float sy) { return make<ScaleBy>(d, sx, sy); }

// Reuses the interpolation of ScaleTo and only changes the goal: a factor of 3 on a node at scale
// 2 ends at 6. The base call must run first because it reads the start scale and sets the plain
// goal.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    end_x_ = start_x_ * to_x_;
    end_y_ = start_y_ * to_y_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, to_x_, to_y_); }

// --- RotateTo / RotateBy ---------------------------------------------------------------------

RotateTo* RotateTo::create(float d, float angle) { return make<RotateTo>(d, angle); }

bool RotateTo::initWithDuration(float d, float angle) {
    to_ = angle;
    return ActionInterval::initWithDuration(d);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Start within one turn and go the short way (at most 180 degrees).
    start_ = std::fmod(target->getRotation(), 360.0f);
    // The remainder lies between -180 and 180. From 350 to 10 the difference -340 becomes 20, so
    // the node turns forward and ends at 370, the same direction as 10 but not the same number.
    float diff = std::remainder(to_ - start_, 360.0f);
    end_ = start_ + diff;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateTo* RotateTo::clone() const { return create(duration_, to_); }

RotateBy* RotateBy::create(float d, float angle) { return make<RotateBy>(d, angle); }
RotateBy* RotateBy::create(float d, const Vec3& angles) { return make<RotateBy>(d, angles); }

bool RotateBy::initWithDuration(float d, float angle) {
    is3d_ = false;
    delta_ = angle;
    return ActionInterval::initWithDuration(d);
}

bool RotateBy::initWithDuration(float d, const Vec3& angles) {
    is3d_ = true;
    delta3d_ = angles;
    return ActionInterval::initWithDuration(d);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    start3d_ = target->getRotation3D();
}

// Computes from the stored start angle without wrapping, so 720 makes two full turns. Unlike the
// moves, it overwrites rotation changes made by others between updates.
void RotateBy::update(float t) {
    if (!target_) return;
    if (is3d_) {
        target_->setRotation3D(Vec3(start3d_.x + delta3d_.x * t, start3d_.y + delta3d_.y * t,
                                    start3d_.z + delta3d_.z * t));
    } else {
        target_->setRotation(start_ + delta_ * t);
    }
}

RotateBy* RotateBy::clone() const { return is3d_ ? create(duration_, delta3d_) : create(duration_, delta_); }

// --- FadeTo / FadeIn / FadeOut ------------------------------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t opacity) { return make<FadeTo>(d, opacity); }

bool FadeTo::initWithDuration(float d, uint8_t opacity) {
    to_ = opacity;
    return ActionInterval::initWithDuration(d);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

// Fades from whatever opacity the node has at the start, not from 0, so a node that is already
// opaque shows no change.
FadeIn* FadeIn::create(float d) { return make<FadeIn>(d, static_cast<uint8_t>(255)); }
FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float d) { return make<FadeOut>(d, static_cast<uint8_t>(0)); }
FadeOut* FadeOut::clone() const { return create(duration_); }

// --- TintTo / TintBy -------------------------------------------------------------------------------

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) { return make<TintTo>(d, Color3B(r, g, b)); }
TintTo* TintTo::create(float d, const Color3B& c) { return make<TintTo>(d, c); }

bool TintTo::initWithDuration(float d, const Color3B& c) {
    to_ = c;
    return ActionInterval::initWithDuration(d);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

TintTo* TintTo::clone() const { return create(duration_, to_); }

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) { return make<TintBy>(d, dr, dg, db); }

bool TintBy::initWithDuration(float d, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return ActionInterval::initWithDuration(d);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    auto channel = [t](uint8_t from, int16_t delta) {
        // Computed from the start colour each time, so rounding does not pile up. The clamp cuts
        // the sum at the ends of the byte range: 200 plus 100 reaches 255 at t = 0.55 and stays
        // there.
        float v = std::round(static_cast<float>(from) + static_cast<float>(delta) * t);
        return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)));
    };
    target_->setColor(Color3B(channel(from_.r, dr_), channel(from_.g, dg_), channel(from_.b, db_)));
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

// --- ResizeTo ---------------------------------------------------------------------------------------

ResizeTo* ResizeTo::create(float d, const Size& size) { return make<ResizeTo>(d, size); }

bool ResizeTo::initWithDuration(float d, const Size& size) {
    to_ = size;
    return ActionInterval::initWithDuration(d);
}

void ResizeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getContentSize();
}

void ResizeTo::update(float t) {
    if (target_) target_->setContentSize(Size(lerp(from_.width, to_.width, t), lerp(from_.height, to_.height, t)));
}

ResizeTo* ResizeTo::clone() const { return create(duration_, to_); }

// --- ProgressTo / ProgressFromTo -----------------------------------------------------------------------

ProgressTo* ProgressTo::create(float d, float percent) { return make<ProgressTo>(d, percent); }

bool ProgressTo::initWithDuration(float d, float percent) {
    to_ = percent;
    return ActionInterval::initWithDuration(d);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A target that is not a ProgressTarget gives null, and update() then does nothing while the
    // action still runs for its time.
    progress_ = dynamic_cast<ProgressTarget*>(target);
    from_ = progress_ ? progress_->getPercent() : 0.0f;
}

void ProgressTo::stop() {
    // Dropped with the target, so a late update() cannot reach the node through this pointer.
    progress_ = nullptr;
    ActionInterval::stop();
}

void ProgressTo::update(float t) {
    if (progress_) progress_->setPercent(lerp(from_, to_, t));
}

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float d, float from, float to) { return make<ProgressFromTo>(d, from, to); }

bool ProgressFromTo::initWithDuration(float d, float from, float to) {
    given_from_ = from;
    return ProgressTo::initWithDuration(d, to);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Must follow the base call, which fills from_ with the target's current percentage.
    from_ = given_from_;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, given_from_, to_); }

}  // namespace plat
