// The effects of specials: the movie of each pending special as it fires,
// colour-bomb beams, fish flights (a landing fish hands its hit back to the
// board), the wheel marker and the flashes of new specials.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/EffectGame.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PUI.h"
#include "engine/ActionEase.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/LayoutLoader.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"

using plat::Vec2;

namespace {

// Tags the idle hop that of_create_fish_active starts, so of_play_fish_arrow can stop that one
// action at launch and leave the fish's other actions alone.
constexpr int kFishIdleTag = 100001;
// A fish body carries this name while it waits. At launch it is swapped for a name unique to the
// flight, and a body that is reused gets this one back, so the next launch can find it again.
const char kFishChildName[] = "spine_tool_butterfly_effect";
const char kSameExpMovie[] = "csb/csb_effect1/effect_same_exp.csb";

double now() { return PanelGame::of_now(); }

// Gives steps of 0.0001 from 0 up to 0.9999; it does not reach 1, so scaled ranges exclude their
// upper end.
float random01() { return static_cast<float>(std::rand() % 10000) / 10000.0f; }

// A null cell counts as having no colour, so callers can pass the result of a cell lookup straight
// in.
bool is_colour_reduz(const ReduzCell* cell) { return cell && cell->symbol >= 0 && cell->symbol <= 5; }

// What a flying fish lands as: 1 a row line, 2 a column line, 4 a bomb, 14 plain.
int flight_kind_of(const ToolNeeding& n) {
    // A carried line lands as a row line for direction 1 and as a column line for every other
    // value, not just for 2.
    if (n.doing == tool_doing_type::fish_carry_line) return n.line_direction == 1 ? 1 : 2;
    if (n.doing == tool_doing_type::fish_carry_bomb) return 4;
    return tool_doing_type::fish;
}

// Picks the small movie shown in a carrying fish's slots; a tool that is not a row, column or bomb
// gets the plain fish picture.
const char* flybomb_tool_movie(int tool) {
    switch (tool) {
        case cell_tool::row: return "csb/csb_effect1/effect_flybomb/eff_one_row.csb";
        case cell_tool::col: return "csb/csb_effect1/effect_flybomb/eff_one_col.csb";
        case cell_tool::bomb: return "csb/csb_effect1/effect_flybomb/eff_one_bomb.csb";
        default: return "csb/csb_effect1/effect_flybomb/eff_one_flybomb_flying.csb";
    }
}

}  // namespace

