/*
 * Plays out two endings that the settle pass hands over: a wheel that rolls along a line and turns
 * pieces into tools, and a stone bomb that marks the board for clearing. do_tool_need_ending takes
 * a waiting wheel, builds its path and runs a node along it, calling do_tool_need_ending_wheel_do
 * at each cell. wheel_doing_count counts the cells still to come, and the last one starts the next
 * clear. The bomb starts its own clear from a timer.
 */
#include <vector>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/EffectGame.h"
#include "boardview/PanelGame.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "manager/ReduzManager.h"

namespace {

// The cells a wheel of `kind` rolling in `direction` from (r, c) visits, the
// origin first; cells off the board are left out.
std::vector<CellPoint> wheel_path(const ReduzScreen& board, int32_t kind, int32_t r, int32_t c,
                                  int32_t direction) {
    const int32_t rows = board.row_count, cols = board.column_count;
    std::vector<CellPoint> path{CellPoint(r, c)};
    if (kind == tool_doing_type::wheel) {
        // Two steps beyond the origin, so three cells at most. Directions 1 to 4 are left, up,
        // right and down. From column 1 going left the steps are 0 and -1, and the filter at the
        // end drops -1.
        for (int32_t k = 1; k <= 2; ++k) {
            switch (direction) {
                case 1: path.emplace_back(r, c - k); break;
                case 2: path.emplace_back(r + k, c); break;
                case 3: path.emplace_back(r, c + k); break;
                case 4: path.emplace_back(r - k, c); break;
                default: break;
            }
        }
    } else if (kind >= tool_doing_type::wheel_type1 && kind <= tool_doing_type::wheel_type3) {
        // These kinds cover the whole line, wrapping round at the edge, with each cell visited
        // once. From column 3 of 5 going right the order is 3, 4, 0, 1, 2.
        switch (direction) {
            case 1:
                for (int32_t x = c - 1; x >= 0; --x) path.emplace_back(r, x);
                for (int32_t x = cols - 1; x > c; --x) path.emplace_back(r, x);
                break;
            case 2:
                for (int32_t y = r + 1; y < rows; ++y) path.emplace_back(y, c);
                for (int32_t y = 0; y < r; ++y) path.emplace_back(y, c);
                break;
            case 3:
                for (int32_t x = c + 1; x < cols; ++x) path.emplace_back(r, x);
                for (int32_t x = 0; x < c; ++x) path.emplace_back(r, x);
                break;
            case 4:
                for (int32_t y = r - 1; y >= 0; --y) path.emplace_back(y, c);
                for (int32_t y = rows - 1; y > r; --y) path.emplace_back(y, c);
                break;
            default: break;
        }
    }
    std::vector<CellPoint> on_board;
    // An origin off the board is dropped too, so the result can be empty; do_tool_need_ending
    // handles that case.
    for (const CellPoint& p : path)
        if (board.is_in_screen(p)) on_board.push_back(p);
    return on_board;
}

}  // namespace

// Returns 1 when a wheel has started rolling and 0 when none has. One wheel is started per call,
// and the others stay in the list for a later pass.
int PanelGame::do_tool_need_ending() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return 0;
    std::vector<ToolNeeding>& pending = board->tool_needings_ending;
    while (!pending.empty()) {
        wheel_doing_count = 0;
        // Copied before the erase, which would leave a reference to the front element invalid.
        const ToolNeeding wheel = pending.front();
        pending.erase(pending.begin());
        const int32_t kind = wheel.doing;
        const int32_t direction = wheel.wheel_direction;
        const std::vector<CellPoint> path = wheel_path(*board, kind, wheel.point.row, wheel.point.col, direction);
        plat::Node* node = wheel.wheel_node;
        // A wheel with no cell to visit would never reach its last cell and start the next clear,
        // so its node is removed and the next wheel is tried.
        if (path.empty()) {
            if (node) node->removeFromParent();
            continue;
        }
        // Looked up once at the wheel's own cell and used for the whole roll, so the start decides
        // whether carpet is laid along the path.
        const int32_t carpet = board->of_get_footcolth_by_region({wheel.point}) ? 1 : 0;

        // Without its picture the wheel still rolls on a bare node, with the same timing.
        if (!node) {
            node = plat::Node::create();
            node->setPosition(of_get_cell_center(path.front().row, path.front().col));
            plat::Node* parent = node_effect_parent ? node_effect_parent : node_board;
            if (!parent) return 0;
            parent->addChild(node, 9);
        }
        node->stopAllActions();
        std::vector<plat::FiniteTimeAction*> steps;
        steps.push_back(plat::RotateTo::create(0.1f, (direction == 2 || direction == 4) ? 90.0f : 0.0f));
        for (size_t i = 0; i < path.size(); ++i) {
            const CellPoint p = path[i];
            // The cell is captured by value because the callback runs long after this loop has
            // ended. Each callback comes before the move to the next cell. A path of three cells
            // takes 0.1 + 2 * 0.5 = 1.1 seconds.
            steps.push_back(plat::CallFunc::create([this, p, kind, direction, carpet] {
                do_tool_need_ending_wheel_do(p.row, p.col, kind, direction, carpet);
            }));
            if (i + 1 < path.size())
                steps.push_back(plat::MoveTo::create(0.5f, of_get_cell_center(path[i + 1].row, path[i + 1].col)));
        }
        steps.push_back(plat::RemoveSelf::create());
        // Set before the action starts and equal to the number of callbacks, so the last callback
        // finds exactly 1.
        wheel_doing_count = static_cast<int>(path.size());
        node->runAction(plat::Sequence::create(steps));
        return 1;
    }
    return 0;
}

