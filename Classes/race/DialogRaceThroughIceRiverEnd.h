#pragma once
#include <cstdint>

#include "common/DialogPub.h"

// The reward of a won ice-river race: the race's coin share is granted once
// as the dialog opens and counted up on screen, with the heads of the other
// players who crossed. Continue flies the coins, in chunks of a tenth, into
// the coin counter and then reports race_dialog_closed.
class DialogRaceThroughIceRiverEnd : public DialogPub, public DialogListener {
public:
    int64_t coin_shown = 0;  // the coin counter, the wallet's coins before the grant
    int32_t award_count = 0; // count of the last item granted; 0 for nothing

    static DialogRaceThroughIceRiverEnd* create();

    void of_init_ui() override;
    void on_close();
    void update_coin(int value);
    void of_show_close_button();
    void of_coin_light_effect();
    void of_box_light_effect();
    void of_race_award_succ();
    void of_play_add_cash(int amount);
    void of_play_add_cash_begin(long value);
    void of_play_add_cash_end(long value);
    void doDialogAction(DialogPub* sender, DialogAction code) override;
};
