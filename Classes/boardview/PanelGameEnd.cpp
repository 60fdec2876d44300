/*
 * Closes a turn and ends a level: it decides whether play goes on, the board is shuffled, the
 * level is lost or the win bonus runs. A settled turn enters at do_finish_down, while
 * do_finish_succ_begin and do_finish_time lead into the win. Steps are chained through
 * of_delay_call and several re-enter themselves, so progress lives in member flags such as
 * is_lock, is_succ_started and can_ask_goon, not on the call stack. Ordinary wins and no_way
 * losses meet in do_finish_dialog_show; other losses first go to the host as a request to
 * continue.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "baby/PanelBabyTaskIcons.h"
#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/EffectGame.h"
#include "boardview/LevelHost.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"

namespace {

LevelTopBar* top_bar_of(LevelHost* level) { return level ? level->level_top_bar() : nullptr; }

// A null cell counts as no bug, so callers can pass the result of a cell lookup straight in.
bool is_bug(const ReduzCell* cell) {
    return cell && cell->symbol == reduz_symbol::movable && cell->movable_kind == movable_kind::ghost;
}

}  // namespace

// The checks run in a fixed order and the first that applies returns, so it decides the outcome.
// The final unlock is reached only when none of them has ended or postponed the turn.
void PanelGame::do_finish_down() {
    ReduzScreen* board = g->board;
    reset_screen_count = 0;
    finish_down_count += 1;

    // With no possible move left, the shuffle comes before the loss checks. Those wait until a
    // later call finds a move again.
    if (board->clear->of_get_help_points().empty()) {
        of_delay_call(1.0f, [this] { do_finish_down_reset_screen_array(false); });
        return;
    }

    // A bug that can climb no further has escaped: the level is lost by it.
    if (finish_down_count > 1 && !is_down_bug_up_done) {
        for (const CellPoint& p : board->of_get_bug_up_failing()) {
            const ReduzCell* cell = of_get_cell(p.row, p.col);
            if (is_bug(cell) && cell->movable_count == 1) {
                do_finish_fail(game_fail_reason::bug_escape);
                return;
            }
        }
    }

    // The pending tick is applied before the zero check below, so a bomb that runs out on this
    // turn is caught now. Clearing the counter first keeps one request from ticking twice.
    if (need_reduce_bomb_timer > 0) {
        need_reduce_bomb_timer = 0;
        do_reduce_bomb_timer();
    }

    // Several bombs can reach zero together: the loss is reported once, but each bomb gets its own
    // explosion.
    const std::vector<CellPoint> zero = board->of_get_bomb_timer_zero_position();
    if (!zero.empty()) {
        do_finish_fail(game_fail_reason::bomb_timer);
        for (const CellPoint& p : zero)
            if (effect_game) effect_game->of_play_movie_bomb_timer_exp(p.row, p.col);
        g->play_sound("music/sound_tool_bomb.mp3");
        return;
    }
    // A total below 1 means the level has no move limit, so moves_left is ignored then. The time
    // check below follows the same rule.
    if (g->moves_total >= 1 && g->moves_left <= 0) {
        do_finish_fail(game_fail_reason::moves_out);
        return;
    }
    if (g->time_total >= 1 && g->time_left <= 0) {
        // do_finish_time keeps polling while the board is locked, so the lock has to go before the
        // call.
        is_lock = false;
        do_finish_time();
        return;
    }

    ReduzTarget* goals = g->target;
    if (level && goals && (goals->move_clear_count > 60 || goals->move_round_count > 3))
        level->of_play_msg_rand();
    is_lock = false;
    if (level) level->of_create_tool_when_have_pos();
}

// Shuffles the board by swapping pairs of cells, then looks at what came out: matches are cleared,
// a playable board goes on, and a dead one is shuffled again up to a limit.
void PanelGame::do_finish_down_reset_screen_array(bool /*flag*/) {
    // Waiting for sprites to land happens before the counter goes up, so these retries don't use
    // up a shuffle attempt.
    if (is_any_sprite_jumping()) {
        of_delay_call(0.1f, [this] { do_finish_down_reset_screen_array(false); });
        return;
    }
    ReduzScreen* board = g->board;
    reset_screen_count += 1;
    is_lock = true;

    const std::vector<CellPoint> positions = board->of_get_adjust_arrays_random();
    bool exchanged = false;
    // Positions are read two at a time. With five entries, 0 swaps with 1, 2 with 3, and the fifth
    // stays put; with none or one the loop doesn't run.
    for (size_t i = 0; i + 1 < positions.size(); i += 2) {
        const CellPoint p = positions[i];
        const CellPoint q = positions[i + 1];
        if (!is_in_board(p) || !is_in_board(q)) continue;
        // Cell data and sprite grid must be swapped together, or a sprite would no longer stand
        // for the cell at its index. Each sprite then jumps to the centre of its new place.
        ReduzCell::do_exchange(board->cells[p.row][p.col], board->cells[q.row][q.col]);
        if (static_cast<size_t>(p.row) < reduz_sprites.size() && static_cast<size_t>(q.row) < reduz_sprites.size())
            reduz_sprites.swap(p.row, p.col, q.row, q.col);
        if (SpriteReduz* s = of_get_reduz_sprite(p.row, p.col)) s->do_jump(of_get_cell_center(p.row, p.col), 0);
        if (SpriteReduz* s = of_get_reduz_sprite(q.row, q.col)) s->do_jump(of_get_cell_center(q.row, q.col), 0);
        exchanged = true;
    }
    // Nothing could be swapped, so another attempt is pointless and the level goes straight to the
    // no_way loss.
    if (!exchanged) {
        of_delay_call(2.0f, [this] { do_finish_fail(game_fail_reason::no_way); });
        return;
    }

    if (level) level->of_play_msg_no_match();
    if (board->clear->do_clear_auto() > 0) {
        of_delay_call(1.5f, [this] { do_clear(clear_action::match); });
        return;
    }
    if (!board->clear->of_get_help_points().empty()) {
        of_delay_call(1.0f, [this] { do_finish_down_reset_screen_array_succ_end(); });
    } else if (reset_screen_count < 3) {
        // do_finish_down sets the count to zero and each shuffle adds one: after the first and
        // second dead board another shuffle follows, after the third the level is lost.
        of_delay_call(3.0f, [this] { do_finish_down_reset_screen_array(false); });
    } else {
        of_delay_call(2.0f, [this] { do_finish_fail(game_fail_reason::no_way); });
        g->of_track_function("fail_no_way");
    }
}

