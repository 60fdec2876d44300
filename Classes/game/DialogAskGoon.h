#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"

// The continue offer after a lost level. Its layout root is named
// "dialog_continue_csb". It sells extra moves or time for coins (granted
// 0.5 s after the payment; from the second offer of an attempt on with one
// bomb), the same for a rewarded video, or the win itself for coins, and
// gives 30 free coins once for another video. It reports continue_granted
// (dialog_argument then holds the bonus tag), jump_bought or
// continue_declined; the first close press shows what quitting loses, when
// it loses something.
class DialogAskGoon : public DialogPub, public DialogListener {
public:
    static DialogAskGoon* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void on_exit();
    void on_goon_coin();
    void on_goon_video();
    void on_jump();
    void on_freecoins();
    void on_wait();
    void on_goon_video_waiting();
    void on_freecoins_waiting();

    bool loss_info_shown = false;
    bool choice_made = false;
    int64_t continue_price = 0;
    int64_t jump_price = 0;
    std::string bonus_tag;
    std::string reason;  // the failure reason the opener gave
    // Takes the price off the coins and saves; with too few coins opens the
    // shop instead and gives false.
    bool of_pay(int64_t price);

    // Coins are paid and the continue waits to be granted: closing now
    // would lose both, so the close button waits too.
    bool grant_pending = false;
};