void PanelGame::do_tool_need_ending_wheel_do(int32_t row, int32_t col, int32_t kind, int32_t direction,
                                              int32_t carpet) {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return;
    ReduzCell* cell = of_get_cell(row, col);
    // Only a present piece with symbol 0 to 7, a tool value below row, and no lock or oil is
    // changed. Other cells are rolled over but still counted below.
    if (cell && cell->is_present() && cell->symbol >= 0 && cell->symbol <= 7 && cell->tool < cell_tool::row && cell->lock < 1 &&
        cell->oil < 1) {
        if (kind == tool_doing_type::wheel_type4) {
            cell->tool = cell_tool::bomb;
            cell->tool_state = 1;
        } else if (kind == tool_doing_type::wheel_type5) {
            cell->tool = cell_tool::fish;
        } else {
            // The tool lies across the roll: a wheel going left or right leaves column tools, one
            // going up or down leaves row tools.
            cell->tool = (direction == 1 || direction == 3) ? cell_tool::col : cell_tool::row;
        }
        ReduzCellClear& record = board->clears[row][col];
        record.reasons.push_back(clear_reason::normal);
        record.of_push_normal_color(cell->symbol);
        if (carpet == 1) record.footcloth = 1;
        of_init_symbol_single(row, col);
        if (effect_game) effect_game->of_play_movie_tool_create(row, col);
    }
    // Read before the decrease. The count goes down for cells that were not changed as well,
    // otherwise the roll would end without starting the next clear.
    const bool last = wheel_doing_count == 1;
    if (wheel_doing_count > 0) --wheel_doing_count;
    if (last) {
        board->clear->do_clear_auto();
        of_delay_call(0.2f, [this] { do_clear(clear_action::match); });
    }
}

void PanelGame::do_tool_need_ending_pie_bomb() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return;
    CellPoint origin;
    std::vector<CellPoint> block;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell* cell = board->cells[r][c];
            if (!cell->is_present()) continue;
            ReduzCellClear& record = board->clears[r][c];
            bool anchor = false;
            if (cell->is_stone_10_13()) {
                // A stone that is not ready gets no reason here and so is not marked by this bomb.
                if (!cell->obstacle_ready) continue;
                record.reasons.push_back(clear_reason::stone_group1);
                anchor = cell->obstacle_kind == obstacle_kind::stone_10;
            } else if (cell->is_stone_20_23()) {
                if (!cell->obstacle_ready) continue;
                record.reasons.push_back(clear_reason::stone_group2);
                anchor = cell->obstacle_kind == obstacle_kind::stone_20;
            } else {
                // Present cells that belong to neither stone family are marked as well, so the
                // blast reaches across the board.
                record.reasons.push_back(clear_reason::stone_group1);
            }
            // The effects below hang on the stone_10 or stone_20 piece, so a group starts them
            // once and not for each of its pieces.
            if (!anchor) continue;
            const float x = (static_cast<float>(c) + 0.5f) * cell_width + 0.5f * cell_height;
            const float y = (static_cast<float>(r) + 0.5f) * cell_height + 0.5f * cell_height;
            if (effect_game) effect_game->of_play_power_collect(x, y);
            of_delay_call(2.0f, [this, x, y] {
                if (effect_game) effect_game->of_play_movie_bomb_full_screen(x, y);
            });
            of_play_sound_post(2.8f, "music/word_cool.mp3");
            last_shake_time = of_now();
            // The anchor is the lower left cell of a two by two block: from (3, 4) it covers (3,
            // 4), (4, 4), (4, 5) and (3, 5).
            block = {CellPoint(r, c), CellPoint(r + 1, c), CellPoint(r + 1, c + 1), CellPoint(r, c + 1)};
            origin = CellPoint(r, c);
        }

    // Carpet under the block is passed to the cells that have a clear reason, so this needs a
    // second scan after the block is known.
    const bool carpet = board->of_get_footcolth_by_region(block);
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCellClear& record = board->clears[r][c];
            if (record.reasons.empty()) continue;
            if (board->is_in_screen(origin))
                record.of_set_effect_time_post(CellPoint(r, c), origin, clear_reason::stone_group1);
            if (carpet) record.footcloth = 1;
        }

    // Held up for 2.2 seconds, just past the full screen blast at 2.0. The count is released
    // before do_clear is called.
    ++ii_count_stop_clearing;
    of_delay_call(2.2f, [this] {
        of_reduce_ii_count_stop_clearing_count();
        do_clear(clear_action::match);
    });
}
