// Little story levels: the chapter movie beside the board, the story tool on
// the goal icon, the ring of the budget left, and the ending after a win.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boardview/PanelGame.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "game/LayerGame.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"

using plat::Vec2;
using Acts = std::vector<std::pair<std::string, bool>>;  // animation, looping

namespace {

// These names are how later steps find the nodes again, so a node must be given the same constant
// that its search uses.
const char kMovieName[] = "spine_node_little_movie_gaming";
const char kToolName[] = "spine_little_story_tool_geted_gaming";
const char kRingName[] = "radial_bar_little_story_left";
const char kSnowName[] = "csb_effect_make_fire_snow_gaming";

std::string chapter() { return g->target ? g->target->story_name : ""; }

std::string tool_file(const std::string& c, const char* ext) { return "little_story/spine_little_tool_" + c + ext; }

// Both makeover chapters share one movie file. They differ in their animations, which begin with
// 1act_ for the hair and 2act_ for the face.
std::string movie_file(const std::string& c, const char* ext) {
    const std::string name = c == "makeover1_hair" || c == "makeover1_face" ? "makover1" : c;
    return "little_story/spine_little_movie_" + name + ext;
}

bool tool_files_exist(const std::string& c) {
    auto* fu = plat::FileUtils::getInstance();
    return fu->isFileExist(tool_file(c, ".skel")) && fu->isFileExist(tool_file(c, ".atlas"));
}

void repeat(Acts& acts, int times, const Acts& block) {
    // The block must not be the list being extended, because the insert would then read from a
    // vector that it is changing.
    for (int i = 0; i < times; ++i) acts.insert(acts.end(), block.begin(), block.end());
}

// Each list ends with a looping entry, so the movie keeps moving however long the level takes.
// Chapters without a branch of their own, make_fire among them, get the plain begin and loop pair.
Acts opening(const std::string& c) {
    Acts a;
    if (c == "dress_up") {
        a = {{"act_step1_begin", false}};
        // Begin and loop take turns: with the first begin and the last loop this makes six rounds,
        // or 12 entries.
        repeat(a, 5, {{"act_step1_loop", false}, {"act_step1_begin", false}});
        a.push_back({"act_step1_loop", true});
    } else if (c == "fire_fighting") {
        a = {{"act_step1", false}, {"act_step2", false}, {"act_step3_begin", false}, {"act_step3_loop", true}};
    } else if (c == "help_land") {
        a = {{"act_step1", false}, {"act_step2", false}, {"act_step3", false}, {"act_step4_begin", false},
             {"act_step4_loop", true}};
    } else if (c == "out_of_danger") {
        a = {{"act_step1_begin", false}, {"act_step1_loop", false}, {"act_step1_loop", false},
             {"act_step2_begin", false}, {"act_step2_loop", true}};
    } else if (c == "reduce_weight") {
        a = {{"act_step1", false}};
        Acts block;
        repeat(block, 2, {{"act_step2_dumbbell", false}});
        repeat(block, 3, {{"act_step2_hula_hoop", false}});
        repeat(block, 3, {{"act_step2_run", false}});
        // A looping entry in the middle of the queue gives way to the next one. The block has 9
        // entries and is repeated 4 times, so with the first step and the last hula hoop the list
        // holds 38.
        block.push_back({"act_step2_tired", true});
        repeat(a, 4, block);
        a.push_back({"act_step2_hula_hoop", true});
    } else if (c == "makeover1_hair") {
        a = {{"1act_step1", false}};
        repeat(a, 10, {{"1act_step2", false}, {"1act_step3", false}, {"1act_step1", false}});
        a.push_back({"1act_step2", false});
        a.push_back({"1act_step3", true});
    } else if (c == "makeover1_face") {
        a = {{"2act_step1", false}};
        repeat(a, 10, {{"2act_step2", false}, {"2act_step1", false}});
        a.push_back({"2act_step2", true});
    } else if (c == "toilet" || c == "bathroom") {
        a = {{"act_step1", false}, {"act_step2", false}, {"act_step3", false}, {"act_step3_loop", true}};
    } else {
        a = {{"act_step1_begin", false}, {"act_step1_loop", true}};
    }
    return a;
}

// What follows a won story level: the animations, the sound, where an empty name means none, and
// the seconds until the finish dialog opens.
struct Ending {
    Acts acts;
    std::string sound;
    float wait;
};

Ending ending(const std::string& c) {
    const Acts win = {{"act_win_begin", false}, {"act_win_loop", true}};
    auto succ = [&c] { return "little_story/sound_little_story_" + c + "_succ.mp3"; };
    if (c == "make_fire") return {win, succ(), 2};
    if (c == "fire_fighting") return {win, succ(), 6};
    if (c == "out_of_danger") return {win, succ(), 3};
    if (c == "dress_up" || c == "reduce_weight") return {win, succ(), 5};
    if (c == "help_land") return {win, succ(), 7};
    if (c == "makeover1_hair") return {{{"1act_win", false}, {"1act_win_loop", true}}, succ(), 5};
    if (c == "makeover1_face") return {{{"2act_win", false}, {"2act_win_loop", true}}, succ(), 5};
    if (c == "toilet" || c == "bathroom")
        return {{{"act_win", false}, {"act_win_loop", true}}, "little_story/sound_little_story_door_succ.mp3", 3};
    return {win, "", 3};
}

// The first animation replaces what plays; the others are queued.
void play(plat::spine::SkeletonAnimation* skeleton, const Acts& acts) {
    // A null skeleton is accepted, so callers can pass the result of a cast or a search straight
    // in.
    if (!skeleton || acts.empty()) return;
    skeleton->setAnimation(0, acts[0].first, acts[0].second);
    for (size_t i = 1; i < acts.size(); ++i) skeleton->addAnimation(0, acts[i].first, acts[i].second);
}

}  // namespace

