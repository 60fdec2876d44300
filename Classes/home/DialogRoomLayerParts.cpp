/*
 * Puts the look of a room or map part on its nodes, swaps it for another skin and plays the
 * effects of the change. of_part_update handles a skin change: it works out the part's node names,
 * picks a builder by skin type and tells it whether this is an entrance or a plain placement. The
 * builders hang their views under fixed child names, such as "part_old", "part_new" or the node's
 * own name, by which later steps find them again. Delayed steps that touch a node hold a reference
 * to it while they wait. of_save_part_skin records the choice in the story manager's lists, apart
 * from the drawing.
 */
#include <algorithm>
#include <deque>

#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "home/DialogRoomLayer.h"
#include "home/HomeNodes.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryLayer.h"
#include "story/StoryManager.h"

namespace {

const char kSmokeLayout[] = "csb/csb_map/effect/effect/effect_ditu_zhuangxiu_yanwu_da.csb";

StoryManager* story() { return StoryManager::getInstance(); }

bool exists(const std::string& file) { return plat::FileUtils::getInstance()->isFileExist(file); }

// The piece suffix of node i of a part: none for a one-node part.
std::string piece(const PartConfig& part, int32_t i) {
    // With part_node_number 3 the suffixes are "_0", "_1" and "_2"; with 0 or 1 the suffix is
    // empty.
    return part.part_node_number < 2 ? std::string() : "_" + std::to_string(i);
}

// The path has no extension: "a/b" stands for a/b.png, a/b.skel and a/b.atlas. The .png alone is
// looked for beforehand, and the result is null without it, so callers test it before use.
plat::spine::SkeletonAnimation* make_skeleton(const std::string& path) {
    if (!exists(path + ".png")) return nullptr;
    return plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", 1.0f);
}

// These parts are treated apart: with several nodes their children do not bounce in
// of_play_part_particle, and set_spine plays no sound for them.
bool is_yard_part(const std::string& part_id) { return part_id == "yard_001" || part_id == "yard_004"; }

}  // namespace

// The names come out in piece order, and callers use the position in the list as the piece number,
// so the order must stay. "node_x" with two nodes gives "node_x_0_c" and "node_x_1_c"; with a
// count of 0 or 1 it gives just "node_x_c".
std::vector<std::string> DialogRoomLayer::part_node_names(const PartConfig& part) {
    std::vector<std::string> names;
    const int32_t count = part.part_node_number < 2 ? 1 : part.part_node_number;
    for (int32_t i = 0; i < count; ++i) names.push_back(part.part_node_name + piece(part, i) + "_c");
    return names;
}

void DialogRoomLayer::of_part_update(const std::string& node_name, const std::string& skin_id, bool entrance) {
    // This has to come first: create_spine empties a node only while highlight_sprites is empty,
    // so glow left from an earlier part would make the new skeleton pile up on the old one.
    removeSprite();
    const PartConfig& part = story()->get_part_config(node_name);
    const std::vector<std::string> nodes = part_node_names(part);
    const std::string folder = part.area_id == "map" ? "csb/csb_map/" : "csb/csb_room/";
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::string& n = nodes[i];
        // Node i and its artwork share one suffix, so the second node of a two-node part loads
        // skin_path + "_1".
        const std::string suffix = piece(part, static_cast<int32_t>(i));
        for (const SkinConfig& skin : part.skins) {
            if (skin.skin_id != skin_id) continue;
            const plat::Vec2& point = part.part_skewing_point;
            const std::string path = skin.skin_path + suffix;
            if (skin.skin_type == "spine") {
                // On entrance a part with three or more skins loops "choose", while one with fewer
                // plays "create" once. Outside an entrance "idle" loops just for a one-node part
                // marked part_is_repeat_spine.
                if (entrance && part.skins.size() > 2) create_spine(n, path, "choose", point, true, false);
                else if (entrance) create_spine(n, path, "create", point, false, false);
                else create_spine(n, path, "idle", point, part.part_node_number < 2 && part.part_is_repeat_spine, false);
            } else if (skin.skin_type == "clean_spine") {
                create_clean_spine(n, path, entrance ? "create" : "idle", point, false, false);
            } else {
                const std::string layout = folder + path + ".csb";
                if (skin.skin_type == "action") {
                    // An empty dust path tells create_csb_mainhouse to leave out both the smoke
                    // effect and the clearing of the old look.
                    const std::string dust =
                        skin.particle_path_name.empty() ? "" : "csb/csb_map/" + skin.particle_path_name + suffix + ".csb";
                    create_csb_mainhouse(dust, n, layout, point, false, entrance);
                } else {
                    create_csb(n, layout, point, part.part_is_shine, entrance);
                }
            }
            if (skin.csb_light_number > 0) {
                plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "csb_light_number:%d", skin.csb_light_number);
                // Lights are added on top of the look whatever the skin type, and start after the
                // skin's own latency times because at_once is false.
                create_action(n, skin, point, false);
            }
        }
    }
}

