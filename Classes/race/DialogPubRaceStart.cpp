/*
 * Shows the start dialog of a race and leads from it into the race. The race type comes in through
 * g->dialog_argument and selects a row of kIntros, which gives the layout, sound and animation.
 * of_init_ui builds the dialog and then starts two loops: of_times ticks every second, and
 * of_init_post retries until the settings dialog is gone. on_continue enters the race or opens its
 * dialog, and race_open_ stays set from of_open_race until that dialog answers through
 * doDialogAction.
 */
#include "race/DialogPubRaceStart.h"

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"
#include "race/DialogCupRank.h"
#include "race/DialogSameLight.h"
#include "race/RaceDialogs.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kIceRiverText[] = "trans_language_fantasy_space_start";

// The intro of a race type; null for a type without one.
struct Intro {
    // None of these strings may be null: of_init_post reads the first character of node and sound
    // to see whether they are empty.
    const char* key;
    const char* layout;
    const char* node;  // "" for none
    const char* skeleton;
    const char* sound;  // "" for none; a sound pauses the music
    const char* animation;
    bool enters;  // "enter" once, then the animation looping
};

// A new race type needs a row here and a look at on_continue, whose last branch opens the
// continue-pass dialog for each type not named before it.
const Intro kIntros[] = {
    {"race_type_continue_pass", "csb/csb_ui_1080/race/continue_pass_start.csb", "node_pass_spine",
     "spine/ui/ui_hot_balloon_start", "music/sound_race_balloon_begin.mp3", "idle", true},
    {"race_type_pass15", "csb/csb_ui_1080/race/race_pass15_start.csb", "node_pass15_spine", "spine/ui/ui_racing_start",
     "music/sound_race_car_begin.mp3", "idle", true},
    {"race_type_same_light", "csb/csb_ui_1080/race/same_light_start.csb", "node_light_spine",
     "spine/ui/ui_activity_lightning", "", "start", false},
    {"race_type_through_ice_river", "csb/csb_ui_1080/race/through_ice_river_start.csb", "node_ice_river_spine",
     "spine/ui/ui_ice_river_start", "music/sound_fantasy_space_begin.mp3", "idle", true},
    {"race_type_cup_rank", "csb/csb_ui_1080/race/cup_rank_start.csb", "", "", "", "", false},
};

// Compares the text of the keys one by one. The pointer leads into the static table, so it stays
// valid and needs no freeing.
const Intro* intro_of(const std::string& key) {
    for (const Intro& intro : kIntros)
        if (key == intro.key) return &intro;
    return nullptr;
}

// Checks the setting first, so closing the dialog doesn't start music the player has turned off.
void resume_music() {
    if (g->music_on) plat::AudioEngine::getInstance()->resumeBackgroundMusic();
}

}  // namespace

// Returns a dialog that has its layout, or null. One whose layout did not load is closed here, so
// a caller never holds an empty dialog.
DialogPubRaceStart* DialogPubRaceStart::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    DialogPubRaceStart* dialog = make_dialog<DialogPubRaceStart>(parent_layer, z_order, listener);
    if (dialog && !dialog->layout_root) {
        dialog->of_close_dialog();
        return nullptr;
    }
    return dialog;
}

void DialogPubRaceStart::of_init_ui() {
    race_type = g->dialog_argument;
    // The argument is shared by all dialogs, so it is taken once and cleared, or the next one to
    // read it would find this race type.
    g->dialog_argument.clear();
    ice_river_entry_failed = false;
    const Intro* intro = intro_of(race_type);
    // An unknown type still gets a layout and can be closed, but it plays no intro and its
    // continue button does nothing beyond the click.
    const char* layout = intro ? intro->layout : "csb/csb_ui_1080/race/continue_pass_start.csb";
    layout_root = PUI::of_create_dialog(this, layout, 0, g->dialog_scale, 60);
    // Returning here keeps the timers from starting, and the null layout_root is what make checks.
    if (!layout_root) {
        plat::logWarning("DialogPubRaceStart: layout %s does not load", layout);
        return;
    }
    g->of_set_ui_by_country(layout_root);
    dialog_kit::on_click(this, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    dialog_kit::on_click(this, "button_continue", [this] { on_continue(); });

    if (race_type == "race_type_through_ice_river") {
        plat::UserDefault::getInstance()->setBoolForKey("race_through_ice_river_first", true);
        of_refresh_through_ice_river_state();
    } else if (race_type == "race_type_continue_pass") {
        const int64_t target = g->race_continue_pass ? g->race_continue_pass->target : 0;
        // Targets 3, 5 and 7 have texts of their own: 5 gives trans_language_balloon_ride_II for
        // the title and the same key with _start for the content. With another target, or no race,
        // the layout's texts stay.
        const char* stage = target == 3 ? "I" : target == 5 ? "II" : target == 7 ? "III" : nullptr;
        if (stage) {
            const std::string title = std::string("trans_language_balloon_ride_") + stage;
            PUI::of_find_by_name_text_set_text(this, "label_continue_pass_title", g->of_get_string_by_language(title));
            PUI::of_find_by_name_text_set_text(this, "label_continue_pass_start_content",
                                               g->of_get_string_by_language(title + "_start"));
        }
    }
    of_times();
    of_init_post();
}

// Starts the sound and animation of the intro. While the settings dialog is present it calls
// itself again every 0.1 seconds, so the intro doesn't play behind it.
void DialogPubRaceStart::of_init_post() {
    if (PUI::of_find_by_name(this, "csb_node_dialog_setting_name")) {
        dialog_kit::after(this, 0.1f, [this] { of_init_post(); });
        return;
    }
    const Intro* intro = intro_of(race_type);
    if (!intro) return;
    if (*intro->sound) {
        g->play_sound(intro->sound);
        // Pauses the background music under the intro's sound; on_continue and on_close bring it
        // back.
        plat::AudioEngine::getInstance()->pauseBackgroundMusic();
    }
    plat::Node* holder = *intro->node ? PUI::of_find_by_name(this, intro->node) : nullptr;
    if (!holder) return;
    const std::string path = intro->skeleton;
    auto* skeleton = plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", 1.0f);
    if (!skeleton) return;
    skeleton->setPosition(0, 0);
    skeleton->setName("spine_start_frame");
    holder->addChild(skeleton, 1);
    // The entrance plays once and the looping animation is queued behind it on the same track.
    // Using setAnimation for the second would cut the entrance off.
    if (intro->enters) {
        skeleton->setAnimation(1, "enter", false);
        skeleton->addAnimation(1, intro->animation, true);
    } else {
        skeleton->setAnimation(1, intro->animation, true);
    }
}

void DialogPubRaceStart::of_times() {
    // The next tick is booked before anything can return, so a missing node or label doesn't end
    // the countdown.
    dialog_kit::after(this, 1.0f, [this] { of_times(); });
    plat::Node* count_down = PUI::of_find_by_name(this, "node_count_down");
    plat::Node* frame = count_down ? PUI::of_find_by_name(count_down, "sp_pub_count_down") : nullptr;
    if (!frame) return;
    frame->setVisible(true);
    auto* label = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(frame, "label_time"));
    if (!label) return;
    const std::string left = of_get_action_time();
    // When entry was refused, the state is looked at again 1.1 seconds after the label reads 0:01,
    // just past the end of the countdown, when entry may have become possible.
    if (ice_river_entry_failed && left == "0:01")
        dialog_kit::after(this, 1.1f, [this] { of_refresh_through_ice_river_state(); });
    label->setString(left.empty() ? g->of_get_string_by_language("trans_language_finished") : left);
}

