/*
 * Keeps a level's goals as pairs of needed and reached counts, and scores each change of a cell
 * against them. of_init reads the needed counts from the level text; of_set_target_auto_system
 * then adds those that follow from the board and builds target_list, whose items point into this
 * same record. During play, of_cal compares a cell before and after a hit, raises the reached
 * counts and returns points, while of_add_score turns points into score and stars. is_passed reads
 * the counts directly, and the picture methods repeat the conditions of the counting methods, so
 * each pair has to change together.
 */
#include "manager/ReduzTarget.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

using Count = int64_t ReduzTarget::*;

// One goal kind: its picture and its pair of counts.
struct GoalKind {
    // The name also identifies the kind: of_get_target_left_by_cell picks out the bear goal by
    // comparing this text.
    const char* icon;
    // A count of 0 or less means the level does not ask for this kind: of_get_target_list leaves
    // it out and is_passed ignores it.
    Count target;
    // This may run past the needed count, so the methods that add up progress clamp it.
    Count real;
};

// Every goal kind, in the order of the display list.
const GoalKind kGoals[] = {
    {"target_score.png", &ReduzTarget::target_score, &ReduzTarget::real_score},
    {"jelly1.png", &ReduzTarget::target_jelly, &ReduzTarget::real_jelly},
    {"f0.png", &ReduzTarget::target_s0, &ReduzTarget::real_s0},
    {"f1.png", &ReduzTarget::target_s1, &ReduzTarget::real_s1},
    {"f2.png", &ReduzTarget::target_s2, &ReduzTarget::real_s2},
    {"f3.png", &ReduzTarget::target_s3, &ReduzTarget::real_s3},
    {"f4.png", &ReduzTarget::target_s4, &ReduzTarget::real_s4},
    {"f5.png", &ReduzTarget::target_s5, &ReduzTarget::real_s5},
    {"f6.png", &ReduzTarget::target_s6, &ReduzTarget::real_s6},
    {"f7.png", &ReduzTarget::target_s7, &ReduzTarget::real_s7},
    {"f12.png", &ReduzTarget::target_s12, &ReduzTarget::real_s12},
    {"f13.png", &ReduzTarget::target_s13, &ReduzTarget::real_s13},
    {"target_line.png", &ReduzTarget::target_line, &ReduzTarget::real_line},
    {"target_bomb.png", &ReduzTarget::target_bomb, &ReduzTarget::real_bomb},
    {"target_same.png", &ReduzTarget::target_same, &ReduzTarget::real_same},
    {"target_line_line.png", &ReduzTarget::target_line_line, &ReduzTarget::real_line_line},
    {"target_bomb_bomb.png", &ReduzTarget::target_bomb_bomb, &ReduzTarget::real_bomb_bomb},
    {"target_bomb_line.png", &ReduzTarget::target_bomb_line, &ReduzTarget::real_bomb_line},
    {"target_same_same.png", &ReduzTarget::target_same_same, &ReduzTarget::real_same_same},
    {"target_same_line.png", &ReduzTarget::target_same_line, &ReduzTarget::real_same_line},
    {"target_same_bomb.png", &ReduzTarget::target_same_bomb, &ReduzTarget::real_same_bomb},
    {"target_stone1.png", &ReduzTarget::target_stone_0, &ReduzTarget::real_stone_0},
    {"stone_color0_1.png", &ReduzTarget::target_stone_0_color0, &ReduzTarget::real_stone_0_color0},
    {"stone_color1_1.png", &ReduzTarget::target_stone_0_color1, &ReduzTarget::real_stone_0_color1},
    {"stone_color2_1.png", &ReduzTarget::target_stone_0_color2, &ReduzTarget::real_stone_0_color2},
    {"stone_color3_1.png", &ReduzTarget::target_stone_0_color3, &ReduzTarget::real_stone_0_color3},
    {"stone_color4_1.png", &ReduzTarget::target_stone_0_color4, &ReduzTarget::real_stone_0_color4},
    {"stone_color5_1.png", &ReduzTarget::target_stone_0_color5, &ReduzTarget::real_stone_0_color5},
    {"stone_oil.png", &ReduzTarget::target_stone_1, &ReduzTarget::real_stone_1},
    {"target_stone_10.png", &ReduzTarget::target_stone_10, &ReduzTarget::real_stone_10},
    {"target_stone_20.png", &ReduzTarget::target_stone_20, &ReduzTarget::real_stone_20},
    {"move_stone1.png", &ReduzTarget::target_movestone, &ReduzTarget::real_movestone},
    {"chocolate1.png", &ReduzTarget::target_chocolate, &ReduzTarget::real_chocolate},
    {"lock1.png", &ReduzTarget::target_lock, &ReduzTarget::real_lock},
    {"oil1.png", &ReduzTarget::target_oil, &ReduzTarget::real_oil},
    {"target_bear.png", &ReduzTarget::target_bear, &ReduzTarget::real_bear},
    {"target_firefly.png", &ReduzTarget::target_firefly, &ReduzTarget::real_firefly},
    {"target_move_static_stone.png", &ReduzTarget::target_move_static_stone,
     &ReduzTarget::real_move_static_stone},
    {"target_hard_move_stone.png", &ReduzTarget::target_hard_move_stone, &ReduzTarget::real_hard_move_stone},
    {"target_bottle.png", &ReduzTarget::target_bottle, &ReduzTarget::real_bottle},
    {"hardstone1.png", &ReduzTarget::target_hardstone1, &ReduzTarget::real_hardstone1},
    {"footcloth.png", &ReduzTarget::target_footcloth, &ReduzTarget::real_footcloth},
    {"target_collect1.png", &ReduzTarget::target_collect1, &ReduzTarget::real_collect1},
    {"target_collect2.png", &ReduzTarget::target_collect2, &ReduzTarget::real_collect2},
    {"target_collect3.png", &ReduzTarget::target_collect3, &ReduzTarget::real_collect3},
    {"target_collect4.png", &ReduzTarget::target_collect4, &ReduzTarget::real_collect4},
    {"target_collect5.png", &ReduzTarget::target_collect5, &ReduzTarget::real_collect5},
    {"target_collect6.png", &ReduzTarget::target_collect6, &ReduzTarget::real_collect6},
    {"target_collect7.png", &ReduzTarget::target_collect7, &ReduzTarget::real_collect7},
    {"target_collect8.png", &ReduzTarget::target_collect8, &ReduzTarget::real_collect8},
    {"target_collect9.png", &ReduzTarget::target_collect9, &ReduzTarget::real_collect9},
    {"target_bigstone_type1.png", &ReduzTarget::target_bigstone_type1, &ReduzTarget::real_bigstone_type1},
    {"target_bigstone_type2.png", &ReduzTarget::target_bigstone_type2, &ReduzTarget::real_bigstone_type2},
    {"target_bigstone_type3.png", &ReduzTarget::target_bigstone_type3, &ReduzTarget::real_bigstone_type3},
    {"target_bigstone_type4.png", &ReduzTarget::target_bigstone_type4, &ReduzTarget::real_bigstone_type4},
    {"target_bigstone_type5.png", &ReduzTarget::target_bigstone_type5, &ReduzTarget::real_bigstone_type5},
    {"target_bigstone_type6.png", &ReduzTarget::target_bigstone_type6, &ReduzTarget::real_bigstone_type6},
    {"target_bigstone_type7.png", &ReduzTarget::target_bigstone_type7, &ReduzTarget::real_bigstone_type7},
    {"target_bigstone_type8.png", &ReduzTarget::target_bigstone_type8, &ReduzTarget::real_bigstone_type8},
    {"top_soft1.png", &ReduzTarget::target_top_soft, &ReduzTarget::real_top_soft},
    {"top_hard1.png", &ReduzTarget::target_top_hard, &ReduzTarget::real_top_hard},
    {"mushroom1.png", &ReduzTarget::target_mushroom, &ReduzTarget::real_mushroom},
    {"lotus1.png", &ReduzTarget::target_lotus, &ReduzTarget::real_lotus},
    {"moveoil1.png", &ReduzTarget::target_moveoil, &ReduzTarget::real_moveoil},
    {"target_cookie_hard.png", &ReduzTarget::target_cookie_hard, &ReduzTarget::real_cookie_hard},
    {"target_cookie_soft.png", &ReduzTarget::target_cookie_soft, &ReduzTarget::real_cookie_soft},
};

