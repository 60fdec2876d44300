#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardCodes.h"

class ReduzCell;

// One item of the goal display list: the goal's picture and its two counts,
// read through the pointers. The list that holds it owns it.
class ReduzTargetOne {
public:
    std::string icon;
    int64_t* target = nullptr;  // needed count
    int64_t* real = nullptr;    // done count
    bool is_done = false;       // done >= needed when the item was made
};

// The goals of the level being played: for every goal kind a needed count
// (target_ + kind) and a done count (real_ + kind), the score with its three
// star thresholds, the level's kind and the goal display list.
class ReduzTarget {
public:
    ReduzTarget() = default;
    explicit ReduzTarget(const std::string& level_text);
    ~ReduzTarget();
    // Copies take their own display list, pointing into the copy.
    ReduzTarget(const ReduzTarget& other);
    ReduzTarget& operator=(const ReduzTarget& other);

    // Reads the goals, the thresholds and the level kind from a board text.
    void of_init(const std::string& level_text);
    // What of those a level cannot be played with: a goal or the level kind
    // that is no number, or a goal count below 0; "" when there is none.
    static std::string of_find_fault(const std::string& level_text);
    // Goals taken from the manager's playing board, the score goal dropped
    // beside other goals, then trimmed to four where the kinds allow.
    void of_set_target_auto_system();
    // A new list of every set goal in display order; the caller owns the items.
    std::vector<ReduzTargetOne*> of_get_target_list();
    bool is_passed();
    // Counts one cell that took hits (before: a copy taken before the hits);
    // returns its points.
    int64_t of_cal(ReduzCell& before, ReduzCell& after);
    int64_t of_cal_score_by_config(ReduzCell& before, ReduzCell& after, int64_t& points);
    // Counts a combination of two swapped specials; always true.
    bool of_cal_big(ClearAction action);
    void of_add_score(int64_t points);
    bool of_is_need_create_s5_by_factory();
    // "done/needed" over the display list, with the percentage.
    std::string of_get_target_left_all(int64_t& done, int64_t& needed, float& percent);
    int of_get_target_left_by_cell();
    // What is left per goal of a fresh display list.
    std::vector<int> of_cal_target_left_all();
    // One trimming step: goal dropped and count lowered while count is above 4.
    void of_remove_more_target(int64_t& count, int64_t& goal);

    // Pictures that fly to the goals for a combination or a cleared cell.
    std::vector<std::string> of_get_target_play_imgs_big(ClearAction action);
    std::vector<std::string> of_get_target_play_imgs_symbol(ReduzCell& before, ReduzCell& after);

    // Needed counts (with some done counts among them).
    int64_t target_score = 0;
    int64_t target_jelly = 0;
    int64_t target_s0 = 0;
    int64_t target_s1 = 0;
    int64_t target_s2 = 0;
    int64_t target_s3 = 0;
    int64_t target_s4 = 0;
    int64_t target_s5 = 0;
    int64_t target_s6 = 0;
    int64_t target_s7 = 0;
    int64_t target_s12 = 0;
    int64_t target_s13 = 0;
    int64_t target_line = 0;
    int64_t target_bomb = 0;
    int64_t target_same = 0;
    int64_t target_line_line = 0;
    int64_t target_bomb_bomb = 0;
    int64_t target_bomb_line = 0;
    int64_t target_same_same = 0;
    int64_t target_same_line = 0;
    int64_t target_same_bomb = 0;
    int64_t target_stone_0 = 0;
    int64_t target_stone_0_color0 = 0;
    int64_t target_stone_0_color1 = 0;
    int64_t target_stone_0_color2 = 0;
    int64_t target_stone_0_color3 = 0;
    int64_t target_stone_0_color4 = 0;
    int64_t target_stone_0_color5 = 0;
    int64_t target_stone_1 = 0;
    int64_t target_stone_10 = 0;
    int64_t target_stone_20 = 0;
    int64_t target_movestone = 0;
    int64_t target_chocolate = 0;
    int64_t target_lock = 0;
    int64_t target_oil = 0;
    int64_t target_bear = 0;
    int64_t target_firefly = 0;
    int64_t target_move_static_stone = 0;
    int64_t target_hard_move_stone = 0;
    int64_t target_hardstone1 = 0;
    int64_t target_bottle = 0;
    int64_t target_footcloth = 0;
    int64_t target_collect1 = 0;
    int64_t target_collect2 = 0;
    int64_t target_collect3 = 0;
    int64_t target_collect4 = 0;
    int64_t target_collect5 = 0;
    int64_t target_collect6 = 0;
    int64_t target_collect7 = 0;
    int64_t target_collect8 = 0;
    int64_t target_collect9 = 0;
    int64_t target_bigstone_type1 = 0;
    int64_t target_bigstone_type2 = 0;
    int64_t target_bigstone_type3 = 0;
    int64_t target_bigstone_type4 = 0;
    int64_t target_bigstone_type5 = 0;
    int64_t target_bigstone_type6 = 0;
    int64_t target_bigstone_type7 = 0;
    int64_t target_bigstone_type8 = 0;
    int64_t target_top_soft = 0;
    int64_t target_top_hard = 0;
    int64_t target_lotus = 0;
    int64_t target_mushroom = 0;
    int64_t target_moveoil = 0;
    int64_t real_lotus = 0;
    int64_t real_mushroom = 0;
    int64_t real_moveoil = 0;
    int64_t target_cookie_soft = 0;
    int64_t target_cookie_hard = 0;
    int64_t real_cookie_soft = 0;
    int64_t real_cookie_hard = 0;

