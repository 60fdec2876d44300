/*
 * Shows the settings and sends each button either to a switch in the manager, to the host or to a
 * further dialog opened on top of this one. The sound and music state lives in the manager; after
 * a switch, of_set_button copies it to the visible buttons. Beside the buttons,
 * of_refresh_server_button runs on a few timers and moves the server account forward one step at a
 * time: login, account button, upload.
 */
#include "settings/DialogSetting.h"

#include "baby/DialogBabySelect.h"
#include "common/DialogKit.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "settings/DialogGameAccount.h"
#include "settings/DialogPolicyEu.h"
#include "settings/DialogRate.h"
#include "settings/DialogSettingLanguage.h"
#include "story/StoryManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_setting.csb";
// The passed level index from which the progress goes to an empty server copy.
constexpr int64_t kUploadFromIndex = 99;

// A dialog made by create() joins the opener as a child, with its listener.
void add_child_dialog(DialogPub* opener, DialogPub* child) {
    // DialogSettingLanguage::create() passes null for parent and listener, so both are filled in
    // here. The child gets the opener's listener, and its answers go past the opener to whoever
    // opened the settings.
    if (!child) return;
    child->listener = opener->listener;
    child->parent = opener;
    opener->addChild(child, 999);
}

}  // namespace

DialogSetting* DialogSetting::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogSetting>(parent_layer, z_order, listener);
}

void DialogSetting::of_init_ui() {
    // Closing sends nothing: the cancel answer is no answer.
    cancel_answer = [] {};
    if (!of_init_layout(kLayout, 80, close_frame)) return;
    close_mode = 0;  // no closing animation: removed at once
    dialog_kit::on_click(this, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });

    // Gives null when the node is missing or is no button, which is why of_set_button checks each
    // pointer before use.
    auto button = [this](const char* name) {
        return dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(this, name));
    };
    button_music = button("button_music");
    button_music2 = button("button_music2");
    button_sound = button("button_sound");
    button_sound2 = button("button_sound2");

    // Both buttons of a pair run the same toggle. Only one of them is visible at a time, so a tap
    // always means the opposite of the present state.
    dialog_kit::on_click(this, "button_sound", [this] { on_sound(); });
    dialog_kit::on_click(this, "button_sound2", [this] { on_sound(); });
    dialog_kit::on_click(this, "button_music", [this] { on_music(); });
    dialog_kit::on_click(this, "button_music2", [this] { on_music(); });
    dialog_kit::on_click(this, "button_facebook_homepage", [this] { on_facebook_homepage(); });
    dialog_kit::on_click(this, "button_account", [this] { on_account(); });
    dialog_kit::on_click(this, "button_player_info", [this] { on_player_info(); });
    dialog_kit::on_click(this, "button_language", [this] { on_language(); });
    dialog_kit::on_click(this, "button_help", [this] { on_help(); });
    dialog_kit::on_click(this, "button_baby", [this] { on_baby(); });
    dialog_kit::on_click(this, "button_rate", [this] { on_rate(); });

    of_refresh_server_button();
    // The login gives no answer to wait for, so its result is looked for later: a login asked for
    // at once can be seen at 3 s. The three delays all count from now and are not chained.
    for (float seconds : {3.0f, 6.0f, 9.0f}) dialog_kit::after(this, seconds, [this] { of_refresh_server_button(); });
    of_set_button();
}

// Reads the manager's flags anew on each call, so it has to run after the switch and not before
// it.
void DialogSetting::of_set_button() {
    const bool music = g->music_on, sound = g->sound_on;
    if (button_music) button_music->setVisible(music);
    if (button_music2) button_music2->setVisible(!music);
    if (button_sound) button_sound->setVisible(sound);
    if (button_sound2) button_sound2->setVisible(!sound);
}

void DialogSetting::on_close() {
    g->play_click();
    of_close_dialog();
}

void DialogSetting::on_sound() {
    g->of_switch_sound();
    of_set_button();
    // Heard only when sound was switched on.
    g->play_click();
}

void DialogSetting::on_music() {
    g->of_switch_music(StoryManager::getInstance()->of_get_room_music());
    g->play_click();
    of_set_button();
}

void DialogSetting::on_facebook_homepage() {
    PFJava::of_static_call_pubfun_void("of_facebook_homepage");
    g->of_track_function("on_facebook_homepage_setting");
}

void DialogSetting::on_account() {
    g->play_click();
    add_child_dialog(this, DialogGameAccount::create());
    g->of_track_function("on_account_setting");
}

void DialogSetting::on_player_info() {
    g->play_click();
    // Opened by name through the router, so this code needs no include of that dialog.
    SceneRouter::open_screen("DialogSettingName", this, 999, nullptr);
}

void DialogSetting::on_language() {
    g->play_click();
    add_child_dialog(this, DialogSettingLanguage::create());
}

void DialogSetting::on_help() {
    g->play_click();
    // Opened without a listener, as are the baby and rating dialogs: their closing is reported to
    // nobody, unlike that of the account and language dialogs.
    DialogPolicyEu::make(this, 999, nullptr);
}

void DialogSetting::on_baby() {
    g->play_click();
    DialogBabySelect::make(this, 999, nullptr);
}

void DialogSetting::on_rate() {
    g->play_click();
    DialogRate::make(this, 999, nullptr);
}

void DialogSetting::of_refresh_server_button() {
    // An id of up to three characters counts as no account: "abc" asks for a login and stops,
    // "abcd" goes on. The account button is enabled only on a later check that finds an id.
    if (PFJava::of_server_get_userid().size() < 4) {
        PFJava::of_server_login();
        return;
    }
    PUI::of_find_by_name_set_enable(this, "button_account", true);
    // Without a stage there is no progress to judge. A highest passed index of 98 stops here, 99
    // goes on.
    if (!g->stage || g->stage->of_get_passed_index_max() < kUploadFromIndex) return;
    // A progress text of at most three characters counts as an empty server copy; a longer one is
    // left alone, so this check does not overwrite it. Later checks repeat the upload while the
    // text stays that short.
    if (PFJava::of_server_get_mainlevel_progress().size() <= 3) g->of_server_save_level();
}
