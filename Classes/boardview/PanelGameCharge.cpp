/*
 * Drives the board's charge mechanics: a removed symbol feeds a charger of its colour, a full
 * charger blasts a row, column or square, a ready factory throws out symbols, and combinations
 * fill a meter that pays for a special symbol. Cell data changes at once, while a flying node
 * carries the delay and redraws or refreshes its target on landing. PanelGame::do_clear calls in
 * here from its rounds, and a blast or a filled meter calls do_clear back to start another one. A
 * gift box that flies to the video button is tried along with the combinations.
 */
#include <algorithm>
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
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

constexpr const char* kAddingParticle = "particle/particle_juneng_adding.plist";

// The cell pointer must not be null. The symbol is tested along with the kind, so an obstacle_kind
// left on a cell that now holds an ordinary symbol does not count.
bool is_charger(const ReduzCell* cell) {
    return cell->is_present() && cell->symbol == reduz_symbol::obstacle && cell->obstacle_kind == obstacle_kind::charge;
}

bool is_factory(const ReduzCell* cell) {
    return cell->is_present() && cell->symbol == reduz_symbol::obstacle && cell->obstacle_kind == obstacle_kind::factory;
}

// Builds the scratch grid that of_get_pos_create_symbol_or_tool takes, sized to the board and
// filled with zeros, so nothing carries over between searches unless the caller passes the same
// grid again.
IntMatrix zero_marks(const ReduzScreen& board) {
    return IntMatrix(static_cast<size_t>(board.row_count),
                     std::vector<int32_t>(static_cast<size_t>(board.column_count), 0));
}

// A node's position is given in its parent's space, so the parent has to convert it. Without a
// parent the position is taken as it is.
plat::Vec2 world_position(const plat::Node* node) {
    const plat::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// A node that carries a flight's timing: the particle when it loads, else a bare node.
plat::Node* particle_or_carrier(plat::Node* parent, const plat::Vec2& at, int z) {
    plat::Node* node = plat::ParticleSystemQuad::create(kAddingParticle);
    if (!node) node = plat::Node::create();
    node->setPosition(at);
    parent->addChild(node, z);
    return node;
}

// A missing level or bar gives null just like a name that is not found, so callers need to test
// only the result.
plat::Node* bottom_bar_node(LevelHost* level, const std::string& name) {
    LevelBottomBar* bar = level ? level->level_bottom_bar() : nullptr;
    return bar ? PUI::of_find_by_name(bar->bar_node(), name) : nullptr;
}

}  // namespace

// Spends one removed symbol on one charger. The obstacle_layers of a charger count down: above 1
// it still needs symbols, and 1 means full, so a charger at 3 is full after two matching symbols.
// The two cell arguments are the same place before and after the hit, and a symbol that survived
// the hit gives nothing.
void PanelGame::do_clear_symbol_add_charge(ReduzCell& before, ReduzCell& cell, int32_t row, int32_t col) {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board || !board->is_in_screen(row, col)) return;
    if (before.symbol < 0 || before.symbol > 7 || cell.symbol >= 0) return;
    const int32_t colour = before.symbol;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell* charger = board->cells[r][c];
            // The scan runs row by row and ends at the first match, so of two chargers with one
            // colour the one with the lower row index is filled first. Full chargers are passed
            // over.
            if (!is_charger(charger) || charger->obstacle_color != colour || charger->obstacle_layers <= 1) continue;
            // The count drops at take-off, not at landing. Other symbols removed in the same round
            // then see the new value and cannot push the charger below 1.
            charger->obstacle_layers -= 1;
            if (!node_effect_parent) {
                do_clear_symbol_add_charge_end(r, c);
                return;
            }
            SpriteBoard* fly = SpriteBoard::createWithSpriteFrameName("f" + std::to_string(colour) + ".png");
            const plat::Vec2 from = of_get_cell_center(row, col);
            const plat::Vec2 to = of_get_cell_center(r, c);
            fly->setPosition(from);
            fly->setScale(symbol_scale_x);
            node_effect_parent->addChild(fly);
            // The flight covers 480 units per second, so 240 units take 0.5 s. The bar is
            // refreshed at the end of the jump, before the node removes itself.
            fly->runAction(plat::Sequence::create(
                plat::JumpTo::create(from.distance(to) / 480.0f, to, 2 * cell_height, 1),
                plat::CallFunc::create([this, r, c] { do_clear_symbol_add_charge_end(r, c); }),
                plat::RemoveSelf::create()));
            return;
        }
}