// Replaces what hangs under the node with a skeleton playing the given action. A missing node or
// missing artwork ends the call quietly, but the node may already have been emptied by then, since
// the clearing comes before the load.
void DialogRoomLayer::create_spine(const std::string& node_name, const std::string& path, const std::string& action,
                                   const plat::Vec2& point, bool loop, bool remove_after) {
    plat::Node* node = PUI::of_find_by_name(this, node_name);
    if (!node) return;
    // The children stay while glow sprites are held, so a glow under this node is not removed with
    // them.
    if (highlight_sprites.empty()) node->removeAllChildren();
    plat::spine::SkeletonAnimation* skeleton = make_skeleton(path);
    if (!skeleton) return;
    skeleton->setAnimation(1, action, loop);
    // The skeleton carries the name of its parent node; set_spine relies on this to find it again
    // with getChildByName.
    node->addChild(skeleton, 6, node_name);
    skeleton->setPosition(point);
    if (remove_after) {
        // Used for the "exit" animation of of_play_old_spine, whose skeleton takes itself off the
        // node after five seconds.
        skeleton->runAction(plat::Sequence::create(plat::DelayTime::create(5.0f), plat::RemoveSelf::create()));
    }
}

// Unlike create_spine this keeps the node's children, because the old look has to stay in view
// while it is being cleared. On "create" the new skeleton appears at 1.1 seconds and the old look
// goes at 3.0, so the two overlap for 1.9 seconds.
void DialogRoomLayer::create_clean_spine(const std::string& node_name, const std::string& path,
                                         const std::string& action, const plat::Vec2& point, bool loop,
                                         bool /*remove_after*/) {
    plat::Node* node = PUI::of_find_by_name(this, node_name);
    if (!node) return;
    if (plat::Node* old_look = PUI::of_find_by_name(node, "part_old")) {
        // The cleaning sound belongs to the entrance; a plain "idle" placement swaps the look
        // without it.
        if (action == "create") g->play_sound("music/sound_home_part_clean.mp3");
        home_nodes::clear_old_look(old_look);
        old_look->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::RemoveSelf::create()));
    }
    plat::spine::SkeletonAnimation* skeleton = make_skeleton(path);
    if (!skeleton) return;
    node->addChild(skeleton, 6, node_name);
    skeleton->setPosition(point);
    // Hidden at first so that its setup pose does not show over the old look during the wait; the
    // "idle" branch shows it again at once.
    skeleton->setVisible(false);
    if (action == "idle") {
        skeleton->setVisible(true);
        skeleton->setAnimation(1, "idle", loop);
        return;
    }
    // The reference keeps the skeleton alive until the delayed call runs, even if its node is
    // cleared in the meantime.
    plat::RefPtr<plat::spine::SkeletonAnimation> held(skeleton);
    after(1.1f, [held, action, loop] {
        held->setVisible(true);
        held->setAnimation(1, action, loop);
        g->play_sound("music/sound_effect_lawn.mp3");
    });
}