// Waits for the jumps to end before snapping sprites into place, because of_reset_symbols_position
// does nothing while one is still moving. Unlike the shuffle step, it calls do_clear whatever
// do_clear_auto returns.
void PanelGame::do_finish_down_reset_screen_array_succ_end() {
    if (is_any_sprite_jumping()) {
        of_delay_call(0.1f, [this] { do_finish_down_reset_screen_array_succ_end(); });
        return;
    }
    of_reset_symbols_position();
    g->board->clear->do_clear_auto();
    of_delay_call(0.1f, [this] { do_clear(clear_action::match); });
}

// Gives up entirely if a single sprite is falling or jumping, since setting positions then would
// fight the running movement. Sprites within 0.01 of their centre are left alone.
void PanelGame::of_reset_symbols_position() {
    for (const auto& line : reduz_sprites)
        for (const SpriteReduz* s : line)
            if (s && (s->is_down || s->is_jump)) return;
    for (size_t r = 0; r < reduz_sprites.size(); ++r)
        for (size_t c = 0; c < reduz_sprites[r].size(); ++c) {
            SpriteReduz* s = reduz_sprites[r][c];
            if (!s) continue;
            const plat::Vec2 centre = of_get_cell_center(static_cast<int32_t>(r), static_cast<int32_t>(c));
            if (s->getPosition().distance(centre) > 0.01f) s->setPosition(centre);
        }
}

// Polls every 0.2 seconds until the board is unlocked, so a move in progress can still meet the
// goals. is_time_over then lets the outcome be decided once, and a level already won is left as it
// is.
void PanelGame::do_finish_time() {
    if (is_lock && !is_time_over) {
        of_delay_call(0.2f, [this] { do_finish_time(); });
        return;
    }
    if (is_time_over) return;
    is_time_over = true;
    if (is_succ) return;
    g->play_sound("music/sound_time_over.mp3");
    if (!g->target || !g->target->is_passed()) {
        do_finish_fail(game_fail_reason::time_out);
        return;
    }
    is_succ = true;
    g->goals_met = true;
    do_finish_succ();
    if (level) PUI::of_find_by_name_set_visible(level_layer(), "dialog_pause_current_gaming", false);
}

