#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"
#include "engine/Types.h"

namespace plat {
namespace spine {
class SkeletonAnimation;
}
namespace ui {
class ScrollView;
}
}  // namespace plat
struct BabyClothes;

// The full-screen dress-up, named "dialog_baby_dressup": the baby, a tab per clothes type with the list
// of its clothes, save (all owned) or buy (paid in cash), the coin and cash
// counters, the next level's button and the baby's task icons. Clothes are
// tried on at once; what is not saved comes off again when the screen goes,
// whichever way it goes.
// With "BABY_CARE" in dialog_argument it opens on the care panel first:
// three care choices, of which only the one the baby wants can be bought.
// Short of cash it opens the level-start dialog with its less-money note.
// It tells nobody when it closes.
class DialogBabyDressup : public DialogPub, public DialogListener {
public:
    static constexpr const char* kLayout = "csb/csb_ui_baby_dressup/layer_baby_dressup.csb";
    static constexpr const char* kRowLayout = "csb/csb_ui_baby_dressup/node_baby_clothes.csb";

    // Made without parent (the caller adds it); null when its layout does not load.
    static DialogBabyDressup* create();

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void on_close();
    void on_dressup_save_click();
    void on_start_level();
    void on_add_coin_pub();
    void on_add_cash_pub();
    void on_hide();
    void on_show();
    void on_dressup_tag_click(const std::string& type);
    void on_cancel_dressup(const std::string& type);
    void on_baby_clothes_click(int index, const std::string& id);
    void on_baby_choices_buy_click(int index);

    void of_baby_dressup(const std::string& type);
    void of_tab_icon_current(const std::string& type);
    void of_scroll_view_update(const std::string& type);
    void of_dressup_place(const std::string& id);
    void of_clear_dressup_place(const std::string& type);
    void of_baby_dressup_sp(const std::string& id);
    int of_dressup_price() const;
    void of_dressup_ui_update();
    void of_dressup_current_update();
    void of_show_prompt_ui(const std::string& text);
    void of_baby_choices_update();
    void of_set_panel_care_ui(float dt);
    void of_baby_spine_update(int kind);
    void of_set_gold_ui();
    void clear_clothes();
    void onExit() override;
    // A not-owned item that cannot be bought now.
    static bool of_is_dressup_locked(const BabyClothes& item);
    static std::string of_get_tab_name(const std::string& type);

    int shown_price = 0;
    plat::Vec2 left_anchor;
    plat::ui::ScrollView* clothes_scroll_view = nullptr;
    plat::spine::SkeletonAnimation* baby_skeleton = nullptr;
    std::string current_tab;
    int selected_item_tag = -1;
    bool is_busy = false;
    plat::Node* layout = nullptr;  // kept here, not in the base: closing removes the screen at once

private:
    // The try-on outfit becomes the saved one again, and the babies show it.
    void put_saved_outfit_back();
    void open_level_start(bool less_money);
    void play_once(const char* act);
    plat::Node* item_row(int tag) const;
    void show_take_off(const std::string& type, bool show);
};
