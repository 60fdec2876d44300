/*
 * Runs the upper strip of a level: level number, moves or time, goal counts and coins.
 * Construction looks up the labels, builds one icon slot per goal and fixes the points where coins
 * land. After that, the methods that take a row and a column send sprites across the board view's
 * effect layer, and a shown number changes only when its sprite lands. The strip can therefore lag
 * behind the values in g and g->target, and the counters of moves, cash and coins in flight hold
 * that difference. Coins still in the air can be settled early in one call.
 */
#include "game/PanelUp.h"

#include <algorithm>
#include <cstdlib>

#include "board/ReduzScreen.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/DialogKit.h"
#include "common/EffectFlight.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "event/ReduzCompetition.h"
#include "game/LayerGame.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"

using plat::Vec2;

namespace {

// Indexed by number of goals minus one. The last group also serves four or more goals, and none.
const char* const kGroups[] = {"node_one_targets", "node_two_targets", "node_three_targets", "node_four_targets"};
// of_refresh_spine_act picks from this list with rand() % 7, so a change in its length must be
// made there too.
const char* const kBearActs[] = {"act_jump", "act_start", "act_end", "act_happy", "act_nervous", "act_think",
                                 "act_cheers"};
// Pieces that count on their goal at once, without a flight.
const char* const kCountedAtOnce[] = {"oil1.png",          "lock1.png",          "jelly1.png",        "moveoil1.png",
                                      "top_soft1.png",     "top_hard1.png",      "chocolate1.png",    "move_stone1.png",
                                      "stone_color0_1.png", "stone_color1_1.png", "stone_color2_1.png", "stone_color3_1.png",
                                      "stone_color4_1.png", "stone_color5_1.png", "target_stone_10.png",
                                      "target_stone_20.png"};

// Takes either kind of text node. A null pointer or another node type fails both casts and is
// skipped, which lets callers pass the result of a failed lookup.
void set_label(plat::Node* label, const std::string& text) {
    if (auto* bm = dynamic_cast<plat::ui::TextBMFont*>(label)) bm->setString(text);
    else if (auto* t = dynamic_cast<plat::ui::Text*>(label)) t->setString(text);
}

// In such a level one label and one bar show the progress of all goals together, so refreshing and
// flying take a different path.
bool is_little_story() { return g->target && g->target->level_target_type == 2; }

int goal_count() { return g->target ? static_cast<int>(g->target->target_list.size()) : 0; }

bool counted_at_once(const std::string& picture) {
    return std::find(std::begin(kCountedAtOnce), std::end(kCountedAtOnce), picture) != std::end(kCountedAtOnce);
}

// Gives null when the parent, the data or the skeleton itself is missing, so callers test the
// result before starting an animation.
plat::spine::SkeletonAnimation* add_skeleton(plat::Node* parent, plat::spine::SkeletonData* data, const std::string& name,
                                             const Vec2& at, float scale, int z = 0) {
    if (!parent || !data) return nullptr;
    auto* skeleton = plat::spine::SkeletonAnimation::createWithData(data);
    if (!skeleton) return nullptr;
    skeleton->setName(name);
    skeleton->setPosition(at);
    skeleton->setScale(scale);
    parent->addChild(skeleton, z);
    return skeleton;
}

}  // namespace

// of_init must come first: it finds the labels that of_refresh_base writes to.
PanelUp::PanelUp(LayerGame* layer) : layer_game(layer) {
    cash_award = g->level_unscored ? 100 : 0;
    of_init();
    of_refresh_base();
}

PanelUp::~PanelUp() = default;

plat::Node* PanelUp::effect_layer() const {
    return layer_game && layer_game->board_view ? layer_game->board_view->node_effect_parent : nullptr;
}

// A node's position is relative to its parent, so it goes through the parent to world space and
// from there into the effect layer, where the flying sprites live. If the node or the layer is
// missing the result is (0, 0), the layer's origin.
Vec2 PanelUp::to_effect_space(plat::Node* node) const {
    plat::Node* layer = effect_layer();
    if (!node || !layer) return Vec2(0, 0);
    const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return layer->convertToNodeSpace(world);
}

