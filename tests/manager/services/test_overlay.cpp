/*
 * Checks the visual helpers of the manager on a running scene: the loading overlay, the award
 * preview panel, texture cleanup, the glow on a button and the press effect. Tests call the
 * manager, let time pass by stepping frames or send touches through the view, and then look up
 * nodes by name to read their state. The second argument of of_play_loading_layer selects the
 * behaviour: 1 closes and later removes itself, 2 opens and removes itself, 3 stays covered until
 * told to open. Two fixtures build on the overlay fixture and add the nodes their effects need.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/services/ServicesTest.h"

using plat::Node;

namespace {

// The names a draw can produce. The draw is random, so tests check for membership in this list and
// not for one fixed picture.
const std::vector<std::string> kHelpPictures = {"help/loading_icon1.png", "help/loading_icon2.png",
                                                "help/loading_icon3.png", "help/loading_icon4.png",
                                                "help/loading_icon5.png"};

// Reads a real small PNG in binary mode, so that files written with these bytes can be decoded
// into sprites.
std::string pngBytes() {
    std::ifstream png(std::string(FW_SOURCE_DIR) + "/tests/data/platform/rgba_4x2.png", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
}

class OverlayTest : public ServicesTest {
protected:
    // Searches the scene anew at each call and gives null once the overlay is gone, which is how
    // the tests observe its removal.
    Node* overlay() { return PUI::of_find_by_name(scene(), "csb_leaves_loading_gaming"); }

    // Gives null when no action with this tag runs on the node or when it is not a timeline.
    static plat::ActionTimeline* timelineOf(Node* node) {
        return dynamic_cast<plat::ActionTimeline*>(node->getActionByTag(20010));
    }

    // Tests that skip this have no picture files to find, and the missing picture test relies on
    // that.
    void addHelpPictures() {
        for (const std::string& p : kHelpPictures) writableDir().write(p, pngBytes());
        plat::FileUtils::getInstance()->addSearchPath(writablePath(), true);
    }
};

TEST_F(OverlayTest, OverlayCoversTheSceneAboveEverything) {
    // Differs from the 0.5625 set by the fixture, so the check proves that the scale is read from
    // the manager at the time of the call.
    g->dialog_scale = 0.75f;
    Node* node = g->of_play_loading_layer(scene(), 3);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, overlay());
    EXPECT_EQ(node->getParent(), scene());
    EXPECT_EQ(node->getLocalZOrder(), 2000);
    EXPECT_FLOAT_EQ(node->getScale(), 0.75f);
    EXPECT_EQ(node->getPosition(), plat::Vec2(540, 960));
    Node* text = PUI::of_find_by_name(node, "trans_language_loading");
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isVisible());
    const auto& log = plat::AudioEngine::getInstance()->getLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().file, "music/sound_ui_leaf_open.mp3");
    EXPECT_TRUE(g->of_exists_loading_node());
}

TEST_F(OverlayTest, ClosingDrawsAPictureThatTheArrivingSceneKeeps) {
    addHelpPictures();
    // Not one of the five names, so finding a listed name afterwards proves that closing made a
    // new draw.
    g->loading_picture = "help/old.png";
    Node* closing = g->of_play_loading_layer(scene(), 1);
    ASSERT_NE(closing, nullptr);
    const std::string drawn = g->loading_picture;
    EXPECT_NE(std::find(kHelpPictures.begin(), kHelpPictures.end(), drawn), kHelpPictures.end());

    Node* arriving = g->of_play_loading_layer(scene(), 3);
    EXPECT_EQ(g->loading_picture, drawn);
    // Searched under the second overlay and not under the scene, where the node of the first one
    // could be found instead.
    Node* icon = PUI::of_find_by_name(arriving, "node_loading_icon");
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<plat::Sprite*>(icon->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getResourceName(), drawn);

    // Without a picture yet, a waiting overlay draws one too.
    g->loading_picture.clear();
    g->of_play_loading_layer(scene(), 3);
    EXPECT_NE(std::find(kHelpPictures.begin(), kHelpPictures.end(), g->loading_picture), kHelpPictures.end());
}

TEST_F(OverlayTest, MissingHelpPictureLeavesTheIconEmpty) {
    Node* node = g->of_play_loading_layer(scene(), 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(PUI::of_find_by_name(node, "node_loading_icon")->getChildrenCount(), 0u);
}

TEST_F(OverlayTest, ClosingStopsCoveredAndRemovesItselfAfterFiveSeconds) {
    Node* node = g->of_play_loading_layer(scene(), 1);
    // Holds a reference, so node stays valid for the timeline checks even if the overlay left the
    // scene too early.
    plat::RefPtr<Node> kept(node);
    testsupport::stepSeconds(1.0);
    ASSERT_NE(timelineOf(node), nullptr);
    // Frame 50 is the covered position: the timeline has stopped there and the overlay just waits.
    EXPECT_EQ(timelineOf(node)->getCurrentFrame(), 50);
    EXPECT_FALSE(timelineOf(node)->isPlaying());
    // Total time is now 4.8 s, and 5.1 s after the next step, so the two checks enclose the
    // removal at five seconds.
    testsupport::stepSeconds(3.8);
    EXPECT_NE(overlay(), nullptr);
    testsupport::stepSeconds(0.3);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(g->of_exists_loading_node());
}

TEST_F(OverlayTest, WaitingOverlayOpensOnlyWhenAsked) {
    Node* node = g->of_play_loading_layer(scene(), 3);
    // Twice the lifetime of a closing overlay, which shows that kind 3 has no timer of its own.
    testsupport::stepSeconds(10);
    ASSERT_EQ(overlay(), node);
    EXPECT_EQ(timelineOf(node)->getCurrentFrame(), 50);

    g->of_play_loading_disappear();
    // Opening takes between 0.5 s and 0.9 s, the same window in which an overlay of kind 2 ends by
    // itself.
    testsupport::stepSeconds(0.5);
    EXPECT_NE(overlay(), nullptr);
    testsupport::stepSeconds(0.4);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(OverlayTest, OpeningOverlayRemovesItselfAtItsEnd) {
    g->of_play_loading_layer(scene(), 2);
    testsupport::stepSeconds(0.5);
    EXPECT_NE(overlay(), nullptr);
    testsupport::stepSeconds(0.4);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(OverlayTest, DisappearWithoutOverlayDoesNothing) {
    Node* other = Node::create();
    scene()->addChild(other);
    g->of_play_loading_disappear();
    testsupport::stepFrames(2);
    EXPECT_EQ(other->getParent(), scene());
    // Without a scene no overlay can be attached, and the caller gets null back.
    EXPECT_EQ(g->of_play_loading_layer(nullptr, 1), nullptr);
}

TEST_F(OverlayTest, AwardPreviewLaysGoodsOutInOneOrTwoRows) {
    struct Good {
        float x, y;
        std::string label;
    };
    struct Case {
        const char* award;
        plat::Size frame;
        std::vector<Good> goods;
    };
    // Up to three goods fit in one row; more are split over two, the upper row taking the extra
    // one. Columns are 150 apart from x = 85 and the upper row is 130 higher. The width is 20 +
    // 150 per column: five goods need three columns, so 470, and four need two, so 320. An unknown
    // good is skipped, which leaves a width of 20 and the height of one row.
    const Case cases[] = {
        {"coin_little,100;hammer,1;bomb,2",
         plat::Size(470, 170),
         {{85, 85, "x100"}, {235, 85, "x1"}, {385, 85, "x2"}}},
        {"coin_little,100;hammer,1;bomb,2;same,3;life_unlimited,30m",
         plat::Size(470, 300),
         {{85, 215, "x100"}, {235, 215, "x1"}, {385, 215, "x2"}, {85, 85, "x3"}, {235, 85, "30M"}}},
        {"coin_little,100;hammer,1;bomb,2;same,3",
         plat::Size(320, 300),
         {{85, 215, "x100"}, {235, 215, "x1"}, {85, 85, "x2"}, {235, 85, "x3"}}},
        {"unknown_good,1", plat::Size(20, 170), {}},
    };
    for (const Case& c : cases) {
        // Every case needs a fresh holder, because a holder that already has a panel would get the
        // old one back with its first goods.
        Node* holder = Node::create();
        scene()->addChild(holder);
        Node* panel = g->of_create_award_help_info(holder, c.award, true);
        ASSERT_NE(panel, nullptr) << c.award;
        EXPECT_EQ(panel->getName(), "csbnode_help_info_current");
        EXPECT_EQ(panel->getParent(), holder);
        Node* frame = PUI::of_find_by_name(panel, "imageview_panel_award_frame");
        EXPECT_EQ(frame->getContentSize(), c.frame) << c.award;
        ASSERT_EQ(frame->getChildrenCount(), c.goods.size()) << c.award;
        for (size_t i = 0; i < c.goods.size(); ++i) {
            Node* one = frame->getChildren()[i];
            EXPECT_EQ(one->getPosition(), plat::Vec2(c.goods[i].x, c.goods[i].y)) << c.award << " #" << i;
            EXPECT_FLOAT_EQ(one->getScaleX(), 0.8f);
            auto* label = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(one, "label_count"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), c.goods[i].label) << c.award << " #" << i;
        }
    }
}

TEST_F(OverlayTest, AwardPreviewIsShownAndHiddenAgainWithItsFirstGoods) {
    Node* holder = Node::create();
    scene()->addChild(holder);
    // Hiding a panel that was never made must not create one.
    EXPECT_EQ(g->of_create_award_help_info(holder, "hammer,1", false), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 0u);

    Node* panel = g->of_create_award_help_info(holder, "hammer,1", true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(g->of_create_award_help_info(holder, "hammer,1", false), panel);
    EXPECT_FALSE(panel->isVisible());
    // Showing again only turns visibility on: the three goods asked for here are ignored and the
    // panel keeps its single hammer.
    EXPECT_EQ(g->of_create_award_help_info(holder, "coin_little,5;bomb,1;same,1", true), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(PUI::of_find_by_name(panel, "imageview_panel_award_frame")->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(g->of_create_award_help_info(nullptr, "hammer,1", true), nullptr);
}

TEST_F(OverlayTest, UnusedTexturesAreDroppedWithTheNodes) {
    // write returns the full path, which also serves as the cache key in the lookups below.
    const std::string path = writableDir().write("pic/unused.png", pngBytes());
    Node* holder = Node::create();
    scene()->addChild(holder);
    holder->addChild(plat::Sprite::create(path));
    testsupport::stepFrames(1);
    ASSERT_NE(plat::TextureCache::getInstance()->getTextureForKey(path), nullptr);
    // The sprite is using the texture, so the children have to be removed before the cache can
    // drop it as unused.
    g->of_remove_all_unsed_texture2d(holder);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(plat::TextureCache::getInstance()->getTextureForKey(path), nullptr);
}

class AlertTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        button_ = Node::create();
        scene()->addChild(button_);
        glow_ = plat::Sprite::create();
        // The manager finds the glow by this child name, while the tests pass only the button.
        glow_->setName("sp_alert_red_effect");
        glow_->setContentSize(plat::Size(40, 60));
        // The height of 60 and the y of 20 are the numbers that the hop test calculates with.
        glow_->setPosition(10, 20);
        glow_->setVisible(false);
        button_->addChild(glow_);
    }

    Node* button_ = nullptr;
    Node* glow_ = nullptr;
};

TEST_F(AlertTest, GlowHopsAndSquashesOnItsPlace) {
    // An empty key and an interval of 0 switch the pacing off, so repeated calls are not held
    // back.
    g->of_play_button_alert_effect(button_, true, "", 0);
    EXPECT_TRUE(glow_->isVisible());
    ASSERT_NE(glow_->getActionByTag(920018), nullptr);
    // Asking again while the glow runs must not stack a second action, which would add up the
    // movement.
    g->of_play_button_alert_effect(button_, true, "", 0);
    EXPECT_EQ(glow_->getNumberOfRunningActions(), 1u);

    testsupport::stepSeconds(0.25);
    // The top of the hop is 0.8 of the glow's height above its place: 20 + 48 = 68. The node is
    // narrow and tall there, at 0.8 by 1.2.
    EXPECT_NEAR(glow_->getPositionY(), 20 + 60 * 0.8, 0.5);
    EXPECT_NEAR(glow_->getScaleX(), 0.8, 1e-3);
    EXPECT_NEAR(glow_->getScaleY(), 1.2, 1e-3);
    // At 0.6 s in total the glow is back at its own y and scale, so repeated hops do not drift.
    testsupport::stepSeconds(0.35);
    EXPECT_NEAR(glow_->getPositionY(), 20, 1e-3);
    EXPECT_NEAR(glow_->getScaleX(), 1.0, 1e-3);

    g->of_play_button_alert_effect(button_, false, "", 0);
    EXPECT_FALSE(glow_->isVisible());
}

TEST_F(AlertTest, PacedGlowShowsAtMostOncePerInterval) {
    const int64_t t = plat::Clock::now();
    g->of_play_button_alert_effect(button_, true, "shop", 600);
    EXPECT_TRUE(glow_->isVisible());
    EXPECT_EQ(PF::read_string("button_alert_time_shop"), PF::tostring(static_cast<long long>(t)));

    // One second short of the interval, the call hides the glow. It must leave the stamp alone: if
    // it moved to t + 599, the call one second later would be refused too.
    plat::Clock::advance(599);
    g->of_play_button_alert_effect(button_, true, "shop", 600);
    EXPECT_FALSE(glow_->isVisible());
    // Another key has its own stamp.
    g->of_play_button_alert_effect(button_, true, "pass", 600);
    EXPECT_TRUE(glow_->isVisible());

    plat::Clock::advance(1);
    // Exactly 600 s after the stamp is enough. The glow is already visible from the other key, so
    // the new stamp is what proves that this call was accepted.
    g->of_play_button_alert_effect(button_, true, "shop", 600);
    EXPECT_TRUE(glow_->isVisible());
    EXPECT_EQ(PF::read_string("button_alert_time_shop"), PF::tostring(static_cast<long long>(t + 600)));
    g->of_play_button_alert_effect(nullptr, true, "shop", 600);
}

class PressTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        root_ = Node::create();
        scene()->addChild(root_);
        button_ = plat::ui::Button::create();
        button_->setName("button_play");
        // Has to come before the size is set; otherwise the button would follow the size of its
        // content and the touch area would not be 200 by 100.
        button_->ignoreContentAdaptWithSize(false);
        button_->setContentSize(plat::Size(200, 100));
        // The button covers x from 440 to 640 and y from 910 to 1010, which decides which touch
        // points below are inside.
        button_->setPosition(540, 960);
        button_->setTouchEnabled(true);
        button_->addClickEventListener([this](plat::Ref*) { ++clicks_; });
        root_->addChild(button_);
        first_ = Node::create();
        first_->setName("sp_icon");
        root_->addChild(first_);
        second_ = Node::create();
        second_->setName("label_title");
        // A scale other than 1 shows whether the effect multiplies and restores the node's own
        // scale instead of writing fixed values.
        second_->setScale(0.8f);
        button_->addChild(second_);
        // Comes last because the button and both nodes are looked up by name below root_, and one
        // of them sits inside the button.
        g->of_set_button_touch_effect(root_, "button_play", "sp_icon", "label_title");
    }

    plat::GLView* view() { return plat::Director::getInstance()->getOpenGLView(); }

    Node* root_ = nullptr;
    plat::ui::Button* button_ = nullptr;
    Node* first_ = nullptr;
    Node* second_ = nullptr;
    int clicks_ = 0;
};

TEST_F(PressTest, PressShrinksBothNodesAndReleasePutsEachBack) {
    view()->handleTouchBegan(1, plat::Vec2(540, 960));
    EXPECT_FLOAT_EQ(first_->getScaleX(), 0.93f);
    // The factor 0.93 applies to the node's own scale: 0.8 * 0.93 = 0.744.
    EXPECT_FLOAT_EQ(second_->getScaleX(), 0.744f);
    EXPECT_FLOAT_EQ(second_->getScaleY(), 0.744f);
    // Still within the button, so the nodes stay small until the release.
    view()->handleTouchMoved(1, plat::Vec2(560, 980));
    EXPECT_FLOAT_EQ(first_->getScaleX(), 0.93f);
    view()->handleTouchEnded(1, plat::Vec2(560, 980));
    EXPECT_FLOAT_EQ(first_->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(second_->getScaleX(), 0.8f);
    // The effect listens for touches beside the click listener and must not swallow the click.
    EXPECT_EQ(clicks_, 1);
}

TEST_F(PressTest, LeavingTheButtonPutsTheNodesBack) {
    view()->handleTouchBegan(1, plat::Vec2(540, 960));
    // x = 700 is past the right edge at 640, so the nodes are restored before the finger is
    // lifted.
    view()->handleTouchMoved(1, plat::Vec2(700, 960));
    EXPECT_FLOAT_EQ(first_->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(second_->getScaleX(), 0.8f);
    // Back inside, nothing shrinks again.
    view()->handleTouchMoved(1, plat::Vec2(540, 960));
    EXPECT_FLOAT_EQ(first_->getScaleX(), 1.0f);
    view()->handleTouchCancelled(1, plat::Vec2(540, 960));
    EXPECT_FLOAT_EQ(second_->getScaleX(), 0.8f);
}

TEST_F(PressTest, EmptyNodeNamesAndUnknownButtonsAreSkipped) {
    // Setting the effect again replaces the one from SetUp. With one name empty and the other not
    // found, the press changes neither node.
    g->of_set_button_touch_effect(root_, "button_play", "", "sp_absent");
    view()->handleTouchBegan(1, plat::Vec2(540, 960));
    EXPECT_FLOAT_EQ(first_->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(second_->getScaleX(), 0.8f);
    view()->handleTouchEnded(1, plat::Vec2(540, 960));
    // This name belongs to a plain node and not a button, so nothing is attached; the next call
    // has no root to search.
    g->of_set_button_touch_effect(root_, "sp_icon", "sp_icon", "");
    g->of_set_button_touch_effect(nullptr, "button_play", "sp_icon", "");
    // Calls the handler directly with a null root, which must end without touching a node.
    g->on_touch_button_effect(button_, plat::ui::Widget::TouchEventType::BEGAN, nullptr, "button_play", "sp_icon", "");
    EXPECT_FLOAT_EQ(first_->getScaleX(), 1.0f);
}

}  // namespace
