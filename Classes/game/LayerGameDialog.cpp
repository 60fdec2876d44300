// The level scene's dialog answers, pause and leaving; its touches, 1 s
// clock and Back key.
#include <algorithm>

#include "board/BoardCodes.h"
#include "board/ReduzScreen.h"
#include "boardview/EffectGame.h"
#include "boardview/PanelGame.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "game/DialogAskGoon.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzCompetition.h"
#include "event/ReduzMainLevelRush.h"
#include "event/ReduzTreasure.h"
#include "game/DialogPause.h"
#include "game/LayerGame.h"
#include "game/PanelDown.h"
#include "game/PanelFinish.h"
#include "game/PanelUp.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"
#include "settings/DialogRate.h"
#include "track/ReduzZarvoTrack.h"

// Clears running before anything else, which stops the countdown in of_timing and makes
// of_can_touch_button and onTouchBegan refuse play. A win needs no more here; a loss picks its
// message by reason. bug_escape has no message and skips the role's fail animation as well.
void LayerGame::on_play_stopped(LevelEnd end, int32_t fail_reason) {
    running = false;
    if (end == LevelEnd::won) return;
    switch (fail_reason) {
        case game_fail_reason::moves_out: of_play_msg_fail_moves_out(); break;
        case game_fail_reason::time_out: of_play_msg_fail_time_out(); break;
        case game_fail_reason::no_way: of_play_msg_fail_no_way(); break;
        case game_fail_reason::bomb_timer: of_play_msg_fail_bomb_timer(); break;
        default: break;
    }
    if (fail_reason != game_fail_reason::bug_escape && top_bar) top_bar->of_play_role_spine_fail();
}

// Opens the continue offer for needs_continue and the result panel for other ends. The offer's
// dialog is looked up by name first, so a repeated report does not stack a second one.
void LayerGame::on_level_end(LevelEnd end, int32_t fail_reason) {
    if (end == LevelEnd::needs_continue) {
        if (PUI::of_find_by_name(this, "dialog_continue_csb")) return;
        // The reason travels to the dialog through g->dialog_argument, so it is set before make.
        // Reasons without a branch of their own, such as no_way and bomb_timer, go in as
        // "fail_moves_out".
        if (fail_reason == game_fail_reason::time_out) g->dialog_argument = "fail_time_out";
        else if (fail_reason == game_fail_reason::bug_escape) g->dialog_argument = "fail_bug_escape";
        else g->dialog_argument = "fail_moves_out";
        DialogAskGoon::make(this, 998, this);
        // Stays up until an answer reaches doDialogAction, which hides it again for codes other
        // than baby_chosen.
        PUI::of_find_by_name_set_visible(this, "sp_black_screen_for_dialog", true);
        return;
    }
    if (top_bar) top_bar->of_land_flights();
    // The layer owns the panel, so a former one is freed before its pointer is overwritten;
    // deleting null does nothing.
    delete result_panel;
    result_panel = new PanelFinish(this);
    if (g->level_kind == "clue") PUI::of_find_by_name_set_visible(this, "node_show_clue_photo", false);
}