// Usually runs at the end of a flight, when the charger may have changed or gone. Cell and sprite
// are therefore looked up again, and the bar shows the present layer count, not the one at
// take-off.
void PanelGame::do_clear_symbol_add_charge_end(int32_t row, int32_t col) {
    ReduzScreen* board = g ? g->board : nullptr;
    ReduzCell* cell = of_get_cell(row, col);
    SpriteReduz* sprite = of_get_reduz_sprite(row, col);
    if (!board || !cell || !sprite) return;
    auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(sprite, "progress_charge_percent"));
    if (!bar) return;
    const int64_t total = board->charge_screen_tool_need;
    const int64_t layers = cell->obstacle_layers;
    float percent = 100;
    if (total >= 1) {
        // The last layer is not a missing symbol, hence the minus 1. With a total of 10 and 4
        // layers left, 3 symbols are missing, filled is 7 and the bar shows 70. A total below 1
        // skips the division and leaves 100.
        const int64_t filled = total - (layers < 2 ? 0 : layers - 1);
        percent = std::min(100.0f, static_cast<float>(filled) * 100.0f / static_cast<float>(total));
    }
    // Keeps a visible gap until the charger is really full: a total of 200 with one symbol missing
    // gives 99.5, which is drawn as 98.
    if (percent > 98 && percent < 100) percent = 98;
    bar->setPercent(percent);
}

// Fires at most one full charger per call. The true result makes do_clear stop there, so two full
// chargers blast in separate rounds instead of together.
bool PanelGame::do_clear_charge_screen() {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return false;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell* charger = board->cells[r][c];
            if (!is_charger(charger) || charger->obstacle_layers != 1) continue;
            temp_state_charging_row = r;
            temp_state_charging_col = c;
            ++temp_state_charging_count;
            const int32_t tool = charger->charge_tool;
            const int32_t colour = charger->obstacle_color;
            // The charger is emptied and redrawn before its blast, so is_charger no longer matches
            // it and the next round cannot fire it a second time.
            charger->obstacle_layers = 0;
            charger->symbol = reduz_symbol::empty;
            charger->obstacle_kind = obstacle_kind::stone;
            of_init_symbol_single(r, c);
            do_clear_charge_screen_end(r, c, tool, colour);
            // do_clear returns right after this without letting the board fall, so this delayed
            // call is what carries the game on.
            of_delay_call(0.6f, [this] { do_clear(clear_action::match); });
            return true;
        }
    return false;
}

// Tool and colour arrive as arguments because the charger's cell has already been emptied. The
// movie is limited to colours 0 to 5, but hits and sound do not depend on the colour.
void PanelGame::do_clear_charge_screen_end(int32_t row, int32_t col, int32_t tool, int32_t colour) {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return;
    if (colour >= 0 && colour <= 5 && node_effect_parent) {
        const std::string name = tool == cell_tool::row ? "row" : (tool == cell_tool::col ? "col" : "bomb");
        const plat::Vec2 at = of_get_cell_center(row, col);
        plat::Node* movie = PUI::of_create_movie_by_csb_once(
            node_effect_parent, "csb/csb_symbol/charge/node_charge_" + name + std::to_string(colour) + ".csb", at.x,
            at.y, 1, 1.5f * symbol_scale_x);
        if (movie) movie->runAction(EffectGame::create_shake(0.5f, 15 * symbol_scale_x, 5));
    }
    // Every cell in reach takes eight hits, so a row blast on a board with 9 columns makes 72
    // calls.
    auto hit8 = [board](int32_t r, int32_t c) {
        for (int i = 0; i < 8; ++i) board->clear->do_clear_cell_by_magic(r, c, false, false);
    };
    if (tool == cell_tool::row) {
        for (int32_t c = 0; c < board->column_count; ++c) hit8(row, c);
        if (effect_game) effect_game->of_play_movie_line(row, col, 1, colour);
        g->play_sound("music/sound_tool_line.mp3");
    } else if (tool == cell_tool::col) {
        for (int32_t r = 0; r < board->row_count; ++r) hit8(r, col);
        if (effect_game) effect_game->of_play_movie_line(row, col, 2, colour);
        g->play_sound("music/sound_tool_line.mp3");
    } else if (tool == cell_tool::bomb) {
        // The square can reach over the edge, so each place is tested first. A charger at row 0,
        // column 0 hits only 4 of the 9 places.
        for (int32_t r = row - 1; r <= row + 1; ++r)
            for (int32_t c = col - 1; c <= col + 1; ++c)
                if (board->is_in_screen(r, c)) hit8(r, c);
        if (effect_game) effect_game->of_play_movie_bomb(row, col, colour);
        g->play_sound("music/sound_tool_bomb.mp3");
    }
}

