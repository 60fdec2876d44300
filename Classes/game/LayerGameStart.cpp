// The start chain of the level scene: the start dialogs, the item dialog,
// the goal panel, the pre-level items, the start specials and treasure
// tools, the start itself and the dialogs offered at the start.
#include <cstdlib>
#include <string>
#include <vector>

#include "baby/BabyTask.h"
#include "baby/DialogBabySelect.h"
#include "baby/DialogBabyTask.h"
#include "board/ReduzScreen.h"
#include "boardview/EffectGame.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "event/DialogBuildingLittleStart.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzMainLevelRush.h"
#include "event/ReduzTreasure.h"
#include "game/DialogSelect.h"
#include "game/LayerGame.h"
#include "game/PanelUp.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "race/DialogPubRaceStart.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"
#include "track/ReduzZarvoTrack.h"

using plat::Vec2;

namespace {

const char kGoalPanel[] = "csb/csb_ui_1080/panel_target.csb";
const char kBoxName[] = "nodecsb_node_box_treasure";
const char* const kBearActs[] = {"act_jump", "act_start", "act_end", "act_happy", "act_nervous", "act_think",
                                 "act_cheers"};

// Icon nodes inside the treasure box of each grade, in tool order.
std::vector<std::string> treasure_icons(int grade) {
    // The order matters: of_start_treasure takes icon i for tool i. A tool with no icon at its
    // index is still placed, but without a flight.
    switch (grade) {
        case 1: return {"sp_magic_line"};
        case 2: return {"sp_magic_line", "sp_magic_bomb"};
        case 3: return {"sp_magic_bomb", "sp_magic_same"};
        case 4:
        case 5: return {"sp_magic_line", "sp_magic_bomb", "sp_magic_same"};
        default: return {};
    }
}

// Tool 1 and numbers without a case of their own get the row picture.
std::string treasure_picture(int tool) {
    switch (tool) {
        case 2: return "target_col.png";
        case 4: return "target_bomb.png";
        case 5: return "target_same.png";
        default: return "target_row.png";
    }
}

int64_t engine_seconds() { return static_cast<int64_t>(plat::Director::getInstance()->getTotalTime()); }

}  // namespace

// --- start dialogs and the item dialog ----------------------------------------------

void LayerGame::of_show_competiton_start() {
    // Nothing waits for this dialog. The chain runs on below it at once, and its higher z keeps it
    // above the building dialog at 1999.
    if (g->level_number > 4 && !is_little_story() && g->level_kind == "baby" &&
        plat::UserDefault::getInstance()->getStringForKey("spine_baby_skin_name").empty())
        DialogBabySelect::make(this, 2000, this);
    // Without its layout the start dialog does not open and the level goes on.
    if (g->building_little && g->building_little->of_need_open_task() &&
        DialogBuildingLittleStart::make(this, 1999, this))
        return;
    // The competition never asks to start here, so no competition dialog opens.
    of_selectmagic_show();
}

// Early levels of model 001 turn the dialog off by clearing show_select_dialog. The chain then
// goes on by handing select_play to doDialogAction, with no dialog as sender.
void LayerGame::of_selectmagic_show() {
    if (g->level_number <= 9 && !is_little_story() && g->model == "001") show_select_dialog = false;
    if (!show_select_dialog) {
        doDialogAction(nullptr, select_play);
        return;
    }
    // The layer shows its own black screen behind the dialog, so the dialog's own black back is
    // hidden and the scene is not darkened twice.
    PUI::of_find_by_name_set_visible(this, "sp_black_screen_for_dialog", true);
    if (DialogSelect* dialog = DialogSelect::make(this, 900, this))
        PUI::of_find_by_name_set_visible(dialog, "sp_black_back_dialog_select", false);
}

// --- goals --------------------------------------------------------------------------

void LayerGame::of_show_target_pre_loading_disappear() { of_show_target(); }

