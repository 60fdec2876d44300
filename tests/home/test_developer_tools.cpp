#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HomeTest.h"
#include "common/PUI.h"
#include "host/DesktopRunner.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

using plat::KeyCode;
using testsupport::findNode;
using testsupport::stepSeconds;

// The preview list: an area, a layout ("" for the blank canvas), parts shown
// built and parts to play (id, step, delay, skin index).
std::string preview_list(const std::string& area_path, const std::string& old_parts, const std::string& new_parts) {
    return "[area_id]living_room[area_id]\n[area_path]" + area_path + "[area_path]\n[part_id_old]" + old_parts +
           "[part_id_old]\n[part_id_new]" + new_parts + "[part_id_new]\n";
}

class PreviewToolTest : public HomeTest {
protected:
    // The living room open, the developer tools on or off.
    void living_room(bool tools) {
        load_story();
        g->developer_tools = tools;
        visited({"map", "living_room"});
        story().area_id = "living_room";
        open_home();
        stepSeconds(1.5);
    }
    static void press(KeyCode key) {
        plat::host::DesktopRunner::pressKey(key);
        testsupport::stepFrames(1);
    }
    static plat::Node* canvas() { return room() ? room()->of_scroll_view()->getChildByName("node_part") : nullptr; }
    // The skeleton files of the canvas's skeletons, in order.
    static std::vector<std::string> on_canvas() {
        std::vector<std::string> shown;
        for (plat::Node* child : canvas() ? canvas()->getChildren() : std::vector<plat::Node*>{}) {
            auto* s = dynamic_cast<plat::spine::SkeletonAnimation*>(child);
            shown.push_back(s && s->getCurrent(1) ? s->getCurrent(1)->getAnimationName() : "?");
        }
        return shown;
    }
    // The look a part node shows, made by the tool.
    static bool shows(const std::string& node, const std::string& look) {
        plat::Node* n = findNode(node);
        return n && PUI::of_find_by_name(n, look) != nullptr;
    }
};

// Without the developer tools the keys do nothing.
TEST_F(PreviewToolTest, KeysDoNothingWithoutTheDeveloperTools) {
    content().write("config/test_part_config.txt", preview_list("", "", "livingroom_001,1,0,0\n"));
    living_room(false);
    press(KeyCode::KEY_SPACE);
    EXPECT_FALSE(room()->test_mode);
    EXPECT_EQ(canvas(), nullptr);
    EXPECT_NE(findNode("livingroom"), nullptr);
}

// The blank canvas pages through the new parts with the arrows, stopping
// at both ends; a line with three fields is left out; Enter plays nothing.
TEST_F(PreviewToolTest, TheBlankCanvasPagesThroughTheNewParts) {
    for (const char* path : {"livingroom_001/livingroom_001_s0", "livingroom_003/livingroom_003_s1"}) {
        skeleton(path, {"create"});
    }
    content().write("config/test_part_config.txt",
                    preview_list("", "", "livingroom_001,1,0,0\nlivingroom_002,1,0\nlivingroom_003,2,0,1\n"));
    living_room(true);
    press(KeyCode::KEY_SPACE);
    EXPECT_TRUE(room()->test_mode);
    ASSERT_NE(canvas(), nullptr);
    EXPECT_EQ(findNode("livingroom"), nullptr);
    ASSERT_EQ(room()->test_new_parts.size(), 2u);
    const struct {
        KeyCode key;
        int index;
    } presses[] = {{KeyCode::KEY_LEFT_ARROW, 0}, {KeyCode::KEY_RIGHT_ARROW, 1}, {KeyCode::KEY_RIGHT_ARROW, 1},
                   {KeyCode::KEY_LEFT_ARROW, 0}};
    for (const auto& p : presses) {
        press(p.key);
        EXPECT_EQ(room()->test_preview_index, p.index);
        EXPECT_EQ(on_canvas(), std::vector<std::string>{"create"});
    }
    press(KeyCode::KEY_ENTER);
    stepSeconds(3);
    EXPECT_EQ(room()->test_play_step, 0);
}

// On the area's layout the old parts stand built; Enter plays the new
// parts step by step after their delays; Up and Down zoom within limits.
TEST_F(PreviewToolTest, TheLayoutPlaysTheNewPartsStepByStep) {
    content().write("config/test_part_config.txt",
                    preview_list("csb/csb_room/livingroom/livingroom.csb", "livingroom_002,1\n",
                                 "livingroom_001,1,2,1\nlivingroom_003,2,0,2\n"));
    living_room(true);
    press(KeyCode::KEY_SPACE);
    ASSERT_NE(room()->of_area_layout(), nullptr);
    EXPECT_TRUE(shows("node_livingroom_002_c", "sp_livingroom_002_s1"));
    EXPECT_FALSE(shows("node_livingroom_001_c", "sp_livingroom_001_s1"));
    // Arrows page the blank canvas only.
    press(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(room()->test_preview_index, 0);

    press(KeyCode::KEY_ENTER);
    stepSeconds(1.9);
    EXPECT_FALSE(shows("node_livingroom_001_c", "sp_livingroom_001_s1"));
    stepSeconds(0.2);
    EXPECT_TRUE(shows("node_livingroom_001_c", "sp_livingroom_001_s1"));
    EXPECT_FALSE(shows("node_livingroom_003_c", "sp_livingroom_003_s2"));
    stepSeconds(2.1);
    EXPECT_TRUE(shows("node_livingroom_003_c", "sp_livingroom_003_s2"));

    const float s = g->dialog_scale;
    for (int i = 0; i < 30; ++i) press(KeyCode::KEY_UP_ARROW);
    EXPECT_NEAR(room()->of_area_layout()->getScale() / s, 2.9f, 1e-4);
    for (int i = 0; i < 40; ++i) press(KeyCode::KEY_DOWN_ARROW);
    EXPECT_NEAR(room()->of_area_layout()->getScale() / s, 0.6f, 1e-4);
}

}  // namespace