// Starts the effects of one pending special by testing its kind against each group in turn. Short
// effects start at once; beams and the second pass of a bomb and line are scheduled on the board
// node, and fish are handed to of_play_fish_arrow, which needs their nodes to exist already.
void EffectGame::of_play_tool_needing(ToolNeeding& n) {
    const int row = n.point.row, col = n.point.col;
    const int kind = n.doing;
    if (kind == tool_doing_type::line_row || kind == tool_doing_type::line_col) {
        g->play_sound("music/sound_tool_line.mp3");
        of_play_movie_line(row, col, kind == tool_doing_type::line_row ? 1 : 2, 0);
    }
    if (kind == tool_doing_type::bomb_area2) {
        g->play_sound("music/sound_tool_bomb.mp3");
        of_play_movie_bomb(row, col, n.color);
    }
    if (kind == tool_doing_type::bomb_little) of_play_movie_bomb_little(row, col);
    if (kind == tool_doing_type::bomb_area1) {
        g->play_sound("music/sound_tool_bomb.mp3");
        of_play_movie_bomb_fish_fish(row, col, n.color);
    }
    // Plays the sound alone; no picture is started here for this kind.
    if (kind == tool_doing_type::bomb_area4) g->play_sound("music/sound_tool_full_screen_bomb.mp3");
    if (kind == tool_doing_type::line_line) {
        of_play_movie_line(row, col, 1, 0);
        of_play_movie_line(row, col, 2, 0);
        g->play_sound("music/sound_tool_line.mp3");
    }
    // The colour-bomb kinds share one path: finish the marker node left on the cell, count the
    // targets for the race, then send one beam to each target.
    if (kind == tool_doing_type::same || kind == tool_doing_type::same_line || kind == tool_doing_type::same_bomb ||
        kind == tool_doing_type::fish_same) {
        plat::Node* layer = effect_layer();
        plat::Node* left = layer ? PUI::of_find_by_name(
                                       layer, "csbnode_effect_same_exp_" + std::to_string(row) + "_" + std::to_string(col))
                                 : nullptr;
        // The marker is found by the row and column in its name. A special that has already
        // started skips this step, so the closing movie and its sound are not played a second
        // time.
        if (left && !n.started) {
            // Whatever the marker was running has to stop first, or it would go on alongside the
            // closing movie.
            left->stopAllActions();
            if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(kSameExpMovie)) {
                left->runAction(timeline);
                timeline->gotoFrameAndPlay(0, false);
                // This callback runs from the timeline that the node itself is running. The retain
                // and autorelease pair keeps the node alive until the pool is drained, so removing
                // it does not free it in the middle of its own update.
                timeline->setLastFrameCallFunc([left] {
                    left->retain();
                    left->autorelease();
                    left->removeFromParentAndCleanup(true);
                });
            }
            g->play_sound("music/sound_tool_same.mp3");
        }
        // Time already used by a started special, less 0.2 s and not below 0. Started 0.5 s ago
        // gives 0.3, which of_play_same_arrow takes off its 1.2 s hold, leaving 0.9.
        double elapsed = 0;
        if (n.started && now() - n.start_time - 0.2 >= 0) elapsed = now() - n.start_time - 0.2;
        const int targets = static_cast<int>(n.same_aims.size());
        if (g->race_same_light) g->race_same_light->same_light_count += targets;
        // The null label tells the counter that this is its first step, so it creates the label
        // itself.
        of_play_race_same_light_adding(nullptr, of_get_cell_center(row, col), targets, 0);
        for (const CellPoint& to : n.same_aims) {
            // Each beam waits a random time below 0.17 s, so the beams do not all leave in the
            // same frame.
            const float d = random01() * 0.17f;
            // The callback runs after this method has returned, so the start cell and the kind are
            // copied into it and n is not referred to.
            const CellPoint from = n.point;
            const ToolDoingType type = static_cast<ToolDoingType>(kind);
            // The delays run on the board node; without it no beam can be scheduled.
            if (!board_node) break;
            board_node->runAction(plat::Sequence::create(
                plat::DelayTime::create(d), plat::CallFunc::create([this, from, to, type, d, elapsed] {
                    of_play_same_arrow(from, to, false, type, 1.5f - d, elapsed);
                })));
        }
    }
    // A range test: it relies on the fish kinding values lying next to each other, from fish up to
    // fish_pair.
    if (kind >= tool_doing_type::fish && kind <= tool_doing_type::fish_pair) of_play_fish_arrow(n);
    if (kind == tool_doing_type::bomb_line_row || kind == tool_doing_type::bomb_line_col) {
        // The second pass of a bomb and a line waits for the first.
        if (n.id == 2 && board_node) {
            // The callback fires 0.6 s later, so it holds its own copy and does not depend on n
            // still existing.
            const ToolNeeding copy = n;
            board_node->runAction(plat::Sequence::create(
                plat::DelayTime::create(0.6f), plat::CallFunc::create([this, copy] { of_play_bomb_line_effect(copy); })));
        } else {
            of_play_bomb_line_effect(n);
        }
    }
}

void EffectGame::of_play_bomb_line_effect(ToolNeeding n) {
    const int row = n.point.row, col = n.point.col;
    // Plays three parallel lines centred on the cell: a row kind at row 5 covers rows 4, 5 and 6.
    // Any other kind returns in the first pass, before a sound is played.
    for (int d = -1; d <= 1; ++d) {
        if (n.doing == tool_doing_type::bomb_line_row) of_play_movie_line(row + d, col, 1, 0);
        else if (n.doing == tool_doing_type::bomb_line_col) of_play_movie_line(row, col + d, 2, 0);
        else return;
        g->play_sound("music/sound_tool_bomb_line.mp3");
    }
}

void EffectGame::of_play_movie_line(int row, int col, int direction, int) {
    // The result is null when the skeleton data is missing, hence the test before the rotation.
    plat::spine::SkeletonAnimation* rocket =
        of_play_effect_spine(nullptr, of_get_cell_center(row, col), g->effect_rocket_skeleton, "trigger", "", piece_scale());
    // The animation is used unturned for a row; a quarter turn lays it along the column.
    if (rocket && direction == 2) rocket->setRotation(90);
}

void EffectGame::of_play_movie_bomb(int row, int col, int colour) {
    // The cast folds two tests into one: -1 becomes a huge unsigned number, so colours below 0 and
    // above 5 are both refused. The colour is just a filter here and does not change the picture.
    if (static_cast<unsigned>(colour) > 5) return;
    const Vec2 at = of_get_cell_center(row, col);
    PUI::of_create_movie_by_csb_once(effect_layer(), "csb/csb_effect1/effect_bomb_normal.csb", at.x, at.y, 9,
                                     2.2f * piece_scale());
}

