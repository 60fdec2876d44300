/*
 * Takes the board through its follow-up steps in a fixed order and ends in one of three finish
 * calls when nothing is left to do. do_down_step2 drives the pass; the do_down_deal helpers change
 * cells, start the matching animations and report whether something happened. A step that needs a
 * follow-up books do_clear on a timer and returns, so the later steps wait for another pass. The
 * is_down flags keep a finished step from running again, and factory_create_count holds the pass
 * back while a created piece is still flying.
 */
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/EffectGame.h"
#include "boardview/LevelHost.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

constexpr float kRetry = 0.01f;
constexpr const char* kFlyMovie = "csb/csb_effect1/effect_juneng_fly.csb";
constexpr const char* kFullParticle = "particle/particle_juneng_full.plist";

// The looping flight movie, or a bare node carrying the same timing when the
// movie is missing.
plat::Node* flight_carrier(plat::Node* parent, const plat::Vec2& at, int z, float scale) {
    // The movie repeats forever, so whoever runs an action on the returned node must end it with
    // RemoveSelf, or the node stays on the parent. Pictures added as children go away with it.
    plat::Node* node = PUI::of_create_movie_by_csb_repeatforever(parent, kFlyMovie, at.x, at.y, z, scale);
    if (node) return node;
    node = plat::Node::create();
    node->setPosition(at);
    node->setScale(scale);
    parent->addChild(node, z);
    return node;
}

// The particle that trails a flight; none when its file is missing.
void trail_particle(plat::Node* parent, const plat::Vec2& at, plat::FiniteTimeAction* path, float after) {
    plat::ParticleSystemQuad* p = plat::ParticleSystemQuad::create(kFullParticle);
    if (!p) return;
    p->setPosition(at);
    parent->addChild(p, 10);
    // The particle waits 0.2 seconds, follows the path, lingers for `after` and removes itself.
    // With a path of 1.0 and `after` at 0.4 it lives 1.6 seconds.
    p->runAction(plat::Sequence::create(plat::DelayTime::create(0.2f), path, plat::DelayTime::create(after),
                                        plat::RemoveSelf::create()));
}

// A node's position is expressed in its parent's space, so the conversion goes through the parent.
// Without a parent the position is returned as it stands.
plat::Vec2 world_position(const plat::Node* node) {
    const plat::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The count must be exactly 1; a ghost with another movable_count is not moved by
// do_down_deal_bug_up.
bool is_bug(const ReduzCell* cell) {
    return cell->is_present() && cell->symbol == reduz_symbol::movable && cell->movable_kind == movable_kind::ghost && cell->movable_count == 1;
}

}  // namespace

