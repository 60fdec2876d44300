/*
 * Drives the living room's and bedroom's dialogs with simulated touches and checks nodes on
 * screen, saved progress and the cash in `money3`. Each test loads the story, edits it in memory
 * and only then opens the home screen, so the dialogs are built from the edited parts. Time moves
 * only when a test steps it, which is why taps are followed by stated waits before the checks. The
 * last test starts from a bare level scene instead and reaches the home through the task list.
 */
#include <gtest/gtest.h>

#include <string>

#include "HomeTest.h"
#include "common/PUI.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "home/DialogStoryPart.h"
#include "manager/ReduzMagic.h"
#include "home/DialogStoryTask.h"

namespace {

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;
using testsupport::worldCentre;

// Shared setup and touch helpers. `prepare_living_room` does not open the home, which leaves room
// for a test to change looks or links first; `long_press` needs the home already open, because it
// looks the part's node up on screen.
class HomeDialogTest : public HomeTest {
protected:
    // The living room open and visited, its first part built in look `look`.
    void prepare_living_room(int look, int64_t cash = 100) {
        load_story();
        for (const char* id : {"map", "living_room"}) {
            // `is_first` set to true means the first visit has already happened, so no opening
            // story gets in the way of the dialogs.
            area(id).is_first = true;
            area(id).is_unlock_room = true;
        }
        built("living_room", {"livingroom_001"});
        part("living_room", "livingroom_001").part_skin_index = look;
        g->magic->money3 = cash;
        story().area_id = "living_room";
    }
    // Holds a finger on the part's click area until its looks open.
    static DialogStoryPart* long_press(const std::string& node) {
        plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
        const plat::Vec2 spot = worldCentre(findNode(node));
        // The same touch id, 701, must begin and end the press so that both calls belong to one
        // finger. The clock and the frames both move on while it is down. The result is null if no
        // dialog opened.
        view->handleTouchBegan(701, spot);
        plat::Clock::advance(1);
        stepSeconds(0.7);
        view->handleTouchEnded(701, spot);
        stepFrames(1);
        return room()->of_part_dialog();
    }
    // Null when the look has no card on screen, which the tests use to check that a card is
    // absent.
    static plat::Node* card(size_t look) { return findNode("csb_part_content_" + std::to_string(look)); }
};

// One row layout. `looks` counts look 0, which gets no card, so `xs` holds `looks` - 1 positions:
// 5 looks give 4 cards, 200 apart from -390 to 210. `ok_x` also fixes the NO button, expected at
// the mirrored position -`ok_x`.
struct CardCase {
    size_t looks;
    int saved;
    std::vector<float> xs;  // of the cards for looks 1, 2, ...
    float frame_width;
    float ok_x;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `CardCase`.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.looks << " looks, look " << c.saved << " saved"; }

class CardRowTest : public HomeDialogTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardRowTest, OneCardPerNewLookAndTheSavedOneShown) {
    const CardCase& c = GetParam();
    prepare_living_room(c.saved);
    std::vector<SkinConfig>& skins = part("living_room", "livingroom_001").skins;
    // Only ever adds looks. The size is read before the push, so each id matches its own index:
    // growing from 3 to 5 adds `livingroom_001_s3` and `livingroom_001_s4`.
    while (skins.size() < c.looks) {
        SkinConfig more = skins.back();
        more.skin_id = "livingroom_001_s" + std::to_string(skins.size());
        skins.push_back(more);
    }
    open_home();
    DialogStoryPart* dialog = long_press("node_livingroom_001");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(card(0), nullptr);
    for (size_t i = 0; i < c.xs.size(); ++i) {
        ASSERT_NE(card(i + 1), nullptr) << i + 1;
        EXPECT_FLOAT_EQ(card(i + 1)->getPositionX(), c.xs[i]) << i + 1;
    }
    // One card past the last must be missing, otherwise a surplus card would go unnoticed.
    EXPECT_EQ(card(c.xs.size() + 1), nullptr);
    EXPECT_FLOAT_EQ(findNode("Image_bg_frame")->getContentSize().width, c.frame_width);
    EXPECT_FLOAT_EQ(findNode("button_ok")->getPositionX(), c.ok_x);
    EXPECT_FLOAT_EQ(findNode("button_no")->getPositionX(), -c.ok_x);
    EXPECT_EQ(dialog->now_skin_id, "livingroom_001_s" + std::to_string(c.saved));

