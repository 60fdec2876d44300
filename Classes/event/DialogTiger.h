#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/DialogPub.h"

// The prize wheel: eight slots with a prize and a draw weight each. A spin
// costs 300 coins; the slot is drawn before the wheel turns for 6 s to stop
// with it under the pointer, and the prize shows in the gift dialog. The
// listener hears spin_wheel_closed after every spin and on close. Removed
// at once.
class DialogTiger : public DialogPub {
public:
    static constexpr const char* kName = "DialogTiger";
    static DialogTiger* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    struct TigerOne {
        std::string award;
        int64_t weight = 0;
        float angle_begin = 0;
        float angle_end = 0;
    };

    void of_init_ui() override;
    void on_exit();
    void on_spin_buy();
    // The free spin ("button_free", which this game never offers): after a
    // watched video, or at once when none can play, a spin on the target
    // already drawn, paid nothing.
    void on_spin();
    void on_spin_waiting();
    // Does nothing.
    void of_init_symbol();
    // Sparks at the centre of the screen.
    void of_play_par();

    void of_init_data();
    // Draws the slot of the next spin; -1 when no slot has a weight.
    void of_reset_target();
    void of_refresh_button();
    void of_do_spin();
    void on_spin_end();

    std::vector<TigerOne> list_tiger_one;
    int64_t index_target = 0;
    plat::Node* sprite_pie = nullptr;
    int64_t price_spin = 300;

private:
    void of_free_spin();

    bool video_waiting_ = false;
    bool spinning_ = false;
    bool closed_ = false;
};
