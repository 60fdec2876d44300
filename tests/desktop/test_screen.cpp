/*
 * Looks nodes up by name and presses buttons by name while the tree changes under the lookup. The
 * first test builds a small tree for each case, repeats its lookups, makes one change and looks
 * again; the second renames and hides buttons between presses. Both hang their nodes on the scene
 * the fixture supplies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Screen.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "support/SceneTest.h"

using namespace plat;

namespace {

class ScreenTest : public plat_test::SceneTest {};

Node* named(const std::string& name, int tag) {
    Node* n = Node::create();
    n->setName(name);
    n->setTag(tag);
    return n;
}

// The player looks for the same names frame after frame; between two looks
// in one frame the tree may change, and the second look sees the change.
TEST_F(ScreenTest, FindSeesEveryChangeSinceTheLastLook) {
    struct Tree {
        Node *root, *x, *other;
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        // A pointer to member, since a case's nodes are made only when the loop reaches it, after
        // this table is written.
        Node* Tree::*root;
        int tag;        // of the node found under the root; INVALID_TAG: none
        int scene_tag;  // of the one found in the whole scene
    };
    const int kNone = Node::INVALID_TAG;
    const std::vector<Case> cases = {
        {"nothing changed", [](Tree&) {}, &Tree::root, 1, 1},
        {"renamed away", [](Tree& t) { t.x->setName("y"); }, &Tree::root, kNone, kNone},
        {"another renamed to it",
         [](Tree& t) {
             // Root then holds no x, but the scene still does: the node with tag 2.
             t.x->setName("y");
             t.other->setName("x");
         },
         &Tree::root, kNone, 2},
        {"one added before", [](Tree& t) { t.root->addChild(named("x", 3), -1); }, &Tree::root, 3, 3},
        {"removed", [](Tree& t) { t.root->removeChild(t.x); }, &Tree::root, kNone, kNone},
        {"moved under another root",
         [](Tree& t) {
             // The extra reference keeps x alive between leaving root and joining other.
             t.x->retain();
             t.root->removeChild(t.x);
             t.other->addChild(t.x);
             t.x->release();
         },
         &Tree::other, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        t.root = named("root", 0);
        t.x = named("x", 1);
        t.other = named("other", 2);
        t.root->addChild(t.x);
        scene->addChild(t.root);
        scene->addChild(t.other);
        // Two rounds, so that an answer remembered from the first, a miss under other included,
        // has been used before the change.
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(screen::find("x", t.root), t.x);
            ASSERT_EQ(screen::find("x", t.other), nullptr);
            ASSERT_EQ(screen::find("x"), t.x);
        }
        c.change(t);
        const Node* found = screen::find("x", t.*c.root);
        EXPECT_EQ(found ? found->getTag() : kNone, c.tag);
        found = screen::find("x");
        EXPECT_EQ(found ? found->getTag() : kNone, c.scene_tag);
        // An x left over from this case would be found by the next case's search of the whole
        // scene.
        scene->removeAllChildren();
    }
}

// A press goes to the button that has the name now, and not to a hidden one.
TEST_F(ScreenTest, PressTapsTheButtonThatHasTheNameNow) {
    std::vector<std::string> clicks;
    auto add = [&](const std::string& name, const std::string& label, float x) {
        auto* b = ui::Button::create();
        b->setContentSize(Size(100, 100));
        b->setPosition(Vec2(x, 300));
        b->setName(name);
        // The label is copied at creation and stays the same through renames, so clicks tells
        // which button was hit, whatever its name is by then.
        b->addClickEventListener([&clicks, label](Ref*) { clicks.push_back(label); });
        scene->addChild(b);
        return b;
    };
    ui::Button* first = add("button_ok", "first", 200);
    ui::Button* second = add("button_other", "second", 500);
    ASSERT_TRUE(screen::press("button_ok"));
    first->setName("button_gone");
    second->setName("button_ok");
    ASSERT_TRUE(screen::press("button_ok"));
    second->setVisible(false);
    EXPECT_FALSE(screen::press("button_ok"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
