/*
 * Reads the odds and colour weights of one configuration section and creates random board cells
 * from them. of_init fills the ratio fields and three weight tables; each creator then draws a
 * colour through draw_colors, rolls the extras one after another and finishes with of_format.
 * Rolls overwrite what earlier ones set, so their order is part of the odds. Everything draws from
 * the shared rand() sequence, and a ratio below 1 consumes no number from it.
 */
#include "manager/ReduzRadio.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "board/BoardCodes.h"
#include "board/ReduzCell.h"
#include "common/PF.h"
#include "engine/Log.h"

namespace {

// Saturates rather than wraps, so an oversized configured ratio stays positive and merely becomes
// very rare.
int32_t clamp_int32(long long v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Text that does not start with a number gives 0, which as a ratio or a weight means off.
int32_t to_int32(const std::string& text) { return clamp_int32(strtoll(text.c_str(), nullptr, 10)); }

// One-in-R: no draw at all when R is below 1.
bool fires(int32_t r) { return r >= 1 && rand() % r == 0; }

// Pairs a configuration key with the field it fills, so of_init can load them all in a loop.
struct IntKey {
    const char* key;
    int32_t ReduzRadio::*field;
};

// Every key read as a plain number, in the order of the fields.
const IntKey kRatioKeys[] = {
    {"radio_map_none", &ReduzRadio::radio_map_none},
    {"radio_jelly_1", &ReduzRadio::radio_jelly_1},
    {"radio_jelly_2", &ReduzRadio::radio_jelly_2},
    {"radio_jelly_3", &ReduzRadio::radio_jelly_3},
    {"radio_jelly_4", &ReduzRadio::radio_jelly_4},
    {"radio_jelly_5", &ReduzRadio::radio_jelly_5},
    {"radio_stone_1", &ReduzRadio::radio_stone_1},
    {"radio_stone_2", &ReduzRadio::radio_stone_2},
    {"radio_stone_3", &ReduzRadio::radio_stone_3},
    {"radio_stone_4", &ReduzRadio::radio_stone_4},
    {"radio_stone_5", &ReduzRadio::radio_stone_5},
    {"radio_chocolate_1", &ReduzRadio::radio_chocolate_1},
    {"radio_chocolate_2", &ReduzRadio::radio_chocolate_2},
    {"radio_move_stone_1", &ReduzRadio::radio_move_stone_1},
    {"radio_move_stone_2", &ReduzRadio::radio_move_stone_2},
    {"radio_move_stone_3", &ReduzRadio::radio_move_stone_3},
    {"radio_move_stone_4", &ReduzRadio::radio_move_stone_4},
    {"radio_move_stone_5", &ReduzRadio::radio_move_stone_5},
    {"radio_hard_move_stone_1", &ReduzRadio::radio_hard_move_stone_1},
    {"radio_hard_move_stone_2", &ReduzRadio::radio_hard_move_stone_2},
    {"radio_hard_move_stone_3", &ReduzRadio::radio_hard_move_stone_3},
    {"radio_hard_move_stone_4", &ReduzRadio::radio_hard_move_stone_4},
    {"radio_hard_move_stone_5", &ReduzRadio::radio_hard_move_stone_5},
    {"radio_bottle", &ReduzRadio::radio_bottle},
    {"radio_bomb_timer_5", &ReduzRadio::radio_bomb_timer_5},
    {"radio_bomb_timer_7", &ReduzRadio::radio_bomb_timer_7},
    {"radio_bomb_timer_9", &ReduzRadio::radio_bomb_timer_9},
    {"radio_bomb_timer_12", &ReduzRadio::radio_bomb_timer_12},
    {"radio_bomb_timer_15", &ReduzRadio::radio_bomb_timer_15},
    {"radio_bomb_timer_20", &ReduzRadio::radio_bomb_timer_20},
    {"radio_bomb_timer_30", &ReduzRadio::radio_bomb_timer_30},
    {"radio_color2", &ReduzRadio::radio_color2},
    {"radio_lock_1", &ReduzRadio::radio_lock_1},
    {"radio_lock_2", &ReduzRadio::radio_lock_2},
    {"radio_oil_1", &ReduzRadio::radio_oil_1},
    {"radio_oil_2", &ReduzRadio::radio_oil_2},
    {"radio_coin_1", &ReduzRadio::radio_coin_1},
    {"radio_coin_2", &ReduzRadio::radio_coin_2},
    {"radio_tool_1", &ReduzRadio::radio_tool_1},
    {"radio_tool_2", &ReduzRadio::radio_tool_2},
    {"radio_tool_4", &ReduzRadio::radio_tool_4},
    {"radio_tool_5", &ReduzRadio::radio_tool_5},
    {"radio_tool_6", &ReduzRadio::radio_tool_6},
    {"radio_tool_7", &ReduzRadio::radio_tool_7},
    {"radio_tool_8", &ReduzRadio::radio_tool_8},
    {"radio_tool_9", &ReduzRadio::radio_tool_9},
    {"radio_tool_11", &ReduzRadio::radio_tool_11},
    {"radio_tool_12", &ReduzRadio::radio_tool_12},
    {"radio_fruit_12", &ReduzRadio::radio_fruit_12},
    {"radio_fruit_13", &ReduzRadio::radio_fruit_13},
    {"bomb_timer_base_number", &ReduzRadio::bomb_timer_base_number},
};

// Kept apart from the ratios because a missing key here leaves the field's current value standing.
const IntKey kColorKeys[] = {
    {"radio_color_0", &ReduzRadio::radio_color_0}, {"radio_color_1", &ReduzRadio::radio_color_1},
    {"radio_color_2", &ReduzRadio::radio_color_2}, {"radio_color_3", &ReduzRadio::radio_color_3},
    {"radio_color_4", &ReduzRadio::radio_color_4}, {"radio_color_5", &ReduzRadio::radio_color_5},
    {"radio_color_6", &ReduzRadio::radio_color_6}, {"radio_color_7", &ReduzRadio::radio_color_7},
};

// A ratio field and the value stored when it fires. What the value means depends on the table: a
// tool code, a timer, a movable's count or a number of stone layers.
struct ToolRatio {
    int32_t ReduzRadio::*ratio;
    int32_t tool;
};

const ToolRatio kBombTimers[] = {
    {&ReduzRadio::radio_bomb_timer_5, 5},   {&ReduzRadio::radio_bomb_timer_7, 7},
    {&ReduzRadio::radio_bomb_timer_9, 9},   {&ReduzRadio::radio_bomb_timer_12, 12},
    {&ReduzRadio::radio_bomb_timer_15, 15}, {&ReduzRadio::radio_bomb_timer_20, 20},
    {&ReduzRadio::radio_bomb_timer_30, 30},
};

const ToolRatio kMoveStones[] = {
    {&ReduzRadio::radio_move_stone_1, 1}, {&ReduzRadio::radio_move_stone_2, 2},
    {&ReduzRadio::radio_move_stone_3, 3}, {&ReduzRadio::radio_move_stone_4, 4},
    {&ReduzRadio::radio_move_stone_5, 5},
};

const ToolRatio kHardMoveStones[] = {
    {&ReduzRadio::radio_hard_move_stone_1, 1}, {&ReduzRadio::radio_hard_move_stone_2, 2},
    {&ReduzRadio::radio_hard_move_stone_3, 3}, {&ReduzRadio::radio_hard_move_stone_4, 4},
    {&ReduzRadio::radio_hard_move_stone_5, 5},
};

const ToolRatio kStones[] = {
    {&ReduzRadio::radio_stone_1, 1}, {&ReduzRadio::radio_stone_2, 2}, {&ReduzRadio::radio_stone_3, 3},
    {&ReduzRadio::radio_stone_4, 4}, {&ReduzRadio::radio_stone_5, 5},
};

// Each ratio that fires sets the cell's special (a later one over an earlier).
template <size_t N>
void roll_tools(const ReduzRadio& radio, const ToolRatio (&tools)[N], ReduzCell* cell) {
    // Entries are independent rolls, so table order shifts the odds. With ratio 2 on the first
    // entry, 4 on the second and the others off, the second wins 1 time in 4 and the first only 3
    // in 8 (1/2 times 3/4).
    for (const ToolRatio& t : tools) {
        if (fires(radio.*t.ratio)) cell->tool = t.tool;
    }
}

// Runs after roll_tools and replaces its tool when a timer fires. If both the 5 and the 30 fire,
// the timer is 30.
void roll_bomb_timers(const ReduzRadio& radio, ReduzCell* cell) {
    for (const ToolRatio& t : kBombTimers) {
        if (fires(radio.*t.ratio)) {
            cell->tool = cell_tool::timer_bomb;
            cell->timer = t.tool;
        }
    }
}

// Firing replaces the colour in symbol. When both ratios fire, the cell keeps 2.
void roll_chocolate(const ReduzRadio& radio, ReduzCell* cell) {
    if (fires(radio.radio_chocolate_1)) {
        cell->symbol = reduz_symbol::chocolate;
        cell->chocolate = 1;
    }
    if (fires(radio.radio_chocolate_2)) {
        cell->symbol = reduz_symbol::chocolate;
        cell->chocolate = 2;
    }
}

// A movable of the kind whose count is the ratio's that fires last.
void roll_movables(const ReduzRadio& radio, const ToolRatio (&counts)[5], MovableKind kind, ReduzCell* cell) {
    for (const ToolRatio& t : counts) {
        if (fires(radio.*t.ratio)) {
            cell->symbol = reduz_symbol::movable;
            cell->movable_kind = kind;
            cell->movable_count = t.tool;
        }
    }
}

// The count for a bottle is fixed at 2, unlike the stones, whose count comes from the table.
void roll_bottle(const ReduzRadio& radio, ReduzCell* cell) {
    if (fires(radio.radio_bottle)) {
        cell->symbol = reduz_symbol::movable;
        cell->movable_kind = movable_kind::bottle;
        cell->movable_count = 2;
    }
}

}  // namespace

ReduzRadio::ReduzRadio(const std::string& section_text, int32_t color_count) {
    of_init(section_text, color_count);
}

// Can be called again for another section: ratios are overwritten and weight tables rebuilt, but a
// colour key absent from the new section keeps the value from the previous one.
void ReduzRadio::of_init(const std::string& section_text, int32_t color_count) {
    for (const IntKey& k : kRatioKeys) this->*k.field = clamp_int32(PF::keylong(section_text, k.key));
    for (const IntKey& k : kColorKeys) {
        const std::string v = PF::key_format(section_text, k.key);
        if (!v.empty()) this->*k.field = to_int32(v);
    }
    of_parse_weight_data(color_weight, PF::key_format(section_text, "color_weight"), color_count);
    of_parse_weight_data(color_weight_tail_5, PF::key_format(section_text, "color_weight_tail_5"),
                         color_count);
    of_parse_weight_data(color_weight_tail_10, PF::key_format(section_text, "color_weight_tail_10"),
                         color_count);
}

// Expands "5:0:2" into a list holding colour 0 five times and colour 2 twice, so a uniform pick
// from the list is a weighted pick of a colour. An empty list means that no usable weights were
// given, and the draw looks elsewhere.
void ReduzRadio::of_parse_weight_data(std::vector<int32_t>& table, const std::string& text,
                                      int32_t color_count) {
    table.clear();
    // Three one-digit weights such as "1:1:1" take five characters, so anything shorter cannot
    // hold the minimum of three.
    if (text.size() <= 4 || color_count < 1) return;
    const std::vector<std::string> parts = PF::spilt(text, ":");
    if (parts.size() < 3) return;
    const size_t n = std::min(static_cast<size_t>(color_count), parts.size());
    // Weights beyond the colour count or beyond the sixth are ignored.
    for (size_t i = 0; i < n && i < 6; ++i) {
        int32_t w = to_int32(parts[i]);
        if (w > kMaxWeight) {
            plat::logWarning("ReduzRadio: colour weight %d above %d, capped", w, kMaxWeight);
            // The weight is also the number of entries pushed, so the cap bounds the memory a
            // configured value can claim.
            w = kMaxWeight;
        }
        // A zero or negative weight adds no entry, so that colour is never drawn from this table.
        for (int32_t k = 0; k < w; ++k) table.push_back(static_cast<int32_t>(i));
    }
}

// Overrides both colours when a weight table applies and otherwise leaves them untouched, so the
// caller must have set them already. Table entries lie below the colour count given to of_init, so
// the same count belongs here.
void ReduzRadio::of_set_color_by_radio(int32_t color_count, int64_t moves_left, int32_t& color,
                                       int32_t& color2) const {
    if (color_count < 3 || moves_left < 1) return;
    const std::vector<int32_t>* table = &color_weight;
    if (moves_left <= 5) {
        // In the last five moves the nearest filled table is used: tail 5, then tail 10, then the
        // general one.
        table = !color_weight_tail_5.empty()    ? &color_weight_tail_5
                : !color_weight_tail_10.empty() ? &color_weight_tail_10
                                                : &color_weight;
    } else if (moves_left <= 10) {
        table = !color_weight_tail_10.empty() ? &color_weight_tail_10 : &color_weight;
    }
    if (table->empty()) return;
    color = (*table)[static_cast<size_t>(rand() % static_cast<int>(table->size()))];
    // Uniform among the other colours.
    int32_t other = rand() % (color_count - 1);
    // Drawing from one fewer value and stepping over the chosen colour keeps the two apart: with 5
    // colours and colour 2 taken, draws 0 to 3 become 0, 1, 3 and 4.
    if (other >= color) ++other;
    color2 = other;
}

// Sets plain random colours first, so there is a valid result when no weight table applies. The
// two differ whenever there are at least two colours; with fewer, color2 stays -1 unless the
// caller's count allows a second.
void ReduzRadio::draw_colors(int32_t color_count, int64_t moves_left, int32_t& color,
                             int32_t& color2) const {
    color = color_count >= 1 ? rand() % color_count : 0;
    color2 = -1;
    if (color_count >= 2) {
        color2 = rand() % (color_count - 1);
        if (color2 == color) ++color2;
    }
    of_set_color_by_radio(color_count, moves_left, color, color2);
}

// The new cell belongs to the caller; nothing here keeps a pointer to it. want12 and want13 let
// the caller switch the two goods off, in which case their ratios are not rolled.
ReduzCell* ReduzRadio::of_create_cell_by_new(int32_t color_count, int64_t moves_left, bool want12,
                                             bool want13) const {
    ReduzCell* cell = new ReduzCell();
    int32_t color = 0;
    int32_t second = -1;
    draw_colors(color_count, moves_left, color, second);
    cell->symbol = color;

    const ToolRatio tools[] = {
        {&ReduzRadio::radio_tool_1, 1}, {&ReduzRadio::radio_tool_2, 2},   {&ReduzRadio::radio_tool_4, 4},
        {&ReduzRadio::radio_tool_5, 5}, {&ReduzRadio::radio_tool_6, 6},   {&ReduzRadio::radio_tool_7, 7},
        {&ReduzRadio::radio_tool_8, 8}, {&ReduzRadio::radio_tool_9, 9},   {&ReduzRadio::radio_tool_11, 11},
        {&ReduzRadio::radio_tool_12, 12},
    };
    roll_tools(*this, tools, cell);
    roll_bomb_timers(*this, cell);
    roll_chocolate(*this, cell);
    // Each of these rolls may take the symbol over from chocolate or from the one before: a bottle
    // beats a hard stone, which beats a move stone.
    roll_movables(*this, kMoveStones, movable_kind::move_stone, cell);
    roll_movables(*this, kHardMoveStones, movable_kind::hard_move_stone, cell);
    roll_bottle(*this, cell);
    // The second colour is drawn for each cell but attached only when this ratio fires.
    if (fires(radio_color2)) cell->color2 = second;
    if (want12 && fires(radio_fruit_12)) cell->symbol = reduz_symbol::goods12;
    // Rolled last, so goods13 wins over goods12 and over any symbol set above.
    if (want13 && fires(radio_fruit_13)) cell->symbol = reduz_symbol::goods13;
    // Checked after the timers, because they may have replaced a bomb rolled earlier; only the
    // final tool counts.
    if (cell->tool == cell_tool::bomb) cell->tool_state = 1;
    cell->of_format();
    return cell;
}

// Differs from of_create_cell_by_new in that it can also yield stones, locks and oil, but never
// goods. The caller owns the cell.
ReduzCell* ReduzRadio::of_create_cell_by_tool_11(int32_t color_count) const {
    ReduzCell* cell = new ReduzCell();
    int32_t color = 0;
    int32_t second = -1;
    // 100 moves left is above both tail limits, so the general weight table is used however near
    // the end the game is.
    draw_colors(color_count, 100, color, second);
    cell->symbol = color;

    // No egg from an egg.
    const ToolRatio tools[] = {
        {&ReduzRadio::radio_tool_1, 1}, {&ReduzRadio::radio_tool_2, 2}, {&ReduzRadio::radio_tool_4, 4},
        {&ReduzRadio::radio_tool_5, 5}, {&ReduzRadio::radio_tool_6, 6}, {&ReduzRadio::radio_tool_7, 7},
        {&ReduzRadio::radio_tool_8, 8}, {&ReduzRadio::radio_tool_9, 9}, {&ReduzRadio::radio_tool_12, 12},
    };
    roll_tools(*this, tools, cell);
    roll_bomb_timers(*this, cell);
    // Stones come before chocolate and movables, so any of those firing later takes the symbol
    // away from the stone.
    for (const ToolRatio& t : kStones) {
        if (fires(this->*t.ratio)) {
            cell->symbol = reduz_symbol::obstacle;
            cell->obstacle_kind = obstacle_kind::stone;
            cell->obstacle_layers = t.tool;
        }
    }
    roll_chocolate(*this, cell);
    roll_movables(*this, kMoveStones, movable_kind::move_stone, cell);
    roll_bottle(*this, cell);
    // Here the hard stones follow the bottle and win over it, the reverse of
    // of_create_cell_by_new. Swapping the two lines changes the odds.
    roll_movables(*this, kHardMoveStones, movable_kind::hard_move_stone, cell);
    if (fires(radio_color2)) cell->color2 = second;
    // Lock and oil are rolled separately, so a cell can carry both; within each, 2 replaces 1.
    if (fires(radio_lock_1)) cell->lock = 1;
    if (fires(radio_lock_2)) cell->lock = 2;
    if (fires(radio_oil_1)) cell->oil = 1;
    if (fires(radio_oil_2)) cell->oil = 2;
    if (cell->tool == cell_tool::bomb) cell->tool_state = 1;
    cell->of_format();
    return cell;
}

// Yields a coloured cell with at most a tool on it: no roll here touches the symbol, and tools 11
// and 12 are not in the table. The caller owns the cell.
ReduzCell* ReduzRadio::of_create_cell_by_tool_12(int32_t color_count) const {
    ReduzCell* cell = new ReduzCell();
    int32_t color = 0;
    int32_t second = -1;
    draw_colors(color_count, 100, color, second);
    cell->symbol = color;
    cell->tool = cell_tool::none;

    const ToolRatio tools[] = {
        {&ReduzRadio::radio_tool_1, 1}, {&ReduzRadio::radio_tool_2, 2}, {&ReduzRadio::radio_tool_4, 4},
        {&ReduzRadio::radio_tool_5, 5}, {&ReduzRadio::radio_tool_6, 6}, {&ReduzRadio::radio_tool_7, 7},
        {&ReduzRadio::radio_tool_8, 8},
    };
    roll_tools(*this, tools, cell);
    // Rolled after the others, so it replaces any tool they set; the early return passes over the
    // bomb state, which a replaced bomb no longer needs.
    if (fires(radio_tool_9)) {
        cell->tool = cell_tool::add5moves;
        cell->of_format();
        return cell;
    }
    if (cell->tool == cell_tool::bomb) cell->tool_state = 1;
    cell->of_format();
    return cell;
}