void EffectGame::of_play_movie_bomb_fish_fish(int row, int col, int colour) {
    // The same single test for the range 0 to 5 as in of_play_movie_bomb.
    if (static_cast<unsigned>(colour) > 5) return;
    const Vec2 at = of_get_cell_center(row, col);
    PUI::of_create_movie_by_csb_once(effect_layer(), "csb/csb_effect1/effect_fish_fish_start.csb", at.x, at.y, 9,
                                     1.2f * piece_scale());
}

void EffectGame::of_play_movie_bomb_little(int row, int col, int) {
    of_play_effect_spine(nullptr, of_get_cell_center(row, col), g->effect_flybomb_skeleton, "trigger", "",
                         1.2f * piece_scale());
}

void EffectGame::of_play_movie_fish_end(int row, int col) {
    of_play_effect_spine(nullptr, of_get_cell_center(row, col), g->effect_flybomb_skeleton, "hit", "",
                         1.2f * piece_scale());
}

// Takes a position in the effect layer instead of a cell, and scales with the dialog scale because
// its size does not follow the pieces.
void EffectGame::of_play_movie_bomb_full_screen(float x, float y) {
    PUI::of_create_movie_by_csb_once(effect_layer(), "csb/csb_effect1/effect_bomb_full_screen.csb", x, y, 9,
                                     1.2f * g->dialog_scale);
    g->play_sound("music/sound_tool_full_screen_bomb.mp3");
    // The stamp comes from the same clock as the other times kept here, so the two can be
    // compared.
    if (board_view) board_view->last_shake_time = now();
}

void EffectGame::of_play_power_collect(float x, float y) {
    plat::Node* layer = effect_layer();
    if (!layer) return;
    for (const char* file : {"particle/particle_power_collect1.plist", "particle/particle_power_collect2.plist"}) {
        if (plat::ParticleSystemQuad* p = plat::ParticleSystemQuad::create(file)) {
            p->setPosition(x, y);
            p->setAutoRemoveOnFinish(true);
            layer->addChild(p);
        }
    }
    // The first flash comes at once; the repeat below starts with a wait.
    of_play_movie_tool_create_do(x, y, 5);
    // Seven more flashes follow at 0.2 s intervals, the last after 1.4 s, making eight in all.
    // They run on the board node, so they stop if it goes away.
    if (board_node)
        board_node->runAction(plat::Repeat::create(
            plat::Sequence::create(plat::DelayTime::create(0.2f),
                                   plat::CallFunc::create([this, x, y] { of_play_movie_tool_create_do(x, y, 5); })),
            7));
    g->play_sound("music/sound_tool_power_collect.mp3");
}

void EffectGame::of_play_power_collect(int row, int col) {
    const Vec2 at = of_get_cell_center(row, col);
    of_play_power_collect(at.x, at.y);
}

void EffectGame::of_play_movie_tool_create(int row, int col) {
    // The bounds test stands before the sprite lookup, so the lookup is made with a cell of the
    // board. A cell without a sprite gets no flash.
    if (!board_view || !board_view->is_in_board(row, col) || !board_view->of_get_reduz_sprite(row, col)) return;
    const Vec2 at = of_get_cell_center(row, col);
    of_play_movie_tool_create_do(at.x, at.y, 0);
}

void EffectGame::of_play_movie_tool_create_do(float x, float y, int) {
    PUI::of_create_movie_by_csb_once(effect_layer(), "csb/csb_effect1/effect_hecheng.csb", x, y, 9,
                                     1.5f * piece_scale_y());
}

void EffectGame::of_play_movie_juneng_create(int row, int col) {
    SpriteReduz* sprite = board_view ? board_view->of_get_reduz_sprite(row, col) : nullptr;
    if (!sprite) return;
    const plat::Size s = sprite->getContentSize();
    // The movie is a child of the piece, placed at the middle of its content size, so it moves
    // along with the piece.
    PUI::of_create_movie_by_csb_once(sprite, "csb/csb_effect1/effect_juneng_end.csb", s.width / 2, s.height / 2, 9, 1);
}

void EffectGame::of_play_movie_bomb_timer_exp(int row, int col) {
    plat::Node* layer = effect_layer();
    if (!board_view || !layer) return;
    Vec2 at = of_get_cell_center(row, col);
    // On the board the flash goes where the piece is drawn, which may be away from the cell centre
    // while it moves; a cell with no piece gets no flash. Off the board the cell centre is used.
    if (board_view->is_in_board(row, col)) {
        SpriteReduz* sprite = board_view->of_get_reduz_sprite(row, col);
        if (!sprite) return;
        // The piece and the flash have different parents, so the position goes through world space
        // to reach the effect layer's coordinates.
        if (sprite->getParent())
            at = layer->convertToNodeSpace(sprite->getParent()->convertToWorldSpace(sprite->getPosition()));
    }
    SpriteBoard* flash = SpriteBoard::of_create_child(layer, "effect_bomb_timer_exp.png", at, 0);
    if (!flash) return;
    // Grows to 3 times in 0.1 s, then snaps back to 1, without end. The second action is what
    // stops it, by removing the sprite after 3 s, about 30 pulses later.
    flash->runAction(plat::RepeatForever::create(
        plat::Sequence::create(plat::ScaleTo::create(0.1f, 3), plat::ScaleTo::create(0, 1))));
    flash->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::RemoveSelf::create()));
}