// Serves the factories whose layers have counted down to 1. The result says whether a ready
// factory was found, even if it made nothing, and wait is only ever raised, so a longer wait set
// by the caller stays.
bool PanelGame::do_clear_factory_create(float& wait) {
    ReduzScreen* board = g ? g->board : nullptr;
    if (!board) return false;
    ReduzTarget* target = g->target;
    bool any_charged = false;
    bool made_s5 = false;
    // One grid is shared by all factories of this pass, not made anew for each of them.
    IntMatrix marks = zero_marks(*board);
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell* factory = board->cells[r][c];
            const int32_t colour = factory->obstacle_color;
            if (!is_factory(factory) || factory->obstacle_layers != 1 || colour < 0 || colour > 7) continue;
            any_charged = true;
            g->play_sound("music/sound_create_factory.mp3");
            int64_t n = 4;
            // Colour 5 is limited by what the goal still lacks: with target_s5 at 20, real_s5 at
            // 15 and of_cal_s5 giving 3, only 2 are made. Without a target object none are made.
            if (colour == 5)
                n = target ? target->target_s5 - target->real_s5 - board->of_cal_s5() : 0;
            // The factory keeps its single layer when nothing is to be made, so a later pass finds
            // it ready again.
            if (n < 1) continue;

            factory->obstacle_layers = 4;
            of_init_symbol_single(r, c);
            const std::vector<CellPoint> aims =
                board->of_get_pos_create_symbol_or_tool(static_cast<int32_t>(std::min<int64_t>(n, 4)), colour, marks);
            const plat::Vec2 home = of_get_cell_center(r, c);
            const plat::Vec2 offsets[4] = {{-0.3f * cell_width, 0.3f * cell_height},
                                           {0.3f * cell_width, 0.3f * cell_height},
                                           {0.3f * cell_width, -0.3f * cell_height},
                                           {-0.3f * cell_width, -0.3f * cell_height}};
            for (size_t k = 0; k < aims.size() && k < 4; ++k) {
                const CellPoint aim = aims[k];
                ReduzCell* cell = board->cells[aim.row][aim.col];
                cell->symbol = colour;
                cell->tool = cell_tool::none;
                cell->color2 = -1;
                if (colour == 5) made_s5 = true;
                // A cell without a sprite gets one now, but hidden, so the new symbol does not
                // show before the flight arrives. A cell that has a sprite keeps its old look
                // until landing, although its data has already changed.
                if (!of_get_reduz_sprite(aim.row, aim.col)) {
                    of_init_symbol_single(aim.row, aim.col);
                    if (SpriteReduz* sp = of_get_reduz_sprite(aim.row, aim.col)) sp->setVisible(false);
                }
                if (!node_effect_parent) {
                    of_init_symbol_single(aim.row, aim.col);
                    continue;
                }
                // The lock is paired with the unlock in the sequence below, 0.1 s after landing.
                // The path without an effect parent has no flight and so takes no lock.
                board->of_lock(aim.row, aim.col);
                const float scale = 0.5f * symbol_scale_x;
                SpriteBoard* fly = SpriteBoard::createWithSpriteFrameName("f" + std::to_string(colour) + ".png");
                fly->setPosition(home + offsets[k]);
                fly->setScale(scale);
                node_effect_parent->addChild(fly);
                const plat::Vec2 to = of_get_cell_center(aim.row, aim.col);
                // 150 units take 0.5 s, and from 300 units on the limit of 1 s applies.
                const float jump = std::min(1.0f, (home + offsets[k]).distance(to) * 1.6f / 480.0f);
                fly->runAction(plat::Sequence::create(
                    plat::Spawn::create(plat::ScaleTo::create(0.1f, 1.1f * scale), plat::RotateTo::create(0.1f, 90)),
                    plat::Spawn::create(plat::ScaleTo::create(0.1f, scale), plat::RotateTo::create(0.1f, 0)),
                    plat::JumpTo::create(jump, to, 2 * cell_height, 1),
                    plat::CallFunc::create([this, aim] { of_init_symbol_single(aim.row, aim.col); }),
                    plat::Hide::create(), plat::DelayTime::create(0.1f), plat::CallFunc::create([aim] {
                        if (g && g->board) g->board->of_unlock(aim.row, aim.col);
                    }),
                    plat::RemoveSelf::create()));
            }
        }
    // Once colour 5 is no longer needed, every factory is redrawn, not just those that fired,
    // because the goal's state has changed for all of them.
    if (made_s5 && target && !target->of_is_need_create_s5_by_factory()) {
        for (int32_t r = 0; r < board->row_count; ++r)
            for (int32_t c = 0; c < board->column_count; ++c)
                if (is_factory(board->cells[r][c])) of_init_symbol_single(r, c);
    }
    if (!any_charged) return false;
    // A flight can last about 1.3 s until its unlock, far longer than this minimum. The target
    // cells are covered by their locks, not by the wait.
    wait = std::max(wait, 0.1f);
    return true;
}