// Each way out of here leads to of_start_pre: at once for the first level and coin levels, after
// 0.2 s for story levels, and through of_show_target_end when the goal panel opens.
void LayerGame::of_show_target() {
    PUI::of_find_by_name_set_visible(this, "panel_up_node_gaming", true);
    PUI::of_find_by_name_set_visible(this, "panel_game", true);
    const bool coin_level = g->target && g->target->level_target_type == 1;
    if ((g->model == "001" && g->level_number == 1) || coin_level) {
        of_start_pre();
        return;
    }
    if (is_little_story()) {
        runAction(plat::Sequence::create(plat::DelayTime::create(0.2f), plat::CallFunc::create([this] { of_start_pre(); })));
        return;
    }
    goal_panel = PUI::of_create_dialog(this, kGoalPanel, 99, g->dialog_scale, 80);
    if (!goal_panel) {
        // Without its layout the goals are not shown; the start goes on.
        of_start_pre();
        return;
    }
    g->of_set_ui_by_country(goal_panel);
    // The panel ends by a tap or by the timer below. The timer runs on the layer and still fires
    // after a tap; of_show_target_end then finds goal_panel empty and does nothing.
    dialog_kit::on_click(goal_panel, "button_target", [this] { of_show_target_end(); });
    runAction(plat::Sequence::create(plat::DelayTime::create(2.0f), plat::CallFunc::create([this] { of_show_target_end(); })));
    g->play_sound("music/sound_dialog_out.mp3");

    const int n = g->target ? static_cast<int>(g->target->target_list.size()) : 0;
    plat::Node* group = PanelUp::of_show_target_group(goal_panel, n);
    for (int i = 0; i < n; ++i) {
        const ReduzTargetOne* goal = g->target->target_list[static_cast<size_t>(i)];
        plat::Node* slot = PanelUp::of_target_slot(group, i);
        const plat::Node* demo = PUI::of_find_by_name(PUI::of_find_by_name(slot, "node_symbol"), "sp_target_single_demo");
        // The demo sprite in the layout sets the icon size. A demo scale of 0.5 gives 0.5, or 0.44
        // for a small goal; without a demo the scale is 1.
        const float scale = demo ? demo->getScaleX() * (PanelUp::is_small_goal(goal->icon) ? 0.88f : 1.0f) : 1.0f;
        if (plat::Sprite* icon = PanelUp::of_make_goal_icon(slot, goal->icon, false)) {
            icon->setScale(scale);
            // The bear goal gets a live skeleton on top of its icon, built from the shared
            // role_skeleton data. It plays one act drawn from kBearActs and then loops act_shu.
            // The 7 in the draw must stay equal to the length of that list.
            if (goal->icon == "target_bear.png" && g->role_skeleton) {
                if (auto* bear = plat::spine::SkeletonAnimation::createWithData(g->role_skeleton)) {
                    bear->setPosition(64, 82);
                    bear->setScale(0.3f);
                    icon->addChild(bear);
                    bear->setAnimation(0, kBearActs[std::rand() % 7], false);
                    bear->addAnimation(0, "act_shu", true);
                }
            }
        }
        // The goal's target is dereferenced here, so each goal in target_list must carry one.
        PanelUp::of_show_goal_count(slot, *goal->target);
    }
}

void LayerGame::of_show_target_end() {
    if (!goal_panel) return;
    plat::Node* panel = goal_panel;
    // The member is cleared before the closing begins, so a second call from the tap or the timer
    // returns at the top and the start is not run again from here. The local pointer serves the
    // rest of the method.
    goal_panel = nullptr;
    panel->stopAllActions();
    // The closing panel takes no more taps.
    PUI::of_set_buttons_disabled(panel);
    plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(kGoalPanel);
    if (timeline) {
        panel->runAction(timeline);
        // The timeline runs on the very panel it removes. The retain and autorelease pair keeps
        // the panel alive until this callback has returned; without it the removal could destroy
        // the panel and the running timeline in the middle of the call.
        timeline->setLastFrameCallFunc([panel] {
            panel->retain();
            panel->autorelease();
            panel->removeFromParentAndCleanup(true);
        });
        // The closing part of the layout's timeline starts at frame 100 and plays once.
        timeline->gotoFrameAndPlay(100, false);
    } else {
        panel->removeFromParentAndCleanup(true);
    }
    // The start does not wait for the closing movie; both run side by side.
    of_start_pre();
}

