#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boardview/LevelHost.h"
#include "common/DialogPub.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace plat {
class EventListenerTouchOneByOne;
class EventListenerKeyboard;
class SaveGroup;
}  // namespace plat

class PanelGame;
class PanelUp;
class PanelDown;
class PanelFinish;
class PanelBabyTaskIcons;

// The level scene's one layer, named "layer_game_current", and the listener
// of every dialog it opens. It is made after the manager has prepared the
// level, preloads the level's sounds and sheets once per process, loads the
// level layout, makes the board view and the bars, runs the start chain,
// turns touches, the 1 s clock and the Back key into play, and leaves by a
// new level scene (retry, next level) or for the map. Every wait is a delay
// and a callback on the layer. A layer made before its scene runs builds its
// board and bars then (through the router: in steps, a frame each, the scene
// switch waiting for them) and starts the chain as the scene is entered,
// before the actions of the frame the scene first shows in; no touch meets a
// half-built scene.
class LayerGame : public plat::Layer, public DialogListener, public LevelHost {
public:
    static plat::Scene* createScene();
    static LayerGame* create();
    // Reads the layouts the scene is built from ahead, one a frame from the
    // next frame on (SceneRouter::read_ahead), for a caller that makes the
    // scene soon.
    static void read_ahead_layouts();
    ~LayerGame() override;
    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(plat::Touch* touch, plat::Event* event);
    void onTouchMoved(plat::Touch* touch, plat::Event* event);
    void onTouchEnded(plat::Touch* touch, plat::Event* event);
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    // Set-up (LayerGame.cpp).
    void of_load_buffer();
    void of_init_ui();
    // The same in steps, a frame each (when the router makes the scene, or
    // behind the loading overlay), `then` in a last one.
    void of_init_ui_in_steps(const std::function<void()>& then = {});
    void of_clear_memory();

    // Start chain (LayerGameStart.cpp).
    void of_show_competiton_start();
    void of_selectmagic_show();
    void of_show_target_pre_loading_disappear();
    void of_show_target();
    void of_show_target_end();
    void of_start_pre();
    void of_start();
    void of_start_show_dialog();
    // Level-start and treasure specials.
    bool of_create_tool_when_have_pos() override;
    bool of_create_tool_when_have_pos_end();
    void of_start_treasure_pre();
    void of_start_treasure();

    // Dialog answers, pause and leaving (LayerGameDialog.cpp).
    void do_pause();
    void do_close(bool replace);
    void do_close_post_replace();
    void do_close_post_home();
    // Tears the layer down for the next scene; its nodes are freed at the
    // end of the frame `keep_frames` frames later.
    void do_close_deal(int keep_frames);
    void on_thanks_getit_post();
    // Input, clock and Back key.
    bool of_can_touch_button();
    void of_timing();
    void onKey(plat::KeyCode key, plat::Event* event);
    // The board view's reports (LayerGameDialog.cpp): play stops at the
    // level's end, and the result panel or the continue offer opens.
    void on_play_stopped(LevelEnd end, int32_t fail_reason) override;
    void on_level_end(LevelEnd end, int32_t fail_reason) override;
    plat::Node* level_layer() override { return this; }
    LevelTopBar* level_top_bar() override;
    LevelBottomBar* level_bottom_bar() override;
    PanelBabyTaskIcons* level_task_icons() override { return task_icons; }
    bool is_continue_tapped() const override { return tap_continue_done; }
    bool is_jumped() const override { return jumped; }
    // The in-level video gift is being granted (a return from the
    // background then opens no pause dialog).
    bool is_video_gift_granting() const;

    // Messages and fireworks (LayerGameMessage.cpp).
    void of_play_msg_fail_moves_out();
    void of_play_msg_fail_time_out();
    void of_play_msg_fail_no_way();
    void of_play_msg_fail_bomb_timer();
    void of_play_msg_no_match() override;
    void of_play_msg_bonus_time() override;
    void of_play_msg_win_complete() override;
    void of_play_msg_rand() override;
    void on_tap_continue();
    void of_play_yuanhua(int32_t count);
    void of_play_yuanhua_do1(float x, float y, int32_t index);
    void of_play_yuanhua_do2(float x, float y, int32_t index);
    void of_play_msg_pub_in_out(const std::string& frame_name);

    // Little story levels (LayerGameStory.cpp).
    void of_little_story_create_ui();
    void of_little_story_spine_begin_reset();
    void of_little_story_set_status();
    void of_little_story_succ_get_tool() override;
    void of_little_story_succ_get_tool_post();
    void of_little_story_succ_use_tool();
    void of_little_story_succ_use_tool_post();

    bool jumped = false;
    plat::EventListenerTouchOneByOne* touch_listener = nullptr;
    plat::EventListenerKeyboard* key_listener = nullptr;
    plat::Node* goal_panel = nullptr;
    bool show_select_dialog = true;
    bool start_pre_done = false;
    bool start_tools_done = false;
    std::vector<int32_t> start_tools;
    // The pre-level item behind each start tool ("" for the start gift); an
    // item is spent only when its special is placed.
    std::vector<std::string> start_tool_items;
    int64_t little_story_stage = 1;
    bool running = false;
    bool started = false;
    PanelGame* board_view = nullptr;      // owned
    PanelUp* top_bar = nullptr;           // owned
    PanelDown* bottom_bar = nullptr;      // owned
    PanelFinish* result_panel = nullptr;  // owned
    // From the moment the level is won (or its win or a continue bought)
    // until the result panel has granted its awards, or the scene goes, the
    // saves are one group: the win and its awards, or the coins and the
    // moves they bought, land together, or after a kill neither does.
    std::unique_ptr<plat::SaveGroup> win_saves;
    void hold_saves_until_awards() override;
    PanelBabyTaskIcons* task_icons = nullptr;
    plat::Vec2 msg_effect_pos;
    bool dragging = false;
    int64_t last_praise_second = 0;
    int64_t praise_index = 0;
    bool tap_continue_done = false;
    plat::Vec2 role_position;

private:
    // The parts of the set-up: the entry's flags, the level layout, the
    // board view, then the bars, icons and input.
    void of_init_flags();
    void of_init_layout();
    void of_init_board();
    void of_init_bars();
    void of_delete_panels();
    // The start chain, and what it leaves placed; run once the layer is in
    // the running scene.
    void of_begin();
    bool begin_on_enter = false;
    // The message layout once over the layer, localised; null when it does not load.
    plat::Node* of_play_msg(const std::string& path, float y, int z, float scale);
    // Lost-level bookings; with `life` one life is spent first.
    void of_book_loss(bool life);
    void on_goon_granted();
    void on_jump_bought();
    // Places one start or treasure special on a cell of the board.
    void of_put_tool(int32_t row, int32_t col, int32_t tool, bool no_line_colour);
    bool is_little_story() const;
    // A little story's movie and ring, as made with the level layout: the
    // status is set on every clear, and a search of the whole scene for them
    // costs more than the rest of it.
    plat::RefPtr<plat::Node> story_movie;
    plat::RefPtr<plat::Node> story_ring;
    // The node held, while it still carries that name under this layer;
    // else the first of that name under it.
    plat::Node* of_story_node(const plat::RefPtr<plat::Node>& held, const char* name);
    bool is_timed() const;
    bool is_move_level() const;
};
