/*
 * Builds, places and changes pieces of a node tree for user interface code: layouts with their
 * timelines, sprites, menu items, particles, shaders, sprite sheets and effects. The methods are
 * static and keep nothing between calls, so results live in the tree, in the engine's shared
 * caches or in the returned pointer. Layout calls share one path: load the node, place it, attach
 * it to the parent, then start the timeline and hook what happens at its last frame. By-name
 * setters go through one search and do nothing on a miss. Scrambled sheets are decoded to a
 * texture before their frames are registered.
 */
#include "common/PUI.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "common/PF.h"
#include "common/SkeletonLoad.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLProgram.h"
#include "engine/Image.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/NodeCast.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "skeleton/SkeletonData.h"

using plat::Node;
using plat::Vec2;

namespace {

// The result is the position of the scaled content's lower left corner, so it suits a node
// anchored there. With a visible width of 1080, a content width of 800 and scale 0.5, x is (1080 -
// 400) / 2 = 340. The position is read in the parent's coordinates, whatever the parent's own
// offset.
void centre(Node* node, float scale) {
    const plat::Size visible = plat::Director::getInstance()->getVisibleSize();
    const plat::Size content = node->getContentSize();
    node->setScale(scale);
    node->setPosition((visible.width - content.width * scale) / 2, (visible.height - content.height * scale) / 2);
}

// Runs the layout's timeline on the node and plays it once from frame 0.
plat::ActionTimeline* play_once(Node* node, const std::string& path, int end_frame) {
    // A layout may come without a timeline. Null then tells the caller that no last frame will
    // come, and both users of this result have a branch for that.
    plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(path);
    if (!timeline) return nullptr;
    node->runAction(timeline);
    // A negative end frame means the whole timeline; zero is a real end frame and takes the other
    // branch.
    if (end_frame < 0) {
        timeline->gotoFrameAndPlay(0, false);
    } else {
        timeline->gotoFrameAndPlay(0, end_frame, false);
    }
    return timeline;
}

// The node leaves its parent at the timeline's last frame; it lives until the
// end of the frame so the timeline can finish its step. Without a timeline
// there is no last frame: the node goes at the next frame.
void remove_at_last_frame(plat::ActionTimeline* timeline, Node* node) {
    if (!timeline) {
        node->runAction(plat::RemoveSelf::create());
        return;
    }
    // The lambda keeps a plain pointer and no reference. That holds because the callers run this
    // timeline on the same node.
    timeline->setLastFrameCallFunc([node]() {
        // The extra reference must be taken before the removal, which may drop the parent's last
        // one while the node's own timeline is still inside this callback.
        node->retain();
        node->autorelease();
        node->removeFromParentAndCleanup(true);
    });
}

// What a movie does after its last frame. Remove takes the node out of its parent, Retain plays
// once and leaves the node attached, and Loop starts over. Retain is about the tree and adds no
// reference to the node.
enum class MovieEnd { Remove, Retain, Loop };

// Common body of the three positioned movie methods. A null parent or a layout that fails to load
// gives null with nothing attached; a missing timeline still gives an attached, motionless node.
Node* create_movie(Node* parent, const std::string& path, float x, float y, int z_order, float scale,
                   MovieEnd end) {
    if (!parent) return nullptr;
    Node* node = plat::LayoutLoader::createNode(path);
    if (!node) return nullptr;
    node->setPosition(x, y);
    node->setScale(scale);
    parent->addChild(node, z_order);
    plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(path);
    if (timeline) {
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, end == MovieEnd::Loop);
    }
    // Called even when timeline is null, so that a layout without animation does not stay on
    // screen for good.
    if (end == MovieEnd::Remove) remove_at_last_frame(timeline, node);
    return node;
}

// Scale that brings a length of have to wanted: 200 over 50 gives 4. A zero or negative value on
// either side gives 1, which lets callers pass 0 for "keep the natural size" and avoids dividing
// by an empty content size.
float fit_scale(float wanted, float have) { return wanted > 0 && have > 0 ? wanted / have : 1.0f; }

// Enabling a button or a menu changes only its look, never the tree, so the
// children are walked in place; the casts answer by type from a cache.
void set_buttons(Node* node, bool enabled) {
    if (!node) return;
    // The node passed in is tested too, so a call on a single button works. Returning here ends
    // the descent on this branch only; siblings are still visited by the caller's loop.
    if (auto* button = plat::node_cast<plat::ui::Button>(node)) {
        button->setEnabled(enabled);
        return;
    }
    if (auto* menu = plat::node_cast<plat::Menu>(node)) {
        menu->setEnabled(enabled);
        return;
    }
    for (Node* child : node->getChildren()) set_buttons(child, enabled);
}

