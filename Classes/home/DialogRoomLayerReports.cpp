/*
 * Links the room layer with the map scene, the stored click areas and the scroll view. Interface
 * requests travel as action codes to a listener node found by name in the running scene. Click
 * areas make a round trip through one text file: saving writes each panel's corners in the area
 * layout's space, and loading turns the lines back into click_area_list entries for the touch
 * code. The remaining methods read StoryManager's part list, to tell whether an area is open or to
 * scroll to the current task.
 */
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ui/Layout.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

// Sends the code to the running map scene; the tracker hears the error text
// when no map scene runs (a late callback while a level plays).
void report_to_map_scene(DialogAction code, const char* error) {
    plat::Node* scene = plat::Director::getInstance()->getRunningScene();
    // The cast also gives null for a node of that name that is no DialogListener, so that case is
    // tracked like a missing scene.
    auto* map = dynamic_cast<DialogListener*>(PUI::of_find_by_name(scene, DialogRoomLayer::kMapSceneLayerName));
    if (map) {
        map->doDialogAction(nullptr, code);
        return;
    }
    g->of_track_function(error);
}

// "x,y" with one decimal each, as "%0.1f" writes them.
std::string pair_text(const plat::Vec2& p) {
    // A float in fixed notation with one decimal needs at most 42 characters, so 60 for each
    // number and the comma fit. (12.34, -5) becomes "12.3,-5.0".
    char buffer[128];
    char* end = std::to_chars(buffer, buffer + 60, static_cast<double>(p.x), std::chars_format::fixed, 1).ptr;
    *end++ = ',';
    end = std::to_chars(end, end + 60, static_cast<double>(p.y), std::chars_format::fixed, 1).ptr;
    return std::string(buffer, static_cast<size_t>(end - buffer));
}

// Decimal integer of a field, as atoi reads it (0 when there is none, or
// beyond 32 bits).
int32_t field_int(const std::string& text) {
    return static_cast<int32_t>(read_number(text, INT32_MIN, INT32_MAX, 0, "DialogRoomLayer: click point"));
}

}  // namespace

void DialogRoomLayer::of_set_room_ui_hide() { report_to_map_scene(room_ui_hide, "error_of_set_room_ui_hide"); }
void DialogRoomLayer::of_set_room_ui_show() { report_to_map_scene(room_ui_show, "error_of_set_room_ui_show"); }
void DialogRoomLayer::of_set_room_ui_layout_hide() {
    report_to_map_scene(room_layout_hide, "error_of_set_room_ui_layout_hide");
}
void DialogRoomLayer::of_set_room_ui_layout_show() {
    report_to_map_scene(room_layout_show, "error_of_set_room_ui_layout_show");
}
void DialogRoomLayer::of_set_money3_show() { report_to_map_scene(room_money3_show, "error_of_set_money3_show"); }

void DialogRoomLayer::of_set_money3_using() { g->magic->cash_using = 0; }

void DialogRoomLayer::of_set_room_button_state(bool enabled) {
    plat::Node* layout = of_area_layout();
    if (!layout) return;
    PUI::of_find_by_name_set_enable(layout, "button_living_room", enabled);
    PUI::of_find_by_name_set_enable(layout, "button_yacht", enabled);
}

// One bought part is enough to open an area; an area without parts in the list stays locked.
// of_get_route_point filters its routes with this.
bool DialogRoomLayer::of_map_area_unlock(const std::string& part_area_id) const {
    for (const PartConfig& part : StoryManager::getInstance()->area_part_list) {
        if (part.part_is_buyed && part.part_area_id == part_area_id) return true;
    }
    return false;
}

// Writes one line of eleven fields for each panel: name, position pair and four corner pairs.
// Without the click panel or the area layout, the text handed to the save is empty.
void DialogRoomLayer::of_save_pointdata(plat::Node* layout) {
    std::string text;
    plat::Node* panel = layout ? layout->getChildByName("panel_click") : nullptr;
    plat::Node* target = of_area_layout();
    if (panel && target) {
        const std::vector<plat::Node*> children = panel->getChildren();
        // The text building touches no node: the area's transform holds for every corner.
        const plat::AffineTransform to_target = target->getWorldToNodeTransform();
        for (plat::Node* child : children) {
            // Only layout panels are click areas; anything else drawn in the
            // panel is passed over.
            if (!dynamic_cast<plat::ui::Layout*>(child)) {
                plat::logWarning("DialogRoomLayer: '%s' in panel_click is not a panel", child->getName().c_str());
                continue;
            }
            const plat::Size s = child->getContentSize();
            // The corners go round the outline, each next to its neighbour; IsPointInQuad depends
            // on this order.
            const plat::Vec2 corners[] = {{0, 0}, {0, s.height}, {s.width, s.height}, {s.width, 0}};
            text += child->getName() + "," + pair_text(child->getPosition());
            const plat::AffineTransform to_world = child->getNodeToWorldTransform();
            for (const plat::Vec2& c : corners) text += "," + pair_text(to_target.apply(to_world.apply(c)));
            text += "\n";
        }
    }
    PF::save_string(kClickPointFile, text);
}

// Appends to click_area_list without emptying it, so a reload needs a cleared list.
void DialogRoomLayer::of_load_click_point() {
    for (const std::string& line : PF::spilt(PF::read_string(kClickPointFile), "\n")) {
        const std::vector<std::string> f = PF::spilt(line, ",");
        if (f.size() < 11) continue;
        PartData data;
        data.node_name = f[0];
        data.x = field_int(f[1]);
        data.y = field_int(f[2]);
        // i takes 3, 5, 7 and 9, which gives four corners in stored order; fields after the
        // eleventh are ignored.
        for (size_t i = 3; i + 1 < 11; i += 2) data.corners.emplace_back(field_int(f[i]), field_int(f[i + 1]));
        click_area_list.push_back(data);
    }
}

void DialogRoomLayer::of_move_scroll_view_point() {
    StoryManager* m = StoryManager::getInstance();
    const std::vector<std::string> tasks = m->task_id_list;
    if (tasks.empty()) return;
    for (const PartConfig& part : m->area_part_list) {
        // The first task in the list decides, and it scrolls only if its part lies in the "map"
        // area.
        if (part.part_id != tasks.front() || part.area_id != "map") continue;
        const std::string marker = part.part_node_name + (part.part_node_number > 1 ? "_0_c" : "_c");
        plat::Node* node = PUI::of_find_by_name(of_area_layout(), marker);
        plat::ui::ScrollView* scroll = of_scroll_view();
        if (node && scroll) {
            const plat::Vec2 p = node->getPosition();
            // The vertical percentage is turned round, so a higher y gives a smaller value. A
            // marker at (3840, 1320) gives 5400 / 10800 and 3000 / 6000, hence 50 and 50.
            scroll->jumpToPercentBothDirection(
                plat::Vec2((p.x + 1560) / 10800 * 100, 100 - (p.y + 1680) / 6000 * 100));
        }
        return;
    }
}
