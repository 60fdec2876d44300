#pragma once
#include "common/DialogPub.h"

namespace plat::ui {
class Button;
}

// The pause menu of a running level, named "dialog_pause_current_gaming":
// resume, the sound and music switches (saved in "ib_sound" and "ib_music")
// and a retry that first asks, listing what quitting now loses. It reports
// pause_resume and pause_retry; Back resumes, also while it asks.
class DialogPause : public DialogPub, public DialogListener {
public:
    static DialogPause* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void on_resume();
    void on_ask();
    void on_retry();
    void on_sound();
    void on_music();

    plat::ui::Button* button_music_on = nullptr;
    plat::ui::Button* button_music_off = nullptr;
    plat::ui::Button* button_sound_on = nullptr;
    plat::ui::Button* button_sound_off = nullptr;

private:
    void of_refresh_switches();
    // Interstitial pacing, the click and the code; false (and nothing) for a
    // second answer.
    bool of_answer(DialogAction code);
    bool answered_ = false;
};
