/*
 * Runs the clearing rounds of the board and decides what follows each one. do_clear applies the
 * hits recorded in board->clears, hatches eggs, places the tools earned by combinations and then
 * fires queued tool effects, which lead to further delayed rounds until the board may fall. The
 * main shared state is board->tool_needings, filled by do_clear_symbol_add_needing and emptied by
 * do_tool_need_doing_new, while ii_count_stop_clearing and can_down_time_until hold back rounds
 * and falling. Big tool effects, bug removal and bomb timers are separate entry points beside that
 * loop.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "baby/PanelBabyTaskIcons.h"
#include "board/ReduzCell.h"
#include "board/ReduzCellClear.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/EffectGame.h"
#include "boardview/LevelHost.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzRadio.h"
#include "manager/ReduzTarget.h"
#include "race/UserRaceInfo.h"

namespace {

bool has_reason(const ReduzCellClear& record, int32_t reason) {
    return std::find(record.reasons.begin(), record.reasons.end(), reason) != record.reasons.end();
}

// Both ends belong to the range, so the result depends on the numeric order of the clear_reason
// constants.
bool has_reason_between(const ReduzCellClear& record, int32_t low, int32_t high) {
    for (int32_t r : record.reasons)
        if (r >= low && r <= high) return true;
    return false;
}

// fish_same counts as a same tool here, so do_tool_need_doing_new takes it in group 3 and leaves
// it out of group 1.
bool is_same_kind(int32_t kind) { return kind == tool_doing_type::same || kind == tool_doing_type::same_line || kind == tool_doing_type::same_bomb || kind == tool_doing_type::fish_same; }
// Relies on the fish kinds having consecutive numbers. A new kind placed between fish and
// fish_pair is treated as a fish without any change here.
bool is_fish_kind(int32_t kind) { return kind >= tool_doing_type::fish && kind <= tool_doing_type::fish_pair; }

LevelTopBar* top_bar_of(LevelHost* level) { return level ? level->level_top_bar() : nullptr; }

}  // namespace

// Shows the effect for two swapped tools and returns the seconds it needs. It hides sprites but
// leaves the cell data alone, so the clearing itself has to come from elsewhere. A point off the
// board gives the short default of 0.1.
float PanelGame::play_big_tool_effect(CellPoint p1, CellPoint p2, int32_t action) {
    if (!is_in_board(p1) || !is_in_board(p2)) return 0.1f;
    LevelTopBar* up = top_bar_of(level);
    if (action != clear_action::match && up) up->of_play_role_spine_xingfen();
    auto hide_both = [this, p1, p2] {
        if (SpriteReduz* a = of_get_reduz_sprite(p1.row, p1.col)) a->setVisible(false);
        if (SpriteReduz* b = of_get_reduz_sprite(p2.row, p2.col)) b->setVisible(false);
    };
    switch (action) {
        case clear_action::bomb_bomb: {
            hide_both();
            const plat::Vec2 at = of_get_cell_center(p2.row, p2.col);
            // Two bombs in the same row use the x movie, otherwise the y movie, placed on the
            // second point.
            PUI::of_create_movie_by_csb_once(node_effect_parent,
                                             p1.row == p2.row ? "csb/csb_effect1/effect_bomb_bomb_x.csb"
                                                              : "csb/csb_effect1/effect_bomb_bomb_y.csb",
                                             at.x, at.y, 9, 1.5f * symbol_scale_x);
            // last_shake_time is shared with do_tool_need_doing_new, so the two together start at
            // most one shake in 2 s. The time is noted now although this shake comes 1.8 s later,
            // just before the returned 2 s are over.
            if (of_now() - last_shake_time >= 2) {
                last_shake_time = of_now();
                of_delay_call(1.8f, [this] {
                    if (node_board) node_board->runAction(EffectGame::create_shake(0.2f, 30, 2));
                });
            }
            g->play_sound("music/sound_tool_bomb_line_start.mp3");
            return 2.0f;
        }
        case clear_action::same_same: {
            hide_both();
            const plat::Vec2 a = of_get_cell_center(p1.row, p1.col);
            const plat::Vec2 b = of_get_cell_center(p2.row, p2.col);
            // The movie is centred between the two cells: x values of 100 and 180 put it at 140.
            PUI::of_create_movie_by_csb_once(node_effect_parent,
                                             p1.row == p2.row ? "csb/csb_effect1/effect_samesame_exp_row.csb"
                                                              : "csb/csb_effect1/effect_samesame_exp_col.csb",
                                             (a.x + b.x) / 2, (a.y + b.y) / 2, 9, 1.5f * symbol_scale_x);
            g->play_sound("music/sound_tool_power_collect.mp3");
            if (g->race_same_light) g->race_same_light->same_light_count += g->board->of_cal_map_region();
            if (effect_game)
                effect_game->of_play_race_same_light_adding(nullptr, (a + b) * 0.5f, g->board->of_cal_map_region(), 0);
            return 1.8f;
        }
        case clear_action::fish_line:
        case clear_action::fish_bomb:
            hide_both();
            return 0.2f;
        default:
            return 0.1f;
    }
}

// One round of clearing. Each path below either schedules the next round, allows falling, or
// relies on a callee that has scheduled a round. An early return that does none of these would
// leave the board with is_lock set.
void PanelGame::do_clear(int32_t action) {
    ReduzScreen* board = g->board;
    ReduzTarget* goals = g->target;
    if (!board || !goals) return;
    board->of_reset_screen_old_before_clearing();
    // A call that arrives while rounds are stopped is dropped, not postponed. Whoever raised
    // ii_count_stop_clearing has to call do_clear again after lowering it.
    if ((level && level->is_continue_tapped()) || ii_count_stop_clearing > 0) return;

    ++clear_round_count;
    is_downing_active = false;
    is_lock = true;
    clearing_count = board->of_count_clearing();
    // Base time before falling: 0.33 s in the first round and 0.1 s in later ones. The steps below
    // may only lengthen it.
    float wait = clear_round_count == 1 ? 0.33f : 0.1f;
    LevelTopBar* up = top_bar_of(level);
    if (goals->move_settle_count == 2 && up) up->of_play_role_spine_combo();

    bool flash = false;
    bool sweep = false;
    bool any_hit = false;
    bool fish_only = true;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            const ReduzCellClear& record = board->clears[r][c];
            if (record.reasons.empty()) continue;
            any_hit = true;
            // Only the first reason decides about flash and sweep, while fish_only looks at every
            // reason of every hit cell.
            const int32_t first = record.reasons.front();
            if (first == clear_reason::stone_group1 || first == clear_reason::stone_group2) flash = true;
            if (first == clear_reason::same) sweep = true;
            for (int32_t reason : record.reasons)
                if (reason != clear_reason::fish) fish_only = false;
        }
    // With no hits at all the flag would still be true from its start value, so at least one hit
    // is required.
    fish_only = fish_only && any_hit;
    goals->move_round_count += 1;
    of_bigstone_reset_clearing_reason();

    // The colours are read before do_clear_symbol empties cells, because do_clear_combine needs
    // the former colour of the place where a tool is created.
    const IntMatrix colours = board->of_get_color_matrix();
    std::vector<CellPoint> eggs_a;
    std::vector<CellPoint> eggs_b;
    // The order matters: clearing fills the two egg lists, hatching then writes new symbols into
    // those emptied cells, and tools are placed last.
    do_clear_symbol(eggs_a, eggs_b);
    do_clear_break_eggs(eggs_a, eggs_b);
    do_clear_combine(colours, wait);

    // The hits and combinations of this round have been used by now, so their status is removed
    // before new effects are fired further down.
    board->clear->do_remove_clear_and_combine_status();
    do_clear_restore_symbol();
    goals->real_footcloth = board->of_cal_footcolth_real();
    if (of_footcloth_reset() && up) up->of_refresh_target(true, "footcloth.png");

    // Reaching the goals only sets a flag here. The round goes on, so queued effects still run.
    if (goals->is_passed()) {
        if (up) up->of_play_role_spine_succ();
        g->goals_met = true;
    }

    // Two same tools mark the whole board in one go. The next round comes after 0.3 s, finds the
    // aims emptied and goes past this block, while same_same_wait is kept for the end of the
    // action.
    ToolNeeding* pair = board->same_same_needing;
    if (pair && pair->doing == tool_doing_type::same_same && !pair->same_same_aims.empty()) {
        same_same_wait = do_clear_same_same_all();
        of_delay_call(0.3f, [this, action] { do_clear(action); });
        return;
    }

    of_bigstone_check_and_clear();
    // Both results are stored before the test, so both resets run. Joined directly with ||, the
    // second would be skipped whenever the first is true.
    const bool mushrooms = board->of_reset_mushroom_state();
    const bool cookies = board->of_reset_cookie_box_state();
    if (mushrooms || cookies) {
        of_delay_call(0.1f, [this] { do_clear(1); });
        return;
    }

    // Asked before firing, because do_tool_need_doing_new changes or erases the entries this looks
    // for.
    const bool long_wait = board->is_have_tool_need_doing(board->tool_needings, tool_doing_type::bomb_line_col, 2) ||
                           board->is_have_tool_need_doing(board->tool_needings, tool_doing_type::bomb_line_row, 2);
    // Tools fire in the order 1, 3, 2: plain ones first, then the same tools, fish last. Each
    // group that fires ends the round, so a later group waits until the earlier ones are used up.
    if (do_tool_need_doing_new(1) >= 1) {
        if (up) up->of_play_role_spine_tool();
        ++tool_round_count;
        // The fish actions win over long_wait: they continue after 0.01 s even if a bomb and line
        // pair is pending. Otherwise the gap is 0.5 s with such a pair and 0.2 s without.
        const float next = (action >= clear_action::fish_line && action <= clear_action::fish_fish) ? 0.01f : (long_wait ? 0.5f : 0.2f);
        of_delay_call(next, [this, action] { do_clear(action); });
        return;
    }
    // Has to come before group 3 fires, since firing erases the entries that are copied here.
    do_clear_add_same_doing();
    if (do_tool_need_doing_new(3) >= 1) {
        // Other rounds are kept out while the same tools play. The callback lowers the counter
        // before it calls do_clear, which would otherwise return at its own guard.
        ++ii_count_stop_clearing;
        of_delay_call(same_doing_wait, [this, action] {
            of_reduce_ii_count_stop_clearing_count();
            do_clear(action);
        });
        // Taking the maximum means that a later deadline already set is never shortened.
        if (sweep) can_down_time_until = std::max(can_down_time_until, of_now() + 0.3);
        of_delay_call(0.3f, [this] { dd_set_can_downing(); });
        return;
    }
    // No round is scheduled after a fish. The board is released to fall at once while the fish is
    // under way.
    if (do_tool_need_doing_new(2) >= 1) {
        if (sweep) can_down_time_until = std::max(can_down_time_until, of_now() + 0.3);
        dd_set_can_downing();
        return;
    }

    if (do_clear_charge_screen()) return;

    do_clear_factory_create(wait);
    tool_round_count = 0;
    if (of_footcloth_reset() && up) up->of_refresh_target(true, "footcloth.png");
    // The length of the full sweep, saved some rounds ago, is used once and then set to 0 so that
    // it cannot lengthen a later action.
    if (action == clear_action::same_same) {
        wait = std::max(wait, same_same_wait);
        same_same_wait = 0;
    }
    if (flash) wait = std::max(wait, 1.2f);
    if (sweep) wait = std::max(wait, 0.3f);
    g->target_left_by_cell = goals->of_get_target_left_by_cell();
    // The first round with 0.33 s waits, a later one with 0.1 s falls at once, and a sweep with
    // 0.3 s waits again. Hits made by fish alone skip the wait, whatever its length.
    if (wait < 0.25f || fish_only) {
        dd_set_can_downing();
    } else {
        can_down_time_until = std::max(can_down_time_until, of_now() + wait);
        of_delay_call(wait, [this] { dd_set_can_downing(); });
    }
}

// Applies the recorded hits cell by cell, then frees bears and picks the sound. Cells that held an
// egg or luck tool are only collected in the two lists, because the new content is put in by
// do_clear_break_eggs after this pass.
void PanelGame::do_clear_symbol(std::vector<CellPoint>& eggs_a, std::vector<CellPoint>& eggs_b) {
    ReduzScreen* board = g->board;
    ReduzTarget* goals = g->target;
    LevelTopBar* up = top_bar_of(level);
    const double round_start = of_now();
    // The size of both queues is kept so that the end of this method can tell whether a tool was
    // set off during the pass.
    const size_t pending_before = board->tool_needings.size() + board->tool_needings_ending.size();
    bool only_plain_hits = true;
    int64_t cleared = 0;

    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell* cell = board->cells[r][c];
            ReduzCellClear& record = board->clears[r][c];
            if (!cell->is_present() || record.reasons.empty()) continue;
            for (int32_t reason : record.reasons)
                if (reason != clear_reason::normal) only_plain_hits = false;
            // A full copy is taken before the hit changes the cell. Score, goals, charge and tool
            // effects below all work from the difference between the two.
            ReduzCell before = *cell;

            if (has_reason_between(record, clear_reason::line, clear_reason::fish) && effect_game)
                of_delay_call(record.effect_delay, [this, r, c] {
                    if (effect_game) effect_game->of_play_tool_area_light(r, c);
                });

            if (cell->do_clear(record)) ++cleared;
            // The carpet spreads to a cell that became empty, to a bomb now in state 2 or 4, or to
            // a cell on fire. A symbol that merely lost a layer does not pass it on.
            if (record.footcloth &&
                (cell->symbol < 0 || (cell->tool == cell_tool::bomb && (cell->tool_state == 2 || cell->tool_state == 4)) ||
                 cell->fire))
                cell->footcloth = 1;
            if (static_cast<size_t>(r) < cell_down_time.size() &&
                static_cast<size_t>(c) < cell_down_time[static_cast<size_t>(r)].size())
                cell_down_time[static_cast<size_t>(r)][static_cast<size_t>(c)] = round_start;

            int64_t score = goals->of_cal(before, *cell);
            goals->of_cal_score_by_config(before, *cell, score);
            const std::vector<std::string> pictures = goals->of_get_target_play_imgs_symbol(before, *cell);
            if (PanelBabyTaskIcons* icons = level ? level->level_task_icons() : nullptr)
                icons->of_collect_play_and_do_normal(node_effect_parent, of_get_cell_center(r, c), pictures, before,
                                                     record.effect_delay, symbol_scale_x);
            if (up) up->of_play_target_add(pictures, r, c, &before);

            do_clear_symbol_add_charge(before, *cell, r, c);
            of_covering_collect(before, *cell, r, c);

            // Eggs and luck tools hatch only if the symbol is really gone, and not if wind was
            // among the reasons for the hit.
            if (before.symbol >= 0 && before.symbol <= reduz_symbol::colourless_special && cell->symbol < 0 && !has_reason(record, clear_reason::wind)) {
                if (before.tool == cell_tool::egg) eggs_a.emplace_back(r, c);
                if (before.tool == cell_tool::luck) eggs_b.emplace_back(r, c);
            }
            // The bonus is paid when the tool leaves the cell, whether or not the symbol went with
            // it. Extra moves go into moves_left and moves_left_mark alike, so that the two stay
            // in step.
            if ((before.tool == cell_tool::add5seconds || before.tool == cell_tool::add5moves) &&
                (cell->symbol < 0 || cell->tool != before.tool)) {
                if (before.tool == cell_tool::add5seconds) {
                    g->time_left += 5;
                } else {
                    g->moves_left += 5;
                    g->moves_left_mark += 5;
                }
                if (up) up->of_play_step_or_time_add(r, c, 5);
                if (SpriteReduz* sprite = of_get_reduz_sprite(r, c))
                    if (plat::Node* info = sprite->getChildByName("symbol_add_info")) info->setVisible(false);
            }
            if (before.wind == 2 && cell->wind == 1) board->wind_counters.push_back(0);
            // Damaging chocolate is enough to restart both of its counters. It need not be removed
            // completely.
            if (before.symbol == reduz_symbol::chocolate &&
                (cell->symbol != reduz_symbol::chocolate || cell->chocolate < before.chocolate)) {
                chocolate_step_count = 0;
                chocolate_move_count = 0;
            }

            do_clear_symbol_add_needing(before, *cell, r, c, record);

            goals->of_add_score(score);
            goals->move_score += score;
            if (up) {
                up->of_refresh_base();
                up->of_refresh_target(false, "");
            }
            if (effect_game) effect_game->of_play_effect_clearing(CellPoint(r, c), before, *cell, record);

            // After the level is won, the special tools that go off pay an award by weight. A
            // weight of 0 pays nothing, and the target type decides between coin and cash.
            if (is_succ && g->level_unscored && before.tool >= cell_tool::row && before.tool <= cell_tool::wheel && cell->tool != before.tool) {
                const int32_t weight = before.of_get_tool_award_finish();
                if (weight > 0 && up) {
                    if (goals->level_target_type == 1) up->of_play_coin_collect_one(r, c);
                    else up->of_play_cash_add(r, c, weight);
                }
            }
            if (before.is_coin() && !cell->is_coin() && up) up->of_play_coin_collect_one(r, c);

            // The delay is handed to the sprite creation through a member and set back to 0 at
            // once. Left in place, it would also delay sprites made by unrelated calls.
            symbol_create_delay = record.effect_delay;
            of_init_symbol_single(r, c);
            symbol_create_delay = 0;
        }

    // Bears are checked in a second pass so that the test sees the board after all hits. A bear
    // adds to the score but not to cleared, so it does not count in move_clear_count.
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            if (!board->is_bear_can_clear(r, c)) continue;
            ReduzCell* cell = board->cells[r][c];
            ReduzCell before = *cell;
            cell->jelly_bear = 0;
            cell->jelly_bear_rows = 0;
            cell->jelly_bear_cols = 0;
            const int64_t score = goals->of_cal(before, *cell);
            goals->of_add_score(score);
            goals->move_score += score;
            if (PanelBabyTaskIcons* icons = level ? level->level_task_icons() : nullptr)
                icons->of_collect_play_and_do(node_effect_parent, of_get_cell_center(r, c), {"target_bear.png"}, 0,
                                              symbol_scale_x);
            if (up) {
                up->of_play_target_add({"target_bear.png"}, r, c, &before);
                up->of_refresh_base();
            }
            of_init_symbol_single(r, c);
        }

    bool special_made = false;
    for (const auto& line : board->combine_tools)
        for (int32_t t : line)
            if (t > 0) special_made = true;
    const bool special_fired = board->tool_needings.size() + board->tool_needings_ending.size() > pending_before;
    // The ordinary sounds are meant for plain matches only. One fired tool, one created tool or
    // one hit for another reason keeps them silent for the whole round.
    if (cleared > 0 && only_plain_hits && !special_fired && !special_made) {
        const int64_t combo = goals->combo_count;
        // A combo sound plays only when the count has changed, so several rounds at the same count
        // do not repeat it. The file number stops at 12: a combo of 15 plays sound_combo12.
        if (combo != combo_sound_last) {
            combo_sound_last = static_cast<int>(combo);
            if (combo > 0) g->play_sound("music/sound_combo" + std::to_string(std::min<int64_t>(combo, 12)) + ".mp3");
        }
        if (combo < 1) g->play_sound("music/sound_clear_box.mp3");
    }
    goals->move_clear_count += cleared;
}

// Turns a tool that was hit into a queued effect. Nothing fires here, since do_clear comes to the
// queue only after all hits of the round have been applied.
void PanelGame::do_clear_symbol_add_needing(ReduzCell& before, ReduzCell& cell, int32_t row, int32_t col,
                                            ReduzCellClear& record) {
    ReduzScreen* board = g->board;
    const CellPoint here(row, col);
    auto make = [&](int32_t kind) {
        ToolNeeding effect(kind);
        effect.point = here;
        effect.footcloth = record.footcloth == 1;
        return effect;
    };
    const bool fish_fish = has_reason(record, clear_reason::fish_fish);

    // Tools that are part of a combination are left out, because their cells would otherwise set
    // off a single effect as well.
    if (before.symbol >= 0 && before.symbol <= reduz_symbol::colourless_special && cell.symbol < 0 && !before.in_combination) {
        switch (before.tool) {
            case cell_tool::row: board->tool_needings.push_back(make(tool_doing_type::line_row)); break;
            case cell_tool::col: board->tool_needings.push_back(make(tool_doing_type::line_col)); break;
            case cell_tool::bomb:
                // States 3 and up give the large blast and lower states the small one.
                board->tool_needings.push_back(make(before.tool_state >= 3 ? tool_doing_type::bomb_area4
                                                                           : tool_doing_type::bomb_area2));
                break;
            case cell_tool::same: {
                ToolNeeding effect = make(tool_doing_type::same);
                effect.color = board->of_get_same_color_random(row, col);
                effect.same_color = effect.color;
                // These aims are provisional: group 3 in do_tool_need_doing_new works them out
                // again when the tool fires, as the board may have changed by then.
                effect.same_aims = board->of_get_same_aims(effect.color, here, here, CellPoint());
                board->tool_needings.push_back(effect);
                break;
            }
            case cell_tool::fish: {
                ToolNeeding effect = make(tool_doing_type::fish);
                if (before.footcloth == 1) effect.footcloth = true;
                // Two fish together look for 3 aims, a single fish for 1. A carpet under the fish
                // is carried along even if the hit itself brought none.
                effect.aims = board->of_get_fish_positions(here, here, fish_fish ? 3 : 1, tool_doing_type::fish,
                                                           effect.footcloth);
                // push_back stores a copy, so everything the effect needs must be set before it is
                // queued.
                if (effect_game) effect_game->of_create_fish_active(effect);
                board->tool_needings.push_back(effect);
                // The blast at the take-off point is a separate entry: bomb_area1 for a pair of
                // fish and bomb_little for a single one, unless the fish came from a combination.
                if (fish_fish) board->tool_needings.push_back(make(tool_doing_type::bomb_area1));
                else if (!before.from_combination) board->tool_needings.push_back(make(tool_doing_type::bomb_little));
                break;
            }
            case cell_tool::wheel: {
                static const int32_t kinds[6] = {tool_doing_type::wheel, tool_doing_type::wheel_type1, tool_doing_type::wheel_type2,
                                                tool_doing_type::wheel_type3, tool_doing_type::wheel_type4, tool_doing_type::wheel_type5};
                const int32_t type = before.wheel_type;
                // Types 1 to 5 pick their own kind and other values fall back to the first entry,
                // which keeps the index inside the table.
                ToolNeeding effect = make(type >= 1 && type <= 5 ? kinds[type] : kinds[0]);
                // A wheel_count of -1 means that no direction was chosen, so one from 1 to 4 is
                // drawn at random.
                effect.wheel_direction = before.wheel_count == -1 ? rand() % 4 + 1 : before.wheel_count;
                effect.value = effect.wheel_direction;
                if (effect_game) effect.wheel_node = effect_game->of_create_wheel_active(here);
                // Wheels go into the separate ending queue, which do_tool_need_doing_new does not
                // touch.
                board->tool_needings_ending.push_back(effect);
                break;
            }
            default: break;
        }
    }

    // A bomb can stay on the board after its first blast. Going from state 1 to 2 fires the small
    // blast here, and when the bomb is cleared later, state 2 fires the small one again through
    // the switch above. States 3 and 4 do the same with the large blast.
    if (!before.in_combination && before.symbol >= 0 && before.symbol <= 7 && before.tool == cell_tool::bomb &&
        cell.symbol >= 0 && cell.symbol <= 7 && cell.tool == cell_tool::bomb) {
        if (before.tool_state == 1 && cell.tool_state == 2) board->tool_needings.push_back(make(tool_doing_type::bomb_area2));
        if (before.tool_state == 3 && cell.tool_state == 4) board->tool_needings.push_back(make(tool_doing_type::bomb_area4));
    }

    // A fish may have dropped a tool on this cell. The carried kinds are first turned into real
    // effects, a line becoming row or column at random, and other kinds than the three tested
    // below are ignored.
    if (record.landed_tool > 0) {
        int32_t kind = record.landed_tool;
        if (kind == tool_doing_type::fish_carry_bomb) kind = tool_doing_type::bomb_area2;
        else if (kind == tool_doing_type::fish_carry_line) kind = rand() % 2 == 1 ? tool_doing_type::line_col : tool_doing_type::line_row;
        if (kind == tool_doing_type::line_row || kind == tool_doing_type::line_col || kind == tool_doing_type::bomb_area2) {
            ToolNeeding effect = make(kind);
            // The effect starts where the fish landed, or at this cell if that point is off the
            // board.
            effect.point = is_in_board(record.landed_point) ? record.landed_point : here;
            effect.value = record.landed_value;
            effect.footcloth = effect.footcloth || record.landed_footcloth;
            board->tool_needings.push_back(effect);
        }
    }
}

// Fills cells emptied by do_clear_symbol with what the eggs contained. Without the matching radio
// object a list is skipped and its cells stay empty.
void PanelGame::do_clear_break_eggs(std::vector<CellPoint>& eggs_a, std::vector<CellPoint>& eggs_b) {
    ReduzScreen* board = g->board;
    auto hatch = [this, board](const std::vector<CellPoint>& eggs, ReduzRadio* radio, bool good) {
        if (!radio) return;
        for (const CellPoint& p : eggs) {
            if (!is_in_board(p)) continue;
            ReduzCell* born = good ? radio->of_create_cell_by_tool_12(board->color_count)
                                   : radio->of_create_cell_by_tool_11(board->color_count);
            if (!born) continue;
            // The created cell is only a source for the copy. This method owns it and deletes it,
            // and the board keeps its own cell object.
            ReduzCell::of_copy_dynamic(born, board->cells[p.row][p.col]);
            delete born;
            of_init_symbol_single(p.row, p.col);
        }
    };
    hatch(eggs_a, g->radio_egg, false);
    hatch(eggs_b, g->radio_egg_good, true);
}

// Puts the tools earned by combinations on the board. The colours come from before the clearing,
// because the cell itself may be empty by now.
void PanelGame::do_clear_combine(const IntMatrix& colours, float& /*wait*/) {
    ReduzScreen* board = g->board;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            const int32_t tool = board->combine_tools[r][c];
            if (tool <= cell_tool::none) continue;
            ReduzCell* cell = board->cells[r][c];
            // If the cell refuses the tool, the place is skipped entirely, without charge, count
            // or sound.
            if (!cell->of_create_tool(colours[r][c], tool)) continue;
            // After the level is won, a new tool is set on fire and does not count for the meter
            // or the player's statistics.
            if (is_succ) {
                cell->fire = true;
            } else {
                // The combination's area is passed on as mark, which the meter squares, so an area
                // of 5 adds 25.
                if (board->combine_area[r][c] > 0) do_clear_combine_charge_magic(r, c, board->combine_area[r][c]);
                g->specials_made += 1;
                g->moves_without_special = 0;
            }
            const auto& waiting = board->combine_fire_points;
            if (std::find(waiting.begin(), waiting.end(), CellPoint(r, c)) != waiting.end()) cell->fire = true;
            of_init_symbol_single(r, c);
            if (effect_game) effect_game->of_play_movie_tool_create(r, c);
            switch (tool) {
                case cell_tool::row:
                case cell_tool::col: g->play_sound("music/sound_create_rocket.mp3"); break;
                case cell_tool::bomb: g->play_sound("music/sound_create_bomb.mp3"); break;
                case cell_tool::same: g->play_sound("music/sound_create_same.mp3"); break;
                case cell_tool::fish: g->play_sound("music/sound_create_flybomb.mp3"); break;
                default: break;
            }
        }
    // Cleared only after the whole scan, since each created tool looks itself up in this list.
    board->combine_fire_points.clear();
}