// Needed counts read from level keys of the same name.
const std::pair<const char*, Count> kKeys[] = {
    {"target_score", &ReduzTarget::target_score},
    {"target_s0", &ReduzTarget::target_s0},
    {"target_s1", &ReduzTarget::target_s1},
    {"target_s2", &ReduzTarget::target_s2},
    {"target_s3", &ReduzTarget::target_s3},
    {"target_s4", &ReduzTarget::target_s4},
    {"target_s5", &ReduzTarget::target_s5},
    {"target_s6", &ReduzTarget::target_s6},
    {"target_s7", &ReduzTarget::target_s7},
    {"target_s12", &ReduzTarget::target_s12},
    {"target_s13", &ReduzTarget::target_s13},
    {"target_line", &ReduzTarget::target_line},
    {"target_bomb", &ReduzTarget::target_bomb},
    {"target_same", &ReduzTarget::target_same},
    {"target_line_line", &ReduzTarget::target_line_line},
    {"target_bomb_bomb", &ReduzTarget::target_bomb_bomb},
    {"target_bomb_line", &ReduzTarget::target_bomb_line},
    {"target_same_same", &ReduzTarget::target_same_same},
    {"target_same_line", &ReduzTarget::target_same_line},
    {"target_same_bomb", &ReduzTarget::target_same_bomb},
    {"target_stone_0", &ReduzTarget::target_stone_0},
    {"target_stone_1", &ReduzTarget::target_stone_1},
    {"target_stone_10", &ReduzTarget::target_stone_10},
    {"target_stone_20", &ReduzTarget::target_stone_20},
    {"target_movestone", &ReduzTarget::target_movestone},
    {"target_chocolate", &ReduzTarget::target_chocolate},
    {"target_lock", &ReduzTarget::target_lock},
    {"target_oil", &ReduzTarget::target_oil},
    {"target_firefly", &ReduzTarget::target_firefly},
    {"target_move_static_stone", &ReduzTarget::target_move_static_stone},
    {"target_hard_move_stone", &ReduzTarget::target_hard_move_stone},
    {"target_bottle", &ReduzTarget::target_bottle},
    {"target_hardstone1", &ReduzTarget::target_hardstone1},
    {"target_bigstone_type1", &ReduzTarget::target_bigstone_type1},
    {"target_bigstone_type2", &ReduzTarget::target_bigstone_type2},
    {"target_bigstone_type3", &ReduzTarget::target_bigstone_type3},
    {"target_bigstone_type4", &ReduzTarget::target_bigstone_type4},
    {"target_bigstone_type5", &ReduzTarget::target_bigstone_type5},
    {"target_bigstone_type6", &ReduzTarget::target_bigstone_type6},
    {"target_bigstone_type7", &ReduzTarget::target_bigstone_type7},
    {"target_bigstone_type8", &ReduzTarget::target_bigstone_type8},
    {"target_cookie_soft", &ReduzTarget::target_cookie_soft},
    {"target_cookie_hard", &ReduzTarget::target_cookie_hard},
    {"target_score_star1", &ReduzTarget::target_score_star1},
    {"target_score_star2", &ReduzTarget::target_score_star2},
    {"target_score_star3", &ReduzTarget::target_score_star3},
};

