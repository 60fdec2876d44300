#pragma once
#include <string>

#include "common/DialogPub.h"

// Sells one pack of the item named in dialog_argument for coins. A stand-in
// until the level entry screens are built: buy pays the pack's price when
// the coins suffice and reports booster_bought without a sender (the dialog
// stays); close (and Back) reports buy_booster_closed.
class DialogBuyMagic : public DialogPub {
public:
    static DialogBuyMagic* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_buy_magic();

    std::string magic_name;
};
