/*
 * Builds the home scene for one area, the map or a room, and keeps its story going. of_load_area
 * waits for the resources, lets of_area_actions settle the area's story state, creates the scroll
 * view and layout, and leaves the rest to steps run in separate frames. A room's parts then pass
 * through part_build_queue in batches until of_area_built lifts the loading overlay and starts the
 * story poll; the map takes its own update calls instead. StoryManager holds the area, its parts
 * and the pending events, so its state must be set before the building steps read it.
 */
#include "home/DialogRoomLayer.h"

#include <cstdlib>

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "home/DialogStoryPart.h"
#include "home/HomeNodes.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

struct AreaLayout {
    const char* area_id;
    const char* path;
};

// Any other area id (the map among them) loads the map layout.
const AreaLayout kAreaLayouts[] = {
    {"living_room", "csb/csb_room/livingroom/livingroom.csb"},
    {"bedroom", "csb/csb_room/bedroom/bedroom.csb"},
    {"bathroom", "csb/csb_room/bathroom/bathroom.csb"},
    {"babyroom", "csb/csb_room/babyroom/babyroom.csb"},
    {"familyroom", "csb/csb_room/familyroom/familyroom.csb"},
    {"music_room", "csb/csb_room/music_room/music_room.csb"},
    {"clock_tower", "csb/csb_room/clock_tower/clock_tower.csb"},
    {"pet_house", "csb/csb_room/pet_house/pet_house.csb"},
    {"observatory", "csb/csb_room/observatory/observatory.csb"},
    {"yacht", "csb/csb_room/yacht/yacht.csb"},
    {"kitchen", "csb/csb_room/kitchen/kitchen.csb"},
};
const char kMapLayout[] = "csb/csb_map/layer_map.csb";

// Loaded when the map is requested and dropped when another area is, so rooms don't carry the
// map's pictures.
const char* const kMapSheets[] = {
    "csb/csb_map/sea/map_hetu_sea_1.plist",           "csb/csb_map/sea/map_hetu_sea_2.plist",
    "csb/csb_map/unexploit/map_hetu_unexploit_1.plist", "csb/csb_map/unexploit/map_hetu_unexploit_2.plist",
    "csb/csb_map/sundries/map_hetu_sundries.plist",   "csb/csb_map/sundries/map_hetu_cloud.plist",
};

const char kCashEffectLayout[] = "csb/csb_ui_1080/effect_node_money3_show1.csb";
const char kArrowLayout[] = "csb/csb_ui_home/layer_part/node_part_progress_ber.csb";
const char kPollKey[] = "of_story_event";
const char kOnceKey[] = "scheduleOnce_callback";
const char kCarKey[] = "of_car_update";
constexpr float kMapScale = 1.5f;
// update_part_ui pauses whenever the number of parts left is a multiple of this. A larger value
// means fewer pauses but longer frames and deeper recursion.
constexpr int kPartsPerStep = 10;

StoryManager* story() { return StoryManager::getInstance(); }

std::string layout_for(const std::string& area_id) {
    for (const AreaLayout& a : kAreaLayouts) {
        if (area_id == a.area_id) return a.path;
    }
    return kMapLayout;
}

}  // namespace

// The switch itself takes only a scene name, so the request travels in g and has to be in place
// before the switch.
void DialogRoomLayer::of_open_map_scene() {
    g->dialog_argument = "open_room_task";
    SceneRouter::replace_scene("LayerStageMap");
}

DialogRoomLayer::DialogRoomLayer() = default;

DialogRoomLayer::~DialogRoomLayer() {
    // A scene switch may drop the purchase step that gives the held-back
    // cash back to the home bar's counter; it must not stay held.
    if (g && g->magic) g->magic->cash_using = 0;
}

DialogRoomLayer* DialogRoomLayer::create() { return make_dialog<DialogRoomLayer>(nullptr, 0, nullptr); }

void DialogRoomLayer::of_init_ui() {
    speak_tick = 0;
    screen_top_y = 0;
    walk_tick = 0;
    walk_moving = false;
    long_press_part.clear();
    walk_route_node.clear();
    walk_role_name.clear();
    setName(kLayerName);
    // The part preview tool hears keys only with the developer tools.
    if (!g->developer_tools) return;
    auto* keys = plat::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](plat::KeyCode key, plat::Event* event) { onKeyRoomLayer(key, event); };
    plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// The delay is an action of this layer rather than a free timer, which ties callbacks that capture
// this to the layer.
void DialogRoomLayer::after(float seconds, const std::function<void()>& fn) {
    runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::CallFunc::create(fn)));
}