// Finds the nodes once and keeps them, sets the starting texts, then builds the goals. The later
// methods rely on the pointers stored here.
void PanelUp::of_init() {
    node_ui = PUI::of_find_by_name(layer_game, "node_gaming_ui");
    of_init_role_spine();
    label_level = PUI::of_find_by_name(node_ui, "label_level");
    label_moves = PUI::of_find_by_name(node_ui, "label_moves");
    label_moves_added = PUI::of_find_by_name(node_ui, "label_moves_left_added");
    label_time = PUI::of_find_by_name(node_ui, "label_time");
    set_label(label_level, PF::tostring(g->level_number));

    // The pause button stays hidden in levels 1 to 9 of model "001".
    if (auto* pause = dialog_kit::on_click(node_ui, "button_pause", [this] { onPause(); })) {
        if (g->model == "001" && g->level_number >= 1 && g->level_number <= 9) pause->setVisible(false);
    }

    PUI::of_find_by_name_set_visible(node_ui, "node_moves_left_added", true);
    // A level without a move limit is played against the clock, so the time label takes the place
    // of the moves label and its decorations are hidden.
    const bool timed = g->moves_total < 1;
    PUI::of_node_set_visible(label_time, timed);
    PUI::of_node_set_visible(label_moves, !timed);
    if (timed) {
        PUI::of_find_by_name_set_visible(node_ui, "node_moves_left_added", false);
        PUI::of_find_by_name_set_visible(node_ui, "sp_move_type_flag", false);
    }
    // The layout's own scale is kept as the base for of_play_moves_left_alert, which may cut a
    // running pulse short.
    if (label_moves) {
        moves_scale_x = label_moves->getScaleX();
        moves_scale_y = label_moves->getScaleY();
    }

    PUI::of_find_by_name_set_visible(node_ui, "node_cash_award", false);
    label_cash_award = PUI::of_find_by_name(node_ui, "label_cash_award");
    label_coin_collect = PUI::of_find_by_name(node_ui, "label_coin_collect_count");
    label_story_progress = PUI::of_find_by_name(node_ui, "label_story_target_progress");
    bar_story_progress = PUI::of_find_by_name(node_ui, "loadingbar_story_target_left");
    set_label(label_cash_award, "x" + PF::tostring(cash_award));
    set_label(label_coin_collect, "x" + PF::tostring(g->target ? g->target->coin_collect : 0));
    set_label(label_story_progress, "9/9");
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(bar_story_progress)) bar->setPercent(0);

    of_init_target();

    // Only one of the two displays stays: coin levels lose the goal row, other levels lose the
    // coin counter.
    const bool coin_level = g->target && g->target->level_target_type == 1;
    PUI::of_find_by_name_set_visible(node_ui, coin_level ? "node_target" : "node_coin_collect", false);
    // Worked out once, in effect layer space. The board view must exist by now, or both landing
    // points stay at (0, 0).
    cash_fly_to = to_effect_space(PUI::of_find_by_name(node_ui, "node_cash_award_effect_pos"));
    coin_fly_to = to_effect_space(PUI::of_find_by_name(node_ui, "node_coin_collect_effect_pos"));
}

// Shows the group laid out for this many goals and hides the slots left over. With 2 goals it
// shows node_two_targets and hides slots 2 to 4, as slots count from 0. With none it shows the
// four-goal group with its slots hidden.
plat::Node* PanelUp::of_show_target_group(plat::Node* root, int count) {
    for (const char* group : kGroups) PUI::of_find_by_name_set_visible(root, group, false);
    plat::Node* group = PUI::of_find_by_name_set_visible(root, kGroups[count >= 1 && count <= 3 ? count - 1 : 3], true);
    for (int i = count; i <= 4; ++i) PUI::of_find_by_name_set_visible(group, "sp_target_single_" + std::to_string(i), false);
    return group;
}

// Indexes above 4 fall back to slot 4, the highest one the layout names use.
plat::Node* PanelUp::of_target_slot(plat::Node* group, int i) {
    return PUI::of_find_by_name(group, "sp_target_single_" + std::to_string(std::min(i, 4)));
}

// The demo sprite marks where the icon belongs and is hidden once the icon is made. A boxed goal
// gets a carrier frame instead of its own picture, and the caller puts an animation on it.
plat::Sprite* PanelUp::of_make_goal_icon(plat::Node* slot, const std::string& picture, bool boxed) {
    plat::Node* holder = PUI::of_find_by_name(slot, "node_symbol");
    plat::Node* demo = PUI::of_find_by_name(holder, "sp_target_single_demo");
    if (!holder || !demo) return nullptr;
    plat::Sprite* icon = SpriteBoard::of_create_child(holder, boxed ? "batch_back_128.png" : picture, demo->getPosition(), 0);
    demo->setVisible(false);
    return icon;
}

bool PanelUp::is_boxed_goal(const std::string& picture) {
    return picture == "stone_oil.png" || picture == "f12.png" || picture == "f13.png";
}

bool PanelUp::is_small_goal(const std::string& picture) {
    for (const char* small : {"jelly1.png", "stone1.png", "stone_oil.png", "oil1.png", "lock1.png",
                              "target_stone_10.png", "footcloth.png"})
        if (picture == small) return true;
    return false;
}

// Writes a count straight into a slot and hides its done mark. It does not touch target_slots, so
// it has no part in the counting down.
void PanelUp::of_show_goal_count(plat::Node* slot, int64_t count) {
    PUI::of_find_by_name_set_visible(slot, "sp_right", false);
    PUI::of_find_by_name_textbmfont_set_text(slot, "label_real", PF::tostring(count));
}

