/*
 * Plays the pictures and sounds of cells that lose something on the board. A cleared cell arrives
 * as copies of its state before and after the clear plus the clear's record; it waits out its
 * delay and is then compared field by field, and each loss picks its own effect. The effects come
 * down to a few builders: particle bursts in the view's batch node, skeleton animations and movies
 * on the effect layer, and frame animations on the obstacle node. Skeleton data is loaded once per
 * atlas into a cache held by the global game object, and the one-shot nodes built here remove
 * themselves when they end. The board model is read but not changed.
 */
#include "boardview/EffectGame.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "board/ReduzScreen.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/LayoutLoader.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

using plat::Vec2;

namespace {

const char kZ01[] = "particle_clear/particle_zhangaiwu_01.plist";
const char kZ02[] = "particle_clear/particle_zhangaiwu_02.plist";
const char kLittle[] = "particle_clear/particle_zhangaiwu_a_little.plist";
const char kNormal[] = "particle_clear/particle_zhangaiwu_a_normal.plist";
const char kBig[] = "particle_clear/particle_zhangaiwu_a_big.plist";
const char kExpSkeleton[] = "spine/pub_exp/spine_effect_exp.skel";
// Tag under which a big stone's running timeline is found again, so that a new hit can stop it
// before starting the next.
constexpr int kBigStoneTimelineTag = 10001;

// A layer count that falls from before to after passes step n.
bool crossing(int before, int after, int n) { return before >= n && after <= n - 1; }

// A record can carry several reasons at once, so this searches the list instead of comparing one
// value; an empty list gives false.
bool has_reason(const ReduzCellClear& record, int reason) {
    return std::find(record.reasons.begin(), record.reasons.end(), reason) != record.reasons.end();
}

std::string digit(int n) { return std::to_string(n); }

}  // namespace

// Mode 99 makes the spine call return once the atlas is in the cache, so this loop only warms up
// the jelly and stone atlases and the first real burst does not have to load them. Nothing is
// drawn and the off-screen position goes unused.
EffectGame::EffectGame(PanelGame* view) : board_view(view) {
    if (board_view) board_node = board_view->node_board;
    fish_in_flight = 0;
    flight_index = 0;
    for (const char* atlas : {"spine_exp_jelly3.atlas", "spine_exp_jelly2.atlas", "spine_exp_jelly1.atlas",
                              "spine_exp_stone_oil1.atlas"})
        of_play_effect_use_pub_exp_spine(Vec2(-10000, 0), atlas, 99);
}

Vec2 EffectGame::of_get_cell_center(int row, int col) const {
    return board_view ? board_view->of_get_cell_center(row, col) : Vec2(0, 0);
}

// Null without a view, so whoever adds a child to this layer has to check it first.
plat::Node* EffectGame::effect_layer() const { return board_view ? board_view->node_effect_parent : nullptr; }

float EffectGame::piece_scale() const { return board_view ? board_view->symbol_scale_x : 1.0f; }

float EffectGame::piece_scale_y() const { return board_view ? board_view->symbol_scale_y : 1.0f; }

// True when the cell's entry in combine_sources is a point on the board, which marks the cell as
// part of a match that builds a special. Both sizes are tested before indexing because the table
// is not assumed to be as large as the board. Oil bursts and the colour pieces' box explosion are
// left out for such cells.
bool EffectGame::has_merge_target(int row, int col) const {
    const ReduzScreen* board = g->board;
    if (!board || !board->is_in_screen(row, col) || static_cast<size_t>(row) >= board->combine_sources.size() ||
        static_cast<size_t>(col) >= board->combine_sources[row].size())
        return false;
    return board->is_in_screen(board->combine_sources[row][col]);
}

// --- clearing effects ------------------------------------------------------------

void EffectGame::of_play_effect_clearing(CellPoint p, ReduzCell before, ReduzCell after, ReduzCellClear clear) {
    // A delay under 0.0001 counts as none. Without a board node there is nothing to run the wait
    // on, so the effect then plays at once even if a delay was asked for.
    if (clear.effect_delay < 0.0001f || !board_node) {
        of_play_effect_clearing_post(p, before, after, clear);
        return;
    }
    // The states are captured by value, since the real cell may hold another piece by the time the
    // wait ends. The lambda also keeps a bare this, so the object must outlive actions pending on
    // the board node.
    board_node->runAction(plat::Sequence::create(
        plat::DelayTime::create(clear.effect_delay),
        plat::CallFunc::create([this, p, before, after, clear] { of_play_effect_clearing_post(p, before, after, clear); })));
}