// Kinds dropped, in this order, while more than four goals are shown.
const Count kTrimOrder[] = {
    &ReduzTarget::target_same_same, &ReduzTarget::target_same_bomb, &ReduzTarget::target_same_line,
    &ReduzTarget::target_bomb_bomb, &ReduzTarget::target_line_line, &ReduzTarget::target_bomb_line,
    &ReduzTarget::target_bomb,      &ReduzTarget::target_line,      &ReduzTarget::target_oil,
    &ReduzTarget::target_moveoil,   &ReduzTarget::target_lock,      &ReduzTarget::target_s0,
    &ReduzTarget::target_s1,        &ReduzTarget::target_s2,        &ReduzTarget::target_s3,
    &ReduzTarget::target_s4,        &ReduzTarget::target_s5,        &ReduzTarget::target_mushroom,
    &ReduzTarget::target_lotus,     &ReduzTarget::target_top_soft,  &ReduzTarget::target_top_hard,
    &ReduzTarget::target_bottle,
};

// Indexed directly by a cell's symbol, so is_colour has to hold before any lookup; symbol 8 would
// read past the end.
const Count kColourDone[8] = {&ReduzTarget::real_s0, &ReduzTarget::real_s1, &ReduzTarget::real_s2,
                              &ReduzTarget::real_s3, &ReduzTarget::real_s4, &ReduzTarget::real_s5,
                              &ReduzTarget::real_s6, &ReduzTarget::real_s7};
// Indexed by obstacle_color. A negative colour is a stone without one and is counted in
// real_stone_0 instead.
const Count kStoneColourDone[6] = {&ReduzTarget::real_stone_0_color0, &ReduzTarget::real_stone_0_color1,
                                   &ReduzTarget::real_stone_0_color2, &ReduzTarget::real_stone_0_color3,
                                   &ReduzTarget::real_stone_0_color4, &ReduzTarget::real_stone_0_color5};
// Indexed by collect_type - 1, in the same order as kCollectDone, so that a type's needed and
// reached counts stay a pair.
const Count kCollectNeed[9] = {&ReduzTarget::target_collect1, &ReduzTarget::target_collect2,
                               &ReduzTarget::target_collect3, &ReduzTarget::target_collect4,
                               &ReduzTarget::target_collect5, &ReduzTarget::target_collect6,
                               &ReduzTarget::target_collect7, &ReduzTarget::target_collect8,
                               &ReduzTarget::target_collect9};
const Count kCollectDone[9] = {&ReduzTarget::real_collect1, &ReduzTarget::real_collect2,
                               &ReduzTarget::real_collect3, &ReduzTarget::real_collect4,
                               &ReduzTarget::real_collect5, &ReduzTarget::real_collect6,
                               &ReduzTarget::real_collect7, &ReduzTarget::real_collect8,
                               &ReduzTarget::real_collect9};
// Indexed by bigstone_type - 1. Both this table and kBigstoneDone are counted in hits, not in
// stones.
const Count kBigstoneNeed[8] = {&ReduzTarget::target_bigstone_type1, &ReduzTarget::target_bigstone_type2,
                                &ReduzTarget::target_bigstone_type3, &ReduzTarget::target_bigstone_type4,
                                &ReduzTarget::target_bigstone_type5, &ReduzTarget::target_bigstone_type6,
                                &ReduzTarget::target_bigstone_type7, &ReduzTarget::target_bigstone_type8};
const Count kBigstoneDone[8] = {&ReduzTarget::real_bigstone_type1, &ReduzTarget::real_bigstone_type2,
                                &ReduzTarget::real_bigstone_type3, &ReduzTarget::real_bigstone_type4,
                                &ReduzTarget::real_bigstone_type5, &ReduzTarget::real_bigstone_type6,
                                &ReduzTarget::real_bigstone_type7, &ReduzTarget::real_bigstone_type8};

// of_init picks from this list with k % 10, so it has to keep exactly ten names unless that
// divisor changes with it.
const char* const kStoryNames[] = {"make_fire",      "fire_fighting",  "out_of_danger", "dress_up",
                                   "help_land",      "bathroom",       "makeover1_hair", "makeover1_face",
                                   "toilet",         "reduce_weight"};

// Position of the level number in the little-story list, or -1.
int story_index(int64_t level_number) {
    // The first three stories sit at irregular levels and take positions 0 to 2; the regular
    // series below continues from 3.
    const int64_t first[] = {8, 14, 29};
    for (int k = 0; k < 3; ++k)
        if (level_number == first[k]) return k;
    // Every fiftieth level from 49 has a story: 49 gives 3, 99 gives 4, and 4999, the last one,
    // gives 102.
    for (int64_t n = 49, k = 3; n <= 4999; n += 50, ++k)
        if (level_number == n) return static_cast<int>(k);
    return -1;
}

