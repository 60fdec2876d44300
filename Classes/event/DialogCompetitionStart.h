#pragma once
#include "common/DialogPub.h"

// The competition's start notice before a level. Continue (and Back) starts
// the competition, reports competition_start_continue without a sender and
// closes with its timeline. Nothing opens it while the competition's start
// test is false.
class DialogCompetitionStart : public DialogPub {
public:
    static constexpr const char* kName = "DialogCompetitionStart";
    static DialogCompetitionStart* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_continue();

private:
    bool continued_ = false;
};
