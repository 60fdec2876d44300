#pragma once
#include <cstdint>

#include "common/DialogPub.h"

// Key packs for coins: 10, 30, 50, 100, 200 or 500 keys. Too few coins opens
// the shop over it. It reports nothing; removed at once.
class DialogKeyBoxBuy : public DialogPub {
public:
    static constexpr const char* kName = "DialogKeyBoxBuy";
    static DialogKeyBoxBuy* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    static DialogKeyBoxBuy* create();

    void of_init_ui() override;
    void on_close();
    void on_buy_key(int64_t keys, int64_t coins);

    // Keys for coins, the two in one save, the keys then shown over the
    // dialog; too few coins open the shop over it in the mode given. True when bought.
    static bool of_pay_keys(DialogPub* over, int64_t keys, int64_t coins, const char* shop_mode);
    // The layout's top, left and right nodes moved to the screen's edges.
    static void of_fit_edges(plat::Node* root);

private:
    void of_timing();
    bool closed_ = false;
};
