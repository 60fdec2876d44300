/*
 * Holds the ground the board controller's other steps stand on: a sprite grid that records which
 * cells changed, setup and teardown, cell lookups, delayed calls and the accounting of a new move.
 * Construction reads the board's size from the global game state, then builds the back, map and
 * symbols before creating the effect object. Delayed work runs as actions on node_board, so it
 * depends on that node being there. Several counters and flags here are shared with the clear and
 * fall steps, which wait on them.
 */
#include "boardview/LevelHost.h"
#include "boardview/PanelGame.h"

#include <algorithm>

#include "board/ReduzScreen.h"
#include "boardview/EffectGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

// Cells count from 0, so -1 stands for no cell.
int temp_state_charging_row = -1;
int temp_state_charging_col = -1;
int temp_state_charging_count = 0;

void ReduzSpriteGrid::reset(int32_t rows, int32_t columns) {
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge unsigned
    // counts. Old sprite pointers are dropped, not deleted.
    lines_.assign(static_cast<size_t>(std::max(rows, 0)), Line(static_cast<size_t>(std::max(columns, 0)), nullptr));
    mark_all();
}

// The cell must lie inside the grid, as nothing is checked here. A null sprite empties the cell
// and still marks it, so the fall notices the gap. The sprite that was there is neither deleted
// nor told.
void ReduzSpriteGrid::set(int32_t row, int32_t col, SpriteReduz* sprite) {
    lines_[static_cast<size_t>(row)][static_cast<size_t>(col)] = sprite;
    if (sprite) sprite->set_grid_cell(row, col);
    mark(row, col);
}

void ReduzSpriteGrid::swap(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
    // Kept aside because the first set() overwrites this cell. Going through set() twice marks
    // both cells and gives each sprite its new position.
    SpriteReduz* first = lines_[static_cast<size_t>(row1)][static_cast<size_t>(col1)];
    set(row1, col1, lines_[static_cast<size_t>(row2)][static_cast<size_t>(col2)]);
    set(row2, col2, first);
}

bool ReduzSpriteGrid::take_marks(uint32_t* out) {
    // When this is true the words in `out` may be incomplete, so the caller has to read every
    // cell. Otherwise changes at rows 0 and 3 of column 2 give out[2] = 1 + 8 = 9.
    const bool all = all_marked_;
    for (int32_t c = 0; c < kMaxSide; ++c) {
        out[c] = marks_[c];
        marks_[c] = 0;
    }
    all_marked_ = false;
    return all;
}

plat::Node* PanelGame::level_layer() const { return level ? level->level_layer() : nullptr; }

PanelGame::PanelGame(LevelHost* host) : level(host) {
    last_shake_time = of_now();
    const int rows = g->board ? g->board->row_count : 0;
    const int cols = g->board ? g->board->column_count : 0;
    // Without a board both sizes are 0 and this stays empty.
    cell_down_time.assign(static_cast<size_t>(rows), std::vector<double>(static_cast<size_t>(cols), 0.0));
    if (plat::Node* pos_node = plat::LayoutLoader::createNode("csb/csb_symbol/node_timerbomb_pos.csb")) {
        if (plat::Node* sp = PUI::of_find_by_name(pos_node, "sp_pos")) timer_bomb_pos = sp->getPosition();
    }
    of_init();
}

PanelGame::~PanelGame() {
    // Pending waits hold this controller; they go with it.
    if (node_board) node_board->cleanup();
    delete effect_game;
    effect_game = nullptr;
}

void PanelGame::of_init() {
    is_downing_active = false;
    clear_auto_test_time = of_now();
    can_down_time_until = 0;
    need_clear_auto_time = of_now();
    need_clear_auto = false;
    of_init_back();
    of_init_map();
    of_init_symbol();
    of_footcloth_reset();
    effect_game = new EffectGame(this);
}

double PanelGame::of_now() { return plat::Director::getInstance()->getTotalTime(); }

void PanelGame::of_delay_call(float seconds, std::function<void()> fn) {
    // Without the node, fn is dropped and never runs.
    if (!node_board) return;
    node_board->runAction(plat::Sequence::create(plat::DelayTime::create(std::max(0.0f, seconds)),
                                                 plat::CallFunc::create(std::move(fn))));
}

