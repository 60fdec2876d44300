/*
 * Applies a selected booster item to the touched cell. A touch is offered to the items in turn
 * until one of them reports that it acted. The effect either changes the board through the clear
 * helper or queues work for a clear round, and a common tail then spends the item, updates the
 * counters and starts that round if one is due. Paths that return false before the tail leave the
 * item unspent. Of the four effects, the exchange needs two touches, so its first point stays in
 * selected_points between calls.
 */
#include <string>
#include <vector>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/EffectGame.h"
#include "boardview/LevelHost.h"
#include "boardview/PanelGame.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "manager/ReduzTask.h"
#include "skeleton/SkeletonAnimation.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// The movable kind counts here just when the symbol itself is movable, so both are compared.
bool is_bug(const ReduzCell* cell) {
    return cell->is_present() && cell->symbol == reduz_symbol::movable && cell->movable_kind == movable_kind::ghost;
}

void track_item(const std::string& name) {
    if (g->tracker) g->tracker->of_add_magic_used(name);
}

}  // namespace

bool PanelGame::do_touch_apptype_1_magic(int32_t row, int32_t col, bool moved) {
    ReduzScreen* board = g ? g->board : nullptr;
    ReduzCell* cell = of_get_cell(row, col);
    // With g null, board is null too, so this test ends before g->magic is read.
    if (!board || !cell || !cell->is_present() || !g->magic) return false;
    if (!board->of_check_help_region_can_clicked(row, col)) return false;
    // No filter is needed here: do_magic_clicked turns down items that are not selected or not
    // allowed, and the first one that acts ends the search.
    for (auto& entry : g->magic->items)
        if (do_magic_clicked(&entry.second, row, col, moved)) return true;
    return false;
}

