/*
 * Plays the living room through the real home screen: entering by its door, choosing and paying
 * for looks, changing them later, finishing the room and reaching it from the task list. Each test
 * sets areas, built parts and cash first, then opens the home, so the home starts from that state.
 * After that it sends taps or touches and steps game time by fixed amounts, because dialogs,
 * stories and scene changes come after delays. Results are checked in the running game, as cash
 * and the look on show, and in the saved data, which two restarts also read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "HomeTest.h"
#include "common/PUI.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/ui/Text.h"
#include "home/DialogStoryPart.h"
#include "manager/ReduzMagic.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;
using testsupport::worldCentre;

const std::vector<std::string> kMainHouse = {"mainhouse_001", "mainhouse_002", "mainhouse_003",
                                             "mainhouse_004", "mainhouse_005", "mainhouse_006"};

class RoomTest : public HomeTest {
protected:
    // The main house built, the living room open and visited before.
    void prepare(int64_t cash) {
        // The story is loaded before its areas and parts are edited, so the edits are made on the
        // loaded data.
        load_story();
        for (const char* id : {"map", "living_room"}) {
            area(id).is_first = true;
            area(id).is_unlock_room = true;
        }
        built("map", kMainHouse);
        g->magic->money3 = cash;
    }
    // The area is chosen before the home opens, which makes the home start inside that room and
    // not at its door.
    void open_room(const std::string& area_id) {
        story().area_id = area_id;
        open_home();
    }
    static DialogStoryPart* part_dialog() {
        return room() ? room()->of_part_dialog() : nullptr;
    }
    // The button is looked up below its own card, because the cards share the name "button_part".
    // A missing card or button gives false, so the caller's ASSERT_TRUE stops the test at that
    // point.
    static bool tap_card(const std::string& skin_index) {
        plat::Node* card = findNode("csb_part_content_" + skin_index);
        plat::Node* button = card ? PUI::of_find_by_name(card, "button_part") : nullptr;
        if (!button) return false;
        tapNode(button);
        return true;
    }
    static void tap_ok() { tapNode(findNode("button_ok")); }
    // The living room's last part, chosen and paid for.
    void buy_the_living_rooms_last_part() {
        // The cash matches the price of the last part: 110 before the purchase, and the test that
        // finishes the room finds 0 after it.
        prepare(110);
        built("living_room", {"livingroom_001", "livingroom_002", "livingroom_003", "livingroom_004"});
        open_room("living_room");
        tapNode(price_button("livingroom_005"));
        stepSeconds(2.9);
        // A fatal assertion leaves just this helper, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on without a
        // dialog.
        ASSERT_NE(part_dialog(), nullptr);
        tap_ok();
    }
};

TEST_F(RoomTest, TheDoorOpensTheLivingRoomWhereALookIsChosenPaidAndItsStoryFollows) {
    prepare(450);
    // Takes back the two flags prepare() has set, so that the room starts locked and its first
    // visit is still to come. The unlocking seen below is then the work of opening the home with
    // all six main house parts built.
    area("living_room").is_first = false;
    area("living_room").is_unlock_room = false;
    open_home();
    // Building the main house opened the living room and its door.
    EXPECT_TRUE(saved_area_flag("living_room", "is_unlock_room"));
    plat::Node* door = findNode("button_living_room");
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->isVisibleInTree());
    tapNode(door);
    stepSeconds(0.05);
    EXPECT_EQ(map_scene()->entry_tag, "open_room_task");
    ASSERT_NE(findNode("livingroom"), nullptr);

    // The first visit's story, then the room's first part.
    stepSeconds(1.5);
    EXPECT_EQ(playing_paragraph(), "livingroom_p001");
    skip_story();
    EXPECT_EQ(shown_look("node_livingroom_001_c"), "sp_livingroom_001_s0");
    tapNode(price_button("livingroom_001"));
    stepSeconds(2.3);
    DialogStoryPart* dialog = part_dialog();
    ASSERT_NE(dialog, nullptr);
    // Two cards for the two new looks; the first is previewed.
    EXPECT_EQ(findNode("csb_part_content_0"), nullptr);
    EXPECT_NE(findNode("csb_part_content_1"), nullptr);
    EXPECT_EQ(shown_look("node_livingroom_001_c"), "sp_livingroom_001_s1");
    stepSeconds(0.6);
    ASSERT_TRUE(tap_card("2"));
    EXPECT_EQ(shown_look("node_livingroom_001_c"), "sp_livingroom_001_s2");
    // Tapping a card changes the preview and costs nothing; the price is taken after the OK
    // button.
    EXPECT_EQ(g->magic->money3, 450);

    tap_ok();
    stepFrames(2);
    EXPECT_EQ(part_dialog(), nullptr);
    // The part costs 70: 450 - 70 = 380. Cash and chosen look are already saved two frames after
    // OK, well before the story that follows.
    EXPECT_EQ(g->magic->money3, 380);
    EXPECT_EQ(saved_cash(), 380);
    EXPECT_EQ(saved_skin("livingroom_001"), 2);
    EXPECT_EQ(shown_look("node_livingroom_001_c"), "sp_livingroom_001_s2");
    stepSeconds(2.3);
    EXPECT_EQ(playing_paragraph(), "livingroom_p002");
}

TEST_F(RoomTest, ALongPressOnABuiltPartReopensItsLooksAndAChangeIsSavedForNothing) {
    prepare(100);
    built("living_room", {"livingroom_001"});
    // The part starts with look 2, so the later change to look 1 shows up both on screen and in
    // the save.
    part("living_room", "livingroom_001").part_skin_index = 2;
    open_room("living_room");
    stepFrames(1);
    EXPECT_EQ(shown_look("node_livingroom_001_c"), "sp_livingroom_001_s2");

    plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
    const plat::Vec2 spot = worldCentre(findNode("node_livingroom_001"));
    // The touch is held across the steps below and ended with the same id, 901, which makes it one
    // long press and not a tap.
    view->handleTouchBegan(901, spot);
    // The arrow fills from the next second of the clock on.
    stepSeconds(0.7);
    EXPECT_EQ(part_dialog(), nullptr);
    // The press reads the game clock as well as frame time: 0.7 seconds of frames alone open
    // nothing. After the clock moves on by one second the arrow is visible at 0.3 seconds, and by
    // 0.6 seconds the dialog has replaced it.
    plat::Clock::advance(1);
    stepSeconds(0.3);
    EXPECT_TRUE(findNode("node_jiantou")->isVisible());
    EXPECT_EQ(part_dialog(), nullptr);
    stepSeconds(0.3);
    view->handleTouchEnded(901, spot);
    ASSERT_NE(part_dialog(), nullptr);
    EXPECT_FALSE(findNode("node_jiantou")->isVisible());

    stepSeconds(0.6);
    ASSERT_TRUE(tap_card("1"));
    EXPECT_EQ(shown_look("node_livingroom_001_c"), "sp_livingroom_001_s1");
    tap_ok();
    stepSeconds(1);
    // The part is already bought, so the new look leaves the cash at 100 and the part stays marked
    // as bought.
    EXPECT_EQ(g->magic->money3, 100);
    EXPECT_EQ(saved_skin("livingroom_001"), 1);
    EXPECT_TRUE(saved_bought("livingroom_001"));
}

TEST_F(RoomTest, TheLastPartFinishesTheRoomCelebratesAndUnlocksTheKitchen) {
    ASSERT_NO_FATAL_FAILURE(buy_the_living_rooms_last_part());
    stepSeconds(2.3);
    EXPECT_EQ(g->magic->money3, 0);
    EXPECT_EQ(playing_paragraph(), "livingroom_p003");
    skip_story();
    EXPECT_TRUE(saved_area_flag("living_room", "is_finished"));
    EXPECT_TRUE(saved_area_flag("kitchen", "is_unlock_room"));
    stepSeconds(0.3);
    EXPECT_NE(findNode("effect_coloured_ribbon"), nullptr);
    stepSeconds(2.6);
    EXPECT_EQ(playing_paragraph(), "living_room_finished");
}

TEST_F(RoomTest, ARestartRightAfterTheLastPartFindsTheNextRoomOpenAndOnTheTaskList) {
    ASSERT_NO_FATAL_FAILURE(buy_the_living_rooms_last_part());
    // Two frames are enough for the purchase to be saved but too few for the room's end to run,
    // which is the gap this test needs.
    stepFrames(2);
    ASSERT_TRUE(saved_bought("livingroom_005"));

    // Killed before the room's end ran: the next run shows the same home.
    restart();
    EXPECT_TRUE(story().of_if_area_unlock("kitchen"));
    stepSeconds(1.5);
    ASSERT_TRUE(tapNode("button_story_task_show"));
    stepFrames(1);
    EXPECT_NE(findNode("task_kitchen_001"), nullptr);
    // The finished room still has its end when the player walks in.
    EXPECT_FALSE(saved_area_flag("living_room", "is_finished"));
    // Starting again inside the living room runs the end that was left over, and this time the
    // finished flag is saved.
    restart("living_room");
    EXPECT_TRUE(saved_area_flag("living_room", "is_finished"));
}

TEST_F(RoomTest, TheTaskListNamesTheNextPartsAndTakesThePlayerToThem) {
    prepare(300);
    open_home();
    stepSeconds(1.5);
    ASSERT_TRUE(tapNode("button_story_task_show"));
    stepFrames(1);
    plat::Node* list = findNode("dialog_node_story_task_current");
    ASSERT_NE(list, nullptr);
    plat::Node* row = findNode("task_livingroom_001");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(findNode("task_playground_001"), nullptr);
    // Gives "?" when the label is missing or is not a text, so the comparison fails with a
    // readable value and no null pointer is used.
    auto text_of = [](plat::Node* root, const char* name) {
        auto* t = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(root, name));
        return t ? t->getString() : std::string("?");
    };
    EXPECT_EQ(text_of(row, "label_name"), part("living_room", "livingroom_001").en_part_name);

    // A part of another area: the list counts its own label down, then the
    // scene changes to that room, which opens the part.
    tapNode(PUI::of_find_by_name(row, "button_buy"));
    // After 1.9 seconds the loading node is up, and after 3.5 seconds in all the living room has
    // replaced the map.
    stepSeconds(1.9);
    EXPECT_TRUE(g->of_exists_loading_node());
    stepSeconds(1.6);
    EXPECT_EQ(map_scene()->entry_tag, "open_room_task");
    ASSERT_NE(findNode("livingroom"), nullptr);
    stepSeconds(1.6);
    DialogStoryPart* dialog = part_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->now_part_name, "node_livingroom_001");
    // Being led to the part opens its dialog without paying for it.
    EXPECT_EQ(g->magic->money3, 300);
}

}  // namespace
