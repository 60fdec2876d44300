#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/DialogPub.h"

namespace plat {
class Node;
}
class LayerGame;
class PanelBabyTaskIcons;

// The result panel of a level, made by the board view when the level is won
// or finally lost and kept and deleted by the level scene; its nodes are the
// level scene's. A rewarded-video box for a few coins may come first. On a
// win it lets the events and tasks react (each may put a dialog in front),
// grants the level's awards once, shows them with the stars, the star box
// and the event icons, and on next flies them in and reports
// finish_next_level (or finish_story_task) to the level scene. On a loss it
// shows the fail panel, whose retry reports finish_retry.
class PanelFinish final : public DialogListener {
public:
    explicit PanelFinish(LayerGame* layer);
    ~PanelFinish();
    PanelFinish(const PanelFinish&) = delete;
    PanelFinish& operator=(const PanelFinish&) = delete;

    void doDialogAction(DialogPub* sender, DialogAction code) override;

    // Set-up, success chain, buttons and closing (PanelFinish.cpp).
    void of_init_ui();
    void of_succ_award_do();
    void of_init_succ();
    void of_init_succ_race();
    void of_init_succ_panel();
    // The win or fail panel made in the level scene with what both show: the
    // country's texts, the baby or clue picture of the level, the baby task
    // icons. Null when its layout does not load.
    plat::Node* of_make_panel(const char* layout, int closing_frame, bool show_baby);
    void of_race_post_show_dialog();
    void of_show_coin_buy();
    void of_rate();
    void on_next();
    void on_next_do();
    void on_next_do_post();
    void on_finish_show_competition();
    void on_coin_add();
    void on_button_key_box();
    void on_photo_album();
    void on_story_task();
    void on_facebook_homepage();

    // Award display and flights (PanelFinishAwards.cpp).
    void of_init_succ_award_ui();
    void of_play_photo_repeat_effect();
    void of_play_add_box_key();
    void of_play_add_box_key_end();
    void of_play_add_photo_piece();
    void of_play_add_photo_piece_end() {}
    void of_play_other_award_collect();
    void of_play_other_award_collect_end(const std::string& name);

    // Glow, star box, counters and currency flights (PanelFinishStars.cpp).
    void of_play_effect_star(plat::Node* node, int kind);
    void of_play_effect_star_particle(plat::Node* node, int unused);
    bool of_refresh_award_box();
    void of_play_award_box_star_begin();
    void of_play_award_box_star_end();
    void on_award_box_open();
    void on_award_box_open_do(const std::string& award);
    void of_refresh_coin_count();
    void of_play_coin_collect();
    void of_play_coin_collect_begin(int64_t packet);
    void of_play_coin_collect_end(int64_t packet);
    void of_play_add_cash();
    void of_play_add_cash_begin(int64_t packet);
    void of_play_add_cash_end(int64_t packet);

    // Fail side (PanelFinishFail.cpp).
    void of_init_fail();
    void on_fail_continue();
    void on_fail_continue_do();

    // Rewarded-video box (PanelFinishVideo.cpp).
    void of_init_ui_show_gaming_video_box();
    void of_init_ui_show_gaming_video_box_video();
    void of_init_ui_show_gaming_video_box_close();
    void of_init_ui_show_gaming_video_box_video_waiting();

    // Event icons (EventIcons.cpp).
    void of_init_ui_activie_icons();
    void of_refresh_time_left_icons();
    void of_treasure_get_show();
    void of_little_building_show();
    void on_race_show_succ(const std::string& race_type);
    void on_golden_ticket();

    LayerGame* layer_game = nullptr;   // not owned
    plat::Node* panel_node = nullptr;  // in the level scene's tree
    PanelBabyTaskIcons* baby_task_icons = nullptr;
    bool is_success = false;
    bool awards_granted = false;
    bool little_building_checked = false;
    bool big_spin_checked = false;
    bool baby_task_checked = false;
    bool treasure_checked = false;
    bool retry_pressed = false;
    bool next_pressed = false;
    int64_t cash_award = 0;
    int64_t box_key_award = 0;
    int64_t photo_piece_award = 0;
    int64_t race_points_continue_pass = 0;
    int64_t race_points_pass15 = 0;
    int64_t race_points_same_light = 0;
    int64_t race_points_week_rank = 0;
    int64_t race_points_cup_rank = 0;
    int64_t race_points_ice_river = 0;
    int64_t golden_tickets_added = 0;
    int32_t award_photo_id = -1;
    int32_t award_piece_id = -1;
    bool award_piece_duplicate = false;
    int32_t award_piece_energy = 5;
    std::string pending_step;

    // The big spin's notice, and its wheel, over the level scene at z 2999
    // with the panel as listener; null when it does not open.
    DialogPub* of_bigspin_show();
    DialogPub* of_bigspin_play();

    // Guards: the common set-up runs once per level end, the closing once,
    // and the keys fly in once.
    bool ui_done = false;
    bool closing_done = false;
    bool box_keys_flown = false;

private:
    // Opens a chain dialog and waits for it under the tag; false when it
    // could not open (the chain then goes on at once).
    bool of_wait_for(DialogPub* dialog, const std::string& tag);

    // Runs the step in a frame of its own, as a step of a build of the
    // level scene; not once this panel is gone.
    void of_build_step(std::function<void()> step);
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};
