#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"

namespace plat::ui {
class Button;
}

// What a dialog tells its listener.
enum DialogAction : int {
    select_play = 0,
    select_close = 1,
    finish_story_task = 2,
    shop_closed = 3,
    reserved_4 = 4,
    pass_buy_closed = 5,
    reserved_6 = 6,
    finish_retry = 7,
    finish_menu = 8,
    finish_next = 9,
    pause_resume = 10,
    pause_menu = 11,
    pause_retry = 12,
    buy_booster_closed = 13,
    continue_declined = 14,
    continue_granted = 15,
    jump_bought = 16,
    reserved_17 = 17,
    reserved_18 = 18,
    rate_closed = 19,
    booster_bought = 20,
    gift_show_closed = 21,
    finish_next_level = 22,
    competition_start_continue = 23,
    little_building_start_continue = 24,
    seven_day_gift_closed = 25,
    reserved_26 = 26,
    pause_ask_exit = 27,
    pause_ask_resume = 28,
    event_dialog_continue = 29,
    big_spin_start_continue = 30,
    big_spin_play_closed = 31,
    treasure_closed = 32,
    little_building_closed = 33,
    help_closed = 34,
    spin_wheel_closed = 35,
    room_ui_hide = 36,
    room_ui_show = 37,
    room_layout_hide = 38,
    room_layout_show = 39,
    room_money3_show = 40,
    less_money_play = 41,
    room_less_money = 42,
    open_story_task = 43,
    open_room_menu = 44,
    play_box_action = 45,
    opening_story_closed = 46,
    open_teach_dialog = 47,
    part_play_effect = 48,
    refresh_story_task = 49,
    open_celebrate_christmas = 50,
    open_gift_show = 51,
    baby_task_closed = 52,
    key_box_closed = 53,
    backpack_closed = 54,
    open_baby_select = 55,
    account_recovered = 56,
    pass_bought = 57,
    open_golden_ticket = 58,
    race_dialog_closed = 59,
    policy_closed = 60,
    player_name_changed = 61,
    baby_chosen = 62,
};

class DialogPub;

// Receives the codes of the dialogs it opened; as a rule it first closes the
// sender with of_close_dialog. The sender may be null.
class DialogListener {
public:
    virtual void doDialogAction(DialogPub* sender, DialogAction code) = 0;
};

// Base of every dialog: loads one layout, counts itself among the open
// dialogs, maps the Back key to one of its buttons and closes by playing its
// layout's timeline from a closing frame.
class DialogPub : public plat::Layer {
public:
    using BackHandler = std::function<void(plat::ui::Button*)>;

    plat::Node* parent = nullptr;
    DialogListener* listener = nullptr;
    plat::Node* root = nullptr;
    std::string csb_path;
    int64_t close_frame = 45;
    int64_t close_mode = -1;  // -1: closing animation, then removal; else removal at once
    bool closing = false;     // of_close_dialog has run: it is on its way out
    std::string back_button;
    BackHandler back_handler;
    // The answer of the dialog closed without a choice, for a dialog that
    // Back does not close; for the others Back's handler answers.
    std::function<void()> cancel_answer;

    ~DialogPub() override;
    bool init() override;
    // Builds the dialog: loads the layout into root and binds its buttons.
    virtual void of_init_ui() = 0;

    // The Back key (and Backspace) presses the named button when it is an
    // enabled, visible button and a handler is set.
    void of_add_key_listener(const std::string& button_name, const BackHandler& handler);
    void onKeyDialogPub(plat::KeyCode key, plat::Event* event);
    void of_close_dialog();
    void of_remove_ui_and_texture();
    // A dialog whose layout did not load does not open: hidden, it gives its
    // cancel answer a frame later, as if it had been closed at once.
    void of_cancel_unopened();

    // Builds the layout inside the dialog as its root (opening frames 0 to
    // end_frame, localised), closing from closing_frame. Null when the layout
    // does not load.
    plat::Node* of_init_layout(const std::string& path, int end_frame, int64_t closing_frame);
    // The named button of the dialog reports the code to the listener, the
    // dialog as sender; with no listener the dialog closes itself.
    void of_bind_action(const std::string& button_name, DialogAction code);
    void of_send_action(DialogAction code);

    // Opens the dialog behind a race's icon on the layer (at z 999, without
    // listener): nothing unless the icon is shown; the week-rank list always;
    // the race's own dialog once entered; its start dialog while not.
    static void of_open_race_dialog(plat::Node* layer, const std::string& race_type);

    // Width below 241 together with height below 321.
    static bool is_small_screen();

    // Gives the dialog its parent and listener and adds it to the parent (when
    // there is one) at the z order; the dialog, null for none.
    static DialogPub* of_attach(DialogPub* dialog, plat::Node* parent, int z_order, DialogListener* listener);

    // The factory of a concrete dialog: built, set up, handed to reference
    // counting, given its listener and parent and added to the parent.
    // Null when set-up fails.
    template <class T>
    static T* make_dialog(plat::Node* parent_layer, int z_order, DialogListener* dialog_listener) {
        T* dialog = new T();
        if (!dialog->init()) {
            dialog->release();
            return nullptr;
        }
        dialog->autorelease();
        of_attach(dialog, parent_layer, z_order, dialog_listener);
        return dialog;
    }
};
