/*
 * Checks the PUI helpers that find and change nodes by name, open layouts as dialogs, movies and
 * messages, and build clip, shake and particle effects. Tests of lookups and setters work on small
 * trees held by a RefPtr, with no scene. Tests that depend on time put their nodes under the layer
 * from runLayer, then step frames or seconds and look at the result. Layout tests rely on the
 * sizes and the node_fade timeline of the core_dialog asset, so changing that asset changes the
 * expected numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CoreTest.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

using plat::Node;
using plat::Vec2;

namespace {

// Children are added in list order, which the search tests depend on when several nodes share a
// name.
Node* named(const std::string& name, std::vector<Node*> children = {}) {
    Node* n = Node::create();
    n->setName(name);
    for (Node* c : children) n->addChild(c);
    return n;
}

class PUITest : public CoreTest {
protected:
    // A running scene with one layer to build on.
    Node* runLayer() {
        // The scene has to be running for actions and timelines to advance; one frame is stepped
        // so that it is in place before a test adds nodes to the layer.
        plat::Scene* scene = plat::Scene::create();
        plat::Layer* layer = plat::Layer::create();
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        testsupport::stepFrames(1);
        return layer;
    }
};

TEST_F(PUITest, FindByNameSearchesDepthFirstRootFirst) {
    Node* deep_dup = named("dup");
    Node* first_twin = named("twin");
    Node* unnamed = named("");
    Node* child_a = named("a");
    // "dup" occurs below b and again directly under the root. Depth-first order visits all of b
    // before its siblings, so the deeper one is found first. "a" is also the name of the last
    // child, but the root is looked at before any child.
    Node* root = named("a", {named("b", {named("c"), deep_dup}), named("dup"), first_twin, named("twin"),
                             unnamed, child_a});
    // Holds the root for the whole test, as no scene owns this tree.
    plat::RefPtr<Node> keep(root);

    EXPECT_EQ(PUI::of_find_by_name(root, "a"), root);
    EXPECT_EQ(PUI::of_find_by_name(root, "dup"), deep_dup);
    EXPECT_EQ(PUI::of_find_by_name(root, "twin"), first_twin);
    EXPECT_EQ(PUI::of_find_by_name(root, ""), unnamed);
    EXPECT_EQ(PUI::of_find_by_name(root, "c")->getParent()->getName(), "b");
    EXPECT_EQ(PUI::of_find_by_name(root, "A"), nullptr);
    EXPECT_EQ(PUI::of_find_by_name(root, "missing"), nullptr);
    EXPECT_EQ(PUI::of_find_by_name(nullptr, "a"), nullptr);
}

TEST_F(PUITest, SettersLeaveWidgetsOfTheWrongKindAlone) {
    auto* text = plat::ui::Text::create("old", "Arial", 20);
    text->setName("text_a");
    auto* button = plat::ui::Button::create();
    button->setName("button_a");
    plat::RefPtr<Node> root(named("root", {text, button}));

    // Both names exist but belong to the wrong kind of widget: a text is set on a button, and a
    // text is disabled as if it were a button. Neither call may have an effect, while the matching
    // calls further down must work.
    PUI::of_find_by_name_text_set_text(root.get(), "button_a", "new");
    PUI::of_find_by_name_set_enable(root.get(), "text_a", false);
    EXPECT_TRUE(text->isEnabled());
    PUI::of_find_by_name_text_set_text(root.get(), "text_a", "new");
    PUI::of_find_by_name_set_enable(root.get(), "button_a", false);
    EXPECT_EQ(text->getString(), "new");
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(PUITest, HideAllChildrenHidesOnlyDirectChildren) {
    Node* grandchild = named("g");
    Node* child = named("c", {grandchild});
    // The grandchild keeps its own visible flag, although it is not drawn under a hidden parent.
    // Showing the child again therefore brings it back too.
    plat::RefPtr<Node> root(named("root", {named("box", {child, named("d")})}));
    PUI::of_hide_allchildren(root.get(), "box");
    EXPECT_FALSE(child->isVisible());
    EXPECT_FALSE(PUI::of_find_by_name(root.get(), "d")->isVisible());
    EXPECT_TRUE(grandchild->isVisible());
    EXPECT_TRUE(PUI::of_find_by_name(root.get(), "box")->isVisible());
}

TEST_F(PUITest, SetPositionByNodeMovesBOntoAThroughWorldSpace) {
    Node* a = named("a");
    a->setPosition(10, 10);
    Node* holder_a = named("ha", {a});
    holder_a->setPosition(100, 50);
    Node* b = named("b");
    Node* holder_b = named("hb", {b});
    holder_b->setScale(2);
    plat::RefPtr<Node> root(named("root", {holder_a, holder_b}));

    // Node a stands at (110, 60) in world space: its holder's (100, 50) plus its own (10, 10). The
    // holder of b has scale 2, so b needs half of that, (55, 30), to land on the same spot.
    PUI::of_set_position_by_node(root.get(), "a", "b");
    EXPECT_FLOAT_EQ(b->getPositionX(), 55);
    EXPECT_FLOAT_EQ(b->getPositionY(), 30);
    PUI::of_set_position_by_node(root.get(), "a", "missing");  // nothing
    EXPECT_FLOAT_EQ(b->getPositionX(), 55);
}

TEST_F(PUITest, ButtonsDisabledStopsAtTheFirstButtonOfEachBranch) {
    auto* inner = plat::ui::Button::create();
    auto* outer = plat::ui::Button::create();
    outer->addChild(inner);
    auto* deep = plat::ui::Button::create();
    auto* menu = plat::Menu::create();
    plat::RefPtr<Node> root(named("root", {outer, named("panel", {deep}), menu}));

    PUI::of_set_buttons_disabled(root.get());
    EXPECT_FALSE(outer->isEnabled());
    // The walk stops at the outer button, so a button inside another keeps its own state. Panels
    // are passed through, and a menu is switched as a whole.
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_FALSE(deep->isEnabled());
    EXPECT_FALSE(menu->isEnabled());

    PUI::of_set_buttons_enabled(root.get());
    EXPECT_TRUE(outer->isEnabled());
    EXPECT_TRUE(deep->isEnabled());
    EXPECT_TRUE(menu->isEnabled());
}

TEST_F(PUITest, CreateDialogCentresTheLayoutAtItsScale) {
    Node* layer = runLayer();
    Node* node = PUI::of_create_dialog(layer, "csb/core_dialog.csb", 3, 0.5f, -1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), layer);
    EXPECT_EQ(node->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
    // Centring uses the unscaled layout size of 300 by 200 on the 1080 by 1920 screen, which gives
    // (390, 860) even though the scale is 0.5.
    EXPECT_FLOAT_EQ(node->getPositionX(), (1080 - 300) / 2.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), (1920 - 200) / 2.0f);
    EXPECT_EQ(PUI::of_create_dialog(layer, "csb/none.csb", 3, 1, -1), nullptr);
    EXPECT_EQ(PUI::of_create_dialog(nullptr, "csb/core_dialog.csb", 3, 1, -1), nullptr);
}

TEST_F(PUITest, CreateDialogEndFrameChoosesHowFarTheTimelinePlays) {
    Node* layer = runLayer();
    // An end frame of -1 plays the whole timeline, 0 stays at the first frame and 30 stops there.
    // The opacities 240, 0 and 120 show where each one came to rest.
    Node* whole = PUI::of_create_dialog(layer, "csb/core_dialog.csb", 1, 1, -1);
    Node* first = PUI::of_create_dialog(layer, "csb/core_dialog.csb", 1, 1, 0);
    Node* half = PUI::of_create_dialog(layer, "csb/core_dialog.csb", 1, 1, 30);
    testsupport::stepSeconds(1.5);
    EXPECT_EQ(PUI::of_find_by_name(whole, "node_fade")->getOpacity(), 240);
    EXPECT_EQ(PUI::of_find_by_name(first, "node_fade")->getOpacity(), 0);
    EXPECT_EQ(PUI::of_find_by_name(half, "node_fade")->getOpacity(), 120);
}

TEST_F(PUITest, CreateDialogCallbackRunsAtTheEndFrameButNeverForANegativeOne) {
    Node* layer = runLayer();
    int at_end = 0, never = 0;
    PUI::of_create_dialog(layer, "csb/core_dialog.csb", 1, 1, 30, [&] { ++at_end; });
    PUI::of_create_dialog(layer, "csb/core_dialog.csb", 1, 1, -1, [&] { ++never; });
    // Checked once before frame 30 is reached and once long after, so a callback that ran too
    // early or more than once would be noticed.
    testsupport::stepSeconds(0.4);
    EXPECT_EQ(at_end, 0);
    testsupport::stepSeconds(2);
    EXPECT_EQ(at_end, 1);
    EXPECT_EQ(never, 0);
}

TEST_F(PUITest, MovieOnceLeavesItsParentAtTheEndRetainStays) {
    Node* layer = runLayer();
    // The RefPtr keeps the movie alive after it leaves the layer; without it the later getParent
    // call could touch a freed node.
    plat::RefPtr<Node> once(PUI::of_create_movie_by_csb_once(layer, "csb/core_dialog.csb", 5, 6, 2, 1));
    plat::RefPtr<Node> kept(PUI::of_create_movie_by_csb_retain(layer, "csb/core_dialog.csb", 5, 6, 2, 1));
    ASSERT_TRUE(once && kept);
    EXPECT_EQ(once->getPosition(), Vec2(5, 6));
    testsupport::stepSeconds(0.5);
    EXPECT_EQ(once->getParent(), layer);
    testsupport::stepSeconds(1);
    EXPECT_EQ(once->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), layer);
    EXPECT_EQ(PUI::of_find_by_name(kept.get(), "node_fade")->getOpacity(), 240);
    EXPECT_EQ(PUI::of_create_movie_by_csb_once(nullptr, "csb/core_dialog.csb", 0, 0, 0, 1), nullptr);
}

TEST_F(PUITest, MessageTopShowsOnlyTheNamedMessageAndGoesAway) {
    Node* layer = runLayer();
    plat::RefPtr<Node> panel(PUI::of_create_message_top(layer, "text_tryusemagic"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(panel->getPosition(), Vec2(0, layer->getContentSize().height));
    // The panel is 540 wide and is stretched to the 1080 screen width, so the scale is 2. Its
    // anchor at the top left lets it hang from the top edge of the layer.
    EXPECT_FLOAT_EQ(panel->getScale(), 1080.0f / 540);
    EXPECT_EQ(panel->getLocalZOrder(), 9999);
    EXPECT_TRUE(PUI::of_find_by_name(panel.get(), "text_tryusemagic")->isVisible());
    EXPECT_FALSE(PUI::of_find_by_name(panel.get(), "text_other")->isVisible());
    EXPECT_FALSE(PUI::of_find_by_name(panel.get(), "text_third")->isVisible());
    testsupport::stepSeconds(1);
    EXPECT_EQ(panel->getParent(), nullptr);

    // An unknown name leaves every message hidden, and the panel is still created.
    plat::RefPtr<Node> none(PUI::of_create_message_top(layer, "no_such_message"));
    for (Node* child : PUI::of_find_by_name(none.get(), "node_message")->getChildren()) {
        EXPECT_FALSE(child->isVisible()) << child->getName();
    }
}

// A layout without a timeline has no last frame to wait for: the play-once
// movies and the message panel go at the next frame, a dialog's callback runs then.
TEST_F(PUITest, WithoutATimelineOnceMoviesAndMessagesGoAndCallbacksRun) {
    testsupport::TempDir assets;
    assets.write("csb/csb_ui_1080/panel_message_show.json",
                 R"({"root": {"type": "Node", "name": "panel_message_show", "size": [540, 200], "children": [)"
                 R"({"type": "Node", "name": "node_message", "children": [{"type": "Node", "name": "text_a"}]}]}})");
    // Makes a message panel without a timeline available, since of_create_message_top chooses its
    // own layout and cannot be handed another one.
    plat::FileUtils::getInstance()->addSearchPath(assets.path(), true);
    Node* layer = runLayer();
    int called = 0;
    plat::RefPtr<Node> once(PUI::of_create_movie_by_csb_once(layer, "csb/core_plain.csb", 5, 6, 2, 1));
    plat::RefPtr<Node> centred(PUI::of_create_center_movie_by_csb_once(layer, "csb/core_plain.csb", 1, 2));
    plat::RefPtr<Node> message(PUI::of_create_message_top(layer, "text_a"));
    plat::RefPtr<Node> kept(PUI::of_create_movie_by_csb_retain(layer, "csb/core_plain.csb", 5, 6, 2, 1));
    plat::RefPtr<Node> dialog(PUI::of_create_dialog(layer, "csb/core_plain.csb", 1, 1, 30, [&] { ++called; }));
    ASSERT_TRUE(once && centred && message && kept && dialog);
    EXPECT_EQ(once->getParent(), layer);
    testsupport::stepFrames(2);
    EXPECT_EQ(once->getParent(), nullptr);
    EXPECT_EQ(centred->getParent(), nullptr);
    EXPECT_EQ(message->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), layer);
    EXPECT_EQ(dialog->getParent(), layer);
    EXPECT_EQ(called, 1);
    // A further second shows that the callback does not run again on later frames.
    testsupport::stepSeconds(1);
    EXPECT_EQ(called, 1);
}

TEST_F(PUITest, ClipEffectBoxAndSweepTime) {
    struct Case {
        int direction;
        double before, after;  // seconds: still growing, grown
    };
    // The two sweeps take different times: direction 1 is still growing at 0.9 s and done by 1.05
    // s, direction 2 still growing at 2.0 s and done by 2.12 s.
    for (const Case& c : {Case{1, 0.9, 1.05}, Case{2, 2.0, 2.12}}) {
        Node* layer = runLayer();
        Node* node = Node::create();
        node->setContentSize(plat::Size(1000, 100));
        Node* box = PUI::of_create_clip_effect_by_node(node, c.direction, 0);
        ASSERT_NE(box, nullptr);
        layer->addChild(box);
        // The box reaches 20 beyond the node on each side, so 1000 by 100 becomes 1040 by 140. It
        // sits at (-20, -20) and the node at (20, 20) inside it, which leaves the node where it
        // was on screen.
        EXPECT_EQ(box->getPosition(), Vec2(-20, -20));
        EXPECT_EQ(node->getParent(), box);
        EXPECT_EQ(node->getPosition(), Vec2(20, 20));
        plat::ClippingNode* clipper = nullptr;
        for (Node* child : box->getChildren()) {
            if (auto* cn = dynamic_cast<plat::ClippingNode*>(child)) clipper = cn;
        }
        ASSERT_NE(clipper, nullptr);
        EXPECT_EQ(clipper->getStencil(), node);
        EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.5f);
        EXPECT_EQ(clipper->getContentSize(), plat::Size(1040, 140));

        testsupport::stepSeconds(c.before);
        const plat::Size growing = box->getContentSize();
        // Direction 2 grows in height and direction 1 in width, so each case checks the side that
        // moves.
        EXPECT_TRUE(c.direction == 2 ? growing.height < 140 : growing.width < 1040) << c.direction;
        testsupport::stepSeconds(c.after - c.before);
        EXPECT_EQ(box->getContentSize(), plat::Size(1040, 140)) << c.direction;
        // Clears the director so that the second case starts with a fresh scene.
        plat::Director::getInstance()->reset();
    }
}

TEST_F(PUITest, ShakeCyclesReturnToTheStart) {
    Node* layer = runLayer();
    Node* node = Node::create();
    node->setPosition(100, 200);
    layer->addChild(node);
    plat::ActionInterval* shake = PUI::create_shake(0.5f, 4, 2);
    EXPECT_FLOAT_EQ(shake->getDuration(), 0.5f);
    node->runAction(shake);
    testsupport::stepFrames(4);  // 1/15 s, past the first move of 1/16 s
    const Vec2 off = node->getPosition() - Vec2(100, 200);
    // Four frames are about 0.067 s and the first move ends at 0.0625 s, so the second move is
    // already about 7 percent under way. The factor 0.9 allows for that short way back.
    EXPECT_GE(off.x, 2.0f * 0.9f);
    EXPECT_LT(off.x, 6.0f);
    testsupport::stepSeconds(0.5);
    // Both cycles are over by now, so the node must stand where it began; drift would add up with
    // repeated shakes.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 200, 1e-3);

    plat::ActionInterval* single = PUI::create_shake(1.0f, 3, 1);
    EXPECT_FLOAT_EQ(single->getDuration(), 1.0f);
}

TEST_F(PUITest, ScaleParticleSpeedsUpOnlyWhenGrowing) {
    struct Case {
        float factor, size, speed, gravity_x;
    };
    // At factor 0.5 the sizes and gravity halve but the speed stays at 30. At factor 2 the speed
    // doubles to 60 as well. The speed variance starts at a fifth of the speed and must keep that
    // ratio.
    for (const Case& c : {Case{0.5f, 5, 30, 4}, Case{2, 20, 60, 8}}) {
        plat::RefPtr<plat::ParticleSystem> p(plat::ParticleSystemQuad::create());
        p->setStartSize(10);
        p->setStartSizeVar(2);
        p->setEndSize(10);
        p->setEndSizeVar(2);
        p->setSpeed(30);
        p->setSpeedVar(6);
        p->setGravity(Vec2(4, -4));
        EXPECT_EQ(PUI::of_scale_particle(p.get(), c.factor), p.get());
        EXPECT_FLOAT_EQ(p->getStartSize(), c.size);
        EXPECT_FLOAT_EQ(p->getStartSizeVar(), 2 * c.factor);
        EXPECT_FLOAT_EQ(p->getEndSize(), c.size);
        EXPECT_FLOAT_EQ(p->getEndSizeVar(), 2 * c.factor);
        EXPECT_FLOAT_EQ(p->getSpeed(), c.speed);
        EXPECT_FLOAT_EQ(p->getSpeedVar(), c.speed / 5);
        EXPECT_EQ(p->getGravity(), Vec2(c.gravity_x, -c.gravity_x));
    }
}

TEST_F(PUITest, RemoveParticlesCapsAndHidesSystemsBelowTheNode) {
    auto* near = plat::ParticleSystemQuad::createWithTotalParticles(50);
    auto* far = plat::ParticleSystemQuad::createWithTotalParticles(2);
    plat::RefPtr<Node> root(named("root", {near, named("holder", {far})}));
    PUI::of_remove_particles(root.get());
    // The cap is 3: a system of 50 comes down to it, while one of 2 is not raised. The second
    // system sits one level deeper, so the walk has to go below direct children.
    EXPECT_EQ(near->getTotalParticles(), 3);
    EXPECT_EQ(far->getTotalParticles(), 2);
    EXPECT_FALSE(near->isVisible());
    EXPECT_FALSE(far->isVisible());
}

}  // namespace
