#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/NodeCast.h"
#include "engine/ui/Layout.h"

using namespace plat;

namespace {

constexpr float kFrame = 1.0f / 60;

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->applyPendingScene();
    }
    void TearDown() override { Director::getInstance()->reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    Scene* scene_ = nullptr;
};

// Reports its destruction and can run code when it leaves the stage.
class Probe : public Node {
public:
    explicit Probe(bool* destroyed) : destroyed_(destroyed) {}
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }
    static Probe* create(bool* destroyed = nullptr, const std::string& name = "") {
        auto* p = new Probe(destroyed);
        p->setName(name);
        p->autorelease();
        return p;
    }
    void onExit() override {
        Node::onExit();
        if (on_exit) on_exit();
    }
    std::function<void()> on_exit;

private:
    bool* destroyed_;
};

Node* named(const std::string& name, int tag = Node::INVALID_TAG) {
    Node* n = Node::create();
    n->setName(name);
    n->setTag(tag);
    return n;
}

TEST_F(NodeTest, FindByNameSearchesDepthFirstInChildOrder) {
    // root
    //  +- a (z 1)          +- x#1 (deep, found first by depth-first order)
    //  |   +- a1 ----------+
    //  +- b (z 2)
    //  |   +- x#2 (shallower, but in a later subtree)
    //  +- c (z -1, sorted first)
    //      +- y
    Node* root = named("root");
    Node* a = named("a");
    Node* b = named("b");
    Node* c = named("c");
    root->addChild(a, 1);
    root->addChild(b, 2);
    root->addChild(c, -1);
    Node* a1 = named("a1");
    a->addChild(a1);
    a1->addChild(named("x", 1));
    b->addChild(named("x", 2));
    c->addChild(named("y", 3));
    c->addChild(named("x", 4));
    scene_->addChild(root);

    EXPECT_EQ(root->findByName("root"), root);
    EXPECT_EQ(root->findByName("x")->getTag(), 4);  // c's subtree comes first (z -1)
    c->removeChildByTag(4);
    EXPECT_EQ(root->findByName("x")->getTag(), 1);
    EXPECT_EQ(b->findByName("x")->getTag(), 2);
    EXPECT_EQ(root->findByName("missing"), nullptr);
    EXPECT_EQ(root->getChildByName("x"), nullptr);  // direct children only

    std::vector<std::string> order;
    root->walk([&](Node* n) {
        order.push_back(n->getName());
        return n->getName() != "a1";
    });
    EXPECT_EQ(order, (std::vector<std::string>{"root", "c", "y", "a", "a1"}));
}

// A subtree searched again and again answers from an index; after any change
// of its names, children or their order, a search finds what a fresh
// depth-first search would.
TEST_F(NodeTest, FrequentNameSearchesFollowEveryChangeOfTheSubtree) {
    struct Tree {
        Node *root, *a, *a1, *b, *x1, *x2;
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        const char* sought;
        int tag;  // of the node found; INVALID_TAG: none
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Tree&) {}, "x", 1},
        {"the first renamed", [](Tree& t) { t.x1->setName("z"); }, "x", 2},
        {"renamed to the name", [](Tree& t) { t.a->setName("x"); }, "x", 10},
        {"a new name", [](Tree& t) { t.x2->setName("fresh"); }, "fresh", 2},
        {"one added before", [](Tree& t) { t.root->addChild(named("x", 3), -1); }, "x", 3},
        {"one added deep before", [](Tree& t) { t.a1->addChild(named("x", 5), -1); }, "x", 5},
        {"the first removed", [](Tree& t) { t.a1->removeChild(t.x1); }, "x", 2},
        {"a subtree removed", [](Tree& t) { t.root->removeChild(t.a); }, "a1", Node::INVALID_TAG},
        {"moved before the first",
         [](Tree& t) {
             t.x2->retain();
             t.b->removeChild(t.x2);
             t.a->addChild(t.x2, -1);
             t.x2->release();
         },
         "x", 2},
        {"reordered", [](Tree& t) { t.b->setLocalZOrder(0); }, "x", 2},
        {"renamed outside after its removal",
         [](Tree& t) {
             t.a->retain();
             t.root->removeChild(t.a);
             t.x2->setName("y");
             t.a1->setName("y");
             t.a->release();
         },
         "y", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // root: a (z 1) > a1 > x#1, b (z 2) > x#2
        Tree t;
        t.root = named("root");
        t.a = named("a", 10);
        t.a1 = named("a1", 11);
        t.b = named("b", 20);
        t.x1 = named("x", 1);
        t.x2 = named("x", 2);
        t.root->addChild(t.a, 1);
        t.root->addChild(t.b, 2);
        t.a->addChild(t.a1);
        t.a1->addChild(t.x1);
        t.b->addChild(t.x2);
        scene_->addChild(t.root);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(t.root->findByName("x"), t.x1);
            ASSERT_EQ(t.root->findByName("a1"), t.a1);
        }
        c.change(t);
        for (int i = 0; i < 4; ++i) {
            Node* found = t.root->findByName(c.sought);
            EXPECT_EQ(found ? found->getTag() : Node::INVALID_TAG, c.tag);
            EXPECT_EQ(t.root->findByName("missing"), nullptr);
        }
        scene_->removeChild(t.root);
    }
}

