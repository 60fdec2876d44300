#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/DialogPub.h"

namespace plat {
class RenderTexture;
}

// The home bar over the map and home scene: coins, cash, box keys, lives
// with their timer, the star award box, the home-part progress box, the
// event and sale button columns and the bottom row of buttons, refreshed
// every 0.2 s. The level dialogs embed a reduced copy that shows only the
// counters, the award boxes and the life timer. It is made like a dialog
// but does not count among the open dialogs; the dialogs it opens report to
// it (it closes them and refreshes).
class PanelCoinPub : public DialogPub, public DialogListener {
public:
    static constexpr const char* kLayout = "csb/csb_ui_1080/panel_up_coin_pub.csb";
    static constexpr const char* kEffectLayout = "csb/csb_ui_1080/effect_node_money3_show1.csb";

    static PanelCoinPub* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    // The same bar built over two steps of a screen built in steps: its
    // layouts, then its buttons and counters, after which it is added to the
    // parent and handed to `made` (null when it could not be made).
    static std::vector<std::function<void()>> make_in_steps(plat::Node* parent_layer, int z_order,
                                                            DialogListener* listener,
                                                            std::function<void(PanelCoinPub*)> made);
    ~PanelCoinPub() override;
    bool init() override;
    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    // Counters and timed refresh (PanelCoinPub.cpp).
    void of_refresh();
    void of_refresh_award_box();
    void of_timing();

    // Buttons (PanelCoinPubButtons.cpp).
    void on_add_coin1();
    void on_add_life();
    void on_help(const std::string& subject);
    void on_spin();
    void on_discont_big();
    void on_competition();
    void on_box_key_buy();
    void on_box_key_enter();
    void on_awardbox();
    void on_part_progress();
    void on_part_box();
    void on_bank_board();
    void on_bank_cup();
    void on_golden_ticket();
    void on_christmas();
    void on_photoes();
    void on_baby_dressup();
    void on_select_area();
    void on_story_task();
    void on_setting();
    void on_backpack();
    void on_to_map();
    void of_refresh_story_task();

    // Event and sale columns (PanelCoinPubColumns.cpp).
    void of_init_ui_festival_button();
    void of_reset_other_buttons_pos();
    void of_buy_button(const std::string& offer);
    void on_ios_pre_gift();

    // Progress, effects and answers (PanelCoinPubEffects.cpp).
    void of_close_other();
    void of_close_test();
    void of_refresh_coin();
    void of_refresh_award_part();
    void of_paly_box_action();
    void of_open_box_call_back();
    void of_part_play_effect();
    void of_effect_out(int kind);
    void of_effect_in(int kind);
    void of_layout_show(bool show);
    void of_money3_layout_show();
    void of_play_use_cash(int64_t amount);
    void of_play_use_cash_begin(int64_t chunk);
    void of_play_use_cash_end(int64_t chunk);
    void on_to_map_post();
    void on_start_max_level(int64_t level_index);
    void of_add_coin_show(int64_t n);
    void of_treasure_map_show();
    // The running scene without the baby and its task icons, drawn off
    // screen at the visible size and saved as
    // "png/screenshot_<width>_<height>_<language>.png" with alpha; the two
    // are shown again after. The picture, or null without a scene or size.
    plat::RenderTexture* of_screen_shot();
    void on_valentine() {}
    void on_main_level_rush() {}

    plat::Node* owner_layer = nullptr;
    DialogListener* owner_listener = nullptr;
    plat::Node* layout_root = nullptr;
    bool is_full_panel = false;
    int64_t refresh_count = 0;
    int64_t coin_shown = 0;
    int32_t effect_state = 0;

    // The saved key of the pre-order gift.
    static constexpr const char* kPreOrderKey = "pub_key_ios_pre_order_awarded";

private:
    // The two halves of init(): the layer and its layouts placed, then the
    // buttons, counters, timers and icons on them.
    bool of_init_layouts();
    void of_init_controls();
    void of_init_ui_layouts();
    void of_attach_to(plat::Node* parent_layer, int z_order, DialogListener* listener);
    plat::Node* find(const std::string& name);
    // The named bitmap-font label under the root shows the number.
    static void set_label(plat::Node* root, const std::string& name, long long value);
    // Adds the dialog to the node at z 999, with this bar as its parent and,
    // when asked, as its listener.
    void of_add_dialog(DialogPub* dialog, plat::Node* parent, bool bar_listens);
    void of_bind_buttons();
    void of_bind_touch_effects();
    void of_set_start_level_button();
    void of_add_event_icons();
    void of_refresh_events();
    void of_refresh_race(const char* button_name, bool weekly, bool text_widget);
    void of_refresh_sale_countdowns();
    // Moves the node to the point in 0.5 s, after stopping its actions.
    void of_slide(const std::string& name, float x, float y);
    // Frame and box of a progress box: the box shows once progress is full;
    // a box that was hidden appears after 1 s.
    void of_swap_frame_and_box(plat::Node* box, const std::string& button_name, bool full);
};