bool is_colour(int32_t symbol) { return symbol >= 0 && symbol <= 7; }

// The cell a count looks at: the one saved under a cover when covered.
const ReduzCell* through_cover(const ReduzScreen& board, int32_t r, int32_t c) {
    const ReduzCell* cell = board.cells[r][c];
    // Both conditions are needed: a cell can be marked as covered while nothing is saved under it,
    // and then the cell on top is used.
    if (cell->covered == 1 && board.cells_under[r][c]) return board.cells_under[r][c];
    return cell;
}

// A bomb whose first hit set it off (state 1 or 3 to 2 or 4).
bool bomb_fired(const ReduzCell& b, const ReduzCell& a) {
    // The bomb is still on the board after this hit, since its symbol stays a colour. This case
    // therefore never coincides with a cell that is gone, and one change cannot count the bomb
    // both ways.
    return is_colour(b.symbol) && b.tool == 4 && (b.tool_state == 1 || b.tool_state == 3) &&
           is_colour(a.symbol) && a.tool == 4 && (a.tool_state == 2 || a.tool_state == 4);
}

}  // namespace

ReduzTarget::ReduzTarget(const std::string& level_text) { of_init(level_text); }

// The items belong to this record and are freed with it; the counts they point to are members and
// need no freeing.
ReduzTarget::~ReduzTarget() { of_clear_list(); }

// A memberwise copy would share the items, so both records would delete them and the copy would
// show the other record's counts.
ReduzTarget::ReduzTarget(const ReduzTarget& other) { of_copy_from(other); }

ReduzTarget& ReduzTarget::operator=(const ReduzTarget& other) {
    // of_copy_from empties its own list before reading the other one, so assigning a record to
    // itself without this test would lose every item.
    if (this != &other) of_copy_from(other);
    return *this;
}

void ReduzTarget::of_clear_list() {
    // Pointers to these items that were taken from target_list earlier are invalid after this
    // call.
    for (ReduzTargetOne* item : target_list) delete item;
    target_list.clear();
}

void ReduzTarget::of_copy_from(const ReduzTarget& other) {
    of_clear_list();
    // The table covers the paired counts, so a new goal kind is copied as soon as it has a row.
    // Fields outside the table are listed by hand below, and a new one has to be added there.
    for (const GoalKind& k : kGoals) {
        this->*k.target = other.*k.target;
        this->*k.real = other.*k.real;
    }
    target_score_star1 = other.target_score_star1;
    target_score_star2 = other.target_score_star2;
    target_score_star3 = other.target_score_star3;
    real_fish = other.real_fish;
    real_fish_same = other.real_fish_same;
    real_festival_collect = other.real_festival_collect;
    best_score = other.best_score;
    stars = other.stars;
    move_round_count = other.move_round_count;
    move_score = other.move_score;
    move_clear_count = other.move_clear_count;
    move_settle_count = other.move_settle_count;
    move_swap_count = other.move_swap_count;
    combo_count = other.combo_count;
    bonus_move_points = other.bonus_move_points;
    none_collect_effect = other.none_collect_effect;
    level_target_type = other.level_target_type;
    coin_collect = other.coin_collect;
    story_name = other.story_name;
    // Items pointing into the other record point to the same counts here.
    for (const ReduzTargetOne* item : other.target_list) {
        // The copied item still points into the other record. The loop finds which count that was
        // by its address and swaps in the same member here; without that, this list would follow
        // the other game's progress and dangle once that record is gone.
        auto* copy = new ReduzTargetOne(*item);
        for (const GoalKind& k : kGoals) {
            if (item->target == &(other.*k.target)) copy->target = &(this->*k.target);
            if (item->real == &(other.*k.real)) copy->real = &(this->*k.real);
        }
        target_list.push_back(copy);
    }
}

void ReduzTarget::of_init(const std::string& level_text) {
    // Each entry pairs a key with a member pointer, so one loop fills all the counts. Kinds
    // without a key here, such as jelly or mushroom, get their needed count from the board in
    // of_set_target_auto_system.
    for (const auto& key : kKeys)
        this->*key.second = read_number(PF::key(level_text, key.first), -kCountMax, kCountMax, 0,
                                        std::string("level goal ") + key.first);

    // The first two star limits are derived from the third and replace whatever the loop read for
    // them. The cast drops the fraction: 1001 for three stars gives 400 and 700.
    target_score_star1 = static_cast<int64_t>(0.4 * static_cast<double>(target_score_star3));
    target_score_star2 = static_cast<int64_t>(0.7 * static_cast<double>(target_score_star3));

    // The heading alone switches this on; whatever stands below it is not looked at here.
    none_collect_effect = level_text.find("[target_config_none_collect_effect]") != std::string::npos ? 1 : 0;

    ReduzZarvoTrack* tracker = g ? g->tracker : nullptr;
    // This type is settled first and returns, so a level that asks for it never becomes a story
    // level, whatever its number.
    if (leading_number(PF::key(level_text, "level_target_type")) == 1) {
        level_target_type = 1;
        if (tracker) tracker->level_target_type = "coin";
        return;
    }
    // Stories depend on the level number within the pack "001"; other packs, or a run without a
    // manager, keep the ordinary goals.
    if (!g || g->model != "001") return;
    const int k = story_index(g->level_number);
    if (k < 0) return;
    // The names repeat after ten stories: level 349 has k = 9 and gets "reduce_weight", and level
    // 399 has k = 10 and starts again with "make_fire".
    story_name = kStoryNames[k % 10];
    level_target_type = 2;
    // The tracker is optional, so the type and name are kept in this record first and only
    // mirrored to it.
    if (tracker) {
        tracker->level_target_type = "story";
        tracker->level_story_name = story_name;
    }
}

