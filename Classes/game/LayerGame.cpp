#include "game/LayerGame.h"

#include <algorithm>

#include "board/ReduzScreen.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "game/PanelDown.h"
#include "game/PanelFinish.h"
#include "game/PanelGame.h"
#include "game/PanelUp.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

namespace {
// Where the board area sits in the 1080 x 1920 design.
const plat::Vec2 kBoardPosition{40, 460};
const plat::Size kBoardSize{1000, 1000};
}  // namespace

LayerGame* LayerGame::create() { return plat::createNode<LayerGame>(); }

bool LayerGame::init() {
    if (!plat::Layer::init()) return false;
    setName("layer_game_current");
    return true;
}

LayerGame::~LayerGame() { do_close_deal(); }

void LayerGame::do_close_deal() {
    delete result_panel;
    result_panel = nullptr;
    delete board_view;
    board_view = nullptr;
    delete top_bar;
    top_bar = nullptr;
    delete bottom_bar;
    bottom_bar = nullptr;
}

void LayerGame::of_init_ui() {
    if (board_view || !g || !g->board) return;
    panel_game = plat::Node::create();
    panel_game->setName("panel_game");
    panel_game->setAnchorPoint({0, 0});
    panel_game->setPosition(kBoardPosition);
    panel_game->setContentSize(kBoardSize);
    addChild(panel_game, 1);
    top_bar = new PanelUp(this);
    bottom_bar = new PanelDown(this);
    board_view = new PanelGame(this);
}

void LayerGame::of_start() {
    if (started || !board_view) return;
    started = true;
    running = true;
    scheduleUpdate();
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f),
                                     plat::CallFunc::create([this] { of_timing(); })));
    if (!touch_listener) {
        touch_listener = plat::EventListenerTouchOneByOne::create();
        touch_listener->setSwallowTouches(true);
        touch_listener->onTouchBegan = [this](plat::Touch* t, plat::Event* e) { return onTouchBegan(t, e); };
        touch_listener->onTouchMoved = [this](plat::Touch* t, plat::Event* e) { onTouchMoved(t, e); };
        touch_listener->onTouchEnded = [this](plat::Touch* t, plat::Event* e) { onTouchEnded(t, e); };
        plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch_listener, this);
    }
}

void LayerGame::update(float dt) {
    g->frame_time = plat::Director::getInstance()->getTotalTime();
    if (started && board_view) board_view->update(dt);
}

void LayerGame::of_timing() {
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f),
                                     plat::CallFunc::create([this] { of_timing(); })));
    if (running && g->time_total > 0) {
        g->time_left -= 1;
        g->time_used += 1;
        if (top_bar) top_bar->of_refresh_base();
        if (g->time_left < 0) g->time_left = 0;
        if (g->time_left == 0) {
            running = false;
            if (board_view) board_view->do_finish_time();
        } else if (g->time_left == 10) {
            g->play_sound("music/sound_time_out.mp3");
        } else if (g->time_left < 10) {
            g->play_sound("music/sound_warning.mp3");
        }
    }
    if (running && board_view) board_view->do_help_next_points();
}

bool LayerGame::onTouchBegan(plat::Touch* touch, plat::Event*) {
    dragging = false;
    if (!started || !board_view || board_view->is_lock || !running) return true;
    dragging = true;
    board_view->do_touch_apptype_1(touch, false, false);
    return true;
}

void LayerGame::onTouchMoved(plat::Touch* touch, plat::Event*) {
    if (!dragging || !board_view) return;
    const float distance = touch->getLocation().distance(touch->getStartLocation());
    if (distance >= 0.1f * board_view->cell_width) {
        dragging = false;
        board_view->do_touch_apptype_1(touch, true, false);
    }
}

void LayerGame::onTouchEnded(plat::Touch* touch, plat::Event*) {
    if (!dragging || !board_view) return;
    dragging = false;
    board_view->do_touch_apptype_1(touch, true, false);
}

void LayerGame::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    PUI::of_find_by_name_set_visible(this, "sp_black_screen_for_dialog", false);
    if (!board_view) return;
    switch (code) {
        case continue_declined:
            runAction(plat::Sequence::create(
                plat::DelayTime::create(0.1f),
                plat::CallFunc::create([this] { if (board_view) board_view->do_finish_dialog_show(); })));
            break;
        case continue_granted:
            board_view->can_ask_goon = true;
            if (g->moves_total > 0) {
                g->moves_left = std::min(std::max<int64_t>(g->moves_left, 5), g->moves_total);
            } else if (g->time_total > 0) {
                g->time_left = std::min(std::max<int64_t>(g->time_left, 21), g->time_total);
                board_view->is_time_over = false;
            }
            running = true;
            board_view->is_lock = false;
            board_view->do_goon_deal_data();
            if (top_bar) top_bar->of_refresh_base();
            break;
        case jump_bought:
            jumped = true;
            if (g->target) {
                for (ReduzTargetOne* one : g->target->of_get_target_list()) {
                    if (one->target && one->real) *one->real = *one->target;
                    delete one;
                }
                if (g->target->level_target_type == 2) board_view->do_little_story_succ();
                else board_view->do_finish_dialog_show();
            }
            break;
        default:
            running = true;
            break;
    }
}

void LayerGame::on_tap_continue() {
    tap_continue_done = true;
    if (board_view) board_view->do_finish_dialog_show();
}

void LayerGame::of_play_msg_bonus_time() { messages.push_back("bonus_time"); }
void LayerGame::of_play_msg_win_complete() { messages.push_back("win_complete"); }
void LayerGame::of_play_msg_fail_moves_out() { messages.push_back("fail_moves_out"); }
void LayerGame::of_play_msg_fail_time_out() { messages.push_back("fail_time_out"); }
void LayerGame::of_play_msg_fail_no_way() { messages.push_back("fail_no_way"); }
void LayerGame::of_play_msg_fail_bomb_timer() {}
void LayerGame::of_play_msg_no_match() {
    messages.push_back("no_match");
    g->play_sound("music/word_shuffling.mp3");
}
void LayerGame::of_play_msg_rand() { messages.push_back("rand"); }
void LayerGame::of_create_tool_when_have_pos() {}
void LayerGame::of_little_story_set_status() {}
void LayerGame::of_little_story_succ_get_tool() {
    if (board_view) board_view->do_finish_dialog_show();
}
