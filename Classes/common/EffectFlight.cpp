/*
 * Builds short effects out of engine actions. A currency flight sends an icon, a streak and sparks
 * along copies of one Bezier path, and each of these nodes removes itself at the end. ArrowTo
 * works out its own curve on each update and turns its target along it. The share helpers split an
 * amount into timed parts and take a part off a label. Flights share g->coin_flight_count, which
 * sets their drawing order.
 */
#include "common/EffectFlight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ui/Text.h"
#include "engine/MotionStreak.h"
#include "engine/ParticleSystem.h"
#include "manager/ReduzManager.h"

using plat::Vec2;

plat::ActionInterval* EffectFlight::create_shake(float duration, float amplitude, int count) {
    const int cycles = count < 1 ? 1 : count;
    // Each cycle has four moves: 0.4 s with 2 cycles gives 0.05 s a move.
    const float step = duration / static_cast<float>(cycles) / 4;
    std::vector<plat::FiniteTimeAction*> moves;
    for (int i = 0; i < cycles; ++i) {
        // One random size per cycle, from 0.75 to just under 1.25 of the amplitude: 8 gives 6 to
        // almost 10. All four moves must use the same size, or they would not add up to zero and
        // the node would end displaced.
        const float a = amplitude * (0.75f + 0.5f * static_cast<float>(std::rand() % 10000) / 10000.0f);
        moves.push_back(plat::MoveBy::create(step, Vec2(a, -a)));
        moves.push_back(plat::MoveBy::create(step, Vec2(-a, a)));
        moves.push_back(plat::MoveBy::create(step, Vec2(-a, -a)));
        moves.push_back(plat::MoveBy::create(step, Vec2(a, a)));
    }
    return plat::Sequence::create(moves);
}

void EffectFlight::of_play_coin_add_one(plat::Node* parent, Vec2 from, Vec2 to, plat::CallFunc* done, int kind) {
    if (!parent) {
        // Nowhere to fly: what waits on the arrival still happens.
        if (done) done->execute();
        return;
    }
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float distance = from.distance(to);
    const bool coin = kind == 3 || kind == 4;
    // Flight time grows with distance: 480 units take 0.1 + 0.7 = 0.8 s, and kind 3 stretches that
    // to 0.96 s.
    const float far = 0.1f + 0.7f * distance / 480;
    // Both control points lie above the start whether the target is higher or lower, so the path
    // arches upward. From y 100 to y 300 they sit at 100 + 220 + 20 = 340.
    const Vec2 high1(from.x + 0.2f * dx, from.y + std::fabs(1.1f * dy) + 20);
    const Vec2 high2(to.x, from.y + std::fabs(1.1f * dy) + 20);
    float scale = 0.5f, delay = 0.1f, duration = far;
    plat::BezierConfig path{to, high1, high2};
    // Kinds 2, 4 and 5 take a fixed 0.3 s whatever the distance, with a path of their own; a kind
    // not named here keeps the defaults above.
    if (kind == 2 || kind == 4) {
        scale = 1.0f;
        delay = 0;
        duration = 0.3f;
        path = {to, Vec2(from.x - 50, from.y - 0.1f * dy), Vec2(to.x - 20, from.y + 0.618f * dy)};
    } else if (kind == 3) {
        delay = 0.12f;
        duration = 1.2f * far;
    } else if (kind == 5) {
        scale = 0.7f;
        duration = 0.3f;
        path = {to, Vec2(from.x - 300, from.y + 0.5f * dy), Vec2(to.x - 400, from.y + 0.9f * dy)};
    }

    const int n = ++g->coin_flight_count;
    // Later flights draw beneath earlier ones: the first gets 9999, the 1999th 8001, and the
    // 2000th starts again at 10000. The whole range stays above the streak and sparks at 998.
    const int z = 10000 - n % 2000;
    plat::Node* icon = PUI::of_create_movie_by_csb_repeatforever(
        parent, coin ? "csb/csb_ui_1080/effect_node_coin.csb" : "csb/csb_ui_1080/effect_node_cash.csb", from.x, from.y,
        z, scale);
    if (!icon) {
        // Without the icon the flight still ends on time.
        icon = plat::Node::create();
        icon->setPosition(from);
        icon->setScale(scale);
        parent->addChild(icon, z);
    }
    plat::BezierTo* move = plat::BezierTo::create(duration, path);
    // done runs after the delay and the flight, when the icon has shrunk to 0.7 of its starting
    // scale; the icon goes 0.03 s later.
    icon->runAction(plat::Sequence::create(
        plat::DelayTime::create(delay),
        plat::Spawn::create(move, plat::ScaleTo::create(duration, 0.7f * icon->getScaleX())), done,
        plat::DelayTime::create(0.03f), plat::RemoveSelf::create()));

    if (plat::MotionStreak* streak = plat::MotionStreak::create(0.3f, 16, 90, plat::Color3B(10, 200, 0), "pic/pic_steak.png")) {
        streak->setPosition(from);
        streak->setBlendFunc(plat::BlendFunc::ADDITIVE);
        parent->addChild(streak, 998);
        // An action drives one node at a time, so the streak runs a clone of the icon's move. The
        // same delay keeps the two together.
        streak->runAction(plat::Sequence::create(plat::DelayTime::create(delay), move->clone(),
                                                 plat::DelayTime::create(0.3f), plat::RemoveSelf::create()));
    }
    if (plat::ParticleSystemQuad* sparks = plat::ParticleSystemQuad::create("particle/particle_coin_collect_fly.plist")) {
        sparks->setPosition(from);
        sparks->setVisible(false);
        sparks->setScale(2);
        parent->addChild(sparks, 998);
        sparks->runAction(plat::Sequence::create(plat::DelayTime::create(delay), move->clone(),
                                                 plat::DelayTime::create(0.1f), plat::RemoveSelf::create()));
        // Runs beside the move, so the sparks stay hidden at the start point until the delay is
        // over.
        sparks->runAction(plat::Sequence::create(plat::DelayTime::create(delay), plat::Show::create()));
    }
}