// --- preparing the start ----------------------------------------------------------------

void LayerGame::of_start_pre() {
    // This may run only once per level: a second pass would draw the start tools anew and play the
    // opening sounds again.
    if (start_pre_done) return;
    start_pre_done = true;
    PUI::of_find_by_name_set_visible(this, "clipper_little_story_black_frame", false);
    g->play_music(g->of_get_match3_music());
    // The story movie began its opening when the scene was built. It is started again here so that
    // it runs together with the opening sound.
    of_little_story_spine_begin_reset();
    if (is_little_story()) {
        const std::string chapter = g->target->story_name;
        // These two chapters share the door sound; the others have a sound named after the
        // chapter.
        if (chapter == "toilet" || chapter == "bathroom") g->play_sound("little_story/sound_little_story_door_begin.mp3");
        else g->play_sound("little_story/sound_little_story_" + chapter + "_begin.mp3");
    }

    // The two lists run in parallel: start_tool_items[i] names the item that pays for
    // start_tools[i]. An empty name marks a special that costs nothing. Push to both or to
    // neither.
    start_tools.clear();
    start_tool_items.clear();
    if (ReduzMagic* magic = g->magic) {
        for (const char* name : {"beforebombbomb", "beforesame", "beforelineline"}) {
            ReduzMagicOneCsb& item = magic->of_get_magic(name);
            if (!item.is_selected) continue;
            // The selection is cleared before the stock is checked, so even an item that cannot be
            // spent does not stay selected. Nothing is paid here; that happens in
            // of_create_tool_when_have_pos.
            item.is_selected = false;
            // An item that cannot be spent gives no special.
            if (!item.of_is_unlimited() && item.count < 1) continue;
            const std::string n = name;
            // beforebombbomb gives tool 4, beforesame gives tool 5, and beforelineline gives 1 or
            // 2 by chance.
            start_tools.push_back(n == "beforebombbomb" ? 4 : n == "beforesame" ? 5 : std::rand() % 2 + 1);
            start_tool_items.push_back(n);
        }
    }
    // The gift is cleared as it is taken, so it counts for one start only. Its empty item name
    // lets the placing step skip the payment.
    if (g->start_gift == "start_gift_one") {
        g->start_gift = "";
        start_tools.push_back(5);
        start_tool_items.push_back("");
    }
    if (top_bar) top_bar->of_reset_moves_added();
    if (is_timed()) {
        const plat::Size v = g->visible_size;
        if (plat::Node* word = PUI::of_create_movie_by_csb_once(this, "csb/csb_effect1/word/effect_word_readgo.csb",
                                                                v.width / 2, v.height / 2, 999, g->dialog_scale))
            g->of_set_ui_by_country(word);
        g->play_sound("music/sound_readygo.mp3");
    }
    // True means that the placing has taken over and will call of_start itself after its delay.
    // False means that nothing was placed or paid, so the level starts right away and the tools
    // stay in their lists.
    if (!of_create_tool_when_have_pos()) of_start();
}

