/*
 * Times the board's effects and hands their results back when the time is up. For a fish tool,
 * of_create_fish_active adds the nodes to the ToolNeeding, of_play_tool_needing locks each target
 * and starts its delay, and of_fish_land unlocks the cell, applies the hit and starts clearing.
 * running_effect_count goes up as a delay starts and down in its callback, so it tells how many
 * are pending.
 */
#include "game/EffectGame.h"

#include <cstdlib>
#include <vector>

#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Node.h"
#include "game/PanelGame.h"
#include "game/SpriteReduz.h"
#include "manager/ReduzManager.h"

namespace {
// How long a fish flies to its target.
constexpr float kFishFlight = 0.6f;
// How long a colour-bomb arrow takes to reach its target.
constexpr float kArrowFlight = 0.3f;
// One leg of the swap shown for a move without a match.
constexpr float kExchangeLeg = 0.18f;
}  // namespace

EffectGame::EffectGame(PanelGame* panel_) : panel(panel_) {
    // Without a panel node_board is not set here, and the methods that draw on the board test for
    // the panel first.
    if (panel) node_board = panel->node_board;
    for (const char* atlas : {"spine_exp_jelly3.atlas", "spine_exp_jelly2.atlas", "spine_exp_jelly1.atlas",
                              "spine_exp_stone_oil1.atlas"})
        of_play_effect_use_pub_exp_spine({-10000, 0}, atlas, 99);
}

EffectGame::~EffectGame() = default;

plat::ActionInterval* EffectGame::create_shake(float duration, float amplitude, int count) {
    // Counts below 2, zero and negative ones included, give one pass, which also keeps the
    // division below valid.
    const int passes = count < 2 ? 1 : count;
    // A pass has four legs: 0.8 seconds over 2 passes makes 0.1 seconds a leg.
    const float step = duration / static_cast<float>(passes) / 4;
    std::vector<plat::FiniteTimeAction*> moves;
    for (int i = 0; i < passes; ++i) {
        // The random factor runs from 0.75 to 1.25 in steps of 0.01, so an amplitude of 8 gives 6
        // to 10, chosen anew for each pass.
        const float a = amplitude * (0.75f + static_cast<float>(rand() % 51) / 100.0f);
        // Each move is followed by its opposite, so the node ends where it started whatever the
        // random size was.
        moves.push_back(plat::MoveBy::create(step, {a, 0}));
        moves.push_back(plat::MoveBy::create(step, {-a, 0}));
        moves.push_back(plat::MoveBy::create(step, {0, a}));
        moves.push_back(plat::MoveBy::create(step, {0, -a}));
    }
    return plat::Sequence::create(moves);
}

void EffectGame::of_play_coin_add_one(plat::Node* parent, const plat::Vec2&, const plat::Vec2&,
                                      const std::function<void()>& callback, int) {
    // Without a parent the callback runs at once, inside this call; otherwise it runs 0.3 seconds
    // later as an action of the parent. Callers have to cope with both.
    if (!parent) {
        if (callback) callback();
        return;
    }
    parent->runAction(plat::Sequence::create(plat::DelayTime::create(0.3f), plat::CallFunc::create([callback] {
        if (callback) callback();
    })));
}

void EffectGame::of_play_effect_use_pub_exp_spine(const plat::Vec2&, const std::string&, int) {}
void EffectGame::of_play_particle_other(int32_t, int32_t, const std::string&, int) {}

void EffectGame::of_play_exchange_without_do(const CellPoint& p1, const CellPoint& p2) {
    if (!panel) return;
    SpriteReduz* a = panel->of_get_reduz_sprite(p1.row, p1.col);
    SpriteReduz* b = panel->of_get_reduz_sprite(p2.row, p2.col);
    const plat::Vec2 c1 = panel->of_get_cell_center(p1.row, p1.col);
    const plat::Vec2 c2 = panel->of_get_cell_center(p2.row, p2.col);
    // Each sprite gets the other cell's centre and then its own. An empty cell is skipped and the
    // other sprite still moves; the board's data isn't changed.
    if (a) a->do_move_without_exchange(kExchangeLeg, c2, c1);
    if (b) b->do_move_without_exchange(kExchangeLeg, c1, c2);
}

// The node returned is already attached to the effect layer, below its other content at -2, and
// nothing here removes it. Null means there is no panel or no effect layer.
plat::ClippingNode* EffectGame::of_play_touch_light_clipping(int32_t row, int32_t col) {
    if (!panel || !panel->node_effect_parent) return nullptr;
    plat::ClippingNode* light = plat::ClippingNode::create();
    light->setPosition(panel->of_get_cell_center(row, col));
    panel->node_effect_parent->addChild(light, -2);
    return light;
}

