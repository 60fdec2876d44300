/*
 * Feeds touches and key releases straight into the view and checks which widgets, plain listeners
 * and menu items of a scene hear them, and in what order. Tests build nodes under a scene, send
 * touch phases at world points, and compare what the callbacks recorded with an expected list.
 * Buttons made by the fixture write to two shared logs, one of touch phases and one of clicks, so
 * tests clear a log before comparing it whole again. The hearing order expected throughout is the
 * reverse of the drawing order. Some tables build a new tree for each case, while others run their
 * steps on one tree, where the order of steps counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "support/SceneTest.h"

using namespace plat;
using TouchType = ui::Widget::TouchEventType;

namespace {

// Common ground for the tests: it makes logging buttons and sends simple taps. The button
// callbacks hold a pointer to the fixture, so what they record lands in the members at the end of
// the class.
class TouchTest : public plat_test::SceneTest {
protected:

    // A button of 100 x 100 centred at c, recording what it hears.
    ui::Button* button(Node* parent, const Vec2& c, const std::string& name, int z = 0) {
        auto* b = ui::Button::create();
        b->setContentSize(Size(100, 100));
        // The centre is given in the parent's coordinates. Inside another of these buttons,
        // Vec2(50, 50) is the middle, so such a child covers its parent exactly.
        b->setPosition(c);
        b->setName(name);
        // Both callbacks copy the name, because the parameter is a reference that may be gone by
        // the time a touch arrives.
        b->addTouchEventListener([this, name](Ref*, TouchType t) { events.push_back({name, t}); });
        b->addClickEventListener([this, name](Ref*) { clicks.push_back(name); });
        // The parent keeps the button alive from here on; the pointer returned is borrowed. A test
        // that takes a button or its holder out of the tree and needs it again has to retain it
        // first.
        parent->addChild(b, z);
        return b;
    }
    // Began and ended carry the same touch id and the same point, so they form one complete touch
    // without a move.
    void tap(const Vec2& p) {
        view->handleTouchBegan(1, p);
        view->handleTouchEnded(1, p);
    }
    // Picks the names of the BEGAN entries out of the log in arrival order. The later phases are
    // left out, so each accepted touch counts once per button and the result is the hearing order.
    std::vector<std::string> began() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.second == TouchType::BEGAN) out.push_back(e.first);
        return out;
    }

    // Phases in the order they arrived, across all buttons of the test.
    std::vector<std::pair<std::string, TouchType>> events;
    // Clicks are kept apart from phases, since a touch can begin on a button and still end without
    // a click.
    std::vector<std::string> clicks;
};

TEST_F(TouchTest, TopMostWidgetHearsFirstAndSwallowingCanBeSwitched) {
    // Added first but drawn on top (higher z).
    ui::Button* top = button(scene, Vec2(220, 220), "top", 2);
    button(scene, Vec2(200, 200), "bottom", 1);
    // The top button covers 170 to 270 on both axes and the bottom one 150 to 250, so (230, 230)
    // lies in both and the z order has to decide.
    tap(Vec2(230, 230));
    EXPECT_EQ(began(), (std::vector<std::string>{"top"}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"top"}));

    events.clear();
    clicks.clear();
    // Without swallowing the touch goes on to the next widget below. Both buttons then hold the
    // same touch, so both also click when it ends, again front-most first.
    top->setSwallowTouches(false);
    tap(Vec2(230, 230));
    EXPECT_EQ(began(), (std::vector<std::string>{"top", "bottom"}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"top", "bottom"}));

    // Outside the top one only the bottom one hears.
    events.clear();
    // Swallowing is on again, so the result at (160, 160) shows that a widget swallows just the
    // touches that hit it.
    top->setSwallowTouches(true);
    tap(Vec2(160, 160));
    EXPECT_EQ(began(), (std::vector<std::string>{"bottom"}));
}

TEST_F(TouchTest, ChildDrawnAboveItsParentHearsFirst) {
    ui::Button* parent = button(scene, Vec2(300, 300), "parent");
    ui::Button* child = button(parent, Vec2(50, 50), "child");
    (void)child;
    // Parent and child both cover 250 to 350. The child swallows the touch, so the parent does not
    // hear it at all, although the child is part of it.
    tap(Vec2(300, 300));
    EXPECT_EQ(began(), (std::vector<std::string>{"child"}));
}

// Across depths: negative-z children are drawn before their parent, the
// others after it, a later sibling after the whole subtree of an earlier one;
// the front-most hears first. A listener whose node is not in the running
// scene hears nothing.
TEST_F(TouchTest, NestedWidgetsHearInReverseDrawOrder) {
    std::vector<ui::Button*> all;
    ui::Button* p = all.emplace_back(button(scene, Vec2(300, 300), "p", 0));
    all.push_back(button(p, Vec2(50, 50), "p_under", -1));
    ui::Button* over = all.emplace_back(button(p, Vec2(50, 50), "p_over", 1));
    all.push_back(button(over, Vec2(50, 50), "p_over_under", -2));
    // The drawing order is now p_under, p, p_over_under, p_over, q_under, q. Reading it backwards
    // gives the list expected below. Note that q_under still comes before all of p's subtree,
    // because its negative z counts within q alone.
    ui::Button* q = all.emplace_back(button(scene, Vec2(300, 300), "q", 1));
    all.push_back(button(q, Vec2(50, 50), "q_under", -1));
    Node* loose = Node::create();
    // No parent holds this node, so the test keeps it alive itself and releases it at the end. Its
    // button covers the tapped point too, and what keeps it silent is that it is outside the
    // scene.
    loose->retain();
    all.push_back(button(loose, Vec2(300, 300), "loose", 5));
    // With swallowing on, the first button to hear would end the walk and the rest of the order
    // would stay unseen.
    for (ui::Button* b : all) b->setSwallowTouches(false);
    tap(Vec2(300, 300));
    EXPECT_EQ(began(), (std::vector<std::string>{"q", "q_under", "p_over", "p_over_under", "p", "p_under"}));
    loose->release();
}

// Plain listeners: on one node the one added later hears first, and the
// scene's own listeners hear between its children drawn below and above it.
TEST_F(TouchTest, ListenersOfOneNodeHearLatestFirstAndTheSceneBetweenItsChildren) {
    std::vector<std::string> heard;
    auto listen = [&](Node* node, const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        // Returning false means the listener does not claim the touch, so it passes on to the next
        // one. That way one tap reveals the whole order.
        l->onTouchBegan = [&heard, name](Touch*, Event*) {
            heard.push_back(name);
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    Node* under = Node::create();
    Node* over = Node::create();
    // The node for the front is added first, so that z and not the order of adding must explain
    // the result. At z 0 it is drawn after the scene itself, at -1 the other is drawn before it.
    scene->addChild(over, 0);
    scene->addChild(under, -1);
    listen(scene, "scene first");
    listen(over, "over");
    listen(under, "under");
    listen(scene, "scene second");
    // The point does not matter here: the plain listeners make no hit test, and their nodes have
    // been given no size.
    tap(Vec2(10, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{"over", "scene second", "scene first", "under"}));
}

// A node's own listeners: one taken out of the middle and one added keep
// the others' order; pausing the node and removing its listeners reach only
// its own.
TEST_F(TouchTest, ListenersOfOneNodeKeepTheirOrderWhenOneGoes) {
    std::vector<std::string> heard;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    auto listen = [&](Node* node, const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        // As none of these listeners claims the touch, each one that is active adds its name on
        // every tap.
        l->onTouchBegan = [&heard, name](Touch*, Event*) {
            heard.push_back(name);
            return false;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    };
    Node* node = Node::create();
    Node* other = Node::create();
    scene->addChild(other, 1);
    scene->addChild(node, 2);
    listen(other, "other");
    listen(node, "1");
    EventListener* second = listen(node, "2");
    listen(node, "3");
    dispatcher->removeEventListener(second);
    listen(node, "4");
    // The listener taken out earlier comes back as the newest one of its node. It is therefore
    // heard before 4 and does not return to its old place between 1 and 3.
    dispatcher->addEventListenerWithSceneGraphPriority(second, node);
    tap(Vec2(10, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{"2", "4", "3", "1", "other"}));

    heard.clear();
    // A paused node keeps its listeners. They fall silent while the other node is still heard, and
    // after resuming they answer in the same order as before.
    dispatcher->pauseEventListenersForTarget(node);
    tap(Vec2(10, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{"other"}));
    heard.clear();
    dispatcher->resumeEventListenersForTarget(node);
    dispatcher->removeEventListenersForTarget(other);
    tap(Vec2(10, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{"2", "4", "3", "1"}));
    heard.clear();
    dispatcher->removeEventListenersForTarget(node);
    // Clearing a node's listeners does not shut the node out: one added afterwards is heard, and
    // the earlier ones do not come back with it.
    listen(node, "5");
    tap(Vec2(10, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{"5"}));
}

// One scripted touch on a single button, with the phases the button should report in order and the
// number of clicks. An empty expected list means the button never took the touch.
struct PhaseCase {
    const char* name;
    std::vector<std::pair<char, Vec2>> steps;  // b(egan), m(oved), e(nded), c(ancelled)
    std::vector<TouchType> expected;
    size_t clicks;
};

// One change made between two touches on two buttons that cover the same spot. Button a has z 1
// and b has z 2, so before the change b hears first and a second.
struct OrderCase {
    const char* name;
    // Changes the tree (or the listeners) after a first touch worked the order out.
    std::function<void(Scene* scene, ui::Button* a, ui::Button* b)> change;
    std::vector<std::string> first;  // who hears the next touch, in order
};

// The order listeners hear touches in is kept between touches; every change
// of the tree or of the listeners since is seen by the next touch.
TEST_F(TouchTest, HearingOrderFollowsEveryChangeSinceTheLastTouch) {
    // In the unchanged tree the order is b, a. Switching a's listener off and on must give that
    // order again: across nodes the drawing order counts, not how recently a listener was added.
    const std::vector<OrderCase> cases = {
        {"nothing changed", [](Scene*, ui::Button*, ui::Button*) {}, {"b", "a"}},
        {"reordered", [](Scene*, ui::Button* a, ui::Button*) { a->setLocalZOrder(3); }, {"a", "b"}},
        {"moved below its parent", [](Scene*, ui::Button*, ui::Button* b) { b->setLocalZOrder(-1); }, {"a", "b"}},
        {"removed", [](Scene*, ui::Button*, ui::Button* b) { b->removeFromParent(); }, {"a"}},
        {"put under the other",
         [](Scene*, ui::Button* a, ui::Button* b) {
             // The button is held during the move, since its old parent may be the last one
             // keeping it alive.
             b->retain();
             b->removeFromParent();
             a->addChild(b, -1);
             // Positions are relative to the parent, so the world point is converted for a. As a
             // starts at 250 on both axes, (300, 300) becomes (50, 50), and the next tap still
             // hits b.
             b->setPosition(a->convertToNodeSpace(Vec2(300, 300)));
             b->release();
         },
         {"a", "b"}},
        {"listener off and on again",
         [](Scene*, ui::Button* a, ui::Button*) {
             a->setTouchEnabled(false);
             a->setTouchEnabled(true);
         },
         {"b", "a"}},
        {"listener gone", [](Scene*, ui::Button*, ui::Button* b) { b->setTouchEnabled(false); }, {"a"}},
        {"paused", [](Scene*, ui::Button*, ui::Button* b) { b->pause(); }, {"a"}},
        {"another scene",
         [](Scene*, ui::Button*, ui::Button*) {
             // The switch is completed at once instead of waiting for a frame. Both buttons then
             // belong to a scene that no longer runs, so nobody hears the next touch.
             Director::getInstance()->replaceScene(Scene::create());
             Director::getInstance()->applyPendingScene();
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a scene of its own, so a removed or reordered button does not carry over.
        // The buttons go into that scene and not into the one the fixture started with.
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->applyPendingScene();
        Scene* s = Director::getInstance()->getRunningScene();
        ui::Button* a = button(s, Vec2(300, 300), "a", 1);
        ui::Button* b = button(s, Vec2(300, 300), "b", 2);
        a->setSwallowTouches(false);
        b->setSwallowTouches(false);
        // Without this touch there would be no order worked out before the change, and the case
        // would not show whether an old one is still used. What it logged is thrown away.
        tap(Vec2(300, 300));
        events.clear();
        c.change(s, a, b);
        tap(Vec2(300, 300));
        EXPECT_EQ(began(), c.first);
    }
}

// One step in a running series. Its change works on the nodes captured by the test and starts from
// the tree the step before left behind.
struct StepCase {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> first;  // who hears the next touch, in order
};

// Listeners deep in subtrees: the nodes that hold them, not the listeners'
// own, are added, moved and removed between touches, and the tree changes
// elsewhere; each touch hears them where they are.
TEST_F(TouchTest, HearingOrderFollowsTheNodesThatHoldListeners) {
    // At the start the scene holds holder_a at z 1, with a two levels down, and holder_b at z 2
    // with b directly in it. The node named apart holds c and stays outside the scene until a
    // later step.
    Node* holder_a = Node::create();
    Node* inner = Node::create();
    holder_a->addChild(inner);
    scene->addChild(holder_a, 1);
    Node* holder_b = Node::create();
    scene->addChild(holder_b, 2);
    Node* apart = Node::create();
    // This node and holder_b are taken out of the tree and used again during the steps, so the
    // test holds its own reference to both and gives them back at the end.
    apart->retain();
    ui::Button* a = button(inner, Vec2(300, 300), "a");
    ui::Button* b = button(holder_b, Vec2(300, 300), "b");
    ui::Button* c = button(apart, Vec2(300, 300), "c");
    for (ui::Button* w : {a, b, c}) w->setSwallowTouches(false);
    holder_b->retain();
    // The steps must stay in this order. For example, holder_a rises to z 3 to pass holder_b at 2,
    // then apart enters at 5 above both, and the last step puts holder_b at 4, just above
    // holder_a.
    const std::vector<StepCase> steps = {
        {"as built", [] {}, {"b", "a"}},
        {"nodes without listeners come and go",
         [&] {
             Node* other = Node::create();
             other->addChild(Node::create());
             // One branch comes and goes and another node stays under inner, so both adding and
             // removing are covered. Neither holds a listener, so the order must not move.
             scene->addChild(other, 9);
             inner->addChild(Node::create(), 4);
             other->removeFromParent();
         },
         {"b", "a"}},
        {"the holder's holder drawn on top", [&] { holder_a->setLocalZOrder(3); }, {"a", "b"}},
        {"a subtree built apart added on top", [&] { scene->addChild(apart, 5); }, {"c", "a", "b"}},
        {"a holder moved under it, below its button",
         [&] {
             holder_b->removeFromParent();
             // At z -1 holder_b is drawn before c, which has z 0 in the same parent, so c hears
             // before b. Both come before a, because apart stands at z 5 and holder_a at 3.
             apart->addChild(holder_b, -1);
         },
         {"c", "b", "a"}},
        {"the subtree removed", [&] { apart->removeFromParent(); }, {"a"}},
        {"the holder back after its listener came again while it was out",
         [&] {
             // At this point holder_b sits in a subtree that is itself outside the scene. The
             // listener of b is renewed while no scene holds it and must be found once the holder
             // is back at z 4, above holder_a at 3.
             holder_b->removeFromParent();
             b->setTouchEnabled(false);
             b->setTouchEnabled(true);
             scene->addChild(holder_b, 4);
         },
         {"b", "a"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        events.clear();
        step.change();
        tap(Vec2(300, 300));
        EXPECT_EQ(began(), step.first);
    }
    holder_b->release();
    apart->release();
}

TEST_F(TouchTest, ButtonPhasesClickOnlyWhenReleasedOnIt) {
    // The button covers 450 to 550 on both axes, so (530, 520) is still on it and x 700 is well
    // outside.
    const Vec2 in(500, 500), in2(530, 520), out(700, 500);
    // Leaving the button does not end the touch: a move outside is still reported as MOVED. The
    // place of release decides between ENDED with a click and CANCELED without one, so coming back
    // in time still clicks. A touch that began elsewhere is not picked up when it slides in.
    const std::vector<PhaseCase> cases = {
        {"tap", {{'b', in}, {'e', in}}, {TouchType::BEGAN, TouchType::ENDED}, 1},
        {"hold and move inside", {{'b', in}, {'m', in2}, {'e', in2}},
         {TouchType::BEGAN, TouchType::MOVED, TouchType::ENDED}, 1},
        {"leave", {{'b', in}, {'m', out}, {'e', out}}, {TouchType::BEGAN, TouchType::MOVED, TouchType::CANCELED}, 0},
        {"leave and come back", {{'b', in}, {'m', out}, {'m', in2}, {'e', in2}},
         {TouchType::BEGAN, TouchType::MOVED, TouchType::MOVED, TouchType::ENDED}, 1},
        {"cancelled by the system", {{'b', in}, {'c', in}}, {TouchType::BEGAN, TouchType::CANCELED}, 0},
        {"began outside", {{'b', out}, {'m', in}, {'e', in}}, {}, 0},
    };
    // One button serves all cases. That works because each script finishes its touch with an end
    // or a cancel, leaving nothing held for the next case.
    button(scene, in, "b");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        clicks.clear();
        for (auto& s : c.steps) {
            // All steps of a case use touch id 7, which ties them together as one touch.
            switch (s.first) {
                case 'b': view->handleTouchBegan(7, s.second); break;
                case 'm': view->handleTouchMoved(7, s.second); break;
                case 'e': view->handleTouchEnded(7, s.second); break;
                case 'c': view->handleTouchCancelled(7, s.second); break;
            }
        }
        std::vector<TouchType> got;
        for (auto& e : events) got.push_back(e.second);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(clicks.size(), c.clicks);
    }
}

TEST_F(TouchTest, HeldButtonShowsPressedLookUntilTheTouchLeaves) {
    ui::Button* b = button(scene, Vec2(500, 500), "b");
    b->loadTextures("pic/up.png", "pic/down.png", "pic/off.png");
    view->handleTouchBegan(1, Vec2(500, 500));
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->getLook(), ui::Button::Look::PRESSED);
    EXPECT_EQ(b->getShownFile(), "pic/down.png");
    // The point is outside the button's 450 to 550. The look changes back at this move, while the
    // touch is still down, and does not wait for the release.
    view->handleTouchMoved(1, Vec2(800, 500));
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(b->getLook(), ui::Button::Look::NORMAL);
    view->handleTouchEnded(1, Vec2(800, 500));
    EXPECT_TRUE(clicks.empty());
}

// One way to set up a front button and the panel around it, with the point to tap. When
// front_clicks is false the button behind must get the click, so a touch that simply vanishes
// fails the case too.
struct BlockedCase {
    const char* name;
    std::function<void(ui::Button* front, ui::Layout* panel)> setup;
    Vec2 at;
    bool front_clicks;
};

TEST_F(TouchTest, OnlyVisibleEnabledWidgetsInsideTheirClippingTakeTouches) {
    // The two clipping cases differ in the point alone. The panel ends at x 520, so 540 is on the
    // button but cut off, while 480 is on the part that shows. Disabling or hiding the panel
    // reaches the button inside it.
    const std::vector<BlockedCase> cases = {
        {"plain", [](ui::Button*, ui::Layout*) {}, Vec2(500, 500), true},
        {"disabled", [](ui::Button* f, ui::Layout*) { f->setEnabled(false); }, Vec2(500, 500), false},
        {"hidden", [](ui::Button* f, ui::Layout*) { f->setVisible(false); }, Vec2(500, 500), false},
        {"parent hidden", [](ui::Button*, ui::Layout* p) { p->setVisible(false); }, Vec2(500, 500), false},
        {"touch off", [](ui::Button* f, ui::Layout*) { f->setTouchEnabled(false); }, Vec2(500, 500), false},
        {"parent widget disabled", [](ui::Button*, ui::Layout* p) { p->setEnabled(false); }, Vec2(500, 500), false},
        {"not bright but enabled", [](ui::Button* f, ui::Layout*) { f->setBright(false); }, Vec2(500, 500), true},
        {"clipped part", [](ui::Button*, ui::Layout* p) { p->setClippingEnabled(true); }, Vec2(540, 500), false},
        {"visible part of a clipped one", [](ui::Button*, ui::Layout* p) { p->setClippingEnabled(true); },
         Vec2(480, 500), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree of the case before goes away first; its buttons would otherwise lie over the
        // same points and take the taps.
        scene->removeAllChildren();
        events.clear();
        clicks.clear();
        ui::Button* back = button(scene, Vec2(500, 500), "back");
        // Enlarged to cover 300 to 700, this button lies behind both tapped points and catches
        // whatever the front one lets through.
        back->setContentSize(Size(400, 400));
        // A panel from x 400 to 520 holding the front button (450..550).
        auto* panel = ui::Layout::create();
        panel->setContentSize(Size(120, 400));
        panel->setPosition(Vec2(400, 300));
        scene->addChild(panel, 1);
        // The button is placed by its world position, converted for the panel: x 500 becomes 100,
        // as the panel starts at 400.
        ui::Button* front = button(panel, panel->convertToNodeSpace(Vec2(500, 500)), "front");
        c.setup(front, panel);
        tap(c.at);
        EXPECT_EQ(clicks, (std::vector<std::string>{c.front_clicks ? "front" : "back"}));
    }
}

TEST_F(TouchTest, KeyboardListenerThatStopsTheBackKeyHidesItFromThoseBelow) {
    std::vector<std::string> heard;
    auto listen = [&](Node* n, const std::string& name, bool consumeBack) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [&heard, name, consumeBack](KeyCode k, Event* e) {
            // The name is recorded before the event is stopped, so a listener that consumes the
            // key still shows up in the list.
            heard.push_back(name);
            if (consumeBack && (k == KeyCode::KEY_BACK || k == KeyCode::KEY_BACKSPACE)) e->stopPropagation();
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    };
    auto* base = Layer::create();
    scene->addChild(base, 0);
    auto* dialog = Layer::create();
    scene->addChild(dialog, 10);
    listen(base, "base", false);
    listen(dialog, "dialog", true);

    view->handleKey(KeyCode::KEY_BACK, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog"}));
    heard.clear();
    view->handleKey(KeyCode::KEY_BACKSPACE, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog"}));
    heard.clear();
    // The dialog stops just the two back keys. Any other key goes on from the dialog at z 10 to
    // the base at z 0.
    view->handleKey(KeyCode::KEY_A, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog", "base"}));

    heard.clear();
    // The dialog does not stop the escape key, so if it were still listening both names would
    // appear. Base alone shows that leaving the scene silenced it.
    dialog->removeFromParent();
    view->handleKey(KeyCode::KEY_ESCAPE, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"base"}));
}

TEST_F(TouchTest, MenuActivatesTheItemTheTouchEndsOn) {
    auto* menu = Menu::create();
    // With the menu at the origin, the item positions below are also world points.
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu, 1);
    std::vector<std::string> fired;
    auto item = [&](const std::string& name, const Vec2& at) {
        auto* normal = Node::create();
        normal->setContentSize(Size(100, 60));
        auto* selected = Node::create();
        selected->setContentSize(Size(100, 60));
        auto* i = MenuItemSprite::create(normal, selected, [&fired, name](Ref*) { fired.push_back(name); });
        i->setPosition(at);
        menu->addChild(i);
        return i;
    };
    MenuItemSprite* a = item("a", Vec2(300, 300));
    MenuItemSprite* b = item("b", Vec2(300, 500));
    // Lies under item a at a lower z than the menu, so its clicks tell whether the menu kept a
    // touch or let it through.
    ui::Button* below = button(scene, Vec2(300, 300), "below", 0);
    (void)below;

    // Touching an item selects it and swaps its image; the callback waits for the touch to end.
    view->handleTouchBegan(1, Vec2(310, 310));
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getSelectedImage());
    view->handleTouchEnded(1, Vec2(310, 310));
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(clicks.empty());  // the menu swallowed it

    // Sliding from a to b activates b only.
    fired.clear();
    view->handleTouchBegan(1, Vec2(300, 300));
    view->handleTouchMoved(1, Vec2(300, 500));
    // The item under the release point counts, not the one where the touch began. The items are
    // 200 apart, so the single move jumps from one to the other.
    view->handleTouchEnded(1, Vec2(300, 500));
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));

    // A disabled item, or a disabled menu, lets the touch through.
    fired.clear();
    a->setEnabled(false);
    tap(Vec2(300, 300));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(clicks, (std::vector<std::string>{"below"}));
    a->setEnabled(true);
    menu->setEnabled(false);
    // This point is on item b, which is itself enabled, so it is the menu's own state that keeps
    // it from firing.
    tap(Vec2(300, 500));
    EXPECT_TRUE(fired.empty());
    (void)b;
}

TEST_F(TouchTest, DraggingAButtonInsideAScrollViewScrollsAndCancelsTheClick) {
    auto* sv = ui::ScrollView::create();
    sv->setContentSize(Size(400, 400));
    sv->setInnerContainerSize(Size(400, 1000));
    scene->addChild(sv);
    // The content is 600 taller than the view, and an offset of 400 - 1000 = -600 lines up the top
    // edges. The test stops here if that fails, because all points below rely on it: the item at
    // 800 shows at 800 - 600 = 200.
    ASSERT_EQ(sv->getInnerContainerPosition(), Vec2(0, -600));  // shows the top
    button(sv, Vec2(200, 800), "item");                           // at world (200, 200)

    // A small wobble still clicks.
    view->handleTouchBegan(1, Vec2(200, 200));
    // A move by 3 and 4 is a distance of 5, which must neither scroll the content nor cost the
    // button its click.
    view->handleTouchMoved(1, Vec2(203, 204));
    view->handleTouchEnded(1, Vec2(203, 204));
    EXPECT_EQ(clicks, (std::vector<std::string>{"item"}));
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -600));

    clicks.clear();
    events.clear();
    view->handleTouchBegan(1, Vec2(200, 200));
    // The finger goes up by 60 and the content follows, from -600 to -540. The item's centre ends
    // at 260, right under the finger, yet the release gives no click because the touch has become
    // a drag.
    view->handleTouchMoved(1, Vec2(200, 260));
    view->handleTouchEnded(1, Vec2(200, 260));
    EXPECT_TRUE(clicks.empty());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().second, TouchType::CANCELED);
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -540));  // vertical only, by the drag
}

TEST_F(TouchTest, WidgetsRemovedDuringATouchAreNotCalledAgain) {
    ui::Button* top = button(scene, Vec2(200, 200), "top", 2);
    ui::Button* bottom = button(scene, Vec2(200, 200), "bottom", 1);
    // With swallowing off both buttons claim the touch, so both are due to be told when it ends.
    top->setSwallowTouches(false);
    Director::getInstance()->mainLoop(1.0f / 60);  // only the scene holds them now
    // The top one ends first and frees the bottom one, which claimed the touch too.
    top->addTouchEventListener([&](Ref*, TouchType t) {
        events.push_back({"top", t});
        // The callback runs again for the second tap below, when the bottom button is already
        // gone; the null check keeps it from being removed twice.
        if (t == TouchType::ENDED && bottom) {
            bottom->removeFromParent();
            bottom = nullptr;
        }
    });
    tap(Vec2(200, 200));
    // The bottom button had claimed the touch and would have clicked next. Its name is missing
    // because it was removed while the end of the touch was being handed out.
    EXPECT_EQ(clicks, (std::vector<std::string>{"top"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);

    // A widget may remove itself in its own click.
    top->addClickEventListener([&](Ref* sender) {
        clicks.push_back("self");
        // The removal comes last, since it can free the button that this callback belongs to.
        static_cast<Node*>(sender)->removeFromParent();
    });
    tap(Vec2(200, 200));
    EXPECT_EQ(clicks.back(), "self");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