void LayerGame::of_start() {
    // Both of_start_pre and the end of the placing can lead here; the flag keeps the timer, the
    // tracking and the dialogs from being started twice.
    if (started) return;
    started = true;
    if (g->tracker) g->tracker->of_track_start();
    PF::save_string("pub_key_last_time_for_start", std::to_string(engine_seconds()));
    of_clear_memory();
    running = true;
    if (board_view) board_view->of_create_help();
    // The first call of of_timing comes one second after the start.
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::CallFunc::create([this] { of_timing(); })));
    if (g->treasure) g->treasure->of_last_start_set(static_cast<int>(g->level_number));
    if (g->level_rush) g->level_rush->of_last_start_set(g->level_number);
    if (g->doclear_first && board_view) board_view->do_clear(clear_action::none);
    if (g->level_kind == "clue") {
        plat::Node* outline = PUI::of_find_by_name(this, "sp_clue_draw_outline");
        if (outline && outline->getParent()) {
            // The skeleton takes the place and the z order of the outline sprite, inside the same
            // parent. It plays act_appear twice and then stays in the idle loop.
            if (auto* skeleton = plat::spine::SkeletonAnimation::createWithBinaryFile("spine/ui/clue_draw_outline.skel",
                                                                                      "spine/ui/clue_draw_outline.atlas")) {
                skeleton->setPosition(outline->getPosition());
                outline->getParent()->addChild(skeleton, outline->getLocalZOrder());
                skeleton->setAnimation(0, "act_appear", false);
                skeleton->addAnimation(0, "act_appear", false);
                skeleton->addAnimation(0, "act_idle", true);
            }
        }
    }
    if (g->model == "001" && g->level_number == 1) g->play_sound("music/sound_help_first.mp3");
    // From here on the layer gets its update on each frame, so the state set above must be ready
    // before this call.
    scheduleUpdate();
    of_start_show_dialog();
}

// At most one dialog opens per start, as each branch returns after opening one. The order gives
// the rank: the baby task, then the cup, then a race that has just come within reach, then the
// regular reminder.
void LayerGame::of_start_show_dialog() {
    if (g->model != "001" || is_timed()) return;
    if (g->baby_task && !g->baby_task->open_tasks.empty()) {
        // The task icons are shown whenever there are open tasks, but the dialog is bound to a
        // saved mark and opens once. On later starts the checks below get their turn.
        PUI::of_find_by_name_set_visible(this, "node_bay_task_icons_position", true);
        if (PF::read_string("pub_save_baby_task_dialog_shown1") != "true") {
            PF::save_string("pub_save_baby_task_dialog_shown1", "true");
            DialogBabyTask::make(this, 2000, nullptr);
            return;
        }
    }
    const int64_t n = g->level_number;
    // The cup is offered at exactly one level: with min_level 20 it comes up at 21 and not at 22.
    if (g->race_cup_rank && n == g->race_cup_rank->min_level + 1 &&
        g->race_cup_rank->of_get_race_state() != race_state_none) {
        g->dialog_argument = "race_type_cup_rank";
        DialogPubRaceStart::make(this, 999, nullptr);
        return;
    }
    // The same one-level rule holds for these races. The first one in the list that can be entered
    // wins, and the others are not asked.
    for (UserRaceInfo* race : {g->race_continue_pass, g->race_pass15, g->race_same_light, g->race_through_ice_river}) {
        if (race && n == race->min_level + 1 && race->of_can_entry_race()) {
            DialogPub::of_open_race_dialog(this, race->race_type);
            return;
        }
    }
    // The reminder comes at each fifth level from 26 on, so first at 30, then 35 and 40. The ice
    // river race is not among those reminded.
    if (n >= 26 && n % 5 == 0) {
        for (UserRaceInfo* race : {g->race_continue_pass, g->race_pass15, g->race_same_light}) {
            if (race && race->of_can_entry_race()) {
                DialogPub::of_open_race_dialog(this, race->race_type);
                return;
            }
        }
    }
}

// --- start specials and treasure tools ------------------------------------------------

