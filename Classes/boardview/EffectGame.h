#pragma once
#include <cstdint>
#include <string>

#include "board/BoardCodes.h"
#include "board/CellPoint.h"
#include "board/ReduzCell.h"
#include "board/ReduzCellClear.h"
#include "board/ToolNeeding.h"
#include "common/EffectFlight.h"
#include "engine/ActionsInterval.h"
#include "engine/Types.h"

namespace plat {
class Node;
class CallFunc;
class ClippingNode;
class ActionInterval;
namespace spine {
class SkeletonAnimation;
class SkeletonData;
}  // namespace spine
}  // namespace plat
class PanelGame;

// The board effect player of the level scene: every picture and sound that
// belongs to a board cell. Effects are nodes that remove themselves; delayed
// ones run on the board node and end with it. Only the fish flights change
// the board model (a landing fish queues its hit). The board view makes one
// when it builds the board and deletes it with itself.
class EffectGame : public EffectFlight {
public:
    explicit EffectGame(PanelGame* view);
    EffectGame(const EffectGame&) = delete;
    EffectGame& operator=(const EffectGame&) = delete;

    plat::Node* board_node = nullptr;  // not owned
    PanelGame* board_view = nullptr;   // not owned
    int64_t fish_in_flight = 0;        // fish flying now; never below 0
    int64_t flight_index = 0;          // names each fish flight

    // ---- building blocks and clearing effects (EffectGame.cpp) ----
    // The effect of one cell of a clearing round: one effect and one sound
    // per layer the cell lost, after the record's effect delay.
    void of_play_effect_clearing(CellPoint p, ReduzCell before, ReduzCell after, ReduzCellClear clear);
    void of_play_effect_clearing_post(CellPoint p, ReduzCell before, ReduzCell after, ReduzCellClear clear);
    // One burst of the particle file at the cell, textured with the frame of
    // the board's particle sheet; nothing when the frame is missing.
    void of_play_particle_pub(int row, int col, const std::string& frame, const std::string& particle_file);
    // The same with the obstacle particle file of size 1..5; other sizes play nothing.
    void of_play_particle_other(int row, int col, const std::string& frame, int size);
    // The explosion skeleton of the atlas at the position; mode 99 only loads it.
    void of_play_effect_use_pub_exp_spine(const plat::Vec2& position, const std::string& atlas, int mode);
    // One skeleton animation on the effect layer that removes itself 0.1 s
    // after its track completes; null without data.
    plat::spine::SkeletonAnimation* of_play_effect_spine(plat::Node* ignored, const plat::Vec2& position,
                                                         plat::spine::SkeletonData* data,
                                                         const std::string& animation, const std::string& next,
                                                         float scale);
    void of_play_movie_box_exp(int row, int col, int colour);
    void of_play_tool_area_light(int row, int col);
    // The light inside the touched reduz's outline, or null.
    plat::ClippingNode* of_play_touch_light_clipping(int row, int col);
    void of_play_score_adding(const plat::Vec2&, int64_t, int) {}
    void of_play_phisical_effect(int, int, ToolDoingType) {}
    void of_play_chocolate_create(plat::Node*) {}
    void of_play_chocolate_clear(int, int) {}
    void of_play_snow() {}
    void of_play_rain() {}

    // ---- specials, fish and arrows (EffectGameTool.cpp) ----
    void of_play_tool_needing(ToolNeeding& n);
    void of_play_movie_line(int row, int col, int direction, int ignored);
    void of_play_movie_line_post(int, int, int, int) {}
    void of_play_movie_bomb(int row, int col, int colour);
    void of_play_movie_bomb_fish_fish(int row, int col, int colour);
    void of_play_movie_bomb_little(int row, int col, int ignored = 0);
    void of_play_movie_fish_end(int row, int col);
    void of_play_bomb_line_effect(ToolNeeding n);
    void of_play_movie_bomb_full_screen(float x, float y);
    void of_play_power_collect(float x, float y);
    void of_play_power_collect(int row, int col);
    void of_play_movie_tool_create(int row, int col);
    void of_play_movie_tool_create_do(float x, float y, int ignored);
    void of_play_movie_juneng_create(int row, int col);
    void of_play_movie_bomb_timer_exp(int row, int col);
    void of_play_movie_bomb_big(int row, int col, int ignored);
    void of_play_movie_line_yanwu(int row, int col, int direction, int ignored);
    void of_play_exchange_without_do(CellPoint a, CellPoint b);
    void of_play_same_arrow(CellPoint from, CellPoint to, bool flag, ToolDoingType kind, float ignored,
                            double elapsed);
    void of_play_same_arrow_end(CellPoint from, CellPoint to, bool flag, ToolDoingType kind, float hold);
    // The same-light race counter, counting up to the number of targets.
    void of_play_race_same_light_adding(plat::Node* label, plat::Vec2 position, int remaining, int shown);
    void of_play_fish_arrow(ToolNeeding& n);
    void of_play_fish_arrow_end(int row, int col, ToolDoingType flight_kind, int value, bool carpet,
                                const std::string& node_name);
    void of_play_fish_arrow_reduce_num();
    void of_create_fish_active(ToolNeeding& n);
    void of_create_fish_active(ToolNeeding& n, bool relaunch, plat::Node* reuse);
    plat::Node* of_create_wheel_active(CellPoint p);
    void of_play_throw(const std::string& frame, int row, int col);
    void create_throw(const plat::Vec2&) {}

    // The cell's centre in the board layers' space.
    plat::Vec2 of_get_cell_center(int row, int col) const;

private:
    plat::Node* effect_layer() const;
    float piece_scale() const;
    float piece_scale_y() const;
    bool has_merge_target(int row, int col) const;
};