// The one entry for dialog answers. The sender is closed first and may be null, as in the call
// this method makes to itself. A booster_bought answer refreshes the bars and then goes on to hide
// the black screen, without setting running.
void LayerGame::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    if (code == booster_bought) {
        if (bottom_bar) bottom_bar->of_refresh();
        if (top_bar) top_bar->of_refresh_base();
    }
    // Returns early, so the black screen and the running flag stay as they were.
    if (code == baby_chosen) {
        if (top_bar) top_bar->of_init_role_spine();
        return;
    }
    PUI::of_find_by_name_set_visible(this, "sp_black_screen_for_dialog", false);

    switch (code) {
        case select_play:
            of_show_target_pre_loading_disappear();
            break;
        case select_close:
            g->of_track_function("exit_succ_select_close");
            do_close(false);
            break;
        case finish_story_task:
            g->of_track_function("exit_on_open_story_task_first");
            do_close(false);
            break;
        case finish_retry:
            // A level that cannot be prepared again is left for the map.
            do_close(g->of_retry() == 1);
            break;
        case finish_next:
            // Level 1 of model "001" goes to the map instead of straight to the next level.
            // Elsewhere a next level that of_next cannot prepare ends at the map too.
            if (g->model == "001" && g->level_number == 1) do_close(false);
            else do_close(g->of_next() == 1);
            break;
        case finish_menu:
        case finish_next_level:
            // Goes through finish_next again so its level 1 exception holds here as well. The
            // sender is already closed by now, hence the null.
            if (g->stage && g->stage->of_can_open_next(g->level_number)) doDialogAction(nullptr, finish_next);
            else do_close(false);
            break;
        case pause_resume:
            running = true;
            PUI::of_find_by_name_set_visible(this, "panel_game", true);
            if (top_bar) top_bar->of_play_role_spine_xingfen();
            break;
        case pause_menu:
            of_book_loss(true);
            do_close(false);
            break;
        case pause_retry: {
            // The retry is prepared before the life is spent, and its result is kept for do_close.
            // The loss is booked even when preparation fails and the player ends up on the map.
            const bool prepared = g->of_retry() == 1;
            of_book_loss(true);
            do_close(prepared);
            break;
        }
        case buy_booster_closed:
            running = true;
            if (bottom_bar) bottom_bar->of_refresh();
            if (top_bar) top_bar->of_refresh_base();
            break;
        case continue_declined:
            // The wait is an action on the layer, so the loss below is booked before the callback
            // runs, and a do_close in between cancels it.
            runAction(plat::Sequence::create(plat::DelayTime::create(0.1f), plat::CallFunc::create([this] {
                                                 if (board_view) board_view->do_finish_dialog_show();
                                             })));
            // No life is spent and no race failure is booked on this path; the treasure, level
            // rush and little building losses still are.
            of_book_loss(false);
            break;
        case continue_granted:
            on_goon_granted();
            break;
        case jump_bought:
            on_jump_bought();
            break;
        case reserved_17:
        case reserved_18:
            runAction(plat::Sequence::create(plat::DelayTime::create(0.2f),
                                             plat::CallFunc::create([this] { on_thanks_getit_post(); })));
            break;
        // These answers all lead back into the start chain at the item selection.
        case competition_start_continue:
        case little_building_start_continue:
        case seven_day_gift_closed:
        case event_dialog_continue:
            of_selectmagic_show();
            break;
        default:
            break;
    }
}

void LayerGame::of_book_loss(bool life) {
    if (life) {
        if (g->magic) g->magic->of_use_life_do();
        g->of_race_fail();
    }
    if (g->treasure) g->treasure->of_fail();
    if (g->level_rush) g->level_rush->of_fail();
    if (g->building_little) g->building_little->of_level_failed();
}

// Puts a stopped level back into play: raises the budget, clears the flags that block touches,
// lets the board view adjust its data, then places bombs if the argument asks for them.
void LayerGame::on_goon_granted() {
    if (!board_view) return;
    board_view->can_ask_goon = true;
    running = true;  // the loss stopped play, whatever the level's budget
    // Copied on entry, so the bomb test at the end does not depend on what the calls in between do
    // to the shared argument.
    const std::string argument = g->dialog_argument;
    plat::Node* label = nullptr;
    if (is_move_level()) {
        // Raises the moves to at least 5 but not above the level's total: 0 left of 30 becomes 5,
        // 7 stays 7, and 0 left of a total of 3 becomes 3.
        g->moves_left = std::min(std::max<int64_t>(g->moves_left, 5), g->moves_total);
        label = top_bar ? top_bar->label_moves : nullptr;
    } else if (is_timed()) {
        // The same clamp with a floor of 21: 0 left of 60 becomes 21, and of_timing takes it to 20
        // on its next tick. is_time_over has to be cleared too, or of_can_touch_button keeps
        // refusing.
        g->time_left = std::min(std::max<int64_t>(g->time_left, 21), g->time_total);
        board_view->is_time_over = false;
        label = top_bar ? top_bar->label_time : nullptr;
    }
    if (is_move_level() || is_timed()) {
        running = true;
        // onTouchBegan ignores touches while this is set.
        board_view->is_lock = false;
        if (top_bar) {
            top_bar->of_refresh_base();
            top_bar->of_play_role_spine_xingfen();
        }
        if (label) {
            const plat::Size s = label->getContentSize();
            PUI::of_create_movie_by_csb_once(label, "csb/csb_effect1/effect_hecheng.csb", s.width / 2, s.height / 2, 9,
                                             g->scale_x * 0.3f);
        }
    }
    board_view->do_goon_deal_data();
    if (bottom_bar) bottom_bar->of_refresh();
    if (top_bar) {
        top_bar->of_refresh_base();
        top_bar->of_play_role_spine_xingfen();
    }
    if (argument != "goon_bomb" || !g->board) return;
    for (const CellPoint& p : g->board->of_get_finish_succ_tool_create(1)) {
        // Cells outside the visible part of the board are skipped, so fewer bombs may appear than
        // cells were returned.
        if (!g->board->is_in_screen(p)) continue;
        ReduzCell* cell = g->board->cells[p.row][p.col];
        cell->tool = cell_tool::bomb;
        cell->tool_state = 1;
        // Called after the cell's tool and state are set, so the symbol is rebuilt from the new
        // values.
        board_view->of_init_symbol_single(p.row, p.col);
        if (board_view->effect_game) board_view->effect_game->of_play_movie_tool_create(p.row, p.col);
        g->play_sound("music/sound_create.mp3");
    }
}