void LayerGame::of_put_tool(int32_t row, int32_t col, int32_t tool, bool no_line_colour) {
    // The caller must pass a cell inside the screen, as there is no check here. Only the board's
    // data changes; the caller has to redraw the cell through of_init_symbol_single.
    ReduzScreen* board = g->board;
    ReduzCell* cell = board->cells[row][col];
    cell->tool = tool;
    if (tool == 5 || tool == 7) cell->symbol = reduz_symbol::colourless_special;
    if (tool == 4) cell->tool_state = 1;
    // A special other than 5 or 7 needs a colour when its cell has none. With no_line_colour the
    // board picks one for this place; otherwise any colour may come. A color_count below 1 gives
    // 0, because the modulo would divide by zero.
    if (cell->symbol < 0) {
        if (no_line_colour) cell->symbol = board->of_get_rand_symbol(row, col);
        else cell->symbol = board->color_count < 1 ? 0 : std::rand() % board->color_count;
    }
}

// A false result leaves the board, the items and start_tools_done untouched, so the call can be
// made again later, even when the level is already running. A true result promises that the chain
// goes on by itself through the delayed call at the end.
bool LayerGame::of_create_tool_when_have_pos() {
    ReduzScreen* board = g->board;
    if (start_tools_done || !board || !board_view) return false;
    const size_t treasure_count = g->treasure ? g->treasure->of_get_current_award_tools().size() : 0;
    // The treasure tools are counted in although they are placed later: 2 items and 3 treasure
    // tools need 5 cells, and with 4 nothing is placed yet. With nothing to place the need is 0
    // and the check passes.
    const size_t need = start_tools.size() + treasure_count;
    if (board->of_get_start_game_tool_create(static_cast<int32_t>(need)).size() < need) return false;
    start_tools_done = true;
    // The level is held while specials appear; of_create_tool_when_have_pos_end lets it run again.
    running = false;

    // The items are spent now that their specials find a place.
    std::vector<int32_t> placed;
    for (size_t i = 0; i < start_tools.size(); ++i) {
        const std::string& item = start_tool_items[i];
        if (!item.empty()) {
            // An item that cannot be used after all is dropped here, and its special with it. Only
            // what was paid for, or has no item name, reaches the placed list.
            if (!g->magic || !g->magic->of_use_magic(item)) continue;
            if (g->achievement) g->achievement->of_add_key("pub_save_key_achieve_count_magicused");
            if (g->tracker) g->tracker->of_add_magic_used(item);
        }
        placed.push_back(start_tools[i]);
    }
    start_tools = placed;
    start_tool_items.clear();

    // The cells are asked for again, since fewer tools may be left than were counted above. The
    // treasure asks for its own cells once these specials are on the board.
    const std::vector<CellPoint> cells = board->of_get_start_game_tool_create(static_cast<int32_t>(start_tools.size()));
    for (size_t i = 0; i < cells.size() && i < start_tools.size(); ++i) {
        const CellPoint p = cells[i];
        if (!board->is_in_screen(p)) continue;
        of_put_tool(p.row, p.col, start_tools[i], true);
        board_view->of_init_symbol_single(p.row, p.col);
        if (board_view->effect_game) board_view->effect_game->of_play_movie_tool_create(p.row, p.col);
    }
    // With specials the chain waits a second so that their movie can be seen; without them 0.1 s
    // is enough.
    const float wait = start_tools.empty() ? 0.1f : 1.0f;
    const bool treasure = g->treasure && g->treasure->of_get_gift() >= 1;
    runAction(plat::Sequence::create(plat::DelayTime::create(wait), plat::CallFunc::create([this, treasure] {
                                         if (treasure) of_start_treasure_pre();
                                         else of_create_tool_when_have_pos_end();
                                     })));
    return true;
}

bool LayerGame::of_create_tool_when_have_pos_end() {
    // When the specials came during play, the level is only released again. Before the start, this
    // is the step that starts it.
    if (started) running = true;
    else of_start();
    return true;
}