std::string DialogPubRaceStart::of_get_action_time() {
    // An unknown type, or one without a race, gives an empty string, which of_times shows as
    // finished.
    UserRaceInfo* race = intro_of(race_type) ? race_dialogs::race_of(race_type) : nullptr;
    return race ? race->of_get_time_left_string() : std::string();
}

// Shows whether the ice river can be entered. The result is kept in ice_river_entry_failed, which
// tells of_times to call this again when the countdown runs out.
void DialogPubRaceStart::of_refresh_through_ice_river_state() {
    UserRaceInfo* river = g->race_through_ice_river;
    // The same string is the name of the label and the key of its text, so neither can be renamed
    // alone.
    auto* status = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(this, kIceRiverText));
    if (river && river->of_can_entry_race()) {
        ice_river_entry_failed = false;
        if (status) g->of_set_text_font_size(status, g->of_get_string_by_language(kIceRiverText));
        PUI::of_find_by_name_set_visible(this, "button_continue", true);
    } else {
        if (status) g->of_set_text_font_size(status, g->of_get_string_by_language("trans_language_fantasy_space_start_failed"));
        ice_river_entry_failed = true;
    }
}

void DialogPubRaceStart::on_continue() {
    g->play_click();
    // A second press while the race's dialog is up opens nothing more.
    if (race_open_) return;
    UserRaceInfo* race = race_dialogs::race_of(race_type);
    if (!race || !intro_of(race_type)) return;
    if (race_type == "race_type_cup_rank") {
        // The cup rank has its own path: a race already under way opens its standings, while one
        // not yet entered is entered and the dialog closes.
        if (race->of_get_race_state() != race_state_none) {
            of_open_race(DialogCupRank::create());
        } else {
            race->of_entry_race();
            of_close_dialog();
        }
        return;
    }
    // The same light has no intro sound, so its music was never paused.
    if (race_type != "race_type_same_light") resume_music();
    // Entry can have closed while the dialog stood open, so it is asked again at the press.
    if (!race->of_can_entry_race()) {
        of_close_dialog();
        return;
    }
    if (race_type == "race_type_through_ice_river") {
        // The matching dialog enters the race.
        of_open_race(SceneRouter::open_screen(race_dialogs::kIceRiverMatching, this, 999, this));
        return;
    }
    // Refused when its saves cannot land (the same light's free hour).
    if (!race->of_entry_race()) {
        of_close_dialog();
        return;
    }
    if (race_type == "race_type_same_light") of_open_race(DialogSameLight::create());
    else if (race_type == "race_type_pass15") of_open_race(SceneRouter::open_screen(race_dialogs::kPass15, this, 999, this));
    else of_open_race(SceneRouter::open_screen(race_dialogs::kContinuePass, this, 999, this));
}

void DialogPubRaceStart::of_open_race(DialogPub* dialog) {
    // A dialog that could not be made is handled as one that has closed, so this dialog goes too
    // and does not linger.
    if (!dialog) {
        doDialogAction(nullptr, race_dialog_closed);
        return;
    }
    race_open_ = true;
    // Makes this dialog the listener, so the race dialog's closing reaches doDialogAction
    // whichever way it was made.
    dialog->listener = this;
    // Dialogs from create() have no parent yet and are added here; one that already has a parent
    // must not be added a second time.
    if (!dialog->getParent()) {
        dialog->parent = this;
        addChild(dialog, 999);
    }
}

void DialogPubRaceStart::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    // Cleared for every answer, so the continue button works again even when this dialog stays
    // open.
    race_open_ = false;
    if (code == race_dialog_closed) of_close_dialog();
}

void DialogPubRaceStart::on_close() {
    g->play_click();
    of_close_dialog();
    // Works on globals alone, so it doesn't rely on the dialog after of_close_dialog.
    resume_music();
}