// An early return must leave a timer or a running animation that leads back to a clear or to this
// method, otherwise the round stops there. The order of the blocks is the priority of the steps.
void PanelGame::do_down_step2() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return;
    ReduzScreenClear* clear = board->clear;
    ReduzTarget* target = g->target;
    auto clear_after = [this](float seconds) { of_delay_call(seconds, [this] { do_clear(clear_action::match); }); };

    // Polls every 0.01 seconds until created pieces have landed and no position is locking. This
    // stands before the counters below, so these retries do not raise them.
    if (factory_create_count > 0 || board->of_have_locking_pos()) {
        of_delay_call(kRetry, [this] { do_down_step2(); });
        return;
    }

    for (auto& line : board->cells)
        for (ReduzCell* cell : line) cell->clearable = true;
    if (target) {
        target->move_settle_count += 1;
        target->combo_count += 1;
    }

    // Matches already on the board go first. The steps below then work on a board that has no
    // automatic clear pending.
    if (clear->do_clear_auto() > 0) {
        clear_after(0.05f);
        return;
    }

    // The steps below move or replace cells, so they wait until no fish is in flight. The
    // automatic clear above is not held back by fish.
    if (effect_game && effect_game->fish_in_flight >= 1) {
        of_delay_call(kRetry, [this] { do_down_step2(); });
        return;
    }

    float wait = 0.2f;
    if (do_clear_charge_magic_create_tool(wait)) {
        clear_after(wait);
        return;
    }

    // The flag goes up before the attempt, so a pass that changes nothing also uses it up. If
    // colours changed but no match came of it, the pass goes on at once without the 0.7 second
    // wait.
    if (!is_down_color2_done) {
        is_down_color2_done = true;
        if (do_down_deal_color2() && clear->do_clear_auto() > 0) {
            clear_after(0.7f);
            return;
        }
    }

    if (!is_down_wind_done) {
        is_down_wind_done = true;
        // Wind waits 0.8 seconds whenever it had a source cell, match or not, which covers the 0.3
        // second slide and the 0.5 second hiding of the base picture.
        if (do_down_deal_wind()) {
            clear_after(0.8f);
            return;
        }
    }

    if (!is_down_road_done) {
        is_down_road_done = true;
        // The short circuit matters: the automatic clear is tried only after a road has really
        // turned. The 0.5 second wait leaves room for the 0.3 second slide.
        if (do_down_deal_road() && clear->do_clear_auto() > 0) {
            clear_after(0.5f);
            return;
        }
    }

    // A rolling wheel starts the next round from its last cell.
    if (do_tool_need_ending() == 1) return;

    // do_tool_need_ending_pie_bomb books its own do_clear, so booking another one here would start
    // a second round.
    if (board->of_reset_pie_bomb_state()) {
        do_tool_need_ending_pie_bomb();
        return;
    }

    if (chocolate_step_count >= 1) {
        // The parity of chocolate_move_count is passed on as a flag: a count of 4 gives true, 5
        // gives false.
        const CellPoint p = board->of_get_chocolate_position(chocolate_move_count % 2 == 0);
        ReduzCell* cell = of_get_cell(p.row, p.col);
        if (cell && cell->is_present()) {
            ReduzScreen* hidden = g->hidden_board;
            // The cell's state is saved to the same place on the hidden board before it is
            // overwritten. Both boards must have equal dimensions, or the indices would not fit.
            if (hidden && hidden->row_count == board->row_count && hidden->column_count == board->column_count)
                ReduzCell::of_copy_dynamic(cell, hidden->cells[p.row][p.col]);
            cell->symbol = reduz_symbol::chocolate;
            cell->chocolate = 1;
            cell->tool = cell_tool::none;
            cell->tool_state = 0;
            cell->timer = 0;
            cell->color2 = -1;
            // The eaten piece's collectable marks went with it.
            cell->festival_collect_type = 0;
            cell->task_collect_type = 0;
            // Reset only once a piece has been turned into chocolate. If no present cell was
            // found, the count stays and a later pass can try again.
            chocolate_step_count = 0;
            of_init_symbol_single(p.row, p.col);
            g->play_sound("music/sound_create_chocolate.mp3");
        }
    }

    // Unlike the steps above, this flag goes up only after a bug has moved, so a pass without a
    // move leaves the step open.
    if (!is_down_bug_up_done && finish_down_count >= 1 && do_down_deal_bug_up()) {
        is_down_bug_up_done = true;
        if (clear->do_clear_auto() > 0) {
            clear_after(0.5f);
            return;
        }
    }

    // A full meter whose special found no cell stays full and is tried again
    // at the next settle pass; rescheduling rounds here would never let the
    // board rest.

    if (!is_down_christmas_box_done && g->model == "002" && g->moves_used > 0 && g->moves_used % 10 == 0) {
        is_down_christmas_box_done = true;
        do_down_deal_christmas_create_box();
        // The result is ignored on purpose of timing: the round waits 1.5 seconds either way,
        // which is as long as the box's flight sequence.
        clear->do_clear_auto();
        clear_after(1.5f);
        return;
    }

    // The request is dropped only after the gift was placed. With no free cell it stays set for a
    // later pass.
    if (need_video_gift_create && do_down_deal_video_gift_create()) {
        need_video_gift_create = false;
        clear->do_clear_auto();
        clear_after(1.5f);
        return;
    }

    if (of_covering_check_and_clear()) {
        clear_after(1.2f);
        return;
    }

    // A level already won goes to do_finish_succ. A missing target counts as not passed, so it
    // takes the ordinary do_finish_down route, and the first pass with its goals met starts the
    // success sequence.
    if (is_succ) {
        do_finish_succ();
    } else if (!target || !target->is_passed()) {
        do_finish_down();
    } else {
        do_finish_succ_begin();
    }
}