// Swaps the node's children for a layout. The node is emptied before the layout is looked up, so a
// path with no layout file leaves it bare.
void DialogRoomLayer::create_csb(const std::string& node_name, const std::string& path, const plat::Vec2& point,
                                 bool shine, bool entrance) {
    plat::Node* node = PUI::of_find_by_name(of_scroll_view(), node_name);
    if (!node) return;
    node->removeAllChildren();
    plat::Node* view =
        plat::LayoutLoader::findLayoutFile(path).empty() ? nullptr : plat::LayoutLoader::createNode(path);
    if (!view) return;
    // Scales are corrected before the view is added and before any bounce starts.
    of_fied_part_path(view);
    view->setPosition(point);
    // The name lets create_clean_spine and create_csb_mainhouse find this view as the old look
    // when the part is next changed.
    node->addChild(view, 2, "part_old");
    if (!entrance) return;
    home_nodes::for_each_child(view, [this, shine](plat::Node* child) {
        // Children with "node_" in their name get neither bounce nor glow.
        if (child->getName().find("node_") != std::string::npos) return false;
        home_nodes::bounce(child);
        of_Highlight_callback(child, shine);
        return true;
    });
}

// Shows the new look at once when there is no entrance. Otherwise it runs a timed change counted
// from the call: the new look sweeps in at 1.5 seconds, the particles start at 4.0, and the effect
// and the old look are removed at 5.5. The times depend on each other, so move them together.
void DialogRoomLayer::create_csb_mainhouse(const std::string& effect_path, const std::string& node_name,
                                           const std::string& path, const plat::Vec2& /*point*/, bool /*loop*/,
                                           bool entrance) {
    plat::Node* holder = of_area_layout();
    plat::Node* node = PUI::of_find_by_name(this, node_name);
    if (!node) return;
    if (!entrance) {
        if (plat::Node* view = plat::LayoutLoader::createNode(path)) {
            view->setPosition(0, 0);
            node->addChild(view, 1, "part_new");
        }
        return;
    }
    // Shared by the delayed steps below, which would otherwise hold a bare pointer to a node that
    // may be gone when they run.
    plat::RefPtr<plat::Node> part_node(node);
    if (!effect_path.empty()) {
        plat::Node* effect = holder ? plat::LayoutLoader::createNode(effect_path) : nullptr;
        if (effect) {
            // The effect hangs on the area layout and not on the part node, so its place is the
            // node's position plus a fixed offset: a node at (100, 200) puts it at (1660, 1880).
            effect->setPosition(node->getPosition() + plat::Vec2(1560, 1680));
            holder->addChild(effect, 1, "node_new_part_effect");
            home_nodes::for_each_child(effect, [this](plat::Node* child) {
                if (child->getName() == "node_effect") {
                    home_nodes::for_each_child(child, [](plat::Node* puff) {
                        // Each puff gets a timeline of its own, because a running action belongs
                        // to one target.
                        plat::ActionTimeline* smoke = plat::LayoutLoader::createTimeline(kSmokeLayout);
                        if (!smoke) return true;
                        puff->runAction(smoke);
                        smoke->gotoFrameAndPlay(0, false);
                        smoke->setLastFrameCallFunc([puff] {
                            // The callback runs from an action on the puff itself. Retain with
                            // autorelease puts off its destruction until the pool is drained, so
                            // that the puff and its timeline are not freed in the middle of the
                            // call.
                            puff->retain();
                            puff->autorelease();
                            puff->removeFromParentAndCleanup(true);
                        });
                        return true;
                    });
                } else if (child->getName() == "node_partiale") {
                    plat::RefPtr<plat::Node> group(child);
                    after(4.0f, [group] {
                        group->setVisible(true);
                        const size_t count = group->getChildrenCount();
                        // Particle names count from 1: a group of three children is searched for
                        // "Particle_1" to "Particle_3", and a name that is absent or not a
                        // particle system is passed over.
                        for (size_t k = 1; k <= count; ++k) {
                            auto* p = dynamic_cast<plat::ParticleSystem*>(
                                PUI::of_find_by_name(group.get(), "Particle_" + std::to_string(k)));
                            if (p) p->resetSystem();
                        }
                    });
                }
                return true;
            });
            plat::RefPtr<plat::Node> held_effect(effect);
            // The particles started at 4.0 seconds have 1.5 seconds to play before the effect
            // goes.
            after(5.5f, [held_effect, part_node] {
                held_effect->removeFromParentAndCleanup(true);
                part_node->removeChildByName("part_old", true);
            });
        }
        home_nodes::clear_old_look(PUI::of_find_by_name(node, "part_old"));
    }
    after(1.5f, [part_node, path] {
        plat::Node* view = plat::LayoutLoader::createNode(path);
        if (!view) return;
        view->setPosition(0, 0);
        // The view is wrapped in a clip effect that uncovers it; its z order 6 puts it above an
        // old look that create_csb added at 2.
        if (plat::Node* swept = PUI::of_create_clip_effect_by_node(view, 1, 1.0f)) {
            part_node->addChild(swept, 6, "part_new");
        }
    });
}

