#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "boardview/LevelHost.h"
#include "engine/Types.h"

namespace plat {
class Node;
class Sprite;
namespace spine {
class SkeletonAnimation;
}
}  // namespace plat
class LayerGame;
class ReduzCell;

// One goal slot of the top bar.
struct TargetSlot {
    plat::Sprite* icon = nullptr;       // the goal picture
    plat::Node* label_count = nullptr;  // "label_real": the count still missing
    plat::Node* sp_done = nullptr;      // "sp_right": the check mark
    int64_t shown_count = -1;           // the count shown; -1 until first shown
};

// The level scene's top bar: level number, moves or time left, one slot per
// goal, the coin counter of a coin level, the little-story progress, the cash
// counter at a win, and the role with its reactions. It has no layout of its
// own: it finds its nodes in the level scene's layout under "node_gaming_ui".
// Flights are in the space of the board view's effect layer.
class PanelUp final : public LevelTopBar {
public:
    explicit PanelUp(LayerGame* layer);
    ~PanelUp() override;
    PanelUp(const PanelUp&) = delete;
    PanelUp& operator=(const PanelUp&) = delete;

    void of_init();
    void of_init_target();
    // Moves left, time left and the added moves.
    void of_refresh_base() override;
    void of_play_step_or_time_add(int32_t row, int32_t col, int64_t amount) override;
    void of_play_step_or_time_add_end(int64_t amount);
    void of_play_moves_left_alert() override;
    void of_reset_moves_added();
    // Refreshes the goal slots; with count_down a landed piece of that
    // picture takes one off its slot.
    void of_refresh_target(bool count_down, const std::string& picture) override;
    // Flies the cleared pieces into their goal slots; returns those that flew.
    std::vector<std::string> of_play_target_add(const std::vector<std::string>& pieces, int32_t row, int32_t col,
                                                const ReduzCell* cell) override;
    void of_create_jellybear_spine(plat::Sprite* sprite, int32_t row, int32_t col, float& end_scale);
    // Random acts of the skeletons in the goal slots, every 5 s.
    void of_refresh_spine_act();
    // Seconds until the last goal flights land.
    float of_get_finish_last_target_dual() override;
    void of_succ_ui_reset() override;
    void of_play_cash_add(int32_t row, int32_t col, int64_t count) override;
    void of_play_cash_add_one(int32_t row, int32_t col, int64_t index);
    void of_succ_cash_add_one();
    void of_play_coin_collect_one(int32_t row, int32_t col) override;
    void of_play_coin_collect_one_end();
    // Counts the cash and coins still flying as landed: the result panel
    // takes the level's awards whole. Flights that land later add nothing.
    void of_land_flights() override;
    void onPause();
    plat::Node* bar_node() const override { return node_ui; }
    plat::Node* moves_label() const override { return label_moves; }
    plat::Node* time_label() const override { return label_time; }
    void set_cash_award(int64_t cash) override { cash_award = cash; }

    // Shows the goal group for that many goals ("node_one_targets" to
    // "node_four_targets") and hides its unused slots; null when missing.
    static plat::Node* of_show_target_group(plat::Node* root, int count);
    // The slot of goal i in the group; goals from the fifth on share the last.
    static plat::Node* of_target_slot(plat::Node* group, int i);
    // The goal's picture made in a slot where its demo picture stands (the
    // demo hides); a boxed goal shows the box back. Null when the slot lacks them.
    static plat::Sprite* of_make_goal_icon(plat::Node* slot, const std::string& picture, bool boxed);
    // Goals drawn on the box back and their own animation.
    static bool is_boxed_goal(const std::string& picture);
    // Goal pictures drawn at 0.88 of the slot's size.
    static bool is_small_goal(const std::string& picture);
    // The slot shows the count still to reach, its tick hidden.
    static void of_show_goal_count(plat::Node* slot, int64_t count);

    // Role reactions (PanelUpRole.cpp).
    void of_init_role_spine();
    void of_play_role_spine(std::vector<std::string> acts);
    void of_play_role_spine_add_state_action(std::vector<std::string>& acts);
    void of_play_role_spine_collect();
    void of_play_role_spine_combo() override;
    void of_play_role_spine_help() override;
    void of_play_role_spine_tool() override;
    void of_play_role_spine_magic() override;
    void of_play_role_spine_xingfen() override;
    void of_play_role_spine_dangerous() {}
    void of_play_role_spine_throw() {}
    void of_play_role_spine_fail() override;
    void of_play_role_spine_succ() override;

    LayerGame* layer_game = nullptr;  // not owned
    plat::Node* node_ui = nullptr;
    plat::Node* node_targets = nullptr;
    std::vector<TargetSlot> target_slots;
    plat::Node* label_level = nullptr;
    plat::Node* label_moves = nullptr;
    plat::Node* label_moves_added = nullptr;
    plat::Node* label_time = nullptr;
    plat::spine::SkeletonAnimation* role_spine = nullptr;
    int32_t moves_flying = 0;
    float moves_scale_x = 1;
    float moves_scale_y = 1;
    bool is_succ_played = false;
    double last_role_time = 0;
    int64_t cash_award = 0;
    int64_t cash_flying = 0;  // cash flights on their way to the counter
    int64_t coin_flying = 0;  // coin flights on their way to the counter
    plat::Node* label_cash_award = nullptr;
    plat::Node* label_coin_collect = nullptr;
    plat::Node* label_story_progress = nullptr;
    plat::Node* bar_story_progress = nullptr;
    plat::Vec2 cash_fly_to;
    plat::Vec2 coin_fly_to;

private:
    plat::Node* effect_layer() const;
    plat::Vec2 to_effect_space(plat::Node* node) const;
    void fly_piece(const std::string& picture, const std::string& suffix, const std::string& goal_picture,
                   size_t slot, int32_t row, int32_t col, const ReduzCell* cell);
};