void PanelGame::do_finish_succ_begin() {
    is_succ = true;
    g->board->level_passed = true;
    g->goals_met = true;
    // The bonus is taken from the remaining moves, or from the remaining time when the level has
    // no move limit. It must be read here, before the bonus specials use those counters up.
    g->bonus_count = g->moves_total < 1 ? g->time_left : g->moves_left;
    if (g->target) g->target->move_settle_count = 0;
    do_finish_succ();
    if (level) PUI::of_find_by_name_set_visible(level_layer(), "dialog_pause_current_gaming", false);
}

// Runs in several passes. The first starts the celebration and schedules the next, which sets off
// existing specials, turns leftover moves or time into new ones, and finally clears or shows the
// dialog.
void PanelGame::do_finish_succ() {
    ReduzScreen* board = g->board;
    ReduzTarget* goals = g->target;
    LevelTopBar* up = top_bar_of(level);
    // This sits ahead of the pass checks, so the host gets the call on every pass and not just
    // once per win.
    if (level) level->on_play_stopped(LevelHost::LevelEnd::won, 0);

    // Target type 2 has its own ending and skips the bonus. is_succ_started keeps repeated calls
    // from starting that ending again.
    if (goals && goals->level_target_type == 2) {
        const bool first = !is_succ_started;
        is_succ_started = true;
        if (first) do_little_story_succ();
        return;
    }

    // Both flags are set after this block, so the delayed call passes it by. The message waits d
    // seconds and the next pass 2.5 seconds more.
    if (!is_succ_started || !is_succ_tool_doing) {
        if (up) up->of_play_role_spine_succ();
        is_succ_started = true;
        const float d = up ? up->of_get_finish_last_target_dual() : 0;
        if (!is_succ_tool_doing) {
            is_succ_tool_doing = true;
            if (level)
                level_layer()->runAction(plat::Sequence::create(
                    plat::DelayTime::create(d), plat::CallFunc::create([this] {
                        if (level) level->of_play_msg_bonus_time();
                    })));
        }
        of_delay_call(d + 2.5f, [this] { do_finish_succ(); });
        if (goals) goals->move_round_count = 0;
        return;
    }

    if (g->level_unscored && up) up->of_succ_ui_reset();
    board->color_count = 6;
    for (const CellPoint& p : board->of_get_finish_succ_tool_active()) {
        ReduzCell* cell = of_get_cell(p.row, p.col);
        if (!cell || !cell->is_present() || cell->symbol > reduz_symbol::colourless_special || cell->tool < cell_tool::row || cell->tool > cell_tool::wheel) continue;
        cell->fire = true;
        of_init_symbol_single(p.row, p.col);
    }

    const bool moves_left = g->moves_total > 0 && g->moves_left > 0;
    const bool seconds_left = g->time_total > 0 && g->time_left > 0;
    if (moves_left || seconds_left) {
        int64_t n = g->moves_left;
        // Each special costs three seconds, rounded up: 10 seconds give (10 + 2) / 3 = 4 specials,
        // using 3, 3, 3 and the last 1. Time takes precedence when moves are left as well.
        if (seconds_left) n = (g->time_left + 2) / 3;
        // The count is capped while still 64 bits wide, so narrowing it to 32 bits can't overflow.
        std::vector<CellPoint> cells = board->of_get_finish_succ_tool_create(static_cast<int32_t>(std::min<int64_t>(n, 1 << 20)));
        if (!cells.empty()) {
            do_finish_succ_step2(cells);
            return;
        }
        g->moves_left = 0;
        if (up) up->of_refresh_base();
    }

    if (board->clear->do_clear_auto() > 0) of_delay_call(0.5f, [this] { do_clear(clear_action::match); });
    else of_delay_call(0.01f, [this] { do_finish_dialog_show(); });
}

