#include <gtest/gtest.h>

#include <string>

#include "HomeTest.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "story/StoryLayer.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

using HomeSceneTest = HomeTest;

// The view a part node shows: the name of the first sprite of its layout.
std::string shown_look(const std::string& part_node) {
    plat::Node* node = findNode(part_node);
    plat::Node* view = node ? node->getChildByName("part_old") : nullptr;
    if (!view || view->getChildren().empty()) return "";
    return view->getChildren().front()->getName();
}

TEST_F(HomeSceneTest, ANewPlayerSeesTheMapWithItsPartsAndItsFirstStory) {
    load_story();
    open_home();
    DialogRoomLayer* home = room();
    ASSERT_NE(home, nullptr);
    EXPECT_NE(findNode("layer_map"), nullptr);
    // Every map part stands in its first look until it is built.
    for (const PartConfig& p : area("map").parts) {
        EXPECT_EQ(shown_look(p.part_node_name + "_c"), "sp_" + p.part_id + "_s0") << p.part_id;
    }
    // Only the part that can be built now carries a price button.
    ASSERT_NE(findNode("click_mainhouse_001"), nullptr);
    EXPECT_EQ(findNode("click_mainhouse_002"), nullptr);
    EXPECT_TRUE(saved_area_flag("map", "is_first"));
    EXPECT_TRUE(saved_area_flag("map", "is_unlock_room"));

    // The first visit's story waits in the queue for the event poll.
    EXPECT_EQ(findNode("layer_story"), nullptr);
    stepSeconds(0.3);
    EXPECT_TRUE(heard(room_ui_hide));
    auto* scene = dynamic_cast<StoryLayer*>(findNode("layer_story")->getParent());
    ASSERT_NE(scene, nullptr);
    stepSeconds(1.1);
    EXPECT_EQ(scene->playing_paragraph_id, "mainhouse_p001");
    // It ends in a level to earn the first cash.
    skip_story();
    EXPECT_TRUE(heard(room_less_money));
    EXPECT_TRUE(story().get_story_event().empty());
}

}  // namespace
