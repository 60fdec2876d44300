#pragma once
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/Node.h"

namespace plat {
class Touch;
class Event;
class EventListenerTouchOneByOne;
}  // namespace plat

class PanelGame;
class PanelUp;
class PanelDown;
class PanelFinish;

// The level scene's layer, named "layer_game_current". A stand-in that holds
// what the board view asks of it: the board area "panel_game", the panels,
// touches forwarded to the board, the per-frame update, the 1 s clock, the
// dialog answers of a lost level and the messages (recorded, not shown). The
// level scene replaces it.
class LayerGame : public plat::Layer, public DialogListener {
public:
    static LayerGame* create();
    bool init() override;
    ~LayerGame() override;

    // Opens the pause dialog when the level allows it. The stand-in only
    // counts the requests.
    void do_pause() { ++pause_requests; }
    // The board view is granting the in-level video gift.
    bool is_video_gift_granting() const { return video_gift_granting; }

    // Builds the board area and the panels for the level the manager prepared.
    void of_init_ui();
    // Starts play: the per-frame update, the 1 s clock and input.
    void of_start();
    // Deletes the panels.
    void do_close_deal();

    void update(float dt) override;
    void of_timing();
    bool onTouchBegan(plat::Touch* touch, plat::Event* event);
    void onTouchMoved(plat::Touch* touch, plat::Event* event);
    void onTouchEnded(plat::Touch* touch, plat::Event* event);
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    void on_tap_continue();

    // Messages and level-start specials.
    void of_play_msg_bonus_time();
    void of_play_msg_win_complete();
    void of_play_msg_fail_moves_out();
    void of_play_msg_fail_time_out();
    void of_play_msg_fail_no_way();
    void of_play_msg_fail_bomb_timer();
    void of_play_msg_no_match();
    void of_play_msg_rand();
    void of_create_tool_when_have_pos();
    void of_little_story_set_status();
    void of_little_story_succ_get_tool();

    bool video_gift_granting = false;
    int pause_requests = 0;

    bool jumped = false;
    bool running = false;
    bool started = false;
    bool dragging = false;
    bool tap_continue_done = false;
    PanelGame* board_view = nullptr;    // owned
    PanelUp* top_bar = nullptr;         // owned
    PanelDown* bottom_bar = nullptr;    // owned
    PanelFinish* result_panel = nullptr;  // owned
    plat::Node* panel_game = nullptr;
    plat::EventListenerTouchOneByOne* touch_listener = nullptr;
    std::vector<std::string> messages;  // names of the messages asked for, in order
};
