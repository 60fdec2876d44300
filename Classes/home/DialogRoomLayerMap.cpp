/*
 * Fills the map with lawn, trees, smog and built parts in small timed steps, so that no single
 * frame has to create them all. The sort methods first copy the manager's lists into the layer's
 * queues, and the builders then consume those queues from the end, rescheduling themselves until
 * nothing is left. One family of builders ignores position; the region build starts around the
 * visible screen and widens its rectangle pass by pass. The rest fades a zone's smog away and
 * dumps a layout's sprites as text.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ActionEase.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

// Entries a builder takes in one step from its first queue, and the
// budget later queues share (each still gives one when it is not empty).
constexpr size_t kSpritesPerStep = 101;
// Limits the parts shown in one step of update_map_all_without_check_region; skipped parts do not
// count towards it.
constexpr int kPartsPerStep = 10;
constexpr float kDecorationScale = 1.26f;
// Seconds between two steps of a builder, which gives the engine a chance to draw in between.
constexpr float kBuildDelay = 0.01f;
// The map's size in the coordinates of its zone markers.
constexpr float kMapWidth = 10800;
constexpr float kMapHeight = 6000;
// The region build: the rectangle grows by this much per pass; without
// force a pass takes at most this many lawn and tree entries.
constexpr int kRegionStep = 500;
// These limits apply to one queue in one pass, so a pass without force can take up to 201 lawn
// entries and 51 from each tree queue.
constexpr int kRegionLawn = 201;
constexpr int kRegionTree = 51;

StoryManager* story() { return StoryManager::getInstance(); }

// One queue of a builder and the node its sprites go into.
struct BuildQueue {
    // Not owned: it points at a queue member of the layer, so taking entries through it shrinks
    // the real queue.
    std::vector<struct_map_sprite>* queue;
    std::string holder;
};

// A sprite of the frame cache at the entry's place; null when there is no
// such frame.
plat::Sprite* frame_sprite(const struct_map_sprite& entry) {
    plat::Sprite* sprite = plat::Sprite::createWithSpriteFrameName(entry.path);
    if (sprite) sprite->setPosition(entry.x, entry.y);
    return sprite;
}

// Ignores a null parent or sprite. The 64-bit zorder is narrowed to the int that addChild takes.
void add_to(plat::Node* parent, plat::Sprite* sprite, int64_t zorder) {
    if (parent && sprite) parent->addChild(sprite, static_cast<int>(zorder));
}

// Takes one step of entries from the ends of the queues: up to 101 from
// the first, then from each further queue while fewer than 101 are taken
// in all, and always one from a queue that is not empty. Every entry taken
// counts, whether or not a sprite is made for it.
template <class Make>
void take_batch(plat::Node* layer, const std::vector<BuildQueue>& queues, Make make) {
    // The count runs across all queues. With 150 entries in the first and some in two others, a
    // step takes 101, 1 and 1; with 40 in the first, the second may give up to 61.
    size_t taken = 0;
    for (const BuildQueue& q : queues) {
        if (q.queue->empty()) continue;
        plat::Node* holder = PUI::of_find_by_name(layer, q.holder);
        size_t from_this = 0;
        // The from_this test lets a queue give one entry even when the budget is spent, so later
        // queues advance in every step.
        while (!q.queue->empty() && (from_this == 0 || taken < kSpritesPerStep)) {
            // Moved into a local before pop_back, which destroys the element; a reference would
            // dangle while make runs.
            const struct_map_sprite entry = std::move(q.queue->back());
            q.queue->pop_back();
            ++taken;
            ++from_this;
            make(holder, entry);
        }
    }
}

// Tells a builder whether it must schedule another step.
bool any_left(const std::vector<BuildQueue>& queues) {
    for (const BuildQueue& q : queues) {
        if (!q.queue->empty()) return true;
    }
    return false;
}

// The zones whose smog drifts left when it fades; every other drifts right.
bool drifts_left(const std::string& zone) { return zone == "map_petarea" || zone == "map_pool" || zone == "map_garage"; }

}  // namespace

// Loads the queues for the scenery and part builders, so it has to run before them. These are
// copies: the builders empty the queues while the manager's lists stay intact for another build.
void DialogRoomLayer::of_map_ui_sort() {
    StoryManager* m = story();
    part_build_queue = m->area_part_list;
    lawn_queue = m->lawn_sprites;
    tree1_queue = m->tree1_sprites;
    tree2_queue = m->tree2_sprites;
}

void DialogRoomLayer::of_map_smog_sort() {
    StoryManager* m = story();
    // Slot 0 holds the smog over the trees, so the zones are shifted by one: the zone at index 2
    // of kMapZones uses smog_sprites[3].
    tree_smog_queue = m->smog_sprites[0];
    for (const MapPartData& zone : m->smog_list) {
        // A cleared zone is given no smog here, so the smog builder finds nothing new to create
        // for it.
        if (zone.is_cleared) continue;
        for (size_t i = 0; i < StoryManager::kMapZones.size(); ++i) {
            if (zone.zone_id == StoryManager::kMapZones[i]) zone_smog_queues[i] = m->smog_sprites[i + 1];
        }
    }
}

// Places one lawn or tree sprite at the common decoration scale. Without a holder or a matching
// frame nothing is created, yet the callers still drop the entry from its queue.
void DialogRoomLayer::create_map_sprite(plat::Node* parent, const struct_map_sprite& entry) {
    if (!parent) return;
    plat::Sprite* sprite = frame_sprite(entry);
    if (!sprite) return;
    sprite->setScale(kDecorationScale);
    add_to(parent, sprite, entry.zorder);
}

// Unlike the lawn and trees, each smog entry brings its own scale and skew for both axes.
void DialogRoomLayer::create_map_smog_sprite(plat::Node* parent, const struct_map_sprite& entry) {
    if (!parent) return;
    plat::Sprite* sprite = frame_sprite(entry);
    if (!sprite) return;
    sprite->setScaleX(entry.scalex);
    sprite->setScaleY(entry.scaley);
    sprite->setRotationSkewX(static_cast<float>(entry.rotationx));
    sprite->setRotationSkewY(static_cast<float>(entry.rotationy));
    add_to(parent, sprite, entry.zorder);
}

// Runs one step and reschedules itself until the scenery and part queues are all empty, then calls
// of_area_built. With 25 parts that can be shown, the steps show 10, 10 and 5, and continue for as
// long as scenery remains.
void DialogRoomLayer::update_map_all_without_check_region() {
    const std::vector<BuildQueue> queues = {
        {&lawn_queue, "node_lawn"}, {&tree1_queue, "node_tree_1"}, {&tree2_queue, "node_tree_2"}};
    take_batch(this, queues, [this](plat::Node* holder, const struct_map_sprite& e) { create_map_sprite(holder, e); });
    int shown = 0;
    while (shown < kPartsPerStep && !part_build_queue.empty()) {
        const PartConfig part = std::move(part_build_queue.back());
        part_build_queue.pop_back();
        // A part without a skin to show (none chosen, or an index past its
        // skins) leaves the queue without counting.
        if (!of_show_built_part(part)) continue;
        plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "part_node_name:%s", part.part_node_name.c_str());
        ++shown;
    }
    if (any_left(queues) || !part_build_queue.empty()) {
        after(kBuildDelay, [this] { update_map_all_without_check_region(); });
        return;
    }
    of_area_built();
}

// Builds the scenery alone: part_build_queue is neither read nor emptied, and of_area_built still
// follows the last step.
void DialogRoomLayer::test_update_map_all_without_check_region() {
    const std::vector<BuildQueue> queues = {
        {&lawn_queue, "node_lawn"}, {&tree1_queue, "node_tree_1"}, {&tree2_queue, "node_tree_2"}};
    take_batch(this, queues, [this](plat::Node* holder, const struct_map_sprite& e) { create_map_sprite(holder, e); });
    if (any_left(queues)) {
        after(kBuildDelay, [this] { test_update_map_all_without_check_region(); });
        return;
    }
    of_area_built();
}

void DialogRoomLayer::update_map_smog_without_check_region() {
    std::vector<BuildQueue> queues = {{&tree_smog_queue, "node_tree_smog"}};
    for (size_t i = 0; i < StoryManager::kMapZones.size(); ++i) {
        // The holder's name is derived from the zone, so map_pool goes into node_map_pool_smog.
        // of_area_smog_fade_away looks up the same name, and the two must stay in step.
        queues.push_back({&zone_smog_queues[i], std::string("node_") + StoryManager::kMapZones[i] + "_smog"});
    }
    take_batch(this, queues,
               [this](plat::Node* holder, const struct_map_sprite& e) { create_map_smog_sprite(holder, e); });
    // Smog has no completion call; the chain simply ends once the queues are empty.
    if (any_left(queues)) after(kBuildDelay, [this] { update_map_smog_without_check_region(); });
}

void DialogRoomLayer::of_area_smog_fade_away(const std::string& zone_name) {
    const std::string zone = zone_name;  // the caller may pass the pending zone itself
    // Clearing this would also blank zone_name if the caller passed that very string, which is why
    // the copy above comes first.
    story()->unlocked_map_area.clear();
    plat::ui::ScrollView* scroll = of_scroll_view();
    plat::Node* markers = scroll ? PUI::of_find_by_name(scroll, "node_area") : nullptr;
    if (plat::Node* marker = markers ? PUI::of_find_by_name(markers, "node_" + zone) : nullptr) {
        const plat::Vec2 p = marker->getPosition();
        // Turns the marker's place into percentages, with y reversed: a marker at (2700, 1500)
        // gives 25 across and 100 - 25 = 75 down.
        scroll->scrollToPercentBothDirection(plat::Vec2(p.x / kMapWidth * 100, 100 - p.y / kMapHeight * 100), 0.5f,
                                             true);
    }
    plat::Node* smog = PUI::of_find_by_name(this, "node_" + zone + "_smog");
    // The scroll above has already been started, so a zone without a smog node is still brought
    // into view.
    if (!smog) return;
    const plat::Vec2 drift(drifts_left(zone) ? -200.0f : 200.0f, 0);
    for (plat::Node* cloud : smog->getChildren()) {
        // The 0.7 second wait outlasts the 0.5 second scroll, so the fade begins once the zone is
        // in view. Fading and drifting then run together for 1.2 seconds.
        cloud->runAction(plat::Sequence::create(
            plat::DelayTime::create(0.7f),
            plat::Spawn::create(plat::FadeOut::create(1.2f), plat::MoveBy::create(1.2f, drift))));
    }
}

// Gives the visible screen in panel_map's own coordinates, widened by margin on each side. Corners
// at (1000, 500) and (2920, 1580) with a margin of 500 give origin (500, 0) and size 2920 by 2080.
// Without the panel the rectangle is empty.
plat::Rect DialogRoomLayer::of_check_screen_node(int margin) {
    plat::Node* panel = PUI::of_find_by_name(this, "panel_map");
    if (!panel) return plat::Rect();
    const plat::Size visible = g->visible_size;
    const plat::Vec2 a = panel->convertToNodeSpace(plat::Vec2(0, 0));
    const plat::Vec2 b = panel->convertToNodeSpace(plat::Vec2(visible.width, visible.height));
    const float m = static_cast<float>(margin);
    return plat::Rect(a.x - m, a.y - m, b.x - a.x + 2 * m, b.y - a.y + 2 * m);
}

// Removes parts that update_map_part_ui can never take. If they stayed, part_build_queue would
// never become empty and update_map_all would reschedule itself without end.
void DialogRoomLayer::drop_parts_never_shown() {
    const auto never = [this](const PartConfig& part) {
        // A negative index does not count as a bad skin here, because update_map_part_ui discards
        // such a part itself when its click area comes into view.
        if (part.part_skin_index >= 0 && static_cast<size_t>(part.part_skin_index) >= part.skins.size()) return true;
        return std::none_of(click_area_list.begin(), click_area_list.end(),
                            [&](const PartData& area) { return area.node_name == part.part_node_name; });
    };
    // Walking backwards keeps the positions still to be visited unchanged when an entry is erased.
    for (size_t i = part_build_queue.size(); i-- > 0;) {
        if (!never(part_build_queue[i])) continue;
        plat::logWarning("DialogRoomLayer: part %s has no click area or no such skin; the region build skips it",
                         part_build_queue[i].part_node_name.c_str());
        part_build_queue.erase(part_build_queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void DialogRoomLayer::update_map_all() {
    if (!g->developer_tools) {
        plat::logWarning("DialogRoomLayer: the region build needs pub_developer_tools");
        return;
    }
    // The margin grows with the pass: 500 at pass 0, 1000 at pass 1, 1500 at pass 2.
    const plat::Rect rect = of_check_screen_node(kRegionStep * build_pass + kRegionStep);
    // While the loading node exists, passes after the first build nothing and only widen the
    // rectangle for later.
    if (build_pass > 0 && g->of_exists_loading_node()) {
        ++build_pass;
    } else {
        // The first pass lifts the limits on lawn, trees and parts, so what surrounds the screen
        // is built in one go.
        const bool force = build_pass == 0;
        const int n = update_lawn_ui(rect, force) + update_tree1_ui(rect, force) + update_tree2_ui(rect, force) +
                      update_map_part_ui(rect, force);
        // A later pass that took something keeps its rectangle, since a limit may have left
        // entries inside it. The rectangle widens once a pass finds nothing, and also after pass
        // 0.
        if (n < 1 || build_pass == 0) ++build_pass;
    }
    drop_parts_never_shown();
    if (!lawn_queue.empty() || !tree1_queue.empty() || !tree2_queue.empty() || !part_build_queue.empty()) {
        after(kBuildDelay, [this] { update_map_all(); });
        return;
    }
    g->of_play_loading_disappear();
}

namespace {

// The entries of the queue inside the rectangle, from its end backwards;
// without force at most `limit` of them.
int take_in_region(plat::Node* layer, std::vector<struct_map_sprite>& queue, const std::string& holder_name,
                   const plat::Rect& rect, bool force, int limit, DialogRoomLayer& room) {
    if (queue.empty()) return 0;
    plat::Node* holder = PUI::of_find_by_name(layer, holder_name);
    int taken = 0;
    for (size_t i = queue.size(); i-- > 0;) {
        if (!rect.containsPoint(plat::Vec2(queue[i].x, queue[i].y))) continue;
        // The entry is erased next even if no sprite could be made; otherwise it would be found
        // again in each pass and hold up the build.
        room.create_map_sprite(holder, queue[i]);
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        ++taken;
        if (!force && taken >= limit) break;
    }
    return taken;
}

}  // namespace

// Like the two tree methods below, returns the number of entries taken, which update_map_all adds
// up to decide whether to widen the rectangle.
int DialogRoomLayer::update_lawn_ui(const plat::Rect& rect, bool force) {
    return take_in_region(this, lawn_queue, "node_lawn", rect, force, kRegionLawn, *this);
}

int DialogRoomLayer::update_tree1_ui(const plat::Rect& rect, bool force) {
    return take_in_region(this, tree1_queue, "node_tree_1", rect, force, kRegionTree, *this);
}

int DialogRoomLayer::update_tree2_ui(const plat::Rect& rect, bool force) {
    return take_in_region(this, tree2_queue, "node_tree_2", rect, force, kRegionTree, *this);
}

// Shows queued parts whose click area has its own point or one of its corners inside the
// rectangle. An area shows at most one part per call, and the result is the number shown, so
// discarded parts are not counted.
int DialogRoomLayer::update_map_part_ui(const plat::Rect& rect, bool force) {
    if (part_build_queue.empty() || click_area_list.empty()) return 0;
    int shown = 0;
    for (const PartData& area : click_area_list) {
        bool in_view = rect.containsPoint(plat::Vec2(static_cast<float>(area.x), static_cast<float>(area.y)));
        for (const auto& c : area.corners) {
            in_view = in_view || rect.containsPoint(plat::Vec2(static_cast<float>(c.first), static_cast<float>(c.second)));
        }
        if (!in_view) continue;
        for (size_t i = part_build_queue.size(); i-- > 0;) {
            const PartConfig& part = part_build_queue[i];
            if (part.part_node_name != area.node_name) continue;
            // A negative index means no skin is chosen, so the part leaves the queue without being
            // shown.
            if (part.part_skin_index < 0) {
                part_build_queue.erase(part_build_queue.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Left in the queue on purpose of order: drop_parts_never_shown runs right after this
            // method, logs the part and removes it.
            if (static_cast<size_t>(part.part_skin_index) >= part.skins.size()) continue;
            // Moved out before the erase, because part refers to the queue's element and must not
            // be used once that is gone.
            const PartConfig shown_part = std::move(part_build_queue[i]);
            part_build_queue.erase(part_build_queue.begin() + static_cast<std::ptrdiff_t>(i));
            of_part_update(shown_part.part_node_name,
                           shown_part.skins[static_cast<size_t>(shown_part.part_skin_index)].skin_id, false);
            // Without force a call ends at its fifth part: shown is still 4 at that point, so 5 is
            // returned.
            if (!force && shown >= 4) return shown + 1;
            plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "part_node_name:%s", shown_part.part_node_name.c_str());
            ++shown;
            break;
        }
    }
    return shown;
}

// Lists the sprites of a layout, one comma-separated row each: picture path, node name, visit
// number, world position, scale and skew. A layout that does not load gives a single error row
// instead.
std::string DialogRoomLayer::of_get_picture_info(const std::string& path) {
    if (!g->developer_tools) {
        plat::logWarning("DialogRoomLayer: the layout dump needs pub_developer_tools");
        return "";
    }
    plat::Node* root = plat::LayoutLoader::createNode(path);
    if (!root) return "error," + path + "\n";
    root->setPosition(0, 0);
    addChild(root);
    std::string text;
    int visit = 0;
    // An explicit stack replaces recursion and visits the last child first: a root with children A
    // and B is numbered root 1, B 2, A 3. Nodes that are not sprites use up a number too, so rows
    // can skip values.
    std::vector<plat::Node*> stack = {root};
    while (!stack.empty()) {
        plat::Node* node = stack.back();
        stack.pop_back();
        ++visit;
        for (plat::Node* child : node->getChildren()) stack.push_back(child);
        auto* sprite = dynamic_cast<plat::Sprite*>(node);
        if (!sprite) continue;
        // A node's position is expressed in its parent's space, so the parent does the conversion.
        const plat::Vec2 world =
            node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
        const std::string picture = sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
        text += picture + "," + node->getName() + "," + PF::tostring(visit) + "," + PF::tostring(world.x) + "," +
                PF::tostring(world.y) + "," + PF::tostring(node->getScaleX()) + "," + PF::tostring(node->getScaleY()) +
                "," + PF::tostring(node->getRotationSkewX()) + "," + PF::tostring(node->getRotationSkewY()) + "\n";
    }
    return text;
}
