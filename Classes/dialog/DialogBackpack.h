#pragma once
#include <string>

#include "common/DialogPub.h"

// The item bag: every good of the bag table in a grid with its count, a
// detail panel for the selected one and a button that buys one bundle of it
// for coins (the coin shop opens when coins are short). Reports
// backpack_closed, or closes itself without a listener.
class DialogBackpack : public DialogPub, public DialogListener {
public:
    static DialogBackpack* make(plat::Node* parent, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void on_close();
    void on_click_props(std::string id);
    void on_props_buy();
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    // Replaces the running scene by a level scene, as a level started from
    // the bag (no level-start dialog).
    void of_start_match3_do();

    std::string selected_props_id;

private:
    void of_build_grid();
    void of_refresh_bought_cell(const std::string& id, int bought);
};