bool PanelGame::do_magic_clicked(ReduzMagicOneCsb* item, int32_t row, int32_t col, bool moved) {
    ReduzScreen* board = g ? g->board : nullptr;
    ReduzCell* cell = of_get_cell(row, col);
    if (!board || !cell || !cell->is_present() || !item) return false;
    if (!item->is_selected || !item->is_gaming_allowed) return false;
    const std::string name = item->name;
    // A drag is accepted for the exchange alone, since that effect works on two cells. The others
    // need a plain touch.
    if (moved && name != "exchange") return false;

    const CellPoint here(row, col);
    const plat::Vec2 centre = of_get_cell_center(row, col);
    // Negative means no clear round, zero starts one at once, and a positive value is the delay in
    // seconds.
    float wait = -1;  // no clear round

    if (name == "exchange") {
        // Touching the same cell twice adds it once, so a piece can't be paired with itself.
        // Symbols outside 0 to 7 and pieces that can't move are not picked.
        if (cell->symbol >= 0 && cell->symbol <= 7 && cell->can_move() &&
            !(selected_points.size() == 1 && selected_points.front() == here))
            selected_points.push_back(here);
        of_help_end();
        // After the first pick this returns false with the point kept, so the item stays selected
        // for the second touch.
        if (selected_points.size() < 2) return false;
        const CellPoint p1 = selected_points[0];
        const CellPoint p2 = selected_points[1];
        // Emptied before the bounds test, so a rejected pair doesn't linger into the next touch.
        selected_points.clear();
        if (!is_in_board(p1) || !is_in_board(p2)) return false;
        do_exchange(p1, p2, 0.18f);
        // Without a match wait stays at -1: no round follows, yet the tail still spends the item.
        if (board->clear->do_clear_auto() > 0) wait = 0.3f;
    } else if (name == "same") {
        const int32_t colour = cell->of_get_color();
        // Leaves before anything is queued, so touching a colourless cell costs nothing.
        if (colour < 0) return false;
        // Every piece of the colour goes, the touched one too.
        ToolNeeding effect(tool_doing_type::same);
        effect.point = here;
        effect.color = colour;
        effect.same_color = colour;
        effect.same_with_origin = true;
        effect.same_aims = board->of_get_same_aims(colour, CellPoint(), CellPoint(), CellPoint());
        // The effect is just queued here; wait = 0 below makes the tail call do_clear directly.
        board->tool_needings.push_back(effect);
        if (node_effect_parent)
            PUI::of_create_movie_by_csb_once(node_effect_parent, "csb/csb_effect1/effect_magic/csbeffect_magic_same_do.csb",
                                             centre.x, centre.y, 9, symbol_scale_x);
        of_play_sound_post(1.8f, "music/word_cool.mp3");
        track_item("same");
        g->of_adjust_event_time("level_tool");
        g->of_adjust_event_time("all_tool");
        wait = 0;
    } else if (name == "bomb") {
        // The column includes the touched cell and the row loop skips it, so the centre is cleared
        // once: a 9 by 9 board gives 9 + 8 = 17 calls.
        for (int32_t r = 0; r < board->row_count; ++r) board->clear->do_clear_cell_by_magic(r, col, false, false);
        for (int32_t c = 0; c < board->column_count; ++c)
            if (c != col) board->clear->do_clear_cell_by_magic(row, c, false, false);
        // Carpet spreads outward along each arm from the first carpet met.
        const bool centre_carpet = cell->footcloth == 1;
        if (centre_carpet) board->clears[row][col].footcloth = 1;
        const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            // Arms don't influence one another. With no carpet at the centre and the first one two
            // cells to the right, the cell at +1 stays unmarked while +2 and everything present
            // beyond it is marked.
            bool carpet = centre_carpet;
            for (int32_t r = row + s[0], c = col + s[1]; board->is_in_screen(r, c); r += s[0], c += s[1]) {
                const ReduzCell* on_arm = board->cells[r][c];
                // A gap is stepped over without ending the arm, so carpet carries on past a hole.
                if (!on_arm->is_present()) continue;
                if (on_arm->footcloth == 1) carpet = true;
                if (carpet) board->clears[r][c].footcloth = 1;
            }
        }
        if (node_effect_parent) {
            if (auto* spine = plat::spine::SkeletonAnimation::createWithFile("spine/magic/spine_magic_bomb.skel",
                                                                            "spine/magic/spine_magic_bomb.atlas")) {
                spine->setName("spine_magic_bomb_gaming");
                spine->setPosition(centre);
                spine->setScale(0.4f);
                node_effect_parent->addChild(spine);
                spine->setAnimation(0, "trigger", false);
                spine->runAction(plat::Sequence::create(plat::DelayTime::create(2.0f), plat::RemoveSelf::create()));
            }
        }
        of_play_sound_post(0.01f, "music/sound_magic_bomb.mp3");
        track_item("bomb");
        g->of_adjust_event_time("level_tool");
        g->of_adjust_event_time("all_tool");
        wait = 0.8f;
    } else if (name == "hammer") {
        if (cell->symbol == reduz_symbol::obstacle && cell->obstacle_kind == obstacle_kind::charge) return false;
        // An empty cell is still a valid aim while it holds jelly; with neither piece nor jelly
        // the item is kept.
        if (cell->symbol < 0 && cell->jelly < 1) return false;
        if (node_effect_parent)
            PUI::of_create_movie_by_csb_once(node_effect_parent,
                                             "csb/csb_effect1/effect_magic/csbeffect_magic_hammer_do.csb", centre.x,
                                             centre.y, 9, symbol_scale_x);
        board->clear->do_clear_cell_by_magic(row, col, true, true);
        if (is_bug(cell)) do_kill_bug(row, col);
        of_play_sound_post(0.5f, "music/sound_magic_hammer.mp3");
        of_play_sound_post(1.0f, "music/word_cool.mp3");
        track_item("hammer");
        wait = 0.8f;
    } else {
        return false;
    }

    // Reached just when an effect was applied, so the costs below are charged once per use.
    board->helping_magic_gaming.clear();
    of_help_end();
    g->magic->of_use_magic(name);
    item->is_selected = false;
    if (g->achievement) g->achievement->of_add_key("pub_save_key_achieve_count_magicused");
    if (level && level->level_bottom_bar()) level->level_bottom_bar()->of_refresh();
    if (g->task) {
        g->task->today_real_use_magic += 1;
        g->task->of_save();
    }
    if (wait >= 0) {
        // Set before the delay, so the lock already covers the gap until do_clear runs.
        is_lock = true;
        if (ReduzTarget* target = g->target) {
            // The per-move totals restart here, before the round begins to add to them.
            target->move_round_count = 0;
            target->move_score = 0;
            target->move_clear_count = 0;
            target->move_settle_count = 0;
        }
        if (wait <= 0)
            do_clear(clear_action::match);
        else
            of_delay_call(wait, [this] { do_clear(clear_action::match); });
    }
    return true;
}
