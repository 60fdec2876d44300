#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ActionsInterval.h"
#include "engine/Types.h"

namespace plat {
class Node;
class CallFunc;
class ActionInterval;
}  // namespace plat

// Effects that need no board: the shake, the currency flight and the curved
// arrow action. The board effect player `EffectGame` has them too; the
// result panel, the home bar, the task list and the race screens use them
// from here.
struct EffectFlight {
    // Count cycles (at least 1) of four relative moves that end where they began.
    static plat::ActionInterval* create_shake(float duration, float amplitude, int count);
    // Flies one currency icon from `from` to `to` in the parent's space, runs
    // `done` on arrival and removes what it made.
    static void of_play_coin_add_one(plat::Node* parent, plat::Vec2 from, plat::Vec2 to, plat::CallFunc* done,
                                     int kind);
    // Cash spent as it shows: the amount in up to ten shares, one every 0.1 s
    // on the node, each handed to `share` (the shares add up to the amount).
    static void of_spend_in_shares(plat::Node* node, int64_t amount, const std::function<void(int64_t)>& share);
    // The named bitmap-font label under the root shows its number less the
    // share, never below zero.
    static void of_count_down(plat::Node* root, const std::string& label, int64_t share);
    static void of_shader_blur(plat::Node*, float, float) {}
};

// A timed move along a cubic Bezier curve that turns the node to face its
// direction of travel.
class ArrowTo : public plat::ActionInterval {
public:
    static ArrowTo* create(float duration, const plat::BezierConfig& config, float angle_offset);
    bool initWithDuration(float duration, const plat::BezierConfig& config, float angle_offset);
    ArrowTo* clone() const override;
    ArrowTo* reverse() const override { return nullptr; }
    void startWithTarget(plat::Node* target) override;
    void update(float t) override;

private:
    plat::BezierConfig config_;
    plat::Vec2 end_offset_;
    plat::Vec2 control_offset1_;
    plat::Vec2 control_offset2_;
    plat::Vec2 start_position_;
    plat::Vec2 previous_position_;
    float angle_offset_ = 0;
    float start_rotation_ = 0;
    float current_rotation_ = 0;
};