// Marks the aims of two combined same tools as hit and returns how long the sweep lasts. The cells
// are only marked here and get cleared by the next do_clear.
float PanelGame::do_clear_same_same_all() {
    ReduzScreen* board = g->board;
    ToolNeeding& pair = *board->same_same_needing;
    for (const CellPoint& p : pair.same_same_aims) {
        if (!is_in_board(p)) continue;
        ReduzCell* cell = board->cells[p.row][p.col];
        if (!cell->can_clear_by_same_same()) continue;
        ReduzCellClear& record = board->clears[p.row][p.col];
        record.reasons.push_back(clear_reason::same);
        record.of_push_normal_color(cell->of_get_color());
    }
    // The sweep is made once; a later round must not queue it again.
    pair.same_same_aims.clear();
    const bool carpet = board->of_get_footcolth_by_region({pair.point2, pair.point3});
    float largest = 0;
    // Covers each cell with a reason, not only the aims, so hits already recorded also get a delay
    // measured from the sweep's starting point.
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCellClear& record = board->clears[r][c];
            if (record.reasons.empty()) continue;
            record.of_set_effect_time_post(pair.point, CellPoint(r, c), clear_reason::same);
            if (carpet) record.footcloth = 1;
            largest = std::max(largest, record.effect_delay);
        }
    g->play_sound("music/sound_tool_full_screen_bomb.mp3");
    of_play_sound_post(0.8f, "music/word_cool.mp3");
    // The result is at least 0.6 s. A largest delay of 0.9 gives 1.0, so falling waits until the
    // last cell has played.
    return std::max(0.5f, largest) + 0.1f;
}