// Rebuilds target_slots in the order of target_list. Other methods use one index for both, so the
// two must keep the same length and order.
void PanelUp::of_init_target() {
    target_slots.clear();
    const int n = goal_count();
    node_targets = of_show_target_group(node_ui, n);
    if (!node_targets || !g->target) return;

    for (int i = 0; i < n; ++i) {
        const std::string picture = g->target->target_list[static_cast<size_t>(i)]->icon;
        plat::Node* slot = of_target_slot(node_targets, i);
        plat::Node* holder = PUI::of_find_by_name(slot, "node_symbol");
        plat::Node* demo = PUI::of_find_by_name(holder, "sp_target_single_demo");
        TargetSlot one;
        if (holder && demo) {
            one.icon = of_make_goal_icon(slot, picture, is_boxed_goal(picture));
            // The holder takes over the demo's scale, so the factors set on the icon below
            // multiply with it: a 0.88 icon in a 0.5 holder appears at 0.44. fly_piece uses the
            // same product for its end size.
            holder->setScale(demo->getScaleX(), demo->getScaleY());
            plat::Sprite* icon = one.icon;
            if (picture == "stone_oil.png") {
                icon->setScale(0.88f);
                if (auto* duck = add_skeleton(icon, g->stone_oil_duck_skeleton, "up_spine_stone_oil_duck", Vec2(64, 0), 0.5f))
                    duck->setAnimation(0, "act_idle", true);
            } else if (picture == "f12.png" || picture == "f13.png") {
                PUI::of_create_movie_by_csb_repeatforever(
                    icon, picture == "f12.png" ? "csb/csb_symbol/symbol_f12.csb" : "csb/csb_symbol/symbol_f13.csb", 64, 64,
                    9, 1);
            } else if (picture == "oil1.png" || picture == "lock1.png" || picture == "footcloth.png" ||
                       picture == "target_stone1.png" || picture == "target_stone_10.png") {
                icon->setScale(0.88f);
            } else if (picture == "jelly1.png" || picture == "chocolate1.png") {
                icon->setScale(0.8f);
            } else if (picture == "target_bear.png") {
                const bool rabbit = g->board && g->board->jelly_bear_png_type == "rabbit";
                // Shifts the bear icon up to suit its figure: 5 for the rabbit, 20 otherwise.
                icon->setPositionY(icon->getPositionY() + (rabbit ? 5 : 20));
                if (auto* bear = add_skeleton(icon, g->role_skeleton, "up_spine_panda_target_name", Vec2(64, 82), 0.3f)) {
                    bear->setAnimation(0, "act_shu", true);
                    // Sets a 0.2 s blend from the idle act into each other act, so the switches in
                    // of_refresh_spine_act do not jump.
                    for (const char* act : kBearActs)
                        if (std::string(act) != "act_shu") bear->setMix("act_shu", act, 0.2f);
                }
            }
        }
        one.label_count = PUI::of_find_by_name(slot, "label_real");
        one.sp_done = PUI::of_find_by_name(slot, "sp_right");
        PUI::of_node_set_visible(one.sp_done, false);
        // Added even when the icon could not be made, because a skipped slot would shift the index
        // of each goal after it.
        target_slots.push_back(one);
    }
    of_refresh_spine_act();
    // Runs before any piece has landed, so a count still at -1 is set here to target minus real.
    of_refresh_target(true, "");
}

// Lets the bear and duck icons act now and then. Each call that passes the first test books the
// next one 5 s later on the layer, so starting it a second time would leave two chains running.
// When neither kind of goal is set, the chain ends.
void PanelUp::of_refresh_spine_act() {
    const ReduzTarget* goals = g->target;
    if (!goals || (goals->target_bear < 1 && goals->target_stone_1 < 1)) return;
    for (const TargetSlot& slot : target_slots) {
        if (!slot.icon) continue;
        if (auto* bear = dynamic_cast<plat::spine::SkeletonAnimation*>(slot.icon->getChildByName("up_spine_panda_target_name"))) {
            // One random act plays once, and the looping idle act is queued behind it on the same
            // track.
            bear->setAnimation(0, kBearActs[std::rand() % 7], false);
            bear->addAnimation(0, "act_shu", true);
        }
        if (auto* duck = dynamic_cast<plat::spine::SkeletonAnimation*>(slot.icon->getChildByName("up_spine_stone_oil_duck"))) {
            duck->setAnimation(0, std::rand() % 2 == 1 ? "act_fear" : "act_kiss", false);
            duck->addAnimation(0, "act_idle", true);
        }
    }
    if (layer_game)
        layer_game->runAction(plat::Sequence::create(plat::DelayTime::create(5.0f),
                                                     plat::CallFunc::create([this] { of_refresh_spine_act(); })));
}

// Shows the moves or seconds without those still flying. With moves_left at 15 and 5 in the air
// the label reads 10, and it reads 15 after the landing. One counter serves both labels, since a
// level shows only one of them.
void PanelUp::of_refresh_base() {
    set_label(label_moves, PF::tostring(g->moves_left - moves_flying));
    set_label(label_time, PF::time_string(g->time_left - moves_flying));
    set_label(label_moves_added, PF::tostring(g->moves_extra));
    if (is_little_story() && layer_game) layer_game->of_little_story_set_status();
}

