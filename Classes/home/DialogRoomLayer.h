#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/ui/ScrollView.h"
#include "story/StoryPub.h"
#include "story/StoryRecords.h"

namespace plat {
class Sprite;
class Touch;
}  // namespace plat

class DialogStoryPart;
struct RoutePointConfig;

// One entry of the part preview tool's lists.
struct TestPart {
    std::string area_id;
    std::string area_path;
    std::string part_id;
    int32_t step = 0;      // play step of a new part, from 1
    float delay = 0;       // seconds after this step before the next one
    int32_t skin_index = 0;
};

// The line a x + b y + c = 0 through two points.
struct SLinePara {
    float a = 0;
    float b = 0;
    float c = 0;
};

// The home scene view: the outdoor map ("map") or one room of the house,
// with the parts of that area in their chosen skins, price buttons on the
// parts that can be built next, the story events of the home and the
// touch, long press and pinch zoom of the player. The map and home scene
// makes one per visit, adds it at z order 0 as its listener and loads the
// current area into it; another area means a new map scene. It reports to
// the map scene only with DialogAction codes and hears the story dialogs it
// opens as their StoryListener.
class DialogRoomLayer : public DialogPub, public StoryPub, public StoryListener {
public:
    static constexpr int kScrollTag = 10001;   // the area scroll view, child of the layer
    static constexpr int kLayoutTag = 10003;   // the area layout, inside the scroll view
    static constexpr const char* kClickPointFile = "click_node_data";
    static constexpr const char* kLayerName = "dialog_room_layer_current";
    static constexpr const char* kMapSceneLayerName = "layer_long_map_current";

    // Writes "open_room_task" into dialog_argument and replaces the running
    // scene by a new map scene, without a transition.
    static void of_open_map_scene();

    DialogRoomLayer();
    ~DialogRoomLayer() override;
    // Made, set up and handed to reference counting; null when set-up fails.
    static DialogRoomLayer* create();
    void of_init_ui() override;

    // Area loading (DialogRoomLayer.cpp).
    void of_load_area(const std::string& area_id);
    void update_part_ui();
    void of_map_ui_sort();
    void on_open_room(const std::string& area_id);
    void onScroll(plat::Ref* sender, plat::ui::ScrollView::EventType type);
    void of_close();

    // Map decoration, parts and smog (DialogRoomLayerMap.cpp). The map's
    // lawn, trees and parts are built a batch every 0.01 s, the smog beside
    // them; the end of the decoration and part build opens the scene.
    void of_map_smog_sort();
    void update_map_all_without_check_region();
    void update_map_smog_without_check_region();
    // Scrolls to a map zone and fades its smog away.
    void of_area_smog_fade_away(const std::string& zone);
    // The visible screen in the coordinates of "panel_map", grown by the margin.
    plat::Rect of_check_screen_node(int margin);
    // The build pass by pass around the screen, and single sprites.
    void update_map_all();
    int update_lawn_ui(const plat::Rect& rect, bool force);
    int update_tree1_ui(const plat::Rect& rect, bool force);
    int update_tree2_ui(const plat::Rect& rect, bool force);
    int update_map_part_ui(const plat::Rect& rect, bool force);
    // Drops the queued parts the region build can never show: no click area
    // names them, or their skin index is past their skins.
    void drop_parts_never_shown();
    void create_map_sprite(plat::Node* parent, const struct_map_sprite& sprite);
    void create_map_smog_sprite(plat::Node* parent, const struct_map_sprite& sprite);
    void create_smog_ui() {}
    void of_tree_load_config(float /*dt*/) {}
    // The sprites of a layout file, one line each ("error,<path>" when it does not load).
    std::string of_get_picture_info(const std::string& path);

    // The walking role and its speech (DialogRoomLayerRoles.cpp).
    void create_spine_role(const std::string& route, const std::string& path, const std::string& animation,
                           const std::string& name);
    void on_role_speak();
    void of_update_role(float dt);
    void of_speak_updata();
    void of_show_speak(const std::string& key);
    bool of_role_is_on_screen();
    RoutePointConfig* of_get_route_point();
    void of_role_move(RoutePointConfig* route);
    void updata_move_action(const std::string& node_name, RoutePointConfig* route, const plat::Vec2& target);
    void updata_spine_role(const std::string& node_name, const std::string& skeleton, const std::string& animation,
                           bool loop);
    static void GetLinePara(const plat::Vec2& p1, const plat::Vec2& p2, SLinePara& line);
    static float Eval(const SLinePara& line, const plat::Vec2& p);
    static float of_move_angle(const plat::Vec2& p1, const plat::Vec2& p2);
    plat::Rect of_screen_point() const;
    void of_check_role_if_screen(float dt);
    // Cars on the map (DialogRoomLayerRoles.cpp).
    void of_car_update(float dt);
    void create_car_spine(plat::Node* node, const std::string& path, const std::string& direction, long index);
    static void of_set_car_spine(plat::Node* node);
    static void of_spine_move(plat::Node* skeleton, float duration, const plat::Vec2& from, const plat::Vec2& to,
                              const std::string& animation);