// The numbered blocks are independent tests, not alternatives: one clear can take a lock, the oil
// and the piece, and then each plays its own effect and sound. Inside a block every layer count is
// compared with its earlier value, so a cell that was not reduced stays silent.
void EffectGame::of_play_effect_clearing_post(CellPoint p, ReduzCell before, ReduzCell after, ReduzCellClear clear) {
    const int row = p.row, col = p.col;
    const Vec2 at = of_get_cell_center(row, col);
    auto exp = [&](const char* atlas) { of_play_effect_use_pub_exp_spine(at, atlas, 3); };
    auto particle = [&](const std::string& frame, const char* file) { of_play_particle_pub(row, col, frame, file); };
    auto skeleton = [&](plat::spine::SkeletonData* data, const char* animation) {
        of_play_effect_spine(nullptr, at, data, animation, "", piece_scale());
    };

    // 1: top cover.
    if (before.top_covering >= 1 && after.top_covering <= 0) {
        if (before.top_covering_type == 1) {
            particle("particle_top_soft1.png", kZ02);
            g->play_sound("music/sound_clear_top_soft.mp3");
        } else if (before.top_covering_type == 2) {
            particle("particle_top_hard1.png", kZ01);
            g->play_sound("music/sound_clear_top_hard.mp3");
        }
    }
    // 2: jelly, every step crossed, highest first.
    if (before.jelly >= 1 && after.jelly < before.jelly) {
        // Each test stands for one layer. Going from 3 to 1 passes steps 3 and 2 (1 <= 2 and 1 <=
        // 1) but not step 1 (1 <= 0 fails), so two bursts play over a single sound.
        if (crossing(before.jelly, after.jelly, 3)) exp("spine_exp_jelly3.atlas");
        if (crossing(before.jelly, after.jelly, 2)) exp("spine_exp_jelly2.atlas");
        if (crossing(before.jelly, after.jelly, 1)) exp("spine_exp_jelly1.atlas");
        g->play_sound("music/sound_clear_jelly.mp3");
    }
    // 3: lock.
    if (before.lock >= 1 && after.lock < before.lock) {
        // The animation belongs to the last layer going, from 1 to 0; a lock going from 2 to 1
        // gives the sound alone.
        if (before.lock == 1 && after.lock <= 0) skeleton(g->lock_skeleton, "exp_lock1");
        g->play_sound("music/sound_clear_lock.mp3");
    }
    // 4: move-oil.
    if (before.moveoil >= 1 && after.moveoil < before.moveoil) {
        g->play_sound("music/sound_clear_moveoil.mp3");
        if (after.moveoil <= 0) skeleton(g->moveoil_skeleton, "exp_moveoil1");
    }
    // 5: oil, unless the cell is part of a match that builds a special.
    if (before.oil >= 1 && after.oil < before.oil && !has_merge_target(row, col)) {
        // The picture follows the count before the hit: 1 uses the first, any higher count the
        // second.
        particle(before.oil == 1 ? "particle_oil1.png" : "particle_oil2.png", kNormal);
        g->play_sound("music/sound_clear_oil.mp3");
    }
    // 6 to 9: movable pieces.
    if (before.symbol == reduz_symbol::movable) {
        // If the cell no longer holds a movable piece, its count is taken as 0 whatever the field
        // says, so a piece that vanished passes all its remaining steps. The kinds below then
        // share the test a < b.
        const int b = before.movable_count, a = after.symbol == reduz_symbol::movable ? after.movable_count : 0;
        if (before.movable_kind == movable_kind::move_stone && a < b) {
            for (int n = 5; n >= 1; --n) {
                // A hit taking several layers bursts once for each: from 3 to 1, steps 3 and 2
                // play. Step 1, the end of the stone, adds a second and bigger burst of the same
                // picture.
                if (!crossing(b, a, n)) continue;
                particle("particle_move_stone" + digit(n) + ".png", kLittle);
                if (n == 1) particle("particle_move_stone1.png", kBig);
            }
            g->play_sound("music/sound_clear_move_stone.mp3");
        } else if (before.movable_kind == movable_kind::hard_move_stone && a < b) {
            for (int n = 5; n >= 1; --n)
                if (crossing(b, a, n)) particle("particle_hard_move_stone" + digit(n) + ".png", n >= 3 ? kZ02 : kZ01);
            g->play_sound("music/sound_clear_hard_move_stone.mp3");
        } else if (before.is_bottle() && a < b) {
            particle("particle_bottle" + digit(before.bottle_color) + ".png", kZ02);
            g->play_sound("music/sound_clear_bottle.mp3");
        } else if (before.movable_kind == movable_kind::move_static_stone && a < b) {
            const ReduzTarget* goals = g->target;
            const bool goal_open = goals && goals->target_move_static_stone >= goals->real_move_static_stone;
            // The breaking animation needs the last layer to go, no open goal for this piece and a
            // collect type other than 3; the sound needs none of these. With no target object
            // goal_open is false and does not hold the animation back.
            if (crossing(b, a, 1) && !goal_open && before.collect_type != 3)
                skeleton(g->move_static_stone_skeleton, "exp_move_static_stone1_none");
            g->play_sound("music/sound_clear_move_static_stone.mp3");
        }
    }
    // 10: chocolate.
    if (before.symbol == reduz_symbol::chocolate && after.chocolate < before.chocolate) {
        // The two tests are separate so that a fall from 2 to 0 shows both layers breaking, while
        // 2 to 1 shows just the second picture and 1 to 0 just the first.
        if (before.chocolate == 2) particle("particle_chocolate2.png", kZ02);
        if (after.chocolate == 0) particle("particle_chocolate1.png", kZ02);
        g->play_sound("music/sound_clear_chocolate.mp3");
    }
    // 11: obstacles; one sound at the end.
    if (before.symbol == reduz_symbol::obstacle) {
        const int b = before.obstacle_layers;
        // As with movable pieces, a cell that stopped being an obstacle counts as having 0 layers
        // left.
        const int a = after.symbol == reduz_symbol::obstacle ? after.obstacle_layers : 0;
        if (a < b) {
            // Kinds that set no sound of their own, and kinds without any picture here, keep this
            // default. It is played once after the whole chain, however many layers went.
            std::string sound = "music/sound_clear_stone.mp3";
            const int kind = before.obstacle_kind;
            if (kind == obstacle_kind::stone_single) {
                exp("spine_exp_stone_oil1.atlas");
                sound = "music/sound_clear_stone_oil.mp3";
            } else if (kind == obstacle_kind::stone && before.obstacle_color < 0) {
                const ReduzTarget* goals = g->target;
                const char* act = nullptr;
                // The animation is chosen by the layers left, so the number in its name is one
                // higher than a: 2 left plays exp_stone3. Unlike the crossing loops, a hit from 4
                // to 2 plays that single animation. With 0 left it plays just for collect type 0;
                // otherwise act stays null and the sound is all there is.
                if (a == 0 && before.collect_type == 0) act = "exp_stone1_none";
                if (a == 1) {
                    // With one layer left the animation depends on the level's goals: the stone
                    // goal is tested first, then the first collect goal, and a level with neither
                    // or no target object gets the plain one.
                    act = goals && goals->target_stone_0 >= 1        ? "exp_stone2"
                          : goals && goals->target_collect1 >= 1     ? "exp_stone2_collect1"
                                                                     : "exp_stone2_none";
                }
                if (a == 2) act = "exp_stone3";
                if (a == 3) act = "exp_stone4";
                if (a == 4) act = "exp_stone5";
                if (act) skeleton(g->stone_skeleton, act);
            } else if (kind == obstacle_kind::stone && before.obstacle_color <= 7 && b >= 1 && b <= 5) {
                // The picture name is built from colour and layer count, hence the limits in the
                // condition: up to colour 7 and 1 to 5 layers. Negative colours were taken by the
                // branch above. One burst plays, for the count before the hit.
                particle("particle_stone_color" + digit(before.obstacle_color) + "_" + digit(b) + ".png", kZ01);
                sound = "music/sound_clear_stone_color.mp3";
            } else if (kind == obstacle_kind::hard_stone) {
                // Layer 5 is handled apart and the loop starts at 4, so it is not burst twice.
                // From 5 to 3 this plays pictures 5 and 4.
                if (b == 5) particle("particle_hardstone5.png", kZ01);
                for (int n = 4; n >= 1; --n)
                    if (crossing(b, a, n)) particle("particle_hardstone" + digit(n) + ".png", kZ01);
                sound = "music/sound_clear_hard_stone.mp3";
            } else if ((kind >= obstacle_kind::stone_10 && kind <= obstacle_kind::stone_13) ||
                       (kind >= obstacle_kind::stone_20 && kind <= obstacle_kind::stone_23 && b > 0)) {
                particle("particleother_symbol_light.png", kZ01);
            } else if (kind == obstacle_kind::firefly) {
                // The three bursts and this extra sound are for the piece going for good; a hit
                // that leaves it standing gives just the firefly sound set below.
                if (after.symbol < 0) {
                    particle("particle_bee_room_little1.png", kLittle);
                    particle("particle_bee_room_normal.png", kLittle);
                    particle("particle_bee_room_big.png", kBig);
                    g->play_sound("music/sound_clear_stone.mp3");
                }
                sound = "music/sound_clear_firefly.mp3";
            } else if (kind == obstacle_kind::cookie_soft && b >= 1 && a <= 0) {
                particle("particle_cookie_box_soft.png", kZ01);
                sound = "music/sound_clear_cookie_box_soft.mp3";
            } else if (kind == obstacle_kind::cookie_hard && b >= 1 && a <= 0) {
                particle("particle_cookie_box_hard.png", kZ01);
                sound = "music/sound_clear_cookie_box_hard.mp3";
            } else if (kind == obstacle_kind::mushroom || kind == obstacle_kind::lotus) {
                const std::string name = kind == obstacle_kind::mushroom ? "particle_mushroom" : "particle_lotus";
                // The name is completed with the count before the hit, and pictures are asked for
                // just for 1 and 2; other counts leave the default sound alone.
                if (b == 2 || b == 1) particle(name + digit(b) + ".png", kZ02);
            }
            g->play_sound(sound);
        }
    }
    // 12: a big stone's anchor replays its layout.
    if (before.is_bigstone() && before.bigstone_main == 1 && after.bigstone_hits < before.bigstone_hits && board_view &&
        static_cast<size_t>(row) < board_view->bigstone_nodes.size() &&
        static_cast<size_t>(col) < board_view->bigstone_nodes[row].size()) {
        // The node is looked up at the anchor cell, the one with bigstone_main 1, so the other
        // cells of the stone do not replay it. The grid sizes are checked in the condition above
        // before this indexing.
        if (plat::Node* node = board_view->bigstone_nodes[row][col]) {
            if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(before.of_get_big_stone_csb_file())) {
                // A second hit can arrive while the last replay is still running. Stopping it by
                // tag first keeps two timelines from driving the same node, and the new one must
                // carry the tag for the next hit to find it.
                node->stopActionByTag(kBigStoneTimelineTag);
                timeline->setTag(kBigStoneTimelineTag);
                node->runAction(timeline);
                timeline->gotoFrameAndPlay(0, false);
            }
            g->play_sound("music/sound_clear_stone.mp3");
        }
    }
    // 13: a colour reduz that went.
    if (before.symbol >= 0 && before.symbol <= 5 && after.symbol < 0) {
        const int colour = before.symbol;
        // The empty branch is deliberate in effect: a fish gets no burst or sound here, and
        // without the branch it would fall through to the box explosion of ordinary pieces.
        if (before.tool == cell_tool::fish) {
        } else if (before.tool == cell_tool::luck) {
            particle("particle_luck" + digit(colour) + ".png", kZ01);
            g->play_sound("music/sound_clear_luck.mp3");
        } else if (before.tool == cell_tool::egg) {
            particle("particle_egg" + digit(colour) + ".png", kZ01);
            g->play_sound("music/sound_clear_stone.mp3");
        } else {
            of_play_movie_box_exp(row, col, colour);
            // The explosion itself makes no sound; pieces cleared for the reason "same" add this
            // one.
            if (has_reason(clear, clear_reason::same)) g->play_sound("music/sound_tool_same_end_exp.mp3");
        }
    }
    // 14: a colour bomb that went, unless a colour-bomb pair swept it.
    if (before.symbol == reduz_symbol::colourless_special && before.tool == cell_tool::same && after.symbol < 0 &&
        !has_reason(clear, clear_reason::same_same)) {
        // The movie is half as large again as the piece scale, and its name carries the cell: row
        // 2, column 5 ends in "_2_5".
        if (plat::Node* movie = PUI::of_create_movie_by_csb_once(effect_layer(), "csb/csb_effect1/effect_same_exp.csb",
                                                                 at.x, at.y, 99, 1.5f * piece_scale()))
            movie->setName("csbnode_effect_same_exp_" + digit(row) + "_" + digit(col));
    }
    // 15: goods.
    if (before.symbol == reduz_symbol::goods12 && after.symbol < 0) g->play_sound("music/sound_clear_f12.mp3");
    if (before.symbol == reduz_symbol::goods13 && after.symbol < 0) g->play_sound("music/sound_clear_f13.mp3");
    // 16: a festival collectable.
    if (before.festival_collect_type == 1 && after.festival_collect_type == 0 && g->festival_collect_on == 1)
        PUI::of_create_movie_by_csb_once(effect_layer(),
                                         "csb/csb_ui_1080/festival_collect/christmas/node_christmas_bell_one_collect.csb",
                                         at.x, at.y, 1, piece_scale());
}

