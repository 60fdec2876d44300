#pragma once
#include <cstdint>

// Integer codes of the board. Each code is an unscoped enum inside its own
// namespace, so values read as `ClearAction::match` and convert to int freely.

namespace reduz_symbol {
// What occupies a cell (`ReduzCell::symbol`); 0..7 are colour reduz.
enum ReduzSymbol : int32_t {
    empty = -1,
    colourless_special = 8,
    obstacle = 9,
    chocolate = 10,
    movable = 11,
    goods12 = 12,
    goods13 = 13,
};
}  // namespace reduz_symbol
using reduz_symbol::ReduzSymbol;

namespace obstacle_kind {
// Kind of an obstacle (symbol 9).
enum ObstacleKind : int32_t {
    stone = 0,
    stone_single = 1,
    stone_10 = 10,  // 10..13: 2x2 stone, first family
    stone_13 = 13,
    stone_20 = 20,  // 20..23: 2x2 stone, second family
    stone_23 = 23,
    factory = 30,
    charge = 40,
    firefly = 50,
    cookie_soft = 51,
    cookie_hard = 52,
    hard_stone = 60,
    mushroom = 70,
    cover = 80,
    lotus = 90,
    bigstone = 100,
};
}  // namespace obstacle_kind
using obstacle_kind::ObstacleKind;

namespace movable_kind {
// Kind of a movable piece (symbol 11).
enum MovableKind : int32_t {
    move_stone = 0,
    ghost = 1,
    move_static_stone = 2,
    hard_move_stone = 3,
    bottle = 4,
    coin = 5,
};
}  // namespace movable_kind
using movable_kind::MovableKind;

namespace cell_tool {
// The special a reduz carries (`ReduzCell::tool`).
enum CellTool : int32_t {
    none = 0,
    row = 1,
    col = 2,
    unused3 = 3,
    bomb = 4,
    same = 5,
    fish = 6,
    wheel = 7,
    add5seconds = 8,
    add5moves = 9,
    timer_bomb = 10,
    egg = 11,
    luck = 12,
};
}  // namespace cell_tool
using cell_tool::CellTool;

namespace clear_reason {
// Why a cell is hit in a clearing pass.
enum ClearReason : int32_t {
    none = 0,
    normal = 1,
    hammer = 2,
    line = 3,
    bomb = 4,
    same = 5,
    fish = 6,
    fish_fish = 7,
    stone_group1 = 8,
    same_same = 9,
    stone_group2 = 10,
    mushroom_group = 11,
    cookie_box = 12,
    wind = 13,
};
}  // namespace clear_reason
using clear_reason::ClearReason;

namespace clear_action {
// What a swap (or a double tap on one special) does.
enum ClearAction : int32_t {
    none = 0,
    match = 1,
    line_line = 2,
    bomb_bomb = 3,
    bomb_line = 4,
    same = 5,
    same_line = 6,
    same_bomb = 7,
    same_same = 8,
    fish_same = 9,
    fish_line = 10,
    fish_bomb = 11,
    fish_fish = 12,
    wheel = 13,
    wheel_line = 14,
    wheel_bomb = 15,
    wheel_same = 16,
    wheel_fish = 17,
    wheel_wheel = 18,
};
}  // namespace clear_action
using clear_action::ClearAction;

namespace tool_doing_type {
// The kind of a pending special effect (`ToolNeeding::doing`).
enum ToolDoingType : int32_t {
    none = 0,
    line_row = 1,
    line_col = 2,
    line_line = 3,
    bomb_area2 = 4,
    bomb_little = 5,
    bomb_area1 = 6,
    bomb_area4 = 7,
    bomb_line_row = 8,
    bomb_line_col = 9,
    same = 10,
    same_line = 11,
    same_bomb = 12,
    same_same = 13,
    fish = 14,
    fish_carry_bomb = 15,
    fish_carry_line = 16,
    fish_pair = 17,
    fish_same = 18,
    wheel = 19,
    wheel_type1 = 20,
    wheel_type4 = 21,
    wheel_type2 = 22,
    wheel_type5 = 23,
    wheel_type3 = 24,
};
}  // namespace tool_doing_type
using tool_doing_type::ToolDoingType;

namespace game_fail_reason {
// Why a level is lost.
enum GameFailReason : int32_t {
    moves_out = 0,
    time_out = 1,
    no_way = 2,
    bomb_timer = 3,
    bug_escape = 4,
};
}  // namespace game_fail_reason
using game_fail_reason::GameFailReason;