    // Another look previewed, then NO: the saved one is back and nothing paid.
    const std::string saved_look = shown_look("node_livingroom_001_c");
    stepSeconds(0.6);
    // Picks a card other than the saved look: card 2 when look 1 is saved, card 1 otherwise.
    // Tapping the saved one would leave the look unchanged and prove nothing.
    tapNode(PUI::of_find_by_name(card(c.saved == 1 ? 2 : 1), "button_part"));
    EXPECT_NE(shown_look("node_livingroom_001_c"), saved_look);
    tapNode(findNode("button_no"));
    stepFrames(2);
    EXPECT_EQ(room()->of_part_dialog(), nullptr);
    EXPECT_EQ(shown_look("node_livingroom_001_c"), saved_look);
    EXPECT_EQ(g->magic->money3, 100);
}

INSTANTIATE_TEST_SUITE_P(Looks, CardRowTest,
                         ::testing::Values(CardCase{3, 2, {-190, 10}, 630, 550},
                                           CardCase{5, 3, {-390, -190, 10, 210}, 840, 650},
                                           CardCase{7, 1, {-590, -390, -190, 10, 210, 410}, 1260, 750}),
                         [](const ::testing::TestParamInfo<CardCase>& info) {
                             // Test names must be unique within the suite, and this one uses only
                             // the look count, so two cases with equal `looks` would clash.
                             return "Looks" + std::to_string(info.param.looks);
                         });

// Two parts that each carry their look over to the other stop after one round.
TEST_F(HomeDialogTest, LinkedPartsThatLinkBackTakeEachLookOnce) {
    prepare_living_room(2);
    built("living_room", {"livingroom_002"});
    PartConfig& sofa = part("living_room", "livingroom_001");
    PartConfig& table = part("living_room", "livingroom_002");
    sofa.part_link_id = "livingroom_002";
    table.part_link_id = "livingroom_001";
    sofa.part_link_type = table.part_link_type = "parent";
    // Look i of each part points at look i of the other, closing a loop: look 1 of the first leads
    // to look 1 of the second and back again. Both parts need at least three skins here.
    for (size_t i = 0; i < 3; ++i) {
        sofa.skins[i].skin_link_id = "livingroom_002_s" + std::to_string(i);
        table.skins[i].skin_link_id = "livingroom_001_s" + std::to_string(i);
    }
    open_home();
    ASSERT_NE(long_press("node_livingroom_001"), nullptr);
    stepSeconds(0.6);
    tapNode(PUI::of_find_by_name(card(1), "button_part"));
    // The linked part previews the matching look too.
    EXPECT_EQ(shown_look("node_livingroom_002_c"), "sp_livingroom_002_s1");
    tapNode(findNode("button_ok"));
    stepSeconds(1);
    // The first part was saved with look 2, so 1 shows that OK stored the new choice, and the
    // linked part was stored with it. Cash stays at 100: changing the look of a built part is
    // free.
    EXPECT_EQ(saved_skin("livingroom_001"), 1);
    EXPECT_EQ(saved_skin("livingroom_002"), 1);
    EXPECT_EQ(story().get_part_config("node_livingroom_001").part_link_skin_id, "livingroom_002_s1");
    EXPECT_EQ(g->magic->money3, 100);
}

// A row shows a part's second look; a part without one is listed without a picture.
TEST_F(HomeDialogTest, TheTaskListListsAPartWithTooFewLooks) {
    prepare_living_room(1, 500);
    // Leaves only look 0, so index 1, the look a row pictures, does not exist. The row after it is
    // checked too, to show that the list carries on.
    part("living_room", "livingroom_002").skins.resize(1);
    open_home();
    stepSeconds(1.5);
    ASSERT_TRUE(tapNode("button_story_task_show"));
    stepFrames(1);
    EXPECT_NE(findNode("task_livingroom_002"), nullptr);
    EXPECT_NE(findNode("task_livingroom_003"), nullptr);
}

