#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"

namespace plat::spine {
class SkeletonAnimation;
}

// The baby's look: the white boy ("role_boy_white") or the black girl
// ("role_girl_black"), side by side in the saved outfit, playing little acts.
// Ok stores the look under "spine_baby_skin_name" and makes the baby
// skeleton data follow it; close keeps the stored look (writing
// "role_girl_white" over any other than the girl's). Both report
// baby_chosen (no sender) to the listener, then close.
class DialogBabySelect : public DialogPub, public DialogListener {
public:
    static constexpr const char* kLayout = "csb/csb_ui_baby_dressup/layer_baby_select.csb";

    // Null when the layout does not load: the dialog then closes as its
    // close button would.
    static DialogBabySelect* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    ~DialogBabySelect() override;

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void on_baby_ok();
    void on_baby_select_1();
    void on_baby_select_2();
    void on_close();
    void of_create_baby_spine();
    void baby_update(float dt);
    // The act once, then "idle_normal" looping.
    static void of_set_spine_action(plat::spine::SkeletonAnimation* skeleton, const std::string& act);
    // A random act, drawn as the timer step draws it.
    static std::string get_spine_name();
    // The saved outfit's hair follows the look (the girl's "baby_hair_7",
    // else "baby_hair_1"); nothing is saved. Nothing calls it.
    static void of_set_baby_dressup(const std::string& look);

    std::string selected_skin;
    int32_t baby_ticks_1 = 9;
    int32_t baby_ticks_2 = 6;
    plat::Node* layout = nullptr;  // kept here, not in the base: closing removes the dialog at once

private:
    void select(const std::string& look);
    void tell_and_close();
    plat::spine::SkeletonAnimation* preview(const char* name) const;
};