// What is looked up in the tree is kept while the tree version stays: it
// moves with every change that a look-up by name, type or visibility sees.
TEST_F(NodeTest, TreeVersionMovesWithEveryChangeALookUpSees) {
    struct Case {
        const char* name;
        std::function<void(Node* parent, Node* child)> change;
    };
    const std::vector<Case> cases = {
        {"a child added", [](Node* p, Node*) { p->addChild(Node::create()); }},
        {"a child removed", [](Node* p, Node* c) { p->removeChild(c); }},
        {"reordered", [](Node*, Node* c) { c->setLocalZOrder(5); }},
        {"renamed", [](Node*, Node* c) { c->setName("other"); }},
        {"given a shared name", [](Node*, Node* c) { c->setName(NodeName("shared")); }},
        {"hidden", [](Node*, Node* c) { c->setVisible(false); }},
        {"a loose node freed", [](Node*, Node*) { (new Node())->release(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = named("parent");
        Node* child = named("child");
        parent->addChild(child);
        scene_->addChild(parent);
        const uint64_t before = Node::getTreeVersion();
        c.change(parent, child);
        EXPECT_NE(Node::getTreeVersion(), before);
        scene_->removeChild(parent);
    }
    // Shown again.
    Node* n = named("n");
    scene_->addChild(n);
    n->setVisible(false);
    const uint64_t hidden = Node::getTreeVersion();
    n->setVisible(true);
    EXPECT_NE(Node::getTreeVersion(), hidden);
}

// Nodes holding one shared name each keep it when another holder is renamed
// or gone, after the name itself is dropped, and are found by it as nodes
// named one by one are, also once the searches answer from an index.
TEST_F(NodeTest, ASharedNameIsEachHoldersOwn) {
    const std::string kLong = "a_name_longer_than_any_short_string";
    Node* root = named("root");
    {
        const NodeName shared(kLong);
        for (int i = 0; i < 3; ++i) {
            Node* k = Node::create();
            k->setName(shared);
            k->setTag(i);
            root->addChild(k);
        }
    }
    scene_->addChild(root);
    const std::vector<Node*> kids = root->getChildren();
    auto found = [&](const std::string& name) {
        int tag = Node::INVALID_TAG;
        for (int i = 0; i < 4; ++i) {  // the third search of an unchanged tree builds the index
            Node* n = root->findByName(name);
            tag = n ? n->getTag() : Node::INVALID_TAG;
        }
        return tag;
    };
    EXPECT_EQ(found(kLong), 0);
    EXPECT_EQ(root->getChildByName(kLong), kids[0]);

    kids[0]->setName("other");
    EXPECT_EQ(kids[1]->getName(), kLong);
    EXPECT_EQ(found(kLong), 1);
    EXPECT_EQ(found("other"), 0);

    kids[2]->setName(NodeName("other"));  // the text of another's own name
    EXPECT_EQ(found("other"), 0);
    root->removeChild(kids[0]);
    EXPECT_EQ(found("other"), 2);
    root->removeChild(kids[1]);
    EXPECT_EQ(found(kLong), Node::INVALID_TAG);
    EXPECT_EQ(kids[2]->getName(), "other");
    kids[2]->setName(NodeName());
    EXPECT_EQ(kids[2]->getName(), "");
    kids[1]->setName(NodeName());
    EXPECT_EQ(kids[1]->getName(), "");
}

// The first node of a name in pre-order, by a plain walk.
Node* firstInWalk(Node* root, const std::string& name) {
    Node* found = nullptr;
    root->walk([&](Node* n) {
        if (n->getName() == name) found = n;
        return !found;
    });
    return found;
}

// A search from any node finds what a plain walk of its subtree finds,
// whether the name is held by one node, a few or many, at any depth, in any
// branch, above or below another holder, or only outside the subtree.
TEST_F(NodeTest, SearchesFindTheFirstHolderInPreOrderHoweverManyHoldTheName) {
    // Names held by 1, 3 and 30 nodes, spread over a tree several levels deep
    // with children added in an order their z orders shuffle.
    const std::vector<std::string> names = {"solo", "few", "many", "other"};
    Node* root = named("root");
    scene_->addChild(root);
    std::vector<Node*> nodes = {root};
    int few = 0, many = 0;
    for (int i = 1; i < 120; ++i) {
        Node* parent = i > 3 ? nodes[static_cast<size_t>((i * 37) % (i - 1)) + 1] : root;
        std::string name = "other";
        if (i == 77) name = "solo";
        else if (i % 40 == 5 && few < 3) name = "few", ++few;
        else if (i % 4 == 2 && many < 30) name = "many", ++many;
        Node* n = named(name, i);
        parent->addChild(n, (i * 13) % 5 - 2);
        nodes.push_back(n);
    }
    ASSERT_EQ(few, 3);
    ASSERT_EQ(many, 30);
    auto check = [&] {
        for (Node* from : nodes)
            for (const std::string& name : names) {
                SCOPED_TRACE(name + " from " + std::to_string(from->getTag()));
                for (int i = 0; i < 3; ++i) ASSERT_EQ(from->findByName(name), firstInWalk(from, name));
            }
    };
    check();
    // A holder that holds another, moved in front of its siblings.
    Node* first_few = firstInWalk(root, "few");
    first_few->addChild(named("few", 500));
    first_few->setLocalZOrder(-9);
    check();
    // A holder's branch taken out: searches from within it still find its holders.
    Node* branch = nodes[5];
    branch->retain();
    branch->removeFromParent();
    for (const std::string& name : names) EXPECT_EQ(branch->findByName(name), firstInWalk(branch, name));
    root->addChild(branch, -3);
    branch->release();
    check();
}

// A node freed or renamed is no longer found by its name, however many
// names have come and gone since; searches that meet its name elsewhere in
// the tree never touch it once freed.
TEST_F(NodeTest, ANameIsFoundOnlyWhileANodeHoldsIt) {
    Node* root = named("root");
    scene_->addChild(root);
    Node* kept = named("kept", 1);
    root->addChild(kept);
    bool gone_freed = false, branch_freed = false;
    root->addChild(Probe::create(&gone_freed, "gone"));
    // A branch holding names that live on elsewhere, freed whole.
    Node* branch = Probe::create(&branch_freed, "kept");
    branch->addChild(named("gone"));
    branch->addChild(named("after"));
    root->addChild(branch, -1);
    Node* renamed = named("before", 3);
    root->addChild(renamed);
    EXPECT_EQ(root->findByName("kept"), branch);
    root->removeChildByName("gone");
    root->removeChild(branch);
    renamed->setName("after");
    frames(1);
    ASSERT_TRUE(gone_freed);
    ASSERT_TRUE(branch_freed);
    Node* elsewhere = named("gone", 4);
    scene_->addChild(elsewhere);
    EXPECT_EQ(root->findByName("gone"), nullptr);
    EXPECT_EQ(scene_->findByName("gone"), elsewhere);
    EXPECT_EQ(root->findByName("before"), nullptr);
    EXPECT_EQ(root->findByName("after"), renamed);
    EXPECT_EQ(root->findByName("kept"), kept);
    for (int round = 0; round < 3; ++round) {
        std::vector<Node*> passing;
        for (int i = 0; i < 2000; ++i) {
            passing.push_back(named("passing_" + std::to_string(round * 2000 + i)));
            root->addChild(passing.back());
        }
        EXPECT_EQ(root->findByName("passing_" + std::to_string(round * 2000 + 1999)), passing.back());
        for (Node* n : passing) root->removeChild(n);
        frames(1);
        EXPECT_EQ(root->findByName("passing_" + std::to_string(round * 2000)), nullptr);
    }
    EXPECT_EQ(root->findByName("kept"), kept);
    EXPECT_EQ(root->findByName("after"), renamed);
    EXPECT_EQ(scene_->findByName("gone"), elsewhere);
}

TEST_F(NodeTest, ChildrenKeepZOrderThenArrival) {
    Node* p = Node::create();
    for (auto [name, z] : std::vector<std::pair<std::string, int>>{{"m", 0}, {"hi", 5}, {"lo", -2}, {"m2", 0}}) {
        p->addChild(named(name), z);
    }
    std::vector<std::string> names;
    for (Node* c : p->getChildren()) names.push_back(c->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"lo", "m", "m2", "hi"}));
    p->getChildByName("lo")->setLocalZOrder(0);  // moves behind the others of z 0
    names.clear();
    for (Node* c : p->getChildren()) names.push_back(c->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"m", "m2", "lo", "hi"}));
}