    // Star thresholds; the lower two are 40 % and 70 % of the third.
    int64_t target_score_star1 = 0;
    int64_t target_score_star2 = 0;
    int64_t target_score_star3 = 0;

    // Done counts.
    int64_t real_score = 0;
    int64_t real_jelly = 0;
    int64_t real_s0 = 0;
    int64_t real_s1 = 0;
    int64_t real_s2 = 0;
    int64_t real_s3 = 0;
    int64_t real_s4 = 0;
    int64_t real_s5 = 0;
    int64_t real_s6 = 0;
    int64_t real_s7 = 0;
    int64_t real_s12 = 0;
    int64_t real_s13 = 0;
    int64_t real_line = 0;
    int64_t real_bomb = 0;
    int64_t real_same = 0;
    int64_t real_fish = 0;  // no goal; reported by the tracker
    int64_t real_line_line = 0;
    int64_t real_bomb_bomb = 0;
    int64_t real_bomb_line = 0;
    int64_t real_same_same = 0;
    int64_t real_same_line = 0;
    int64_t real_same_bomb = 0;
    int64_t real_fish_same = 0;  // no goal; reported by the tracker
    int64_t real_stone_0 = 0;
    int64_t real_stone_0_color0 = 0;
    int64_t real_stone_0_color1 = 0;
    int64_t real_stone_0_color2 = 0;
    int64_t real_stone_0_color3 = 0;
    int64_t real_stone_0_color4 = 0;
    int64_t real_stone_0_color5 = 0;
    int64_t real_stone_1 = 0;
    int64_t real_stone_10 = 0;
    int64_t real_stone_20 = 0;
    int64_t real_movestone = 0;
    int64_t real_chocolate = 0;
    int64_t real_lock = 0;
    int64_t real_oil = 0;
    int64_t real_bear = 0;
    int64_t real_firefly = 0;
    int64_t real_move_static_stone = 0;
    int64_t real_hard_move_stone = 0;
    int64_t real_hardstone1 = 0;
    int64_t real_bottle = 0;
    int64_t real_footcloth = 0;
    int64_t real_collect1 = 0;
    int64_t real_collect2 = 0;
    int64_t real_collect3 = 0;
    int64_t real_collect4 = 0;
    int64_t real_collect5 = 0;
    int64_t real_collect6 = 0;
    int64_t real_collect7 = 0;
    int64_t real_collect8 = 0;
    int64_t real_collect9 = 0;
    int64_t real_bigstone_type1 = 0;
    int64_t real_bigstone_type2 = 0;
    int64_t real_bigstone_type3 = 0;
    int64_t real_bigstone_type4 = 0;
    int64_t real_bigstone_type5 = 0;
    int64_t real_bigstone_type6 = 0;
    int64_t real_bigstone_type7 = 0;
    int64_t real_bigstone_type8 = 0;
    int64_t real_top_soft = 0;
    int64_t real_top_hard = 0;
    int64_t real_festival_collect = 0;

    std::vector<ReduzTargetOne*> target_list;  // owned items
    int64_t best_score = 0;
    int64_t stars = 0;

    // Values of the current move, kept by the play loop.
    int64_t move_round_count = 0;
    int64_t move_score = 0;
    int64_t move_clear_count = 0;
    int64_t move_settle_count = 0;
    int64_t move_swap_count = 0;
    int64_t combo_count = 0;

    int64_t bonus_move_points = 2000;
    int32_t none_collect_effect = 0;
    int32_t level_target_type = 0;  // 0 ordinary, 1 coin level, 2 little story
    int64_t coin_collect = 0;
    std::string story_name;

private:
    void of_clear_list();
    void of_copy_from(const ReduzTarget& other);
};