// Sends a bonus sprite from the cell to the moves or time display. The amount joins moves_flying
// at once and leaves it on landing, so the label rises only when the sprite arrives.
void PanelUp::of_play_step_or_time_add(int32_t row, int32_t col, int64_t amount) {
    plat::Node* layer = effect_layer();
    if (!layer || !layer_game || !layer_game->board_view) return;
    moves_flying += static_cast<int32_t>(amount);
    SpriteBoard* sprite = SpriteBoard::of_create_child(layer, g->time_total > 9 ? "add5seconds.png" : "add5moves.png",
                                                       layer_game->board_view->of_get_cell_center(row, col), 9);
    sprite->setScale(0.9f);
    const Vec2 to = to_effect_space(PUI::of_find_by_name(layer_game, "node_effect_add_move_or_time"));
    // The landing call carries the amount that was added above, so exactly that much is taken off
    // again. The sprite removes itself last.
    sprite->runAction(plat::Sequence::create(plat::JumpTo::create(0.8f, to, 100, 1),
                                             plat::CallFunc::create([this, amount] { of_play_step_or_time_add_end(amount); }),
                                             plat::RemoveSelf::create()));
    g->play_sound("music/sound_coin_add.mp3");
}

void PanelUp::of_play_step_or_time_add_end(int64_t amount) {
    // Held at zero, so a landing can never make the label show more than the real value.
    moves_flying = static_cast<int32_t>(std::max<int64_t>(moves_flying - amount, 0));
    of_refresh_base();
}

// Swells the label to 1.3 times its size and back in 0.6 s. Both steps use the stored base scale,
// because reading the current one in the middle of a pulse would make the label grow with each
// alert.
void PanelUp::of_play_moves_left_alert() {
    if (!label_moves) return;
    label_moves->stopAllActions();
    label_moves->runAction(plat::Sequence::create(plat::ScaleTo::create(0.3f, 1.3f * moves_scale_x, 1.3f * moves_scale_y),
                                                  plat::ScaleTo::create(0.3f, moves_scale_x, moves_scale_y)));
}

// Clears the value in g itself, not just its label.
void PanelUp::of_reset_moves_added() {
    g->moves_extra = 0;
    of_refresh_base();
}

// Brings the goal display up to date. picture names the piece that has just landed, and slots with
// that icon count down by one. The display keeps its own count per slot, as the real count may
// already include pieces still in flight. With count_down false, an ordinary level refreshes only
// its score goals.
void PanelUp::of_refresh_target(bool count_down, const std::string& picture) {
    ReduzTarget* goals = g->target;
    if (!goals) return;
    const std::vector<ReduzTargetOne*>& list = goals->target_list;
    if (is_little_story()) {
        int64_t done = 0, needed = 0;
        float percent = 0;
        goals->of_get_target_left_all(done, needed, percent);
        // The progress is built from the shown counts, not from the real ones, so that it moves in
        // step with the landings.
        int64_t sum = 0;
        for (size_t i = 0; i < target_slots.size() && i < list.size(); ++i) {
            TargetSlot& slot = target_slots[i];
            const ReduzTargetOne* goal = list[i];
            // A count of -1 means not set yet and starts from target minus real. "footcloth.png"
            // reads the true remainder each time instead of dropping by one, since one event may
            // cover several units.
            int64_t v = slot.shown_count;
            if (v == -1) v = std::max<int64_t>(*goal->target - *goal->real, 0);
            else if (goal->icon == picture)
                v = picture == "footcloth.png" ? *goal->target - *goal->real : slot.shown_count - 1;
            slot.shown_count = v;
            sum += v;
        }
        // With 20 needed and 5 and 3 still shown as open, the sum is 8, so the label reads "12/20"
        // and the bar stands at 60 percent.
        set_label(label_story_progress, PF::tostring(needed - sum) + "/" + PF::tostring(needed));
        if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(bar_story_progress); bar && needed > 0)
            bar->setPercent(static_cast<float>(needed - sum) * 100.0f / static_cast<float>(needed));
        return;
    }
    // Slots and goals are paired by index below, so nothing is drawn while their numbers differ.
    if (target_slots.size() != list.size()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        TargetSlot& slot = target_slots[i];
        const ReduzTargetOne* goal = list[i];
        // A score goal shows the score to reach, not what is left, and gets its mark as soon as
        // the real score is there. It is refreshed on each call, whatever count_down says.
        if (goal->icon == "target_score.png") {
            set_label(slot.label_count, PF::tostring(*goal->target));
            if (*goal->real >= *goal->target) PUI::of_node_set_visible(slot.sp_done, true);
            continue;
        }
        if (!count_down) continue;
        int64_t n = slot.shown_count;
        if (n == -1) n = *goal->target - *goal->real;
        if (goal->icon == picture) {
            g->play_sound("music/sound_target_collect.mp3");
            // An ordinary piece takes 7 to 6. The footcloth goal is read afresh: with target 30
            // and real 12 it shows 18.
            n = picture == "footcloth.png" ? *goal->target - *goal->real : n - 1;
            if (slot.icon) {
                const plat::Size s = slot.icon->getContentSize();
                PUI::of_create_movie_by_csb_once(slot.icon, "csb/csb_effect1/effect_collect.csb", s.width / 2,
                                                 s.height / 2, 1, 1.2f);
                // A short wiggle that ends at angle 0, so the icon is upright again after it.
                slot.icon->runAction(plat::Sequence::create(plat::RotateTo::create(0.1f, 8), plat::RotateTo::create(0.1f, -4),
                                                            plat::RotateTo::create(0.1f, 0)));
            }
        }
        slot.shown_count = n;
        set_label(slot.label_count, PF::tostring(n));
        // At zero or below, the done mark replaces the number, so a negative count is never seen.
        PUI::of_node_set_visible(slot.sp_done, n < 1);
        PUI::of_node_set_visible(slot.label_count, n >= 1);
    }
}