void LayerGame::of_little_story_create_ui() {
    // The stage is set back even outside story levels, so of_little_story_set_status begins at the
    // first one.
    little_story_stage = 1;
    if (!is_little_story()) return;
    PUI::of_find_by_name_textbmfont_set_text(this, "label_story_level", std::to_string(g->level_number));
    const std::string c = chapter();
    auto* fu = plat::FileUtils::getInstance();
    // If one of the four files is missing, none of the movie, the ring and the snow is built. The
    // later steps look their nodes up and pass over what they do not find, so the level can still
    // be played.
    if (!tool_files_exist(c) || !fu->isFileExist(movie_file(c, ".skel")) || !fu->isFileExist(movie_file(c, ".atlas")))
        return;
    plat::Node* icon = PUI::of_find_by_name(this, "node_icon_story_target");
    plat::Node* spot = PUI::of_find_by_name(this, "node_pos_spine_little_movie");
    if (!icon || !spot) return;
    if (auto* outline = plat::spine::SkeletonAnimation::createWithFile(tool_file(c, ".skel"), tool_file(c, ".atlas"))) {
        outline->setName("spine_node_little_icon_gaming");
        outline->setAnimation(0, "act_outline", false);
        icon->addChild(outline);
    }
    if (auto* movie = plat::spine::SkeletonAnimation::createWithFile(movie_file(c, ".skel"), movie_file(c, ".atlas"))) {
        movie->setName(kMovieName);
        spot->addChild(movie);
        story_movie = movie;
    }
    // This needs the movie to be in the tree already, since the reset looks it up through
    // of_story_node.
    of_little_story_spine_begin_reset();
    if (auto* ring_picture = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(this, "sp_story_number_progress"));
        ring_picture && ring_picture->getParent()) {
        // The layout's picture only lends its texture and place to the ring and is then hidden.
        // The ring goes into the same parent, so the position can be copied unchanged.
        ring_picture->setVisible(false);
        plat::Sprite* face = plat::Sprite::createWithTexture(ring_picture->getTexture());
        if (!face) face = plat::Sprite::create();
        if (plat::ProgressTimer* ring = plat::ProgressTimer::create(face)) {
            ring->setType(plat::ProgressTimer::Type::RADIAL);
            ring->setPosition(ring_picture->getPosition());
            ring->setMidpoint(Vec2(0.5f, 0.5f));
            ring->setName(kRingName);
            ring->setPercentage(100);
            ring_picture->getParent()->addChild(ring, 1);
            story_ring = ring;
        }
    }
    // The snow belongs to this chapter alone. It is found by its name and hidden when the ending
    // starts.
    if (c == "make_fire")
        if (plat::Node* node = PUI::of_create_movie_by_csb_retain(
                spot, "csb/csb_effect1/little_movie/effect_little_movie_snow.csb", 0, 0, 10, 1))
            node->setName(kSnowName);
}