// Returns the first fault in the order checked, the type and then the keys of kKeys, or an empty
// text when there is none. It works on the text alone and changes no count.
std::string ReduzTarget::of_find_fault(const std::string& level_text) {
    const std::string kind = PF::key(level_text, "level_target_type");
    if (!kind.empty() && !is_whole_number(kind)) return "level_target_type is no number";
    for (const auto& key : kKeys) {
        const std::string value = PF::key(level_text, key.first);
        // A missing key is no fault, because a level names only the goals it uses.
        if (value.empty()) continue;
        if (!is_whole_number(value)) return std::string(key.first) + " is no number";
        if (leading_number(value) < 0) return std::string(key.first) + " is below 0";
    }
    return "";
}

void ReduzTarget::of_set_target_auto_system() {
    const ReduzScreen* board = g ? g->board : nullptr;
    if (board) {
        target_jelly = board->of_cal_jelly();
        target_bear = board->of_cal_bear();
        // The two kinds exclude each other: once the board has at least one bear, clearing jelly
        // is no longer a goal of its own.
        if (target_bear >= 1) target_jelly = 0;
        target_footcloth = board->of_cal_target_footcloth();
        real_footcloth = board->of_cal_footcolth_real();
    }

    // The scan below adds to these counts, so they have to start from 0 or a second call would
    // double them.
    for (Count c : kCollectNeed) this->*c = 0;
    for (Count c : kBigstoneNeed) this->*c = 0;
    target_top_soft = target_top_hard = target_lotus = target_mushroom = target_moveoil = 0;
    real_lotus = real_mushroom = real_moveoil = real_top_soft = real_top_hard = 0;

    if (board) {
        for (int32_t r = 0; r < board->row_count; ++r) {
            for (int32_t c = 0; c < board->column_count; ++c) {
                // The scan looks under covers, so a piece hidden at the start is already part of
                // the goal.
                const ReduzCell* cell = through_cover(*board, r, c);
                // Only the cell with bigstone_main set counts, so the others of the same stone add
                // nothing. It adds its hits: a main cell of type 3 with 4 hits raises
                // target_bigstone_type3 by 4, and of_cal later counts the hits lost in the same
                // unit.
                if (cell->is_bigstone() && cell->bigstone_main == 1 && cell->bigstone_type >= 1 &&
                    cell->bigstone_type <= 8)
                    this->*kBigstoneNeed[cell->bigstone_type - 1] += cell->bigstone_hits;
                if (cell->is_present()) {
                    if (cell->collect_type >= 1 && cell->collect_type <= 9)
                        this->*kCollectNeed[cell->collect_type - 1] += 1;
                    if (cell->top_covering >= 1) {
                        if (cell->top_covering_type == 1) ++target_top_soft;
                        else if (cell->top_covering_type == 2) ++target_top_hard;
                    }
                }
                if (cell->is_lotus()) ++target_lotus;
                if (cell->is_mushroom()) ++target_mushroom;
                if (cell->is_present() && cell->moveoil >= 1) ++target_moveoil;
            }
        }
    }

    // The list is built after the board counts are final, since a kind gets an item only while its
    // needed count is above 0.
    of_clear_list();
    target_list = of_get_target_list();
    // Score is a goal only when it is the sole one. With anything beside it the needed score
    // becomes 0, and the list is built again because the old one still holds its item.
    if (target_list.size() >= 2 && target_score > 0) {
        target_score = 0;
        of_clear_list();
        target_list = of_get_target_list();
    }

    int64_t n = static_cast<int64_t>(target_list.size());
    // Both arguments are references, so each call can lower n for the next. With same_same, bomb,
    // oil, s0, jelly and chocolate needed, same_same brings n to 5, bomb brings it to 4, and oil
    // and s0 stay. Jelly and chocolate are not in the order and are never dropped.
    for (Count kind : kTrimOrder) of_remove_more_target(n, this->*kind);
}

void ReduzTarget::of_remove_more_target(int64_t& count, int64_t& goal) {
    if (count > 4 && goal > 0) {
        // Zeroing the needed count is what drops the goal: is_passed no longer asks for it, while
        // progress on it is still counted.
        goal = 0;
        --count;
    }
}

// The caller owns the items and has to delete them. They point into this record, so they must not
// outlive it.
std::vector<ReduzTargetOne*> ReduzTarget::of_get_target_list() {
    std::vector<ReduzTargetOne*> list;
    for (const GoalKind& k : kGoals) {
        if (this->*k.target <= 0) continue;
        auto* item = new ReduzTargetOne();
        item->icon = k.icon;
        item->target = &(this->*k.target);
        item->real = &(this->*k.real);
        // This is a snapshot from when the list is built; the two pointers above follow later
        // changes, but this flag does not.
        item->is_done = *item->real >= *item->target;
        list.push_back(item);
    }
    return list;
}

bool ReduzTarget::is_passed() {
    if (level_target_type == 1) {
        if (!g) return false;
        // This kind of level has no counts to reach and is passed when its moves or time run out.
        // The totals are tested because a level without a move limit may have moves_left at 0 from
        // the start.
        return (g->moves_total > 0 && g->moves_left == 0) || (g->time_total > 0 && g->time_left == 0);
    }
    // This reads the counts and not target_list, so it works before a list exists. With no needed
    // count above 0 it returns true.
    for (const GoalKind& k : kGoals)
        if (this->*k.target > 0 && this->*k.real < this->*k.target) return false;
    return true;
}

