#pragma once
#include <string>

#include "common/DialogPub.h"

// The level-start dialog, named "dialog_select_magic_doing": the level's
// number, difficulty and goals, the three pre-level boosters, the event
// icons and the reduced home bar; play (after a lives check), play after a
// rewarded video (one free colour bomb at the start) and close. It reports
// select_play and select_close to its listener. After a failed home-part
// purchase ("need_show_less_money_help") it first shows a short explanation
// panel instead.
class DialogSelect : public DialogPub, public DialogListener {
public:
    static DialogSelect* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    ~DialogSelect() override;

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void of_init_ui_less_money();
    void on_less_money_close();
    void of_init_targets();
    void on_play();
    void on_close();
    void on_play_video();
    void on_play_video_waiting();
    void of_treasure_start_show();
    // The big spin's notice over this dialog, this dialog its listener; null when it does not open.
    DialogPub* of_bigspin_show();
    void on_test_button(int key);

    // Pre-level boosters (DialogSelectMagic.cpp).
    void of_init_magic();
    void on_magic(const std::string& name);
    void of_refresh_magic();
    void of_refresh_magic_timing();
    void of_play_auto_selected_hand(const std::string& name);
    void of_show_magic_hint();

    // Event icons (DialogSelectMagic.cpp).
    void of_init_ui_active_icons();
    void of_refresh_time_left_icons();
    void of_treasure_map_show();
    void of_little_building_show();
    void on_race_show(const std::string& race_type);

    bool booster_hint_shown = false;
};
