/*
 * Lets a developer look at part artwork without playing the story. The space key rebuilds the
 * preview from the config file, and the other keys work once that has happened. With no area path
 * it shows the skeletons of one new part at a time on an empty canvas; with one it loads the area,
 * places the old parts and can play the new parts step by step. The lists test_old_parts and
 * test_new_parts carry the config to the drawing methods, which reuse the room's normal builders
 * where they can.
 */
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "home/DialogRoomLayer.h"
#include "home/HomeNodes.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryManager.h"

// The part preview tool: a developer's check of part artwork against an
// area, driven by keys and a list of parts in "config/test_part_config.txt".

namespace {

const char kConfigFile[] = "config/test_part_config.txt";
// Both button_init_room_ui and show_spine_create find the canvas by this name.
const char kCanvasName[] = "node_part";
const char kRoleKey[] = "of_update_role";

StoryManager* story() { return StoryManager::getInstance(); }

bool exists(const std::string& file) { return plat::FileUtils::getInstance()->isFileExist(file); }

// Text that does not start with a number reads as 0, which as a skin index means the first skin.
int field(const std::string& text) { return std::atoi(text.c_str()); }

// The lines of a record, cut at ","; lines with fewer fields are skipped.
std::vector<std::vector<std::string>> records(const std::string& text, const std::string& key, size_t fields) {
    std::vector<std::vector<std::string>> out;
    const std::string value = PF::key_format(text, key);
    if (value.empty()) return out;
    for (const std::string& line : PF::spilt(value, "\n")) {
        std::vector<std::string> f = PF::spilt(line, ",");
        // With two fields asked for, "a,1" is kept and "a" is dropped; fields beyond the number
        // asked for are kept too.
        if (f.size() >= fields) out.push_back(std::move(f));
    }
    return out;
}

// The skin of the entry's index, or null when the part has no such skin.
const SkinConfig* skin_at(const PartConfig& part, int32_t index) {
    // The sign is tested before the cast, as a negative index would turn into a huge one. The
    // pointer leads into part.skins, so it is good only while that part lives unchanged.
    return index >= 0 && index < static_cast<int32_t>(part.skins.size()) ? &part.skins[static_cast<size_t>(index)]
                                                                         : nullptr;
}

std::string piece(const PartConfig& part, int32_t i) {
    return part.part_node_number < 2 ? std::string() : "_" + std::to_string(i);
}

}  // namespace

void DialogRoomLayer::onKeyRoomLayer(plat::KeyCode key, plat::Event* /*event*/) {
    using plat::KeyCode;
    // Space works at any time and starts the preview afresh, so an edited config file can be
    // loaded without leaving the room.
    if (key == KeyCode::KEY_SPACE) {
        button_init_room_ui(nullptr);
        test_mode = true;
        return;
    }
    if (!test_mode) return;
    switch (key) {
        // Left and right step through the new parts in canvas mode, while Q and W hide and show
        // the background in area mode.
        case KeyCode::KEY_LEFT_ARROW:
            if (test_area_path.empty()) show_spine_create(false);
            break;
        case KeyCode::KEY_RIGHT_ARROW:
            if (test_area_path.empty()) show_spine_create(true);
            break;
        case KeyCode::KEY_UP_ARROW:
            button_add(nullptr);
            break;
        case KeyCode::KEY_DOWN_ARROW:
            button_minus(nullptr);
            break;
        case KeyCode::KEY_Q:
            if (!test_area_path.empty()) hide_room_bg(false);
            break;
        case KeyCode::KEY_W:
            if (!test_area_path.empty()) hide_room_bg(true);
            break;
        case KeyCode::KEY_ENTER:
            button_play(nullptr);
            break;
        default:
            break;
    }
}

