// The home with the shipped skeletons only: the baby stands in its room and
// reacts, the walking role walks its route and speaks, the cars pass, each
// act taking its own length of game time.
#include <gtest/gtest.h>

#include <string>

#include "HomeTest.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/ui/Text.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

// Gives the name of the animation on a track, or an empty string when the node is null, is no
// skeleton or has nothing on that track. Expectations can then compare names directly without
// checking each step.
std::string playing(const plat::Node* node, int track) {
    auto* skeleton = dynamic_cast<const plat::spine::SkeletonAnimation*>(node);
    plat::spine::TrackEntry* entry = skeleton ? skeleton->getCurrent(track) : nullptr;
    return entry ? entry->getAnimationName() : "";
}

class ShippedLifeTest : public HomeTest {};

TEST_F(ShippedLifeTest, TheBabyStandsInItsRoomAndATapMakesItHappyForTheActsLength) {
    load_story();
    visited({"map", "living_room"});
    built("living_room", {"livingroom_001", "livingroom_002"});
    story().of_save_area_unlock_data();
    story().area_id = "living_room";
    open_home();
    ASSERT_NE(room(), nullptr);
    // The room picks the place where the baby stands, so the node name is built from its choice;
    // place 2 would give "node_baby_2".
    const std::string place = "node_baby_" + std::to_string(room()->baby_place);
    plat::Node* baby = findNode("baby_spine_name", findNode(place));
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(playing(baby, 0), "idle_normal");
    EXPECT_NE(findNode("node_baby_task_collect_position", baby), nullptr) << "the wish bubble's place";

    stepSeconds(2.5);
    // The tap goes to the node of the same name under "panel_click", not to the node that holds
    // the baby's skeleton.
    tapNode(PUI::of_find_by_name(findNode("panel_click"), place));
    const std::string happy = playing(baby, 0);
    // The reaction can be one of three acts, so the one that started is remembered and compared
    // later.
    EXPECT_TRUE(happy == "happy1" || happy == "happy2" || happy == "happyC") << happy;
    stepSeconds(1.4);
    EXPECT_EQ(playing(baby, 0), happy) << "the reaction lasts more than a second";
    // The act is still running 1.4 seconds after the tap and over at 2.1 seconds, so its length
    // lies between the two.
    stepSeconds(0.7);
    EXPECT_EQ(playing(baby, 0), "idle_normal");
}

TEST_F(ShippedLifeTest, TheWalkingRoleWalksItsRouteAndSpeaksAndACarPasses) {
    load_story();
    area("map").is_first = true;
    area("map").is_unlock_room = true;
    story().area_id = "map";
    built("map", {"mainhouse_001"});
    open_home();
    DialogRoomLayer* home = room();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(findNode("node_role_1")->getChildrenCount(), 2u) << "the role's front and back views";
    plat::Node* front = findNode(home->walk_role_front, findNode("node_role_1"));
    EXPECT_EQ(playing(front, 1), "act_idle01");

    stepSeconds(4.1);
    EXPECT_EQ(home->walk_route_node, "node_role_1");
    EXPECT_TRUE(findNode("node_role_1_route")->isVisible());
    std::string walking;
    // The role has a front and a back view, and the route decides which one shows, so the
    // animation is read from the visible view. With neither visible the name stays empty and the
    // check below fails.
    for (plat::Node* view : findNode("node_role_1")->getChildren())
        if (view->isVisible()) walking = playing(view, 1);
    EXPECT_EQ(walking, "act_walk_45");

    stepSeconds(8);
    // About 12 seconds after opening, the route node rests on the last step of the first route in
    // the list.
    EXPECT_EQ(findNode("node_role_1_route")->getPosition(), story().route_list.front()->step_4);
    EXPECT_EQ(playing(front, 1), "act_idle01") << "it stands at the end of its route";
    auto* line = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(findNode("node_speak_1"), "label_speak_content"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->getString().empty());

    // A car drives past on the map's timer and takes its drive's length.
    stepSeconds(30);
    plat::Node* cars = findNode("node_car");
    ASSERT_NE(cars, nullptr);
    // Stops the test when no car is there, since back() on an empty list is undefined.
    ASSERT_GE(cars->getChildrenCount(), 1u);
    plat::Node* car = cars->getChildren().back();
    EXPECT_EQ(playing(car, 1), "drive");
    EXPECT_TRUE(car->isVisible());
}

}  // namespace
