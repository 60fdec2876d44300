#pragma once
#include <string>

#include "common/DialogPub.h"

// One help page: a race type's rules, the key boxes, the box tasks, the pass
// or (for any other type) the cash page. The opener puts the help type into
// dialog_argument; the page takes it and clears it. The pass page names the
// pass; the cup-rank page counts the cup-rank race down every second.
class DialogHelpSingle : public DialogPub {
public:
    std::string help_type;

    static DialogHelpSingle* make(plat::Node* parent, int z_order, DialogListener* listener);
    // The layout of a help type.
    static const char* of_layout_for(const std::string& type);

    void of_init_ui() override;
    void on_close();
    void of_times();
};
