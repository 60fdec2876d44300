/*
 * Checks how the director spreads queued build steps over frames, one step a frame, and what
 * happens meanwhile to game time, timers, actions, touches and keys. Steps, buttons and key
 * listeners append short texts to one shared log, so a test reads the order of events from it. A
 * build starts as soon as a step is queued, not at the next frame, and input sent between those
 * two moments already counts as sent during the build. Game updates resume in the frame after the
 * last step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/ui/Button.h"
#include "support/SceneTest.h"

using namespace plat;
using TouchType = ui::Widget::TouchEventType;

namespace {

class BuildStepsTest : public plat_test::SceneTest {
protected:
    // Queues n steps that log the name with their index, so steps(2) leaves "step0" and "step1".
    // The name and index are captured by value because the steps run in later frames, after this
    // call has returned.
    void steps(int n, const std::string& name = "step") {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->addBuildStep([this, name, i] { log.push_back(name + std::to_string(i)); });
    }
    // A key listener on the node that notes the keys released, under the name.
    void listenKeys(Node* node, const std::string& name) {
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this, name](KeyCode, Event*) { log.push_back(name + " back"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    }
    // Its position is the very point the touch tests press. A completed tap shows up as "clicked"
    // and an aborted one as "cancelled"; the plain end of a touch is not logged.
    ui::Button* button(const std::string& name) {
        auto* b = ui::Button::create();
        b->setContentSize(Size(100, 100));
        b->setPosition(Vec2(500, 500));
        b->addTouchEventListener([this, name](Ref*, TouchType t) {
            if (t == TouchType::BEGAN) log.push_back(name + " began");
            if (t == TouchType::CANCELED) log.push_back(name + " cancelled");
        });
        b->addClickEventListener([this, name](Ref*) { log.push_back(name + " clicked"); });
        scene->addChild(b);
        return b;
    }

    std::vector<std::string> log;
};

TEST_F(BuildStepsTest, OneStepAFrameInOrderWhileTheGameTimeStandsStill) {
    Director* d = Director::getInstance();
    Node* node = Node::create();
    scene->addChild(node);
    int updates = 0;
    d->getScheduler()->scheduleUpdate(node, 0, false, [&](float) { ++updates; });
    int timer = 0;
    // Serves as a probe for elapsed game time: it fires on the third game frame. One passes before
    // the build and two after it, so time leaking in from the four build frames would make it fire
    // early.
    d->getScheduler()->schedule([&](float) { ++timer; }, node, 0.05f, false, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(1);
    const double time = d->getTotalTime();
    const uint64_t frame_count = d->getTotalFrames();
    const float x = node->getPositionX();
    ASSERT_EQ(updates, 1);

    steps(2);
    // A step may add another: it comes after those already queued.
    d->addBuildStep([&] {
        log.push_back("first");
        d->addBuildStep([&] { log.push_back("added"); });
    });
    // Four frames for four steps: two from steps(2), then "first", then "added", which is only
    // queued while "first" runs. The build therefore has to stay open although the queue was down
    // to its last step.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(d->isBuilding());
        frames(1);
        EXPECT_EQ(log.size(), static_cast<size_t>(i + 1));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"step0", "step1", "first", "added"}));
    EXPECT_FALSE(d->isBuilding());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(d->getTotalTime(), time);
    EXPECT_EQ(d->getTotalFrames(), frame_count);
    EXPECT_EQ(d->getBuildFrames(), 4u);

    // Then the game goes on where it stood.
    frames(1);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(timer, 0);
    frames(1);
    EXPECT_EQ(timer, 1);
    EXPECT_GT(node->getPositionX(), x);
    EXPECT_DOUBLE_EQ(d->getTotalTime(), time + 2 * static_cast<double>(kFrame));
}

// A layer that builds itself in a step as it enters.
class BuildingLayer : public Layer {
public:
    // Must be set before the scene enters, since the step queued by onEnter writes through it. It
    // points at the fixture's log, which this layer does not own.
    std::vector<std::string>* log = nullptr;
    void onEnter() override {
        Layer::onEnter();
        Director::getInstance()->addBuildStep([this] { log->push_back("built"); });
    }
};

TEST_F(BuildStepsTest, AnEnteringSceneThatBuildsHoldsBackTheRestOfItsFrame) {
    Director* d = Director::getInstance();
    RefPtr<Scene> next(Scene::create());
    auto* layer = new BuildingLayer();
    layer->init();
    layer->autorelease();
    layer->log = &log;
    next->addChild(layer);
    d->getScheduler()->scheduleUpdate(layer, 0, false, [&](float dt) {
        log.push_back("update");
        EXPECT_FLOAT_EQ(dt, kFrame);
    });
    d->replaceScene(next.get());
    const double time = d->getTotalTime();
    // This frame switches the scenes. The new layer queues its step on entering, so the updates of
    // the same frame are put off until the step has run in the next one.
    frames(1);
    EXPECT_EQ(d->getRunningScene(), next.get());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(d->isBuilding());
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"built"});
    // The frame's own updates, with its time counted once.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"built", "update"}));
    EXPECT_FALSE(d->isBuilding());
    // Three frames have passed but only one counts as game time: the one cut short by the scene
    // change is finished in the third, and the build frame adds nothing.
    EXPECT_DOUBLE_EQ(d->getTotalTime(), time + static_cast<double>(kFrame));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"built", "update", "update"}));
}

TEST_F(BuildStepsTest, StoppedMainLoopRunsNoStep) {
    Director* d = Director::getInstance();
    steps(1);
    d->stopAnimation();
    // The step stays queued through the stopped frames and runs in the first frame after the
    // restart.
    frames(3);
    EXPECT_TRUE(log.empty());
    d->startAnimation();
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"step0"});
}

TEST_F(BuildStepsTest, ATouchThatBeginsDuringABuildIsDroppedWhole) {
    button("button");
    steps(2);
    // The steps are queued but none has run yet; the touch is already dropped here. Its later move
    // and end must be ignored as well, or the button would get an end without a beginning.
    view->handleTouchBegan(1, Vec2(500, 500));
    frames(2);
    // It ends after the build: nothing of it reaches the button.
    view->handleTouchMoved(1, Vec2(500, 500));
    view->handleTouchEnded(1, Vec2(500, 500));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"step0", "step1"}));
    EXPECT_EQ(view->activeTouchCount(), 0u);

    // A tap after it is heard.
    view->handleTouchBegan(2, Vec2(500, 500));
    view->handleTouchEnded(2, Vec2(500, 500));
    EXPECT_EQ(log.back(), "button clicked");
}

TEST_F(BuildStepsTest, ATouchDownAsABuildStartsIsCancelledOnceItEnds) {
    button("button");
    view->handleTouchBegan(1, Vec2(500, 500));
    steps(2);
    // The finger lifts during the build, yet the button must not count this as a click. It hears
    // nothing until both steps are done and then gets a cancel, which releases its pressed state.
    view->handleTouchEnded(1, Vec2(500, 500));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "step0"}));
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "step0", "step1", "button cancelled"}));
}

TEST_F(BuildStepsTest, BackDuringABuildReachesTheSceneItLeaves) {
    Director* d = Director::getInstance();
    listenKeys(scene, "old");
    RefPtr<Scene> next(Scene::create());
    listenKeys(next.get(), "new");
    steps(1);
    d->addBuildStep([&] { d->replaceScene(next.get()); });
    // Press and release both come before the first step, while the old scene is still up. The
    // release is held until the replacing scene runs, so the listener named "old" hears nothing.
    view->handleKey(KeyCode::KEY_BACK, true);
    view->handleKey(KeyCode::KEY_BACK, false);
    frames(2);
    EXPECT_EQ(log, std::vector<std::string>{"step0"});
    // Given out once the scene the build made is up, and only once.
    frames(1);
    EXPECT_EQ(d->getRunningScene(), next.get());
    EXPECT_EQ(log, (std::vector<std::string>{"step0", "new back"}));
    frames(2);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(BuildStepsTest, KeysHeldBeyondANewBuildWaitForItsEnd) {
    Director* d = Director::getInstance();
    auto* keys = EventListenerKeyboard::create();
    // The first release starts a new build from inside the handing out of held keys. The second
    // release must then wait again, which is why "again0" stands between the two "back" entries.
    keys->onKeyReleased = [&](KeyCode, Event*) {
        log.push_back("back");
        steps(1, "again");
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    steps(1);
    for (int i = 0; i < 2; ++i) {
        view->handleKey(KeyCode::KEY_BACK, true);
        view->handleKey(KeyCode::KEY_BACK, false);
    }
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"step0", "back"}));
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"step0", "back", "again0", "back"}));
}

TEST_F(BuildStepsTest, ResetDropsTheStepsAndTheHeldInput) {
    Director* d = Director::getInstance();
    // Three steps and one key release are pending at the reset. The three frames run below would
    // be enough to show any of them that survived.
    steps(3);
    view->handleKey(KeyCode::KEY_BACK, false);
    d->reset();
    EXPECT_FALSE(d->isBuilding());
    // The fixture's scene pointer is renewed, because after the reset the listener has to sit on
    // the scene that is really running.
    scene = Scene::create();
    d->runWithScene(scene);
    listenKeys(scene, "scene");
    frames(3);
    EXPECT_TRUE(log.empty());
}

}  // namespace
