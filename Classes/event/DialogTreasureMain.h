#pragma once
#include "common/DialogPub.h"

// The treasure streak as a dog on a row of ten level buttons: the buttons
// passed are off, the dog stands at the streak's button and, after a won
// level ("NEED_PLAY_MOVE" in dialog_argument), walks there from the one
// before. Close and start report treasure_closed with the dialog as sender;
// without a listener the dialog closes itself. Removed at once.
class DialogTreasureMain : public DialogPub {
public:
    static constexpr const char* kName = "DialogTreasureMain";
    static DialogTreasureMain* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void on_close();
    void on_continue();

private:
    void of_place_dog(const std::string& argument);
    bool closed_ = false;
};