// Clears what an earlier preview left, reads the config and builds one of the two modes. The order
// matters: the lists are emptied before load_room_data appends to them, and the area path it reads
// decides the mode.
void DialogRoomLayer::button_init_room_ui(plat::Ref* /*sender*/) {
    StoryManager* m = story();
    if (m->area_id == "map") unschedule(kRoleKey);
    stopAllActions();
    of_set_room_ui_hide();
    test_preview_index = 0;
    test_new_parts.clear();
    test_old_parts.clear();
    load_room_data();
    plat::ui::ScrollView* scroll = of_scroll_view();
    if (!scroll) return;
    // The layout and the canvas are both looked for, because the last run may have used the other
    // mode.
    if (plat::Node* layout = scroll->getChildByTag(kLayoutTag)) scroll->removeChild(layout, true);
    if (plat::Node* canvas = scroll->getChildByName(kCanvasName)) scroll->removeChild(canvas, true);
    part_click_nodes.clear();
    const float s = g->dialog_scale;
    if (test_area_path.empty()) {
        m->area_part_list = m->get_area_data(test_area_id).parts;
        scroll->setInnerContainerSize(plat::Size(1200, 720));
        scroll->jumpToPercentBothDirection(plat::Vec2(50, 50));
        plat::Node* canvas = plat::Node::create();
        canvas->setScale(s);
        // The middle of the 1200 by 720 container set above.
        canvas->setPosition(600, 360);
        scroll->addChild(canvas, 10, kCanvasName);
        // The index is 0 here, so stepping back leaves it there and shows the first new part. The
        // canvas must already be in place, as the call looks it up by name.
        show_spine_create(false);
        return;
    }
    plat::Node* layout = plat::LayoutLoader::createNode(test_area_path);
    if (!layout) return;
    layout->setScale(s);
    layout->setPosition(0, 0);
    scroll->addChild(layout, 10, kLayoutTag);
    const plat::Size content = layout->getContentSize();
    // The content size does not include the node's scale, so it is applied by hand: a 2000 wide
    // layout at scale 0.5 needs a container 1000 wide. The jump to the middle comes after, as it
    // depends on this size.
    scroll->setInnerContainerSize(plat::Size(content.width * s, content.height * s));
    scroll->jumpToPercentBothDirection(plat::Vec2(50, 50));
    m->area_part_list = m->get_area_data(test_area_id).parts;
    // A copy, so the loop is not disturbed if the manager's list changes while parts are being
    // placed.
    const std::vector<PartConfig> parts = m->area_part_list;
    for (const TestPart& entry : test_old_parts) {
        for (const PartConfig& part : parts) {
            if (part.part_id != entry.part_id) continue;
            // Old parts are placed in their resting look, without an entrance. An entry whose skin
            // index is out of range is left out.
            if (const SkinConfig* skin = skin_at(part, entry.skin_index)) of_part_play_spine(part, skin->skin_id, false);
        }
    }
    if (test_area_id == "map") {
        // The queues are set from the manager's lists before the map update is called; other areas
        // skip both.
        lawn_queue = m->lawn_sprites;
        tree1_queue = m->tree1_sprites;
        tree2_queue = m->tree2_sprites;
        test_update_map_all_without_check_region();
    }
}

// Appends to the two part lists, so the caller has to clear them first. An old part is written as
// "id,skin index" and a new one as "id,step,delay,skin index": "p,1,3,2" plays skin 2 of part p in
// step 1 and waits 3 before the next step.
void DialogRoomLayer::load_room_data() {
    const std::string text = plat::FileUtils::getInstance()->getStringFromFile(kConfigFile);
    test_area_id = PF::key_format(text, "area_id");
    test_area_path = PF::key_format(text, "area_path");
    for (const std::vector<std::string>& f : records(text, "part_id_old", 2)) {
        TestPart entry;
        entry.area_id = test_area_id;
        entry.area_path = test_area_path;
        entry.part_id = f[0];
        entry.skin_index = field(f[1]);
        test_old_parts.push_back(entry);
    }
    for (const std::vector<std::string>& f : records(text, "part_id_new", 4)) {
        TestPart entry;
        entry.area_id = test_area_id;
        entry.area_path = test_area_path;
        entry.part_id = f[0];
        entry.step = field(f[1]);
        // Read as a whole number, like the other fields.
        entry.delay = static_cast<float>(field(f[2]));
        entry.skin_index = field(f[3]);
        test_new_parts.push_back(entry);
    }
}