// Fires the queued effects of one group and returns how many there were. Group 2 means fish, 1
// means whatever is neither same nor fish, and any other number means the same tools.
int PanelGame::do_tool_need_doing_new(int group) {
    ReduzScreen* board = g->board;
    auto& list = board->tool_needings;
    int fired = 0;
    bool shake = false;
    // Going backwards keeps the remaining indexes valid when an entry is erased, but it also means
    // that the newest effect fires first.
    for (size_t i = list.size(); i-- > 0;) {
        const int32_t kind = list[i].doing;
        const bool take = group == 1   ? (!is_same_kind(kind) && !is_fish_kind(kind))
                          : group == 2 ? is_fish_kind(kind)
                                       : is_same_kind(kind);
        if (!take) continue;
        if (group == 3) {
            ToolNeeding& e = list[i];
            // The tool's own cell is left out of its aims unless same_with_origin asks for it.
            const CellPoint skipped = e.same_with_origin ? CellPoint() : e.point;
            std::vector<CellPoint> aims = board->of_get_same_aims(e.same_color, skipped, skipped, e.point2);
            // Cells without a sprite have nothing to aim at and are dropped from the list.
            aims.erase(std::remove_if(aims.begin(), aims.end(),
                                      [this](const CellPoint& p) { return !of_get_reduz_sprite(p.row, p.col); }),
                       aims.end());
            e.same_aims = aims;
        }
        board->clear->do_need_tool_clearing(list[i]);
        if (effect_game) effect_game->of_play_tool_needing(list[i]);
        ++fired;
        if (kind == tool_doing_type::bomb_area2 || kind == tool_doing_type::bomb_area1 || kind == tool_doing_type::bomb_area4 || kind == tool_doing_type::same_same)
            shake = true;
        // A bomb and line pair fires twice. On the first pass it changes direction, gets id 2 and
        // stays queued, and the next round fires it crosswise and erases it. A row entry thus
        // becomes a column entry before it is finished.
        if ((kind == tool_doing_type::bomb_line_row || kind == tool_doing_type::bomb_line_col) && list[i].id == 1) {
            list[i].id = 2;
            list[i].doing = kind == tool_doing_type::bomb_line_col ? tool_doing_type::bomb_line_row : tool_doing_type::bomb_line_col;
        } else {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (shake && of_now() - last_shake_time >= 2) {
        last_shake_time = of_now();
        of_delay_call(0.1f, [this] {
            if (node_board) node_board->runAction(EffectGame::create_shake(0.2f, 30, 2));
        });
    }
    return fired;
}

int PanelGame::do_clear_same_doing() { return do_tool_need_doing_new(3); }

// Keeps a copy of the same tools with their starting time, since the queue loses them when they
// fire. The list is rebuilt on every call, so older entries do not pile up.
void PanelGame::do_clear_add_same_doing() {
    same_doing_list.clear();
    for (const ToolNeeding& e : g->board->tool_needings) {
        if (!is_same_kind(e.doing)) continue;
        ToolNeeding copy = e;
        copy.started = true;
        copy.start_time = of_now();
        same_doing_list.push_back(copy);
    }
}

// Removes a ghost straight from its cell, without a hit record, score or tool effect. Other
// content is left untouched.
void PanelGame::do_kill_bug(int32_t row, int32_t col) {
    ReduzCell* cell = of_get_cell(row, col);
    if (!cell || cell->symbol != reduz_symbol::movable || cell->movable_kind != movable_kind::ghost) return;
    // Data and sprite are cleared first, so the cell is free at once. The movie that flies off is
    // only a picture and removes itself after 1.7 s.
    cell->symbol = reduz_symbol::empty;
    cell->movable_kind = movable_kind::move_stone;
    cell->movable_count = 0;
    of_init_symbol_single(row, col);
    const plat::Vec2 at = of_get_cell_center(row, col);
    plat::Node* ghost = PUI::of_create_movie_by_csb_repeatforever(node_effect_parent, "csb/csb_symbol/symbol_ghost.csb",
                                                                  at.x, at.y, 9, 1.6f * symbol_scale_x);
    if (ghost)
        ghost->runAction(plat::Sequence::create(plat::DelayTime::create(0.7f),
                                                plat::JumpTo::create(1.0f, {200, 800}, 100, 1),
                                                plat::RemoveSelf::create()));
}

// Counts down every active timer bomb by one and redraws it.
void PanelGame::do_reduce_bomb_timer() {
    ReduzScreen* board = g->board;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell* cell = board->cells[r][c];
            const bool counts = cell->is_present() && cell->symbol >= 0 && cell->symbol <= 7 &&
                                cell->tool == cell_tool::timer_bomb && !cell->timer_paused;
            // The pause is cleared on each cell after it has been read into counts, so it holds a
            // timer back for one call only.
            cell->timer_paused = false;
            if (!counts) continue;
            // A timer that runs out stays on the board at 0: the finish check loses the level by it.
            cell->timer = std::max(0, cell->timer - 1);
            of_init_symbol_single(r, c);
        }
}
