/*
 * Turns touches into moves on the board. A press stores one cell in selected_points; a later call
 * with `moved` set works out the partner cell from the touched cell or the swipe direction, or
 * fires a tool where it stands. do_touch_apptype_1 then checks the pair, asks the board's clear
 * object which action it makes, swaps cells and sprites through do_exchange and books the panel's
 * do_clear. The coordinate helpers give -1 when no cell can be worked out, and later checks reject
 * such cells.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "baby/PanelBabyTaskIcons.h"
#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/EffectGame.h"
#include "boardview/LevelHost.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// Diagonal cells and the cell itself do not count: the sum of the two distances must be exactly 1.
bool is_neighbour(const CellPoint& a, const CellPoint& b) {
    return (a.col == b.col && std::abs(a.row - b.row) == 1) || (a.row == b.row && std::abs(a.col - b.col) == 1);
}

// Truncation toward zero of a coordinate divided by a cell side.
int32_t cell_index(float value, float side) {
    if (side <= 0 || !std::isfinite(value)) return -1;
    // The quotient is limited before the cast because converting a float outside the integer range
    // is undefined. With a side of 80, a value of 170 gives 2.125 and so index 2.
    const float q = std::max(-1.0e6f, std::min(1.0e6f, value / side));
    return static_cast<int32_t>(q);
}

}  // namespace

CellPoint PanelGame::of_get_cellpoint_by_point(const plat::Vec2& point) const {
    // The vertical coordinate gives the row and the horizontal one the column, so the arguments
    // look swapped. Rows count upwards.
    return CellPoint(cell_index(point.y, cell_height), cell_index(point.x, cell_width));
}

CellPoint PanelGame::of_get_cellpoint_by_touch(plat::Touch* touch) {
    if (!touch || !node_symbol_parent) return CellPoint(-1, -1);
    return of_get_cellpoint_by_point(node_symbol_parent->convertToNodeSpace(touch->getLocation()));
}

bool PanelGame::is_any_sprite_moving() const {
    for (const auto& line : reduz_sprites)
        for (const SpriteReduz* sprite : line)
            if (sprite && sprite->is_down_2) return true;
    return false;
}

bool PanelGame::is_any_sprite_jumping() const {
    for (const auto& line : reduz_sprites)
        for (const SpriteReduz* sprite : line)
            if (sprite && sprite->is_jump) return true;
    return false;
}

namespace {

void remove_touch_light(PanelGame& panel) {
    if (!panel.node_touch_light) return;
    panel.node_touch_light->removeFromParent();
    // The pointer is cleared together with the removal, so a second call finds nothing and does
    // not touch a node that may be gone.
    panel.node_touch_light = nullptr;
}

plat::Node* matrix_at(const NodeMatrix& m, int32_t row, int32_t col) {
    // A negative index is refused before the cast to size_t, which would turn it into a huge
    // number. Rows may differ in length, so the column is checked against its own row.
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m.size()) return nullptr;
    const auto& line = m[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < line.size() ? line[static_cast<size_t>(col)] : nullptr;
}

plat::Sprite* matrix_at(const SpriteMatrix& m, int32_t row, int32_t col) {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m.size()) return nullptr;
    const auto& line = m[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < line.size() ? line[static_cast<size_t>(col)] : nullptr;
}

}  // namespace

void PanelGame::do_touch_apptype_1(plat::Touch* touch, bool moved, bool fire_in_place) {
    ReduzScreen* board = g->board;
    if (!touch || !board || !node_symbol_parent) return;
    // Move and time limits count only when the level has them: with moves_total at 0, moves_left
    // at 0 refuses nothing. Falling sprites refuse a touch because cells and pictures are still
    // changing.
    const bool refused = is_lock || is_any_sprite_moving() || (g->moves_total >= 1 && g->moves_left < 1) ||
                         (g->time_total >= 1 && g->time_left < 1);
    if (refused) {
        // A refused touch starts nothing: its follow-up must not swap a cell selected before it.
        if (!moved) selected_points.clear();
        return;
    }

    const plat::Vec2 current = node_symbol_parent->convertToNodeSpace(touch->getLocation());
    help_idle_seconds = 0;
    remove_touch_light(*this);
    const CellPoint touched = of_get_cellpoint_by_point(current);
    if (ReduzCell* cell = of_get_cell(touched.row, touched.col)) {
        // The light is for a piece that can be swapped. A piece that can be fired in place gets
        // none, and a follow-up touch removes the light again further down.
        if (of_get_reduz_sprite(touched.row, touched.col) && cell->can_move_exchange() &&
            !cell->is_can_double_tool() && effect_game)
            node_touch_light = effect_game->of_play_touch_light_clipping(touched.row, touched.col);
    }

    // A tool waiting for its target takes the whole touch, so no swap or selection can start from
    // it.
    if (g->magic && g->magic->is_have_doing_tool_wait_touch()) {
        if (do_touch_apptype_1_magic(touched.row, touched.col, moved) && level && level->level_top_bar())
            level->level_top_bar()->of_play_role_spine_magic();
        remove_touch_light(*this);
        return;
    }

    bool fire = false;
    CellPoint target = touched;
    // A press starts afresh: it stores the point that swipes are measured from and drops an older
    // selection. The touched cell is added further down, once it has passed the checks.
    if (!moved) {
        touch_begin_point = current;
        selected_points.clear();
    } else {
        remove_touch_light(*this);
        // Once a move has begun the selection is empty, so the remaining events of the same drag
        // end here and cannot start a second move.
        if (selected_points.size() != 1) {
            selected_points.clear();
            return;
        }
        const CellPoint s = selected_points[0];
        if (is_neighbour(touched, s)) {
            // The finger is already on a neighbour, so that cell is the partner and no direction
            // is needed.
            target = touched;
        } else if (current.distance(touch_begin_point) < 0.05f * cell_width) {
            const ReduzCell* sc = of_get_cell(s.row, s.col);
            selected_points.clear();
            // Moving less than a twentieth of a cell is a tap: under 4 units for a width of 80. It
            // fires only on the selected cell itself and only if that cell can act alone.
            if (!(touched == s && sc && sc->is_can_double_tool())) return;
            target = s;
            fire = true;
        } else if (fire_in_place) {
            target = touched;
            fire = true;
        } else {
            const float dx = current.x - touch_begin_point.x;
            const float dy = current.y - touch_begin_point.y;
            target = touched;
            // The longer axis decides. dx 30 and dy -50 give the row below the selected cell. At
            // dx 30 and dy 30 both conditions hold, and the later, horizontal one wins.
            if (dy > 0 && dy >= std::fabs(dx)) target = CellPoint(s.row + 1, s.col);
            if (dy < 0 && std::fabs(dy) >= std::fabs(dx)) target = CellPoint(s.row - 1, s.col);
            if (dx < 0 && std::fabs(dx) >= std::fabs(dy)) target = CellPoint(s.row, s.col - 1);
            if (dx > 0 && dx >= std::fabs(dy)) target = CellPoint(s.row, s.col + 1);
        }
    }

    // A swipe off the edge gives a row or column outside the board, so this must come before the
    // direct cell access below.
    if (!is_in_board(target) || !board->of_check_help_region_can_clicked(target.row, target.col)) {
        selected_points.clear();
        return;
    }

    ReduzCell* target_cell = board->cells[target.row][target.col];
    if (!target_cell->can_move_exchange()) {
        std::string sound = "music/sound_no_swap.mp3";
        // Only the first blocker found reacts, in the order cover, lock, oil, piece.
        if (plat::Sprite* cover = matrix_at(top_cover_sprites, target.row, target.col)) {
            cover->runAction(EffectGame::create_shake(0.2f, 2, 1));
        } else if (plat::Node* lock = matrix_at(lock_nodes, target.row, target.col)) {
            lock->runAction(EffectGame::create_shake(0.2f, 2, 1));
            auto* skeleton = dynamic_cast<plat::spine::SkeletonAnimation*>(lock->getChildByName("spine_lock"));
            // Animation names exist here for lock values 1 to 3: a lock of 2 plays touch_lock2.
            // Other values only shake.
            if (skeleton && target_cell->lock >= 1 && target_cell->lock <= 3)
                skeleton->setAnimation(0, "touch_lock" + std::to_string(target_cell->lock), false);
        } else if (plat::Node* oil = matrix_at(oil_nodes, target.row, target.col)) {
            oil->runAction(EffectGame::create_shake(0.2f, 2, 1));
        } else if (SpriteReduz* sprite = of_get_reduz_sprite(target.row, target.col)) {
            sprite->of_play_cant_swap();
            if (target_cell->symbol == reduz_symbol::obstacle && target_cell->obstacle_kind == obstacle_kind::stone) sound = "music/sound_no_swap_stone.mp3";
        }
        g->play_sound(sound);
        return;
    }

    // With exactly two help points a tap does not fire the tool; it only selects the cell.
    if (fire && board->of_get_help_points_count() == 2) fire = false;

    if (selected_points.size() == 1) {
        if (!is_neighbour(selected_points[0], target)) {
            selected_points.clear();
            return;
        }
        selected_points.push_back(target);
    } else {
        selected_points.clear();
        selected_points.push_back(target);
        g->play_sound("music/sound_switch.mp3");
        if (!fire) return;
        // An in-place fire uses the same cell for both ends, so the code below can work with p1
        // and p2 in either case.
        selected_points.push_back(target);
    }

    const CellPoint p1 = selected_points[0];
    const CellPoint p2 = selected_points[1];
    ReduzTarget* goals = g->target;
    auto cancel = [this, goals] {
        selected_points.clear();
        if (goals) goals->move_swap_count = 0;
    };
    // An in-place fire skips these checks because its two points are equal and would fail the
    // neighbour test. For a swap, a bar between the cells also cancels it.
    if (!fire) {
        if (!is_in_board(p1) || !is_in_board(p2) || !is_neighbour(p1, p2) ||
            board->clear->of_exists_bar(p1.row, p1.col, p2.row, p2.col)) {
            cancel();
            return;
        }
    }
    if (!board->cells[p1.row][p1.col]->can_move_exchange() || !board->cells[p2.row][p2.col]->can_move_exchange()) {
        cancel();
        return;
    }

    const int32_t action = board->clear->of_get_action(p1.row, p1.col, p2.row, p2.col);
    // A swap that achieves nothing is only shown, and the cells keep their contents. Input stays
    // locked for 0.5 seconds while it plays.
    if (action == clear_action::none) {
        is_lock = true;
        if (effect_game) effect_game->of_play_exchange_without_do(p1, p2);
        of_delay_call(0.5f, [this] { do_unlock(); });
        cancel();
        return;
    }
    // This range test relies on the order of the clear_action values from line_line to
    // wheel_wheel.
    if (action >= clear_action::line_line && action <= clear_action::wheel_wheel && level && level->level_top_bar())
        level->level_top_bar()->of_play_role_spine_tool();

    // The move starts.
    selected_points.clear();
    board->clear->landed_points.clear();
    of_start_move_data();
    // The swap comes before the board's do_clear, so that call finds the pieces in their new
    // places.
    if (!fire) do_exchange(p1, p2, 0.18f);
    if (goals) goals->move_swap_count += 1;
    // `wait` is the time until the panel's own do_clear runs. The board's clear below is worked
    // out at once.
    const float wait = fire ? 0.01f : play_big_tool_effect(p1, p2, action);
    board->clear->do_clear(p1, p2, action);
    if (goals) {
        goals->of_cal_big(static_cast<ClearAction>(action));
        const std::vector<std::string> pictures = goals->of_get_target_play_imgs_big(static_cast<ClearAction>(action));
        if (level && level->level_top_bar()) level->level_top_bar()->of_play_target_add(pictures, p2.row, p2.col, nullptr);
        if (level && level->level_task_icons())
            level->level_task_icons()->of_collect_play_and_do(node_effect_parent, of_get_cell_center(p2.row, p2.col),
                                                           pictures, 0, symbol_scale_x);
    }
    board->of_lotus_set_do_touch();
    if (action == clear_action::same_bomb) {
        of_init_symbol_single(p1.row, p1.col);
        of_init_symbol_single(p2.row, p2.col);
    }

    for (ToolNeeding& effect : board->tool_needings) {
        // Entries without aims have nowhere to fly, and those that already have fish nodes must
        // not get a second set.
        if (effect.doing < tool_doing_type::fish || effect.doing > tool_doing_type::fish_pair || effect.aims.empty() || !effect.fish_nodes.empty()) continue;
        if (effect_game) effect_game->of_create_fish_active(effect);
        // With a long effect running, the fish stay hidden until it is over and then appear as the
        // panel's clear begins.
        if (wait > 0.4f)
            for (plat::Node* fish : effect.fish_nodes) {
                if (!fish) continue;
                fish->setVisible(false);
                fish->runAction(plat::Sequence::create(plat::DelayTime::create(wait), plat::Show::create()));
            }
    }

    board->clear->do_clear_wind();
    of_reset_wind_all();
    for (int32_t& counter : board->wind_counters) ++counter;
    board->of_add_no_new_moves_count();
    of_help_end();

    of_delay_call(wait, [this, action] { do_clear(action); });
}

// Returns the duration, or 0 when nothing was swapped. Both cells need a sprite; the test comes
// before any change, so a refused swap leaves the board as it was.
float PanelGame::do_exchange(CellPoint p1, CellPoint p2, float seconds) {
    if (!is_in_board(p1) || !is_in_board(p2)) return 0;
    SpriteReduz* a = of_get_reduz_sprite(p1.row, p1.col);
    SpriteReduz* b = of_get_reduz_sprite(p2.row, p2.col);
    if (!a || !b) return 0;
    ReduzCell::do_exchange(g->board->cells[p1.row][p1.col], g->board->cells[p2.row][p2.col]);
    // Cells and sprite table are swapped together and at once, ahead of the animation. From here
    // on the tables say that `a` is at p2, which is why it moves there.
    reduz_sprites.swap(p1.row, p1.col, p2.row, p2.col);
    a->do_move(this, seconds, of_get_cell_center(p2.row, p2.col));
    b->do_move(this, seconds, of_get_cell_center(p1.row, p1.col));
    return seconds;
}