// The held reference keeps a node alive even after it has left the scene, so being non-null is not
// enough. It is used only if its name still fits and the walk up its parents reaches this layer;
// otherwise the tree is searched by name.
plat::Node* LayerGame::of_story_node(const plat::RefPtr<plat::Node>& held, const char* name) {
    if (plat::Node* node = held.get(); node && node->getName() == name)
        for (plat::Node* up = node->getParent(); up; up = up->getParent())
            if (up == this) return node;
    return PUI::of_find_by_name(this, name);
}

void LayerGame::of_little_story_spine_begin_reset() {
    if (!is_little_story()) return;
    play(dynamic_cast<plat::spine::SkeletonAnimation*>(of_story_node(story_movie, kMovieName)), opening(chapter()));
}

void LayerGame::of_little_story_set_status() {
    if (!is_little_story()) return;
    int64_t percent = 100;
    // A level with a move budget is measured by moves, and by time only without one: 7 of 30 moves
    // give 23, as the division drops the rest. With neither budget the ring stays full. The clamp
    // catches values outside the range, such as 35 of 30 moves, which would give 116.
    if (g->moves_total > 0) percent = 100 * g->moves_left / g->moves_total;
    else if (g->time_total >= 1) percent = 100 * g->time_left / g->time_total;
    percent = std::clamp<int64_t>(percent, 0, 100);
    if (auto* ring = dynamic_cast<plat::ProgressTimer*>(of_story_node(story_ring, kRingName)))
        ring->setPercentage(static_cast<float>(percent));
    auto* movie = dynamic_cast<plat::spine::SkeletonAnimation*>(of_story_node(story_movie, kMovieName));
    if (!movie || chapter() != "make_fire") return;
    // The stage only goes up, so moves won back do not return the movie to an earlier step. A fall
    // from 95 to 75 percent passes both checks in one call, and the third step then replaces the
    // second at once.
    if (percent <= 90 && little_story_stage <= 1) {
        little_story_stage = 2;
        play(movie, {{"act_step2_begin", false}, {"act_step2_loop", true}});
    }
    if (percent <= 80 && little_story_stage <= 2) {
        little_story_stage = 3;
        play(movie, {{"act_step3_begin", false}, {"act_step3_loop", true}});
    }
}

void LayerGame::of_little_story_succ_get_tool() {
    if (!is_little_story()) return;
    PUI::of_find_by_name_set_visible(this, "sp_black_screen_for_dialog", true);
    // The next step is scheduled before the checks below, so the continue button appears even when
    // the tool cannot be shown.
    runAction(plat::Sequence::create(plat::DelayTime::create(0.5f),
                                     plat::CallFunc::create([this] { of_little_story_succ_get_tool_post(); })));
    const std::string c = chapter();
    plat::Node* icon = PUI::of_find_by_name(this, "node_icon_story_target");
    plat::Node* centre = PUI::of_find_by_name(this, "node_msg_effect_pos_chess_center");
    if (!tool_files_exist(c) || !icon || !centre) return;
    auto* tool = plat::spine::SkeletonAnimation::createWithFile(tool_file(c, ".skel"), tool_file(c, ".atlas"));
    if (!tool) return;
    centre->addChild(tool);
    tool->setScaleX(icon->getScaleX());
    const Vec2 world = icon->getParent() ? icon->getParent()->convertToWorldSpace(icon->getPosition()) : icon->getPosition();
    // The tool hangs under the board centre but has to start on the goal icon, so the icon's place
    // is taken through world space into the centre's space. The move to (0, 0) then ends on the
    // centre itself, within 0.3 s and before the next step at 0.5 s.
    tool->setPosition(centre->convertToNodeSpace(world));
    tool->runAction(plat::Spawn::create(plat::MoveTo::create(0.3f, Vec2(0, 0)), plat::ScaleTo::create(0.3f, 1)));
    tool->setAnimation(0, "act_idle", false);
    tool->setName(kToolName);
    g->play_sound("little_story/sound_little_story_get_tool.mp3");
}

