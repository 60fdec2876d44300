/*
 * Checks the shared game test fixture itself: the fixed clock, random seed, host, view and empty
 * writable folder it sets up, and the helpers that tap a widget by name and press the back key.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "host/HostBridge.h"
#include "support/GameTest.h"

namespace {

class GameTestFixture : public testsupport::GameTest {};

TEST_F(GameTestFixture, SetsUpAFreshFixedWorld) {
    auto* fu = plat::FileUtils::getInstance();
    EXPECT_EQ(fu->getWritablePath(), writablePath());
    EXPECT_FALSE(writableDir().exists("UserDefault.json"));
    EXPECT_TRUE(fu->isFileExist("spine/spine_test.atlas"));
    std::tm now = plat::Clock::localNow();
    EXPECT_EQ(now.tm_year + 1900, 2024);
    EXPECT_EQ(now.tm_hour, 10);
    EXPECT_EQ(plat::host::HostBridge::getHost(), &host());
    EXPECT_NE(plat::Director::getInstance()->getOpenGLView(), nullptr);
    // The fixture has seeded the generator and no number has been drawn since, so seeding again
    // with the same value must repeat the first draw.
    int first = std::rand();
    std::srand(testsupport::kRandomSeed);
    EXPECT_EQ(std::rand(), first);
}

TEST_F(GameTestFixture, TapsANamedWidgetAtItsWorldCentreAndPressesBack) {
    auto* scene = plat::Scene::create();
    plat::Director::getInstance()->runWithScene(scene);
    // One frame lets the scene start running before nodes are added to it and tapped.
    testsupport::stepFrames(1);
    auto* layer = plat::Layer::create();
    // The offset makes local and world coordinates differ: the button's (200, 300) lies at (300,
    // 400) in the world, where the tap has to land.
    layer->setPosition(100, 100);
    scene->addChild(layer);
    auto* button = plat::ui::Button::create();
    button->setContentSize(plat::Size(50, 50));
    button->setName("button_ok");
    button->setPosition(plat::Vec2(200, 300));
    button->setScale(2);
    layer->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](plat::Ref*) { ++clicks; });

    EXPECT_TRUE(testsupport::tapNode("button_ok"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(testsupport::tapNode("button_missing"));

    int backs = 0;
    auto* keys = plat::EventListenerKeyboard::create();
    // Adds 1 for the back key and 0 for another key.
    keys->onKeyReleased = [&](plat::KeyCode k, plat::Event*) { backs += k == plat::KeyCode::KEY_BACK; };
    plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    testsupport::pressBack();
    EXPECT_EQ(backs, 1);
}

}  // namespace
