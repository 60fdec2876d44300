#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"
#include "race/UserRaceInfo.h"

namespace plat::ui {
class ScrollView;
}
namespace plat::spine {
class SkeletonAnimation;
}

// What the standings dialogs of the week-rank, cup-rank and same-light races
// share. At set-up the dialog asks the race server for fresh scores and shows
// the loading overlay; its one-second tick counts down the time left and,
// at the first tick that finds the server's answer (or its failure), builds
// the list one row every 0.02 s. With no answer after 10 s the overlay goes
// and the dialog says the standings could not be fetched; an answer that
// comes later while it is open still builds the list. After the last row a won race grants its
// award (1 s later, once: the race leaves the won state as it grants) and the
// gift dialog shows it; every race then takes its result as shown. Award
// boxes open a tip; the own head opens the player name dialog, whose change
// redraws the own row.
class DialogRaceRank : public DialogPub, public DialogListener {
public:
    int64_t next_row = 0;       // index in list_user of the next row to build
    int64_t open_tip_row = -1;  // award box whose tip was opened last
    int64_t own_row = 0;        // index of the player's own entry, once built
    UserRaceInfo* race = nullptr;
    plat::Node* layout_root = nullptr;  // not the base's root: the dialog closes at once

    void of_times();
    void of_auto_send_award();
    void on_open_user_head();
    void on_close();
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    // A skeleton ("<path>.skel" with its atlas, scale 1) added to the holder
    // at (0, 0) with the name and z order; null when the holder or the file
    // is missing.
    static plat::spine::SkeletonAnimation* of_add_skeleton(plat::Node* holder, const std::string& path,
                                                           const std::string& name, int z_order);
    // "first" once on track 1, then "loop" looping; nothing for null.
    static void of_play_then_loop(plat::spine::SkeletonAnimation* skeleton, const char* first, const char* loop);

protected:
    // What differs between the three dialogs.
    struct Look {
        const char* layout;
        const char* root_name;
        const char* help_button;
        const char* count_down_frame;  // inside "node_count_down", around "label_time"; "" for none
        bool head_tap_sound;           // the own head plays its sound before the name dialog
        bool reports_close;            // close sends race_dialog_closed to a listener
    };

    // Set-up up to the buttons; false when the layout does not load.
    bool of_open(const Look& look);
    // The score fetch, the loading overlay and the first tick.
    void of_start_waiting();
    // No answer in time: the overlay gives way to the could-not-fetch text.
    void of_fetch_timed_out();
    // The podium or list, built once the server answered or failed.
    virtual void of_create_player_info() = 0;
    // Builds row k of the list (entry e) in the view.
    virtual void of_create_row(int64_t, const UserInfo&, int, plat::ui::ScrollView*) {}
    // The own row or place drawn again after a name change.
    virtual void of_refresh_own(const UserInfo& e) = 0;
    // After the automatic award.
    virtual void of_after_award() {}

    // One row a call, the next 0.02 s later; after the last, the award step
    // of a won race and the result taken as shown.
    void of_create_content(int content_height, plat::ui::ScrollView* view);
    // A row layout added to the view at (x, y), sliding in to x1 and then x2.
    plat::Node* of_add_row(const char* layout, const std::string& name, int x, int y, int x1, int x2,
                           plat::ui::ScrollView* view);
    // A node name with a number, as "node_rank_%d".
    static std::string numbered(const char* format, int64_t n);
    // The head into the node's "node_user_icon", its old one removed.
    static void of_draw_head(plat::Node* node, const UserInfo& e);
    // The own head button: the name dialog, with the press feedback.
    void of_bind_own_head(plat::Node* node);
    // The row's head button lets touches through to the list.
    static void of_pass_head_touches(plat::Node* row);
    // The own name in the own colour.
    static void of_colour_own_name(plat::Node* node, const char* label,
                                   const plat::Color3B& colour = plat::Color3B(31, 105, 174));
    // The finish word skeleton in the named holder, its skin the language's
    // where the word has one; "enter" once, then "idle".
    void of_add_finish_word(const char* holder_name, const std::string& path, const std::string& name);
    // Each move of the list's container runs onScroll.
    void of_listen_scroll(plat::ui::ScrollView* view);
    virtual void onScroll() { of_hide_tip_on_scroll(); }
    // Opens the tip of an award box, or closes it on a second tap of the
    // same box; true when it opened.
    bool of_toggle_tip(const std::string& award, int64_t index, int lines);
    // The tip next to a box sprite (in the space of the frame node).
    void of_place_tip_by(plat::Node* box_sprite, const char* frame_name);
    // Scrolling hides an open tip.
    void of_hide_tip_on_scroll();
    // The hand over "node_head_click_effect", the first time on the device.
    void of_play_auto_hand_once(const char* key);
    void on_help();
    // The award box skeleton of a row.
    static void of_add_award_box(plat::Node* holder, const std::string& skin, const plat::Vec2& at, float scale,
                                 bool enters);

    static constexpr const char* kAvatarClick = "music/sound_ui_avatar_click.mp3";

    Look look_{};
    bool waiting_ = false;  // for the server's answer; the list is not built yet
    int64_t waited_ = 0;    // ticks waited for it
};

// A standings dialog made by its factory: null (and closed again) when its
// layout does not load.
template <class T>
T* make_race_dialog(plat::Node* parent, int z_order, DialogListener* listener) {
    T* dialog = DialogPub::make_dialog<T>(parent, z_order, listener);
    if (dialog && !dialog->layout_root) {
        dialog->of_close_dialog();
        return nullptr;
    }
    return dialog;
}

// A race dialog built on the base's root (of_init_layout) made by its
// factory: null (and closed again) when its layout does not load.
template <class T>
T* make_laid_out_dialog(plat::Node* parent, int z_order, DialogListener* listener) {
    T* dialog = DialogPub::make_dialog<T>(parent, z_order, listener);
    if (dialog && !dialog->root) {
        dialog->of_close_dialog();
        return nullptr;
    }
    return dialog;
}