void LayerGame::on_jump_bought() {
    jumped = true;
    // Comes before the goals are filled, so the saves that follow fall into the same group as the
    // awards.
    hold_saves_until_awards();
    // Each goal's real count is written through its pointer to equal its target, which makes the
    // level count as met before the board view is told to finish.
    if (g->target)
        for (ReduzTargetOne* goal : g->target->target_list) *goal->real = *goal->target;
    if (board_view) {
        if (is_little_story()) board_view->do_little_story_succ();
        else board_view->do_finish_dialog_show();
    }
    if (top_bar) top_bar->of_play_role_spine_xingfen();
}

// Passes null where the other dialogs made here get this layer, so the answer does not come back
// through doDialogAction.
void LayerGame::on_thanks_getit_post() { DialogRate::make(this, 999, nullptr); }

// --- pause and leaving ---------------------------------------------------------------

void LayerGame::do_pause() {
    // Tested before running is cleared, because the test itself reads running. It also turns away
    // a second pause while the dialog is open; pause_resume sets the flag again.
    if (!of_can_touch_button()) return;
    running = false;
    PUI::of_find_by_name_set_visible(this, "sp_black_screen_for_dialog", true);
    DialogPause::make(this, 10, this);
    g->play_click();
}

// Stops input, updates and pending actions at once, then leaves after a short delay. With replace
// a new level scene follows, otherwise the map. A second call drops the first one's pending step
// and queues its own.
void LayerGame::do_close(bool replace) {
    auto* dispatcher = plat::Director::getInstance()->getEventDispatcher();
    if (touch_listener) dispatcher->removeEventListener(touch_listener);
    if (key_listener) dispatcher->removeEventListener(key_listener);
    touch_listener = nullptr;
    key_listener = nullptr;
    unscheduleUpdate();
    // Must precede the runAction below, which it would otherwise cancel. It also ends the
    // of_timing chain and other delayed callbacks on the layer.
    stopAllActions();
    if (g->competition) g->competition->score_pending = 0;
    if (result_panel && result_panel->panel_node) result_panel->panel_node->setVisible(false);
    if (replace) {
        runAction(plat::Sequence::create(plat::DelayTime::create(0.01f),
                                         plat::CallFunc::create([this] { do_close_post_replace(); })));
        return;
    }
    g->of_play_loading_layer(this, 1);
    // Gives the loading layer 1.5 s on screen before the tree is torn down.
    runAction(plat::Sequence::create(plat::DelayTime::create(1.5f),
                                     plat::CallFunc::create([this] { do_close_post_home(); })));
}

namespace {

// The old tree goes once the next level scene has shown and opened its start
// dialog; the map builds its content in the frame after the one it shows in,
// so before the map it goes in the frame the map shows.
constexpr int kKeepForLevel = 2;
constexpr int kKeepForMap = 1;

}  // namespace

void LayerGame::do_close_post_replace() {
    do_close_deal(kKeepForLevel);
    g->dialog_argument = "";
    SceneRouter::replace_scene("LayerGame");
}

void LayerGame::do_close_post_home() {
    do_close_deal(kKeepForMap);
    // Set before the scene is replaced, so it is in place when the map is made.
    g->dialog_argument = "open_group_from_gaming";
    SceneRouter::replace_scene("LayerStageMap");
}

void LayerGame::do_close_deal(int keep_frames) {
    // The panels go first: the board view still holds nodes of the tree.
    of_delete_panels();
    // These are plain pointers to nodes that are about to leave the tree, so they are cleared
    // before the removal.
    task_icons = nullptr;
    goal_panel = nullptr;
    // The tree stops now and is freed a few frames later.
    SceneRouter::release_later(getChildren(), keep_frames);
    // Follows release_later because the child list is empty after this call.
    removeAllChildrenWithCleanup(true);
    stopAllActions();
    unscheduleUpdate();
}

// --- input, clock and Back key ---------------------------------------------------------