// Puts a shader program built from the two files on this one node; its children are not walked. If
// the program cannot be created, the node keeps its current look.
void set_gray(Node* node, const char* vertex, const char* fragment) {
    if (!node) return;
    plat::GLProgram* program = plat::GLProgram::createWithFilenames(vertex, fragment);
    if (!program) return;
    // OpenGL applies attribute bindings at link time, so all three have to come before link().
    // Bound later, they would not affect this program until another link.
    program->bindAttribLocation(plat::GLProgram::ATTRIBUTE_NAME_POSITION, plat::GLProgram::VERTEX_ATTRIB_POSITION);
    program->bindAttribLocation(plat::GLProgram::ATTRIBUTE_NAME_COLOR, plat::GLProgram::VERTEX_ATTRIB_COLOR);
    program->bindAttribLocation(plat::GLProgram::ATTRIBUTE_NAME_TEX_COORD, plat::GLProgram::VERTEX_ATTRIB_TEX_COORD);
    program->link();
    program->updateUniforms();
    // The state is attached last, once the program is linked and its uniforms are looked up.
    node->setGLProgramState(plat::GLProgramState::getOrCreateWithGLProgram(program));
}

// The particle systems stay in the tree: each is hidden and its total capped at 3, so 200 becomes
// 3 while 2 stays 2. The starting node itself is not tested, and the search does not go below a
// particle system.
void remove_particles_below(Node* node) {
    std::vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (auto* particle = dynamic_cast<plat::ParticleSystem*>(child)) {
            particle->setTotalParticles(std::min(particle->getTotalParticles(), 3));
            particle->setVisible(false);
        } else {
            remove_particles_below(child);
        }
    }
}

}  // namespace

// --- finding and setting by name ---------------------------------------------

Node* PUI::of_find_by_name(Node* root, const std::string& name) { return root ? root->findByName(name) : nullptr; }

// Returns the node found, whether or not its visibility changed, so the caller can go on using it
// without a second search; null means no such name.
Node* PUI::of_find_by_name_set_visible(Node* root, const std::string& name, bool visible) {
    Node* node = of_find_by_name(root, name);
    if (node) node->setVisible(visible);
    return node;
}

// A dynamic_cast of null gives null, so a missing name and a node of another type end the same
// way: nothing is set. The two setters below rely on this as well.
void PUI::of_find_by_name_text_set_text(Node* root, const std::string& name, const std::string& text) {
    if (auto* widget = dynamic_cast<plat::ui::Text*>(of_find_by_name(root, name))) widget->setString(text);
}

void PUI::of_find_by_name_textbmfont_set_text(Node* root, const std::string& name, const std::string& text) {
    if (auto* widget = dynamic_cast<plat::ui::TextBMFont*>(of_find_by_name(root, name))) widget->setString(text);
}

void PUI::of_find_by_name_set_enable(Node* root, const std::string& name, bool enabled) {
    if (auto* button = dynamic_cast<plat::ui::Button*>(of_find_by_name(root, name))) button->setEnabled(enabled);
}

// Hides direct children only. The named node keeps its own visible flag, and so do deeper
// descendants, which can show again as soon as their parent does.
void PUI::of_hide_allchildren(Node* root, const std::string& name) {
    Node* node = of_find_by_name(root, name);
    if (!node) return;
    for (Node* child : node->getChildren()) child->setVisible(false);
}