void LayerGame::of_start_treasure_pre() {
    const int grade = g->treasure ? g->treasure->of_get_gift() : 0;
    // A grade outside 2 to 5 takes the first box: 4 gives box 4, while 0 and 6 give box 1.
    const int box = grade >= 2 && grade <= 5 ? grade : 1;
    const plat::Size v = g->visible_size;
    if (plat::Node* node = PUI::of_create_movie_by_csb_retain(
            this, "csb/csb_ui_1080/treasure/node_box" + std::to_string(box) + ".csb", v.width / 2, v.height / 2, 999,
            g->dialog_scale * 1.1f)) {
        // of_start_treasure finds the box again by this name, so both must use kBoxName.
        node->setName(kBoxName);
        if (auto* dog = plat::spine::SkeletonAnimation::createWithFile("spine/dog.skel", "spine/dog.atlas", 0.8f)) {
            dog->setPosition(0, 0);
            dog->setName("spine_dog_treasure_award");
            node->addChild(dog);
            dog->setAnimation(0, "jump", false);
        }
    }
    g->play_sound("music/sound_ui_dog_jump.mp3");
    runAction(plat::Sequence::create(plat::DelayTime::create(1.2f), plat::CallFunc::create([this] { of_start_treasure(); })));
}

void LayerGame::of_start_treasure() {
    // The end step is scheduled before anything can return early, so the level goes on even when
    // nothing is placed. Its delay of 1 s leaves room for the flights, which take 0.5 s.
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f),
                                     plat::CallFunc::create([this] { of_create_tool_when_have_pos_end(); })));
    // Without the box the specials are still placed, only without their flight.
    plat::Node* box = PUI::of_find_by_name(this, kBoxName);
    ReduzScreen* board = g->board;
    if (!board || !board_view) return;
    const int grade = g->treasure ? g->treasure->of_get_gift() : 0;
    const std::vector<int> tools = g->treasure ? g->treasure->of_get_current_award_tools() : std::vector<int>();
    const std::vector<std::string> icons = treasure_icons(grade);
    if (grade >= 1 && grade <= 5 && g->tracker) g->tracker->of_add_magic_used("treasure" + std::to_string(grade));

    const std::vector<CellPoint> cells = board->of_get_start_game_tool_create(static_cast<int32_t>(tools.size()));
    PanelGame* view = board_view;
    for (size_t i = 0; i < cells.size() && i < tools.size(); ++i) {
        const CellPoint p = cells[i];
        if (!board->is_in_screen(p)) continue;
        // The board holds the special at once, while the view shows it only when land runs. Until
        // then the two differ, which is why the level has to stay held during the flight.
        of_put_tool(p.row, p.col, tools[i], false);
        // The view and the cell are captured by value because the call comes after this loop has
        // ended.
        auto land = [view, p] {
            view->of_init_symbol_single(p.row, p.col);
            if (view->effect_game) view->effect_game->of_play_movie_tool_create(p.row, p.col);
        };
        plat::Node* icon = box && i < icons.size() ? PUI::of_find_by_name(box, icons[i]) : nullptr;
        plat::Node* layer = view->node_effect_parent;
        // With no icon to start from or no layer to fly in, the special appears on its cell
        // directly.
        if (!icon || !layer) {
            land();
            continue;
        }
        // The icon and the flying picture have different parents, so the place goes through world
        // space and then into the effect layer. This needs the icon still in the tree.
        const Vec2 world = icon->getParent() ? icon->getParent()->convertToWorldSpace(icon->getPosition()) : icon->getPosition();
        SpriteBoard* flying = SpriteBoard::of_create_child(layer, treasure_picture(tools[i]), layer->convertToNodeSpace(world), 10);
        // The picture jumps to the cell while it scales to symbol size. land runs before
        // RemoveSelf, so the real symbol is drawn when the picture goes.
        flying->runAction(plat::Sequence::create(
            plat::Spawn::create(plat::JumpTo::create(0.5f, view->of_get_cell_center(p.row, p.col), 100 * g->dialog_scale, 1),
                                plat::ScaleTo::create(0.5f, view->symbol_scale_x)),
            plat::CallFunc::create(land), plat::RemoveSelf::create()));
    }
    // The box goes only after the loop, because its icons give the starting points of the flights.
    if (box) box->removeFromParentAndCleanup(true);
}