namespace {

using testsupport::findNode;
using testsupport::stepFrames;

// The region build and the layout dump: developer operations nothing of
// the game calls, run here on the opened map.
class RegionBuildTest : public HomeTest {
protected:
    void quiet_map(bool tools) {
        load_story();
        g->developer_tools = tools;
        area("map").is_first = true;
        area("map").is_unlock_room = true;
        g->magic->money3 = 0;
        story().area_id = "map";
        open_home();
        testsupport::stepSeconds(1.5);
    }
    static struct_map_sprite lawn_at(const plat::Vec2& p) {
        struct_map_sprite s;
        s.path = "region_lawn.png";
        s.x = p.x;
        s.y = p.y;
        return s;
    }
};

// Pass 0 makes what lies within 500 of the screen; each later pass that
// makes nothing widens the rectangle by 500, until the far entries come.
TEST_F(RegionBuildTest, TheRegionGrowsUntilEveryEntryIsMade) {
    quiet_map(true);
    frames({"region_lawn.png"});
    DialogRoomLayer* home = room();
    plat::Node* lawn = findNode("node_lawn");
    ASSERT_NE(lawn, nullptr);
    const size_t before = lawn->getChildrenCount();
    const plat::Rect screen = home->of_check_screen_node(0);
    home->lawn_queue = {lawn_at(screen.origin - plat::Vec2(1400, 0)), lawn_at(screen.origin - plat::Vec2(400, 0)),
                        lawn_at(screen.origin + plat::Vec2(10, 10))};
    home->tree1_queue.clear();
    home->tree2_queue.clear();
    home->part_build_queue.clear();
    home->build_pass = 0;
    home->update_map_all();
    EXPECT_EQ(lawn->getChildrenCount(), before + 2);
    ASSERT_EQ(home->lawn_queue.size(), 1u);
    EXPECT_EQ(home->build_pass, 1);
    for (int i = 0; i < 6 && !home->lawn_queue.empty(); ++i) stepFrames(1);
    EXPECT_TRUE(home->lawn_queue.empty());
    EXPECT_EQ(lawn->getChildrenCount(), before + 3);
    EXPECT_EQ(home->build_pass, 2);  // the pass that made it stays
}

// A queued part that no click area names, or whose skin index is past its
// skins, can never be shown: the build drops it and ends.
TEST_F(RegionBuildTest, APartThatCannotBeShownEndsTheBuild) {
    quiet_map(true);
    DialogRoomLayer* home = room();
    home->lawn_queue.clear();
    home->tree1_queue.clear();
    home->tree2_queue.clear();
    PartConfig nowhere;
    nowhere.part_node_name = "node_nowhere";
    nowhere.part_skin_index = 0;
    nowhere.skins.resize(1);
    ASSERT_FALSE(home->click_area_list.empty());
    PartConfig no_skin;
    no_skin.part_node_name = home->click_area_list.front().node_name;
    no_skin.part_skin_index = 3;
    no_skin.skins.resize(2);
    home->part_build_queue = {nowhere, no_skin};
    home->build_pass = 0;
    home->update_map_all();
    for (int i = 0; i < 5 && !home->part_build_queue.empty(); ++i) stepFrames(1);
    EXPECT_TRUE(home->part_build_queue.empty());
    const int passes = home->build_pass;
    stepFrames(5);
    EXPECT_EQ(home->build_pass, passes) << "no pass runs after the end";
}

// The dump lists a layout's sprites with their visit numbers, deepest last
// child first; a layout that does not load gives its error line; without
// the developer tools it gives nothing.
TEST_F(RegionBuildTest, TheLayoutDumpListsTheSprites) {
    quiet_map(true);
    const std::string dump = room()->of_get_picture_info("csb/csb_room/livingroom_001/livingroom_001_s1.csb");
    EXPECT_NE(dump.find(",sp_livingroom_001_s1,4,"), std::string::npos) << dump;
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 1);
    const size_t children = room()->getChildrenCount();
    EXPECT_EQ(room()->of_get_picture_info("csb/none.csb"), "error,csb/none.csb\n");
    EXPECT_EQ(room()->getChildrenCount(), children);
    g->developer_tools = false;
    EXPECT_EQ(room()->of_get_picture_info("csb/csb_room/livingroom_001/livingroom_001_s1.csb"), "");
}

}  // namespace