void PUI::of_node_set_visible(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void PUI::of_set_position_by_node(Node* root, const std::string& name_a, const std::string& name_b) {
    Node* a = of_find_by_name(root, name_a);
    Node* b = of_find_by_name(root, name_b);
    if (!a || !b) return;
    // A position is relative to the parent, so A's is converted by A's parent and not by A itself.
    // Going through world space lets the two nodes sit under different parents. A node without a
    // parent has its position taken as world space.
    Vec2 world = a->getParent() ? a->getParent()->convertToWorldSpace(a->getPosition()) : a->getPosition();
    b->setPosition(b->getParent() ? b->getParent()->convertToNodeSpace(world) : world);
}

void PUI::of_set_buttons_enabled(Node* node) { set_buttons(node, true); }

void PUI::of_set_buttons_disabled(Node* node) { set_buttons(node, false); }

// --- layout files --------------------------------------------------------------

Node* PUI::of_create_dialog(Node* parent, const std::string& path, int z_order, float scale, int end_frame) {
    return of_create_dialog(parent, path, z_order, scale, end_frame, nullptr);
}

// Gives the same result as of_create_dialog without a callback; a change to the dialog path
// changes this one too.
Node* PUI::of_create_center_node_by_csb(Node* parent, const std::string& path, int z_order, float scale,
                                        int end_frame) {
    return of_create_dialog(parent, path, z_order, scale, end_frame, nullptr);
}

// Full form behind the other dialog calls. The returned node belongs to the tree through its
// parent, and null means that nothing was added.
Node* PUI::of_create_dialog(Node* parent, const std::string& path, int z_order, float scale, int end_frame,
                            const std::function<void()>& callback) {
    if (!parent) return nullptr;
    Node* node = plat::LayoutLoader::createNode(path);
    if (!node) return nullptr;
    // Centring uses the visible screen size and not the parent's size, so the node lands
    // mid-screen only under a parent whose origin matches the screen's and which is not scaled.
    centre(node, scale);
    parent->addChild(node, z_order);
    plat::ActionTimeline* timeline = play_once(node, path, end_frame);
    // An empty std::function throws when called, so it is never installed. The overloads without a
    // callback pass nullptr and end up here.
    if (end_frame >= 0 && callback) {
        // Without a timeline there is no last frame to wait for: the callback runs at the next frame.
        if (timeline) timeline->setLastFrameCallFunc(callback);
        else node->runAction(plat::CallFunc::create(callback));
    }
    return node;
}

Node* PUI::of_create_movie_by_csb_once(Node* parent, const std::string& path, float x, float y, int z_order,
                                       float scale) {
    return create_movie(parent, path, x, y, z_order, scale, MovieEnd::Remove);
}

Node* PUI::of_create_movie_by_csb_retain(Node* parent, const std::string& path, float x, float y, int z_order,
                                         float scale) {
    return create_movie(parent, path, x, y, z_order, scale, MovieEnd::Retain);
}

Node* PUI::of_create_movie_by_csb_repeatforever(Node* parent, const std::string& path, float x, float y,
                                                int z_order, float scale) {
    return create_movie(parent, path, x, y, z_order, scale, MovieEnd::Loop);
}

Node* PUI::of_create_center_movie_by_csb_once(Node* parent, const std::string& path, float scale, int z_order) {
    if (!parent) return nullptr;
    Node* node = plat::LayoutLoader::createNode(path);
    if (!node) return nullptr;
    centre(node, scale);
    parent->addChild(node, z_order);
    // The end frame of -1 plays the whole timeline. A null result is passed on as it is, since the
    // removal helper handles it.
    remove_at_last_frame(play_once(node, path, -1), node);
    return node;
}

// Plays a layout file's timeline on a node already in the tree instead of loading a new node. A
// name not found or a file without a timeline leaves everything as it was.
void PUI::of_play_node_csb_action(Node* root, const std::string& name, const std::string& path, bool loop) {
    Node* node = of_find_by_name(root, name);
    if (!node) return;
    plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(path);
    if (!timeline) return;
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, loop);
}

// --- sprites and menu items ----------------------------------------------------

plat::Sprite* PUI::of_create_sprite_by_rect(Node* parent, const plat::Rect& rect, const std::string& file,
                                            int z_order) {
    if (!parent) return nullptr;
    plat::Sprite* sprite = plat::Sprite::create(file);
    if (!sprite) return nullptr;
    // The position is the middle of rect, so the sprite covers rect when its anchor is at its
    // centre.
    sprite->setPosition(rect.getMidX(), rect.getMidY());
    plat::Texture2D* texture = sprite->getTexture();
    // A missing texture counts as size 0, which the scale below turns into 1 instead of a division
    // by zero. For a rect 100 wide and a texture 50 pixels wide, the x scale is 2.
    const float w = texture ? static_cast<float>(texture->getPixelsWide()) : 0;
    const float h = texture ? static_cast<float>(texture->getPixelsHigh()) : 0;
    sprite->setScale(w > 0 ? rect.size.width / w : 1.0f, h > 0 ? rect.size.height / h : 1.0f);
    parent->addChild(sprite, z_order);
    return sprite;
}

