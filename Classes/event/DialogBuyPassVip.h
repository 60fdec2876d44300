#pragma once
#include <string>

#include "common/DialogPub.h"

// The VIP track's own purchase dialog (store product "buypassvip"). The
// game buys the track through the shop instead; nothing opens this one.
// It reports pass_buy_closed when closed and pass_bought (itself as the
// sender) after a purchase of its product is confirmed. A purchase the
// host never answers counts as failed after 5 minutes of game time; the
// wallet still grants a confirmation that comes later.
class DialogBuyPassVip : public DialogPub, public DialogListener {
public:
    static constexpr const char* kName = "DialogBuyPassVip";
    static DialogBuyPassVip* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    void on_close();
    void on_buy();
    void on_buy_end();

    std::string product_key;

private:
    int buying_index_ = -1;  // the store row being bought; -1 when none
    double waited_ = 0;      // seconds of game time the purchase has waited
    bool closed_ = false;
};
