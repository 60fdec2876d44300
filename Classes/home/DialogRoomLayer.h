#pragma once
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
    // The outdoor map's part build, ten parts a step; its end opens the scene.
    void update_map_all_without_check_region();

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
    // Scrolls to a map zone and fades its smog; here it only takes the zone off.
    void of_area_smog_fade_away(const std::string& zone);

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
    void of_show_jiantou();
    void PlayLongPressAni();
    void of_clean_part(const std::string& node_name);
    static plat::Sprite* getHighlightSprite(plat::Sprite* sprite, bool additive);
    static void of_fied_part_path(plat::Node* node);

    // The baby of a room; the baby is not shown by this scene yet.
    void create_baby(bool happy);
    void of_baby_action();

    // The open skin choice dialog, or null (also once it has left the layer).
    DialogStoryPart* of_part_dialog() const;

    int32_t screen_top_y = 0;
    std::string selected_click_name;
    int32_t long_press_percent = 0;
    int32_t baby_tick = 3;
    int32_t baby_place = 0;
    std::vector<plat::RefPtr<plat::Node>> part_click_nodes;
    std::vector<PartConfig> part_build_queue;
    std::vector<plat::RefPtr<plat::Node>> highlight_sprites;
    std::vector<PartData> click_area_list;
    std::string long_press_part;
    plat::Vec2 pinch_anchor;
    plat::RefPtr<DialogStoryPart> part_dialog;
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