// The video box is tried before the charge_enabled test, so it can appear with the meter switched
// off. A level_target_type of 2 skips both.
void PanelGame::do_clear_combine_charge_magic(int32_t row, int32_t col, int32_t mark) {
    if (g->target && g->target->level_target_type == 2) return;
    do_video_active_begin(row, col);
    ReduzMagic* magic = g->magic;
    if (!magic || !magic->charge_enabled) return;
    plat::Node* charge = bottom_bar_node(level, "node_charge_down");
    // With nowhere to fly from or to, the charge is booked at once instead of being lost.
    if (!node_effect_parent || !charge) {
        do_clear_combine_charge_magic_play_end(row, col, mark);
        return;
    }
    plat::Node* fly = particle_or_carrier(node_effect_parent, of_get_cell_center(row, col), 1);
    // The node is hidden, not left out, because its sequence still has to deliver the charge after
    // 1 s.
    if (g->without_word_effect) fly->setVisible(false);
    const plat::Vec2 to = node_effect_parent->convertToNodeSpace(charge->convertToWorldSpace(plat::Vec2(128, 128)));
    fly->runAction(plat::Sequence::create(
        plat::MoveTo::create(1.0f, to),
        plat::CallFunc::create([this, row, col, mark] { do_clear_combine_charge_magic_play_end(row, col, mark); }),
        plat::DelayTime::create(0.3f), plat::RemoveSelf::create()));
}

