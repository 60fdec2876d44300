#pragma once

#include "common/DialogPub.h"

// What the next award box of the current home area holds and how many more
// parts it asks for. Opened by the home bar's part progress button; it only
// reads the home progress (the home bar's box grants the award).
class DialogPartAward : public DialogPub {
public:
    static constexpr const char* kLayout = "csb/csb_ui_home/part_award/part_award.csb";
    static constexpr const char* kItemLayout = "csb/csb_ui_1080/pub_node_award_one.csb";

    static DialogPartAward* make(plat::Node* parent, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_close();
};