// --- ArrowTo ----------------------------------------------------------------------

ArrowTo* ArrowTo::create(float duration, const plat::BezierConfig& config, float angle_offset) {
    auto* action = new ArrowTo();
    if (!action->initWithDuration(duration, config, angle_offset)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool ArrowTo::initWithDuration(float duration, const plat::BezierConfig& config, float angle_offset) {
    if (!plat::ActionInterval::initWithDuration(duration)) return false;
    config_ = config;
    angle_offset_ = angle_offset;
    return true;
}

// Copies only the settings; the positions are taken afresh in startWithTarget.
ArrowTo* ArrowTo::clone() const { return create(duration_, config_, angle_offset_); }

void ArrowTo::startWithTarget(plat::Node* target) {
    plat::ActionInterval::startWithTarget(target);
    start_position_ = previous_position_ = target->getPosition();
    start_rotation_ = current_rotation_ = target->getRotation();
    // The config holds absolute points. Kept as offsets from the start, they let update() shift
    // the whole curve.
    end_offset_ = config_.endPosition - start_position_;
    control_offset1_ = config_.controlPoint_1 - start_position_;
    control_offset2_ = config_.controlPoint_2 - start_position_;
}

void ArrowTo::update(float t) {
    if (!target_) return;
    const float u = 1 - t;
    // Cubic Bezier weights; the start point's own term drops out because the offsets are measured
    // from it. At t = 0.5 they are 0.375, 0.375 and 0.125.
    const float w0 = 3 * t * u * u, w1 = 3 * t * t * u, w2 = t * t * t;
    const Vec2 curve = control_offset1_ * w0 + control_offset2_ * w1 + end_offset_ * w2;
    // If something else moved the node since the last update, the start moves by as much: a push
    // of 5 to the right also ends the flight 5 further right.
    start_position_ = start_position_ + (target_->getPosition() - previous_position_);
    const Vec2 next = start_position_ + curve;
    target_->setPosition(next);
    // Without movement there is no direction, so the last rotation stays.
    if (next != previous_position_) {
        // The angle of travel in degrees, taken from the offset: straight up is 90, so an offset
        // of 90 gives rotation 0.
        const float degrees =
            angle_offset_ - std::atan2(next.y - previous_position_.y, next.x - previous_position_.x) * 57.29578f;
        target_->setRotation(degrees);
        current_rotation_ = degrees;
    }
    previous_position_ = next;
}

void EffectFlight::of_spend_in_shares(plat::Node* node, int64_t amount, const std::function<void(int64_t)>& share) {
    if (!node || amount <= 0) return;
    // At least 1, so that small amounts still make progress: 7 goes as seven shares of 1, 100 as
    // ten of 10.
    const int64_t step = std::max<int64_t>(1, amount / 10);
    int64_t rest = amount;
    for (int64_t k = 1; rest > 0; ++k) {
        // The last share takes only what is left, which keeps the sum exact.
        const int64_t part = std::min(rest, step);
        rest -= part;
        node->runAction(plat::Sequence::create(plat::DelayTime::create(0.1f * static_cast<float>(k)),
                                               plat::CallFunc::create([share, part] { share(part); })));
    }
}

void EffectFlight::of_count_down(plat::Node* root, const std::string& label, int64_t share) {
    if (auto* text = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(root, label))) {
        const int64_t shown = std::strtoll(text->getString().c_str(), nullptr, 10) - share;
        // A share larger than the number shown leaves the label as it is: 5 less 7 still shows 5.
        if (shown >= 0) text->setString(std::to_string(shown));
    }
}