void EffectGame::of_play_movie_bomb_big(int row, int col, int) {
    if (!board_view) return;
    const Vec2 at = of_get_cell_center(row, col);
    // This movie sits on the obstacle node instead of the effect layer and has a fixed scale, so
    // it does not follow the piece size.
    PUI::of_create_movie_by_csb_once(board_view->node_obstacle, "csb/csb_effect1/effect_bomb_big.csb", at.x, at.y, 9,
                                     0.6f);
    board_view->of_play_sound_post(0.1f, "music/word_cool.mp3");
}

// Sends a particle trail and a sprite both ways from the cell, 800 units in 0.5 s: along y for
// direction 2, along x for any other value.
void EffectGame::of_play_movie_line_yanwu(int row, int col, int direction, int) {
    plat::Node* layer = effect_layer();
    if (!layer) return;
    const Vec2 at = of_get_cell_center(row, col);
    plat::SpriteFrame* frame = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName("particle_line_01.png");
    for (int side : {-1, 1}) {
        const Vec2 to = direction == 2 ? Vec2(0, 800.0f * side) : Vec2(800.0f * side, 0);
        if (plat::ParticleSystemQuad* p = plat::ParticleSystemQuad::create("particle_clear/particle_line_01.plist")) {
            // Without the frame the particles keep the texture from their own file.
            if (frame) p->setDisplayFrame(frame);
            p->setPosition(at);
            p->setAutoRemoveOnFinish(true);
            layer->addChild(p);
            p->runAction(plat::MoveBy::create(0.5f, to));
        }
        if (SpriteBoard* s = SpriteBoard::of_create_child(layer, "movie_line0.png", at, 1))
            s->runAction(plat::Sequence::create(plat::MoveBy::create(0.5f, to), plat::RemoveSelf::create()));
    }
}

void EffectGame::of_play_throw(const std::string& frame, int row, int col) {
    plat::Node* layer = effect_layer();
    const ReduzScreen* board = g->board;
    // The column count is a divisor below, so a board without columns has to be refused here.
    if (!layer || !board || board->column_count < 1) return;
    SpriteBoard* sprite = SpriteBoard::of_create_child(layer, frame, of_get_cell_center(row, col), 0);
    if (!sprite) return;
    sprite->setScale(piece_scale());
    // All distances of the throw scale with this. With 8 columns d is 60: the piece rises 180,
    // lands 240 to the left or right and 300 to just under 360 lower, and turns twice in 0.8 s.
    const float d = 480.0f / static_cast<float>(board->column_count);
    const float side = std::rand() % 2 ? 1.0f : -1.0f;
    const float drop = 5 * d + d * random01();
    sprite->runAction(plat::Sequence::create(
        plat::Spawn::create(plat::JumpBy::create(0.8f, Vec2(side * 4 * d, -drop), 3 * d, 1),
                            plat::RotateBy::create(0.8f, 720)),
        plat::RemoveSelf::create()));
}

void EffectGame::of_play_exchange_without_do(CellPoint a, CellPoint b) {
    if (!board_view || !board_view->is_in_board(a) || !board_view->is_in_board(b)) return;
    SpriteReduz* sa = board_view->of_get_reduz_sprite(a.row, a.col);
    SpriteReduz* sb = board_view->of_get_reduz_sprite(b.row, b.col);
    // If either piece is falling, neither is moved, because the move would compete with the fall
    // for the piece's position. An empty cell does not block the other piece.
    if ((sa && sa->dd_downing) || (sb && sb->dd_downing)) return;
    const Vec2 ca = of_get_cell_center(a.row, a.col);
    const Vec2 cb = of_get_cell_center(b.row, b.col);
    // Each piece is given the other cell's centre first and its own second; nothing in the board
    // model is changed here.
    if (sa) sa->do_move_without_exchange(0.15f, cb, ca);
    if (sb) sb->do_move_without_exchange(0.15f, ca, cb);
    g->play_sound("music/sound_no_swap.mp3");
}

// --- colour-bomb beams ---------------------------------------------------------------

