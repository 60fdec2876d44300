/*
 * Checks timers, per-frame updates and queued functions by stepping the Director's main loop in
 * fixed frames and comparing the frame numbers or names that callbacks record with exact expected
 * lists. The fixture installs a scene, numbers the frames and resets the shared Director after
 * each test, so timers reach the scheduler through nodes or directly, and only fire when a test
 * asks for frames. Two further tests leave the Director out: they apply long pseudo-random runs of
 * operations to the pointer containers and to standard ones, and require the same answers
 * throughout.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/PointerSet.h"
#include "engine/Scheduler.h"

using namespace plat;

namespace {

// Expected frame numbers follow from this step: 0.1 s is 6 frames, 0.25 s is 15 and 0.5 s is 30.
constexpr float kFrame = 1.0f / 60;

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene is applied here instead of being left pending, so nodes added by a test body
        // already belong to the running scene when frame 1 starts.
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->applyPendingScene();
    }
    // The Director is one instance shared by all the tests, so scenes, timers and time scale must
    // not carry over to the next one.
    void TearDown() override { Director::getInstance()->reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the loop runs, so a callback in the first frame reads 1, not 0.
            ++frame_;
            Director::getInstance()->mainLoop(kFrame);
        }
    }
    // The returned pointer is borrowed: it is good only while the node stays in the scene or
    // something else retains it.
    Node* addNode() {
        Node* n = Node::create();
        scene_->addChild(n);
        return n;
    }
    // Builds a callback that logs the current frame number. It holds the log by reference, so the
    // log must still exist whenever the timer can fire.
    std::function<void(float)> mark(std::vector<int>& log) {
        return [this, &log](float) { log.push_back(frame_); };
    }

    Scene* scene_ = nullptr;
    int frame_ = 0;
};

// Counts its per-frame updates and where they fell among others.
class Ticker : public Node {
public:
    Ticker(std::vector<std::string>* order, std::string name) : order_(order), name_tag_(std::move(name)) {}
    void update(float dt) override {
        // The name is logged before the hook runs, so a hook that looks at the list already finds
        // this update in it.
        order_->push_back(name_tag_);
        last_dt = dt;
        if (on_update) on_update();
    }
    std::function<void()> on_update;
    float last_dt = 0;

private:
    // Borrowed from the test and shared by several tickers, which is what makes their relative
    // order visible.
    std::vector<std::string>* order_;
    std::string name_tag_;
};

TEST_F(SchedulerTest, KeyedTimersFireOnTheirDueFrames) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    // A repeat count adds runs after the first, so 2 gives three runs and 0 gives one. A delay
    // takes the place of the first interval: 0.5 s with a 0.1 s interval fires at 30, then 36 and
    // 42, not first at 36. A zero interval fires on every frame.
    const Case cases[] = {
        {0.1f, Scheduler::REPEAT_FOREVER, 0, {6, 12, 18, 24, 30, 36, 42, 48}},
        {0.1f, 2, 0.5f, {30, 36, 42}},
        {0, 2, 0, {1, 2, 3}},
        {0, 0, 0.25f, {15}},
        {0.05f, 0, 0, {3}},
    };
    for (const Case& c : cases) {
        // The sums differ from row to row, so the number in a failure message identifies the case.
        SCOPED_TRACE(c.interval + c.delay);
        Node* n = addNode();
        std::vector<int> log;
        // Each case counts from 1 again, as its expected frames are relative to its own
        // scheduling.
        frame_ = 0;
        n->schedule(mark(log), c.interval, c.repeat, c.delay, "k");
        frames(50);
        EXPECT_EQ(log, c.frames);
        // Takes the timer away before the log it writes to goes out of scope; the first case would
        // otherwise repeat for ever.
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, ScheduleOnceAndUnscheduleByKey) {
    Node* n = addNode();
    std::vector<int> once, every, other;
    n->scheduleOnce(mark(once), 0.5f, "once");
    n->schedule(mark(every), 0.1f, "every");
    n->schedule(mark(other), "frame");
    EXPECT_TRUE(n->isScheduled("once"));
    EXPECT_FALSE(n->isScheduled("nope"));
    frames(12);
    n->unschedule("every");
    EXPECT_FALSE(n->isScheduled("every"));
    EXPECT_TRUE(n->isScheduled("frame"));
    frames(48);
    EXPECT_EQ(once, std::vector<int>{30});
    // A one-shot timer drops its key once it has fired, with no call to unschedule it.
    EXPECT_FALSE(n->isScheduled("once"));
    EXPECT_EQ(every, (std::vector<int>{6, 12}));
    // The overload without an interval runs each frame: 12 + 48 = 60 calls.
    EXPECT_EQ(other.size(), 60u);
}

TEST_F(SchedulerTest, SameKeyReschedulesInsteadOfAddingASecondTimer) {
    Node* n = addNode();
    Node* m = addNode();
    std::vector<int> log, mine;
    n->schedule(mark(log), 0.1f, "k");
    n->schedule(mark(log), 0.2f, "k");
    m->schedule(mark(mine), 0.1f, "k");  // the same key on another node is its own
    frames(24);
    // Only the 0.2 s interval is left. Had the 0.1 s timer survived beside it, 6 and 18 would be
    // logged too.
    EXPECT_EQ(log, (std::vector<int>{12, 24}));
    EXPECT_EQ(mine.size(), 4u);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleAndRescheduleDuringAFrame) {
    Node* n = addNode();
    std::vector<int> a, b, c;
    // Both timers fall due on frame 6 and the first one removes the second before its turn, so the
    // second must not run even though it was due in that same frame.
    n->schedule([&](float) {
        a.push_back(frame_);
        n->unschedule("a");
        n->unschedule("b");
        n->scheduleOnce(mark(c), 0, "c");
    }, 0.1f, "a");
    n->schedule(mark(b), 0.1f, "b");
    frames(20);
    EXPECT_EQ(a, std::vector<int>{6});
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(c, std::vector<int>{7});  // added during frame 6, due from frame 7
}

TEST_F(SchedulerTest, CallbackMayRemoveItsOwnNode) {
    Node* n = addNode();
    int calls = 0;
    n->schedule([&](float) {
        ++calls;
        n->removeFromParent();  // frees the node and its timers
    }, "k");
    // The timer would run on each of the five frames, so a count of 1 shows that it ended with its
    // node.
    frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityAndNewOnesWaitForTheNextFrame) {
    std::vector<std::string> order;
    auto* a = new Ticker(&order, "a");
    auto* b = new Ticker(&order, "b");
    auto* c = new Ticker(&order, "c");
    for (Ticker* t : {a, b, c}) {
        t->autorelease();
        scene_->addChild(t);
    }
    b->scheduleUpdateWithPriority(5);
    a->scheduleUpdate();
    a->on_update = [&] {
        // The size is 1 only during the very first update, so this schedules the third ticker
        // once. On later frames, and after each clear, other names are already logged by the time
        // this hook runs.
        if (order.size() == 1) c->scheduleUpdateWithPriority(-1);
    };
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));  // c waits; nothing runs twice
    frames(1);
    // Lower priorities run first: -1, then the default, then 5.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "a", "b"}));
    EXPECT_FLOAT_EQ(a->last_dt, kFrame);

    order.clear();
    a->scheduleUpdateWithPriority(10);  // a new priority moves it
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    order.clear();
    b->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));
}

// An update that replaces its own callback finishes as it began (what it
// holds stays alive) and the new one runs from the next frame; one replaced
// before its turn runs its new callback in the same frame.
TEST_F(SchedulerTest, UpdateCallbacksReplacedDuringAFrame) {
    Scheduler* s = Director::getInstance()->getScheduler();
    int first = 0, second = 0;
    std::vector<std::string> log;
    // The name is copied into each callback while the log is shared by reference.
    auto named = [&log](std::string name) { return [&log, name](float) { log.push_back(name); }; };
    // The targets are plain addresses used as identities. The captured string is long enough to
    // need heap storage in common libraries, and it is read after the callback has replaced
    // itself, so freeing the running callback too early would show up here.
    s->scheduleUpdate(&first, 0, false, [&, s, held = std::string(40, 'a')](float) {
        s->scheduleUpdate(&first, 0, false, named("first again"));
        s->scheduleUpdate(&second, 1, false, named("second again"));
        log.push_back(held.substr(0, 1));
    });
    s->scheduleUpdate(&second, 1, false, named("second"));
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "second again", "first again", "second again"}));
    // These targets are locals with no node to clean up after them, so their updates are removed
    // before the variables and the log go away.
    s->unscheduleAllForTarget(&first);
    s->unscheduleAllForTarget(&second);
}

TEST_F(SchedulerTest, PausedNodesHoldTheirTimersAndUpdates) {
    std::vector<std::string> order;
    auto* t = new Ticker(&order, "t");
    t->autorelease();
    RefPtr<Ticker> keep(t);  // off stage for a while
    std::vector<int> log;
    t->schedule(mark(log), 0.1f, "k");  // not in the scene: waits
    t->scheduleUpdate();
    frames(10);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(order.empty());
    scene_->addChild(t);
    frames(6);
    // The ten frames spent outside the scene do not count towards the interval: 10 + 6 = 16.
    EXPECT_EQ(log, std::vector<int>{16});
    t->pause();
    frames(12);
    EXPECT_EQ(log.size(), 1u);
    t->resume();
    frames(6);
    // Twelve paused frames shift the next firing from 22 to 34.
    EXPECT_EQ(log, (std::vector<int>{16, 34}));
    // The update ran only in the two active stretches, 6 + 6 frames.
    EXPECT_EQ(order.size(), 12u);

    t->retain();
    t->removeFromParentAndCleanup(false);  // off stage, kept: paused, not lost
    frames(12);
    scene_->addChild(t);
    t->release();
    frames(6);
    // The timer kept its key and interval while off stage: 34 + 12 frames away + 6 = 52.
    EXPECT_EQ(log.back(), 52);
    t->removeFromParent();  // with clean-up: gone
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
}

// A node paused before it first schedules anything holds what it schedules
// until it resumes; a clean-up forgets the pause with the schedules.
TEST_F(SchedulerTest, APauseBeforeTheFirstScheduleHoldsIt) {
    struct Case {
        const char* name;
        std::function<void(Node*)> before;
        bool held;
    };
    // Stopping actions must leave the pause in place, while resuming or cleaning up must lift it.
    const std::vector<Case> cases = {
        {"paused", [](Node* n) { n->pause(); }, true},
        {"paused, actions stopped", [](Node* n) { n->pause(); n->stopAllActions(); }, true},
        {"paused, resumed", [](Node* n) { n->pause(); n->resume(); }, false},
        {"paused, cleaned up", [](Node* n) { n->pause(); n->cleanup(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> order;
        auto* t = new Ticker(&order, "t");
        t->autorelease();
        scene_->addChild(t);
        c.before(t);
        std::vector<int> log;
        t->schedule(mark(log), 0.1f, "k");
        t->scheduleUpdate();
        // Two intervals long, so a timer that is not held has certainly fired by the check.
        frames(12);
        EXPECT_EQ(log.empty(), c.held);
        EXPECT_EQ(order.empty(), c.held);
        // Has nothing to lift in the cases that were not held; in the others the timer needs the
        // six frames that follow for its first firing.
        t->resume();
        frames(6);
        EXPECT_FALSE(log.empty());
        EXPECT_FALSE(order.empty());
        t->removeFromParent();
    }
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
}

TEST_F(SchedulerTest, TimeScaleAndStoppedMainLoop) {
    Node* n = addNode();
    std::vector<int> log;
    n->schedule(mark(log), 0.1f, "k");
    Director::getInstance()->getScheduler()->setTimeScale(2);
    frames(3);
    // At double speed each frame counts as 2/60 s, so 0.1 s is reached in 3 frames.
    EXPECT_EQ(log, std::vector<int>{3});
    Director::getInstance()->getScheduler()->setTimeScale(1);
    Director::getInstance()->stopAnimation();
    double before = Director::getInstance()->getTotalTime();
    frames(30);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_NEAR(Director::getInstance()->getTotalTime() - before, 0.5, 1e-6);  // the clock still runs
    Director::getInstance()->startAnimation();
    frames(6);
    // Frames 4 to 33 pass with the animation stopped and add nothing to the timer, so the next
    // firing is 33 + 6 = 39.
    EXPECT_EQ(log, (std::vector<int>{3, 39}));
}

TEST_F(SchedulerTest, FunctionsForTheMainThreadRunOnceNextFrame) {
    int calls = 0;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([&] { ++calls; });
    // The function is queued, not called on the spot, even though the caller is already on the
    // main thread.
    EXPECT_EQ(calls, 0);
    frames(3);
    EXPECT_EQ(calls, 1);
}

// The paused targets' set answers as a plain set would through long runs of
// inserts and erases (erased slots reused, the table regrown) and a clear.
TEST(PointerSetTest, AgreesWithASetThroughInsertsErasesAndClears) {
    std::vector<int> pool(300);
    // A fixed seed gives the same sequence of operations on every run, so a failing step number
    // can be reproduced, though the addresses themselves may differ.
    std::mt19937 random(7);
    PointerSet set;
    std::set<const void*> expected;
    for (int step = 0; step < 20000; ++step) {
        // With only 300 addresses for 20000 steps, repeated inserts and erases of absent pointers
        // come up often, and both must leave the size right.
        const void* p = &pool[random() % pool.size()];
        switch (random() % 7) {
            case 0:
            case 1:
            case 2:
                set.insert(p);
                expected.insert(p);
                break;
            case 3:
            case 4:
                set.erase(p);
                expected.erase(p);
                break;
            case 5:
                ASSERT_EQ(set.contains(p), expected.count(p) == 1) << "step " << step;
                break;
            default:
                // Clears are kept rare, about one in 3500 steps, so the set has time to fill up
                // between them.
                if (random() % 500 == 0) {
                    set.clear();
                    expected.clear();
                }
        }
        ASSERT_EQ(set.size(), expected.size()) << "step " << step;
    }
    // Looks up each address once more, since the random lookups may have missed some.
    for (const int& i : pool) EXPECT_EQ(set.contains(&i), expected.count(&i) == 1);
    // A null pointer is accepted without harm but not stored.
    set.insert(nullptr);
    EXPECT_FALSE(set.contains(nullptr));
}

// The manager's node-to-entry table answers as a plain map would.
TEST(PointerMapTest, AgreesWithAMapThroughSetsErasesAndRegrowth) {
    std::vector<int> pool(300);
    std::mt19937 random(11);
    PointerMap<int> map;
    std::map<const void*, int> expected;
    for (int step = 0; step < 20000; ++step) {
        const void* p = &pool[random() % pool.size()];
        switch (random() % 5) {
            case 0:
            case 1: {
                const int v = static_cast<int>(random() % 1000);
                // Setting a key that is already present must overwrite its value and leave the
                // size unchanged.
                map.set(p, v);
                expected[p] = v;
                break;
            }
            case 2:
                map.erase(p);
                expected.erase(p);
                break;
            default: {
                // A missing key gives a null pointer, which keeps it distinct from a stored 0.
                const int* got = map.find(p);
                auto it = expected.find(p);
                ASSERT_EQ(got != nullptr, it != expected.end()) << "step " << step;
                if (got) {
                    ASSERT_EQ(*got, it->second) << "step " << step;
                }
            }
        }
        ASSERT_EQ(map.size(), expected.size()) << "step " << step;
    }
    // Setting a null key is ignored, so looking it up finds nothing.
    map.set(nullptr, 1);
    EXPECT_EQ(map.find(nullptr), nullptr);
}

}  // namespace