// Moves one entry forward or back and stops at the ends: with three entries the index stays
// between 0 and 2. The canvas is emptied first, so an entry that matches no part leaves it blank.
void DialogRoomLayer::show_spine_create(bool next) {
    plat::ui::ScrollView* scroll = of_scroll_view();
    plat::Node* canvas = scroll ? scroll->getChildByName(kCanvasName) : nullptr;
    if (!canvas) return;
    canvas->removeAllChildren();
    // An empty list gives -1, which makes the range test below end the call.
    const int32_t last = static_cast<int32_t>(test_new_parts.size()) - 1;
    if (next && test_preview_index < last) ++test_preview_index;
    if (!next && test_preview_index > 0) --test_preview_index;
    if (test_preview_index < 0 || test_preview_index > last) return;
    const TestPart entry = test_new_parts[static_cast<size_t>(test_preview_index)];
    for (const PartConfig& part : story()->area_part_list) {
        if (part.part_id != entry.part_id) continue;
        const SkinConfig* skin = skin_at(part, entry.skin_index);
        if (!skin) continue;
        const int32_t count = part.part_node_number < 2 ? 1 : part.part_node_number;
        for (int32_t k = 0; k < count; ++k) {
            const std::string path = skin->skin_path + piece(part, k);
            // A missing picture ends the whole call; pieces already added stay on the canvas.
            if (!exists(path + ".png")) return;
            auto* view = plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", 1.0f);
            if (!view) return;
            view->setAnimation(1, "create", false);
            // The pieces of a part share one origin, so they are drawn over each other as a whole.
            view->setPosition(0, 0);
            canvas->addChild(view, 6);
        }
    }
}

void DialogRoomLayer::button_add(plat::Ref* /*sender*/) {
    plat::ui::ScrollView* scroll = of_scroll_view();
    plat::Node* layout = of_area_layout();
    const float s = g->dialog_scale;
    // A scale of zero or less is turned away because the zoom is found by dividing by it.
    if (!scroll || !layout || s <= 0) return;
    // The zoom factor in tenths, so that repeated steps stop exactly at the limit.
    const long tenths = std::lround(layout->getScale() / s * 10) + 1;
    if (tenths >= 30) return;
    const float z = static_cast<float>(tenths) / 10;
    layout->setScale(s * z);
    const plat::Size content = layout->getContentSize();
    // The container follows the new zoom so that scrolling still reaches the edges; the view then
    // returns to the middle.
    scroll->setInnerContainerSize(plat::Size(content.width * z * s, content.height * z * s));
    scroll->jumpToPercentBothDirection(plat::Vec2(50, 50));
}

void DialogRoomLayer::button_minus(plat::Ref* /*sender*/) {
    plat::ui::ScrollView* scroll = of_scroll_view();
    plat::Node* layout = of_area_layout();
    const float s = g->dialog_scale;
    if (!scroll || !layout || s <= 0) return;
    const long tenths = std::lround(layout->getScale() / s * 10) - 1;
    // The smallest zoom accepted is 0.6, as a result of 5 tenths is refused.
    if (tenths <= 5) return;
    const float z = static_cast<float>(tenths) / 10;
    layout->setScale(s * z);
    const plat::Size content = layout->getContentSize();
    scroll->setInnerContainerSize(plat::Size(content.width * z * s, content.height * z * s));
    scroll->jumpToPercentBothDirection(plat::Vec2(50, 50));
}

// Works in area mode only. The steps start at 1 after a pause of two seconds, so the config has to
// number its first step 1.
void DialogRoomLayer::button_play(plat::Ref* /*sender*/) {
    if (test_area_path.empty()) return;
    stopAllActions();
    after(2.0f, [this] {
        test_play_step = 1;
        create_part_spine();
    });
}

// Plays the new parts of the current step, then schedules itself for the next one. The run ends at
// the first step that plays nothing, so a gap in the step numbers stops it there: with steps 1, 2
// and 4, step 4 is not reached.
void DialogRoomLayer::create_part_spine() {
    int played = 0;
    float delay = 0;
    const std::vector<PartConfig> parts = story()->area_part_list;
    for (const TestPart& entry : test_new_parts) {
        if (entry.step != test_play_step) continue;
        // The last entry of the step sets the wait: delays of 3 and then 5 in one step give 5.
        delay = entry.delay;
        for (const PartConfig& part : parts) {
            if (part.part_id != entry.part_id) continue;
            // A "clean" part has its old look faded and needs no valid skin index.
            if (part.part_node_type == "clean") {
                test_clean_part(part, 0);
            } else if (const SkinConfig* skin = skin_at(part, entry.skin_index)) {
                of_part_play_spine(part, skin->skin_id, true);
            } else {
                continue;
            }
            ++played;
        }
    }
    if (played < 1) return;
    ++test_play_step;
    after(delay, [this] { create_part_spine(); });
}

