#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HomeTest.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "host/DesktopRunner.h"
#include "manager/ReduzMagic.h"

namespace {

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapAt;
using testsupport::tapNode;
using testsupport::worldCentre;

const std::vector<std::string> kLivingRoom = {"livingroom_001", "livingroom_002", "livingroom_003", "livingroom_004",
                                              "livingroom_005"};

class RoomMenuTest : public HomeTest {
protected:
    // The map and the living room visited before (its opening show seen),
    // `built` of the living room's parts built; the home opens on `area_id`.
    void prepare(size_t built_parts, const std::string& area_id = "map") {
        load_story();
        visited({"map", "living_room"});
        built("living_room", std::vector<std::string>(kLivingRoom.begin(), kLivingRoom.begin() + built_parts));
        story().of_save_area_unlock_data();
        story().area_id = area_id;
        g->magic->money3 = 0;
        open_home();
        stepSeconds(1.5);
    }
    // Opens the menu with the home bar's area button.
    static plat::Node* open_menu() {
        plat::Node* button = findNode("button_area_select");
        if (!button) return nullptr;
        tapNode(button);
        stepFrames(1);
        return findNode("layer_room_menu");
    }
    static plat::Node* card(const std::string& area_id) {
        return PUI::of_find_by_name(findNode("scroll_view_room"), area_id);
    }
    static plat::Node* in(const std::string& area_id, const std::string& name) {
        return PUI::of_find_by_name(card(area_id), name);
    }
    static std::string text(const std::string& area_id, const std::string& name) {
        auto* t = dynamic_cast<plat::ui::Text*>(in(area_id, name));
        return t ? t->getString() : "?";
    }
    static bool enabled(const std::string& area_id) {
        auto* b = dynamic_cast<plat::ui::Button*>(in(area_id, "button_room"));
        return b && b->isEnabled();
    }
    static bool shows(const std::string& area_id, const std::string& name) {
        plat::Node* n = in(area_id, name);
        return n && n->isVisible();
    }
    static float scrolled() {
        auto* view = dynamic_cast<plat::ui::ScrollView*>(findNode("scroll_view_room"));
        return view ? view->getScrolledPercentHorizontal() : -1;
    }
    // A tap on the card's picture, on its part nearest the screen's middle.
    static void tap_card(const std::string& area_id) {
        plat::Node* picture = in(area_id, "button_click_room");
        const plat::Vec2 left = picture->convertToWorldSpace(plat::Vec2(0, 0));
        const plat::Vec2 right = picture->convertToWorldSpace(plat::Vec2(picture->getContentSize().width, 0));
        const float middle = g->visible_size.width / 2;
        tapAt(plat::Vec2(std::min(std::max(middle, left.x + 10), right.x - 10), worldCentre(picture).y));
    }
};

// One card per room, the map excluded: the open room with its progress,
// the rooms after it locked and dark.
TEST_F(RoomMenuTest, ListsTheRoomsWithTheirLocksAndProgress) {
    prepare(2);
    ASSERT_NE(open_menu(), nullptr);
    EXPECT_EQ(card("map"), nullptr);
    ASSERT_NE(card("living_room"), nullptr);
    EXPECT_EQ(text("living_room", "label_area_name"), "Living Room");
    EXPECT_TRUE(shows("living_room", "node_room_progress"));
    EXPECT_EQ(text("living_room", "label_room_num"), "2/5");
    EXPECT_FLOAT_EQ(dynamic_cast<plat::ui::LoadingBar*>(in("living_room", "room_loading_bar"))->getPercent(), 40);
    EXPECT_FALSE(shows("living_room", "sp_room_lock"));
    EXPECT_TRUE(enabled("living_room"));
    for (const char* locked : {"kitchen", "bedroom"}) {
        SCOPED_TRACE(locked);
        ASSERT_NE(card(locked), nullptr);
        EXPECT_TRUE(shows(locked, "sp_room_lock"));
        EXPECT_FALSE(shows(locked, "node_room_progress"));
        EXPECT_FALSE(shows(locked, "trans_language_enter"));
        EXPECT_FALSE(enabled(locked));
        EXPECT_EQ(in(locked, "sp_room_base")->getColor(), plat::Color3B(77, 77, 77));
    }
    // The centred card is full size, the next one small and dim.
    EXPECT_FLOAT_EQ(in("living_room", "sp_room_bg")->getScale(), 1);
    EXPECT_FLOAT_EQ(in("kitchen", "sp_room_bg")->getScale(), 0.6f);
    EXPECT_EQ(in("kitchen", "sp_room_bg")->getColor(), plat::Color3B(200, 200, 200));
}

// The menu opens hidden and shows once its cards are in; the story's areas
// keep their parts.
TEST_F(RoomMenuTest, ShowsOnlyOnceItsCardsAreIn) {
    prepare(2);
    std::vector<size_t> parts;
    for (const AreaConfig& area : story().area_list) parts.push_back(area.parts.size());
    plat::Director* director = plat::Director::getInstance();
    // The tap alone, so that the build it starts can be watched.
    plat::host::DesktopRunner::tap(worldCentre(findNode("button_area_select")));
    plat::Node* menu = findNode("layer_room_menu");
    ASSERT_NE(menu, nullptr);
    auto on_show = [menu] {
        for (const plat::Node* n = menu; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    };
    ASSERT_TRUE(director->isBuilding());
    while (director->isBuilding()) {
        EXPECT_FALSE(on_show());
        director->mainLoop(testsupport::kFrame);
    }
    EXPECT_TRUE(on_show());
    ASSERT_NE(card("living_room"), nullptr);
    EXPECT_EQ(text("living_room", "label_room_num"), "2/5");
    std::vector<size_t> after;
    for (const AreaConfig& area : story().area_list) after.push_back(area.parts.size());
    EXPECT_EQ(after, parts);
}

// A press on a card out of the centre brings it there; a press on the
// centred locked card explains the lock; a press on the open room enters it.
TEST_F(RoomMenuTest, APressCentresACardThenEntersOrExplainsTheLock) {
    prepare(2);
    ASSERT_NE(open_menu(), nullptr);
    tap_card("kitchen");
    EXPECT_FLOAT_EQ(in("kitchen", "sp_help_page")->getScale(), 0);
    stepSeconds(0.6);
    EXPECT_NEAR(scrolled(), 50, 0.5);
    EXPECT_FLOAT_EQ(in("kitchen", "sp_room_bg")->getScale(), 1);

    tap_card("kitchen");
    stepSeconds(0.9);
    EXPECT_TRUE(shows("kitchen", "sp_help_page"));
    EXPECT_NEAR(in("kitchen", "sp_help_page")->getScale(), 1.0f, 0.01f);
    stepSeconds(2.5);
    EXPECT_FLOAT_EQ(in("kitchen", "sp_help_page")->getScale(), 0);
    EXPECT_EQ(story().area_id, "map");

    tap_card("living_room");
    stepSeconds(0.6);
    EXPECT_NEAR(scrolled(), 0, 0.5);
    LayerStageMap* before = map_scene();
    tapNode(in("living_room", "button_room"));
    EXPECT_EQ(story().area_id, "living_room");
    stepSeconds(1.4);
    EXPECT_EQ(map_scene(), before);
    stepSeconds(0.5);
    EXPECT_NE(map_scene(), before);
    EXPECT_EQ(map_scene()->entry_tag, "open_room_task");
    EXPECT_NE(findNode("livingroom"), nullptr);
    EXPECT_EQ(findNode("layer_room_menu"), nullptr);
}

// The current room's card closes the menu; so do the close button and Back.
TEST_F(RoomMenuTest, TheCurrentRoomCloseAndBackCloseTheMenuInPlace) {
    prepare(2, "living_room");
    LayerStageMap* scene = map_scene();
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ASSERT_NE(open_menu(), nullptr);
        if (way == 0) tapNode(in("living_room", "button_room"));
        if (way == 1) tapNode(findNode("button_close"));
        if (way == 2) pressBack();
        stepSeconds(0.5);
        EXPECT_EQ(findNode("layer_room_menu"), nullptr);
        EXPECT_EQ(map_scene(), scene);
        EXPECT_EQ(story().area_id, "living_room");
    }
}

// The last part of a room built, the menu opens the next room and plays
// its unlock once: the view starts a card early and goes to the new card,
// the lock fades, presses come back after 3 s and enter the new room; the
// next menu shows the card plainly.
TEST_F(RoomMenuTest, ACompleteRoomOpensTheNextOnceAndTheMenuSwitchesToIt) {
    prepare(5);
    area("kitchen").is_unlock_room = false;
    area("kitchen").is_unlock_action = false;
    ASSERT_NE(open_menu(), nullptr);
    EXPECT_TRUE(saved_area_flag("kitchen", "is_unlock_room"));
    EXPECT_TRUE(saved_area_flag("kitchen", "is_unlock_action"));
    EXPECT_TRUE(shows("living_room", "node_room_ok"));
    EXPECT_FALSE(shows("living_room", "node_room_progress"));
    EXPECT_FALSE(enabled("kitchen"));
    EXPECT_NEAR(scrolled(), 0, 0.5);
    stepSeconds(1.1);
    EXPECT_NEAR(scrolled(), 50, 0.5);
    EXPECT_EQ(in("kitchen", "sp_room_lock")->getOpacity(), 255);
    stepSeconds(1.0);
    EXPECT_EQ(in("kitchen", "sp_room_lock")->getOpacity(), 0);
    EXPECT_TRUE(enabled("kitchen"));
    EXPECT_TRUE(shows("kitchen", "trans_language_enter"));
    // Still in the show: presses do nothing.
    tapNode(in("kitchen", "button_room"));
    stepSeconds(0.5);
    EXPECT_EQ(story().area_id, "map");
    stepSeconds(0.5);
    tapNode(in("kitchen", "button_room"));
    EXPECT_EQ(story().area_id, "kitchen");
    stepSeconds(2);
    EXPECT_NE(findNode("node_kitchen_001_c"), nullptr);

    // The next opening: no show, the card with its progress at once.
    stepSeconds(1.5);
    ASSERT_NE(open_menu(), nullptr);
    EXPECT_FALSE(shows("kitchen", "sp_room_lock"));
    EXPECT_TRUE(shows("kitchen", "node_room_progress"));
    EXPECT_EQ(text("kitchen", "label_room_num"), "0/5");
    EXPECT_NEAR(scrolled(), 50, 0.5);
    tapNode(findNode("button_close"));
    stepSeconds(0.5);
    EXPECT_EQ(findNode("layer_room_menu"), nullptr);
}

// A room's opening is played and saved even when its card does not load.
TEST_F(RoomMenuTest, ARoomOpensAndIsSavedEvenWhenTheCardsDoNotLoad) {
    content().write("csb/csb_ui_home/layer_part/node_room.json", "{");
    plat::LayoutLoader::purgeCache();
    prepare(5);
    area("kitchen").is_unlock_room = false;
    area("kitchen").is_unlock_action = false;
    ASSERT_NE(open_menu(), nullptr);
    stepFrames(2);
    EXPECT_EQ(card("kitchen"), nullptr);
    EXPECT_TRUE(saved_area_flag("kitchen", "is_unlock_room"));
    EXPECT_TRUE(saved_area_flag("kitchen", "is_unlock_action"));
}

}  // namespace
