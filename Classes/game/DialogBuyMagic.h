#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"

// Sells packs of the booster named in dialog_argument for coins. It stays
// open after a purchase, reporting booster_bought (no sender) for each, and
// reports buy_booster_closed when closed. With too few coins it opens the
// coin shop over itself and sells nothing.
class DialogBuyMagic : public DialogPub {
public:
    static DialogBuyMagic* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_close();
    void on_buy_magic();

    std::string item_name;
    int64_t pack_size = 0;
    int64_t pack_price = 0;
};