// The bedroom's dust is a cleaning part: paid at once, and the spot stays clean.
TEST_F(HomeDialogTest, ACleaningPartIsPaidAndItsSpotStaysCleanAfterARestart) {
    load_story();
    for (const char* id : {"map", "bedroom"}) {
        area(id).is_first = true;
        area(id).is_unlock_room = true;
    }
    g->magic->money3 = 60;
    story().area_id = "bedroom";
    open_home();
    plat::Node* dirt = findNode("sp_bedroom_000_dirt");
    ASSERT_NE(dirt, nullptr);
    EXPECT_TRUE(dirt->isVisible());
    // The next part has no price button until the dust is gone.
    EXPECT_EQ(price_button("bedroom_001"), nullptr);
    tapNode(price_button("bedroom_000"));
    stepSeconds(2.3);
    // 60 less a price of 50 leaves 10. Memory and save file are both checked here, before the dust
    // has finished fading, so the payment does not wait for the animation.
    EXPECT_EQ(g->magic->money3, 10);
    EXPECT_EQ(saved_cash(), 10);
    EXPECT_TRUE(saved_bought("bedroom_000"));
    // A cleaning part has no look to choose, so it is saved as bought with skin -1.
    EXPECT_EQ(saved_skin("bedroom_000"), -1);
    stepSeconds(1.0);
    EXPECT_LT(dirt->getOpacity(), 30);
    EXPECT_EQ(bar_state(), 2);
    stepSeconds(0.7);
    EXPECT_NE(price_button("bedroom_001"), nullptr);

    restart("bedroom");
    plat::Node* after = findNode("sp_bedroom_000_dirt");
    ASSERT_NE(after, nullptr);
    // Counts the dust as hidden whether the node itself or one of its parents is invisible.
    EXPECT_FALSE(after->isVisibleInTree());
    EXPECT_EQ(price_button("bedroom_000"), nullptr);
}

}  // namespace

namespace {

// The result panel opens the task list over the level scene, with no one to
// report to and no area on screen.
TEST_F(HomeDialogTest, TheTaskListOfTheResultPanelTakesThePlayerHomeToThePart) {
    prepare_living_room(1, 300);
    plat::Scene* level = plat::Scene::create();
    plat::Layer* layer = plat::Layer::create();
    level->addChild(layer);
    plat::Director::getInstance()->runWithScene(level);
    stepFrames(1);
    // The argument is set anew before each creation, so that it is in place for the dialog being
    // made.
    auto open_list = [layer] {
        g->dialog_argument = "from_panel_finish_succ";
        layer->addChild(DialogStoryTask::create(), 999);
        stepFrames(1);
    };
    open_list();
    // The area is blank while this list is open, and closing it with Back must restore
    // `living_room`.
    EXPECT_EQ(story().area_id, "");
    pressBack();
    stepFrames(1);
    EXPECT_EQ(findNode(DialogStoryTask::kRootName), nullptr);
    EXPECT_EQ(story().area_id, "living_room");

    open_list();
    plat::Node* row = findNode("task_livingroom_002");
    ASSERT_NE(row, nullptr);
    tapNode(PUI::of_find_by_name(row, "button_buy"));
    // Long enough to leave the level scene and enter the map scene; the part's dialog is expected
    // only after a further 1.6 seconds.
    stepSeconds(3.4);
    ASSERT_NE(map_scene(), nullptr);
    EXPECT_EQ(map_scene()->entry_tag, "open_room_task");
    ASSERT_NE(findNode("livingroom"), nullptr);
    stepSeconds(1.6);
    ASSERT_NE(room()->of_part_dialog(), nullptr);
    EXPECT_EQ(room()->of_part_dialog()->now_part_name, "node_livingroom_002");
    // Choosing the row only leads to the part's dialog, so none of the 300 is spent yet.
    EXPECT_EQ(g->magic->money3, 300);
}

}  // namespace