// create() passes no listener, so codes reported before one is set are silently dropped.
void DialogRoomLayer::report(DialogAction code) {
    if (listener) listener->doDialogAction(nullptr, code);
}

plat::ui::ScrollView* DialogRoomLayer::of_scroll_view() const {
    return dynamic_cast<plat::ui::ScrollView*>(getChildByTag(kScrollTag));
}

// Null until of_load_area has added both the scroll view and the layout, so callers must check it.
plat::Node* DialogRoomLayer::of_area_layout() const {
    plat::ui::ScrollView* scroll = of_scroll_view();
    return scroll ? scroll->getChildByTag(kLayoutTag) : nullptr;
}

// The held pointer can outlast the dialog's time on screen, so the parent check decides whether it
// is still open in this layer.
DialogStoryPart* DialogRoomLayer::of_part_dialog() const {
    return part_dialog && part_dialog->getParent() == this ? part_dialog.get() : nullptr;
}

// While the resources aren't ready it changes nothing and tries again every 0.5 s with the same
// id. If they arrive after 1.2 s, the fourth try at 1.5 s does the loading.
void DialogRoomLayer::of_load_area(const std::string& requested_id) {
    StoryManager* m = story();
    if (!g->of_room_resource_is_ready(requested_id)) {
        after(0.5f, [this, requested_id] { of_load_area(requested_id); });
        return;
    }
    auto* frames = plat::SpriteFrameCache::getInstance();
    for (const char* sheet : kMapSheets) {
        if (requested_id == "map") frames->addSpriteFramesWithFile(sheet);
        else frames->removeSpriteFramesFromFile(sheet);
    }
    // Comes after the sheets are dropped, because their frames would still hold on to the
    // textures.
    plat::TextureCache::getInstance()->removeUnusedTextures();
    m->of_replace_part_id();
    // Clears a flag left over when no event is waiting. This must come before of_area_actions,
    // which may set it again for this very entry.
    if (m->get_story_event().empty()) m->scene_entry_pending = false;
    const std::string area_id = requested_id.empty() ? m->of_unlock_max_area_id() : requested_id;
    // Has to run before the building steps: it fills area_part_list, from which the room's queue
    // and the map's markers are read.
    of_area_actions(area_id);

    const plat::Size visible = g->visible_size;
    auto* scroll = plat::ui::ScrollView::create();
    scroll->setContentSize(visible);
    scroll->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    scroll->setPosition(plat::Vec2(visible.width / 2, visible.height / 2));
    scroll->setDirection(plat::ui::ScrollView::Direction::BOTH);
    scroll->setScrollBarEnabled(false);
    // Lets touches through to the layer's own touch listener, which is added in the last building
    // step.
    scroll->setSwallowTouches(false);
    scroll->addEventListener([this](plat::Ref* sender, plat::ui::ScrollView::EventType type) { onScroll(sender, type); });
    addChild(scroll, 0, kScrollTag);

    plat::Node* layout = plat::LayoutLoader::createNode(layout_for(area_id));
    if (!layout) {
        // Nothing can be built; the overlay that covered the load must not stay.
        plat::logWarning("DialogRoomLayer: the layout of %s does not load", area_id.c_str());
        g->of_play_loading_disappear();
        return;
    }
    const bool on_map = m->area_id == "map";
    // The map is drawn 1.5 times larger than a room: a dialog scale of 0.8 gives 1.2 there and 0.8
    // in a room.
    const float layout_scale = g->dialog_scale * (on_map ? kMapScale : 1.0f);
    g->of_set_ui_by_country(layout);
    layout->setScale(layout_scale);
    layout->setPosition(0, 0);
    scroll->addChild(layout, 10, kLayoutTag);

    of_save_pointdata(layout);
    of_load_click_point();

    if (plat::Node* cash = PUI::of_create_center_node_by_csb(this, kCashEffectLayout, 999, g->dialog_scale, 0)) {
        cash->setName("layer_money_effect");
        cash->setVisible(false);
        cash->setPosition(0, visible.height - cash->getContentSize().height * g->dialog_scale);
        if (plat::Node* left = PUI::of_find_by_name(cash, "node_ui_info_left_effect")) {
            // Converted only after the node has been placed, since the result depends on its
            // position.
            left->setPositionX(cash->convertToNodeSpace(plat::Vec2(g->wide_margin, 0)).x);
        }
        PUI::of_find_by_name_textbmfont_set_text(cash, "label_cash_count_pub_effect", std::to_string(g->magic->money3));
    }

    // The view's scroll and sorted lists, its first parts, then its touch and
    // the rest, each in a frame of its own.
    SceneRouter::build_in_steps(this, {[this, m, scroll, layout, layout_scale, area_id] {
        const plat::Size content = layout->getContentSize();
        // The content size leaves out the layout's own scale, so it is multiplied in: 2000 wide at
        // scale 1.2 needs 2400. The jumps below are percentages of this size and must follow it.
        scroll->setInnerContainerSize(plat::Size(content.width * layout_scale, content.height * layout_scale));

        if (area_id == "map") {
            scroll->jumpToPercentBothDirection(plat::Vec2(46, 29));
            of_move_scroll_view_point();
            of_map_ui_sort();
            of_map_smog_sort();
            build_pass = 0;
        } else {
            scroll->jumpToPercentBothDirection(plat::Vec2(50, 50));
            // A copy, because update_part_ui erases from the queue while area_part_list must stay
            // whole.
            part_build_queue = m->area_part_list;
        }
    },
    [this, area_id] {
        if (area_id == "map") {
            update_map_all_without_check_region();
            update_map_smog_without_check_region();
        } else {
            // With more parts than one batch this goes on after the step returns, so the next step
            // may run before the room is complete.
            update_part_ui();
        }
    },
    [this, m, layout, visible, area_id] {
        const plat::Size content = layout->getContentSize();
        // A room narrower than the view is centred: a view of 1200 and a scaled width of 1000
        // leave 100 on each side.
        if (visible.width > content.width * g->dialog_scale) {
            layout->setPosition((visible.width - content.width * g->dialog_scale) / 2, 0);
        }

        auto* touch = plat::EventListenerTouchAllAtOnce::create();
        touch->onTouchesBegan = [this](const std::vector<plat::Touch*>& t, plat::Event* e) { onTouchesBegan(t, e); };
        touch->onTouchesMoved = [this](const std::vector<plat::Touch*>& t, plat::Event* e) { onTouchesMoved(t, e); };
        touch->onTouchesEnded = [this](const std::vector<plat::Touch*>& t, plat::Event* e) { onTouchesEnded(t, e); };
        touch->onTouchesCancelled = [this](const std::vector<plat::Touch*>& t, plat::Event* e) {
            onTouchesCancelled(t, e);
        };
        plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

        if (plat::Node* arrow = plat::LayoutLoader::createNode(kArrowLayout)) {
            g->of_set_ui_by_country(arrow);
            arrow->setPosition(0, 0);
            addChild(arrow, 1, "node_jiantou");
            PUI::of_find_by_name_set_visible(this, "node_jiantou", false);
        }

        const int32_t places = m->get_area_data(area_id).baby_location_number;
        // A random place from 0 to places - 1, or -1 when the area has none; the check also keeps
        // the remainder from dividing by zero.
        baby_place = places >= 1 ? std::rand() % places : -1;
        screen_top_y = static_cast<int32_t>(convertToNodeSpace(plat::Vec2(visible.width, visible.height)).y *
                                            g->dialog_scale);
        create_activity_award();

        if (area_id != "map") return;
        of_start_walking_role();
        for (const PartConfig& part : m->area_part_list) {
            if (!part.part_is_buyed || part.node_room_name.empty()) continue;
            // Brings the unlocks into line with the parts already bought, so a bought room that
            // isn't unlocked yet is unlocked on entering the map.
            if (!m->of_ab_unlock_room(part.node_room_name)) m->of_unlock_room(part.node_room_name);
            if (plat::Node* marker = PUI::of_find_by_name(layout, "node_" + part.node_room_name)) {
                marker->setVisible(true);
                home_nodes::bob(marker);
            }
        }
        for (const char* room : {"living_room", "yacht"}) {
            // Copied into a string that the click handler captures by value, since the handler
            // outlives this loop.
            const std::string id = room;
            dialog_kit::on_click(layout, "button_" + id, [this, id] { on_open_room(id); });
        }
        // Run once by hand because the scheduled call first comes after 30 s.
        of_car_update(0);
        schedule([this](float dt) { of_car_update(dt); }, 30.0f, kCarKey);
    }});
}