plat::Sprite* PUI::of_create_sprite_by_rect_frame(Node* parent, const plat::Rect& rect, const std::string& frame,
                                                  int z_order) {
    if (!parent) return nullptr;
    plat::Sprite* sprite = plat::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(rect.getMidX(), rect.getMidY());
    // The content size is used here because a frame is a part of a sheet: the texture's size would
    // be that of the whole sheet and would make the sprite too small.
    const plat::Size content = sprite->getContentSize();
    sprite->setScale(content.width > 0 ? rect.size.width / content.width : 1.0f,
                     content.height > 0 ? rect.size.height / content.height : 1.0f);
    parent->addChild(sprite, z_order);
    return sprite;
}

namespace {

// Shared end of the two sized sprite methods. It accepts a null sprite so that they can pass the
// result of create straight in. Each axis is scaled alone, so the picture's proportions may
// change; a width or height of 0 leaves that axis at its natural size.
plat::Sprite* place_sized(Node* parent, plat::Sprite* sprite, float x, float y, float width, float height,
                          int z_order) {
    if (!sprite) return nullptr;
    const plat::Size content = sprite->getContentSize();
    sprite->setScale(fit_scale(width, content.width), fit_scale(height, content.height));
    sprite->setPosition(x, y);
    parent->addChild(sprite, z_order);
    return sprite;
}

}  // namespace

// The parent is checked before the sprite is made, so a null parent costs no picture load.
plat::Sprite* PUI::of_create_sprite_by_position(Node* parent, float x, float y, float width, float height,
                                                const std::string& file, int z_order) {
    if (!parent) return nullptr;
    return place_sized(parent, plat::Sprite::create(file), x, y, width, height, z_order);
}

plat::Sprite* PUI::of_create_sprite_by_position_frame(Node* parent, float x, float y, float width, float height,
                                                      const std::string& frame, int z_order) {
    if (!parent) return nullptr;
    return place_sized(parent, plat::Sprite::createWithSpriteFrameName(frame), x, y, width, height, z_order);
}

// Without a width and height the picture keeps its own size; only position and order are set.
plat::Sprite* PUI::of_create_sprite_by_position(Node* parent, float x, float y, const std::string& file,
                                                int z_order) {
    if (!parent) return nullptr;
    plat::Sprite* sprite = plat::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    parent->addChild(sprite, z_order);
    return sprite;
}

plat::Sprite* PUI::of_create_sprite_by_position_frame(Node* parent, float x, float y, const std::string& frame,
                                                      int z_order) {
    if (!parent) return nullptr;
    plat::Sprite* sprite = plat::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    parent->addChild(sprite, z_order);
    return sprite;
}

// When the cache reports no picture for the file, the sprite keeps the texture it has.
void PUI::of_sprite_set_texture(plat::Sprite* sprite, const std::string& file) {
    if (!sprite || !plat::TextureCache::getInstance()->hasPictureFile(file)) return;
    sprite->setTexture(file);
}

// Takes the texture out of the shared cache only; the sprite is not changed and stays in the tree.
// A missing name, another node type or a sprite without a texture does nothing.
void PUI::of_remove_texture_by_sprite(Node* root, const std::string& name) {
    auto* sprite = dynamic_cast<plat::Sprite*>(of_find_by_name(root, name));
    if (sprite && sprite->getTexture()) plat::TextureCache::getInstance()->removeTexture(sprite->getTexture());
}

// A null menu is allowed: the item is still placed, scaled and returned, and the caller attaches
// it. A width or height of 0 keeps the natural size on that axis.
plat::MenuItemImage* PUI::of_set_menuitemimage(plat::Menu* menu, float x, float y, float width, float height,
                                               int z_order, plat::MenuItemImage* item) {
    if (!item) return nullptr;
    item->setPosition(x, y);
    const plat::Size content = item->getContentSize();
    item->setScale(fit_scale(width, content.width), fit_scale(height, content.height));
    if (menu) menu->addChild(item, z_order);
    return item;
}

plat::MenuItemImage* PUI::of_set_menuitemimage(plat::Menu* menu, float x, float y, int z_order,
                                               plat::MenuItemImage* item) {
    if (!item) return nullptr;
    item->setPosition(x, y);
    if (menu) menu->addChild(item, z_order);
    return item;
}

