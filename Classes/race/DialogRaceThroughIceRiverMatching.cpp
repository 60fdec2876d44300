/*
 * Plays a fixed count of joining players and then leads into the ice river. update_palyer_number
 * drives the count by scheduling its own next step, and the last step brings up the continue
 * button. on_continue enters the race and puts the river on top as a child, with this dialog as
 * its listener. When the river reports that it closed, doDialogAction closes it and passes the
 * report on, so the two dialogs go in that order.
 */
#include "race/DialogRaceThroughIceRiverMatching.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"
#include "race/DialogRaceRank.h"
#include "race/DialogRaceThroughIceRiver.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

constexpr int kSteps = 28;
// Entry step - 1 holds the count for a step, so step 4 shows 13. The steps also number the head
// nodes: a change of kSteps needs as many entries here and matching head_icon nodes in the layout.
const int kShown[kSteps] = {2,  3,  8,  13, 19, 24, 30, 37, 41, 44, 46, 50, 53, 56,
                            59, 61, 65, 68, 71, 75, 77, 81, 85, 88, 90, 94, 97, 100};
const char kRiverName[] = "dialog_race_through_ice_river";

std::string head_name(int i) { return "head_icon_" + std::to_string(i); }

}  // namespace

DialogRaceThroughIceRiverMatching* DialogRaceThroughIceRiverMatching::make(plat::Node* parent, int z_order,
                                                                           DialogListener* listener) {
    return make_laid_out_dialog<DialogRaceThroughIceRiverMatching>(parent, z_order, listener);
}

int DialogRaceThroughIceRiverMatching::of_shown_at(int step) {
    // Steps outside 1 to 28 give 0 instead of reading past the table.
    return step >= 1 && step <= kSteps ? kShown[step - 1] : 0;
}

void DialogRaceThroughIceRiverMatching::of_init_ui() {
    if (!of_init_layout("csb/csb_ui_1080/race/through_ice_river_matching.csb", 60, 45)) return;
    dialog_kit::on_click(root, "button_continue", [this] { on_continue(); });
    // Back does nothing here: it is kept from the start dialog below.
    of_add_key_listener("", nullptr);
    if (plat::Node* heads = PUI::of_find_by_name(root, "node_head_icon")) {
        // Head 0 gets the player's own picture and the others a random one from 00 to 70, so
        // pictures can repeat. The count reveals heads from 1 on and does not touch head 0.
        for (int i = 0; i <= kSteps; ++i) {
            auto* head = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(heads, head_name(i)));
            if (!head) continue;
            // Holds an icon name of up to 44 characters beside the folder, the extension and the
            // closing zero; snprintf cuts a longer one.
            char picture[64];
            if (i == 0) std::snprintf(picture, sizeof picture, "baby/user_icon/%s.png", g->player_icon.c_str());
            else std::snprintf(picture, sizeof picture, "baby/user_icon/user_icon_%02d.png", std::rand() % 71);
            PUI::of_sprite_set_texture(head, picture);
        }
    }
    of_box_light_effect();
    dialog_kit::after(this, 0.1f, [this] { update_palyer_number(1); });
}

void DialogRaceThroughIceRiverMatching::update_palyer_number(int step) {
    if (step > kSteps) return;
    int shown = of_shown_at(step);
    if (step < kSteps) {
        // Each step sets up the next one, so the chain ends by itself at step 28, where this
        // branch is not taken.
        dialog_kit::after(this, 0.1f, [this, step] { update_palyer_number(step + 1); });
        g->play_sound("music/sound_fantasy_space_avatar_appears.mp3");
    } else {
        PUI::of_find_by_name_set_visible(this, "trans_language_click_continue", true);
        if (plat::Node* button = PUI::of_find_by_name_set_visible(this, "button_continue", true))
            if (auto* b = dynamic_cast<plat::ui::Button*>(button)) b->setEnabled(true);
        g->play_sound("music/sound_fantasy_space_match100.mp3");
        // The light is only an effect: the count reaches 100 without it.
        if (auto* light = DialogRaceRank::of_add_skeleton(PUI::of_find_by_name(this, "node_light_spine2"),
                                                          "spine/ui/ui_ice_river_light", "spine_light_effect2", 0))
            light->setAnimation(1, "animation", false);
        if (plat::Node* label = PUI::of_find_by_name(this, "label_player"))
            label->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 1.2f), plat::ScaleTo::create(0.1f, 1.0f)));
        // Keeps the final text at 100/100 even if the last entry of the table is changed.
        shown = 100;
    }
    if (plat::Node* heads = PUI::of_find_by_name(this, "node_head_icon"))
        PUI::of_find_by_name_set_visible(heads, head_name(step), true);
    PUI::of_find_by_name_text_set_text(this, "label_player", std::to_string(shown) + "/100");
}

void DialogRaceThroughIceRiverMatching::of_box_light_effect() {
    plat::Node* holder = PUI::of_find_by_name(this, "node_light_spine");
    if (auto* light = DialogRaceRank::of_add_skeleton(holder, "spine/ui/ui_the_charts_light_effect",
                                                      "spine_light_effect", 0)) {
        holder->setScale(1.5f);
        light->setAnimation(1, "gold_certificate_light_effect", true);
    }
}

void DialogRaceThroughIceRiverMatching::on_continue() {
    g->play_click();
    // A second tap while the river is up opens nothing more.
    if (getChildByName(kRiverName)) return;
    if (g->race_through_ice_river) g->race_through_ice_river->of_entry_race();
    // Must be set before create, since the river takes its open_mode from this argument.
    g->dialog_argument = "show";
    DialogRaceThroughIceRiver* river = DialogRaceThroughIceRiver::create();
    if (!river) {
        // Clears the argument so that a later dialog does not pick up "show", then acts as if the
        // river had opened and closed, so the caller still gets its report.
        g->dialog_argument.clear();
        doDialogAction(nullptr, race_dialog_closed);
        return;
    }
    river->listener = this;
    river->parent = this;
    // The name is what the check at the top of this method looks for, so both must use kRiverName.
    addChild(river, 999, kRiverName);
}

// A null sender is allowed, as on_continue passes one when the river cannot be made. Codes other
// than race_dialog_closed close the sender and leave this dialog open.
void DialogRaceThroughIceRiverMatching::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    if (code != race_dialog_closed) return;
    if (listener) listener->doDialogAction(this, race_dialog_closed);
    else of_close_dialog();
}