// Adds the lights of a skin. A light number of 2 or more plays a one-time light first and then the
// steady one; a lower number gives just the steady one. Both latencies count from this call and
// not from each other: with 1 and 3 the first light starts at 1 second and the steady one at 3.
void DialogRoomLayer::create_action(const std::string& node_name, const SkinConfig& skin, const plat::Vec2& point,
                                    bool at_once) {
    plat::Node* node = PUI::of_find_by_name(this, node_name);
    if (!node) return;
    const std::string steady = "csb/csb_map/" + skin.csb_light_path_name_2 + ".csb";
    if (at_once) {
        of_create_csb_callback(node, steady, point);
        return;
    }
    plat::RefPtr<plat::Node> held(node);
    if (skin.csb_light_number >= 2) {
        const std::string once = "csb/csb_map/" + skin.csb_light_path_name_1 + ".csb";
        after(skin.csb_light_latency_time_1, [held, once, point] {
            PUI::of_create_movie_by_csb_once(held.get(), once, point.x, point.y, 10, 1.0f);
        });
    }
    after(skin.csb_light_latency_time_2, [this, held, steady, point] { of_create_csb_callback(held.get(), steady, point); });
}

void DialogRoomLayer::of_create_csb_callback(plat::Node* node, const std::string& path, const plat::Vec2& point) {
    if (plat::Node* light = PUI::of_create_movie_by_csb_repeatforever(node, path, point.x, point.y, 10, 1.0f)) {
        light->setName("csb_node_buy_loading");
    }
}

// Starts with an empty list of seen skins, which the recursive overload fills as it follows links.
void DialogRoomLayer::of_save_part_skin(const std::string& skin_id, bool bought) {
    std::vector<std::string> seen;
    of_save_part_skin(skin_id, bought, seen);
}

// Finds the part that owns skin_id in the current area, updates it and follows its link. The first
// match ends the search, and an unknown skin_id changes nothing.
void DialogRoomLayer::of_save_part_skin(const std::string& skin_id, bool bought, std::vector<std::string>& seen) {
    StoryManager* m = story();
    if (m->area_list.empty() || m->area_part_list.empty()) return;
    // Linked parts that link back to each other take each skin once.
    if (std::find(seen.begin(), seen.end(), skin_id) != seen.end()) return;
    seen.push_back(skin_id);
    // The area is known from the first entry of area_part_list, which is why an empty list ends
    // the call above.
    const std::string area_id = m->area_part_list.front().area_id;
    for (AreaConfig& area : m->area_list) {
        if (area.area_id != area_id) continue;
        for (PartConfig& part : area.parts) {
            // Skin 0 is skipped except in "activity_Xmas" parts, so saving the first skin of an
            // ordinary part has no effect.
            const size_t first = part.activity_id == "activity_Xmas" ? 0 : 1;
            for (size_t j = first; j < part.skins.size(); ++j) {
                if (part.skins[j].skin_id != skin_id) continue;
                if (bought) {
                    part.part_is_buyed = true;
                    part.part_skin_index = static_cast<int32_t>(j);
                } else {
                    // An index of -1 means no skin is chosen; part_is_buyed keeps its value.
                    part.part_skin_index = -1;
                }
                if (!part.part_link_id.empty() && part.part_link_type == "parent") {
                    const std::string link_skin = part.skins[j].skin_link_id;
                    const std::string link_id = part.part_link_id;
                    part.part_link_skin_id = link_skin;
                    for (const PartConfig& other : area.parts) {
                        // The linked part follows only if it is already bought. If skin "a2" of
                        // the parent names "b2" as its link, saving "a2" also saves "b2" on the
                        // part whose part_id is part_link_id.
                        if (other.part_id == link_id && other.part_is_buyed) of_save_part_skin(link_skin, true, seen);
                    }
                }
                // Copied after the recursion, so the current list holds the changes of this part
                // and of the parts linked to it.
                m->area_part_list = area.parts;
                return;
            }
        }
        return;
    }
}

