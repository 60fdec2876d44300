#pragma once
#include "common/DialogPub.h"

namespace plat::ui {
class Button;
}

// The settings of the map and home scene: sound and music switches (saved),
// the player's name and picture, the language, the server account, the
// privacy page, the baby choice, the rating and the social-network page.
// While it is open it checks the host's account at once and after 3, 6 and
// 9 s: without an account it asks the host to log in; with one it opens the
// account button and uploads the progress when the server holds none and
// the player is past level 100.
class DialogSetting : public DialogPub {
public:
    static DialogSetting* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;

    void on_close();
    void on_sound();
    void on_music();
    void on_facebook_homepage();
    void on_account();
    void on_player_info();
    void on_language();
    void on_help();
    void on_baby();
    void on_rate();
    void of_refresh_server_button();
    // Each pair of switch buttons shows the one of its switch's state.
    void of_set_button();

    plat::ui::Button* button_music = nullptr;   // shown while music is on
    plat::ui::Button* button_music2 = nullptr;  // shown while music is off
    plat::ui::Button* button_sound = nullptr;
    plat::ui::Button* button_sound2 = nullptr;
};