// Adds the square of mark, so 4 gives 16 and 5 gives 25. With 90 held and 100 needed, a mark of 5
// leads to 115. The total stops at twice the need, here 200, and the sum is made in 64 bits so
// that it cannot overflow before the limit is applied.
void PanelGame::do_clear_combine_charge_magic_play_end(int32_t, int32_t, int32_t mark) {
    ReduzMagic* magic = g->magic;
    ReduzScreen* board = g->board;
    if (!magic || !board) return;
    const int64_t value = int64_t{magic->charge_count} + int64_t{mark} * mark;
    magic->charge_count = static_cast<int32_t>(std::min<int64_t>(value, 2 * int64_t{magic->charge_need}));
    if (level && level->level_bottom_bar()) level->level_bottom_bar()->of_refresh_charge();
    if (plat::Node* tool = bottom_bar_node(level, "charge_tool_pub_down"))
        tool->runAction(plat::Sequence::create(plat::RotateBy::create(0.2f, 60), plat::RotateBy::create(0.3f, -60)));
    g->play_sound("music/sound_add_charge.mp3");
    // A round is started from here only when is_lock is off, since do_clear sets that flag while
    // it works. The position found is just a test that some cell can take the tool, and
    // do_clear_charge_magic_create_tool searches again.
    if (magic->charge_count >= magic->charge_need && !is_lock) {
        IntMatrix marks = zero_marks(*board);
        if (!board->of_get_pos_create_symbol_or_tool(1, -1, marks).empty()) do_clear(clear_action::match);
    }
    if (plat::Node* effect = bottom_bar_node(level, "node_effect"))
        PUI::of_create_movie_by_csb_once(effect, "csb/csb_effect1/effect_juneng_adding.csb", 0, 0, 2, 0.3f);
}

// Turns a full meter into one special symbol. The price is taken only after a cell has been found,
// so a board with no suitable cell keeps its charge and returns false.
bool PanelGame::do_clear_charge_magic_create_tool(float& wait) {
    ReduzMagic* magic = g ? g->magic : nullptr;
    ReduzScreen* board = g ? g->board : nullptr;
    if (!magic || !board || magic->charge_count < magic->charge_need) return false;
    plat::Node* effect = bottom_bar_node(level, "node_effect");
    if (effect) PUI::of_create_movie_by_csb_once(effect, "csb/csb_effect1/effect_juneng_full.csb", 0, 0, 2, 0.3f);
    IntMatrix marks = zero_marks(*board);
    const std::vector<CellPoint> cells = board->of_get_pos_create_symbol_or_tool(1, -1, marks);
    if (cells.empty()) return false;

    // Subtracting instead of zeroing keeps the surplus: 115 held with 100 needed leaves 15 for the
    // next tool.
    magic->charge_count -= magic->charge_need;
    if (level && level->level_bottom_bar()) level->level_bottom_bar()->of_refresh_charge();
    const CellPoint p = cells.front();
    ReduzCell* cell = board->cells[p.row][p.col];
    cell->symbol = magic->charge_color;
    cell->tool = magic->charge_tool;
    cell->color2 = -1;
    // A bomb begins in state 1, one of the states do_clear_symbol_add_needing reads when it
    // chooses the blast.
    cell->tool_state = cell->tool == cell_tool::bomb ? 1 : 0;

    const int32_t row = p.row, col = p.col;
    auto land = [this, row, col] {
        of_init_symbol_single(row, col);
        if (effect_game) effect_game->of_play_movie_juneng_create(row, col);
        g->play_sound("music/sound_create.mp3");
    };
    if (!node_effect_parent) {
        land();
    } else {
        board->of_lock(row, col);
        const plat::Vec2 start = effect ? node_effect_parent->convertToNodeSpace(world_position(effect))
                                        : of_get_cell_center(row, col);
        const plat::Vec2 target = of_get_cell_center(row, col);
        plat::Node* fly = PUI::of_create_movie_by_csb_repeatforever(
            node_effect_parent, "csb/csb_effect1/effect_juneng_fly.csb", start.x, start.y, 9, 0.38f);
        // A bare node with the same scale and depth replaces a movie that could not be made. The
        // sequence must run in either case, or the symbol would never be drawn and the lock never
        // released.
        if (!fly) {
            fly = plat::Node::create();
            fly->setPosition(start);
            fly->setScale(0.38f);
            node_effect_parent->addChild(fly, 9);
        }
        if (SpriteBoard* mark = SpriteBoard::createWithSpriteFrameName("symbol_charge_progress_down.png")) {
            mark->setScale(1.2f);
            fly->addChild(mark);
        }
        // The symbol is drawn at 0.1 + 1.2 + 0.1 = 1.4 s and the cell unlocked at 1.5 s, which is
        // why wait is raised to 1.6 below.
        fly->runAction(plat::Sequence::create(
            plat::CallFunc::create([] { g->play_sound("music/sound_starshow.mp3"); }), plat::DelayTime::create(0.1f),
            plat::EaseIn::create(plat::JumpTo::create(1.2f, target, 200, 1), 2.0f), plat::DelayTime::create(0.1f),
            plat::CallFunc::create(land), plat::Hide::create(), plat::DelayTime::create(0.1f),
            plat::CallFunc::create([row, col] {
                if (g && g->board) g->board->of_unlock(row, col);
            }),
            plat::RemoveSelf::create()));
        // The trail repeats the delay, jump and easing of the main node to stay on it. It has no
        // callback, so the landing does not depend on it.
        if (auto* trail = plat::ParticleSystemQuad::create(kAddingParticle)) {
            trail->setPosition(start);
            node_effect_parent->addChild(trail, 10);
            trail->runAction(plat::Sequence::create(plat::DelayTime::create(0.1f),
                                                    plat::EaseIn::create(plat::JumpTo::create(1.2f, target, 200, 1), 2.0f),
                                                    plat::DelayTime::create(0.2f), plat::RemoveSelf::create()));
        }
    }
    wait = std::max(wait, 1.6f);
    return true;
}

