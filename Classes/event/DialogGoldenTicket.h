#pragma once
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

#include "common/DialogPub.h"
#include "engine/Types.h"
#include "event/GoldenTicketManager.h"

namespace plat::ui {
class LoadingBar;
}

// The pass: a row per ladder level with its free and VIP award, the safe
// box after the last one, the ticket progress and the season's countdown.
// At each opening the tickets earned since the last one run up the ladder
// (levels reached one after another, safe-box coins added), after which the
// reached rows can be claimed; locked cells explain themselves, and the VIP
// track is offered through the shop. Removed at once; it never calls its
// listener.
class DialogGoldenTicket : public DialogPub, public DialogListener {
public:
    static constexpr const char* kName = "DialogGoldenTicket";
    static DialogGoldenTicket* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    // Takes the shop's pass_bought: the VIP cells of the reached rows unlock.
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void on_close();
    void on_help_golden_ticket();
    void on_open_vip_buy();
    void on_award_max(float x);
    void on_click_normal_award(const GoldenTickectOneInfo& row, float x);
    void on_click_vip_award(const GoldenTickectOneInfo& row, float x, const std::string& row_name);
    void on_normal_award(int index);
    void on_vip_award(int index);

    // The countdown, every second.
    void of_times();
    // Step k of the opening run.
    void of_refresh_level_loading(int64_t num, int64_t den, size_t k);
    void update_golden_ticket_loading();
    void update_golden_ticket_progress();
    void of_refresh_golden_ticket_state(int index);

    void create_golden_ticket_content(const std::function<void()>& then);
    void of_create_row(const GoldenTickectOneInfo& row, size_t index);
    void of_create_max_award(size_t rows);
    void of_vip_light_effect();
    void of_show_normal_award_content(plat::Node* cell, const GoldenTickectOneInfo& row);
    void of_show_vip_award_content(plat::Node* cell, const GoldenTickectOneInfo& row);
    void of_refresh_golden_ticket_normal_state(plat::Node* row_node, int64_t state, int index, bool animate);
    void of_refresh_golden_ticket_vip_state(plat::Node* cell, int64_t state, int index, bool animate);
    void of_refresh_golden_ticket_max_award_state(bool animate);
    // The row's VIP or free award text, that state set to claimed in the
    // model (not saved); "" for an index outside the rows.
    std::string of_golden_tickect_award(int index, bool paid);
    // Whether the safe box is open: at its cap while the season runs, at
    // any count of 0 or more after it.
    bool of_show_award_max() const;
    void of_show_golden_loading(plat::Node* row_node, bool animate);
    void create_show_award_content(plat::Node* cell, const std::string& award);
    static plat::Vec2 of_get_porp_point(size_t count, size_t index);

    std::vector<int32_t> level_up_queue;  // rows still to run up; 31 is one safe-box coin step
    plat::ui::LoadingBar* current_bar = nullptr;
    float bar_percent = 0;
    float bar_target_percent = 0;
    int64_t current_row = 0;  // 31: past the last row
    int64_t shown_safe_box_coins = 0;
    std::string content_popup_key;
    std::string hint_popup_key;

private:
    void of_open_progress();
    void of_show_safe_box();
    void of_scroll_to(float percent);
    void of_fill_bar(float interval);
    plat::Node* of_row_node(int index) const;
    plat::Node* of_max_award() const;
    // The cell's claim button, lock and mark; false when one is missing.
    static bool of_cell_parts(plat::Node* cell, plat::Node*& button, plat::Node*& lock, plat::Node*& mark);
    void of_play_unlock(plat::Node* holder, plat::Node* cell, const std::function<void()>& claim);
    // The cell's mark (2), claim button (1) or lock (other); false without its parts.
    bool of_show_cell_state(plat::Node* cell, int64_t state, const std::function<void()>& claim);
    // Opens a popup at the point; false when the tap closed it instead.
    bool of_open_popup(plat::Node* popup, std::string& stored_key, const std::string& key, plat::Vec2 at);
    bool of_show_content_popup(const std::string& key, plat::Vec2 at, const std::string& award);
    bool of_show_hint_popup(const std::string& key, plat::Vec2 at, bool offer_vip);
    void of_play_box_click(plat::Node* parent, const std::string& name);

    plat::Node* view_ = nullptr;  // the scroll view of the rows
    bool closed_ = false;
    bool shop_open_ = false;
};
