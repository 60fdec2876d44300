#pragma once
#include <functional>
#include <string>

#include "engine/Types.h"

namespace plat {
class ActionInterval;
class Menu;
class MenuItemImage;
class MenuItemSprite;
class Node;
class ParticleSystem;
class Sprite;
class Texture2D;
namespace spine {
class SkeletonData;
}
namespace ui {
class Button;
}
}  // namespace plat

// Static helpers over the node tree and the UI layout files, the sprite
// sheets and the shared skeleton data. Holds no state.
class PUI {
public:
    // Scrambled picture files store the bytes [start, end) complemented.
    static constexpr size_t SCRAMBLE_WINDOW_START = 16;
    static constexpr size_t SCRAMBLE_WINDOW_END = 528;

    // Finding and setting by name. The search is depth first in pre-order
    // (the root first), names compared whole; the first match wins.
    static plat::Node* of_find_by_name(plat::Node* root, const std::string& name);
    static plat::Node* of_find_by_name_set_visible(plat::Node* root, const std::string& name, bool visible);
    static void of_find_by_name_text_set_text(plat::Node* root, const std::string& name, const std::string& text);
    static void of_find_by_name_textbmfont_set_text(plat::Node* root, const std::string& name,
                                                    const std::string& text);
    static void of_find_by_name_set_enable(plat::Node* root, const std::string& name, bool enabled);
    static void of_hide_allchildren(plat::Node* root, const std::string& name);
    static void of_node_set_visible(plat::Node* node, bool visible);
    // Moves node B onto node A (through world space).
    static void of_set_position_by_node(plat::Node* root, const std::string& name_a, const std::string& name_b);
    // Buttons and menus of the subtree; their own subtrees are not visited.
    static void of_set_buttons_enabled(plat::Node* node);
    static void of_set_buttons_disabled(plat::Node* node);

    // Layout files with their timelines. A negative end frame plays the whole
    // timeline once; otherwise frames 0 to end_frame.
    static plat::Node* of_create_dialog(plat::Node* parent, const std::string& path, int z_order, float scale,
                                        int end_frame);
    static plat::Node* of_create_center_node_by_csb(plat::Node* parent, const std::string& path, int z_order,
                                                    float scale, int end_frame);
    // The callback runs at the last frame (at the next frame for a layout
    // without a timeline); never with a negative end frame.
    static plat::Node* of_create_dialog(plat::Node* parent, const std::string& path, int z_order, float scale,
                                        int end_frame, const std::function<void()>& callback);
    // The play-once movies leave their parent at their last frame (at the next
    // frame for a layout without a timeline).
    static plat::Node* of_create_movie_by_csb_once(plat::Node* parent, const std::string& path, float x, float y,
                                                   int z_order, float scale);
    static plat::Node* of_create_movie_by_csb_retain(plat::Node* parent, const std::string& path, float x, float y,
                                                     int z_order, float scale);
    static plat::Node* of_create_movie_by_csb_repeatforever(plat::Node* parent, const std::string& path, float x,
                                                            float y, int z_order, float scale);
    static plat::Node* of_create_center_movie_by_csb_once(plat::Node* parent, const std::string& path, float scale,
                                                          int z_order);
    static void of_play_node_csb_action(plat::Node* root, const std::string& name, const std::string& path,
                                        bool loop);

    // Sprites and menu items. Each returns null when the picture or frame is
    // missing or the parent is null.
    static plat::Sprite* of_create_sprite_by_rect(plat::Node* parent, const plat::Rect& rect,
                                                  const std::string& file, int z_order);
    static plat::Sprite* of_create_sprite_by_rect_frame(plat::Node* parent, const plat::Rect& rect,
                                                        const std::string& frame, int z_order);
    static plat::Sprite* of_create_sprite_by_position(plat::Node* parent, float x, float y, float width,
                                                      float height, const std::string& file, int z_order);
    static plat::Sprite* of_create_sprite_by_position_frame(plat::Node* parent, float x, float y, float width,
                                                            float height, const std::string& frame, int z_order);
    static plat::Sprite* of_create_sprite_by_position(plat::Node* parent, float x, float y, const std::string& file,
                                                      int z_order);
    static plat::Sprite* of_create_sprite_by_position_frame(plat::Node* parent, float x, float y,
                                                            const std::string& frame, int z_order);
    static void of_sprite_set_texture(plat::Sprite* sprite, const std::string& file);
    static void of_remove_texture_by_sprite(plat::Node* root, const std::string& name);
    static plat::MenuItemImage* of_set_menuitemimage(plat::Menu* menu, float x, float y, float width, float height,
                                                     int z_order, plat::MenuItemImage* item);
    static plat::MenuItemImage* of_set_menuitemimage(plat::Menu* menu, float x, float y, int z_order,
                                                     plat::MenuItemImage* item);
    static plat::MenuItemSprite* of_set_menuitemimage(plat::Menu* menu, float x, float y, int z_order,
                                                      plat::MenuItemSprite* item);

    // Particles, shaders, language and effects.
    static plat::ParticleSystem* of_scale_particle(plat::ParticleSystem* particle, float factor);
    static void of_remove_particles(plat::Node* node);
    static void of_node_set_gray_black(plat::Node* node);
    static void of_node_set_gray(plat::Node* node);
    static void of_translate_by_language(plat::Node* node, const std::string& language);
    static bool of_translate_by_language_button(plat::Node* node, const std::string& language);
    static bool of_translate_by_language_sprite(plat::Node* node, const std::string& language);
    static bool of_translate_by_language_imageview(plat::Node* node, const std::string& language);
    static void of_show_ad_ori(plat::Node* a, plat::Node* b);
    static void of_set_ui_button_effect(plat::ui::Button* button, const std::string& effect);
    // The top message panel showing only the named message; removes itself
    // when its timeline ends (at the next frame without one).
    static plat::Node* of_create_message_top(plat::Node* layer, const std::string& message);
    // A clipping container revealing a fresh node with a light sweep.
    static plat::Node* of_create_clip_effect_by_node(plat::Node* node, int direction, float unused);
    // Random shake: count cycles of four moves that return to the start.
    static plat::ActionInterval* create_shake(float duration, float amplitude, int count);

    // Sprite sheets and skeleton data. An entry is a path without extension,
    // optionally followed by ",E" (or ",e") for a scrambled picture.
    static void of_add_cache(const std::string& entry);
    static plat::Texture2D* of_get_texture_decode(const std::string& path);
    static void of_remove_texture_by_name_end(plat::Node* node, const std::string& suffix);
    // The skeleton data with one reference held for the caller; null when a
    // file is missing or does not parse.
    static plat::spine::SkeletonData* of_load_spine_buffer(const std::string& skeleton_json,
                                                           const std::string& atlas);
    static plat::spine::SkeletonData* of_load_spine_buffer_bin(const std::string& skeleton_bin,
                                                               const std::string& atlas);
};