// The checks are mostly independent, so one change can raise several counts, such as a colour
// piece and the jelly under it. The points are only returned; they reach real_score through
// of_add_score.
int64_t ReduzTarget::of_cal(ReduzCell& before, ReduzCell& after) {
    const ReduzCell& b = before;
    const ReduzCell& a = after;
    int64_t points = 0;

    if (b.jelly >= 1) {
        // Each hit that thins the jelly earns points, but only the last one counts: 2 to 1 gives
        // 1000 and no count, 1 to 0 gives 1000 and one jelly.
        if (a.jelly < b.jelly) points += 1000;
        if (a.jelly == 0) ++real_jelly;
    }
    if (b.jelly_bear >= 1 && a.jelly_bear == 0) {
        ++real_bear;
        points += 1000;
    }

    // Points go by layers lost: a lock that falls from 2 to 0 gives 200.
    points += 100 * static_cast<int64_t>(b.lock - a.lock) + 100 * static_cast<int64_t>(b.oil - a.oil);
    // The goals count the last layer that goes.
    if (b.lock >= 1 && a.lock <= 0) ++real_lock;
    if (b.oil >= 1 && a.oil <= 0) ++real_oil;

    // A negative symbol marks an emptied cell. The kind of piece is therefore read from the state
    // before, since the state after no longer tells it.
    const bool gone = a.symbol < 0;
    if (b.symbol == 9) {
        points += 100 * static_cast<int64_t>(b.obstacle_layers - a.obstacle_layers);
        if (gone) {
            switch (b.obstacle_kind) {
                case 0:
                    // Stones of kind 0 are split by colour: below 0 is the plain stone, 0 to 5
                    // have a count each, and a higher colour raises none.
                    if (b.obstacle_color < 0) ++real_stone_0;
                    else if (b.obstacle_color <= 5) ++(this->*kStoneColourDone[b.obstacle_color]);
                    break;
                case 1: ++real_stone_1; break;
                case 10: ++real_stone_10; break;
                case 20: ++real_stone_20; break;
                case 60: ++real_hardstone1; break;
                default: break;
            }
        }
    } else if (b.symbol == 10) {
        points += 200 * static_cast<int64_t>(b.chocolate - a.chocolate);
        if (gone) ++real_chocolate;
    } else if (b.symbol == 11) {
        points += 100 * static_cast<int64_t>(b.movable_count - a.movable_count);
        if (gone) {
            // Each kind has its own count, and a kind not listed still earns its layer points.
            switch (b.movable_kind) {
                case 0: ++real_movestone; break;
                case 2: ++real_move_static_stone; break;
                case 3: ++real_hard_move_stone; break;
                case 4: ++real_bottle; break;
                default: break;
            }
        }
    } else if (b.symbol >= 0 && b.symbol <= 8 && gone) {
        // A special piece counts as its tool and not as its colour, so a line piece of colour 2
        // raises real_line and leaves real_s2 alone. Tools 0 and 8 or above count as plain colour.
        const int32_t t = b.tool;
        if (t == 1 || t == 2) {
            ++real_line;
            points += 500;
        } else if (t == 4) {
            ++real_bomb;
            points += 1000;
        } else if (t == 5) {
            ++real_same;
            points += 1500;
        } else if (t == 6) {
            ++real_fish;
            points += 500;
        } else if (t == 0 || t >= 8) {
            // Symbol 8 reaches this point too but has no colour count, so the test keeps it out of
            // the table.
            if (is_colour(b.symbol)) ++(this->*kColourDone[b.symbol]);
            if (t == 10) points += 1000;
        }
        // Later rounds of a move pay more for each piece: a plain one in round 3 gives 60, and one
        // with tool 10 gives 1000 + 60.
        points += 20 * move_round_count;
    } else if ((b.symbol == 12 || b.symbol == 13) && gone) {
        ++(b.symbol == 12 ? real_s12 : real_s13);
    }

    // A fired bomb gives its colour to the goals now, while it is still on the board. When it goes
    // later, the branch above counts it as a bomb without adding the colour again.
    if (bomb_fired(b, a)) ++(this->*kColourDone[b.symbol]);

    if (b.symbol == 9) {
        const int64_t d = b.obstacle_layers - a.obstacle_layers;
        if (b.obstacle_kind == 50 && d > 0) {
            // Here every lost layer counts towards the goal, not just the last, so going from 3
            // layers to 1 adds 2.
            real_firefly += d;
            points += 100 * d;
        } else if ((b.obstacle_kind == 51 || b.obstacle_kind == 52) && d > 0 && a.symbol >= 1) {
            (b.obstacle_kind == 51 ? real_cookie_soft : real_cookie_hard) += d;
            points += 100 * d;
        } else if (b.obstacle_kind == 100 && b.bigstone_type >= 1 && b.bigstone_main == 1) {
            // Hits are read from the main cell alone, matching the way the needed count was
            // gathered, so a stone is not counted once per cell.
            const int64_t e = b.bigstone_hits - a.bigstone_hits;
            if (e > 0) {
                points += 100 * e;
                // A type above 8 still earns its points but has no entry in the table.
                if (b.bigstone_type <= 8) this->*kBigstoneDone[b.bigstone_type - 1] += e;
            }
        }
    }

    // The item counts when it leaves the cell, whether or not the piece that held it is gone too.
    if (b.collect_type >= 1 && b.collect_type <= 9 && a.collect_type <= 0)
        ++(this->*kCollectDone[b.collect_type - 1]);
    if (b.top_covering >= 1 && a.top_covering <= 0) {
        if (b.top_covering_type == 1) ++real_top_soft;
        else if (b.top_covering_type == 2) ++real_top_hard;
    }
    if (b.festival_collect_type == 1 && a.festival_collect_type == 0) ++real_festival_collect;
    if (b.is_lotus() && gone) ++real_lotus;
    if (b.is_mushroom() && gone) ++real_mushroom;
    if (b.is_present() && b.moveoil >= 1 && a.moveoil <= 0) ++real_moveoil;
    return points;
}