void EffectGame::of_play_same_arrow(CellPoint from, CellPoint to, bool flag, ToolDoingType kind, float,
                                    double elapsed) {
    // A beam starts up to 0.17 s after its target was picked, so the target is tested again: it
    // must be on the board, have a sprite and still hold a colour, or there is no beam and no
    // lock.
    plat::Node* layer = effect_layer();
    ReduzScreen* board = g->board;
    if (!layer || !board_view || !board || !board_view->is_in_board(to) ||
        !board_view->of_get_reduz_sprite(to.row, to.col) || !is_colour_reduz(board_view->of_get_cell(to.row, to.col)))
        return;
    const Vec2 f = of_get_cell_center(from.row, from.col);
    const Vec2 t = of_get_cell_center(to.row, to.col);
    const float angle = std::atan2(t.y - f.y, t.x - f.x);
    const float distance = f.distance(t);

    plat::Node* stencil = plat::Node::create();
    const float cell_height = board_view->cell_height;
    // The stencil is a row of pieces spaced 128 apart, one per started cell height of distance. A
    // distance of 150 with cells 64 high gives 3 pieces at 64, 192 and 320, the last using the
    // head picture.
    const int n = cell_height > 0 ? static_cast<int>(std::ceil(distance / cell_height)) : 0;
    for (int i = 0; i < n; ++i)
        SpriteBoard::of_create_child(stencil, i == n - 1 ? "effect_white_128_head.png" : "effect_white_128.png",
                                     Vec2(64.0f + 128.0f * static_cast<float>(i), 0), 0);
    plat::ClippingNode* clip = plat::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    clip->setAnchorPoint(Vec2(0, 0.5f));
    clip->setPosition(f);
    // Turns radians into degrees; the minus sign is needed because atan2 counts counter-clockwise
    // while the node's rotation runs clockwise.
    clip->setRotation(angle * -57.29578f);
    // Shrinks or stretches the row to end at the target: 3 pieces are 384 long, so a distance of
    // 150 gives a scale of about 0.39. With no pieces the piece scale avoids a division by zero.
    clip->setScale(n > 0 ? distance / (128.0f * static_cast<float>(n)) : piece_scale());
    // Stays hidden until the sequence below shows it after 0.01 s.
    clip->setVisible(false);
    layer->addChild(clip, 0);
    if (plat::Node* beam = PUI::of_create_movie_by_csb_once(clip, "csb/csb_effect1/effect_same_fly.csb",
                                                            128.0f * static_cast<float>(n), 0, 1, 1))
        beam->setScale(1, 0.7f);

    // The matching unlock is a callback in the clip's sequence below, so an early return has to
    // come before this line or the cell would stay locked.
    board->of_lock(to.row, to.col);
    // An elapsed time of 0.3 leaves 0.9 s; 1.2 or more leaves 0, and the cell is unlocked right
    // after the hit.
    const float hold = std::max(0.0f, 1.2f - static_cast<float>(elapsed));
    // The hit comes 0.11 s after the start and the unlock after the hold, so a full hold of 1.2 s
    // keeps the cell locked for about 1.31 s.
    clip->runAction(plat::Sequence::create(
        plat::DelayTime::create(0.01f), plat::Show::create(), plat::DelayTime::create(0.1f),
        plat::CallFunc::create([this, from, to, flag, kind, hold] { of_play_same_arrow_end(from, to, flag, kind, hold); }),
        plat::DelayTime::create(hold), plat::CallFunc::create([to] {
            // The board is read again from the global, since it may be gone by the time the hold
            // ends.
            if (g->board) g->board->of_unlock(to.row, to.col);
        }),
        plat::RemoveSelf::create()));
}

void EffectGame::of_play_same_arrow_end(CellPoint, CellPoint to, bool, ToolDoingType kind, float hold) {
    // The cell may have changed while the beam was on its way, so its colour is tested once more.
    if (!board_view || !board_view->is_in_board(to) || !is_colour_reduz(board_view->of_get_cell(to.row, to.col))) return;
    const Vec2 t = of_get_cell_center(to.row, to.col);
    if (plat::Node* movie = PUI::of_create_movie_by_csb_once(effect_layer(), "csb/csb_effect1/effect_same_exp_end.csb",
                                                             t.x, t.y, 9, 0.8f * piece_scale()))
        movie->runAction(plat::Sequence::create(plat::DelayTime::create(std::max(0.0f, hold)), plat::FadeOut::create(0.2f)));
    // For these mixed kinds the view sets up the cell's symbol again at the moment of the hit. The
    // sprite is looked up after this, so the shake goes to the piece as it then stands.
    if (kind == tool_doing_type::same_line || kind == tool_doing_type::same_bomb || kind == tool_doing_type::fish_same)
        board_view->of_init_symbol_single(to.row, to.col);
    if (SpriteReduz* sprite = board_view->of_get_reduz_sprite(to.row, to.col)) sprite->of_play_shake(hold - 0.1f);
}

