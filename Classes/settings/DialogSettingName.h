#pragma once
#include <string>

#include "common/DialogPub.h"
#include "engine/ui/EditBox.h"
#include "story/StoryPub.h"

// The player's name and head picture. The name box takes the bytes 48 to 122
// ("0" to "z") but the delimiters of the save texts, up to 15 characters; the list shows the 73 head pictures, five to
// a row. OK stores both in the manager and their two save files, tells the
// tracker, copies them into the player's entry of every race and reports
// player_name_changed to a listener; close keeps everything as it was.
class DialogSettingName : public DialogPub, public StoryPub, public plat::ui::EditBoxDelegate {
public:
    std::string last_text;       // the box's text as last accepted by the filter
    std::string chosen_picture;  // starts as the player's picture
    int list_height = 3000;
    plat::ui::EditBox* edit_box = nullptr;

    static constexpr int kHeadCount = 73;

    static DialogSettingName* make(plat::Node* parent, int z_order, DialogListener* listener);
    // The picture name of head index 0..72; "" outside.
    static std::string of_head_name(int index);
    // A name the box accepts: bytes 48 to 122, none of them a delimiter of
    // the save and request texts.
    static bool of_is_name_text(const std::string& text);

    void of_init_ui() override;
    void on_close();
    void on_ok();
    void on_head_icon(const std::string& name, long index, bool scroll);
    // Pops up "sp_help_page" saying the name is empty, or not available.
    void of_help_page(const std::string& name);

    void editBoxEditingDidBegin(plat::ui::EditBox* box) override;
    void editBoxTextChanged(plat::ui::EditBox* box, const std::string& text) override;
    void editBoxReturn(plat::ui::EditBox* box) override;
};
