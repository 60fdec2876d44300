#pragma once
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/Types.h"

namespace plat {
class Sprite;
namespace ui {
class Widget;
}
}  // namespace plat

// The photo album: a list of photo cards (the unlocked photos by id, the
// coming ones, the coming-soon card), the show panel with the chosen photo
// and its piece board (owned pieces lie in a tray and are dragged onto their
// places), the photo's award box, and the super-piece counter with its
// energy bar. Opened with dialog_argument "show_all"; reports nothing and is
// removed at once when it closes (also by Back).
//
// A placed piece is saved when it snaps, and the 16th one grants the photo's
// award in the same step, before any effect plays: closing the album or
// stopping the program afterwards keeps both. A super piece is spent and its
// place filled when its flight starts.
class DialogPhoto : public DialogPub {
public:
    static constexpr const char* kName = "csbnode_dialog_photo_collect_current";
    static constexpr int kComingSoon = 999;
    // No photo chosen (the ids of the album run from 0).
    static constexpr int kNoPhoto = -1;
    static constexpr const char* kLayout = "csb/csb_ui_1080/photo_collect/dialog_photocollect.csb";
    static constexpr const char* kCardLayout = "csb/csb_ui_1080/photo_collect/node_photo_left.csb";
    static constexpr const char* kHelpLayout = "csb/csb_ui_1080/photo_collect/dialog_help_photo_collect.csb";
    static constexpr const char* kHelpName = "csbnode_dialog_photo_collect_help";
    static constexpr const char* kGuideFile = "photo_collect_guide.txt";

    // Built and set up, handed to reference counting; the opener sets its
    // parent and adds it.
    static DialogPhoto* create();

    DialogPhoto();
    ~DialogPhoto() override;
    void of_init_ui() override;

    // The picture of a photo (the black-baby picture for that baby skin).
    static std::string of_get_photo_path_by_id(int id);
    // The awarded piece as the level-end panel shows it; null for an unknown
    // photo or piece, or when the piece's frame picture does not load.
    static plat::Node* of_create_clipping_piece(int photo, int piece);

    // Super-piece count-up.
    int anim_super_piece_count = 0;
    int anim_energy = 0;
    int anim_energy_left = 0;
    int anim_energy_div = 0;
    bool is_energy_playing = false;

    std::string text_coming_soon;
    std::string text_photo_level_msg;
    int open_end_frame = 35;
    float tray_piece_scale = 0.8f;
    int tray_piece_rotation = 0;
    plat::Node* csb_root = nullptr;
    std::array<plat::Vec2, 16> piece_home_positions{};
    std::array<plat::Vec2, 16> slot_positions{};
    plat::Size panel_size;
    float list_item_scale = 1;
    float list_item_width = 0;
    float list_item_height = 0;
    int current_photo_id = 0;

    // Piece board.
    std::vector<plat::Sprite*> tray_pieces;  // in the show card, not owned
    plat::Sprite* dragged_piece = nullptr;
    plat::Vec2 pickup_position;
    plat::Node* dragged_parent = nullptr;
    bool is_playing_ani = false;

    std::vector<int> pending_photos_above;
    std::vector<int> pending_photos_below;

    // List and show panel.
    // Reads the card template's places and binds the buttons; false when it does not load.
    bool of_read_card_places();
    int of_init_listview();
    // The board's touch and the list's later rows.
    void of_bind_touch_and_list();
    void of_scroll_to_item(int id);
    void of_delay_init_listview();
    plat::Node* of_create_list_item(int id, bool selected);
    void on_click_switch_photo(plat::ui::Widget* tapped);
    void of_create_show_item(int id);
    void of_update_finish_photo();
    void on_close();
    void on_guide();
    void on_close_guide();

    // Piece board.
    void of_create_clipping_node_then_add_to_piece(plat::Sprite* sprite, int photo, int piece, int look);
    void on_touch_piece(plat::Ref* sender, int phase);
    void on_select_piece(int piece);
    // The dragged piece back where it was picked up, in the tray.
    void put_back_dragged_piece();
    void of_work_after_piece_status_turn_to_ok(int photo, int piece, const plat::Vec2& point);
    void of_update_progress_label(int placed);
    void refresh_list_view_photo(int photo, int piece, int placed);
    void check_need_award_box(int photo, int placed);
    void of_callback_all_pieces_ok(int photo);
    void of_reset_is_playing_ani();
    void on_click_award_box(plat::Ref* sender, int unused, int photo);

    // Super pieces.
    void of_init_super_piece();
    void of_check_super_piece(int photo);
    void of_play_energy_animation(float dt);
    void of_stop_energy_animation();
    void on_super_piece_introduce();
    void on_close_super_piece_introduce(plat::Ref* sender);
    void on_click_lyt_use_super_piece(plat::Ref* sender);
    void play_super_piece_ani();
    void on_click_close_super_piece();
    void on_click_btn_use_super_piece(plat::Ref* sender, int photo, int piece, const plat::Vec2& point);
    void super_piece_ani_finish_callback(plat::Node* node, const plat::Vec2& point);
    void guide_use_super_piece(int photo, int piece);
    void do_use_super_piece_after_guide(int photo, int piece, const plat::Vec2& point);

private:
    // The card under "node_left_container", or null.
    plat::Node* show_card() const;
    plat::Node* show_card_node(const std::string& name) const;
    // The piece sprites, tray and slots of the show card for the photo.
    void of_init_piece_board(plat::Node* card, int photo, const std::vector<int>& pieces);
    void of_init_award_box(plat::Node* card, int photo, int placed);
    // Places the piece with place() (which saves the album; false when it
    // placed nothing). The piece that makes the photo whole brings its award
    // in the same save group, and is refused when that group cannot land.
    bool of_place_piece(int photo, int piece, const std::function<bool()>& place);
    void of_start_placing_chain();
    void bind_list_card(plat::Node* item, plat::Node* card);
    // Placing chains under way (a drag's snap and super-piece flights may
    // overlap); is_playing_ani is set while any runs.
    int placing_chains_ = 0;
    // Photos completed while the album is open, whose award waits to be shown.
    std::set<int> awards_to_show_;
};