// Plays the part's finishing effects on each of its nodes. A node that cannot be found ends the
// whole pass, so later pieces are not played either.
void DialogRoomLayer::of_play_part_particle(const std::string& node_name, bool was_built) {
    const PartConfig part = story()->get_part_config(node_name);
    const bool still = part.part_node_number >= 2 && is_yard_part(part.part_id);
    for (const std::string& name : part_node_names(part)) {
        plat::Node* node = PUI::of_find_by_name(this, name);
        if (!node) return;
        if (!node->getChildren().empty()) {
            // The first child is taken as the part's view; its "node_particle" children are fired
            // and the rest bounce, unless this is a yard part of several nodes.
            home_nodes::for_each_child(node->getChildren().front(), [still](plat::Node* child) {
                if (child->getName() == "node_particle") home_nodes::fire_particles(child);
                else if (!still) home_nodes::bounce(child);
                return true;
            });
        }
        // A part_spine_name of "create" means that the skeleton already on the node is replayed.
        // Any other name that is not empty is the file of a separate skeleton, which plays "exit"
        // when the part was not built before.
        if (part.part_spine_name == "create") set_spine(part, name, part.part_skewing_point, was_built ? "idle" : "create");
        else if (!part.part_spine_name.empty() && !was_built) of_play_old_spine(part);
    }
}

// Works on the skeleton that create_spine or create_clean_spine hung under the node's own name,
// and does nothing when there is none.
void DialogRoomLayer::set_spine(const PartConfig& part, const std::string& node_name, const plat::Vec2& point,
                                const std::string& action) {
    plat::Node* node = PUI::of_find_by_name(this, node_name);
    auto* skeleton = node ? dynamic_cast<plat::spine::SkeletonAnimation*>(node->getChildByName(node_name)) : nullptr;
    if (!skeleton) return;
    if (action != "create") {
        skeleton->setAnimation(1, action, part.part_is_repeat_spine);
        return;
    }
    skeleton->setAnimation(1, "create", false);
    // Queued on the same track with no extra delay, so "idle" takes over when "create" ends.
    if (part.part_is_repeat_spine) skeleton->addAnimation(1, "idle", true, 0);
    const SkinConfig* chosen = home_nodes::chosen_skin(part);
    if (!chosen) return;
    // Copied because the delayed call runs after this method has returned, when the part may no
    // longer exist.
    const SkinConfig skin = *chosen;
    plat::RefPtr<plat::Node> held(node);
    if (!skin.particle_path_name.empty()) {
        after(skin.particle_latency_time, [this, held, skin, point] { of_play_part_particle_effect(held.get(), skin, point); });
    }
    if (!skin.sound_name.empty() && !is_yard_part(part.part_id)) {
        const std::string sound = skin.sound_name;
        after(skin.sound_latency_time, [this, sound] { of_play_part_sound(sound); });
    }
}

void DialogRoomLayer::of_play_old_spine(const PartConfig& part) {
    const std::vector<std::string> names = part_node_names(part);
    for (size_t i = 0; i < names.size(); ++i) {
        create_spine(names[i], "story_config/spine/" + part.part_spine_name + piece(part, static_cast<int32_t>(i)),
                     "exit", part.part_skewing_point, false, true);
    }
}