int64_t ReduzTarget::of_cal_score_by_config(ReduzCell&, ReduzCell&, int64_t& points) { return points; }

// Counts the meeting of two special pieces, which a single cell's change cannot show.
bool ReduzTarget::of_cal_big(ClearAction action) {
    switch (action) {
        case ClearAction::line_line: ++real_line_line; break;
        case ClearAction::bomb_bomb: ++real_bomb_bomb; break;
        // This pair also counts as one bomb and one line, so it serves three goals at once;
        // line_line and bomb_bomb raise only their own count.
        case ClearAction::bomb_line:
            ++real_bomb_line;
            ++real_bomb;
            ++real_line;
            break;
        case ClearAction::same_line: ++real_same_line; break;
        case ClearAction::same_bomb:
            ++real_same_bomb;
            ++real_bomb;
            break;
        case ClearAction::same_same: ++real_same_same; break;
        case ClearAction::fish_same: ++real_fish_same; break;
        default: break;
    }
    return true;
}

void ReduzTarget::of_add_score(int64_t points) {
    real_score += points;
    if (real_score > best_score) best_score = real_score;
    // The limits are tested from low to high, so the highest one reached wins: with 400, 700 and
    // 1001, a score of 750 sets 1 and then 2. A score below the first limit leaves stars as it
    // was.
    if (real_score >= target_score_star1) stars = 1;
    if (real_score >= target_score_star2) stars = 2;
    if (real_score >= target_score_star3) stars = 3;
}

bool ReduzTarget::of_is_need_create_s5_by_factory() {
    if (target_s5 < 1 || real_s5 >= target_s5) return false;
    const int64_t on_board = (g && g->board) ? g->board->of_cal_s5() : 0;
    // Pieces already on the board count as if collected, so no surplus is made. With 10 needed and
    // 4 reached, 5 on the board still asks for one more and 6 does not.
    return target_s5 - real_s5 - on_board > 0;
}

std::string ReduzTarget::of_get_target_left_all(int64_t& done, int64_t& needed, float& percent) {
    done = 0;
    needed = 0;
    for (const ReduzTargetOne* item : target_list) {
        // The cap stops a surplus in one goal from hiding a gap in another: 10 of 8 and 3 of 6
        // give 8 + 3, so the text is "11/14" and percent about 78.6.
        done += std::min(*item->real, *item->target);
        needed += *item->target;
    }
    // With nothing needed the percentage is 0, which avoids a division by zero.
    percent = needed > 0 ? static_cast<float>(done) * 100.0f / static_cast<float>(needed) : 0.0f;
    return std::to_string(done) + "/" + std::to_string(needed);
}

int ReduzTarget::of_get_target_left_by_cell() {
    int64_t left = 0;
    for (const ReduzTargetOne* item : target_list) {
        if (item->icon == "target_bear.png") {
            // For the bear goal the remaining work comes from the board's own count and not from
            // the bears left; without a board it adds nothing.
            left += (g && g->board) ? g->board->of_cal_jelly_for_track() : 0;
        } else {
            left += std::max<int64_t>(0, *item->target - *item->real);
        }
    }
    return static_cast<int>(left);
}

std::vector<int> ReduzTarget::of_cal_target_left_all() {
    std::vector<int> out;
    // A fresh list is built from the counts, so the result does not depend on target_list. Each
    // item is deleted once read, as this method owns them.
    std::vector<ReduzTargetOne*> list = of_get_target_list();
    for (ReduzTargetOne* item : list) {
        // A finished goal stays in the result as 0, so positions match the order of the list from
        // of_get_target_list.
        out.push_back(static_cast<int>(std::max<int64_t>(0, *item->target - *item->real)));
        delete item;
    }
    return out;
}

// Names one picture for each count that of_cal_big raises: bomb_line gives three because it raises
// three. The names are the icons in kGoals, so a renamed icon has to change here too.
std::vector<std::string> ReduzTarget::of_get_target_play_imgs_big(ClearAction action) {
    switch (action) {
        case ClearAction::line_line: return {"target_line_line.png"};
        case ClearAction::bomb_bomb: return {"target_bomb_bomb.png"};
        case ClearAction::bomb_line: return {"target_bomb_line.png", "target_bomb.png", "target_line.png"};
        case ClearAction::same_line: return {"target_same_line.png"};
        case ClearAction::same_bomb: return {"target_same_bomb.png", "target_bomb.png"};
        case ClearAction::same_same: return {"target_same_same.png"};
        default: return {};
    }
}