TEST_F(NodeTest, AutoreleasedNodesLiveUntilTheFrameEndsUnlessHeld) {
    bool loose = false, held = false, child = false;
    Probe::create(&loose);
    Probe* kept = Probe::create(&held);
    RefPtr<Probe> keep(kept);
    scene_->addChild(Probe::create(&child));
    EXPECT_FALSE(loose);
    frames(1);
    EXPECT_TRUE(loose);
    EXPECT_FALSE(held);
    EXPECT_FALSE(child);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    keep.reset();
    EXPECT_TRUE(held);
    scene_->removeAllChildren();
    EXPECT_TRUE(child);  // nothing else held it
}

TEST_F(NodeTest, RemovedNodeHeldElsewhereSurvivesAndCanMove) {
    bool destroyed = false;
    Probe* p = Probe::create(&destroyed);
    Node* a = Node::create();
    Node* b = Node::create();
    scene_->addChild(a);
    scene_->addChild(b);
    a->addChild(p);
    frames(1);
    p->retain();
    p->removeFromParentAndCleanup(false);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_FALSE(p->isRunning());
    b->addChild(p);
    p->release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(p->getParent(), b);
    EXPECT_TRUE(p->isRunning());
    b->removeChild(p);
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(c);
    b->addChild(c);
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    a->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(NodeTest, ExitHookThatRemovesASiblingRemovesTheRightNodes) {
    bool gone_a = false, gone_b = false, gone_c = false;
    Probe* a = Probe::create(&gone_a, "a");
    Probe* b = Probe::create(&gone_b, "b");
    Probe* c = Probe::create(&gone_c, "c");
    scene_->addChild(a);
    scene_->addChild(b);
    scene_->addChild(c);
    frames(1);
    b->on_exit = [&] { scene_->removeChild(a); };
    scene_->removeChild(b);
    EXPECT_TRUE(gone_a);
    EXPECT_TRUE(gone_b);
    EXPECT_FALSE(gone_c);
    ASSERT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(scene_->getChildren()[0], c);

    // A hook that takes its own node away again while all children go.
    bool gone_d = false;
    Probe* d = Probe::create(&gone_d, "d");
    scene_->addChild(d);
    frames(1);
    bool once = false;
    d->on_exit = [&] {
        if (once) return;
        once = true;
        d->removeFromParent();
    };
    scene_->removeAllChildren();
    EXPECT_TRUE(gone_c);
    EXPECT_TRUE(gone_d);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(NodeTest, NodesRemovedDuringAFrameFromTheirOwnCallbacks) {
    bool gone_self = false, gone_sibling = false, gone_parent = false;
    Probe* parent = Probe::create(&gone_parent, "parent");
    Probe* self = Probe::create(&gone_self, "self");
    Probe* sibling = Probe::create(&gone_sibling, "sibling");
    scene_->addChild(parent);
    parent->addChild(self);
    parent->addChild(sibling);
    frames(1);
    int calls = 0;
    // A schedule that removes its own node, a sibling and the parent in one go.
    self->schedule([&](float) {
        ++calls;
        sibling->removeFromParent();
        self->removeFromParent();
        parent->removeFromParent();
    }, "k");
    sibling->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gone_self);
    EXPECT_TRUE(gone_sibling);
    EXPECT_TRUE(gone_parent);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovingTheWholeTreeFromAnActionCallback) {
    bool gone = false;
    Probe* top = Probe::create(&gone, "top");
    scene_->addChild(top);
    for (int i = 0; i < 5; ++i) {
        Node* child = Node::create();
        top->addChild(child);
        child->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([this] {
                                              scene_->removeAllChildren();
                                          })));
    }
    frames(3);
    EXPECT_TRUE(gone);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

