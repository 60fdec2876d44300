#include <gtest/gtest.h>

#include <string>

#include "HomeTest.h"
#include "manager/ReduzMagic.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "story/StoryLayer.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

using HomeSceneTest = HomeTest;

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
    EXPECT_EQ(bar_state(), 1);
    auto* scene = dynamic_cast<StoryLayer*>(findNode("layer_story")->getParent());
    ASSERT_NE(scene, nullptr);
    stepSeconds(1.1);
    EXPECT_EQ(scene->playing_paragraph_id, "mainhouse_p001");
    // It ends in a level to earn the first cash.
    skip_story();
    EXPECT_TRUE(story().get_story_event().empty());
    EXPECT_TRUE(level_started());
}

}  // namespace

namespace {

// An area whose parts are all built but which was never finished.
TEST_F(HomeSceneTest, AFullyBuiltRoomIsFinishedAtLoadAndOpensTheNextRoom) {
    load_story();
    for (const char* id : {"map", "living_room"}) {
        area(id).is_first = true;
        area(id).is_unlock_room = true;
    }
    std::vector<std::string> all;
    for (const PartConfig& p : area("living_room").parts) all.push_back(p.part_id);
    built("living_room", all);
    story().area_id = "living_room";
    open_home();
    EXPECT_TRUE(area("living_room").is_finished);
    EXPECT_TRUE(saved_area_flag("kitchen", "is_unlock_room"));
    stepSeconds(0.15);
    EXPECT_EQ(bar_state(), 1);
    EXPECT_NE(findNode("effect_coloured_ribbon"), nullptr);
    stepSeconds(3.6);
    EXPECT_EQ(playing_paragraph(), "living_room_finished");
    skip_story();

    // Loading it again does none of this.
    restart("living_room");
    stepSeconds(4);
    EXPECT_EQ(playing_paragraph(), "");
    EXPECT_EQ(bar_state(), 0);
}

// A part whose saved look is past its skins is left in the room's own look
// and the build still ends: the price buttons and the event poll come.
class UnknownLookTest : public HomeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnknownLookTest, LeavesThePartAndFinishesTheBuild) {
    load_story();
    const std::string id = GetParam();
    for (const char* a : {"map", "living_room"}) {
        area(a).is_first = true;
        area(a).is_unlock_room = true;
    }
    const std::string odd = id == "map" ? "mainhouse_002" : "livingroom_002";
    part(id, odd).part_skin_index = 7;
    story().area_id = id;
    StoryEvent later;
    later.action_type = ACTION_PARAGRAPH;
    later.action_parameter = id == "map" ? "mainhouse_p004" : "livingroom_p004";
    story().of_push_story_event(later);
    open_home();
    stepSeconds(0.5);
    EXPECT_EQ(shown_look("node_" + odd + "_c"), "");
    EXPECT_EQ(shown_look("node_" + odd.substr(0, odd.size() - 1) + "1_c"), "sp_" + odd.substr(0, odd.size() - 1) + "1_s0");
    EXPECT_NE(price_button(id == "map" ? "mainhouse_001" : "livingroom_001"), nullptr);
    stepSeconds(1.2);
    EXPECT_FALSE(g->of_exists_loading_node());
    EXPECT_EQ(playing_paragraph(), later.action_parameter);
}

INSTANTIATE_TEST_SUITE_P(Areas, UnknownLookTest, ::testing::Values("map", "living_room"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The click areas of a layout go through the save file "click_node_data".
TEST_F(HomeSceneTest, ClickAreasAreWrittenAndReadBackFromTheirFile) {
    content().write("csb/csb_room/bathroom/bathroom.json", R"({"root":{"type":"Node","name":"bathroom","size":[1920,1080],
        "children":[{"type":"Node","name":"panel_click","position":[0,0],"children":[
            {"type":"Layout","name":"node_tub","position":[100.5,50],"size":[40,20]},
            {"type":"Sprite","name":"sp_drawn_here","position":[10,10]},
            {"type":"Layout","name":"node_sink","position":[-3.7,900],"size":[10,10]}]}]}})");
    load_story();
    PF::save_string(DialogRoomLayer::kClickPointFile, "node_old,1,1,0,0,0,5,5,5,5,0\n");
    story().area_id = "bathroom";
    open_home();
    EXPECT_EQ(PF::read_string(DialogRoomLayer::kClickPointFile),
              "node_tub,100.5,50.0,100.5,50.0,100.5,70.0,140.5,70.0,140.5,50.0\n"
              "node_sink,-3.7,900.0,-3.7,900.0,-3.7,910.0,6.3,910.0,6.3,900.0\n");
    ASSERT_EQ(room()->click_area_list.size(), 2u);
    const PartData& tub = room()->click_area_list[0];
    EXPECT_EQ(tub.node_name, "node_tub");
    EXPECT_EQ(tub.x, 100);
    EXPECT_EQ(tub.y, 50);
    const std::vector<std::pair<int32_t, int32_t>> corners = {{100, 50}, {100, 70}, {140, 70}, {140, 50}};
    EXPECT_EQ(tub.corners, corners);
    EXPECT_EQ(room()->click_area_list[1].x, -3);
}

}  // namespace