plat::MenuItemSprite* PUI::of_set_menuitemimage(plat::Menu* menu, float x, float y, int z_order,
                                                plat::MenuItemSprite* item) {
    if (!item) return nullptr;
    item->setPosition(x, y);
    if (menu) menu->addChild(item, z_order);
    return item;
}

// --- particles, shaders, language and effects -----------------------------------

plat::ParticleSystem* PUI::of_scale_particle(plat::ParticleSystem* particle, float factor) {
    if (!particle) return nullptr;
    // Sizes and their variances are scaled together, which keeps the relative spread between
    // particles. The new values are stored in the system, so calls add up: two calls with 2 give 4
    // times the size.
    particle->setStartSize(particle->getStartSize() * factor);
    particle->setStartSizeVar(particle->getStartSizeVar() * factor);
    particle->setEndSize(particle->getEndSize() * factor);
    particle->setEndSizeVar(particle->getEndSizeVar() * factor);
    // Only enlarging touches the motion. With factor 2 the particles also move twice as fast, so
    // the effect spreads in step with its size; with 0.5 they shrink but travel as before.
    if (factor > 1) {
        particle->setSpeed(particle->getSpeed() * factor);
        particle->setSpeedVar(particle->getSpeedVar() * factor);
        particle->setGravity(particle->getGravity() * factor);
    }
    return particle;
}

// Works on what lies below node; a particle system passed in directly is not changed itself.
void PUI::of_remove_particles(Node* node) {
    if (node) remove_particles_below(node);
}

// Differs from of_node_set_gray only in the folder its shader pair is loaded from.
void PUI::of_node_set_gray_black(Node* node) { set_gray(node, "pub_shader/gray.vsh", "pub_shader/gray.fsh"); }

void PUI::of_node_set_gray(Node* node) { set_gray(node, "shader/gray.vsh", "shader/gray.fsh"); }

void PUI::of_translate_by_language(Node* node, const std::string& /*language*/) {
    if (node) node->walk([](Node*) { return true; });
}

bool PUI::of_translate_by_language_button(Node* node, const std::string& /*language*/) {
    return dynamic_cast<plat::ui::Button*>(node) != nullptr;
}

bool PUI::of_translate_by_language_sprite(Node* node, const std::string& /*language*/) {
    return dynamic_cast<plat::Sprite*>(node) != nullptr;
}

bool PUI::of_translate_by_language_imageview(Node* node, const std::string& /*language*/) {
    return dynamic_cast<plat::ui::ImageView*>(node) != nullptr;
}

void PUI::of_show_ad_ori(Node* /*a*/, Node* /*b*/) {}

void PUI::of_set_ui_button_effect(plat::ui::Button* /*button*/, const std::string& /*effect*/) {}

Node* PUI::of_create_message_top(Node* layer, const std::string& message) {
    static const char* const kPath = "csb/csb_ui_1080/panel_message_show.csb";
    if (!layer) return nullptr;
    Node* panel = plat::LayoutLoader::createNode(kPath);
    if (!panel) return nullptr;
    // The anchor at the top left corner lets the position be the layer's own top left corner,
    // whatever the panel's height or scale.
    panel->setAnchorPoint(Vec2(0, 1));
    panel->setPosition(0, layer->getContentSize().height);
    // One factor serves both axes, so the panel fills the layer's width and keeps its proportions:
    // a layer of 1080 and a panel of 720 give 1.5.
    panel->setScale(fit_scale(layer->getContentSize().width, panel->getContentSize().width));
    layer->addChild(panel, 9999);
    remove_at_last_frame(play_once(panel, kPath, -1), panel);
    if (Node* messages = of_find_by_name(panel, "node_message")) {
        // The message is compared with the children's node names and is not shown as text. A
        // message that matches no child leaves them all hidden while the panel still plays.
        for (Node* child : messages->getChildren()) child->setVisible(child->getName() == message);
    }
    return panel;
}

