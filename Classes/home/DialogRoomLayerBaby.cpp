/*
 * Puts an animated baby at one numbered spot of the loaded area and lets it act up from time to
 * time. create_baby builds the layout, the task icons and the skeleton once per place, then starts
 * a one second timer. The timer runs of_baby_action, which counts in baby_tick and plays one of
 * three happy acts when the count reaches kReact. Both methods find the spot through baby_place.
 */
#include <cstdlib>
#include <string>

#include "baby/BabyPub.h"
#include "baby/PanelBabyTaskIcons.h"
#include "common/PUI.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kBabyLayout[] = "csb/csb_room/node_baby_spine.csb";
const char kBabyLayoutName[] = "node_baby_spine";
const char kSkeletonName[] = "baby_spine_name";
const char kIdle[] = "idle_normal";
const char kReactionKey[] = "of_baby_action";
// The tap reaction's counter value that plays the reaction.
constexpr int32_t kReact = 30;

// Looked up by name at each use instead of being kept in a field, so no stored pointer can outlive
// the layout. The cast gives null when the node found is not a skeleton.
plat::spine::SkeletonAnimation* baby_in(plat::Node* place) {
    plat::Node* spot = PUI::of_find_by_name(place, "node_spine_baby_position");
    return dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(spot, kSkeletonName));
}

// A happy act once, then idling with no gap; the sound with it.
void play_happy(plat::spine::SkeletonAnimation* baby, const std::string& act, const std::string& sound) {
    if (baby) {
        baby->setAnimation(0, act, false);
        baby->addAnimation(0, kIdle, true, 0);
    }
    // Outside the null check, so the sound plays even when there is no skeleton to move.
    g->play_sound(sound);
}

}  // namespace

void DialogRoomLayer::create_baby(bool happy) {
    if (baby_place < 0) return;
    plat::Node* place = PUI::of_find_by_name(this, "node_baby_" + std::to_string(baby_place));
    if (!place) return;
    // One baby per place: a second call greets with the baby already there.
    if (place->getChildByName(kBabyLayoutName)) {
        plat::spine::SkeletonAnimation* baby = baby_in(place);
        if (happy) play_happy(baby, "happy1", "music/sound_baby_happy1.mp3");
        return;
    }
    plat::Node* layout = plat::LayoutLoader::createNode(kBabyLayout);
    if (!layout) {
        plat::logWarning("DialogRoomLayer: the baby layout %s does not load", kBabyLayout);
        return;
    }
    g->of_set_ui_by_country(layout);
    layout->setPosition(0, 0);
    place->addChild(layout, 0, kBabyLayoutName);
    plat::Node* spot = PUI::of_find_by_name(layout, "node_spine_baby_position");
    plat::Node* icons = PUI::of_find_by_name(layout, "node_baby_task_icons_position");
    PanelBabyTaskIcons::create_by_parent_node(icons, parent, false);
    plat::spine::SkeletonAnimation* baby = BabyPub::getInstance()->createSpine();
    if (baby && spot) {
        baby->setPosition(0, 0);
        spot->addChild(baby, 2, kSkeletonName);
    }
    if (baby && baby->getParent())
        plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "the baby stands in its place %d, %s", baby_place,
                  happy ? "happy1" : kIdle);
    if (happy) {
        play_happy(baby, "happy1", "music/sound_baby_happy1.mp3");
    } else {
        if (baby) baby->setAnimation(0, kIdle, true);
        g->play_sound("music/sound_baby_idle_normal.mp3");
    }
    // Without a spot the baby was not added above and has no parent; it then gets no task
    // collection.
    if (baby && baby->getParent()) BabyPub::getInstance()->of_create_baby_task_collect(baby);
    // The reaction counter runs once a second, so a tap can start it.
    if (!isScheduled(kReactionKey)) schedule([this](float dt) { of_baby_action(dt); }, 1.0f, kReactionKey);
}

// Each call adds one until the count is 30. From the starting value 3, 27 calls bring it there and
// the 28th plays an act. The count then leaves at 1, so the next act comes 30 calls later. The
// test is for equality: to get an act on the next call, baby_tick has to be exactly 30.
void DialogRoomLayer::of_baby_action(float /*dt*/) {
    if (baby_tick != kReact) {
        ++baby_tick;
        return;
    }
    baby_tick = 0;
    plat::Node* place = PUI::of_find_by_name(this, "node_baby_" + std::to_string(baby_place));
    if (plat::spine::SkeletonAnimation* baby = baby_in(place)) {
        switch (std::rand() % 3) {
            case 1: play_happy(baby, "happy2", "music/sound_baby_happy2.mp3"); break;
            case 2: play_happy(baby, "happyC", "music/sound_baby_happyc.mp3"); break;
            default: play_happy(baby, "happy1", "music/sound_baby_happy1.mp3"); break;
        }
    }
    ++baby_tick;
}