// Lists the pictures for what one change achieved, with the conditions of of_cal but without
// touching any count. Each achievement adds its own entry, so the result can hold several names
// and repeats, or be empty.
std::vector<std::string> ReduzTarget::of_get_target_play_imgs_symbol(ReduzCell& before, ReduzCell& after) {
    const ReduzCell& b = before;
    const ReduzCell& a = after;
    const bool gone = a.symbol < 0;
    std::vector<std::string> out;
    auto colour_png = [](int32_t c) { return "f" + std::to_string(c) + ".png"; };

    if (b.jelly >= 1 && a.jelly == 0) out.push_back("jelly1.png");
    if (b.jelly_bear > 0 && a.jelly_bear == 0) out.push_back("target_bear.png");
    if (b.symbol >= 0 && b.symbol <= 8 && gone) {
        const int32_t t = b.tool;
        // The same split by tool as in of_cal: a special piece shows its tool's picture, and the
        // colour picture is kept for tools 0 and 8 or above.
        if ((t == 0 || t >= 8) && is_colour(b.symbol)) out.push_back(colour_png(b.symbol));
        else if (t == 6) out.push_back("target_fish.png");
        else if (t == 1 || t == 2) out.push_back("target_line.png");
        else if (t == 4) out.push_back("target_bomb.png");
        else if (t == 5) out.push_back("target_same.png");
    }
    // These pieces have no count in of_cal; they are reported by picture alone, whatever symbol
    // carried them.
    if (b.symbol >= 0 && gone) {
        static const char* const kTask[] = {"collect_piece_cloth.png", "collect_piece_milk.png",
                                            "collect_piece_water.png"};
        if (b.task_collect_type >= 1 && b.task_collect_type <= 3) out.push_back(kTask[b.task_collect_type - 1]);
    }
    // A bomb shows its colour at the first hit, at the same moment of_cal counts it.
    if (bomb_fired(b, a)) out.push_back(colour_png(b.symbol));
    if ((b.symbol == 12 || b.symbol == 13) && gone) out.push_back(b.symbol == 12 ? "f12.png" : "f13.png");
    if (b.symbol == 9 && gone) {
        switch (b.obstacle_kind) {
            case 0:
                if (b.obstacle_color < 0) out.push_back("target_stone1.png");
                else if (b.obstacle_color <= 5)
                    out.push_back("stone_color" + std::to_string(b.obstacle_color) + "_1.png");
                break;
            case 1: out.push_back("stone_oil.png"); break;
            case 10: out.push_back("target_stone_10.png"); break;
            case 20: out.push_back("target_stone_20.png"); break;
            case 60: out.push_back("hardstone1.png"); break;
            default: break;
        }
    }
    if (b.symbol == 10 && gone) out.push_back("chocolate1.png");
    if (b.symbol == 11 && gone) {
        switch (b.movable_kind) {
            case 0: out.push_back("move_stone1.png"); break;
            case 2: out.push_back("target_move_static_stone.png"); break;
            case 3: out.push_back("target_hard_move_stone.png"); break;
            case 4: out.push_back("target_bottle.png"); break;
            default: break;
        }
    }
    if (b.lock > 0 && a.lock < 1) out.push_back("lock1.png");
    if (b.oil > 0 && a.oil < 1) out.push_back("oil1.png");
    // This test makes lost positive, which the casts to size_t below rely on: a negative number
    // would become an enormous repeat count.
    if (b.symbol == 9 && a.obstacle_layers < b.obstacle_layers) {
        const int32_t lost = b.obstacle_layers - a.obstacle_layers;
        // One entry for each layer lost, so the number of pictures equals the rise of the goal's
        // count.
        if (b.obstacle_kind == 50) out.insert(out.end(), static_cast<size_t>(lost), "target_firefly.png");
        if ((b.obstacle_kind == 51 || b.obstacle_kind == 52) && a.symbol >= 1)
            out.insert(out.end(), static_cast<size_t>(lost),
                       b.obstacle_kind == 51 ? "target_cookie_soft.png" : "target_cookie_hard.png");
    }
    if (b.symbol == 9 && b.obstacle_kind == 100 && b.bigstone_type >= 1 && b.bigstone_main == 1 &&
        a.bigstone_hits < b.bigstone_hits) {
        // The text after the ';' is the number of the hit removed. A type 2 stone that goes from 5
        // hits to 3 gives "target_bigstone_type2.png;3" and then "target_bigstone_type2.png;4".
        const std::string png = "target_bigstone_type" + std::to_string(b.bigstone_type) + ".png;";
        // The lower bound of 0 keeps negative numbers out of the names when the remaining hits
        // fall below zero.
        for (int32_t i = std::max(a.bigstone_hits, 0); i < b.bigstone_hits; ++i) out.push_back(png + std::to_string(i));
    }
    if (b.collect_type >= 1 && b.collect_type <= 9 && a.collect_type < 1)
        out.push_back("target_collect" + std::to_string(b.collect_type) + ".png");
    if (b.top_covering > 0 && a.top_covering < 1) {
        if (b.top_covering_type == 1) out.push_back("top_soft1.png");
        else if (b.top_covering_type == 2) out.push_back("top_hard1.png");
    }
    // A piece can match here as well as in a branch above, because these two tests look only at
    // the cell before and at its being gone.
    if (b.is_lotus() && gone) out.push_back("lotus1.png");
    if (b.is_mushroom() && gone) out.push_back("mushroom1.png");
    if (b.is_present() && b.moveoil > 0 && a.moveoil < 1) out.push_back("moveoil1.png");
    return out;
}