void LayerGame::of_little_story_succ_get_tool_post() {
    plat::Node* button = PUI::of_find_by_name_set_visible(this, "button_tap_continue", true);
    if (is_little_story()) {
        plat::Node* text = PUI::of_find_by_name(button, "node_text_continue");
        plat::Node* centre = PUI::of_find_by_name(this, "node_msg_effect_pos_chess_center");
        if (text && centre && text->getParent()) {
            const Vec2 world = centre->getParent() ? centre->getParent()->convertToWorldSpace(centre->getPosition())
                                                   : centre->getPosition();
            // Only the x is changed, so the text stands in line with the board centre and keeps
            // its height from the layout.
            text->setPositionX(text->getParent()->convertToNodeSpace(world).x);
        }
    }
    // The tool turns from its idle pose to the show loop once it has arrived. If it was never
    // made, the search finds nothing and play returns.
    play(dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(this, kToolName)),
         {{"act_show_begin", false}, {"act_show_loop", true}});
    if (chapter() == "make_fire") g->play_sound("little_story/sound_little_story_fire.mp3");
}

void LayerGame::of_little_story_succ_use_tool() {
    if (!is_little_story()) return;
    PUI::of_find_by_name_set_visible(this, "sp_black_screen_for_dialog", false);
    PUI::of_find_by_name_set_visible(this, "button_tap_continue", false);
    if (plat::Node* tool = PUI::of_find_by_name(this, kToolName)) {
        // This is the goal when the movie or its bone is not found: the tool then simply goes 500
        // to the left.
        Vec2 target = tool->getPosition() - Vec2(500, 0);
        auto* movie = dynamic_cast<plat::spine::SkeletonAnimation*>(of_story_node(story_movie, kMovieName));
        if (movie && tool->getParent()) {
            // The bone's place comes in world space and must be turned into the space of the
            // tool's parent, because the jump works there.
            if (std::optional<Vec2> bone = movie->getBoneWorldPosition("bone_tool_pos_to"))
                target = tool->getParent()->convertToNodeSpace(*bone);
        }
        // A jump of height 0 is a straight flight. The tool shrinks to 0.3 on the way and is
        // hidden at the end, not removed.
        tool->runAction(plat::Sequence::create(
            plat::Spawn::create(plat::JumpTo::create(0.3f, target, 0, 1), plat::ScaleTo::create(0.3f, 0.3f)),
            plat::Hide::create()));
    }
    // This delay equals the flight time, so the ending begins as the tool arrives. It runs on the
    // layer and therefore also when there is no tool.
    runAction(plat::Sequence::create(plat::DelayTime::create(0.3f),
                                     plat::CallFunc::create([this] { of_little_story_succ_use_tool_post(); })));
}

void LayerGame::of_little_story_succ_use_tool_post() {
    PUI::of_find_by_name_set_visible(this, kSnowName, false);
    const Ending end = ending(chapter());
    play(dynamic_cast<plat::spine::SkeletonAnimation*>(of_story_node(story_movie, kMovieName)), end.acts);
    if (!end.sound.empty()) g->play_sound(end.sound);
    // Here a story level reaches the finish dialog, in place of the direct call in
    // on_tap_continue. The wait comes from the ending, for example 7 s for help_land and 2 s for
    // make_fire.
    runAction(plat::Sequence::create(plat::DelayTime::create(end.wait), plat::CallFunc::create([this] {
                                         if (board_view) board_view->do_finish_dialog_show();
                                     })));
}