// Measures the node's subtree in world space, moves the node into a clipping container of that
// size and opens the container while a light crosses it. The container is returned without a
// parent: the caller adds it to the tree in place of the node.
Node* PUI::of_create_clip_effect_by_node(Node* node, int direction, float /*unused*/) {
    if (!node) return nullptr;

    // The start values lie beyond the expected coordinates on the opposite side, so the first node
    // visited replaces them. This holds for world positions within plus or minus 10000.
    Vec2 low(10000, 10000);
    float right = -10000, top = -10000;
    std::deque<Node*> queue{node};
    while (!queue.empty()) {
        Node* n = queue.front();
        queue.pop_front();
        // Each node's lower left and upper right corners go to world space, so the scales and
        // offsets of its ancestors are already counted. The measuring must be finished before the
        // node is moved into the container, which changes these conversions.
        const Vec2 a = n->convertToWorldSpace(Vec2(0, 0));
        const plat::Size size = n->getContentSize();
        const Vec2 b = n->convertToWorldSpace(Vec2(size.width, size.height));
        low.x = std::min(low.x, a.x);
        low.y = std::min(low.y, a.y);
        right = std::max(right, b.x);
        top = std::max(top, b.y);
        for (Node* child : n->getChildren()) queue.push_back(child);
    }
    // Leaves a margin of 20 on each side. A subtree from x = 100 to 300 gives a corner at 80 and a
    // width of 300 + 20 - 80 = 240.
    const Vec2 corner = low - Vec2(20, 20);
    const float width = right + 20 - corner.x;
    const float height = top + 20 - corner.y;
    const Vec2 p = node->convertToNodeSpace(corner);
    // Where the node's origin lies as seen from the container's corner. With scale 2, the origin
    // at x = 100 and the corner at 80, p.x is (80 - 100) / 2 = -10 and the offset is 20, so the
    // picture does not shift when the node changes parent.
    const Vec2 offset(-p.x * node->getScaleX(), -p.y * node->getScaleY());

    auto* container = plat::ui::Layout::create();
    container->setClippingEnabled(true);
    container->setContentSize(plat::Size(width, height));
    container->setPosition(corner);
    container->addChild(node, 1);
    node->setPosition(offset);

    float seconds;
    // The container starts with one side at zero: direction 2 opens it upwards from no height, any
    // other value opens it to the right from no width.
    if (direction == 2) {
        container->setContentSize(plat::Size(width, 0));
        seconds = std::clamp(width / 500, 1.0f, 4.0f);
    } else {
        container->setContentSize(plat::Size(0, height));
        seconds = std::clamp(height / 500, 1.0f, 4.0f);
    }
    // The clip area follows the container's size, so growing it uncovers the node, which itself
    // neither moves nor scales.
    container->runAction(plat::ResizeTo::create(seconds, plat::Size(width, height)));

    // The node serves twice: drawn as the container's child and used here as the stencil, so the
    // light shows only over the node's own shape. The threshold keeps its faint pixels, below
    // about half alpha, out of that shape.
    auto* clipper = plat::ClippingNode::create(node);
    clipper->setContentSize(plat::Size(width, height));
    clipper->setAnchorPoint(Vec2(0, 0));
    clipper->setPosition(0, 0);
    clipper->setAlphaThreshold(0.5f);
    container->addChild(clipper, 10);

    // The light is optional: without its picture the reveal runs all the same.
    if (plat::Sprite* light = plat::Sprite::create("pic/light_bar_long.png")) {
        light->setBlendFunc(plat::BlendFunc::ADDITIVE);
        light->setScale(10, 2);
        clipper->addChild(light);
        Vec2 end;
        if (direction == 2) {
            light->setPosition(width / 2, 0);
            light->setRotation(90);
            end = Vec2(0, height);
        } else {
            light->setPosition(0, height / 2);
            end = Vec2(width, 0);
        }
        // The move takes as long as the resize, so the light ends with the reveal. It then fades
        // for one second and removes itself; the container, the clipper and the node stay.
        light->runAction(plat::Sequence::create(plat::MoveTo::create(seconds, end), plat::FadeOut::create(1),
                                                plat::RemoveSelf::create()));
    }
    return container;
}

plat::ActionInterval* PUI::create_shake(float duration, float amplitude, int count) {
    // At least one cycle, so a count of 0 or less neither divides by zero nor yields an empty
    // sequence.
    const int cycles = std::max(count, 1);
    // Each cycle has four moves. A duration of 1 with a count of 5 gives 1 / 5 / 4 = 0.05 for each
    // of the 20 moves.
    const float step = duration / static_cast<float>(cycles) / 4;
    std::vector<plat::FiniteTimeAction*> moves;
    for (int i = 0; i < cycles; ++i) {
        const int r = std::rand() % 10000;
        // The random part runs from 0 to 0.9999, so d lies between half and just under one and a
        // half times the amplitude: 5 to almost 15 for an amplitude of 10.
        const float d = (static_cast<float>(r) / 10000 + 0.5f) * amplitude;
        // The first two moves cancel out and so do the last two, so every cycle ends where it
        // began. All four must use the same d, or the node would drift a little with each cycle.
        moves.push_back(plat::MoveBy::create(step, Vec2(d, -d)));
        moves.push_back(plat::MoveBy::create(step, Vec2(-d, d)));
        moves.push_back(plat::MoveBy::create(step, Vec2(-d, -d)));
        moves.push_back(plat::MoveBy::create(step, Vec2(d, d)));
    }
    return plat::Sequence::create(moves);
}