// --- building blocks ---------------------------------------------------------------

void EffectGame::of_play_particle_pub(int row, int col, const std::string& frame_name,
                                      const std::string& particle_file) {
    // Bursts are decoration: if the batch layer, the picture or the particle file is missing, the
    // call returns quietly and the clear goes on.
    plat::ParticleBatchNode* layer = board_view ? board_view->particle_batch_1 : nullptr;
    if (!layer) return;
    plat::SpriteFrame* frame = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame_name);
    if (!frame) return;
    plat::ParticleSystemQuad* particle = plat::ParticleSystemQuad::create(particle_file);
    if (!particle) return;
    const ReduzScreen* board = g->board;
    // Small clears get three times the particles, large ones the file's own number, which limits
    // the load when much of the board goes at once. On a board of 9 rows the limit is 27 clearing
    // cells.
    if (board && board_view->clearing_count <= 3 * static_cast<int64_t>(board->row_count))
        particle->setTotalParticles(3 * particle->getTotalParticles());
    PUI::of_scale_particle(particle, piece_scale());
    particle->setScale(piece_scale());
    // The particle uses the batch node's texture and takes just the rectangle from the frame, so
    // the frame must lie in that same texture. This is set before the particle joins the batch,
    // whose children are drawn together with one texture.
    particle->setTextureWithRect(layer->getTexture(), frame->getRect());
    particle->setPosition(of_get_cell_center(row, col));
    particle->setAutoRemoveOnFinish(true);
    layer->addChild(particle);
}

