/*
 * Checks the engine's timed and instant actions by stepping the Director through frames of fixed
 * length and comparing what nodes look like, and in which frame callbacks ran, with numbers worked
 * out by hand. A fixture puts a fresh scene on stage, counts the frames it steps and hands out
 * callbacks that log the current count, so timing can be asserted as whole frame numbers.
 * Expectations lean on that shared counter: an action run before frame 1 gets its first step in
 * frame 1, and 0.1 s is due in frame 6. Helper nodes and actions record their own destruction, the
 * values set on them or the steps they get. A second fixture adds sprite frames for the animation
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

using namespace plat;

namespace {

// The step length behind the frame numbers below: 0.1 s is 6 frames, 0.25 s is 15, 0.5 s is 30 and
// 1 s is 60.
constexpr float kFrame = 1.0f / 60;

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene is made current here without stepping a frame, so frame_ is still 0 when a
        // test runs its first action.
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->applyPendingScene();
    }
    // The Director is a singleton, so its scene and actions would otherwise carry over into the
    // next test.
    void TearDown() override { Director::getInstance()->reset(); }

    // Steps frames; returns how many were stepped so far in this test.
    int frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the loop runs, so a callback inside the first frame reads 1, not 0.
            ++frame_;
            Director::getInstance()->mainLoop(kFrame);
        }
        return frame_;
    }
    Node* addNode() {
        Node* n = Node::create();
        scene_->addChild(n);
        return n;
    }
    // A callback that records the frame it ran in.
    CallFunc* mark(std::vector<int>& log) {
        // frame_ is read when the callback runs, not when it is created. The log is captured by
        // reference, so it must outlive any action that can still fire.
        return CallFunc::create([this, &log] { log.push_back(frame_); });
    }

    Scene* scene_ = nullptr;
    int frame_ = 0;
};

// Frees itself observably.
class Probe : public Node {
public:
    // The flag belongs to the test and is written from the destructor, so it must outlive the
    // node.
    explicit Probe(bool* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { *destroyed_ = true; }
    static Probe* create(bool* destroyed) {
        auto* p = new Probe(destroyed);
        // Hands the creating reference to the autorelease pool. Once the pool has let go, the
        // parent's reference keeps the node alive, and removing it from the parent can free it.
        p->autorelease();
        return p;
    }

private:
    bool* destroyed_;
};

// --- timing ------------------------------------------------------------------

TEST_F(ActionsTest, CallbackAfterDelayFiresOnTheFrameItIsDueAndOnce) {
    struct Case {
        float delay;
        int frame;
    };
    // A delay is due in the first frame that reaches it: 0.11 s is 6.6 frames, so it fires in
    // frame 7. A zero delay still waits for frame 1, because running an action does not step it.
    const Case cases[] = {{0.1f, 6}, {0.5f, 30}, {1.0f, 60}, {kFrame, 1}, {0.0f, 1}, {0.11f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        // The cases share one fixture object, so the stage is rebuilt by hand. SetUp has to follow
        // the reset, since addNode needs the new scene_, and the counter goes back to 0 to match.
        Director::getInstance()->reset();
        SetUp();
        frame_ = 0;
        std::vector<int> log;
        Node* n = addNode();
        n->runAction(Sequence::create(DelayTime::create(c.delay), mark(log)));
        // The 30 extra frames would expose a second firing or an action that fails to end.
        frames(c.frame + 30);
        EXPECT_EQ(log, std::vector<int>{c.frame});
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, ActionRunDuringAFrameGetsItsFirstStepInTheNext) {
    Node* n = addNode();
    std::vector<int> log;
    // Run from inside frame 1; its 0.1 s delay counts from frame 2 on.
    n->runAction(CallFunc::create([&] { n->runAction(Sequence::create(DelayTime::create(0.1f), mark(log))); }));
    frames(20);
    // The outer callback runs in frame 1, so the six steps of the delay are frames 2 to 7.
    EXPECT_EQ(log, std::vector<int>{7});

    // Also when an action is stopped and run again before its turn in the frame.
    Node* m = addNode();
    std::vector<int> again;
    // Held by the test so that it survives between the stop and the run in the callback, where the
    // manager has no more need of it.
    RefPtr<Sequence> later = Sequence::create(DelayTime::create(0.1f), mark(again));
    m->runAction(CallFunc::create([&] {
        m->stopAction(later.get());
        m->runAction(later.get());
    }));
    // Run after the callback's action, so its turn in frame 21 has not come yet when the callback
    // stops and reruns it.
    m->runAction(later.get());
    frames(20);
    // The callback runs in frame 21, the first after the 20 already stepped. The rerun action
    // takes no step in that frame, so its six steps are frames 22 to 27.
    EXPECT_EQ(again, std::vector<int>{27});
}

TEST_F(ActionsTest, RepeatRunsTheCallbackOncePerRepetition) {
    Node* n = addNode();
    std::vector<int> log;
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), mark(log)), 3));
    frames(40);
    // The repetitions follow without a gap: each takes 6 frames, and the next delay starts
    // counting in the frame after the callback.
    EXPECT_EQ(log, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatOfInstantsRunsThemAllOnTheFirstStep) {
    Node* n = addNode();
    std::vector<int> log;
    // With no duration to wait for, all four repetitions are due at once. The two further frames
    // show that none is left over.
    n->runAction(Repeat::create(mark(log), 4));
    frames(3);
    EXPECT_EQ(log, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(ActionsTest, RepeatForeverKeepsItsRhythmWithoutDrift) {
    Node* n = addNode();
    std::vector<int> log;
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), mark(log))));
    // 600 frames are 10 s, or 100 rounds of 0.1 s. A small timing error added in each round would
    // in time push a callback into a neighbouring frame, so every entry is checked, up to round
    // 100 in frame 600.
    frames(600);
    ASSERT_EQ(log.size(), 100u);
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i], 6 * static_cast<int>(i + 1));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatForeverOfZeroDurationRunsOncePerFrame) {
    Node* n = addNode();
    std::vector<int> log;
    // A round that takes no time could be repeated endlessly within one frame, so the rule is one
    // round per frame.
    n->runAction(RepeatForever::create(Sequence::create(mark(log))));
    frames(3);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionsTest, ZeroDurationSequenceActsInOrderOnTheFirstStep) {
    Node* n = addNode();
    std::vector<std::string> log;
    // The second callback checks both the target it is handed and that Place has already moved it,
    // so "b" proves the order as well as the call. The closing nullptr is optional; other tests
    // leave it out.
    n->runAction(Sequence::create(CallFunc::create([&] { log.push_back("a"); }), Place::create(Vec2(5, 6)),
                                  CallFuncN::create([&](Node* t) {
                                      log.push_back(t == n && t->getPosition() == Vec2(5, 6) ? "b" : "?");
                                  }),
                                  nullptr));
    // Even actions without duration wait for the first frame; runAction itself calls none of them.
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    frames(5);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ActionsTest, NestedSequencesFireEachCallbackWhenItsTimeComes) {
    Node* n = addNode();
    std::vector<int> a, b, c, d;
    // Times add up across the nesting: b is due at 0.05 s (frame 3), c at 0.05 + 0.05 = 0.1 s
    // (frame 6), and d at 0.1 + 0.1 = 0.2 s (frame 12). The spawn ends at 0.3 s, frame 18, well
    // inside the 40 frames stepped.
    n->runAction(Sequence::create({mark(a), Sequence::create(DelayTime::create(0.05f), mark(b)),
                                   DelayTime::create(0.05f), mark(c),
                                   Spawn::create(DelayTime::create(0.2f), Sequence::create(DelayTime::create(0.1f), mark(d)))}));
    frames(40);
    EXPECT_EQ(a, std::vector<int>{1});
    EXPECT_EQ(b, std::vector<int>{3});
    EXPECT_EQ(c, std::vector<int>{6});
    EXPECT_EQ(d, std::vector<int>{12});
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    Node* n = addNode();
    std::vector<int> log;
    auto* spawn = Spawn::create(MoveTo::create(0.5f, Vec2(100, 0)), Sequence::create(DelayTime::create(0.2f), mark(log)),
                                ScaleTo::create(0.25f, 2.0f));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    n->runAction(spawn);
    // At 0.25 s the callback due at 0.2 s has run in frame 12, the scale has just finished and the
    // move is half done, at x = 50.
    frames(15);
    EXPECT_EQ(log, std::vector<int>{12});
    EXPECT_FLOAT_EQ(n->getScale(), 2.0f);
    EXPECT_NEAR(n->getPositionX(), 50.0f, 1e-3);
    // Frame 29 is one short of the longest member's 0.5 s, so the spawn must still count as
    // running although its other members are done.
    frames(14);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getPosition(), Vec2(100, 0));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// --- tags, stopping, pausing ----------------------------------------------------

TEST_F(ActionsTest, StopByTagStopsOnlyThatAction) {
    Node* n = addNode();
    RefPtr<MoveBy> move = MoveBy::create(1, Vec2(60, 0));  // kept to run it again
    move->setTag(7);
    auto* scale = ScaleTo::create(1, 3.0f);
    scale->setTag(8);
    auto* second7 = FadeOut::create(1);
    second7->setTag(7);
    n->runAction(move.get());
    n->runAction(scale);
    n->runAction(second7);
    // When two running actions share a tag, the one run first is found.
    EXPECT_EQ(n->getActionByTag(7), move.get());
    EXPECT_EQ(n->getActionByTag(99), nullptr);
    frames(30);
    // Stops one action for the tag, not all of them: the fade, also tagged 7, stays and becomes
    // the one found.
    n->stopActionByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(7), second7);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3);  // stopped halfway
    EXPECT_FLOAT_EQ(n->getScale(), 3.0f);
    // The fade reached its end, so stopping the other action with the same tag did not touch it.
    EXPECT_EQ(n->getOpacity(), 0);

    n->runAction(move.get());  // an action can be run again after it stopped
    auto* again = DelayTime::create(1);
    again->setTag(7);
    n->runAction(again);
    n->runAction(DelayTime::create(1));
    // The rerun move still carries tag 7, so it and the tagged delay both go, and the untagged
    // delay remains.
    n->stopAllActionsByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ActionsWaitWhileTheNodeIsPausedOrOffStage) {
    Node* off = Node::create();
    // The action is accepted at once, but its clock does not start until the node joins the
    // running scene.
    off->runAction(MoveBy::create(0.5f, Vec2(30, 0)));  // not in the scene yet
    Node* on = addNode();
    on->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(15);
    EXPECT_EQ(off->getPositionX(), 0.0f);
    scene_->addChild(off);
    on->pause();
    // Now the two swap roles: off covers its first 15 frames, half of 30 points, while on keeps
    // the 15 it had reached.
    frames(15);
    EXPECT_NEAR(off->getPositionX(), 15.0f, 1e-3);
    EXPECT_NEAR(on->getPositionX(), 15.0f, 1e-3);
    on->resume();
    frames(15);
    EXPECT_NEAR(on->getPositionX(), 30.0f, 1e-3);
}

TEST_F(ActionsTest, NodeMovedToANewParentKeepsItsActions) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    // Leaving the parent gives up the parent's reference. This one keeps the node alive until the
    // new parent has taken its own, which is why the release comes after addChild.
    n->retain();
    // Passing false skips the cleanup that would stop the actions.
    n->removeFromParentAndCleanup(false);
    frames(10);  // off stage: paused
    Node* other = addNode();
    other->addChild(n);
    n->release();
    frames(30);
    // Frames 1 to 30 and 41 to 70 moved the node, 60 in all; the 10 off stage did not count, or
    // the move would have finished early.
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.0f);
}

TEST_F(ActionsTest, RemovalWithCleanupStopsActionsAndFreesTheNode) {
    bool destroyed = false;
    Probe* p = Probe::create(&destroyed);
    scene_->addChild(p);
    std::vector<int> log;
    p->runAction(Sequence::create(DelayTime::create(0.5f), mark(log)));
    frames(2);
    // Unlike removeFromParentAndCleanup(false) above, this stops the actions too. The callback was
    // due in frame 30, and 42 frames are stepped in total.
    p->removeFromParent();
    frames(40);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

// --- callbacks that change the world ------------------------------------------------

TEST_F(ActionsTest, CallbackMayStopItsOwnSequence) {
    Node* n = addNode();
    std::vector<int> log;
    // The first callback and the repeat are both due in frame 3. Stopping everything in mid-step
    // must also hold back the log entry that needs no further time, and the move after it.
    n->runAction(Sequence::create(
        {DelayTime::create(0.05f), CallFunc::create([n] { n->stopAllActions(); }), mark(log), MoveBy::create(1, Vec2(9, 9))}));
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([n] {
                                                            n->stopAllActions();
                                                        }))));
    frames(60);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(n->getPosition(), Vec2::ZERO);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackMayRemoveTheNode) {
    bool destroyed = false;
    Probe* p = Probe::create(&destroyed);
    scene_->addChild(p);
    std::vector<int> log;
    // The node is taken away while its own sequence is still being stepped and a second sequence
    // is about to enter its move. It has to stay alive until that frame's work is over.
    p->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([p] { p->removeFromParent(); }),
                                  mark(log)));
    p->runAction(Sequence::create(DelayTime::create(0.1f), MoveBy::create(0.1f, Vec2(1, 1))));
    frames(6);
    EXPECT_TRUE(destroyed);  // at the end of the frame that removed it
    frames(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionsTest, RemoveSelfEndsASequenceAndFreesTheNode) {
    bool destroyed = false;
    Probe* p = Probe::create(&destroyed);
    scene_->addChild(p);
    std::vector<int> log;
    // The log entry is due in the same step as the removal, so an empty log shows that the
    // sequence went no further.
    p->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), mark(log)));
    frames(5);
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionsTest, CallbackMayRunNewActionsAndRestartItsOwnSequence) {
    Node* n = addNode();
    std::vector<int> log, restarted;
    // Declared before it is filled, because the callback inside the sequence refers to it. Holding
    // a reference also keeps the sequence alive while it stops itself.
    RefPtr<Sequence> seq;
    int runs = 0;
    seq = Sequence::create(DelayTime::create(0.1f), mark(log), CallFunc::create([&] {
                               // The first two runs restart the sequence and so give up their
                               // move; the third lets it go on. A restart in frame 6 takes its
                               // first step in frame 7 and logs again in frame 12, then in 18.
                               if (++runs < 3) {
                                   n->stopAction(seq.get());
                                   n->runAction(seq.get());
                               }
                               n->runAction(Sequence::create(DelayTime::create(kFrame), mark(restarted)));
                           }),
                           MoveBy::create(0.1f, Vec2(10, 0)));
    n->runAction(seq.get());
    frames(60);
    EXPECT_EQ(log, (std::vector<int>{6, 12, 18}));
    // Each one-frame delay is run from a callback in frame 6, 12 or 18 and gets its only step in
    // the frame after.
    EXPECT_EQ(restarted, (std::vector<int>{7, 13, 19}));
    EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-3);  // only the last run got past the callback
    seq.reset();
}

// Stopped inside one of its moves and run again, a sequence starts over from
// its first action and from where the node was left.
TEST_F(ActionsTest, SequenceStoppedMidwayAndRunAgainStartsOver) {
    struct Case {
        int stop_frame;
        Vec2 left, half, end;  // where the node is at the stop, 30 and 60 frames after the run again
    };
    // Second row: stopped at frame 45 the node is at (30, 15). The whole sequence then adds 30 to
    // x, giving (60, 15), and 30 to y, giving (60, 45). Going on from the middle would have left x
    // at 30.
    const Case cases[] = {
        {15, Vec2(15, 0), Vec2(45, 0), Vec2(45, 30)},   // in the first move
        {45, Vec2(30, 15), Vec2(60, 15), Vec2(60, 45)},  // in the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop_frame);
        Node* n = addNode();
        RefPtr<Sequence> seq = Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(0, 30)));
        n->runAction(seq.get());
        frames(c.stop_frame);
        n->stopAction(seq.get());
        EXPECT_NEAR(n->getPositionX(), c.left.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), c.left.y, 1e-3);
        n->runAction(seq.get());
        frames(30);
        EXPECT_NEAR(n->getPositionX(), c.half.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), c.half.y, 1e-3);
        frames(30);
        EXPECT_NEAR(n->getPositionX(), c.end.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), c.end.y, 1e-3);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// One callback changes three other nodes' actions in its frame: nodes later
// in the manager's order get their new actions from the next frame on, a
// node left without actions is let go, and what was not stopped runs on.
TEST_F(ActionsTest, CallbackMayStopAndRunActionsOfOtherNodes) {
    // The order of the runAction calls below matters: a's callback must come first, so that b, c
    // and d are still waiting for their turn in frame 1.
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    bool d_destroyed = false;
    Probe* d = Probe::create(&d_destroyed);
    scene_->addChild(d);
    std::vector<int> b_log, c_log;
    // Kept by the test so the callback can name exactly this action and leave c's other move
    // alone.
    RefPtr<Action> c_lift = MoveBy::create(1, Vec2(0, 60));
    a->runAction(CallFunc::create([&] {
        b->stopAllActions();
        b->runAction(Sequence::create(DelayTime::create(0.1f), mark(b_log)));
        c->stopAction(c_lift.get());
        c->runAction(Sequence::create(DelayTime::create(0.1f), mark(c_log)));
        d->stopAllActions();
        d->removeFromParent();
    }));
    b->runAction(MoveBy::create(1, Vec2(60, 0)));
    // Due in frame 1 itself, so a 1 in b_log would mean that b was stepped after it had been
    // stopped.
    b->runAction(Sequence::create(DelayTime::create(kFrame), mark(b_log)));
    c->runAction(c_lift.get());
    c->runAction(MoveBy::create(1, Vec2(60, 0)));
    d->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(1);
    EXPECT_TRUE(d_destroyed);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 2u);
    // One new sequence on b, plus the untouched move and the new sequence on c. The callback on a
    // has ended and d's entry is gone.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 3u);
    frames(29);
    EXPECT_EQ(b_log, std::vector<int>{7});
    EXPECT_EQ(c_log, std::vector<int>{7});
    EXPECT_EQ(b->getPosition(), Vec2::ZERO);
    EXPECT_NEAR(c->getPositionX(), 30.0f, 1e-3);
    // The lift was stopped before its first step, so y must not have changed at all.
    EXPECT_EQ(c->getPositionY(), 0.0f);
}

// --- the concrete actions ---------------------------------------------------------

TEST_F(ActionsTest, MovesReachTheirEndAndAddUpWithOtherMovement) {
    Node* n = addNode();
    n->setPosition(10, 20);
    n->runAction(MoveTo::create(0.5f, Vec2(0.3f, 70.7f)));
    frames(15);
    // Halfway between the start and the end: (10 + 0.3) / 2 = 5.15.
    EXPECT_NEAR(n->getPositionX(), 5.15f, 1e-3);
    frames(15);
    EXPECT_EQ(n->getPosition(), Vec2(0.3f, 70.7f));  // exact

    Node* m = addNode();
    // Each relative move adds its share to where the others have put the node, instead of writing
    // a position of its own. The end is x = 100 and y = 50 - 10 = 40, since a jump adds no height
    // when it lands.
    m->runAction(MoveBy::create(1, Vec2(100, 0)));
    m->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    m->runAction(JumpBy::create(1, Vec2(0, -10), 40, 2));
    frames(60);
    EXPECT_NEAR(m->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(m->getPositionY(), 40.0f, 1e-3);
}

TEST_F(ActionsTest, JumpRisesToItsHeightBetweenLandings) {
    Node* n = addNode();
    n->setPosition(0, 100);
    // Two jumps in 60 frames take 30 each, so the first peaks at frame 15 and lands at frame 30.
    // Start and end are both at y = 100, so any other height comes from the jump, while x advances
    // evenly.
    n->runAction(JumpTo::create(1, Vec2(60, 100), 30, 2));
    frames(15);  // top of the first jump
    EXPECT_NEAR(n->getPositionY(), 130.0f, 1e-2);
    EXPECT_NEAR(n->getPositionX(), 15.0f, 1e-2);
    frames(15);  // landed between the jumps
    EXPECT_NEAR(n->getPositionY(), 100.0f, 1e-2);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 60.0f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 100.0f, 1e-3);
}

TEST_F(ActionsTest, BezierFollowsTheCubicCurve) {
    Node* to = addNode();
    Node* by = addNode();
    to->setPosition(100, 100);
    by->setPosition(100, 100);
    // The config lists the end point first, then the two control points. BezierBy takes the same
    // points as offsets from the start, so both nodes follow one curve.
    to->runAction(BezierTo::create(1, BezierConfig{Vec2(200, 100), Vec2(100, 180), Vec2(200, 180)}));
    by->runAction(BezierBy::create(1, BezierConfig{Vec2(100, 0), Vec2(0, 80), Vec2(100, 80)}));
    frames(30);
    // B(0.5) = (P0 + 3 P1 + 3 P2 + P3) / 8
    EXPECT_NEAR(to->getPositionX(), 150.0f, 1e-2);
    // From the formula: x = (100 + 300 + 600 + 200) / 8 = 150 and y = (100 + 540 + 540 + 100) / 8
    // = 160.
    EXPECT_NEAR(to->getPositionY(), 160.0f, 1e-2);
    EXPECT_NEAR(by->getPositionX(), 150.0f, 1e-2);
    EXPECT_NEAR(by->getPositionY(), 160.0f, 1e-2);
    frames(30);
    EXPECT_EQ(to->getPosition(), Vec2(200, 100));
    EXPECT_NEAR(by->getPositionX(), 200.0f, 1e-3);
}

TEST_F(ActionsTest, ScaleAndRotation) {
    Node* n = addNode();
    n->setScale(2, 4);
    n->setRotation(350);
    // Factors multiply the current scale, each axis on its own: 2 * 0.5 = 1 and 4 * 2 = 8.
    n->runAction(ScaleBy::create(0.5f, 0.5f, 2.0f));
    n->runAction(RotateTo::create(0.5f, 10));  // the short way: +20
    frames(15);
    // The angle runs on past a full turn and is not wrapped: 360 here and 370 at the end, hence
    // the fmod below.
    EXPECT_NEAR(n->getRotation(), 360.0f, 1e-3);
    frames(15);
    EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 8.0f);
    EXPECT_NEAR(std::fmod(n->getRotation(), 360.0f), 10.0f, 1e-3);

    struct Case {
        float from, to, midway;
    };
    // The midway values show which way the node turns. From 10 to 350 is -20, so it passes 0; from
    // -170 to 170 is also -20, so it passes -180. A start of 720 counts as 0, which gives 45 on
    // the way to 90 and no unwinding of two turns.
    const Case cases[] = {{0, 8, 4}, {8, -4, 2}, {-4, 0, -2}, {10, 350, 0}, {-170, 170, -180}, {720, 90, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Node* r = addNode();
        r->setRotation(c.from);
        r->runAction(RotateTo::create(0.5f, c.to));
        frames(15);
        EXPECT_NEAR(r->getRotation(), c.midway, 1e-3);
        frames(15);
        // Compares up to whole turns, because the short way may end at -190 where 170 was asked
        // for.
        EXPECT_NEAR(std::remainder(r->getRotation() - c.to, 360.0f), 0.0f, 1e-3);
    }

    Node* s = addNode();
    s->runAction(Sequence::create(ScaleTo::create(0.25f, 3.0f), ScaleTo::create(0.25f, 1.5f, 0.5f), nullptr));
    // The z part is the plain 2D rotation, so getRotation reads 90 afterwards.
    s->runAction(RotateBy::create(0.5f, Vec3(30, -60, 90)));
    frames(30);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.5f);
    EXPECT_NEAR(s->getRotation3D().x, 30.0f, 1e-3);
    EXPECT_NEAR(s->getRotation3D().y, -60.0f, 1e-3);
    EXPECT_NEAR(s->getRotation(), 90.0f, 1e-3);
}

TEST_F(ActionsTest, FadesAndTints) {
    Node* n = addNode();
    n->setOpacity(0);
    n->setColor(Color3B(250, 10, 100));
    n->runAction(Sequence::create(FadeIn::create(0.5f), FadeTo::create(0.5f, 55), FadeOut::create(0.5f), nullptr));
    n->runAction(TintBy::create(0.5f, 20, -20, 50));
    frames(15);
    // Half of 255 is 127.5, so either neighbouring whole number will do.
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    frames(15);
    EXPECT_EQ(n->getOpacity(), 255);
    // 250 + 20 would be 270 and 10 - 20 would be -10; both stop at the limit, and blue reaches 100
    // + 50 = 150.
    EXPECT_EQ(n->getColor(), Color3B(255, 0, 150));  // kept in range
    n->runAction(TintTo::create(0.5f, 0, 100, 250));
    frames(30);
    EXPECT_EQ(n->getOpacity(), 55);
    EXPECT_EQ(n->getColor(), Color3B(0, 100, 250));
    frames(30);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionsTest, VisibilityActions) {
    Node* n = addNode();
    std::vector<bool> seen;
    auto see = CallFunc::create([&] { seen.push_back(n->isVisible()); });
    // The sequence gets a separate copy for each later look. The copies share the captured
    // references, so they all append to the same vector, and all eight actions run in one frame.
    n->runAction(Sequence::create({Hide::create(), see, Show::create(), see->clone(), ToggleVisibility::create(),
                                   see->clone(), ToggleVisibility::create(), see->clone()}));
    frames(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ActionsTest, ResizeToAnimatesTheContentSize) {
    Node* n = addNode();
    n->setContentSize(Size(100, 40));
    n->runAction(ResizeTo::create(0.5f, Size(300, 0)));
    // Both sides change together: 100 to 300 is at 200 halfway, and 40 to 0 is at 20.
    frames(15);
    EXPECT_NEAR(n->getContentSize().width, 200.0f, 1e-2);
    EXPECT_NEAR(n->getContentSize().height, 20.0f, 1e-2);
    frames(15);
    EXPECT_EQ(n->getContentSize(), Size(300, 0));
}

// A node becomes a target for progress actions by also implementing ProgressTarget; a plain Node
// is left alone by them.
class Bar : public Node, public ProgressTarget {
public:
    void setPercent(float p) override {
        percent = p;
        ++sets;
    }
    float getPercent() override { return percent; }
    float percent = 0;
    int sets = 0;
};

TEST_F(ActionsTest, ProgressActionsDriveAProgressTarget) {
    auto* bar = createNode<Bar>();
    scene_->addChild(bar);
    bar->setPercent(40);
    // Starts from the percent the bar has now, so halfway from 40 to 100 is 70.
    bar->runAction(ProgressTo::create(0.5f, 100));
    frames(15);
    EXPECT_NEAR(bar->percent, 70.0f, 1e-2);
    frames(15);
    EXPECT_FLOAT_EQ(bar->percent, 100.0f);
    // Starts from the given 80, not from the 100 the bar is at: halfway to 20 is 50.
    bar->runAction(ProgressFromTo::create(0.5f, 80, 20));
    frames(15);
    EXPECT_NEAR(bar->percent, 50.0f, 1e-2);
    frames(15);
    EXPECT_FLOAT_EQ(bar->percent, 20.0f);

    Node* plain = addNode();  // not a progress target: nothing happens
    plain->runAction(ProgressTo::create(0.1f, 50));
    frames(10);
    // The action still runs its time and ends, instead of staying on the node.
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// Logs each frame it is given, repeats included, so a test can tell a frame set once from one set
// again at every step. The log holds bare pointers; the test fixture keeps those frames alive.
class FrameHolder : public Node, public SpriteFrameTarget {
public:
    void setSpriteFrame(SpriteFrame* f) override {
        frame = f;
        shown.push_back(f);
    }
    SpriteFrame* getSpriteFrame() override { return frame.get(); }
    RefPtr<SpriteFrame> frame;
    std::vector<SpriteFrame*> shown;
};

class AnimateTest : public ActionsTest {
protected:
    void SetUp() override {
        // Has to come first: it creates the scene_ that the holder is added to below.
        ActionsTest::SetUp();
        auto* tex = new Texture2D();
        tex->autorelease();
        // Frames 0 to 2 make up the animation and frame 3 stands for what the node showed before
        // it.
        for (int i = 0; i < 4; ++i) frames_.emplace_back(SpriteFrame::createWithTexture(tex, Rect(i * 10.0f, 0, 10, 10)));
        holder_ = createNode<FrameHolder>();
        scene_->addChild(holder_);
        holder_->setSpriteFrame(frames_[3].get());
        // Drops the entry from setting the original frame, so the log starts with what the
        // animation shows.
        holder_->shown.clear();
    }
    Animation* animation(unsigned loops) {
        // Three frames of 0.1 s make one loop last 0.3 s, or 18 frames.
        return Animation::createWithSpriteFrames({frames_[0].get(), frames_[1].get(), frames_[2].get()}, 0.1f, loops);
    }
    // Frames shown so far, as indexes into frames_.
    std::vector<int> shown() const {
        std::vector<int> out;
        // Matches by identity, not by content. A pointer that is not in frames_ gives no index and
        // is left out.
        for (SpriteFrame* f : holder_->shown)
            for (size_t i = 0; i < frames_.size(); ++i)
                if (frames_[i].get() == f) out.push_back(static_cast<int>(i));
        return out;
    }
    std::vector<RefPtr<SpriteFrame>> frames_;
    FrameHolder* holder_ = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndKeepsTheLast) {
    auto* anim = Animate::create(animation(1));
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    holder_->runAction(anim);
    frames(1);
    EXPECT_EQ(shown(), std::vector<int>{0});
    frames(4);
    // Still one entry after five steps: a frame is set when it changes, not at each step.
    EXPECT_EQ(shown(), std::vector<int>{0});
    frames(1);  // 0.1 s
    EXPECT_EQ(shown(), (std::vector<int>{0, 1}));
    frames(30);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(holder_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsAndRestoresTheOriginalFrame) {
    RefPtr<Animation> a = animation(2);
    a->setRestoreOriginalFrame(true);
    holder_->runAction(Animate::create(a.get()));
    frames(36);
    // Two loops take 36 frames. In the last one the original, index 3, comes back after the final
    // animation frame.
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 0, 1, 2, 3}));

    holder_->shown.clear();
    holder_->runAction(Animate::create(a.get()));
    // Eight frames reach index 1, which appears in frame 6, but not index 2, which is due in frame
    // 12.
    frames(8);
    holder_->stopAllActions();  // stopped early: back to the original too
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 3}));
}

TEST_F(AnimateTest, NullAnimationAndPlainNodes) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Node* plain = addNode();
    // The node is no SpriteFrameTarget, so nothing can be shown, yet the action must run its 18
    // frames and end.
    plain->runAction(Animate::create(animation(1)));
    frames(20);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// --- easing -------------------------------------------------------------------------

TEST_F(ActionsTest, EasingsReshapeTimeAndKeepTheEnds) {
    // Each row gives the part of the way covered after a quarter, half and three quarters of the
    // time. Lambdas without captures turn into the plain function pointer in make.
    struct Case {
        const char* name;
        ActionInterval* (*make)(ActionInterval*);
        float at25, at50, at75;
    };
    // The numbers follow from the curves: quad in gives 0.25 squared = 0.0625, out with rate 2
    // gives the square root of 0.25 = 0.5, and in-out with rate 3 gives 0.5 cubed, halved =
    // 0.0625. Back out goes past 1 and comes back.
    const Case cases[] = {
        {"sine in", [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); }, 0.07612f, 0.29289f, 0.61732f},
        {"sine out", [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); }, 0.38268f, 0.70711f, 0.92388f},
        {"sine in-out", [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); }, 0.14645f, 0.5f, 0.85355f},
        {"quad in", [](ActionInterval* a) -> ActionInterval* { return EaseQuadraticActionIn::create(a); }, 0.0625f, 0.25f, 0.5625f},
        {"quad out", [](ActionInterval* a) -> ActionInterval* { return EaseQuadraticActionOut::create(a); }, 0.4375f, 0.75f, 0.9375f},
        {"quad in-out", [](ActionInterval* a) -> ActionInterval* { return EaseQuadraticActionInOut::create(a); }, 0.125f, 0.5f, 0.875f},
        {"cubic in", [](ActionInterval* a) -> ActionInterval* { return EaseCubicActionIn::create(a); }, 0.015625f, 0.125f, 0.421875f},
        {"back out", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }, 0.81741f, 1.08770f, 1.06414f},
        {"in rate 2", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2); }, 0.0625f, 0.25f, 0.5625f},
        {"out rate 2", [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2); }, 0.5f, 0.70711f, 0.86603f},
        {"in-out rate 3", [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 3); }, 0.0625f, 0.5f, 0.9375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(c.make(MoveTo::create(1, Vec2(100, 0))));
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 100 * c.at25, 0.05);
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 100 * c.at50, 0.05);
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 100 * c.at75, 0.05);
        frames(15);
        // Whatever the curve does on the way, the last step must land on the end itself, so no
        // tolerance is given.
        EXPECT_EQ(n->getPositionX(), 100.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, EasedSequenceRunsItsCallbacksOnce) {
    Node* n = addNode();
    std::vector<int> log;
    auto* rate = EaseIn::create(Sequence::create(mark(log), MoveBy::create(0.5f, Vec2(50, 0)), mark(log)), 2);
    EXPECT_FLOAT_EQ(rate->getRate(), 2.0f);
    n->runAction(rate);
    frames(15);
    // At half the time, rate 2 gives 0.5 squared = 0.25 of the way, and a quarter of 50 is 12.5.
    EXPECT_NEAR(n->getPositionX(), 12.5f, 1e-2);
    frames(30);
    // The opening callback fires on the first step, however small the eased time is. The closing
    // one waits until eased time reaches 1 in frame 30, and the 15 frames after that add nothing.
    EXPECT_EQ(log, (std::vector<int>{1, 30}));
    EXPECT_FLOAT_EQ(n->getPositionX(), 50.0f);
}

TEST_F(ActionsTest, OvershootingEaseReachesThroughContainers) {
    struct Case {
        const char* name;
        FiniteTimeAction* (*wrap)(ActionInterval*, CallFunc*);
    };
    const Case cases[] = {
        {"sequence", [](ActionInterval* a, CallFunc* f) -> FiniteTimeAction* { return Sequence::create(f, a); }},
        {"spawn", [](ActionInterval* a, CallFunc* f) -> FiniteTimeAction* { return Spawn::create(f, a); }},
        {"repeat", [](ActionInterval* a, CallFunc* f) -> FiniteTimeAction* {
             return Repeat::create(Sequence::create(f, a), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        std::vector<int> log;
        // Only the counter restarts; the Director runs on. Each case's callback can then be
        // expected in frame 1.
        frame_ = 0;
        // The table returns the common base of actions and callbacks, while an ease takes an
        // interval. All three wrappers build one, so the cast holds.
        auto* inner = static_cast<ActionInterval*>(c.wrap(MoveBy::create(1, Vec2(100, 0)), mark(log)));
        n->runAction(EaseBackOut::create(inner));
        frames(30);
        // Back out is at 1.0877 here. A container that cut its time off at 1 would leave the node
        // at 100.
        EXPECT_NEAR(n->getPositionX(), 108.77f, 0.05);  // past the end half way
        frames(30);
        EXPECT_NEAR(n->getPositionX(), 100.0f, 1e-3);
        // Time passes the end and returns to it, and the callback must not fire again on the way.
        EXPECT_EQ(log, std::vector<int>{1});
    }
}

// --- copies and the game's own actions ----------------------------------------------------

TEST_F(ActionsTest, ClonesAreIndependentFreshCopies) {
    Node* a = addNode();
    Node* b = addNode();
    b->setPosition(100, 0);
    std::vector<int> log;
    auto* path = BezierBy::create(0.5f, BezierConfig{Vec2(40, 0), Vec2(0, 20), Vec2(40, 20)});
    auto* seq = Sequence::create(DelayTime::create(0.1f), Spawn::create(path, ScaleTo::create(0.5f, 0.7f)), mark(log));
    a->runAction(seq);
    frames(10);
    // Taken while the original is in its tenth frame of work, to show that a copy carries over
    // none of that progress.
    auto* copy = seq->clone();
    ASSERT_NE(copy, nullptr);
    b->runAction(copy);
    b->runAction(RepeatForever::create(EaseSineIn::create(RotateBy::create(0.1f, 90)))->clone());
    frames(48);
    // The delay and the spawn take 6 + 30 = 36 frames. The copy starts after frame 10 and so logs
    // in frame 46, into the same vector, because the copied callback keeps its reference.
    EXPECT_EQ(log, (std::vector<int>{36, 46}));
    EXPECT_NEAR(a->getPositionX(), 40.0f, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 140.0f, 1e-3);
    EXPECT_FLOAT_EQ(b->getScale(), 0.7f);
    // The copied repeat ran for 48 frames at 6 a round, and each round adds 90 to the angle the
    // last one left.
    EXPECT_NEAR(b->getRotation(), 8 * 90.0f, 1e-2);  // eight whole turns of the copied repeat
}

// A game-style timed action: records what the engine hands it.
class Recorder : public ActionInterval {
public:
    static Recorder* create(float d, std::vector<float>* ts) {
        auto* r = new Recorder();
        r->initWithDuration(d);
        r->ts_ = ts;
        r->autorelease();
        return r;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // A marker outside the 0 to 1 range of the step values, so the start can be told from a
        // step in the same vector.
        ts_->push_back(-1);
    }
    void update(float t) override { ts_->push_back(t); }
    // The copy shares the vector, so its steps would be recorded next to those of the original.
    Recorder* clone() const override { return create(duration_, ts_); }

private:
    std::vector<float>* ts_ = nullptr;
};

TEST_F(ActionsTest, SubclassedIntervalGetsStartAndEveryStep) {
    Node* n = addNode();
    std::vector<float> ts;
    n->runAction(Recorder::create(0.05f, &ts));
    // The start comes straight from runAction, before any frame; the steps wait for the frames.
    EXPECT_EQ(ts, std::vector<float>{-1});
    frames(5);
    // One start and three steps, as 0.05 s is 3 frames. The last step is exactly 1, and the two
    // frames after it bring no more.
    ASSERT_EQ(ts.size(), 4u);
    EXPECT_NEAR(ts[1], 1.0f / 3, 1e-4);
    EXPECT_NEAR(ts[2], 2.0f / 3, 1e-4);
    EXPECT_EQ(ts[3], 1.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, FactoriesRefuseMissingInnerActions) {
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseOut::create(nullptr, 2), nullptr);
    // A copy of something that cannot be copied is no copy.
    struct NoCopy : ActionInterval {};
    // Made with plain new rather than a factory, so it has to be put in the autorelease pool by
    // hand.
    auto* nc = new NoCopy();
    nc->autorelease();
    // The delay could be copied, but a sequence with a member missing would act differently, so
    // the whole copy is refused.
    EXPECT_EQ(Sequence::create(DelayTime::create(1), nc)->clone(), nullptr);
    EXPECT_EQ(Repeat::create(nc, 2)->clone(), nullptr);
}

// A paused node whose last action goes, outside a frame or as it ends in
// one, leaves nothing behind: the node that gets an action next moves at once.
TEST_F(ActionsTest, APausedNodeWhoseActionsAreGoneHoldsNoOtherNodeBack) {
    struct Case {
        const char* name;
        // A std::function and not a function pointer, since the second case captures this to step
        // a frame.
        std::function<void(Node*)> end;  // pauses the node and ends its actions
    };
    const Case cases[] = {
        {"stopped", [](Node* n) {
             n->runAction(MoveBy::create(1, Vec2(10, 0)));
             n->pause();
             n->stopAllActions();
         }},
        {"ended in a frame", [this](Node* n) {
             // The callback is the node's last action and ends in the very step that pauses the
             // node, so the node is dropped while paused.
             n->runAction(CallFunc::create([n] { n->pause(); }));
             frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.end(addNode());
        Node* next = addNode();
        next->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
        frames(15);
        // 15 of 30 frames give half of 30 points. A pause left over from the earlier node would
        // show as a smaller x.
        EXPECT_NEAR(next->getPositionX(), 15.0f, 1e-3);
    }
}

TEST_F(ActionsTest, CreatedActionsAreAutoreleased) {
    auto* d = DelayTime::create(1);
    // The one reference is the pool's, so an action that nobody takes is freed when the pool is
    // emptied.
    EXPECT_EQ(d->getReferenceCount(), 1);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(d));
    auto* seq = Sequence::create(d, nullptr);
    EXPECT_EQ(d->getReferenceCount(), 2);  // the sequence holds it
    // Without this the sequence would go with the pool at the end of the frame, and the delay with
    // it.
    RefPtr<Sequence> keep(seq);
    frames(1);
    // The frame has emptied the pool: the delay is now held by the sequence alone, and the
    // sequence by keep alone.
    EXPECT_EQ(d->getReferenceCount(), 1);
    EXPECT_EQ(seq->getReferenceCount(), 1);
}

}  // namespace