    // The festival progress panel (DialogRoomLayerFestival.cpp).
    void create_activity_award();
    void of_christmas_call_back();
    // Story actions 17 and 18.
    void of_festival_progress();
    void of_activity_award();
    // The panel's check, then the price buttons of what is on offer now.
    void of_festival_checked();

    // The part preview tool, with the developer tools only
    // (DialogRoomLayerPreview.cpp).
    void onKeyRoomLayer(plat::KeyCode key, plat::Event* event);
    void button_init_room_ui(plat::Ref* sender);
    void load_room_data();
    void show_spine_create(bool next);
    void button_add(plat::Ref* sender);
    void button_minus(plat::Ref* sender);
    void button_play(plat::Ref* sender);
    void create_part_spine();
    void of_part_play_spine(const PartConfig& part, const std::string& skin_id, bool create);
    void test_clean_part(const PartConfig& part, int unused);
    void test_create_csb_mainhouse(const std::string& dust_path, const std::string& node_name,
                                   const std::string& path, const plat::Vec2& point, bool loop, bool create);
    void hide_room_bg(bool visible);
    void test_update_map_all_without_check_region();

    // Reports to the map scene (DialogRoomLayerReports.cpp).
    static void of_set_room_ui_hide();
    static void of_set_room_ui_show();
    static void of_set_room_ui_layout_hide();
    static void of_set_room_ui_layout_show();
    static void of_set_money3_show();
    static void of_set_money3_using();
    void of_set_room_button_state(bool enabled);
    bool of_map_area_unlock(const std::string& part_area_id) const;
    // Click areas and the map view (DialogRoomLayerReports.cpp).
    void of_save_pointdata(plat::Node* layout);
    void of_load_click_point();
    void of_move_scroll_view_point();

    // Story events and actions (DialogRoomLayerStory.cpp).
    void of_story_event(float dt);
    void of_story_action_type(StoryEvent event);
    void create_story_layer(const std::string& paragraph_id);
    // The area on screen is finished: celebration queued, completed, next area unlocked.
    void of_area_complete(const AreaConfig& area);

    // Part events from the story dialogs (DialogRoomLayerEvents.cpp).
    void do_story_listener(DialogPub* sender, StoryEvent event) override;
    void of_dispose_part_event(StoryEvent event);
    void of_update_next_part(StoryEvent event);
    // A part left without buying: back in its saved look (or its spot's
    // placeholder hidden), the view zoomed back, its price buttons again.
    void of_restore_part(const StoryEvent& event);

    // Touch, long press and pinch zoom (DialogRoomLayerTouch.cpp).
    void onTouchesBegan(const std::vector<plat::Touch*>& touches, plat::Event* event);
    void onTouchesMoved(const std::vector<plat::Touch*>& touches, plat::Event* event);
    void onTouchesEnded(const std::vector<plat::Touch*>& touches, plat::Event* event);
    void onTouchesCancelled(const std::vector<plat::Touch*>& touches, plat::Event* event);
    static bool IsPointInQuad(const std::vector<plat::Vec2>& corners, const plat::Vec2& point);
    void LongPressTick(float dt);
    void ClearLongPress();
    void PlayNoMoreScaleAni();

    // Part display and build effects (DialogRoomLayerParts.cpp).
    void of_part_update(const std::string& node_name, const std::string& skin_id, bool entrance);
    void create_spine(const std::string& node_name, const std::string& path, const std::string& action,
                      const plat::Vec2& point, bool loop, bool remove_after);
    void create_clean_spine(const std::string& node_name, const std::string& path, const std::string& action,
                            const plat::Vec2& point, bool loop, bool remove_after);
    void create_csb(const std::string& node_name, const std::string& path, const plat::Vec2& point, bool shine,
                    bool entrance);
    void create_csb_mainhouse(const std::string& effect_path, const std::string& node_name, const std::string& path,
                              const plat::Vec2& point, bool loop, bool entrance);
    void create_action(const std::string& node_name, const SkinConfig& skin, const plat::Vec2& point, bool at_once);
    void of_create_csb_callback(plat::Node* node, const std::string& path, const plat::Vec2& point);
    void of_save_part_skin(const std::string& skin_id, bool bought);
    void of_play_part_particle(const std::string& node_name, bool was_built);
    void set_spine(const PartConfig& part, const std::string& node_name, const plat::Vec2& point,
                   const std::string& action);
    void of_play_old_spine(const PartConfig& part);
    void of_play_part_particle_effect(plat::Node* node, const SkinConfig& skin, const plat::Vec2& point);
    void of_play_part_sound(const std::string& sound_name);
    void create_csb_old(const std::string& node_name, const std::string& path, const plat::Vec2& point,
                        float delay);
    void of_show_part_button();
    // The glowing copy of a node that is a sprite, kept in highlight_sprites;
    // and all of those taken away. Nothing in the game calls the first.
    void of_Highlight_callback(plat::Node* node, bool shine);
    void removeSprite();