void EffectGame::of_play_race_same_light_adding(plat::Node* label, Vec2 position, int remaining, int shown) {
    if (!g->race_same_light || !g->race_same_light->same_light_bonus) return;
    // A null label marks the first step. Later steps receive the label made here and change its
    // text.
    if (!label) {
        const float s = piece_scale();
        label = PUI::of_create_movie_by_csb_retain(effect_layer(), "csb/csb_ui_1080/race/effect_node_same_light_adding.csb",
                                                   position.x + 64 * s, position.y + 64 * s, 900, s);
        if (!label) return;
    }
    // Large counts go up faster. With 32 targets there is one step of 3, five of 2 and nineteen of
    // 1, ending at +32. A larger step is taken only while more than that remains, so it cannot
    // overshoot.
    const int step = remaining > 50 ? 5 : remaining > 30 ? 3 : remaining > 20 ? 2 : 1;
    shown += step;
    PUI::of_find_by_name_textbmfont_set_text(label, "label_effect_same_light_adding", "+" + std::to_string(shown));
    remaining -= step;
    if (remaining <= 0) {
        label->runAction(plat::Sequence::create(
            plat::DelayTime::create(0.3f),
            plat::Spawn::create(plat::MoveBy::create(0.8f, Vec2(0, 100)), plat::FadeOut::create(0.8f)),
            plat::RemoveSelf::create()));
        return;
    }
    // The next step is scheduled on the label itself, so it cannot fire after the label has been
    // removed.
    label->runAction(plat::Sequence::create(plat::DelayTime::create(0.03f),
                                            plat::CallFunc::create([this, label, position, remaining, shown] {
                                                of_play_race_same_light_adding(label, position, remaining, shown);
                                            })));
}

// --- fish ---------------------------------------------------------------------

void EffectGame::of_play_fish_arrow(ToolNeeding& n) {
    // Aim i belongs to fish node i. of_create_fish_active fills the nodes to match the aims and
    // has to run first; if the counts differ, nothing flies.
    if (n.aims.empty() || n.fish_nodes.size() != n.aims.size()) return;
    const int kind = flight_kind_of(n);
    for (size_t i = 0; i < n.aims.size(); ++i) {
        const CellPoint target = n.aims[i];
        plat::Node* fish = n.fish_nodes[i];
        if (!fish) continue;
        const Vec2 t = of_get_cell_center(target.row, target.col);
        fish->setVisible(true);
        // of_create_fish_active has already played this sound and stamped the time, so a launch
        // within 0.4 s of it stays silent.
        if (now() - n.last_launch_time > 0.4)
            g->play_sound(kind == tool_doing_type::fish ? "music/sound_tool_flybomb_start.mp3"
                                                        : "music/sound_tool_flybomb_with_tool.mp3");
        const Vec2 p = fish->getPosition();
        const float distance = t.distance(p);
        float duration = 2 * distance / 480;
        // A time outside 1.0 to 1.2 s is replaced by 0.9, not clamped. A distance of 264 keeps its
        // 1.1 s, while 100 and 400 both take 0.9 s.
        if (duration < 1.0f || duration > 1.2f) duration = 0.9f;
        const float s1 = target.row <= 1 ? 50.0f : -50.0f;
        const float s2 = target.row <= 1 ? 150.0f : -150.0f;
        plat::BezierConfig path;
        // The control points lie a fifth of the way in from each end, moved 20 further in x: from
        // x 100 to x 300 they are at 160 and 240. The y offsets are positive for rows 0 and 1 and
        // negative for other rows.
        path.controlPoint_1 = Vec2(p.x + 0.2f * (t.x - p.x) + 20, p.y + s1);
        path.controlPoint_2 = Vec2(t.x - 0.2f * (t.x - p.x) - 20, t.y + s2);
        path.endPosition = t;
        const float sx = fish->getScaleX();
        // The three parts take 0.3, 0.3 and 0.4 of the flight time, so the fish is back at its
        // starting scale just as it lands.
        plat::FiniteTimeAction* pulse =
            plat::Sequence::create(plat::ScaleTo::create(0.3f * duration, 1.5f * sx), plat::DelayTime::create(0.3f * duration),
                                   plat::ScaleTo::create(0.4f * duration, sx));
        flight_index += 1;
        const std::string name = "node_butterfly_doing_index_" + std::to_string(flight_index);
        // The unique name lets the landing find this fish's body among all those on the layer,
        // should it have to fly on.
        if (plat::Node* child = PUI::of_find_by_name(fish, kFishChildName)) child->setName(name);
        // The idle hop also sets the position and would pull against the flight path.
        fish->stopActionByTag(kFishIdleTag);
        // Balanced by of_play_fish_arrow_reduce_num in the sequence below. That is a callback of
        // its own, so the count also falls when the landing returns early.
        fish_in_flight += 1;
        const ToolDoingType flight = static_cast<ToolDoingType>(kind);
        const int value = n.value;
        const bool carpet = n.footcloth;
        // The order matters: the fish still counts as flying while its landing runs, and it is
        // removed last so that its body can still be taken over by a new fish.
        fish->runAction(plat::Sequence::create(
            plat::Spawn::create(plat::EaseIn::create(plat::BezierTo::create(duration, path), 2.0f), pulse),
            plat::CallFunc::create([this, target, flight, value, carpet, name] {
                of_play_fish_arrow_end(target.row, target.col, flight, value, carpet, name);
            }),
            plat::DelayTime::create(0.01f), plat::CallFunc::create([this] { of_play_fish_arrow_reduce_num(); }),
            plat::RemoveSelf::create()));
    }
}