// Matches the collected pieces of one cell with the goals. Pieces that fly are passed to fly_piece
// and returned to the caller, while those counted at once are left out of the result.
std::vector<std::string> PanelUp::of_play_target_add(const std::vector<std::string>& pieces, int32_t row, int32_t col,
                                                     const ReduzCell* cell) {
    std::vector<std::string> flown;
    ReduzTarget* goals = g->target;
    if (!goals || target_slots.size() != goals->target_list.size()) return flown;
    for (const std::string& piece : pieces) {
        // A piece may carry a suffix after a semicolon. From "target_bigstone_type1.png;2" the
        // picture is the first part and the suffix is "2", which fly_piece turns into the node
        // name "sp_collect2".
        const std::vector<std::string> parts = PF::spilt(piece, ";");
        const std::string& picture = parts[0];
        const std::string suffix = parts.size() > 1 ? parts[1] : "";
        for (size_t i = 0; i < goals->target_list.size(); ++i) {
            const ReduzTargetOne* goal = goals->target_list[i];
            // Equality still passes, so a piece already counted in real that completes the goal
            // gets its flight. With target 10, real at 10 flies and real at 11 does not.
            if (*goal->real > *goal->target || goal->icon != picture) continue;
            if (counted_at_once(picture)) {
                of_refresh_target(true, picture);
                continue;
            }
            fly_piece(picture, suffix, goal->icon, i, row, col, cell);
            flown.push_back(piece);
            break;
        }
        // Outside the goal loop on purpose: a line piece earns a competition point whether or not
        // it matched a goal.
        if (picture == "target_line.png" && g->level_unscored && g->competition && g->competition->competition_state == 1 &&
            layer_game && layer_game->board_view) {
            g->competition->score_pending += 1;
            const Vec2 at = layer_game->board_view->of_get_cell_center(row, col);
            PUI::of_create_movie_by_csb_once(effect_layer(), "csb/csb_ui_1080/ranking_board/line/effect_add_one_score.csb",
                                             at.x, at.y, 1, 0.5f);
        }
    }
    return flown;
}

