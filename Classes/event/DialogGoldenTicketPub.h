#pragma once
#include <string>

#include "common/DialogPub.h"

// The pass season notice: "golden_ticket_start" in dialog_argument
// announces a new season, "golden_ticket_end" says the season is over. Its
// start button starts a season when one may start and opens the pass
// dialog on the notice's parent; close and continue only close. It never
// calls its listener. Removed at once.
class DialogGoldenTicketPub : public DialogPub, public DialogListener {
public:
    static constexpr const char* kName = "DialogGoldenTicketPub";
    static DialogGoldenTicketPub* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    void on_close();
    void on_golden_start();
    void on_golden_continue();

    std::string notice_mode;

private:
    bool closed_ = false;
};
