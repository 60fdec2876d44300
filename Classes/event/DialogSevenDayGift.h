#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"

// The login-streak gift: seven boxes for seven days in a row, today's one
// open. Take pays today's gift; double pays twice as much after a watched
// video. One gift a day: once today's is taken the dialog does not open
// again until tomorrow, and taking or doubling closes the other way. The
// gift shows in the gift dialog; 1 s after it closes the dialog reports
// seven_day_gift_closed without a sender and goes. Back does nothing.
// Removed at once.
class DialogSevenDayGift : public DialogPub, public DialogListener {
public:
    static constexpr const char* kName = "DialogSevenDayGift";
    static constexpr const char* kSaveFile = "pub_data_seven_day_gift";
    static constexpr const char* kVideo = "n_video_7days_double";
    // Null when today's gift was taken.
    static DialogSevenDayGift* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    // The streak day by the save and the host's dates: 1 with no save or a
    // broken streak, 0 when today's gift was taken, else the saved day + 1.
    static int64_t of_get_seven_day_number();
    // The gift of a day (1..7), doubled or not; day 7 of a festival day
    // adds unlimited lives.
    static std::string of_get_gift_text(int64_t day, bool festival, bool doubled);

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    void on_getit();
    void on_double();
    void of_award_do(bool doubled);
    void of_close_this();

    int64_t gift_day = 1;

private:
    void of_set_take_buttons(bool enabled);
    bool taking_ = false;
    bool granted_ = false;
    bool closed_ = false;
};