plat::Vec2 PanelGame::of_get_cell_center(int32_t row, int32_t col) const {
    // With cells 80 wide, column 2 centres at 2.5 * 80 = 200.
    return {(static_cast<float>(col) + 0.5f) * cell_width, (static_cast<float>(row) + 0.5f) * cell_height};
}

bool PanelGame::is_in_board(int32_t row, int32_t col) const {
    return g->board && g->board->is_in_screen(row, col);
}

ReduzCell* PanelGame::of_get_cell(int32_t row, int32_t col) const {
    return is_in_board(row, col) ? g->board->cells[row][col] : nullptr;
}

SpriteReduz* PanelGame::of_get_reduz_sprite(int32_t row, int32_t col) const {
    // Bounds come from the grid itself, not the board. Null means either off the grid or an empty
    // cell.
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= reduz_sprites.size()) return nullptr;
    const auto& line = reduz_sprites[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < line.size() ? line[static_cast<size_t>(col)] : nullptr;
}

void PanelGame::of_play_sound_post(float seconds, const std::string& name) {
    // The name is captured by value, so it outlives the caller's string during the wait.
    of_delay_call(seconds, [this, name] { of_play_sound_post_do(name); });
}

void PanelGame::of_play_sound_post_do(const std::string& name) { g->play_sound(name); }

void PanelGame::of_reset_selected_frames() {}

void PanelGame::do_unlock() { is_lock = false; }

void PanelGame::of_reduce_ii_count_stop_clearing_count() {
    if (ii_count_stop_clearing > 0) --ii_count_stop_clearing;
}

void PanelGame::do_clear_factory_create_end_one() {
    if (factory_create_count > 0) --factory_create_count;
}

void PanelGame::dd_set_can_downing() {
    // Tries again every 0.03 seconds while creations are pending;
    // do_clear_factory_create_end_one() brings the count down. Falling is switched on only once it
    // reaches 0.
    if (factory_create_count >= 1) {
        of_delay_call(0.03f, [this] { dd_set_can_downing(); });
        return;
    }
    is_downing_active = true;
    clear_auto_test_time = of_now();
}

void PanelGame::of_start_move_data() {
    is_lock = true;
    is_down_color2_done = false;
    is_down_road_done = false;
    is_down_wind_done = false;
    is_down_bug_up_done = false;
    is_down_christmas_box_done = false;
    need_video_gift_create = false;
    g->specials_made = 0;
    g->moves_without_special += 1;
    ReduzTarget* target = g->target;
    if (target) target->combo_count = 0;
    ++chocolate_step_count;
    ++chocolate_move_count;
    need_reduce_bomb_timer = 1;
    clear_round_count = 0;

    // Extra moves are spent first, and a move never charges both kinds. With 1 extra and 10 left,
    // this move leaves 0 and 10 and plays the label's animation; the next leaves 9.
    if (g->moves_extra >= 1) {
        g->moves_extra -= 1;
        if (g->moves_extra == 0 && level && level->level_top_bar() && level->level_top_bar()->bar_node()) {
            plat::Node* added = PUI::of_find_by_name(level->level_top_bar()->bar_node(), "node_moves_left_added");
            plat::ActionTimeline* timeline =
                added ? plat::LayoutLoader::createTimeline("csb/csb_symbol/node_up_moves_left_added.csb") : nullptr;
            if (timeline) {
                added->runAction(timeline);
                timeline->gotoFrameAndPlay(30, false);
            }
        }
    } else {
        g->moves_left -= 1;
        g->moves_left_mark -= 1;
        g->of_set_radio_double_by_current_state();
    }
    g->moves_used += 1;
    if (g->moves_left < 0) g->moves_left = 0;
    if (g->moves_left_mark < 0) g->moves_left_mark = 0;
    // Tested after the charge, so going from 5 to 4 already alerts. A level with moves_total 0
    // never does.
    if (g->moves_total >= 1 && g->moves_left <= 4 && level && level->level_top_bar())
        level->level_top_bar()->of_play_moves_left_alert();
    if (target) {
        target->move_round_count = 0;
        target->move_score = 0;
        target->move_clear_count = 0;
        target->move_settle_count = 0;
    }
    // The object stays in place; only its action and aims are cleared, so the last move's aims
    // don't carry over.
    if (g->board && g->board->same_same_needing) {
        g->board->same_same_needing->doing = tool_doing_type::none;
        g->board->same_same_needing->same_same_aims.clear();
    }
}
