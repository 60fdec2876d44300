#pragma once
#include <string>

#include "common/DialogPub.h"

// The start dialog of the continue-pass, pass15, same-light, ice-river and
// cup-rank races, for the race type in dialog_argument: the race's intro,
// its time left and a continue button. Continue enters the race and opens
// the race's own dialog on top of this one, as its listener; when that
// dialog reports race_dialog_closed both close. Close (and Back) closes it.
class DialogPubRaceStart : public DialogPub, public DialogListener {
public:
    static DialogPubRaceStart* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void of_init_post();
    void of_times();
    std::string of_get_action_time();
    void of_refresh_through_ice_river_state();
    void on_close();
    void on_continue();
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    std::string race_type;
    bool ice_river_entry_failed = false;
    plat::Node* layout_root = nullptr;  // not the base's root: the dialog closes at once

private:
    // The race's own dialog as a child, this dialog its listener; a dialog
    // that does not open counts as closed.
    void of_open_race(DialogPub* dialog);
    bool race_open_ = false;  // the race's own dialog is open on top
};
