/*
 * Checks how a timeline moves its playhead, writes key-framed values to nodes and reports events
 * and its last frame. Each test starts with a fresh scene holding root and child, runs a timeline
 * on a node, and steps the director by hand with a chosen time. The usual track sets child's x to
 * the frame number, so the node's position shows which frame was applied. Going to a frame applies
 * it at once on a running timeline, and later steps advance from there. Some callbacks remove the
 * node or restart the timeline from inside its own step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ActionTimeline.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"

using plat::ActionTimeline;
using plat::KeyFrame;
using plat::Node;
using plat::TimelineProperty;
using plat::TimelineTrack;

namespace {

// One step of this length moves a timeline on by exactly one frame.
constexpr float kFrame = 1.0f / 60;

// Only place and tween are set here; colour, visibility and event stay at their defaults, and
// tests that need them fill them in afterwards.
KeyFrame key(int frame, float x, float y = 0, bool tween = true) {
    KeyFrame k;
    k.frame = frame;
    k.x = x;
    k.y = y;
    k.tween = tween;
    return k;
}

// The frames are taken by value and moved into the track, so a caller can pass a braced list
// without a second copy of the vector.
TimelineTrack track(const std::string& node, TimelineProperty p, std::vector<KeyFrame> frames) {
    TimelineTrack t;
    t.node = node;
    t.property = p;
    t.frames = std::move(frames);
    return t;
}

bool warned(const std::string& part) {
    for (const auto& w : plat::loggedWarnings())
        if (w.find(part) != std::string::npos) return true;
    return false;
}

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setLogQuiet(true);
        // Warnings outlive a test, so they are cleared here for warned() to see just those of the
        // current one.
        plat::clearLoggedWarnings();
        director->reset();
        scene = plat::Scene::create();
        director->runWithScene(scene);
        // Makes the scene current without a main loop step, so no time has passed when a test
        // begins.
        director->applyPendingScene();
        root = Node::create();
        root->setName("root");
        scene->addChild(root);
        child = Node::create();
        child->setName("child");
        root->addChild(child);
    }
    void TearDown() override {
        // Resetting lets go of the scene and with it the nodes the fixture's plain pointers refer
        // to; they are not to be used after this.
        director->reset();
        plat::setLogQuiet(false);
    }
    void frames(int n, float dt = kFrame) {
        // Each turn is one main loop step of the whole dt. A large dt is therefore one long step,
        // not many short ones, and the tests on long steps depend on that.
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }
    // A timeline of `duration` frames moving "child" along x by one per frame.
    ActionTimeline* run(int duration, Node* on = nullptr) {
        ActionTimeline* t = ActionTimeline::create(duration);
        // The two keys run from 0 to duration in both frame and x, so x equals the current frame:
        // at frame 9 the child stands at 9.
        t->addTrack(track("child", TimelineProperty::Position,
                          {key(0, 0), key(duration, static_cast<float>(duration))}));
        (on ? on : root)->runAction(t);
        return t;
    }

    plat::Director* director = plat::Director::getInstance();
    plat::Scene* scene = nullptr;
    Node* root = nullptr;
    Node* child = nullptr;
};

TEST_F(TimelineTest, PlayOnceReachesItsLastFrameOnceAndStays) {
    ActionTimeline* t = run(60);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    // Shows frame 0 at once without using up a step, so after 9 steps the playhead is on 9 and the
    // 10th reaches the end and calls back.
    t->gotoFrameAndPlay(0, 10, false);
    EXPECT_EQ(t->getCurrentFrame(), 0);

    frames(9);
    EXPECT_EQ(t->getCurrentFrame(), 9);
    EXPECT_FLOAT_EQ(child->getPositionX(), 9);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(t->getCurrentFrame(), 10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->isPlaying());
    frames(30);
    EXPECT_EQ(t->getCurrentFrame(), 10);
    EXPECT_FLOAT_EQ(child->getPositionX(), 10);
    EXPECT_EQ(calls, 1);
    // The timeline stays on its node and can be played again.
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
    // Resuming a play that has already ended must not report the end a second time within these
    // steps.
    t->resume();
    frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimelineTest, SingleFrameRangeShowsThatFrameAndCallsBackOnTheNextStep) {
    ActionTimeline* t = run(60);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    // Start and end are the same frame, so it is already reached when the call returns. The
    // callback still waits for the next step, so a caller may go on setting things up after this
    // line.
    t->gotoFrameAndPlay(20, 20, false);
    EXPECT_FLOAT_EQ(child->getPositionX(), 20);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->getCurrentFrame(), 20);
}

TEST_F(TimelineTest, LoopWrapsToTheStartAndReportsEveryPass) {
    ActionTimeline* t = run(60);
    std::vector<int> seen, calls_at;
    t->setLastFrameCallFunc([&] { calls_at.push_back(t->getCurrentFrame()); });
    // A pass is the three frames 2, 3 and 4, and wrapping from 4 to 2 takes a step of its own.
    // Seven steps give 3 4 2 3 4 2 3, with the callback on each 4.
    t->gotoFrameAndPlay(2, 4, true);
    for (int i = 0; i < 7; ++i) {
        frames(1);
        seen.push_back(t->getCurrentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 2, 3, 4, 2, 3}));
    EXPECT_EQ(calls_at, (std::vector<int>{4, 4}));
    EXPECT_TRUE(t->isPlaying());
    EXPECT_TRUE(t->isLooping());
    EXPECT_FLOAT_EQ(child->getPositionX(), 3);
}

TEST_F(TimelineTest, WholeTimelineLoopsFromItsStartFrame) {
    ActionTimeline* t = run(30);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->gotoFrameAndPlay(0, true);
    EXPECT_EQ(t->getEndFrame(), 30);
    // The end is reached at steps 30, 61 and 92, which makes three calls; step 93 wraps to frame
    // 0.
    frames(31 * 3);  // 0..30 is 31 frames a pass
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(t->getCurrentFrame(), 0);
}

TEST_F(TimelineTest, FramesFollowElapsedTimeAndNeverPassTheEnd) {
    struct Case {
        float dt;
        int steps;
        int end;
        int frame;
        int calls;
    };
    // The frame is the elapsed time in whole frames, rounded down: 7 half steps are 3.5 frames and
    // show 3. A step of 1 s is worth 60 frames, but the range ends at 20, so it stops there and
    // calls back once.
    const Case cases[] = {
        {kFrame / 2, 7, 20, 3, 0},  // half frames: 3.5 frames elapsed
        {kFrame * 2, 3, 20, 6, 0},  // double frames
        {kFrame, 60, 100, 60, 0},   // 60 frames in a second
        {1.0f, 1, 20, 20, 1},       // one long step stops on the end frame
        {5.0f, 3, 20, 20, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " x " << c.steps);
        ActionTimeline* t = run(100);
        int calls = 0;
        t->setLastFrameCallFunc([&] { ++calls; });
        t->gotoFrameAndPlay(0, c.end, false);
        frames(c.steps, c.dt);
        EXPECT_EQ(t->getCurrentFrame(), c.frame);
        EXPECT_EQ(calls, c.calls);
        // Takes this case's timeline off root, so the next one is alone in moving the child and no
        // callback is left that refers to this turn's counter.
        root->stopAllActions();
    }
}

TEST_F(TimelineTest, LongStepInALoopStopsAtTheEndThenWraps) {
    ActionTimeline* t = run(100);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->gotoFrameAndPlay(10, 20, true);
    // 2 s are worth 120 frames, many passes of 10..20. The step stops at the first end, and the
    // time left over is dropped: the next ordinary step lands on 10 exactly.
    frames(1, 2.0f);
    EXPECT_EQ(t->getCurrentFrame(), 20);
    EXPECT_EQ(calls, 1);
    frames(1);
    EXPECT_EQ(t->getCurrentFrame(), 10);
    frames(1, 2.0f);
    EXPECT_EQ(t->getCurrentFrame(), 20);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimelineTest, GotoFrameAndPauseShowsTheFrameAndHolds) {
    ActionTimeline* t = run(60);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->gotoFrameAndPause(50);
    EXPECT_EQ(t->getCurrentFrame(), 50);
    EXPECT_FLOAT_EQ(child->getPositionX(), 50);
    EXPECT_FALSE(t->isPlaying());
    frames(30);
    EXPECT_EQ(t->getCurrentFrame(), 50);
    EXPECT_EQ(calls, 0);

    // Resuming plays on to the end of the timeline once.
    t->resume();
    frames(10);
    EXPECT_EQ(t->getCurrentFrame(), 60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TimelineTest, PauseAndResumeKeepThePlayhead) {
    ActionTimeline* t = run(60);
    t->gotoFrameAndPlay(0, 30, false);
    frames(5);
    t->pause();
    frames(10);
    // The 10 steps while paused add no time, so the 5 after resuming lead to frame 10 and not 20.
    EXPECT_EQ(t->getCurrentFrame(), 5);
    t->resume();
    frames(5);
    EXPECT_EQ(t->getCurrentFrame(), 10);
}

TEST_F(TimelineTest, GotoBeforeRunningShowsTheFrameWhenStarted) {
    ActionTimeline* t = ActionTimeline::create(10);
    t->addTrack(track("child", TimelineProperty::Position, {key(0, 0), key(10, 100)}));
    // No node runs the timeline yet, so the frame is just remembered. It is applied when runAction
    // gives it a target: frame 5 of 10 on the way from 0 to 100 is x 50.
    t->gotoFrameAndPause(5);
    EXPECT_FLOAT_EQ(child->getPositionX(), 0);
    root->runAction(t);
    EXPECT_FLOAT_EQ(child->getPositionX(), 50);
}

TEST_F(TimelineTest, KeyFramesInterpolateLinearlyOrStep) {
    ActionTimeline* t = ActionTimeline::create(40);
    // The tween flag belongs to the key that starts a stretch: the one at frame 30 has it off, so
    // its place holds until the key at 40 takes over with a jump.
    t->addTrack(track("child", TimelineProperty::Position, {key(10, 0, 100), key(20, 100, 0), key(30, 0, 0, false), key(40, 50, 50)}));
    t->addTrack(track("child", TimelineProperty::Scale, {key(10, 1, 2), key(20, 2, 4)}));
    t->addTrack(track("child", TimelineProperty::Rotation, {key(10, 0), key(20, 90)}));
    t->addTrack(track("child", TimelineProperty::Opacity, {key(10, 0), key(20, 255)}));
    // Visibility has no values in between, so its keys sit at 15 and 25, apart from the others, to
    // show the switch falling on the key itself.
    KeyFrame hidden = key(15, 0), shown = key(25, 0);
    hidden.visible = false;
    shown.visible = true;
    t->addTrack(track("child", TimelineProperty::Visible, {hidden, shown}));
    KeyFrame red = key(10, 0), blue = key(20, 0);
    red.color = plat::Color3B(255, 0, 0);
    blue.color = plat::Color3B(0, 0, 255);
    t->addTrack(track("child", TimelineProperty::Color, {red, blue}));
    root->runAction(t);

    struct Case {
        int frame;
        float x, y, scale_y, rotation;
        int opacity;
        bool visible;
        int red, blue;
    };
    // Frame 18 is 0.8 of the way from 10 to 20: x 80, y 100 - 80 = 20, y scale 2 + 0.8 * 2 = 3.6,
    // rotation 72, opacity 204, red 255 - 204 = 51. At 15 the opacity comes to 127.5 and is
    // rounded up to 128.
    const Case cases[] = {
        {0, 0, 100, 2, 0, 0, false, 255, 0},      // before the first key frame: the first holds
        {10, 0, 100, 2, 0, 0, false, 255, 0},
        {15, 50, 50, 3, 45, 128, false, 128, 128},  // halfway (opacity and colour rounded)
        {18, 80, 20, 3.6f, 72, 204, false, 51, 204},
        {20, 100, 0, 4, 90, 255, false, 0, 255},
        {25, 50, 0, 4, 90, 255, true, 0, 255},      // visible steps at its key frame
        {35, 0, 0, 4, 90, 255, true, 0, 255},       // tween off: held until the next key frame
        {40, 50, 50, 4, 90, 255, true, 0, 255},     // the last holds
    };
    for (const auto& c : cases) {
        // Jumps straight to each frame, so every value must follow from the frame alone and not
        // from the frames played before it.
        SCOPED_TRACE(c.frame);
        t->gotoFrameAndPause(c.frame);
        EXPECT_NEAR(child->getPositionX(), c.x, 1e-4);
        EXPECT_NEAR(child->getPositionY(), c.y, 1e-4);
        EXPECT_NEAR(child->getScaleY(), c.scale_y, 1e-4);
        EXPECT_NEAR(child->getRotation(), c.rotation, 1e-4);
        EXPECT_EQ(child->getOpacity(), c.opacity);
        EXPECT_EQ(child->isVisible(), c.visible);
        EXPECT_EQ(child->getColor().r, c.red);
        EXPECT_EQ(child->getColor().b, c.blue);
    }
}

TEST_F(TimelineTest, KeyFramesOnlyTouchKeyedPropertiesAndOnlyWhenTheFrameChanges) {
    ActionTimeline* t = ActionTimeline::create(10);
    // One key at frame 0 holds 100 for the whole timeline. Position has no track, so the place set
    // below must survive.
    t->addTrack(track("child", TimelineProperty::Opacity, {key(0, 100)}));
    child->setPosition(7, 8);
    root->runAction(t);
    t->gotoFrameAndPlay(0, 10, false);
    EXPECT_EQ(child->getOpacity(), 100);
    EXPECT_EQ(child->getPosition(), plat::Vec2(7, 8));
    frames(10);
    // After the end, the game's own changes are left alone.
    child->setOpacity(30);
    frames(5);
    // A timeline that wrote its values on every step would have put 100 back.
    EXPECT_EQ(child->getOpacity(), 30);
}

TEST_F(TimelineTest, TracksFindNodesByNamePathInAnyTree) {
    // Another tree with the same names deeper down, as a layout from another file.
    Node* other = Node::create();
    Node* wrap = Node::create();
    wrap->setName("wrap");
    Node* panel = Node::create();
    panel->setName("panel");
    Node* decoy = Node::create();
    decoy->setName("child");
    Node* target = Node::create();
    target->setName("child");
    // The decoy is a direct child and added first, so the bare name finds it. The deeper node of
    // the same name is reached by naming panel before it.
    other->addChild(decoy);
    other->addChild(wrap);
    wrap->addChild(panel);
    panel->addChild(target);
    scene->addChild(other);

    EXPECT_EQ(ActionTimeline::findNodeByPath(other, ""), other);
    EXPECT_EQ(ActionTimeline::findNodeByPath(other, "child"), decoy);
    // The first name of a path may lie at any depth: panel sits below wrap, yet the path need not
    // mention wrap.
    EXPECT_EQ(ActionTimeline::findNodeByPath(other, "panel/child"), target);
    EXPECT_EQ(ActionTimeline::findNodeByPath(other, "wrap/panel/child"), target);
    EXPECT_EQ(ActionTimeline::findNodeByPath(other, "panel/nothing"), nullptr);
    EXPECT_EQ(ActionTimeline::findNodeByPath(nullptr, ""), nullptr);

    ActionTimeline* t = ActionTimeline::create(10);
    t->addTrack(track("panel/child", TimelineProperty::Position, {key(0, 0), key(10, 10)}));
    // A track whose node is not found must do no harm; the other tracks of the same timeline still
    // play.
    t->addTrack(track("missing", TimelineProperty::Position, {key(0, 5)}));
    t->addTrack(track("", TimelineProperty::Scale, {key(0, 2, 2)}));
    other->runAction(t);
    t->gotoFrameAndPlay(0, false);
    frames(4);
    EXPECT_FLOAT_EQ(target->getPositionX(), 4);
    EXPECT_FLOAT_EQ(decoy->getPositionX(), 0);
    EXPECT_FLOAT_EQ(other->getScaleX(), 2);
}

// A playing timeline moves the node its track names as the tree is now,
// whatever changed below its target between two frames.
TEST_F(TimelineTest, TracksFollowChangesOfTheTreeWhilePlaying) {
    struct Change {
        const char* name;
        // The test compares the returned node with the one named child at the start: from here on
        // the timeline must move the former and leave the latter.
        std::function<Node*(Node* root, Node* child)> apply;  // returns the node now named
    };
    auto named = [](const char* name) {
        Node* n = Node::create();
        n->setName(name);
        return n;
    };
    const Change changes[] = {
        {"renamed", [&](Node* r, Node* c) {
             c->setName("old");
             // Added under another name and renamed afterwards, so the change of name alone has to
             // be noticed, with no node added after it.
             Node* n = named("other");
             r->addChild(n);
             n->setName("child");
             return n;
         }},
        {"removed and added", [&](Node* r, Node* c) {
             c->removeFromParent();
             Node* n = named("child");
             r->addChild(n);
             return n;
         }},
        {"named deeper first", [&](Node* r, Node*) {
             Node* box = Node::create();
             Node* n = named("child");
             box->addChild(n);
             // The order of -1 puts the box ahead of the first child, so its inner node is now the
             // first of that name.
             r->addChild(box, -1);
             return n;
         }},
        {"reordered", [&](Node* r, Node* c) {
             Node* n = named("child");
             // At order 1 the new node comes behind the old one, which has the default 0. Raising
             // the old one to 2 turns them round, so sorting alone changes which is found.
             r->addChild(n, 1);
             c->setLocalZOrder(2);
             return n;
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Node* top = Node::create();
        scene->addChild(top);
        // Held by a reference of its own, because one of the changes takes the node out of the
        // tree and its position is read afterwards.
        plat::RefPtr<Node> first(named("child"));
        top->addChild(first.get());
        ActionTimeline* t = run(20, top);
        t->gotoFrameAndPlay(0, false);
        frames(3);
        ASSERT_FLOAT_EQ(first->getPositionX(), 3);
        Node* now = change.apply(top, first.get());
        frames(2);
        // 3 frames before the change and 2 after it make 5 for the node now named, while the old
        // one stays at 3, where it was last moved.
        EXPECT_FLOAT_EQ(now->getPositionX(), 5);
        EXPECT_FLOAT_EQ(first->getPositionX(), 3);
        top->removeFromParent();
    }
}

// Tracks added to a started timeline find their nodes too.
TEST_F(TimelineTest, ATrackAddedWhilePlayingFindsItsNode) {
    ActionTimeline* t = run(20);
    Node* second = Node::create();
    second->setName("second");
    root->addChild(second);
    t->gotoFrameAndPlay(0, false);
    frames(2);
    // Its x grows by 40 / 20 = 2 a frame, so at frame 3 it is 6. The new track joins at the
    // current playhead and does not begin at 0.
    t->addTrack(track("second", TimelineProperty::Position, {key(0, 0), key(20, 40)}));
    frames(1);
    EXPECT_FLOAT_EQ(second->getPositionX(), 6);
    EXPECT_FLOAT_EQ(child->getPositionX(), 3);
}

TEST_F(TimelineTest, FrameEventsFireOncePerPassWithTheirNode) {
    ActionTimeline* t = ActionTimeline::create(5);
    KeyFrame start = key(0, 0), mid = key(3, 0);
    start.event = "begin";
    mid.event = "hit";
    t->addTrack(track("child", TimelineProperty::Event, {start, mid}));
    root->runAction(t);
    std::vector<std::string> events;
    t->setFrameEventCallFunc([&](const plat::FrameEvent& e) {
        events.push_back(e.name + "@" + std::to_string(e.frame));
        EXPECT_EQ(e.node, child);
    });
    t->gotoFrameAndPlay(0, 5, true);
    // begin at 0 fires from the play call itself. Steps 1 to 5 reach the end, step 6 wraps to 0
    // and fires it again, and steps 7 to 11 run the second pass.
    frames(11);  // two passes of 0..5, the second up to 5
    EXPECT_EQ(events, (std::vector<std::string>{"begin@0", "hit@3", "begin@0", "hit@3"}));

    // A long step still reports the frames it passes.
    events.clear();
    // The range starts at 1, so the event on frame 0 is not passed. One step covers 1 to 5 and
    // must still report the one on frame 3.
    t->gotoFrameAndPlay(1, 5, false);
    frames(1, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"hit@3"}));
}

TEST_F(TimelineTest, LastFrameCallbackMayRemoveTheNodeOrPlayAgain) {
    {
        // The callback takes root out of the scene in the middle of the timeline's own step; this
        // reference keeps root alive for the checks that follow.
        plat::RefPtr<Node> keep(root);
        ActionTimeline* t = run(10);
        // Cleanup also ends the node's actions, the timeline that is calling back among them, so
        // none are left running.
        t->setLastFrameCallFunc([&] { root->removeFromParentAndCleanup(true); });
        t->gotoFrameAndPlay(0, 3, false);
        frames(5);
        EXPECT_EQ(root->getParent(), nullptr);
        EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
    }

    // Root has left the scene, so the second half needs a tree of its own.
    Node* again = Node::create();
    scene->addChild(again);
    Node* c = Node::create();
    c->setName("child");
    again->addChild(c);
    ActionTimeline* t = run(10, again);
    std::vector<int> ends;
    t->setLastFrameCallFunc([&] {
        ends.push_back(t->getCurrentFrame());
        // Restarts only on the first end. The entry is pushed before the size is tested, so the
        // end at 10 finds a size of 2 and the timeline rests.
        if (ends.size() == 1) t->gotoFrameAndPlay(8, 10, false);
    });
    t->gotoFrameAndPlay(0, 2, false);
    // 2 steps reach frame 2, 2 more lead from 8 to 10, and the other 6 must change nothing.
    frames(10);
    EXPECT_EQ(ends, (std::vector<int>{2, 10}));
    EXPECT_FLOAT_EQ(c->getPositionX(), 10);
}

TEST_F(TimelineTest, NamedAnimationsPlayTheirRange) {
    ActionTimeline* t = run(100);
    t->addAnimationInfo({"open", 0, 40});
    t->addAnimationInfo({"close", 45, 60});
    EXPECT_TRUE(t->IsAnimationInfoExists("close"));
    // Names are matched with case.
    EXPECT_FALSE(t->IsAnimationInfoExists("Close"));
    EXPECT_EQ(t->getAnimationInfo("close").start, 45);
    EXPECT_EQ(t->getAnimationInfo("close").end, 60);
    EXPECT_EQ(t->getAnimationInfo("nothing").name, "");

    t->play("close", false);
    EXPECT_EQ(t->getStartFrame(), 45);
    EXPECT_EQ(t->getEndFrame(), 60);
    EXPECT_FLOAT_EQ(child->getPositionX(), 45);
    // 45 to 60 takes 15 steps; the 5 extra show that the range's end holds although the timeline
    // goes on to 100.
    frames(20);
    EXPECT_EQ(t->getCurrentFrame(), 60);

    t->play("nothing", true);
    EXPECT_TRUE(warned("nothing"));
    // An unknown name warns and leaves the previous range as it was, and it does not start
    // anything.
    EXPECT_EQ(t->getStartFrame(), 45);
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TimelineTest, RangesAreClampedToTheTimeline) {
    ActionTimeline* t = run(50);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->gotoFrameAndPlay(45, 80, false);
    // The warning gives the range as asked for, before it is cut to 45..50.
    EXPECT_TRUE(warned("45..80"));
    EXPECT_EQ(t->getEndFrame(), 50);
    frames(10);
    EXPECT_EQ(t->getCurrentFrame(), 50);
    EXPECT_EQ(calls, 1);

    // A start past the end plays nothing but still ends (a closing that has no frames).
    t->gotoFrameAndPlay(70, false);
    // The start is pulled back to the last frame, which makes a range of one frame, and as with
    // any such range the callback comes on the next step.
    EXPECT_EQ(t->getCurrentFrame(), 50);
    frames(1);
    EXPECT_EQ(calls, 2);
    t->gotoFrameAndPause(-5);
    EXPECT_EQ(t->getCurrentFrame(), 0);
}

TEST_F(TimelineTest, CloneSharesKeyFramesButNotStateOrChanges) {
    ActionTimeline* t = ActionTimeline::create(10);
    t->addTrack(track("child", TimelineProperty::Position, {key(0, 0), key(10, 10)}));
    t->addAnimationInfo({"all", 0, 10});
    // Held here because no node runs the copy until later, and it has to last through the steps in
    // between.
    plat::RefPtr<ActionTimeline> copy(t->clone());
    copy->addTrack(track("child", TimelineProperty::Opacity, {key(0, 9)}));
    // The copy starts with the same tracks, but its list is its own: adding one gives it 2 and
    // leaves the first with 1.
    EXPECT_EQ(t->getTracks().size(), 1u);
    EXPECT_EQ(copy->getTracks().size(), 2u);
    EXPECT_TRUE(copy->IsAnimationInfoExists("all"));

    root->runAction(t);
    t->gotoFrameAndPlay(0, false);
    frames(3);
    Node* other = Node::create();
    Node* c = Node::create();
    c->setName("child");
    other->addChild(c);
    scene->addChild(other);
    other->runAction(copy.get());
    copy->gotoFrameAndPause(7);
    // Each has its own playhead and target. Moving the copy to 7 leaves the first at 3, and the
    // copy's tracks find the child below other, not the one below root.
    EXPECT_EQ(t->getCurrentFrame(), 3);
    EXPECT_FLOAT_EQ(c->getPositionX(), 7);
    EXPECT_EQ(c->getOpacity(), 9);
}

TEST_F(TimelineTest, PausedNodeHoldsItsTimeline) {
    ActionTimeline* t = run(60);
    t->gotoFrameAndPlay(0, false);
    frames(3);
    // Pauses the node and not the timeline, yet the playhead stops too. The 10 steps are not made
    // up for later: 3 + 2 gives 5.
    root->pause();
    frames(10);
    EXPECT_EQ(t->getCurrentFrame(), 3);
    root->resume();
    frames(2);
    EXPECT_EQ(t->getCurrentFrame(), 5);
}

}  // namespace