// --- sprite sheets and skeleton data ------------------------------------------------

void PUI::of_add_cache(const std::string& entry) {
    // An entry such as "ui/icons,E" splits into the path "ui/icons" and the mark "E"; the
    // extensions are added below.
    const std::vector<std::string> parts = PF::spilt(entry, ",");
    const std::string& path = parts[0];
    const bool scrambled = parts.size() >= 2 && (parts[1] == "E" || parts[1] == "e");
    plat::SpriteFrameCache* frames = plat::SpriteFrameCache::getInstance();
    if (!scrambled) {
        frames->addSpriteFramesWithFile(path + ".plist");
        return;
    }
    // The picture has to be decoded first and handed over with the plist, because the one-argument
    // call would leave the cache to load the file's bytes as they are stored.
    plat::Texture2D* texture = of_get_texture_decode(path + ".png");
    if (!texture) {
        plat::logWarning("PUI::of_add_cache: no picture for %s", path.c_str());
        return;
    }
    frames->addSpriteFramesWithFile(path + ".plist", texture);
}

plat::Texture2D* PUI::of_get_texture_decode(const std::string& path) {
    std::vector<unsigned char> data = plat::FileUtils::getInstance()->getDataFromFile(path);
    // The complement is its own inverse, so flipping the window once restores it: 0x0F becomes
    // 0xF0. A file of 300 bytes is flipped from 16 to 299, and one of 16 bytes or fewer is left
    // alone. There is no test for scrambling, so a plain picture must not be passed in.
    if (data.size() > SCRAMBLE_WINDOW_START) {
        const size_t end = std::min(SCRAMBLE_WINDOW_END, data.size());
        for (size_t i = SCRAMBLE_WINDOW_START; i < end; ++i) data[i] = static_cast<unsigned char>(~data[i]);
    }
    plat::RefPtr<plat::Image> image(new plat::Image());
    // The new image starts with one reference and RefPtr takes its own. Dropping the first leaves
    // RefPtr as the only owner, so the image is freed on each return path.
    image->release();
    if (data.empty() || !image->initWithImageData(data.data(), data.size())) return nullptr;
    auto* texture = new plat::Texture2D();
    if (!texture->initWithImage(image.get())) {
        // The texture is not in the autorelease pool yet, so this path has to release it by hand.
        texture->release();
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the texture or pass it to an owner
    // before the pool is drained. Nothing is cached here: another call reads and decodes the file
    // again.
    texture->autorelease();
    return texture;
}

void PUI::of_remove_texture_by_name_end(Node* node, const std::string& suffix) {
    // An empty suffix would match every name and drop the textures of the whole subtree, so it is
    // refused.
    if (!node || suffix.empty()) return;
    const std::string& name = node->getName();
    // The length test comes first because the subtraction is unsigned and would wrap for a shorter
    // name. For "bg_big" and "_big" the comparison starts at 6 - 4 = 2.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        auto* sprite = dynamic_cast<plat::Sprite*>(node);
        if (sprite && sprite->getTexture()) plat::TextureCache::getInstance()->removeTexture(sprite->getTexture());
    }
    std::vector<Node*> children = node->getChildren();
    // Children are visited whether or not this node matched, so one call covers the whole subtree.
    for (Node* child : children) of_remove_texture_by_name_end(child, suffix);
}

// Takes the JSON form of the skeleton; the binary form goes through the method below. The caller
// has to release the data it gets from either one.
plat::spine::SkeletonData* PUI::of_load_spine_buffer(const std::string& skeleton_json, const std::string& atlas) {
    return skeleton_load::from_json(skeleton_json, atlas);
}

plat::spine::SkeletonData* PUI::of_load_spine_buffer_bin(const std::string& skeleton_bin, const std::string& atlas) {
    return skeleton_load::from_binary(skeleton_bin, atlas);
}
