#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class Node;
}  // namespace plat
class PanelBabyTaskIcons;
class ReduzCell;

// The level scene's top bar as the board view plays into it: the counters,
// the goal slots and the role's reactions.
class LevelTopBar {
public:
    virtual ~LevelTopBar() = default;
    virtual plat::Node* bar_node() const = 0;
    virtual plat::Node* moves_label() const = 0;
    virtual plat::Node* time_label() const = 0;
    virtual void set_cash_award(int64_t cash) = 0;
    virtual void of_refresh_base() = 0;
    virtual void of_play_step_or_time_add(int32_t row, int32_t col, int64_t amount) = 0;
    virtual void of_play_moves_left_alert() = 0;
    virtual void of_refresh_target(bool count_down, const std::string& picture) = 0;
    virtual std::vector<std::string> of_play_target_add(const std::vector<std::string>& pieces, int32_t row,
                                                        int32_t col, const ReduzCell* cell) = 0;
    virtual float of_get_finish_last_target_dual() = 0;
    virtual void of_succ_ui_reset() = 0;
    virtual void of_play_cash_add(int32_t row, int32_t col, int64_t count) = 0;
    virtual void of_play_coin_collect_one(int32_t row, int32_t col) = 0;
    virtual void of_land_flights() = 0;
    virtual void of_play_role_spine_combo() = 0;
    virtual void of_play_role_spine_help() = 0;
    virtual void of_play_role_spine_tool() = 0;
    virtual void of_play_role_spine_magic() = 0;
    virtual void of_play_role_spine_xingfen() = 0;
    virtual void of_play_role_spine_fail() = 0;
    virtual void of_play_role_spine_succ() = 0;
};

// The level scene's bottom bar as the board view refreshes it.
class LevelBottomBar {
public:
    virtual ~LevelBottomBar() = default;
    virtual plat::Node* bar_node() const = 0;
    virtual void of_refresh() = 0;
    virtual void of_refresh_charge() = 0;
};

// What the board view asks of the level it plays in; the level scene
// implements it. The board reports the level's end here and the scene opens
// what follows: the result panel, the continue offer.
class LevelHost {
public:
    enum class LevelEnd { won, lost, needs_continue, no_move };

    virtual ~LevelHost() = default;

    // Play stops: `won` as the goals are met (the bonus phase follows),
    // `lost` as the moves or the time run out, a bomb goes off or a bug
    // escapes (the game_fail_reason says which), `no_move` when the board
    // has no move left.
    virtual void on_play_stopped(LevelEnd end, int32_t fail_reason) = 0;
    // The end's play is over: `won` or `lost` opens the result panel,
    // `needs_continue` offers a continue for the loss's reason.
    virtual void on_level_end(LevelEnd end, int32_t fail_reason) = 0;

    // The scene's layer: the board view's parent, its named nodes and delays.
    virtual plat::Node* level_layer() = 0;
    virtual LevelTopBar* level_top_bar() = 0;
    virtual LevelBottomBar* level_bottom_bar() = 0;
    virtual PanelBabyTaskIcons* level_task_icons() = 0;
    // The player tapped through the win's bonus phase.
    virtual bool is_continue_tapped() const = 0;
    // The level was skipped by a bought jump.
    virtual bool is_jumped() const = 0;
    // From the win on, the saves wait for the result panel's awards.
    virtual void hold_saves_until_awards() = 0;
    virtual bool of_create_tool_when_have_pos() = 0;
    virtual void of_little_story_succ_get_tool() = 0;
    virtual void of_play_msg_no_match() = 0;
    virtual void of_play_msg_bonus_time() = 0;
    virtual void of_play_msg_win_complete() = 0;
    virtual void of_play_msg_rand() = 0;
};