    // Buying, cleaning and the price buttons (DialogRoomLayerBuy.cpp).
    void on_open_part(const std::string& part_id);
    void of_play_cash_point(int64_t price);
    void of_part_buyed(PartConfig part, int index);
    void of_set_clean_part(PartConfig part, int index);
    void of_part_buy(PartConfig part);
    void create_dialog_part(const std::string& node_name, const std::string& note);
    void of_set_part_scale(const std::string& node_name, bool back);
    void of_part_click(bool show);
    void of_part_point();
    // Every price button away. Nothing in the game calls it.
    void remove_part_click();
    void of_show_jiantou();
    void PlayLongPressAni();
    void of_clean_part(const std::string& node_name);
    static plat::Sprite* getHighlightSprite(plat::Sprite* sprite, bool additive);
    static void of_fied_part_path(plat::Node* node);

    // The baby at its place in the area (DialogRoomLayerBaby.cpp).
    void create_baby(bool happy);
    void of_baby_action(float dt);

    // The open skin choice dialog, or null (also once it has left the layer).
    DialogStoryPart* of_part_dialog() const;

    int64_t speak_tick = 0;
    int32_t screen_top_y = 0;
    std::string selected_click_name;
    int32_t long_press_percent = 0;
    int32_t baby_tick = 3;
    int32_t baby_place = 0;
    std::vector<plat::RefPtr<plat::Node>> part_click_nodes;
    int32_t build_pass = 0;
    std::vector<struct_map_sprite> lawn_queue, tree1_queue, tree2_queue;
    std::vector<struct_map_sprite> tree_smog_queue;
    std::array<std::vector<struct_map_sprite>, 8> zone_smog_queues;  // in the zone order of the map
    std::vector<PartConfig> part_build_queue;
    std::vector<plat::RefPtr<plat::Node>> highlight_sprites;
    std::vector<PartData> click_area_list;
    std::string long_press_part;
    plat::Rect screen_rect;
    std::string walk_role_name;   // "Amelia" or "Lucas"
    std::string walk_route_node;  // the role node of the route walked last
    int32_t walk_step = 0;
    bool walk_moving = false;
    int32_t walk_tick = 0;
    bool test_mode = false;
    std::string test_area_id;
    std::string test_area_path;
    int32_t test_play_step = 0;
    int32_t test_preview_index = 0;
    std::vector<TestPart> test_new_parts;
    std::vector<TestPart> test_old_parts;
    plat::Vec2 pinch_anchor;
    plat::RefPtr<DialogStoryPart> part_dialog;
    std::string walk_role_front;  // node names of the role's skeletons
    std::string walk_role_back;
    bool scale_busy = false;
    int8_t touch_count = 0;
    int64_t press_time = 0;
    plat::Vec2 touch_start;
    std::vector<plat::Vec2> touch_points;
    std::string clean_action;
    std::string clean_action_parameter;

    plat::ui::ScrollView* of_scroll_view() const;
    // The area layout, or null before it is loaded.
    plat::Node* of_area_layout() const;

private:
    // Runs fn on the layer after the delay (a delay and a call, as one action).
    void after(float seconds, const std::function<void()>& fn);
    // The first-visit and finished actions of the loaded area.
    void of_area_actions(const std::string& area_id);
    // Shows a queued part at rest in its chosen skin; false when it has none.
    bool of_show_built_part(const PartConfig& part);
    // The end of the area build: overlay off, price buttons, the event poll.
    void of_area_built();
    // The map's walking role: one of the two picked, its skeletons on both
    // routes, its buttons, its 1 s timer.
    void of_start_walking_role();
    // Hands the event to the layer's own story listener with no sender.
    void tell(const StoryEvent& event) { do_story_listener(nullptr, event); }
    void report(DialogAction code);
    // create_story_layer, with the paragraphs of the chain seen so far.
    void create_story_layer(const std::string& paragraph_id, std::vector<std::string>& chain);
    void of_open_story_layer(const std::string& paragraph_id);
    void of_save_part_skin(const std::string& skin_id, bool bought, std::vector<std::string>& seen);
    // The part nodes of a part: "%s_c" or "%s_%d_c" for each piece.
    static std::vector<std::string> part_node_names(const PartConfig& part);
};
