// A booster's button in the level: its picture, count, lock and unlimited time.
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Clock.h"
#include "engine/Node.h"
#include "manager/ReduzMagic.h"

namespace {

int64_t now_second() { return plat::Clock::now(); }

// Accepts null, so the lookups below can pass their results straight in and a null node is
// skipped.
void set_visible(plat::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

// Picks the picture by node name: for an item named "x", only the child "magic_gaming_x" stays
// visible and its siblings are hidden. Does nothing while button_node is null.
void ReduzMagicOneCsb::of_init_gaming() {
    if (!button_node) return;
    plat::Node* normal = PUI::of_find_by_name(button_node, "node_magic_normal");
    plat::Node* selected = PUI::of_find_by_name(button_node, "node_magic_selected");
    if (normal) {
        const std::string shown = "magic_gaming_" + name;
        for (plat::Node* child : normal->getChildren()) child->setVisible(child->getName() == shown);
    }
    if (button_kind == 1 && selected) {
        PUI::of_create_movie_by_csb_repeatforever(
            selected, "csb/csb_effect1/effect_magic/csbeffect_magic_" + name + "_selected.csb", 0, 0, 1, 1);
    }
}

// Draws from the current fields and changes none of them, so call it again after count, a flag or
// time_end changes.
void ReduzMagicOneCsb::of_set_gaming_state() {
    if (!button_node) return;
    plat::Node* normal = PUI::of_find_by_name(button_node, "node_magic_normal");
    plat::Node* selected = PUI::of_find_by_name(button_node, "node_magic_selected");
    plat::Node* add = PUI::of_find_by_name(button_node, "sp_magic_add");
    plat::Node* frame = PUI::of_find_by_name(button_node, "sp_magic_count_frame");
    plat::Node* lock = PUI::of_find_by_name(button_node, "sp_lock");
    plat::Node* touch = PUI::of_find_by_name(button_node, "button_magic_for_touch");
    plat::Node* unlimited = PUI::of_find_by_name(button_node, "sp_magic_count_unlimited");

    // Start from everything hidden, because the branches below mostly just turn nodes on; without
    // this, marks of the previous state would remain.
    for (plat::Node* node : {normal, selected, add, frame, lock, unlimited}) set_visible(node, false);
    set_visible(touch, true);
    PUI::of_find_by_name_textbmfont_set_text(button_node, "label_magic_count", PF::tostring(count));
    PUI::of_find_by_name_textbmfont_set_text(button_node, "label_magic_unlimited_left",
                                             of_get_unlimited_left_time_string());

    if (button_kind == 1) {
        if (selected) set_visible(PUI::of_find_by_name(selected, "sp_selected"), false);
        if (is_gaming_allowed) {
            if (is_selected) {
                set_visible(selected, true);
                // Lifts the selected button over siblings with a lower order; the unselected
                // branch puts it back to 0.
                button_node->setLocalZOrder(9);
            } else {
                set_visible(normal, true);
                button_node->setLocalZOrder(0);
            }
            set_visible(count >= 1 ? frame : add, true);
        } else {
            set_visible(lock, true);
            // The touch node was shown above for every state, so a locked button has to hide it
            // again.
            set_visible(touch, false);
        }
    } else if (button_kind == 2) {
        if (is_select_allowed) {
            set_visible(normal, true);
            // Unlimited time comes before selection and count here. The end second is included:
            // with time_end 1000 the mark shows at 1000, and at 1001 the next checks decide.
            if (time_end >= now_second()) {
                set_visible(unlimited, true);
            } else if (is_selected) {
                set_visible(selected, true);
            } else {
                set_visible(count >= 1 ? frame : add, true);
            }
        } else {
            set_visible(lock, true);
            set_visible(touch, false);
        }
    }
}
