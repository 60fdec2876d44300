#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/ui/ScrollView.h"
#include "story/StoryRecords.h"

// The carousel of home areas the home bar opens: a card per area after the
// first with its picture, name, note, lock and build progress. Opening it
// unlocks the next area of every finished one; a room opened that way plays
// its unlock show once. The centred card (or its enter button) takes the
// player into that area through a new map scene.
class DialogRoomMenu : public DialogPub {
public:
    static constexpr const char* kLayout = "csb/csb_ui_home/layer_part/layer_room_menu.csb";
    static constexpr const char* kCardLayout = "csb/csb_ui_home/layer_part/node_room.csb";
    static constexpr const char* kLoadingName = "csb_node_room_loading";

    static DialogRoomMenu* make(plat::Node* parent, int z_order, DialogListener* listener);
    void of_init_ui() override;

    void on_close();
    void on_villa();
    void on_old_houes();
    void on_click_room(int a);
    void on_room(int a);
    void onScroll(plat::Ref* sender, plat::ui::ScrollView::EventType type);
    void of_room_scrollview_position();
    void of_play_room_unlock_effects(const std::string& area_id);
    void of_select_room(int a);
    void of_load_update();
    void of_load_end(const std::string& area_id);
    void do_close_post_home();
    // The area id of entry i of the area list ("" past its end); nothing calls it.
    std::string get_area_id(int i) const;
    // A new sprite of the sprite drawn off-screen at its content size, lit
    // (each channel up by 50) or greyed; null for no sprite or an empty one.
    // Nothing calls it.
    static plat::Sprite* graylight_sprite(plat::Sprite* sprite, bool light);

    plat::ui::ScrollView* room_scroll_view = nullptr;
    int room_count = 0;
    int room_space = 0;
    bool is_click_enable = false;
    int unlock_scroll_percent = 0;
    std::vector<AreaConfig> room_areas;  // the story's areas, without their parts
    int64_t load_try_count = 0;

private:
    // The room cards (an area opening now shows locked until its effect).
    void of_init_cards(float view_width, const std::vector<bool>& opening);
    // The scroll listener, and the first open room brought to the middle.
    void of_centre_first_open(bool show_due);
    // The card of entry a, or null.
    plat::Node* card(int a) const;
    // The scroll percentage that centres list position v (0 when the cards do not scroll).
    float percent_of(float v) const;
    // The view centre in the inner container's coordinates.
    float view_centre() const;
    float view_width_ = 0;
};