void EffectGame::of_play_particle_other(int row, int col, const std::string& frame, int size) {
    static const char* const kFiles[] = {kZ01, kZ02, kLittle, kNormal, kBig};
    // Sizes count from 1 while the array counts from 0: size 3 gives kFiles[2], the little burst.
    // Anything outside 1 to 5 is dropped before it can index past the array.
    if (size < 1 || size > 5) return;
    of_play_particle_pub(row, col, frame, kFiles[size - 1]);
}

// Looks the atlas up in the shared cache and loads it on a miss, pairing it with the one common
// explosion skeleton. A failed load is not stored, so the next call tries again. Modes 3 and 2
// pick their own animation, 99 loads without playing, and any other value plays act_exp1.
void EffectGame::of_play_effect_use_pub_exp_spine(const Vec2& position, const std::string& atlas, int mode) {
    auto found = g->exp_skeletons.find(atlas);
    plat::spine::SkeletonData* data = found == g->exp_skeletons.end() ? nullptr : found->second;
    if (!data) {
        const std::string path = "spine/pub_exp/" + atlas;
        if (!plat::spine::Atlas::fileFound(path)) return;
        data = PUI::of_load_spine_buffer_bin(kExpSkeleton, path);
        if (!data) return;
        g->exp_skeletons[atlas] = data;
    }
    if (mode == 99) return;
    const char* animation = mode == 3 ? "act_exp3" : mode == 2 ? "act_exp2" : "act_exp1";
    of_play_effect_spine(nullptr, position, data, animation, "", piece_scale());
}

