#pragma once
#include "common/DialogPub.h"

// The big spin's wheel: the slot is drawn when the dialog opens; play turns
// the wheel for 8 s onto it, pays the slot once (the biggest prize in coins)
// and raises the grade, and the close button comes 1.5 s later. Close (and
// Back, while the button shows) reports big_spin_play_closed without a
// sender and closes with its timeline. One dialog serves one spin; it does
// not open without a complete wheel.
class DialogBigSpinPlay : public DialogPub, public DialogListener {
public:
    static constexpr const char* kName = "DialogBigSpinPlay";
    static DialogBigSpinPlay* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    void of_set_text_by_grade();
    void on_bigspin_play();
    void on_spin_end();
    void on_spin_end_award();
    void on_bigspin_close();

    int award_index = -1;

private:
    bool spun_ = false;
    bool paid_ = false;
    bool closed_ = false;
};