// Flies the gift box for a player with at most 0.1 in money_buyed_total, from level 5 on, and once
// for this panel.
void PanelGame::do_video_active_begin(int32_t row, int32_t col) {
    ReduzMagic* magic = g->magic;
    if (!magic || magic->money_buyed_total > 0.1f || g->level_number <= 4 || is_video_active_shown) return;
    // Set before the availability test, so a video that cannot play now is not tried again at the
    // next combination.
    is_video_active_shown = true;
    if (!g->of_video_can_play("n_video_gaming_box")) return;
    plat::Node* button = level ? PUI::of_find_by_name(level_layer(), "button_video_box_gaming") : nullptr;
    if (!button || !node_effect_parent) return;
    is_video_active_ready = false;

    plat::Node* box =
        plat::spine::SkeletonAnimation::createWithFile("spine/box/spine_box_ad.skel", "spine/box/spine_box_ad.atlas");
    // If the skeleton cannot be loaded, a bare node makes the same trip, so do_video_active_end is
    // still called after 1.5 s.
    if (auto* skeleton = dynamic_cast<plat::spine::SkeletonAnimation*>(box)) {
        skeleton->setSkin("skin_same");
        skeleton->setAnimation(0, "act_close", false);
        skeleton->addAnimation(0, "act_normal", true);
    } else {
        box = plat::Node::create();
    }
    box->setPosition(of_get_cell_center(row, col));
    box->setScale(0.3f);
    node_effect_parent->addChild(box);
    g->play_sound("music/sound_gift_get.mp3");

    plat::Node* spot = PUI::of_find_by_name(button, "node_spine_parent");
    const plat::Vec2 to = node_effect_parent->convertToNodeSpace(world_position(spot ? spot : button));
    box->runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::JumpTo::create(0.5f, to, 150, 1),
                                          plat::CallFunc::create([this] { do_video_active_end(); }),
                                          plat::RemoveSelf::create()));
}

// The button is looked up again because the layer may have changed during the flight.
// is_video_active_ready, cleared at take-off, turns true only if the button is found.
void PanelGame::do_video_active_end() {
    plat::Node* button = level ? PUI::of_find_by_name(level_layer(), "button_video_box_gaming") : nullptr;
    if (!button) return;
    if (auto* widget = dynamic_cast<plat::ui::Widget*>(button)) {
        widget->setEnabled(true);
        widget->setTouchEnabled(true);
    }
    is_video_active_ready = true;
    PUI::of_find_by_name_set_visible(button, "node_spine_parent", true);
    if (plat::Node* spot = PUI::of_find_by_name(button, "node_panel_down_gift_pos_effect"))
        PUI::of_create_movie_by_csb_once(spot, "csb/csb_effect1/effect_hecheng.csb", 0, 0, 1, 1);
    g->of_track_function("n_video_gaming_box_button");
    g->play_sound("music/sound_add_charge.mp3");
}