// Builds one flying piece in three stages: choose its frame, start and scale, prepare the common
// flight to the goal, then put a lead-in before it that suits the picture. The count on display
// drops only when the flight lands.
void PanelUp::fly_piece(const std::string& picture, const std::string& suffix, const std::string& goal_picture,
                        size_t slot_index, int32_t row, int32_t col, const ReduzCell* cell) {
    plat::Node* layer = effect_layer();
    PanelGame* view = layer_game ? layer_game->board_view : nullptr;
    const TargetSlot& slot = target_slots[slot_index];
    if (!layer || !view) return;
    const float sym = view->symbol_scale_x;
    const bool story = is_little_story();

    // A little story level has a single total, so its pieces head for that label instead of their
    // own icon.
    plat::Node* end_node = story ? label_story_progress : slot.icon;
    const Vec2 end = to_effect_space(end_node);
    float end_scale = 0.445f;
    // Follows the size of the icon as displayed. With the icon at 0.88 in a holder at 0.5, the
    // piece shrinks to 0.445 * 0.88 * 0.5, about 0.196.
    if (slot.icon) end_scale *= slot.icon->getScaleX() * (slot.icon->getParent() ? slot.icon->getParent()->getScaleX() : 1);

    std::string frame = picture;
    if (picture == "target_bear.png") frame = "jellybear_frame.png";
    // These pieces are drawn by a skeleton or a movie added further down, so the sprite itself is
    // only the carrier.
    if (picture == "f12.png" || picture == "f13.png" || picture == "target_stone1.png" ||
        picture == "target_collect1.png" || picture == "stone_oil.png")
        frame = "batch_back_128.png";
    // The bottle's frame follows the cell's count, held within 0 to 5 to match the frame names: a
    // count of 7 still gives "bottle5.png".
    if (picture == "target_bottle.png" && cell)
        frame = "bottle" + std::to_string(std::clamp(cell->movable_count, 0, 5)) + ".png";

    Vec2 start = view->of_get_cell_center(row, col);
    float start_scale = 1.2f * sym;
    // The depth falls by 100 per row and rises by 1 per column. Row 2, column 3 gets 2802 and row
    // 3, column 3 gets 2702, so rows do not mix as long as there are fewer than 100 columns.
    SpriteBoard* sprite = SpriteBoard::of_create_child(layer, frame, start, col - 100 * row + 2999);
    if (!sprite) return;
    sprite->setScale(start_scale);

    auto stone_act = [&](plat::spine::SkeletonData* data, const char* act) {
        if (auto* s = add_skeleton(sprite, data, "", Vec2(64, 64), 1)) s->setAnimation(0, act, false);
    };
    if (picture == "target_firefly.png") {
        // Frames that are not in the cache are left out, and with none found the firefly keeps its
        // still picture.
        std::vector<plat::SpriteFrame*> frames;
        for (const char* f : {"target_firefly.png", "target_firefly1.png"})
            if (plat::SpriteFrame* sf = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(f)) frames.push_back(sf);
        if (!frames.empty())
            sprite->runAction(plat::RepeatForever::create(plat::Animate::create(plat::Animation::createWithSpriteFrames(frames, 0.02f))));
    } else if (picture == "f12.png" || picture == "f13.png") {
        PUI::of_create_movie_by_csb_repeatforever(
            sprite, picture == "f12.png" ? "csb/csb_symbol/symbol_f12.csb" : "csb/csb_symbol/symbol_f13.csb", 64, 64, 9, 1);
    } else if (picture == "target_stone1.png") {
        stone_act(g->stone_skeleton, "exp_stone1");
    } else if (picture == "target_collect1.png") {
        stone_act(g->stone_skeleton, "exp_stone1_collect1");
    } else if (picture == "target_move_static_stone.png") {
        stone_act(g->move_static_stone_skeleton, "exp_move_static_stone1");
    } else if (picture == "target_collect3.png") {
        stone_act(g->move_static_stone_skeleton, "exp_move_static_stone1_collect3");
    } else if (picture == "stone_oil.png") {
        if (auto* duck = add_skeleton(sprite, g->stone_oil_duck_skeleton, "", Vec2(64, 0), 0.5f)) {
            duck->setAnimation(0, "act_kiss", false);
            duck->addAnimation(0, "act_idle", true);
        }
    } else if (picture.rfind("target_bigstone_type", 0) == 0 && !suffix.empty() &&
               static_cast<size_t>(row) < view->bigstone_nodes.size() &&
               static_cast<size_t>(col) < view->bigstone_nodes[row].size() && view->bigstone_nodes[row][col]) {
        // The piece leaves from its own part of the big stone, not from the cell's centre. The
        // casts to size_t in the condition also turn a negative row or column into a huge number,
        // which fails the bounds test.
        if (plat::Node* part = PUI::of_find_by_name(view->bigstone_nodes[row][col], "sp_collect" + suffix)) start = to_effect_space(part);
        start_scale = sym;
    } else if (picture == "target_bear.png") {
        // This call moves and scales the sprite and shrinks end_scale, so it has to run before the
        // flight is built. Start and scale are read back, or the two setters after this chain
        // would undo them.
        of_create_jellybear_spine(sprite, row, col, end_scale);
        start = sprite->getPosition();
        start_scale = sprite->getScaleX();
    } else if (picture.find("target_collect") != std::string::npos) {
        // Reached only by the other collect pictures, as target_collect1.png and
        // target_collect3.png are matched by name earlier. The order of these tests matters.
        start_scale = 0.6f * sym;
        start = start + Vec2(0.25f * view->cell_width, 0.25f * view->cell_height);
    }
    sprite->setPosition(start);
    sprite->setScale(start_scale);

    // Longer ways take longer: a distance of 800 gives 0.6 + 0.2 = 0.8 s, and the firefly takes
    // twice that.
    const float u = start.distance(end) * 0.00075f + 0.2f;
    const float duration = picture == "target_firefly.png" ? 2 * u : u;
    // The path dips below the start and then comes in from above the goal. The approach is much
    // flatter in a little story level.
    plat::BezierConfig path{end, Vec2(start.x + 20, start.y - 80), Vec2(end.x + 50, end.y + (story ? 20.0f : 260.0f))};
    // The landing call comes before the removal and captures the goal's name by value, because
    // this function has long returned by then.
    plat::FiniteTimeAction* flight = plat::Sequence::create(
        plat::DelayTime::create(0.1f),
        plat::Spawn::create(plat::EaseSineIn::create(plat::BezierTo::create(duration, path)),
                            plat::EaseSineIn::create(plat::ScaleTo::create(duration, end_scale))),
        plat::CallFunc::create([this, goal_picture] { of_refresh_target(true, goal_picture); }),
        plat::DelayTime::create(0.05f), plat::RemoveSelf::create());

    const float cw = view->cell_width;
    // Lead-in for pieces that pop out of the cell. The growing and the jump run side by side and
    // the longer one decides when the flight starts, 0.5 s for the firefly and 0.1 s for the
    // others.
    auto grow_and_jump = [&](float to_scale, float seconds, float jump_seconds, float height, float rise) {
        return plat::Sequence::create(
            plat::Spawn::create(plat::ScaleTo::create(seconds, to_scale),
                                plat::JumpBy::create(jump_seconds, Vec2(0, rise), height, 1)),
            flight);
    };
    // Each branch must end in flight, exactly once. It holds both the count down and the sprite's
    // removal, so a branch without it would leave the goal open and the sprite on the layer.
    plat::Action* before;
    if (picture == "target_bear.png") {
        // The bear waits at the bottom of the layer for 1.0 s, is then lifted above the other
        // pieces, whose depths lie around 2999 or lower, and leaves 0.6 s later.
        sprite->setLocalZOrder(0);
        before = plat::Sequence::create(plat::DelayTime::create(1.0f),
                                        plat::CallFunc::create([sprite] { sprite->setLocalZOrder(5999); }),
                                        plat::DelayTime::create(0.6f), flight);
    } else if (picture == "target_firefly.png") {
        sprite->setScale(0.01f);
        before = grow_and_jump(0.8f * sym, 0.2f, 0.5f, 0.5f * cw, 0.1f * cw);
    } else if (picture == "f12.png" || picture == "f13.png") {
        sprite->setScale(0.01f);
        before = grow_and_jump(1.5f * sym, 0.1f, 0.1f, 0.1f * cw, 0.3f * cw);
    } else if (picture == "target_stone1.png" || picture == "target_move_static_stone.png" ||
               picture == "target_collect1.png" || picture == "target_collect3.png") {
        // Gives the stone's act, started above, half a second before the piece moves off.
        before = plat::Sequence::create(plat::DelayTime::create(0.5f), flight);
    } else if (picture == "stone_oil.png") {
        before = plat::Sequence::create(plat::DelayTime::create(0.98f), flight);
    } else {
        sprite->setScale(0.01f);
        before = grow_and_jump(1.2f * sym, 0.1f, 0.1f, 0.1f * cw, 0.3f * cw);
    }
    sprite->runAction(before);
    // The sprite is hidden rather than dropped, since its actions still have to run to lower the
    // count.
    if (g->target && g->target->none_collect_effect) sprite->setVisible(false);
    of_play_role_spine_collect();
}

