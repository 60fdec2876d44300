// The level-start dialog's three pre-level boosters and the hint given
// after repeated failures.
#include <cstdlib>

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ui/Button.h"
#include "game/DialogBuyMagic.h"
#include "game/DialogSelect.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char* const kBoosters[] = {"beforebombbomb", "beforesame", "beforelineline"};
const char* const kHintOrder[] = {"beforelineline", "beforebombbomb", "beforesame"};
const char kHand[] = "csb_hand_click";

// Points each booster at its button node of the dialog.
void set_button_nodes(plat::Node* dialog) {
    // Each node's name is the prefix plus the booster's, such as "node_magic_beforesame", looked
    // up inside "node_magic" alone.
    plat::Node* holder = PUI::of_find_by_name(dialog, "node_magic");
    for (const char* name : kBoosters)
        g->magic->of_get_magic(name).button_node = PUI::of_find_by_name(holder, std::string("node_magic_") + name);
}

}  // namespace

void DialogSelect::of_init_magic() {
    if (!g->magic) return;
    set_button_nodes(this);
    // Node and kind are in place for the three boosters before of_init_gaming runs on them.
    for (const char* name : kBoosters) g->magic->of_get_magic(name).button_kind = 2;
    for (const char* name : kBoosters) g->magic->of_get_magic(name).of_init_gaming();
    for (const char* name : kBoosters) {
        plat::Node* button_node = g->magic->of_get_magic(name).button_node;
        const std::string booster = name;
        dialog_kit::on_click(button_node, "button_magic_for_touch", [this, booster] { on_magic(booster); });
        g->of_set_button_touch_effect(button_node, "button_magic_for_touch", "magic_gaming_" + booster, "");
    }
    of_refresh_magic();
    dialog_kit::after(this, 1.0f, [this] { of_refresh_magic_timing(); });
}

void DialogSelect::on_magic(const std::string& name) {
    if (!g->magic) return;
    ReduzMagicOneCsb& item = g->magic->of_get_magic(name);
    // Unlimited boosters take no press here; on_play settles them through
    // of_set_select_doing_by_unlimited.
    if (!item.is_select_allowed || item.of_is_unlimited()) return;
    if (item.is_selected) {
        // Selecting and deselecting change the flag alone; the count is not touched here.
        item.is_selected = false;
    } else {
        if (plat::Node* hand = PUI::of_find_by_name(this, kHand)) hand->removeFromParent();
        // With none in stock the shop opens and the booster stays unselected. The purchase comes
        // back through doDialogAction, which refreshes the count, and selecting takes another
        // press.
        if (item.count < 1) {
            g->dialog_argument = name;
            DialogBuyMagic::make(this, 990, this);
            return;
        }
        item.is_selected = true;
    }
    of_refresh_magic();
}

void DialogSelect::of_refresh_magic() {
    if (!g->magic) return;
    for (const char* name : kBoosters) g->magic->of_get_magic(name).of_set_gaming_state();
}

void DialogSelect::of_refresh_magic_timing() {
    // Found by name in the running scene; when it is gone the chain of one-second calls ends here.
    plat::Node* dialog = dialog_kit::in_running_scene("dialog_select_magic_doing");
    if (!dialog || !g->magic) {
        g->of_track_function("error_dialog_select_node_null");
        return;
    }
    // Pointed anew on each tick, so the refresh works on the dialog in the scene even if the
    // boosters' nodes were changed meanwhile.
    set_button_nodes(dialog);
    of_refresh_magic();
    dialog_kit::after(this, 1.0f, [this] { of_refresh_magic_timing(); });
}

void DialogSelect::of_show_magic_hint() {
    // Due at 3, 6, 9 failures and so on; 4 or 5 give nothing.
    if (g->level_fail_count < 3 || g->level_fail_count % 3 != 0 || !g->magic) return;
    const std::string name = kHintOrder[std::rand() % 3];
    // The hand appears only for a booster in stock, while the message comes either way. Nothing is
    // selected for the player.
    if (g->magic->of_get_magic(name).count >= 1) of_play_auto_selected_hand(name);
    booster_hint_shown = true;
    if (plat::Node* message = PUI::of_create_message_top(this, "text_tryusemagic")) g->of_set_ui_by_country(message);
}

void DialogSelect::of_play_auto_selected_hand(const std::string& name) {
    ReduzMagicOneCsb& item = g->magic->of_get_magic(name);
    if (!item.is_select_allowed) return;
    plat::Node* spot = PUI::of_find_by_name(item.button_node, "node_hand_effect");
    if (plat::Node* hand =
            PUI::of_create_movie_by_csb_repeatforever(spot, "csb/csb_symbol/help_hand/hand_click.csb", 0, 0, 1, 1)) {
        hand->setName(kHand);
        // The hand removes itself after 3 seconds unless on_magic took it away first; the
        // highlighted panel stays.
        hand->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::RemoveSelf::create()));
    }
    PUI::of_find_by_name_set_visible(this, "panel_important_show", true);
}