// Publishes the area's parts and queues the story that this entry calls for. is_first is set once
// the first entry has been handled, so a true value means a later visit: it can bring the map's
// opening paragraph or the finishing congratulation. A false value marks the area as opened, with
// its first action if it has one.
void DialogRoomLayer::of_area_actions(const std::string& area_id) {
    StoryManager* m = story();
    for (size_t i = 0; i < m->area_list.size(); ++i) {
        if (m->area_list[i].area_id != area_id) continue;
        // A reference into the list, not a copy, so the writes through area_list[i] below show in
        // it too.
        const AreaConfig& area = m->area_list[i];
        m->area_part_list = area.parts;
        // Sent after area_part_list is replaced, so a listener that reads the list gets the new
        // area's parts.
        report(refresh_story_task);
        StoryEvent event;
        if (area.is_first) {
            // Until the first map part is built, each later entry with at least 100 money3 tells
            // this paragraph again.
            if (area_id == "map" && area.area_part_count <= 0 && g->magic->money3 >= 100) {
                event.action_type = ACTION_PARAGRAPH;
                event.action_parameter = "mainhouse_p002";
                tell(event);
                continue;
            }
            // Goes on only when all parts are built and the finish hasn't been handled: 19 of 20
            // stops here, 20 of 20 goes on once, as is_finished is set below.
            if (area.is_finished || m->of_area_part_count() < m->of_area_part_all_number()) continue;
            m->scene_entry_pending = true;
            event.action_type = ACTION_SCENE_CONGRATULATE;
            event.action_parameter = area.area_action_finished_parameter;
            tell(event);
            m->new_story_event = true;
            m->area_list[i].is_finished = true;
            m->of_unlock_area(area.next_unlock_area_id);
            scheduleOnce([](float) { of_set_room_ui_hide(); }, 0.1f, kOnceKey);
            continue;
        }
        // Without a first action there is no opening event to queue, so the area is just marked as
        // opened and saved; only the map still tells its paragraph.
        if (area.area_action_first.empty()) {
            m->area_list[i].is_unlock_room = true;
            m->area_list[i].is_first = true;
            m->of_area_data_save(true);
            m->of_replace_part_id();
            if (area_id == "map") {
                event.action_type = ACTION_PARAGRAPH;
                event.action_parameter = "mainhouse_p002";
                tell(event);
            }
            continue;
        }
        // Takes one waiting event off before the area's opening event is pushed.
        if (!m->get_story_event().empty()) m->of_pop_story_event();
        m->scene_entry_pending = true;
        event.action_type = m->of_action_builded(area.area_action_first);
        event.action_parameter = area.area_action_first_parameter;
        m->of_push_story_event(event);
        m->new_story_event = true;
        if (g->tracker) g->tracker->of_track_area_open();
        // Marked and saved as soon as the opening event is queued, so the next entry takes the
        // later-visit branch above.
        m->area_list[i].is_unlock_room = true;
        m->area_list[i].is_first = true;
        m->of_area_data_save(true);
        m->of_replace_part_id();
        scheduleOnce([](float) { of_set_room_ui_hide(); }, 0.1f, kOnceKey);
    }
}