bool PanelGame::do_down_deal_color2() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return false;
    bool changed = false;
    // Raised for the whole scan and lowered after it, so code reached from do_color2 or the redraw
    // can see that a colour change is running. An early return inside the loop would leave it set.
    need_color2 = true;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c)
            if (board->cells[r][c]->do_color2()) {
                changed = true;
                of_init_symbol_single(r, c);
            }
    need_color2 = false;
    return changed;
}

bool PanelGame::do_down_deal_wind() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return false;
    const std::vector<CellPoint> from = board->of_get_wind_from_positions();
    // The number of sources is handed over as the wanted number of targets, but the answer may be
    // shorter; the loop checks for that.
    const std::vector<CellPoint> to = board->of_get_wind_to_positions(static_cast<int32_t>(from.size()));
    for (size_t i = 0; i < from.size(); ++i) {
        const CellPoint f = from[i];
        // The source is calmed from 2 to 1 even when it has no partner in `to`. With three sources
        // and two targets, the third source still drops to 1 and nothing new starts for it.
        if (board->is_in_screen(f) && board->cells[f.row][f.col]->wind == 2) {
            board->cells[f.row][f.col]->wind = 1;
            of_reset_wind_single(f.row, f.col);
        }
        if (i >= to.size() || !board->is_in_screen(to[i])) continue;
        const CellPoint t = to[i];
        ReduzCell* cell = board->cells[t.row][t.col];
        if (!cell->is_present()) continue;
        cell->wind = 2;
        // Records the wind as a clear reason on the target, so the clear booked by do_down_step2
        // finds it there.
        board->clears[t.row][t.col].reasons.push_back(clear_reason::wind);
        of_reset_wind_single(t.row, t.col);
        // The picture tables can be smaller than the board, so row and column are both checked
        // before use.
        if (wind_nodes[0].size() > static_cast<size_t>(t.row) &&
            wind_nodes[0][t.row].size() > static_cast<size_t>(t.col)) {
            if (plat::Node* base = wind_nodes[0][t.row][t.col]) {
                // The resting picture is hidden for 0.5 seconds while the turning one slides in
                // for 0.3, so the two are not seen together.
                base->setVisible(false);
                base->runAction(plat::Sequence::create(plat::DelayTime::create(0.5f), plat::Show::create()));
            }
        }
        if (wind_nodes[1].size() > static_cast<size_t>(t.row) &&
            wind_nodes[1][t.row].size() > static_cast<size_t>(t.col)) {
            if (plat::Node* turning = wind_nodes[1][t.row][t.col]) {
                // The slide starts at the source cell. If the source is off the board it starts at
                // the target, and the picture stays in place.
                const CellPoint start = board->is_in_screen(f) ? f : t;
                turning->setPosition(of_get_cell_center(start.row, start.col));
                turning->runAction(plat::MoveTo::create(0.3f, of_get_cell_center(t.row, t.col)));
            }
        }
    }
    return !from.empty();
}