// Adds a one-shot skeleton to the effect layer; the node passed first is ignored. Returns null
// when the data, the layer or the skeleton is missing. The returned pointer is owned by the layer
// and goes stale once the skeleton removes itself, so it must not be kept.
plat::spine::SkeletonAnimation* EffectGame::of_play_effect_spine(plat::Node*, const Vec2& position,
                                                                 plat::spine::SkeletonData* data,
                                                                 const std::string& animation,
                                                                 const std::string& next, float scale) {
    plat::Node* layer = effect_layer();
    if (!data || !layer) return nullptr;
    plat::spine::SkeletonAnimation* skeleton = plat::spine::SkeletonAnimation::createWithData(data);
    if (!skeleton) return nullptr;
    skeleton->setPosition(position);
    skeleton->setScale(scale);
    layer->addChild(skeleton, 0);
    skeleton->setAnimation(0, animation, false);
    if (!next.empty()) skeleton->addAnimation(0, next, false);
    // Removal goes through a short action, so the skeleton is not destroyed inside its own
    // callback. The test for running actions keeps a further completion from queuing a second
    // removal.
    skeleton->setCompleteListener([skeleton](plat::spine::TrackEntry*) {
        if (skeleton->getNumberOfRunningActions() == 0)
            skeleton->runAction(plat::Sequence::create(plat::DelayTime::create(0.1f), plat::RemoveSelf::create()));
    });
    return skeleton;
}

