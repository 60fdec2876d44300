#pragma once
#include <string>

#include "common/DialogPub.h"
#include "engine/ui/ScrollView.h"
#include "story/StoryPub.h"

// The shop list of the current area's parts that have a second look: a
// card per part with that look's name and icon and the part's price, or
// the mark that the part already wears a chosen look. A press on an open
// card asks the home scene (its story listener) to show that part. No
// screen of the game opens it.
class DialogStoryShop : public DialogPub, public StoryPub {
public:
    static constexpr const char* kLayout = "csb/csb_ui_home/skin_shop/skin_shop.csb";
    static constexpr const char* kCardLayout = "csb/csb_ui_home/skin_shop/node_goods.csb";

    void of_init_ui() override;
    void on_close();
    void onScroll(plat::Ref* sender, plat::ui::ScrollView::EventType type);
    void on_click(const std::string& part_id);
    void on_help() {}
    void of_load_award() {}
    void of_save_award() {}
    void on_shop_award(int /*index*/) {}

    bool is_click_enable = true;
};