// Handles the first cell, then passes the rest to itself 0.1 seconds later, so specials appear one
// after another. If the player has tapped to continue, the chain stops here with nothing further
// scheduled.
void PanelGame::do_finish_succ_step2(std::vector<CellPoint>& cells) {
    if (level && level->is_continue_tapped()) return;
    if (!cells.empty()) {
        const CellPoint first = cells.front();
        if (is_in_board(first)) do_finish_succ_refresh_tool_create_one(first.row, first.col);
        std::vector<CellPoint> rest(cells.begin() + 1, cells.end());
        // The last one goes on too, so the used-up list ends the bonus specials.
        of_delay_call(0.1f, [this, rest]() mutable { do_finish_succ_step2(rest); });
        return;
    }
    // Whatever the specials didn't use is dropped, so a later pass through do_finish_succ finds
    // nothing left to convert.
    g->moves_left = 0;
    g->time_left = 0;
    if (LevelTopBar* up = top_bar_of(level)) up->of_refresh_base();
    if (g->target) {
        g->target->move_settle_count = 0;
        g->target->move_round_count = 0;
    }
    if (g->board->clear->do_clear_auto() > 0) of_delay_call(0.6f, [this] { do_clear(clear_action::match); });
    else of_delay_call(0.01f, [this] { do_finish_dialog_show(); });
}

void PanelGame::do_finish_succ_refresh_tool_create_one(int32_t row, int32_t col) {
    ReduzCell* cell = of_get_cell(row, col);
    // A cell that can't take a special is skipped before anything is charged, so it costs no moves
    // or time and gives no score.
    if (!cell || !cell->can_create_tool()) return;
    cell->fire = true;
    // Picks tool 1 or 2 at random.
    cell->tool = rand() % 2 + 1;
    if (g->target) g->target->of_add_score(2000);
    if (effect_game) effect_game->of_play_score_adding(of_get_cell_center(row, col), 2000, 0);
    of_init_symbol_single(row, col);
    if (effect_game) effect_game->of_play_movie_tool_create(row, col);
    if (g->moves_left > 0) g->moves_left -= 1;
    // Takes the three seconds that do_finish_succ counted per special and stops at zero, so 2
    // seconds left become 0, not -1.
    if (g->time_left > 0) g->time_left = g->time_left < 3 ? 0 : g->time_left - 3;
    if (LevelTopBar* up = top_bar_of(level)) {
        // The jump has no displacement, so each label hops 10 units up and lands where it was.
        for (plat::Node* label : {up->moves_label(), up->time_label()})
            if (label) label->runAction(plat::JumpBy::create(0.1f, {0, 0}, 10, 1));
        up->of_refresh_base();
    }
    g->play_sound("music/sound_create.mp3");
}

// Settles the result, saving progress for a win or using a life for a loss, before the end screen
// is requested. The flag matters because several delayed calls can arrive here, and a second run
// would charge or save again.
void PanelGame::do_finish_dialog_show() {
    if (is_finish_dialog_shown) return;
    is_finish_dialog_shown = true;
    ReduzTarget* goals = g->target;
    if (goals && goals->is_passed()) {
        if (level) level->hold_saves_until_awards();
        // A passed level is worth at least one star, whatever the score gave.
        goals->stars = std::max<int64_t>(goals->stars, 1);
        if (level && level->level_task_icons()) level->level_task_icons()->of_collect_play_level(g->level_number);
        g->of_open_next();
        // Level numbers start at 1 and the points list at 0, so level 1 is entry 0. Numbers
        // outside the list are skipped.
        if (g->stage && g->level_number >= 1 &&
            g->level_number <= static_cast<int64_t>(g->stage->points.size())) {
            ReduzStagePoint& point = g->stage->points[static_cast<size_t>(g->level_number - 1)];
            // Taking the larger value keeps an earlier, better result when a level is replayed
            // with a weaker one.
            point.stars = std::max(point.stars, goals->stars);
            point.best_score = std::max(point.best_score, goals->best_score);
        }
        if (g->stage) g->stage->of_save_stage();
        g->play_sound("music/sound_succ.mp3");
        g->of_server_save_level();
        if (level && level->is_continue_tapped() && goals->level_target_type != 2) {
            if (node_board) node_board->runAction(plat::FadeOut::create(1.0f));
            of_delay_call(0.8f, [this] { do_finish_dialog_show_ui(); });
        } else {
            if (level) level->of_play_msg_win_complete();
            of_delay_call(3.0f, [this] { do_finish_dialog_show_ui(); });
        }
        return;
    }
    g->play_sound("music/sound_gameover.mp3");
    if (g->magic) {
        g->magic->of_use_life_do();
        g->magic->of_save();
    }
    do_finish_dialog_show_ui();
}