// Shows one part per call and calls itself until the number left is a multiple of 10, then goes on
// after 0.01 s so that a frame can pass. With 23 parts the batches are 3, 10 and 10, and one more
// call finds the queue empty and finishes the room. An area without parts finishes at once.
void DialogRoomLayer::update_part_ui() {
    if (part_build_queue.empty()) {
        of_area_built();
        return;
    }
    // Moved out first, because the erase below destroys the queue's own element.
    const PartConfig part = std::move(part_build_queue.front());
    of_show_built_part(part);
    part_build_queue.erase(part_build_queue.begin());
    if (part_build_queue.size() % kPartsPerStep == 0) {
        after(0.01f, [this] { update_part_ui(); });
    } else {
        update_part_ui();
    }
}

// Returns whether a skin was shown. A bought part of type "clean" is cleaned first and still goes
// through the skin lookup, which may find none.
bool DialogRoomLayer::of_show_built_part(const PartConfig& part) {
    // A cleaned spot has no skin to show; it stays clean.
    if (part.part_node_type == "clean" && part.part_is_buyed) of_clean_part(part.part_node_name);
    const SkinConfig* skin = home_nodes::chosen_skin(part);
    if (!skin) return false;
    of_part_update(part.part_node_name, skin->skin_id, false);
    return true;
}

// The end of a room's build. The story poll starts here and not earlier, so events are handled
// only once the room's parts have been shown.
void DialogRoomLayer::of_area_built() {
    g->of_play_loading_disappear();
    of_part_point();
    if (story()->baby_show) create_baby(false);
    schedule([this](float dt) { of_story_event(dt); }, 0.2f, kPollKey);
}

void DialogRoomLayer::on_open_room(const std::string& area_id) {
    plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "area_id:%s", area_id.c_str());
    // Set before the switch, because of_open_map_scene passes no area of its own.
    story()->area_id = area_id;
    of_open_map_scene();
}

void DialogRoomLayer::onScroll(plat::Ref* /*sender*/, plat::ui::ScrollView::EventType /*type*/) {}

void DialogRoomLayer::of_close() {
    g->play_click();
    of_close_dialog();
}