void EffectGame::of_play_fish_arrow_reduce_num() {
    if (fish_in_flight >= 1) fish_in_flight -= 1;
}

void EffectGame::of_play_fish_arrow_end(int row, int col, ToolDoingType flight_kind, int value, bool carpet,
                                        const std::string& node_name) {
    ReduzScreen* board = g->board;
    if (!board || !board_view || !board->is_in_screen(row, col)) return;
    ReduzCell* cell = board->cells[row][col];
    // The target may have been cleared during the flight. If so, one new aim is looked for and the
    // fish flies on; if none is usable, the hit is made where it landed.
    if (!board->of_is_target_area(row, col, cell, flight_kind, carpet)) {
        const std::vector<CellPoint> aims =
            board->of_get_fish_positions(CellPoint(), CellPoint(), 1, flight_kind, carpet);
        if (aims.size() == 1 && board->is_in_screen(aims[0])) {
            const CellPoint aim = aims[0];
            // The new aim must be a valid target that no other fish is already heading for.
            if (board->of_is_target_area(aim.row, aim.col, board->cells[aim.row][aim.col], flight_kind, carpet) &&
                !board->is_at_fish_aims(aim.row, aim.col)) {
                // The reverse of flight_kind_of: 4 becomes a carried bomb, 1 or 2 a carried line,
                // anything else a plain fish. Together with the direction set below, the next
                // landing has the same kind as this one.
                const int32_t kind = flight_kind == 4                      ? tool_doing_type::fish_carry_bomb
                                     : flight_kind == 1 || flight_kind == 2 ? tool_doing_type::fish_carry_line
                                                                            : tool_doing_type::fish;
                ToolNeeding next(kind);
                next.point = CellPoint(row, col);
                next.color = value;
                next.value = value;
                next.aims = {aim};
                next.line_direction = flight_kind == 2 ? 2 : 1;
                next.footcloth = carpet;
                plat::Node* flying = effect_layer() ? PUI::of_find_by_name(effect_layer(), node_name) : nullptr;
                if (flying) {
                    // Leaving the parent drops its reference, so one is held here until the new
                    // fish has adopted the body. Removing without cleanup keeps the body's
                    // animation running.
                    flying->retain();
                    flying->removeFromParentAndCleanup(false);
                }
                of_create_fish_active(next, true, flying);
                if (flying) flying->release();
                // Queued after of_create_fish_active, because that call fills in the nodes and the
                // launch time that the queued entry needs.
                board->tool_needings.push_back(next);
                board_view->do_clear(clear_action::match);
                return;
            }
        }
    }
    // The hit is handed to the clearing object first and the clear is started after it, so that
    // the clear can take it up.
    board->clear->do_tool_fish_by_effect_end(row, col, flight_kind, value, carpet);
    board_view->do_clear(clear_action::match);
    // Just the plain fish has a hit effect here; a carried line or bomb gets none from this
    // method.
    if (flight_kind == tool_doing_type::fish) {
        of_play_movie_fish_end(row, col);
        g->play_sound("music/sound_tool_flybomb_end.mp3");
    }
}

void EffectGame::of_create_fish_active(ToolNeeding& n) { of_create_fish_active(n, false, nullptr); }

