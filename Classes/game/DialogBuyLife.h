#pragma once
#include "common/DialogPub.h"

// Refills the lives to the maximum for 900 coins. It shows the lives and the
// time to the next life, refreshed every 0.2 s, sends no code and closes
// itself; with too few coins it opens the coin shop over itself.
class DialogBuyLife : public DialogPub {
public:
    static constexpr int64_t kPrice = 900;

    static DialogBuyLife* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void of_timing();
    void on_close();
    void on_buy();

private:
    bool closed_ = false;
};
