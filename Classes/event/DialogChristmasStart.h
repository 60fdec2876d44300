#pragma once
#include <string>

#include "common/DialogPub.h"

// The winter festival's start notice. On a festival day its continue button
// pays the start gift once per festival year (remembered in the file
// "christmas_" + year + "award_start") and shows it in a red gift box;
// other days offer only the close button (also Back). Every answer of the
// gift dialog closes it. Closes with its timeline.
class DialogChristmasStart : public DialogPub, public DialogListener {
public:
    static constexpr const char* kName = "DialogChristmasStart";
    static constexpr const char* kStartGift =
        "coin_little,200;hammer,1;beforesame,1;beforelineline,1;life_unlimited,3;beforebombbomb,1";
    static DialogChristmasStart* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    // The flag file of the festival year of today (year 0 outside every window).
    static std::string of_get_flag_file();

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    void on_close();
    void on_continue();

private:
    bool continued_ = false;
    bool closed_ = false;
};