// Puts the piece exactly over the bear's frame on the board and adds a live bear to it. end_scale
// is passed by reference because this figure needs a smaller landing size. If the frame is not
// found, sprite and scale stay as they were.
void PanelUp::of_create_jellybear_spine(plat::Sprite* sprite, int32_t row, int32_t col, float& end_scale) {
    PanelGame* view = layer_game ? layer_game->board_view : nullptr;
    if (!view || static_cast<size_t>(row) >= view->jelly_bear_nodes.size() ||
        static_cast<size_t>(col) >= view->jelly_bear_nodes[row].size())
        return;
    plat::Node* frame = view->jelly_bear_nodes[row][col];
    if (!frame) return;
    sprite->setPosition(to_effect_space(frame));
    sprite->setScale(std::max(frame->getScaleX(), frame->getScaleY()));
    // Turns a plain 0.445 into about 0.12.
    end_scale *= 0.27f;
    const plat::Size s = sprite->getContentSize();
    auto* bear = add_skeleton(sprite, g->role_skeleton, "", Vec2(s.width / 2, s.height / 2), 1.5f);
    if (!bear) return;
    bear->setVisible(false);
    // The bear stays hidden for 0.26 s, then swells from 1.5 to 1.7 and settles at 1.6.
    bear->runAction(plat::Sequence::create(plat::DelayTime::create(0.26f), plat::Show::create(),
                                           plat::ScaleTo::create(0.2f, 1.7f), plat::ScaleTo::create(0.1f, 1.6f)));
    // A bear lying on its side starts turned by 90 degrees and straightens up just as it appears,
    // hence the same 0.26 s delay.
    if (frame->getName() == "name_sp_bear_heng") {
        bear->setRotation(90);
        bear->runAction(plat::Sequence::create(plat::DelayTime::create(0.26f), plat::RotateTo::create(0.2f, 0)));
    }
    // The three lists run in parallel: one roll picks the act and its sound. They must keep equal
    // lengths, matching the modulo of 5 below.
    static const char* const kActs[] = {"act_jump", "act_happy", "act_cheers", "act_nervous", "act_think"};
    static const char* const kLater[] = {"music/sound_clear_bear_jump.mp3", "music/sound_clear_bear_laugh.mp3",
                                         "music/sound_clear_bear_laugh.mp3", "music/sound_clear_bear_nervous.mp3",
                                         "music/sound_clear_bear_scratchhead.mp3"};
    static const char* const kEarly[] = {"music/sound_clear_bear_scratchhead.mp3", "music/sound_clear_bear_nervous.mp3",
                                         "music/sound_clear_bear_nervous.mp3", "music/sound_clear_bear_nervous.mp3",
                                         "music/sound_clear_bear_scratchhead.mp3"};
    const int roll = std::rand() % 5;
    bear->setAnimation(0, "act_start", false);
    bear->addAnimation(0, kActs[roll], false);
    bear->addAnimation(0, "act_end", false);
    // Levels from 10 on use the first sound list, earlier ones the second.
    g->play_sound(g->level_number >= 10 ? kLater[roll] : kEarly[roll]);
}

