#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "board/ToolNeeding.h"
#include "engine/Types.h"

namespace plat {
class Node;
class ClippingNode;
class ActionInterval;
}  // namespace plat
class PanelGame;
class ReduzCell;
class ReduzCellClear;

// The board effect player. A stand-in: it draws nothing but keeps what the
// controller waits on (fish flights with running_effect_count and the
// landing clear round, the colour-bomb arrows' rebuilds, the swap and swap
// back). The level scene issue replaces it.
class EffectGame {
public:
    explicit EffectGame(PanelGame* panel);
    ~EffectGame();

    // A shake of count passes of four moves, duration / count / 4 s each.
    static plat::ActionInterval* create_shake(float duration, float amplitude, int count);
    // One currency icon from `from` to `to`; the callback runs on arrival.
    static void of_play_coin_add_one(plat::Node* parent, const plat::Vec2& from, const plat::Vec2& to,
                                     const std::function<void()>& callback, int kind);

    void of_play_effect_use_pub_exp_spine(const plat::Vec2& point, const std::string& atlas, int kind);
    void of_play_particle_other(int32_t row, int32_t col, const std::string& frame, int kind);
    void of_play_exchange_without_do(const CellPoint& p1, const CellPoint& p2);
    plat::ClippingNode* of_play_touch_light_clipping(int32_t row, int32_t col);
    void of_play_tool_needing(const ToolNeeding& effect);
    void of_create_fish_active(ToolNeeding& effect);
    void of_create_wheel_active(ToolNeeding& effect);
    void of_play_effect_clearing(const plat::Vec2& point, const ReduzCell& before, const ReduzCell& after,
                                 const ReduzCellClear& record);
    void of_play_tool_area_light(int32_t row, int32_t col);
    void of_play_movie_line(int32_t row, int32_t col, int direction, int colour);
    void of_play_movie_bomb(int32_t row, int32_t col, int colour);
    void of_play_movie_juneng_create(int32_t row, int32_t col);
    void of_play_movie_tool_create(int32_t row, int32_t col);
    void of_play_movie_bomb_timer_exp(int32_t row, int32_t col);
    void of_play_movie_bomb_full_screen(float x, float y);
    void of_play_power_collect(float x, float y);
    void of_play_race_same_light_adding();
    void of_play_score_adding(const plat::Vec2& point, int64_t score, int flag);

    PanelGame* panel = nullptr;         // not owned
    plat::Node* node_board = nullptr;   // not owned
    int64_t running_effect_count = 0;

private:
    void of_fish_land(const ToolNeeding& effect, const CellPoint& aim, plat::Node* fish);
};