// Puts one skin on the part's nodes with the same builders as of_part_update, but without the
// "choose" animation. Nodes are tried by number until a name is not found, so the number drawn
// follows the loaded layout.
void DialogRoomLayer::of_part_play_spine(const PartConfig& part, const std::string& skin_id, bool create) {
    const std::string folder = part.area_id == "map" ? "csb/csb_map/" : "csb/csb_room/";
    for (const SkinConfig& skin : part.skins) {
        if (skin.skin_id != skin_id) continue;
        for (int32_t i = 0;; ++i) {
            const std::string node = part.part_node_name + piece(part, i) + "_c";
            if (!PUI::of_find_by_name(this, node)) break;
            const std::string suffix = piece(part, i);
            const plat::Vec2& point = part.part_skewing_point;
            if (skin.skin_type == "spine") {
                const bool loop = !create && part.part_node_number < 2 && part.part_is_repeat_spine;
                create_spine(node, skin.skin_path + suffix, create ? "create" : "idle", point, loop, false);
            } else if (skin.skin_type == "action") {
                const std::string dust =
                    skin.particle_path_name.empty() ? "" : "csb/csb_map/" + skin.particle_path_name + suffix + ".csb";
                test_create_csb_mainhouse(dust, node, folder + skin.skin_path + suffix + ".csb", point, false, create);
            } else {
                create_csb(node, folder + skin.skin_path + suffix + ".csb", point, part.part_is_shine, create);
            }
            if (skin.csb_light_number >= 1) create_action(node, skin, point, false);
            // A one-node part has the same name for every i, so without this break the loop would
            // not end.
            if (part.part_node_number < 2) break;
        }
    }
}

// Fades the first child of each node and restarts its particles; the faded child stays on the
// node. A missing piece is passed over and the others go on.
void DialogRoomLayer::test_clean_part(const PartConfig& part, int /*unused*/) {
    plat::Node* layout = of_area_layout();
    for (const std::string& name : part_node_names(part)) {
        plat::Node* node = PUI::of_find_by_name(layout, name);
        if (!node) continue;
        if (!node->getChildren().empty()) node->getChildren().front()->runAction(plat::FadeOut::create(1.0f));
        home_nodes::fire_particles(PUI::of_find_by_name(node, "node_particle"));
        home_nodes::restart_csb_particles(PUI::of_find_by_name(node, "node_csb_particle"));
    }
}

// A shorter form of create_csb_mainhouse for the preview: no smoke layout is loaded, and the new
// look sweeps in after 0.5 seconds instead of 1.5. The dust path serves here just to decide
// whether the old look is cleared.
void DialogRoomLayer::test_create_csb_mainhouse(const std::string& dust_path, const std::string& node_name,
                                                const std::string& path, const plat::Vec2& /*point*/, bool /*loop*/,
                                                bool create) {
    plat::Node* node = PUI::of_find_by_name(this, node_name);
    if (!node) return;
    if (!create) {
        if (plat::Node* view = plat::LayoutLoader::createNode(path)) {
            view->setPosition(0, 0);
            node->addChild(view, 1, "part_new");
        }
        return;
    }
    if (!dust_path.empty()) home_nodes::clear_old_look(node->getChildByName("part_old"));
    // Keeps the node alive until the delayed call adds the new view to it.
    plat::RefPtr<plat::Node> held(node);
    after(0.5f, [held, path] {
        plat::Node* view = plat::LayoutLoader::createNode(path);
        if (!view) return;
        view->setPosition(0, 0);
        if (plat::Node* swept = PUI::of_create_clip_effect_by_node(view, 1, 1.0f)) held->addChild(swept, 6, "part_new");
    });
}

// Shows or hides the background nodes of the area under test; the map is left as it is. Most
// backgrounds are one node, but some are cut into pieces: "kitchen" has "node_kitchen_100_0_c" and
// "node_kitchen_100_1_c", while an area not listed here uses "node_" + id + "_100_c". An area with
// a divided background needs its count added here.
void DialogRoomLayer::hide_room_bg(bool visible) {
    const std::string& id = test_area_id;
    if (id == "map") return;
    int pieces = 0;
    if (id == "pet_house" || id == "music_room" || id == "kitchen" || id == "familyroom" || id == "bathroom") pieces = 2;
    if (id == "observatory") pieces = 3;
    if (pieces == 0) {
        PUI::of_find_by_name_set_visible(this, "node_" + id + "_100_c", visible);
        return;
    }
    for (int i = 0; i < pieces; ++i) {
        PUI::of_find_by_name_set_visible(this, "node_" + id + "_100_" + std::to_string(i) + "_c", visible);
    }
}
