/*
 * Shows board pictures, falling back to an empty named sprite when the art is missing, and moves
 * piece sprites either by engine actions or by a fall computed frame by frame. Movement actions go
 * through run_tagged, so of_stop_tagged_actions can cancel them before the next movement begins. A
 * fall starts in dd_init_downing_state, advances through repeated dd_update_downing_pos calls and
 * finishes in dd_end_downing, which snaps the sprite to its target and starts the landing squash.
 * Changes in falling or waiting also mark the sprite's cell in the panel's grid.
 */
#include "boardview/SpriteReduz.h"

#include <algorithm>
#include <cmath>

#include "boardview/EffectGame.h"
#include "boardview/PanelGame.h"
#include "engine/Actions.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using plat::Vec2;

// --- board pictures -----------------------------------------------------------

SpriteBoard* SpriteBoard::createWithSpriteFrameName(const std::string& name) {
    auto* s = new SpriteBoard();
    if (!s->initWithSpriteFrameName(name)) {
        // Not yet in the autorelease pool at this point, so a failed sprite has to be deleted
        // directly.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

SpriteBoard* SpriteBoard::createWithFile(const std::string& file) {
    auto* s = new SpriteBoard();
    if (!s->initWithFile(file)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

SpriteBoard* SpriteBoard::of_create_child(plat::Node* parent, const std::string& name, const Vec2& at, int z) {
    if (!parent) return nullptr;
    SpriteBoard* s = createWithSpriteFrameName(name);
    if (!s) return nullptr;
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

bool SpriteBoard::initWithSpriteFrameName(const std::string& name) {
    if (name.empty()) return false;
    // The cache is asked first, so the base init runs only for a frame that is there; otherwise
    // the named empty sprite is made.
    if (plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) &&
        plat::Sprite::initWithSpriteFrameName(name)) {
        has_picture_ = true;
        return true;
    }
    return initEmptyNamed(name, true);
}

bool SpriteBoard::initWithFile(const std::string& file) {
    if (file.empty()) return false;
    if (plat::loadTextureIfPresent(file) && plat::Sprite::initWithFile(file)) {
        has_picture_ = true;
        return true;
    }
    return initEmptyNamed(file, false);
}

bool SpriteBoard::initEmptyNamed(const std::string& name, bool is_frame) {
    if (!plat::Sprite::init()) return false;
    // With no texture to give a size, the sprite takes the standard picture size.
    setContentSize(plat::Size(kPictureSize, kPictureSize));
    setResourceName(name, is_frame);
    has_picture_ = false;
    return true;
}

// --- the piece sprite ---------------------------------------------------------

SpriteReduz* SpriteReduz::createWithSpriteFrameName(const std::string& name, PanelGame* owner) {
    auto* s = new SpriteReduz();
    s->panel = owner;
    if (!s->initWithSpriteFrameName(name)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

SpriteReduz::SpriteReduz() {
    act_tags.clear();
    of_clear_down_info();
}

SpriteReduz::~SpriteReduz() = default;

float SpriteReduz::piece_scale() const { return panel ? panel->symbol_scale_x : 1.0f; }

// Resets only the three action flags; the dd_ fall state is left alone.
void SpriteReduz::of_clear_down_info() {
    is_down = false;
    is_down_2 = false;
    is_jump = false;
}

// Reached through the callbacks that end a move or jump. An action stopped early never gets here,
// so code that stops one has to set the flags itself.
void SpriteReduz::down_end() { is_down = false; }
void SpriteReduz::down_end_2() { is_down_2 = false; }
void SpriteReduz::jump_end() { is_jump = false; }

// Leaves position and flags as they are. Scale and rotation are reset because a pulse or shake cut
// off midway would leave the sprite enlarged or tilted.
void SpriteReduz::of_stop_tagged_actions() {
    for (int32_t tag : act_tags) stopAllActionsByTag(tag);
    setScale(piece_scale());
    setRotation(0);
    act_tags.clear();
}

void SpriteReduz::run_tagged(plat::Action* action, int tag) {
    action->setTag(tag);
    act_tags.push_back(tag);
    runAction(action);
}

namespace {
plat::FiniteTimeAction* scale_pulse(float seconds, float s) {
    return plat::Sequence::create(plat::ScaleTo::create(seconds, 1.2f * s), plat::ScaleTo::create(seconds, s));
}
}  // namespace

// The old actions are stopped before the new ones are tagged, or the new ones would be cancelled
// too. The pulse takes twice `seconds`, so with 0.2 the flags clear at 0.2 s while the scale
// settles at 0.4 s.
float SpriteReduz::do_move(PanelGame*, float seconds, const Vec2& target) {
    const float s = piece_scale();
    plat::Action* move = plat::Sequence::create(
        plat::MoveTo::create(seconds, target), plat::CallFunc::create([this, s] { setScale(s); }),
        plat::CallFunc::create([this] { down_end(); }), plat::CallFunc::create([this] { down_end_2(); }));
    of_stop_tagged_actions();
    is_down = true;
    is_down_2 = true;
    is_jump = false;
    run_tagged(move, kTagMove);
    run_tagged(scale_pulse(seconds, s), kTagMovePulse);
    return 1.0f;
}

// Both moves together last 2 * seconds, as long as the pulse, so one spawned action under one tag
// covers them and the flags clear only after the second move.
float SpriteReduz::do_move_without_exchange(float seconds, const Vec2& first, const Vec2& second) {
    const float s = piece_scale();
    plat::Action* action = plat::Spawn::create(
        plat::Sequence::create(plat::MoveTo::create(seconds, first), plat::MoveTo::create(seconds, second),
                               plat::CallFunc::create([this] { down_end(); }),
                               plat::CallFunc::create([this] { down_end_2(); })),
        scale_pulse(seconds, s));
    of_stop_tagged_actions();
    is_down = true;
    is_down_2 = true;
    is_jump = false;
    run_tagged(action, kTagMoveBack);
    return 1.0f;
}

float SpriteReduz::do_jump(const Vec2& target, float) {
    plat::Action* jump =
        plat::Sequence::create(plat::MoveTo::create(0.5f, target), plat::CallFunc::create([this] { jump_end(); }));
    of_stop_tagged_actions();
    is_jump = true;
    is_down = false;
    is_down_2 = false;
    run_tagged(jump, kTagJump);
    return 1.0f;
}

void SpriteReduz::of_play_shake(float seconds) {
    // One swing takes 0.1 s, so 1 second gives 10 swings, followed by 0.05 s back to upright.
    // Shorter times still give one swing.
    int n = static_cast<int>(seconds * 0.5f / 0.05f);
    if (n < 1) n = 1;
    plat::FiniteTimeAction* swing =
        plat::Sequence::create(plat::RotateTo::create(0.05f, 10), plat::RotateTo::create(0.05f, -10));
    run_tagged(plat::Sequence::create(plat::Repeat::create(swing, static_cast<unsigned>(n)),
                                      plat::RotateTo::create(0.05f, 0)),
               kTagShake);
}

void SpriteReduz::of_play_cant_swap() {
    if (plat::ActionInterval* shake = EffectGame::create_shake(0.2f, 1.0f, 1)) run_tagged(shake, kTagCantSwap);
}

// Measures the leg from dd_from, which must be set first. From (0, 300) to (100, 100) the
// direction is (1, -1), the distance (100, 200) and the ratio 0.5, the x travelled per unit of y.
// A zero difference counts as direction +1.
void SpriteReduz::set_leg(const Vec2& target) {
    dd_to = target;
    dd_dir = Vec2(target.x - dd_from.x >= 0 ? 1.0f : -1.0f, target.y - dd_from.y >= 0 ? 1.0f : -1.0f);
    dd_dist = Vec2(std::fabs(target.x - dd_from.x), std::fabs(target.y - dd_from.y));
    dd_ratio = dd_dist.y == 0 ? 1.0f : dd_dist.x / dd_dist.y;
}

void SpriteReduz::mark_grid_cell() {
    if (panel) panel->reduz_sprites.mark(grid_row_, grid_col_);
}

// Actions are stopped before the position is read, so no running move can shift the sprite away
// from dd_from. The cell is marked only when a fall begins, not when one is restarted.
void SpriteReduz::dd_init_downing_state(const Vec2& target) {
    of_stop_tagged_actions();
    of_clear_down_info();
    dd_from = getPosition();
    set_leg(target);
    if (!dd_downing) mark_grid_cell();
    dd_downing = true;
    dd_time = 0;
}

// Keeps dd_from and dd_time, so the next update measures from the old start with the time already
// spent, and the fall does not begin again from rest.
void SpriteReduz::dd_reset_downing_to(const Vec2& target) { set_leg(target); }

bool SpriteReduz::dd_update_downing_pos(float dt) {
    // Waiting freezes the clock, so the position worked out below stays the same until the wait
    // ends.
    if (!dd_waiting_) dd_time += dt;
    const float t = static_cast<float>(dd_time);
    // A straight drop accelerates and a slanted one keeps a steady speed: after 0.5 s, s is 150 +
    // 75 = 225 for the first and 150 for the second.
    const float k = dd_dist.x == 0 ? 300.0f : 0.0f;
    const float s = 300.0f * t + k * t * t;
    float x = dd_from.x + dd_dir.x * dd_ratio * s;
    // x is held at the target but y may run past it; dd_end_downing puts the sprite exactly on
    // dd_to.
    if ((dd_dir.x < 0 && x < dd_to.x) || (dd_dir.x > 0 && x > dd_to.x)) x = dd_to.x;
    const float y = dd_from.y + dd_dir.y * s;
    setPosition(x, y);
    return (x - dd_to.x) * dd_dir.x >= 0 && (y - dd_to.y) * dd_dir.y >= 0;
}

// The panel's flag is raised on every call that asks to wait, while the cell is marked only when
// the state changes.
void SpriteReduz::set_dd_waiting(bool waiting) {
    if (waiting && panel) panel->sprites_may_wait = true;
    if (waiting != dd_waiting_) mark_grid_cell();
    dd_waiting_ = waiting;
}

// The squash is run after the stop, so its first leg starts from the plain piece scale and from
// dd_to.
void SpriteReduz::dd_end_downing() {
    if (dd_downing) mark_grid_cell();
    dd_downing = false;
    setPosition(dd_to);
    plat::FiniteTimeAction* land = get_land_action(dd_to);
    of_stop_tagged_actions();
    of_clear_down_info();
    run_tagged(land, kTagLand);
}

namespace {

// The landing squash: five legs, each scaling to (sx, sy) and moving to `to`
// from wherever the one before left the sprite, the first eased out, the
// second eased in and out. One action where the eased sequence of spawns of
// a scale and a move it replaces took eighteen, with the same values at every
// frame: the same times, the same sums, each leg's start read as it begins,
// and a move by something else during a leg carried along as a move does.
class LandAction final : public plat::ActionInterval {
public:
    enum Ease { kLinear, kSineOut, kSineInOut };
    struct Leg {
        float seconds, sx, sy;
        Vec2 to;
        Ease ease;
    };
    static constexpr size_t kLegs = 5;

    static LandAction* create(const Leg (&legs)[kLegs]) {
        auto* a = new LandAction();
        double t = 0;
        // Each start is the sum of the durations before it. The legs of get_land_action start at
        // 0, 0.08, 0.20, 0.32 and 0.44 s and end at 0.56 s.
        for (size_t i = 0; i < kLegs; ++i) {
            a->legs_[i] = legs[i];
            a->starts_[i] = t;
            t += legs[i].seconds;
        }
        a->initWithDuration(static_cast<float>(t));
        a->autorelease();
        return a;
    }

    // Rewinds to the first leg, so the action can be started again. For a target of another class
    // sprite_ is null and the generic setters are used.
    void startWithTarget(plat::Node* target) override {
        ActionInterval::startWithTarget(target);
        sprite_ = dynamic_cast<SpriteReduz*>(target);
        current_ = 0;
        started_ = false;
    }

    bool step(float dt) override {
        elapsed_ += dt;
        const bool end = elapsed_ + kEps >= duration_;
        // The last step passes the exact duration, not the overshot time.
        advance(end ? duration_ : elapsed_, end);
        return end;  // nothing here calls back
    }

    void update(float t) override { advance(static_cast<double>(t) * duration_, t == 1.0f); }

private:
    static constexpr double kEps = TIME_EPSILON;
    static constexpr float kPi = 3.14159265358979f;

    // As a sequence brings its actions to `time`.
    void advance(double time, bool end) {
        // A long frame may finish several legs, each applying its end values before the next reads
        // its start. At 0.25 s legs 0 and 1 are finished and leg 2 stands at (0.25 - 0.20) / 0.12,
        // about 0.42.
        while (current_ < kLegs && target_) {
            if (!started_) {
                started_ = true;
                start_leg();
            }
            const double start = starts_[current_];
            const double d = legs_[current_].seconds;
            const bool last = current_ + 1 == kLegs;
            // A last leg with a length is finished only by `end`, not by the time comparison.
            const bool hold = last && d > 0 && !end;
            if (end || (!hold && time + kEps >= start + d)) {
                ease_leg(1.0f);
                started_ = false;
                ++current_;
                continue;
            }
            // Keeps a leg without length out of the division below.
            if (d <= 0) return;
            const double local = std::max(0.0, (time - start) / d);
            ease_leg(static_cast<float>(last ? local : std::min(1.0, local)));
            return;
        }
    }

    void start_leg() {
        const Leg& leg = legs_[current_];
        scale_from_ = Vec2(target_->getScaleX(), target_->getScaleY());
        start_ = previous_ = origin_ = target_->getPosition();
        delta_ = leg.to - target_->getPosition();
        leg_done_ = false;
    }

    // As an easing hands its action the eased time (never below 0 here).
    void ease_leg(float t) {
        const Ease ease = legs_[current_].ease;
        if (ease == kLinear) return run_leg(t);
        // The ends bypass the sine formulas, whose rounding could miss the exact 1 that run_leg
        // takes as the finish. Halfway, sine-out gives about 0.71 and sine-in-out 0.5.
        if (t <= 0.0f) return run_leg(0.0f);
        if (t >= 1.0f) return run_leg(1.0f);
        run_leg(ease == kSineOut ? std::sin(t * kPi / 2) : -0.5f * (std::cos(kPi * t) - 1.0f));
    }

    // As a spawn of the scale and the move, both as long as the leg, runs
    // them: each gets t back from t * seconds / seconds (exact for floats in
    // doubles), 1 at the end.
    void run_leg(float t) {
        if (leg_done_) return;
        const Leg& leg = legs_[current_];
        const bool finish = t == 1.0f || leg.seconds <= 0;
        const float u = finish ? 1.0f : t;
        leg_done_ = finish;
        const float sx = lerp(scale_from_.x, leg.sx, u), sy = lerp(scale_from_.y, leg.sy, u);
        // A piece sprite's setters are the node's own: no virtual calls.
        if (sprite_) {
            sprite_->setScale(sx, sy);
            sprite_->setPosition(leg_position(sprite_->getPosition(), leg, u));
        } else {
            target_->setScaleX(sx);
            target_->setScaleY(sy);
            target_->setPosition(leg_position(target_->getPosition(), leg, u));
        }
    }

    // The move's new position, carrying along a move by something else.
    Vec2 leg_position(const Vec2& current, const Leg& leg, float u) {
        // Any displacement since the last call shifts the leg's start: pushed 10 to the right
        // midway, the sprite ends this leg 10 to the right of leg.to. The next leg again heads for
        // its own absolute target.
        start_ += current - previous_;
        Vec2 p = start_ + delta_ * u;
        // An undisturbed leg ends exactly on its target, free of rounding from start plus delta.
        if (u == 1.0f && start_ == origin_) p = leg.to;
        previous_ = p;
        return p;
    }

    // This form gives exactly b at t = 1.
    static float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

    Leg legs_[kLegs] = {};
    double starts_[kLegs] = {};
    SpriteReduz* sprite_ = nullptr;  // the target, when it is a piece sprite
    size_t current_ = 0;
    bool started_ = false;
    bool leg_done_ = false;
    Vec2 scale_from_, start_, previous_, origin_, delta_;
};

}  // namespace

plat::FiniteTimeAction* SpriteReduz::get_land_action(const Vec2& target) {
    const float s = piece_scale();
    const float x = target.x, y = target.y;
    // Squash and stretch alternate and mostly shrink, with offsets scaled like the piece: at scale
    // 0.5 the first dip is 6, not 12. The last leg must restore the piece scale and the target
    // position, since nothing follows it.
    const LandAction::Leg legs[LandAction::kLegs] = {
        {0.08f, 1.2f * s, 0.8f * s, Vec2(x, y - 12 * s), LandAction::kSineOut},
        {0.12f, 0.9f * s, 1.1f * s, Vec2(x, y + 5 * s), LandAction::kSineInOut},
        {0.12f, 1.06f * s, 0.94f * s, Vec2(x, y - 6 * s), LandAction::kLinear},
        {0.12f, 0.97f * s, 1.03f * s, Vec2(x, y + 2 * s), LandAction::kLinear},
        {0.12f, s, s, Vec2(x, y), LandAction::kLinear},
    };
    return LandAction::create(legs);
}