void expect_rect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

TEST_F(NodeTest, BoundingBoxCoversTheTransformedContentInTheParent) {
    struct Case {
        float anchor_x, anchor_y, scale_x, scale_y, rotation;
        float x, y, w, h;  // expected box
    };
    // A 100 x 50 node placed at (200, 300) inside a moved parent.
    const Case cases[] = {
        {0, 0, 1, 1, 0, 200, 300, 100, 50},
        {0.5f, 0.5f, 2, 1, 0, 100, 275, 200, 50},
        {0.5f, 0.5f, 1, 1, 90, 175, 250, 50, 100},
        {0, 0, -1, 1, 0, 100, 300, 100, 50},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        parent->setPosition(Vec2(1000, 1000));
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setAnchorPoint(Vec2(c.anchor_x, c.anchor_y));
        n->setScale(c.scale_x, c.scale_y);
        n->setRotation(c.rotation);
        n->setPosition(Vec2(200, 300));
        parent->addChild(n);
        SCOPED_TRACE(c.rotation);
        expect_rect(n->getBoundingBox(), c.x, c.y, c.w, c.h);
    }
}

TEST_F(NodeTest, LayoutClipsToItsContentInWorldSpace) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 100));
    parent->setScale(0.5f);
    scene_->addChild(parent);
    ui::Layout* panel = ui::Layout::create();
    panel->setContentSize(Size(100, 50));
    panel->setPosition(Vec2(20, 40));
    parent->addChild(panel);
    expect_rect(panel->getClippingRect(), 110, 120, 50, 25);
    panel->setRotation(180);
    expect_rect(panel->getClippingRect(), 60, 95, 50, 25);
}

}  // namespace