// Rebuilds the waiting fish of a special, one for each aim. With a body to reuse, the first fish
// takes that one instead of a new one.
void EffectGame::of_create_fish_active(ToolNeeding& n, bool relaunch, plat::Node* reuse) {
    plat::Node* layer = effect_layer();
    if (!layer) return;
    std::vector<Vec2> positions;
    for (plat::Node* old : n.fish_nodes) {
        if (!old) continue;
        // Old positions are kept so that new fish continue where the old ones were. With two old
        // fish and three aims, the third starts at the special's cell.
        positions.push_back(old->getPosition());
        old->removeFromParentAndCleanup(true);
    }
    n.fish_nodes.clear();
    const Vec2 origin = of_get_cell_center(n.point.row, n.point.col);
    const float s = 1.1f * piece_scale();
    for (size_t i = 0; i < n.aims.size(); ++i) {
        SpriteBoard* fish = SpriteBoard::createWithSpriteFrameName("batch_back_128.png");
        fish->setScale(s, 1.1f * piece_scale_y());
        fish->setPosition(i < positions.size() ? positions[i] : origin);
        if (reuse && i == 0) {
            // Gets the waiting name back, because the next launch looks for the body under it.
            reuse->setName(kFishChildName);
            fish->addChild(reuse);
        } else if (n.doing == tool_doing_type::fish_carry_bomb || n.doing == tool_doing_type::fish_carry_line) {
            // The two cells decide which way the body faces; the column is compared before the
            // row, and two equal cells give the up movie.
            const CellPoint a = n.point2, b = n.point3;
            const char* movie = a.col > b.col   ? "csb/csb_effect1/effect_flybomb/eff_flybomb_to_left_doing.csb"
                                : a.col < b.col ? "csb/csb_effect1/effect_flybomb/eff_flybomb_to_right_doing.csb"
                                : a.row > b.row ? "csb/csb_effect1/effect_flybomb/eff_flybomb_to_down_doing.csb"
                                                : "csb/csb_effect1/effect_flybomb/eff_flybomb_to_up_doing.csb";
            if (plat::Node* body = plat::LayoutLoader::createNode(movie)) {
                body->setName(kFishChildName);
                body->setPosition(64, 64);
                fish->addChild(body);
                if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(movie)) {
                    body->runAction(timeline);
                    // A relaunched fish enters its loop at frame 6 instead of at the beginning.
                    timeline->gotoFrameAndPlay(relaunch ? 6 : 0, true);
                }
                // Both touch slots show the first tool; the slot after them shows the second.
                for (const char* slot : {"node_exchange_touch_up", "node_exchange_touch_down"})
                    PUI::of_create_movie_by_csb_repeatforever(PUI::of_find_by_name(body, slot),
                                                              flybomb_tool_movie(n.tool1), 0, 0, 1, 1);
                PUI::of_create_movie_by_csb_repeatforever(PUI::of_find_by_name(body, "node_exchange_to"),
                                                          flybomb_tool_movie(n.tool2), 0, 0, 1, 1);
            }
        } else if (g->tool_flybomb_skeleton) {
            if (auto* body = plat::spine::SkeletonAnimation::createWithData(g->tool_flybomb_skeleton)) {
                body->setName(kFishChildName);
                body->setPosition(64, 64);
                fish->addChild(body, 0);
                body->setAnimation(0, "act_fly", true);
            }
        }
        // The resting place is up to 100 to the left of the cell and from 50 to just under 250
        // above it, so several fish spread out.
        const Vec2 rest = origin + Vec2(-100 + 100 * random01(), 50 + 200 * random01());
        plat::Action* idle =
            plat::Sequence::create(plat::DelayTime::create(0.1f), plat::JumpTo::create(3.0f, rest, 20, 1));
        idle->setTag(kFishIdleTag);
        fish->runAction(idle);
        layer->addChild(fish, 99000);
        n.fish_nodes.push_back(fish);
    }
    // The stamp lets of_play_fish_arrow skip a launch sound that would follow too closely. Other
    // kinds leave it as it was.
    if (n.doing == tool_doing_type::fish_carry_bomb || n.doing == tool_doing_type::fish_carry_line) {
        g->play_sound("music/sound_tool_flybomb_with_tool.mp3");
        n.last_launch_time = now();
    } else if (n.doing == tool_doing_type::fish) {
        g->play_sound("music/sound_tool_flybomb_start.mp3");
        n.last_launch_time = now();
    }
}

// Unlike the short effects, this marker turns until someone removes it, once every 2 s, so the
// caller has to keep the returned node; it is null without a layer or picture.
plat::Node* EffectGame::of_create_wheel_active(CellPoint p) {
    plat::Node* layer = effect_layer();
    if (!layer) return nullptr;
    SpriteBoard* wheel = SpriteBoard::of_create_child(layer, "wheel.png", of_get_cell_center(p.row, p.col), 0);
    if (!wheel) return nullptr;
    wheel->setScale(piece_scale(), piece_scale_y());
    wheel->runAction(plat::RepeatForever::create(plat::RotateBy::create(2.0f, 360)));
    return wheel;
}
