#include <gtest/gtest.h>

#include <string>

#include "HomeTest.h"
#include "manager/ReduzMagic.h"
#include "common/PUI.h"
#include "story/StoryLayer.h"
#include "story/StoryTeachDialog.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

class BuyingTest : public HomeTest {
protected:
    // The map visited before, the first level won: cash of its own.
    void open_map_with_cash(int64_t cash) {
        load_story();
        area("map").is_first = true;
        area("map").is_unlock_room = true;
        g->magic->money3 = cash;
        open_home();
    }
};

TEST_F(BuyingTest, TheTutorialLeadsToTheFirstPartWhichIsPaidBuiltSavedAndFollowedByItsStory) {
    open_map_with_cash(100);
    // With the first cash in hand the map tells the player what to do.
    stepSeconds(1.1);
    EXPECT_EQ(playing_paragraph(), "mainhouse_p002");
    skip_story();
    stepSeconds(0.6);
    ASSERT_NE(findNode("teach_area"), nullptr);

    // The overlay lets the tap through only over the part's price button.
    plat::Node* button = price_button("mainhouse_001");
    ASSERT_NE(button, nullptr);
    tapNode(button);
    stepFrames(1);
    EXPECT_EQ(findNode("teach_area"), nullptr);
    // The home bar counts the price down before the wallet pays it.
    stepSeconds(0.55);
    EXPECT_EQ(g->magic->cash_using, 50);
    EXPECT_EQ(g->magic->money3, 100);

    stepSeconds(3.0);
    EXPECT_EQ(g->magic->money3, 0);
    EXPECT_EQ(saved_cash(), 0);
    EXPECT_TRUE(saved_bought("mainhouse_001"));
    EXPECT_EQ(saved_skin("mainhouse_001"), 1);
    EXPECT_EQ(shown_look("node_mainhouse_001_c"), "sp_mainhouse_001_s1");
    stepSeconds(0.3);
    EXPECT_EQ(g->magic->cash_using, 0);

    // Its story follows the build, and asks for a level to earn more.
    stepSeconds(2.1);
    EXPECT_EQ(playing_paragraph(), "mainhouse_p003");
    skip_story();
    EXPECT_TRUE(level_started());

    // The next run shows the same home: the part built, the next two on offer.
    restart();
    EXPECT_EQ(g->magic->money3, 0);
    EXPECT_EQ(shown_look("node_mainhouse_001_c"), "sp_mainhouse_001_s1");
    EXPECT_EQ(price_button("mainhouse_001"), nullptr);
    EXPECT_NE(price_button("mainhouse_002"), nullptr);
    EXPECT_NE(price_button("mainhouse_003"), nullptr);
}

TEST_F(BuyingTest, APartThePlayerCannotAffordTakesNoCashAndOffersALevel) {
    open_map_with_cash(99);
    stepSeconds(0.5);
    EXPECT_EQ(playing_paragraph(), "");
    tapNode(price_button("mainhouse_001"));
    EXPECT_TRUE(level_started());
    stepSeconds(4);
    EXPECT_EQ(g->magic->cash_spend, 0);
    EXPECT_EQ(g->magic->money3, 99);
    EXPECT_FALSE(story().get_part_config("node_mainhouse_001").part_is_buyed);
    EXPECT_FALSE(saved_bought("mainhouse_001"));
}

TEST_F(BuyingTest, APartBoughtFromItsPriceButtonAndTheTaskListAtOnceIsPaidOnce) {
    open_map_with_cash(300);
    stepSeconds(1.1);
    skip_story();
    stepSeconds(0.6);
    ASSERT_NE(price_button("mainhouse_001"), nullptr);
    tapNode(price_button("mainhouse_001"));
    stepSeconds(0.5);
    // While that purchase runs the task list offers the same part.
    ASSERT_TRUE(tapNode("button_story_task_show"));
    stepSeconds(0.5);
    plat::Node* row = findNode("task_mainhouse_001");
    ASSERT_NE(row, nullptr);
    tapNode(PUI::of_find_by_name(row, "button_buy"));
    stepSeconds(8);
    EXPECT_TRUE(saved_bought("mainhouse_001"));
    EXPECT_EQ(g->magic->money3, 200);
    EXPECT_EQ(saved_cash(), 200);
}

}  // namespace