bool LayerGame::of_can_touch_button() {
    // True while a pause or button press may be taken: play is running, the board is neither won
    // nor out of time, the level's own budget is above zero, and no help region is shown.
    if (!running || !board_view || board_view->is_succ || board_view->is_time_over) return false;
    if (is_move_level() && g->moves_left <= 0) return false;
    if (is_timed() && g->time_left <= 0) return false;
    return !(g->board && g->board->has_help_region);
}

bool LayerGame::is_video_gift_granting() const {
    // Covers two stages, the bottom bar still waiting for the gift and the board view still having
    // to create it.
    return (bottom_bar && bottom_bar->is_video_gift_waiting()) || (board_view && board_view->need_video_gift_create);
}

// Returning true claims the touch, so its moves and end arrive here; with dragging false they are
// then ignored. That is how touches are absorbed before the start or while the board is locked.
bool LayerGame::onTouchBegan(plat::Touch* touch, plat::Event*) {
    dragging = false;
    if (!g->level_buffers_loaded || !started) return true;
    if (!board_view || board_view->is_lock || !running) return true;
    ReduzScreen* board = g->board;
    if (board && !board->helping_magic_gaming.empty() && g->magic) {
        const ReduzMagicOneCsb& item = g->magic->of_get_magic(board->helping_magic_gaming);
        // An item in use that has run out ends its help, and the touch goes on as an ordinary one.
        // One that is in stock but not selected leaves the touch unclaimed.
        if (item.count < 1) {
            board->helping_magic_gaming = "";
            board_view->of_help_end();
        } else if (!item.is_selected) {
            return false;
        }
    }
    dragging = true;
    board_view->do_touch_apptype_1(touch, false, false);
    return true;
}

void LayerGame::onTouchMoved(plat::Touch* touch, plat::Event*) {
    if (!dragging || !board_view) return;
    // Turns the screen distance into unscaled units, falling back to 1 to avoid dividing by zero.
    // With a scale of 2 and a cell width of 80, a drag of 20 counts as 10 and passes the threshold
    // of 8.
    const float ratio = g->scale_x > 0 ? g->scale_x : 1.0f;
    const float distance = touch->getLocation().distance(touch->getStartLocation()) / ratio;
    if (distance >= 0.1f * board_view->cell_width) {
        board_view->do_touch_apptype_1(touch, true, false);
        // One swipe per touch: further moves and the end of this touch are ignored.
        dragging = false;
    }
}

void LayerGame::onTouchEnded(plat::Touch* touch, plat::Event*) {
    if (!dragging || !board_view) return;
    // Reached when the finger lifted before the swipe threshold, so a plain tap is completed here.
    board_view->do_touch_apptype_1(touch, true, false);
    dragging = false;
}

// Queues its own next run first, so the clock keeps ticking through pauses and losses until the
// layer's actions are stopped. Each outside call starts another chain, and two chains would count
// double.
void LayerGame::of_timing() {
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::CallFunc::create([this] { of_timing(); })));
    // Counts paused seconds too, unlike time_used below.
    if (g->tracker) g->tracker->level_second_used += 1;
    if (running && g->time_total > 0) {
        g->time_left -= 1;
        g->time_used += 1;
        if (top_bar) top_bar->of_refresh_base();
        if (g->time_left < 0) g->time_left = 0;
        // At the tick from 1 to 0 running is cleared before the board view is told, so the hint
        // call at the end is skipped in that tick.
        if (g->time_left == 0) {
            running = false;
            if (board_view) board_view->do_finish_time();
        }
        // The alarm sounds once on the tick from 11 to 10, then the warning on each tick from 9
        // down to 1. A continue that lifts the time above 10 lets both play again.
        if (g->time_left == 10) {
            g->play_sound("music/sound_time_out.mp3");
            if (top_bar) top_bar->of_play_role_spine_dangerous();
        }
        if (g->time_left >= 1 && g->time_left <= 9) g->play_sound("music/sound_warning.mp3");
    }
    if (running && board_view) board_view->do_help_next_points();
}

void LayerGame::onKey(plat::KeyCode key, plat::Event*) {
    if (key != plat::KeyCode::KEY_BACK && key != plat::KeyCode::KEY_BACKSPACE) return;
    // During play Back acts as the pause button and does nothing while that button is hidden. Once
    // play has stopped it closes just the result panel's video box, if that is open.
    if (running) {
        plat::Node* pause = PUI::of_find_by_name(this, "button_pause");
        if (pause && pause->isVisible()) do_pause();
        return;
    }
    if (result_panel && PUI::of_find_by_name(this, "csb_dialog_finish_show_video_box"))
        result_panel->of_init_ui_show_gaming_video_box_close();
}