// The remembered answer is per dynamic type: nodes of different kinds in any
// order, a kind asked before and after, and a subclass of an answered kind.
TEST_F(NodeTest, CastsAnswerFromEachNodesOwnType) {
    struct Panel : Layer {};
    struct SubPanel : Panel {};
    Node* plain = Node::create();
    Node* layer = Layer::create();
    Node* panel = createNode<Panel>();
    Node* sub = createNode<SubPanel>();
    for (Node* n : {plain, layer, panel, sub}) scene_->addChild(n);
    const struct {
        Node* node;
        bool is_layer, is_panel;
    } cases[] = {{plain, false, false}, {panel, true, true}, {plain, false, false}, {layer, true, false},
                 {sub, true, true},     {layer, true, false}, {sub, true, true},    {plain, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(node_cast<Layer>(c.node) != nullptr, c.is_layer);
        EXPECT_EQ(node_cast<Panel>(c.node), dynamic_cast<Panel*>(c.node));
        EXPECT_EQ(node_cast<const Panel>(static_cast<const Node*>(c.node)) != nullptr, c.is_panel);
    }
    EXPECT_EQ(node_cast<Panel>(static_cast<Node*>(nullptr)), nullptr);
}

// A node with a payload of its own size, filled with one byte.
template <size_t N>
class Sized : public Node {
public:
    explicit Sized(unsigned char fill) : fill_(fill) { std::fill(std::begin(bytes_), std::end(bytes_), fill); }
    bool intact() const {
        return std::all_of(std::begin(bytes_), std::end(bytes_), [this](unsigned char b) { return b == fill_; });
    }

private:
    unsigned char fill_;
    unsigned char bytes_[N];
};

// Nodes of many sizes (the smallest, ones a block apart, one too big for the
// lists) made and dropped in turns: each keeps its own memory, and a dropped
// one's memory serves the next node.
TEST_F(NodeTest, NodesOfEverySizeKeepTheirOwnMemoryWhileOthersComeAndGo) {
    struct Kept {
        Node* node;
        std::function<bool()> intact;
    };
    std::vector<Kept> kept;
    unsigned char fill = 1;
    auto make = [&](auto* n) {  // held by its one reference
        kept.push_back({n, [n] { return n->intact(); }});
    };
    for (int round = 0; round < 3; ++round) {
        make(new Sized<1>(fill++));
        make(new Sized<15>(fill++));
        make(new Sized<16>(fill++));
        make(new Sized<17>(fill++));
        make(new Sized<700>(fill++));
        make(new Sized<2000>(fill++));
        // Every other one goes, so that the next round takes freed blocks.
        for (size_t i = 0; i < kept.size(); i += 2) {
            if (!kept[i].node) continue;
            ASSERT_TRUE(kept[i].intact());
            kept[i].node->release();
            kept[i].node = nullptr;
        }
    }
    for (Kept& k : kept) {
        if (!k.node) continue;
        EXPECT_TRUE(k.intact());
        k.node->release();
    }
}