// Skipped for cells merging into a special. Frame 0 serves to create the sprite and the call gives
// up without it; frames 1 to 7 form the animation, and any that is missing is left out, which
// shortens it.
void EffectGame::of_play_movie_box_exp(int row, int col, int colour) {
    if (has_merge_target(row, col) || !board_view || !board_view->node_obstacle) return;
    auto name = [colour](int i) { return "movie_f" + digit(colour) + "_0000" + digit(i) + ".png"; };
    plat::Sprite* sprite = plat::Sprite::createWithSpriteFrameName(name(0));
    if (!sprite) return;
    std::vector<plat::SpriteFrame*> frames;
    for (int i = 1; i <= 7; ++i)
        if (plat::SpriteFrame* f = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(name(i)))
            frames.push_back(f);
    sprite->setPosition(of_get_cell_center(row, col));
    sprite->setScale(1.8f * piece_scale());
    sprite->setOpacity(220);
    // Hidden until the Show action, 0.15 seconds in. Seven frames of 0.04 seconds follow, so the
    // sprite is gone after about 0.43 seconds. The random turn keeps neighbouring explosions from
    // looking alike.
    sprite->setVisible(false);
    sprite->setRotation(static_cast<float>(std::rand() % 360));
    board_view->node_obstacle->addChild(sprite, 0);
    plat::Animate* animate = plat::Animate::create(plat::Animation::createWithSpriteFrames(frames, 0.04f));
    sprite->runAction(plat::Sequence::create(plat::DelayTime::create(0.15f), plat::Show::create(), animate,
                                             plat::RemoveSelf::create()));
}

// Lights one cell on the node behind the map; the sprite fades for 0.99 seconds and then removes
// itself, so callers keep nothing.
void EffectGame::of_play_tool_area_light(int row, int col) {
    if (!board_view) return;
    const Vec2 at = of_get_cell_center(row, col);
    plat::Sprite* light =
        PUI::of_create_sprite_by_position_frame(board_view->node_map_back, at.x, at.y, "effect_map_cell_light.png", 99);
    if (!light) return;
    light->setScale(piece_scale());
    light->runAction(plat::Sequence::create(plat::FadeOut::create(0.99f), plat::RemoveSelf::create()));
}

// Puts a light over a piece, cut to the piece's own outline. Returns null when the cell cannot
// move or has no sprite. Unlike the other effects it has no end of its own: the layer owns the
// node, but the caller has to remove it.
plat::ClippingNode* EffectGame::of_play_touch_light_clipping(int row, int col) {
    const ReduzCell* cell = board_view ? board_view->of_get_cell(row, col) : nullptr;
    SpriteReduz* sprite = board_view ? board_view->of_get_reduz_sprite(row, col) : nullptr;
    plat::Node* layer = effect_layer();
    if (!cell || !cell->can_move() || !sprite || !layer) return nullptr;
    plat::Sprite* stencil = plat::Sprite::createWithSpriteFrameName(sprite->getResourceName());
    plat::ClippingNode* clip = stencil ? plat::ClippingNode::create(stencil) : plat::ClippingNode::create();
    // Position and scale are copied from the sprite as they are, so the light fits while the
    // effect layer and the sprite's parent share an origin and scale. The x scale serves both
    // axes.
    clip->setPosition(sprite->getPosition());
    clip->setContentSize(sprite->getContentSize());
    clip->setScale(sprite->getScaleX());
    // Just the stencil's pixels with alpha above 0.6 let the light through, so the soft edge and
    // the empty corners of the picture stay dark.
    clip->setAlphaThreshold(0.6f);
    if (plat::Sprite* light = plat::Sprite::create("pic/pic_light_256.png")) {
        light->setBlendFunc(plat::BlendFunc::ADDITIVE);
        clip->addChild(light, 1);
    }
    layer->addChild(clip, 0);
    return clip;
}
