#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeTest.h"
#include "common/PUI.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "support/Skeletons.h"
#include "support/ShippedWithout.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;
using testsupport::worldCentre;

class BabyRoomTest : public HomeTest {
protected:
    // The living room visited, its sofa and its rug (which brings the baby
    // home) built; the baby's skeleton loaded unless `skeleton` is false.
    void living_room_with_baby(bool skeleton = true) {
        if (skeleton) baby_files();
        load_story();
        visited({"map", "living_room"});
        built("living_room", {"livingroom_001", "livingroom_002"});
        story().of_save_area_unlock_data();
        story().area_id = "living_room";
    }
    static plat::Node* place() {
        DialogRoomLayer* home = room();
        return home ? findNode("node_baby_" + std::to_string(home->baby_place)) : nullptr;
    }
    static plat::spine::SkeletonAnimation* baby() {
        return dynamic_cast<plat::spine::SkeletonAnimation*>(findNode("baby_spine_name", place()));
    }
    static std::string shown_in(const plat::spine::SkeletonAnimation* skeleton, const std::string& slot) {
        const plat::spine::Attachment* a = skeleton ? skeleton->getAttachment(slot) : nullptr;
        if (!a || !a->texture) return "";
        const std::string& path = a->texture->getPath();
        return path.substr(path.rfind('/') + 1);
    }
    static size_t babies_at(plat::Node* node) {
        size_t n = 0;
        for (plat::Node* child : node->getChildren()) n += child->getName() == "node_baby_spine";
        return n;
    }
    // The baby's own click area of the room.
    static plat::Node* baby_click() {
        return PUI::of_find_by_name(findNode("panel_click"), "node_baby_" + std::to_string(room()->baby_place));
    }
    static void queue_baby_create() {
        StoryEvent create;
        create.action_type = ACTION_BABY_CREATE;
        story().of_push_story_event(create);
        story().new_story_event = true;
    }
};

TEST_F(BabyRoomTest, TheDressedBabyShowsInItsRoomWithItsTasksAndWish) {
    living_room_with_baby();
    plat::spine::SkeletonLog::clear();
    open_home();
    ASSERT_NE(room(), nullptr);
    EXPECT_GE(room()->baby_place, 0);
    EXPECT_LT(room()->baby_place, 2);
    plat::spine::SkeletonAnimation* shown = baby();
    ASSERT_NE(shown, nullptr);
    // Dressed in the saved outfit, idling.
    EXPECT_EQ(shown_in(shown, "shirt"), "baby_shirt_6.png");
    EXPECT_EQ(acts_of(shown), std::vector<std::string>{"idle_normal"});
    EXPECT_TRUE(shown->getCurrent(0)->getLoop());
    EXPECT_NE(findNode("csbnode_panel_baby_task_icons", findNode("node_baby_task_icons_position", place())), nullptr);
    EXPECT_NE(findNode("node_baby_task_collect_position", shown), nullptr);

    // The next run shows it again, from the saves.
    restart("living_room");
    EXPECT_NE(baby(), nullptr);
}

// The baby is home only once its part is built.
TEST_F(BabyRoomTest, NoBabyBeforeItsPartIsBuiltAndNoneOnTheMap) {
    baby_files();
    load_story();
    visited({"map", "living_room"});
    built("living_room", {"livingroom_001"});
    story().area_id = "living_room";
    open_home();
    EXPECT_EQ(findNode("baby_spine_name"), nullptr);

    // The map has no place for it even with the baby home.
    built("living_room", {"livingroom_002"});
    story().of_save_area_unlock_data();
    restart("map");
    EXPECT_TRUE(story().baby_show);
    EXPECT_EQ(room()->baby_place, -1);
    EXPECT_EQ(findNode("baby_spine_name"), nullptr);
}

// The story greets with a happy baby; greeting again adds no second one.
TEST_F(BabyRoomTest, TheStorysBabyIsHappyAndNeverStacked) {
    living_room_with_baby();
    queue_baby_create();
    open_home();
    plat::spine::SkeletonAnimation* shown = baby();
    ASSERT_NE(shown, nullptr);
    plat::spine::SkeletonLog::clear();
    stepSeconds(0.5);
    queue_baby_create();
    stepSeconds(0.5);
    EXPECT_EQ(babies_at(place()), 1u);
    EXPECT_EQ(baby(), shown);
    size_t strips = 0;
    for (plat::Node* child : findNode("node_baby_task_icons_position", place())->getChildren()) {
        strips += child->getName() == "csbnode_panel_baby_task_icons";
    }
    EXPECT_EQ(strips, 1u);
    // Happy once, idling again with no gap, for each greeting.
    EXPECT_EQ(acts_of(shown), (std::vector<std::string>{"happy1", "idle_normal", "happy1", "idle_normal"}));
    stepSeconds(1.1);
    EXPECT_EQ(shown->getCurrent(0)->getAnimationName(), "idle_normal");
}

// A baby first made by the story greets.
TEST_F(BabyRoomTest, TheStoryBringsTheBabyOnceWhenItIsNotShownYet) {
    living_room_with_baby();
    part("living_room", "livingroom_002").part_is_baby_show = false;
    queue_baby_create();
    open_home();
    EXPECT_EQ(findNode("baby_spine_name"), nullptr);
    stepSeconds(0.5);
    ASSERT_NE(baby(), nullptr);
    EXPECT_EQ(babies_at(place()), 1u);
    EXPECT_EQ(acts_of(baby()).front(), "happy1");
}

// A tap on the baby plays a happy act at once, then not again for five
// seconds; on its own the baby cheers up about every half minute.
TEST_F(BabyRoomTest, ATapMakesTheBabyHappy) {
    living_room_with_baby();
    open_home();
    plat::spine::SkeletonAnimation* shown = baby();
    ASSERT_NE(shown, nullptr);
    plat::spine::SkeletonLog::clear();
    stepSeconds(2.5);
    tapNode(baby_click());
    std::vector<std::string> acts = acts_of(shown);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_TRUE(acts[0] == "happy1" || acts[0] == "happy2" || acts[0] == "happyC") << acts[0];
    EXPECT_EQ(acts[1], "idle_normal");
    tapNode(baby_click());
    stepSeconds(3);
    tapNode(baby_click());
    EXPECT_EQ(acts_of(shown).size(), 2u);
    stepSeconds(2.1);
    tapNode(baby_click());
    EXPECT_EQ(acts_of(shown).size(), 4u);
    stepSeconds(31);
    EXPECT_EQ(acts_of(shown).size(), 6u);
}

// Without its skeleton the baby's place still gets its tasks; nothing else breaks.
TEST_F(BabyRoomTest, AMissingBabySkeletonSkipsOnlyThePicture) {
    testsupport::ShippedWithout no_baby({"spine/role_baby.skel"});
    living_room_with_baby(false);
    queue_baby_create();
    open_home();
    stepSeconds(4);
    ASSERT_NE(place(), nullptr);
    EXPECT_EQ(baby(), nullptr);
    EXPECT_EQ(babies_at(place()), 1u);
    EXPECT_NE(findNode("csbnode_panel_baby_task_icons", place()), nullptr);
    EXPECT_NE(price_button("livingroom_003"), nullptr);
}

}  // namespace