// Tells how long to wait for the goals still open on display, taking the slowest picture among
// them. With a stone_oil.png and a bear goal open it gives 2.0 s, the larger of 1.5 and 2.0. With
// none open, or with slots and goals out of step, it gives 0.
float PanelUp::of_get_finish_last_target_dual() {
    const ReduzTarget* goals = g->target;
    if (!goals || target_slots.size() != goals->target_list.size()) return 0;
    float wait = 0;
    for (size_t i = 0; i < target_slots.size(); ++i) {
        if (target_slots[i].shown_count <= 0) continue;
        const std::string& picture = goals->target_list[i]->icon;
        float d = 0.8f;
        if (picture == "stone_oil.png") d = 1.5f;
        if (picture == "target_firefly.png") d = 1.8f;
        if (picture == "target_bear.png") d = 2.0f;
        wait = std::max(wait, d);
    }
    return wait;
}

// Swaps the goal row for the cash display. Coin levels return early, as their goal row was already
// hidden in of_init in favour of the coin counter.
void PanelUp::of_succ_ui_reset() {
    if (g->target && g->target->level_target_type == 1) return;
    set_label(label_cash_award, PF::tostring(cash_award));
    PUI::of_find_by_name_set_visible(node_ui, "node_cash_award", true);
    PUI::of_find_by_name_set_visible(node_ui, "node_target", false);
}

// Starts one flight per coin, so a count of zero or less does nothing.
void PanelUp::of_play_cash_add(int32_t row, int32_t col, int64_t count) {
    for (int64_t i = 0; i < count; ++i) of_play_cash_add_one(row, col, i);
}

void PanelUp::of_play_cash_add_one(int32_t row, int32_t col, int64_t index) {
    PanelGame* view = layer_game ? layer_game->board_view : nullptr;
    if (!view) return;
    // Coins from the same cell start side by side, half a cell height apart. With cells of 100 by
    // 100, coin 1 of row 2, column 3 starts at x = 350 + 50 = 400 and y = 250.
    const Vec2 from((static_cast<float>(col) + 0.5f) * view->cell_width + static_cast<float>(index) * 0.5f * view->cell_height,
                    (static_cast<float>(row) + 0.5f) * view->cell_height);
    // Counted before it takes off, so of_land_flights can credit a coin that is still in the air.
    cash_flying += 1;
    EffectFlight::of_play_coin_add_one(effect_layer(), from, cash_fly_to,
                                     plat::CallFunc::create([this] { of_succ_cash_add_one(); }), 1);
    g->play_sound("music/sound_money_fly_start.mp3");
}

void PanelUp::of_succ_cash_add_one() {
    // After of_land_flights the counter is zero, so a late landing adds nothing. If a new coin has
    // been launched meanwhile, an older landing may use up its count, but the total still comes
    // out right.
    if (cash_flying > 0) {
        cash_flying -= 1;
        cash_award += 1;
    }
    set_label(label_cash_award, PF::tostring(cash_award));
    g->play_sound("music/sound_money_fly_end.mp3");
}

// The counterpart of the cash flight for coins gathered in the level. The amount goes to
// coin_collect in g->target, not to cash_award.
void PanelUp::of_play_coin_collect_one(int32_t row, int32_t col) {
    PanelGame* view = layer_game ? layer_game->board_view : nullptr;
    if (!view) return;
    coin_flying += 1;
    EffectFlight::of_play_coin_add_one(effect_layer(), view->of_get_cell_center(row, col), coin_fly_to,
                                     plat::CallFunc::create([this] { of_play_coin_collect_one_end(); }), 3);
    g->play_sound("music/sound_money_fly_start.mp3");
}

void PanelUp::of_play_coin_collect_one_end() {
    // The same guard as for cash: only a coin still counted as flying is credited.
    if (coin_flying > 0) {
        coin_flying -= 1;
        if (g->target) g->target->coin_collect += 1;
    }
    set_label(label_coin_collect, "x" + PF::tostring(g->target ? g->target->coin_collect : 0));
    g->play_sound("music/sound_coin_add.mp3");
}

// Credits all coins in flight at once, for when the totals are needed before the sprites land.
// With cash_award at 103 and 4 flying it gives 107. Zeroing both counters keeps the later landings
// from paying again and makes a second call harmless. Moves in flight are left alone.
void PanelUp::of_land_flights() {
    cash_award += cash_flying;
    if (g->target) g->target->coin_collect += coin_flying;
    cash_flying = 0;
    coin_flying = 0;
    set_label(label_cash_award, PF::tostring(cash_award));
    set_label(label_coin_collect, "x" + PF::tostring(g->target ? g->target->coin_collect : 0));
}

void PanelUp::onPause() {
    if (layer_game) layer_game->do_pause();
}