// Slides the board out to x 5000 and reports the end to the host. Won or lost is read afresh from
// the goals, so both outcomes can share this step.
void PanelGame::do_finish_dialog_show_ui() {
    if (!level) return;
    PUI::of_find_by_name_set_visible(level_layer(), "sp_bakcground_little_story", false);
    PUI::of_find_by_name_set_visible(level_layer(), "node_pos_spine_little_movie", false);
    if (node_board) node_board->runAction(plat::MoveTo::create(0.1f, {5000, node_board->getPosition().y}));
    g->play_sound("music/sound_msg_out.mp3");
    const bool won = g->target && g->target->is_passed();
    level->on_level_end(won ? LevelHost::LevelEnd::won : LevelHost::LevelEnd::lost, 0);
}

// The first reason wins: can_ask_goon is cleared at once, so a second loss found before the dialog
// opens is neither counted nor reported.
void PanelGame::do_finish_fail(int32_t reason) {
    if (!can_ask_goon) return;
    can_ask_goon = false;
    // Play stops with the loss; a granted continue starts it again.
    if (level)
        level->on_play_stopped(reason == game_fail_reason::no_way ? LevelHost::LevelEnd::no_move : LevelHost::LevelEnd::lost,
                               reason);
    g->level_fail_count += 1;
    PF::save_string("pub_key_current_level_fail_count", std::to_string(g->level_fail_count));
    // A dead board goes directly to the final dialog, without an offer to continue. The other
    // reasons ask the host first, so no life is used at this point.
    if (reason == game_fail_reason::no_way) {
        of_delay_call(3.0f, [this] { do_finish_dialog_show(); });
    } else {
        of_delay_call(2.0f, [this, reason] { do_finish_fail_ask_goon(reason); });
    }
}

void PanelGame::do_finish_fail_ask_goon(int32_t reason) {
    if (level) level->on_level_end(LevelHost::LevelEnd::needs_continue, reason);
}

// Prepares the board for play after a continue by removing what could soon lose the level again:
// bugs are killed and bombs close to zero get more time.
void PanelGame::do_goon_deal_data() {
    ReduzScreen* board = g->board;
    bool changed = false;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell* cell = board->cells[r][c];
            if (is_bug(cell)) {
                const plat::Vec2 at = of_get_cell_center(r, c);
                PUI::of_create_movie_by_csb_once(node_effect_parent,
                                                 "csb/csb_effect1/effect_magic/csbeffect_magic_hammer_do.csb", at.x,
                                                 at.y, 9, 2 * symbol_scale_x);
                do_kill_bug(r, c);
                changed = true;
            } else if (cell->tool == cell_tool::timer_bomb && cell->timer <= 5) {
                cell->timer += 5;
                cell->timer_paused = true;
                if (effect_game) effect_game->of_play_movie_tool_create(r, c);
                of_init_symbol_single(r, c);
                changed = true;
            }
        }
    // An untouched board needs no clearing pass, so it isn't locked here either.
    if (!changed) return;
    is_lock = true;
    of_delay_call(1.0f, [this] { do_clear(clear_action::match); });
}

void PanelGame::do_little_story_succ() {
    if (g->target) g->target->coin_collect = 10;
    LevelTopBar* up = top_bar_of(level);
    if (up) up->set_cash_award(100);
    // There is no wait when the player has jumped ahead or no top bar exists to give a duration.
    const float d = (level && level->is_jumped()) || !up ? 0 : up->of_get_finish_last_target_dual();
    of_delay_call(d, [this] { do_little_story_succ_post(); });
}

void PanelGame::do_little_story_succ_post() {
    if (!level) return;
    PUI::of_find_by_name_set_visible(level_layer(), "node_game_ui_top_pos", false);
    PUI::of_find_by_name_set_visible(level_layer(), "clipper_little_story_black_frame", true);
    level->of_little_story_succ_get_tool();
}
