#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"

// Shows goods: a gift box over a turning light, up to seven icons with their
// counts, and one button that opens the box (when it waits for a touch) and
// then sends the goods off and closes. The award text comes in
// dialog_argument; "NEED_BOX_TOUCH:" in front keeps the box closed until the
// first tap, and "HAVE_AWARD" in front (after it) shows goods the caller has
// granted already; otherwise the dialog grants them when it is built.
// Reports gift_show_closed, or closes itself without a listener.
class DialogGiftShow : public DialogPub {
public:
    // Adds the coins to the wallet, saves it and shows them in the gift
    // dialog on the parent at z 999; the dialog (null when it does not load:
    // the coins are in all the same).
    static DialogGiftShow* of_grant_coins(plat::Node* parent, int64_t coins);
    static DialogGiftShow* make(plat::Node* parent, int z_order, DialogListener* listener);
    static DialogGiftShow* create();

    void of_init_ui() override;
    void on_button_close();
    void of_do_open_box();
    void on_button_close_do();

    std::string award_text;
    bool box_opened = true;
    bool closing = false;
};
