/*
 * Runs the tutorial overlay above a full-screen button and counts the clicks that get past it.
 * SetUp writes and loads the step records, `open` lays an overlay for one step on the layer, and
 * the tests then step frames and send touches or the Back key. The click count, the layer's
 * children and the story event list show what the overlay did.
 */
#include <gtest/gtest.h>

#include <string>

#include "StoryTest.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "story/StoryTeachDialog.h"

namespace {

using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapAt;

class TeachDialogTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The test folder comes first, so the teach_config.txt written below is found before one
        // of the same name under Resources/.
        plat::FileUtils::getInstance()->setSearchPaths(
            {content().path(), std::string(FW_SOURCE_DIR) + "/Resources/"});
        content().write("story_config/teach_config.txt", R"([
            {"teach_step_id":"teach_step_002","click_size_w":300,"click_size_h":150,"circle_radius":100,
             "action_finished":"do_part_buy_store","action_finished_parameter":"from_teach"},
            {"teach_step_id":"teach_step_001","click_size_w":200,"click_size_h":200,"circle_radius":120},
            {"teach_step_id":"teach_step_404","click_size_w":200,"click_size_h":200}])");
        story().of_teach_config_load();
        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        scene->addChild(layer);
        // What lies under the overlay: one button over the whole screen.
        auto* under = plat::ui::Button::create();
        under->setContentSize(plat::Size(1920, 1080));
        under->setPosition(plat::Vec2(960, 540));
        under->addClickEventListener([this](plat::Ref*) { ++clicks; });
        layer->addChild(under, 0);
        plat::Director::getInstance()->runWithScene(scene);
        stepFrames(1);
    }

    // As the map scene opens it for a tutorial step.
    StoryTeachDialog* open(const std::string& step) {
        // Set before `create`; the first test finds it empty again after `open`, so each opening
        // needs its own value.
        g->dialog_argument = step;
        StoryTeachDialog* t = StoryTeachDialog::create();
        t->parent = layer;
        t->listener = nullptr;
        layer->addChild(t, 98);
        stepFrames(1);
        return t;
    }
    // Compares pointers only and never reads through `dialog`, so a test may ask about an overlay
    // that has already been removed.
    bool is_open(plat::Node* dialog) const {
        for (plat::Node* child : layer->getChildren()) {
            if (child == dialog) return true;
        }
        return false;
    }

    plat::Layer* layer = nullptr;
    int clicks = 0;
};

TEST_F(TeachDialogTest, OnlyATouchInTheHoleGoesThroughAndFinishesTheStep) {
    StoryTeachDialog* t = open("teach_step_002");
    EXPECT_TRUE(g->dialog_argument.empty());
    // Before the spot shows, the overlay holds every touch.
    tapAt(plat::Vec2(960, 233));
    EXPECT_EQ(clicks, 0);
    stepSeconds(0.5);
    // The 300 x 150 record gives a hole centred on (960, 233): 960 - 150 = 810 and 233 - 75 = 158.
    EXPECT_EQ(t->teach_rect, plat::Rect(810, 158, 300, 150));

    story().new_story_event = false;
    // One point is far off, one lies above the hole's top edge at 308, and the last is 5 left of
    // its left edge at 810.
    for (const plat::Vec2& outside : {plat::Vec2(100, 100), plat::Vec2(960, 400), plat::Vec2(805, 233)}) {
        tapAt(outside);
    }
    stepFrames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(is_open(t));
    EXPECT_TRUE(story().get_story_event().empty());

    tapAt(plat::Vec2(960, 233));
    stepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(is_open(t));
    EXPECT_EQ(g->open_dialog_count, 0);
    ASSERT_EQ(story().get_story_event().size(), 1u);
    EXPECT_EQ(story().get_story_event()[0].action_type, ACTION_PART_BUY_STORE);
    EXPECT_EQ(story().get_story_event()[0].action_parameter, "from_teach");
    EXPECT_TRUE(story().new_story_event);
}

TEST_F(TeachDialogTest, TheFirstStepPointsAtThePartTheHomeSceneNamed) {
    story().teach_point = plat::Vec2(500, 700);
    StoryTeachDialog* t = open("teach_step_001");
    stepSeconds(0.5);
    // A 200 x 200 hole centred on (500, 718), 18 above teach_point: 500 - 100 = 400 and 718 - 100
    // = 618.
    EXPECT_EQ(t->teach_rect, plat::Rect(400, 618, 200, 200));
    tapAt(plat::Vec2(500, 718));
    stepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(is_open(t));
    EXPECT_TRUE(story().get_story_event().empty());
}

TEST_F(TeachDialogTest, BackIsTakenWhileTheOverlayWaits) {
    StoryTeachDialog* t = open("teach_step_002");
    stepSeconds(0.5);
    testsupport::pressBack();
    stepFrames(1);
    EXPECT_TRUE(is_open(t));
}

TEST_F(TeachDialogTest, AStepWithoutASpotClosesTheOverlay) {
    for (const char* step : {"teach_step_999", "", "teach_step_404"}) {
        SCOPED_TRACE(step);
        StoryTeachDialog* t = open(step);
        stepSeconds(0.6);
        EXPECT_FALSE(is_open(t));
        EXPECT_EQ(g->open_dialog_count, 0);
        tapAt(plat::Vec2(300, 300));
    }
    // One click per step: each tap reached the button once its overlay had gone.
    EXPECT_EQ(clicks, 3);
}

}  // namespace