bool PanelGame::do_down_deal_road() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board || reduz_sprites.size() < static_cast<size_t>(board->row_count)) return false;
    bool turned = false;
    for (const std::vector<CellPoint>& path : board->roads) {
        if (!board->can_move_path(path)) continue;
        const CellPoint first = path.front();
        const CellPoint last = path.back();
        // The front cell is overwritten first, so its state and sprite are set aside here and
        // written to the last cell after the loop.
        ReduzCell kept;
        ReduzCell::of_copy_dynamic(board->cells[first.row][first.col], &kept);
        SpriteReduz* kept_sprite = reduz_sprites[first.row][first.col];
        // Each cell takes over what the next one holds. Contents 1, 2, 3 along the path become 2,
        // 3, 1. Cells and sprites must shift in the same order, or a picture would show another
        // cell's piece.
        for (size_t j = 0; j + 1 < path.size(); ++j) {
            const CellPoint a = path[j];
            const CellPoint b = path[j + 1];
            ReduzCell::of_copy_dynamic(board->cells[b.row][b.col], board->cells[a.row][a.col]);
            reduz_sprites.set(a.row, a.col, reduz_sprites[b.row][b.col]);
        }
        ReduzCell::of_copy_dynamic(&kept, board->cells[last.row][last.col]);
        reduz_sprites.set(last.row, last.col, kept_sprite);

        for (size_t j = 0; j + 1 < path.size(); ++j) {
            const CellPoint a = path[j];
            if (SpriteReduz* sp = reduz_sprites[a.row][a.col]) sp->do_move(this, 0.3f, of_get_cell_center(a.row, a.col));
        }
        if (kept_sprite) {
            const bool neighbours = std::abs(last.row - first.row) <= 1 && std::abs(last.col - first.col) <= 1;
            const plat::Vec2 end = of_get_cell_center(last.row, last.col);
            // On an open road the wrapped piece would slide back across the board. It is placed
            // one step beyond the end instead: with the last two cells at columns 3 and 4 it
            // starts at column 5 and moves in.
            if (!neighbours && path.size() >= 2) {
                const CellPoint before = path[path.size() - 2];
                kept_sprite->setPosition(end + (end - of_get_cell_center(before.row, before.col)));
            }
            kept_sprite->do_move(this, 0.3f, end);
        }
        g->play_sound("music/sound_road.mp3");
        turned = true;
    }
    return turned;
}

bool PanelGame::do_down_deal_bug_up() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return false;
    // Bugs move together or not at all: one failing position stops the step.
    if (!board->of_get_bug_up_failing().empty()) return false;
    bool moved = false;
    // Rows are scanned from the highest index down, so a bug that moves to a higher row is not met
    // again and moved twice in the same scan.
    for (int32_t r = board->row_count - 1; r >= 0; --r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            if (!is_bug(board->cells[r][c])) continue;
            const CellPoint to = board->of_get_bug_up_to(r, c);
            if (!board->is_in_screen(to)) continue;
            do_exchange(CellPoint(r, c), to, 0.18f);
            moved = true;
        }
    return moved;
}

bool PanelGame::do_down_deal_christmas_create_box() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board || !node_effect_parent) return false;
    IntMatrix marks(static_cast<size_t>(board->row_count),
                    std::vector<int32_t>(static_cast<size_t>(board->column_count), 0));
    const std::vector<CellPoint> cells = board->of_get_pos_create_symbol_or_tool(1, -1, marks);
    if (cells.empty()) return false;
    const CellPoint p = cells.front();
    ReduzCell* cell = board->cells[p.row][p.col];
    // With 5 colours this gives 0 to 4. The check for less than 1 avoids a remainder by zero.
    cell->symbol = board->color_count < 1 ? 0 : rand() % board->color_count;
    cell->tool = cell_tool::luck;
    cell->color2 = -1;
    // Raised before the flight starts. The cell already holds the new piece while its picture is
    // still on the way, so do_down_step2 must wait until the landing callback reports the end.
    ++factory_create_count;

    // The start is 20 units above the top middle of the visible area, converted to the effect
    // layer's space because the flight runs there.
    const plat::Vec2 start = node_effect_parent->convertToNodeSpace(
        plat::Vec2(g->visible_size.width / 2, g->visible_size.height + 20));
    const plat::Vec2 target = of_get_cell_center(p.row, p.col);
    plat::Node* fly = flight_carrier(node_effect_parent, start, 9, symbol_scale_x);
    const std::string frame = cell->of_get_tex_file_symbol();
    if (frame.size() > 3) {
        if (plat::Sprite* piece = SpriteBoard::createWithSpriteFrameName(frame)) fly->addChild(piece);
    }
    const int32_t row = p.row, col = p.col;
    // The piece waits 0.3 seconds, flies for 1.0 and rests for 0.1, so the cell is redrawn at 1.4
    // seconds. The end is reported at 1.5, after the carrier is hidden, and RemoveSelf comes last.
    fly->runAction(plat::Sequence::create(
        plat::CallFunc::create([] { g->play_sound("music/sound_starshow.mp3"); }), plat::DelayTime::create(0.3f),
        plat::MoveTo::create(1.0f, target), plat::DelayTime::create(0.1f), plat::CallFunc::create([this, row, col] {
            of_init_symbol_single(row, col);
            if (effect_game) effect_game->of_play_movie_tool_create(row, col);
            g->play_sound("music/sound_create.mp3");
        }),
        plat::Hide::create(), plat::DelayTime::create(0.1f),
        plat::CallFunc::create([this] { do_clear_factory_create_end_one(); }), plat::RemoveSelf::create()));
    trail_particle(node_effect_parent, start, plat::MoveTo::create(1.0f, target), 0.4f);
    return true;
}

