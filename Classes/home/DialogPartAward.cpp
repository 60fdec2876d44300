/*
 * Works out from the area's configuration and its count of built parts which award box comes next,
 * then writes the missing parts and lays out the goods on a shelf. All of this happens in one pass
 * of of_init_ui, and no result is stored, so the dialog shows the state at the moment it was
 * opened. The close button and the key listener both end in on_close.
 */
#include "home/DialogPartAward.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/LayoutLoader.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

DialogPartAward* DialogPartAward::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_dialog<DialogPartAward>(parent, z_order, listener);
}

void DialogPartAward::of_init_ui() {
    if (!of_init_layout(kLayout, 60, 60)) return;
    if (plat::Node* corner = PUI::of_find_by_name(root, "node_ui_up_and_left")) {
        corner->setPositionX(root->convertToNodeSpace(plat::Vec2(g->wide_margin, 0)).x);
        if (plat::Node* up = corner->getParent()) {
            // The visible size is a screen position, so it is converted into the parent's space
            // before it can serve as the node's own.
            corner->setPositionY(up->convertToNodeSpace(plat::Vec2(g->visible_size.width, g->visible_size.height)).y);
        }
    }
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });

    StoryManager* m = StoryManager::getInstance();
    const int64_t built = m->of_area_part_count();
    const AreaConfig a = m->get_area_data(m->area_id);
    const int64_t s = a.award_box_state;
    const int64_t b = a.award_box_number;
    // s counts the boxes already taken, so there is no next box once it reaches b. The close
    // handlers are set up before this return, so the dialog can still be closed.
    if (s >= b) return;
    std::string goods = a.award_content_1;
    int64_t need = a.part_number_1;
    int64_t done = built;
    // On the map each box holds award_content_1 and asks for part_number_1 parts, counted from the
    // previous box. With 10 per box, 2 taken and 27 built, done is 7 and 3 are missing. The last
    // box asks for what remains: with 4 boxes and 45 parts it needs 45 - 30 = 15.
    if (a.area_id == "map") {
        done = built - a.part_number_1 * s;
        if (s == b - 1) need = a.area_part_all_number - a.part_number_1 * s;
    } else if (s == 1) {
        goods = a.award_content_2;
        need = a.part_number_2;
        done = built - a.part_number_1;
    } else if (s == 2) {
        goods = a.award_content_3;
        need = a.part_number_3;
        done = built - (a.part_number_1 + a.part_number_2);
    }
    // A box whose parts are all built asks for none more (never a negative count).
    std::string text = g->of_get_string_by_language("trans_language_tasks2");
    PF::replaceall(text, "%d", PF::tostring(static_cast<long long>(std::max<int64_t>(0, need - done))));
    PUI::of_find_by_name_text_set_text(root, "trans_language_tasks2", text);

    plat::Node* shelf = PUI::of_find_by_name(root, "sp_award_bg");
    const std::vector<struct_award_info> items = g->magic->of_parse_award_string(goods);
    for (size_t i = 0; i < items.size() && shelf; ++i) {
        plat::Node* item = plat::LayoutLoader::createNode(kItemLayout);
        if (!item) continue;
        g->of_set_ui_by_country(item);
        // The place follows the index, 115, 235, 355 and so on, so an item whose layout fails to
        // load leaves a gap.
        item->setPosition(115 + 120 * static_cast<float>(i), 120);
        shelf->addChild(item);
        PUI::of_find_by_name_textbmfont_set_text(item, "label_count", items[i].of_get_count_string_with_x());
        if (plat::Node* icon = PUI::of_find_by_name(item, "node_icon")) {
            icon->setScale(0.7f);
            PUI::of_create_sprite_by_position(icon, 0, 0, items[i].of_get_award_png(), 1);
        }
    }
}

void DialogPartAward::on_close() { of_close_dialog(); }