void EffectGame::of_play_tool_needing(const ToolNeeding& effect) {
    if (!panel || !node_board) return;
    const int32_t kind = effect.doing;
    // Kinds 14 to 17 send fish, 11, 12 and 18 send arrows, and other kinds do nothing here.
    if (kind >= 14 && kind <= 17) {
        for (size_t i = 0; i < effect.aims.size(); ++i) {
            const CellPoint aim = effect.aims[i];
            // Aims and fish nodes are matched by index. A missing node gives null, and the hit
            // still lands without a picture.
            plat::Node* fish = i < effect.fish_nodes.size() ? effect.fish_nodes[i] : nullptr;
            // The lock holds the cell until of_fish_land takes it off. Both places make the same
            // is_in_screen test, so locks and unlocks pair up.
            if (g->board && g->board->is_in_screen(aim)) g->board->of_lock(aim.row, aim.col);
            // Counted per fish: three aims raise the count by 3, and each landing takes 1 off.
            ++running_effect_count;
            // The callback holds its own copy of the effect, since the caller's object may be gone
            // when the flight ends.
            node_board->runAction(plat::Sequence::create(
                plat::DelayTime::create(kFishFlight),
                plat::CallFunc::create([this, effect, aim, fish] { of_fish_land(effect, aim, fish); })));
        }
        return;
    }
    if (kind == 11 || kind == 12 || kind == 18) {
        std::vector<CellPoint> aims = effect.same_aims;
        // Counted once for the whole group, unlike the fish: five targets raise the count by 1,
        // and the single callback lowers it.
        ++running_effect_count;
        node_board->runAction(plat::Sequence::create(plat::DelayTime::create(kArrowFlight),
                                                     plat::CallFunc::create([this, aims] {
                                                         for (const CellPoint& p : aims)
                                                             panel->of_init_symbol_single(p.row, p.col);
                                                         if (running_effect_count > 0) --running_effect_count;
                                                     })));
    }
}

void EffectGame::of_fish_land(const ToolNeeding& effect, const CellPoint& aim, plat::Node* fish) {
    if (fish) fish->removeFromParent();
    // Lowered before the early return below, so a target outside the board can't leave the count
    // raised. The test keeps it from going below 0.
    if (running_effect_count > 0) --running_effect_count;
    ReduzScreen* board = g->board;
    if (!board || !board->is_in_screen(aim)) return;
    // The order matters: the lock comes off, the hit is applied to the cell, and only then does
    // the panel start clearing, with the hit already on the board.
    board->of_unlock(aim.row, aim.col);
    board->clear->do_tool_fish_by_effect_end(aim.row, aim.col, effect.doing, effect.value, effect.footcloth);
    panel->do_clear(1);
}

// Makes one node per aim, in the order of the aims, which of_play_tool_needing relies on. The
// nodes are appended, so a second call for the same effect would add a second set.
void EffectGame::of_create_fish_active(ToolNeeding& effect) {
    if (!panel || !panel->node_effect_parent) return;
    for (const CellPoint& aim : effect.aims) {
        (void)aim;
        plat::Node* fish = plat::Node::create();
        // The fish start together on the tool's own cell, not on their targets.
        fish->setPosition(panel->of_get_cell_center(effect.point.row, effect.point.col));
        panel->node_effect_parent->addChild(fish, 9);
        effect.fish_nodes.push_back(fish);
    }
}

void EffectGame::of_create_wheel_active(ToolNeeding& effect) {
    if (!panel || !panel->node_effect_parent) return;
    plat::Node* wheel = plat::Node::create();
    wheel->setPosition(panel->of_get_cell_center(effect.point.row, effect.point.col));
    panel->node_effect_parent->addChild(wheel, 9);
    // Kept in the effect so that later steps can find the wheel; the effect layer is its parent.
    // Without a panel or layer wheel_node is left unchanged.
    effect.wheel_node = wheel;
}

void EffectGame::of_play_effect_clearing(const plat::Vec2&, const ReduzCell&, const ReduzCell&,
                                         const ReduzCellClear&) {}
void EffectGame::of_play_tool_area_light(int32_t, int32_t) {}
void EffectGame::of_play_movie_line(int32_t, int32_t, int, int) {}
void EffectGame::of_play_movie_bomb(int32_t, int32_t, int) {}
void EffectGame::of_play_movie_juneng_create(int32_t, int32_t) {}
void EffectGame::of_play_movie_tool_create(int32_t, int32_t) {}
void EffectGame::of_play_movie_bomb_timer_exp(int32_t, int32_t) {}
void EffectGame::of_play_movie_bomb_full_screen(float, float) {}
void EffectGame::of_play_power_collect(float, float) {}
void EffectGame::of_play_race_same_light_adding() {}
void EffectGame::of_play_score_adding(const plat::Vec2&, int64_t, int) {}