void DialogRoomLayer::of_play_part_particle_effect(plat::Node* node, const SkinConfig& skin, const plat::Vec2& point) {
    const std::string folder = skin.skin_area_id == "map" ? "csb/csb_map/" : "csb/csb_room/";
    plat::Node* effect = plat::LayoutLoader::createNode(folder + skin.particle_path_name + ".csb");
    if (!effect || !node) return;
    effect->setPosition(point);
    // Drawn above the skeletons, which are added at 6.
    node->addChild(effect, 7);
}

void DialogRoomLayer::of_play_part_sound(const std::string& sound_name) { g->play_sound("music/" + sound_name); }

// Shows a layout for a limited time next to the node's present children; it removes itself after
// the delay.
void DialogRoomLayer::create_csb_old(const std::string& node_name, const std::string& path, const plat::Vec2& point,
                                     float delay) {
    plat::Node* node = PUI::of_find_by_name(of_scroll_view(), node_name);
    plat::Node* view = node ? plat::LayoutLoader::createNode(path) : nullptr;
    if (!view) return;
    view->setPosition(point);
    node->addChild(view);
    view->runAction(plat::Sequence::create(plat::DelayTime::create(delay), plat::RemoveSelf::create()));
}

void DialogRoomLayer::of_show_part_button() {
    after(0.8f, [this] { of_part_click(true); });
}

void DialogRoomLayer::of_Highlight_callback(plat::Node* node, bool shine) {
    // A child that is not a sprite is passed on as null. Glow sprites are kept in the list so that
    // removeSprite can take them down later.
    if (plat::Sprite* glow = getHighlightSprite(dynamic_cast<plat::Sprite*>(node), shine)) highlight_sprites.emplace_back(glow);
}

void DialogRoomLayer::removeSprite() {
    for (const plat::RefPtr<plat::Node>& sprite : highlight_sprites)
        if (sprite) sprite->removeFromParentAndCleanup(true);
    // Emptying the list matters as much as removing the sprites, since create_spine reads it to
    // decide whether to clear a node.
    highlight_sprites.clear();
}

plat::Sprite* DialogRoomLayer::getHighlightSprite(plat::Sprite* sprite, bool additive) {
    return StoryLayer::getHighlightSprite(sprite, additive);
}

// Walks the node and everything below it, level by level, and sets the scale of sprites by their
// texture path. The scale is set, not multiplied, so a second pass gives the same result, but a
// scale from the layout is replaced.
void DialogRoomLayer::of_fied_part_path(plat::Node* node) {
    static const char* const kOldPictures[] = {
        "csb/csb_map/mainhouse/pic_mainhouse_old", "csb/csb_map/field/field_old",
        "csb/csb_map/garage/garage_old",          "csb/csb_map/glasshouse/glasshouse_old",
        "csb/csb_map/lighthouse/lighthouse_old",  "csb/csb_map/petarea/petarea_old",
        "csb/csb_map/playground/playground_old",  "csb/csb_map/pool/pool_old",
        "csb/csb_map/yard/yard_old",
    };
    std::deque<plat::Node*> queue;
    if (node) queue.push_back(node);
    while (!queue.empty()) {
        plat::Node* n = queue.front();
        queue.pop_front();
        for (plat::Node* child : n->getChildren()) queue.push_back(child);
        auto* sprite = dynamic_cast<plat::Sprite*>(n);
        if (!sprite) continue;
        const std::string path = sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
        plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "path:%s", path.c_str());
        bool old_picture = false;
        // A match anywhere in the path counts: "csb/csb_map/yard/yard_old_1.png" contains the yard
        // entry and gets 2.0. A sprite without a texture has an empty path and keeps its scale.
        for (const char* old : kOldPictures) old_picture = old_picture || path.find(old) != std::string::npos;
        if (old_picture) sprite->setScale(2.0f);
        else if (path.find("csb/csb_map/sundries") != std::string::npos) sprite->setScale(1.25f);
    }
}