bool PanelGame::do_down_deal_video_gift_create() {
    ReduzScreen* board = g ? g->board : nullptr;
    // False is returned before any cell is changed, here and when no cell is found, so the caller
    // can repeat the request without undoing something.
    if (!board || !node_effect_parent || !level) return false;
    IntMatrix marks(static_cast<size_t>(board->row_count),
                    std::vector<int32_t>(static_cast<size_t>(board->column_count), 0));
    const std::vector<CellPoint> cells = board->of_get_pos_create_symbol_or_tool(1, -1, marks);
    if (cells.empty()) return false;
    // A missing gift box skeleton does not hold back the gift.
    auto* box = dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(level_layer(), "spine_lihe_panel_down"));

    const CellPoint p = cells.front();
    const plat::Vec2 target = of_get_cell_center(p.row, p.col);
    plat::Node* gift_pos = PUI::of_find_by_name(level_layer(), "node_panel_down_gift_pos_effect");
    // Without the gift position node the flight starts at its own target, and the piece just jumps
    // in place with the same timing.
    const plat::Vec2 start = gift_pos ? node_effect_parent->convertToNodeSpace(world_position(gift_pos)) : target;

    if (box) box->setAnimation(0, "act_open", false);
    if (gift_pos) PUI::of_create_movie_by_csb_once(gift_pos, "csb/csb_effect1/effect_lihe.csb", 0, 0, 1, 1);
    g->play_sound("music/sound_gift_boxshow.mp3");

    ReduzCell* cell = board->cells[p.row][p.col];
    cell->symbol = reduz_symbol::colourless_special;
    cell->tool = cell_tool::same;
    cell->color2 = -1;
    // Holds back the settle pass until the callback at the end of the flight runs, as for the
    // christmas box.
    ++factory_create_count;

    plat::Node* fly = flight_carrier(node_effect_parent, start, 9, 0.01f * symbol_scale_x);
    if (plat::Sprite* piece = SpriteBoard::createWithSpriteFrameName("same.png")) fly->addChild(piece);
    const int32_t row = p.row, col = p.col;
    // Growing for 0.3 seconds takes the place of the box's delay, so this flight also redraws the
    // cell at 1.4 seconds and ends at 1.5.
    fly->runAction(plat::Sequence::create(
        plat::CallFunc::create([] { g->play_sound("music/sound_starshow.mp3"); }),
        plat::ScaleTo::create(0.3f, symbol_scale_x), plat::JumpTo::create(1.0f, target, 200, 1),
        plat::DelayTime::create(0.1f), plat::CallFunc::create([this, row, col] {
            of_init_symbol_single(row, col);
            if (effect_game) effect_game->of_play_movie_tool_create(row, col);
            g->play_sound("music/sound_create.mp3");
        }),
        plat::Hide::create(), plat::DelayTime::create(0.1f),
        plat::CallFunc::create([this] { do_clear_factory_create_end_one(); }), plat::RemoveSelf::create()));
    trail_particle(node_effect_parent, start, plat::JumpTo::create(1.0f, target, 200, 1), 0.4f);
    return true;
}
