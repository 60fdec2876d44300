/*
 * Puts up and drives the manager's overlays: a loading curtain, an award panel, a hopping glow on
 * buttons, a press effect and the blur shader state. Nodes are not kept in members. They are found
 * again by name under a parent or the running scene, and running actions by tag, so the name and
 * tag constants tie the methods together. The curtain goes up in one of three modes, and
 * of_play_loading_disappear later takes over its timeline to open it. The award panel is built
 * once per parent and after that only shown or hidden.
 */
#include "Routes.h"

#include <cmath>
#include <cstdlib>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLProgram.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

using plat::Node;

namespace {

const char* const kLoadingLayout = "csb/csb_ui_1080/effect_node_loading_new.csb";
const char* const kLoadingName = "csb_leaves_loading_gaming";
constexpr int kLoadingZ = 2000;
// of_play_loading_disappear finds the running timeline by this tag, so no other action on the
// overlay may use the same value.
constexpr int kLoadingTimelineTag = 20010;
// The frame where the overlay's timeline is split: mode 1 plays 0 to 50, mode 2 and
// of_play_loading_disappear play from 50 to the end, and other modes hold still at 50.
constexpr int kLoadingCoveredFrame = 50;
constexpr float kLoadingCloseLimit = 5.0f;

const char* const kAwardPanelLayout = "csb/csb_ui_1080/pub_node_award_help_info_panel.csb";
const char* const kAwardOneLayout = "csb/csb_ui_1080/pub_node_award_one_little.csb";
const char* const kAwardPanelName = "csbnode_help_info_current";

const char* const kAlertName = "sp_alert_red_effect";
constexpr int kAlertActionTag = 920018;

constexpr float kPressScale = 0.93f;

// Scales of the two nodes of the button being pressed (one button at a time).
plat::Vec2 s_pressed_scale_first(1, 1);
plat::Vec2 s_pressed_scale_second(1, 1);

// Removes the node; it lives to the end of the frame.
void remove_from_scene(Node* node) {
    // The callback set in remove_at_last_frame runs inside an action of this same node. Without
    // the extra reference, the removal could free the node while its action is still on the call
    // stack.
    node->retain();
    node->autorelease();
    node->removeFromParentAndCleanup(true);
}

void remove_at_last_frame(plat::ActionTimeline* timeline, Node* node) {
    timeline->setLastFrameCallFunc([node]() { remove_from_scene(node); });
}

// An empty name means the caller has no such node, so the result is null without a search;
// restore_scale accepts that null.
Node* find_or_null(Node* root, const std::string& name) {
    return name.empty() ? nullptr : PUI::of_find_by_name(root, name);
}

void restore_scale(Node* node, const plat::Vec2& scale) {
    if (node) node->setScale(scale.x, scale.y);
}

}  // namespace

Node* ReduzManager::of_play_loading_layer(Node* parent, int mode) {
    static const char* const kHelpPictures[] = {"help/loading_icon1.png", "help/loading_icon2.png",
                                                "help/loading_icon3.png", "help/loading_icon4.png",
                                                "help/loading_icon5.png"};
    // The choice stays in loading_picture, so an overlay put up later in another mode shows the
    // same picture as the mode 1 overlay before it. This comes before the parent check, so a null
    // parent still picks a picture.
    if (mode == 1 || loading_picture.empty()) loading_picture = kHelpPictures[std::rand() % 5];
    if (!parent) return nullptr;

    Node* overlay = plat::LayoutLoader::createNode(kLoadingLayout);
    if (!overlay) return nullptr;
    of_set_ui_by_country(overlay);
    overlay->setScale(dialog_scale);
    overlay->setPosition(visible_size.width / 2, visible_size.height / 2);
    overlay->setLocalZOrder(kLoadingZ);
    overlay->setName(kLoadingName);
    PUI::of_find_by_name_set_visible(overlay, "trans_language_loading", false);
    parent->addChild(overlay, kLoadingZ);

    Node* icon = PUI::of_find_by_name(overlay, "node_loading_icon");
    if (icon && plat::FileUtils::getInstance()->isFileExist(loading_picture)) {
        PUI::of_create_sprite_by_position(icon, 0, 0, loading_picture, 0);
    }

    if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(kLoadingLayout)) {
        timeline->setTag(kLoadingTimelineTag);
        overlay->runAction(timeline);
        if (mode == 1) {
            timeline->gotoFrameAndPlay(0, kLoadingCoveredFrame, false);
        } else if (mode == 2) {
            timeline->gotoFrameAndPlay(kLoadingCoveredFrame, false);
            remove_at_last_frame(timeline, overlay);
        } else {
            timeline->gotoFrameAndPause(kLoadingCoveredFrame);
        }
    }
    // A time limit for the covered state: if nothing opens the overlay within 5 seconds, it
    // removes itself. An earlier removal also stops the node's actions, so this one then does not
    // run.
    if (mode == 1) {
        overlay->runAction(
            plat::Sequence::create(plat::DelayTime::create(kLoadingCloseLimit), plat::RemoveSelf::create()));
    }
    play_sound("music/sound_ui_leaf_open.mp3");
    return overlay;
}

void ReduzManager::of_play_loading_disappear() {
    Node* scene = plat::Director::getInstance()->getRunningScene();
    Node* overlay = PUI::of_find_by_name(scene, kLoadingName);
    if (!overlay) return;
    auto* timeline = dynamic_cast<plat::ActionTimeline*>(overlay->getActionByTag(kLoadingTimelineTag));
    if (!timeline) {
        // Without its timeline the overlay cannot open: it goes at once.
        remove_from_scene(overlay);
        return;
    }
    timeline->gotoFrameAndPlay(kLoadingCoveredFrame, false);
    remove_at_last_frame(timeline, overlay);
}

bool ReduzManager::of_exists_loading_node() {
    return PUI::of_find_by_name(plat::Director::getInstance()->getRunningScene(), kLoadingName) != nullptr;
}

// Chooses the number of rows from the number of goods: up to 3 go in one row, 4 or more in two.
// Without magic the count is 0, which gives one row.
Node* ReduzManager::of_create_award_help_info(Node* parent, const std::string& award, bool show) {
    const size_t goods = magic ? magic->of_parse_award_string(award).size() : 0;
    return of_create_award_help_info(parent, award, show, goods < 4 ? 1 : 2);
}

// An existing panel is reused with its contents as they are, so award and rows matter only when
// the panel is first built. Hiding when no panel exists builds nothing and returns null.
Node* ReduzManager::of_create_award_help_info(Node* parent, const std::string& award, bool show, int rows) {
    if (!parent) return nullptr;
    if (Node* existing = PUI::of_find_by_name(parent, kAwardPanelName)) {
        if (show) {
            existing->stopAllActions();
            existing->setVisible(true);
        } else {
            existing->setVisible(false);
        }
        return existing;
    }
    if (!show) return nullptr;
    Node* panel = plat::LayoutLoader::createNode(kAwardPanelLayout);
    if (!panel) return nullptr;
    of_set_ui_by_country(panel);
    panel->setName(kAwardPanelName);
    parent->addChild(panel);

    Node* frame = PUI::of_find_by_name(panel, "imageview_panel_award_frame");
    Node* gift0 = PUI::of_find_by_name(panel, "node_gift0");
    Node* gift1 = PUI::of_find_by_name(panel, "node_gift1");
    Node* gift2 = PUI::of_find_by_name(panel, "node_gift2");
    if (!frame || !gift0 || !gift1 || !gift2) return panel;

    // The three gift nodes serve as rulers: gift0 gives the first place and the scale, gift1 the
    // column step and gift2 the row step. Their values are copied here because removeAllChildren
    // below destroys them if they sit inside the frame.
    const float x0 = gift0->getPositionX();
    const float y0 = gift0->getPositionY();
    const float scale = gift0->getScaleX();
    const float dx = std::fabs(gift1->getPositionX() - x0);
    const float dy = std::fabs(gift2->getPositionY() - y0);

    const std::vector<struct_award_info> goods =
        magic ? magic->of_parse_award_string(award) : std::vector<struct_award_info>();
    const int n = static_cast<int>(goods.size());
    // Half rounded up, so the upper row takes the odd one: 5 goods give h = 3, with goods 0 to 2
    // above and 3 and 4 below. With x0 = 60 and dx = 100, the two-row frame is 2 * 60 + 100 * 2 =
    // 320 wide.
    const int h = (n + 1) / 2;
    const bool one_row = rows == 1;
    if (one_row) {
        frame->setContentSize(plat::Size(2 * x0 + dx * (n - 1), 170));
    } else {
        frame->setContentSize(plat::Size(2 * x0 + dx * (h - 1), 300));
    }
    frame->removeAllChildren();

    for (int i = 0; i < n; ++i) {
        Node* one = plat::LayoutLoader::createNode(kAwardOneLayout);
        // Places are worked out from i, so a good whose layout fails to load leaves a gap and the
        // others keep their places.
        if (!one) continue;
        of_set_ui_by_country(one);
        if (one_row || i < h) {
            one->setPosition(x0 + dx * i, y0 + (one_row ? 0 : dy));
        } else {
            one->setPosition(x0 + dx * (i - h), y0);
        }
        one->setScale(scale);
        frame->addChild(one);
        const struct_award_info& good = goods[static_cast<size_t>(i)];
        if (Node* icon = PUI::of_find_by_name(one, "node_icon")) {
            PUI::of_create_sprite_by_position(icon, 0, 0, good.of_get_award_png(), 0);
        }
        const std::string count = good.of_get_count_string();
        PUI::of_find_by_name_textbmfont_set_text(one, "label_count", good.is_minute != 0 ? count : "x" + count);
    }
    return panel;
}

void ReduzManager::of_remove_all_unsed_texture2d(Node* node) {
    // The children go first, because a texture still held by a sprite counts as used and would
    // stay in the cache.
    if (node) node->removeAllChildren();
    plat::TextureCache::getInstance()->removeUnusedTextures();
}

void ReduzManager::of_play_button_alert_effect(Node* node, bool on, const std::string& key, int64_t interval) {
    if (!node) return;
    if (!on) {
        PUI::of_find_by_name_set_visible(node, kAlertName, false);
        return;
    }
    // Limits how often the glow may start for one key; a zero interval or an empty key means no
    // limit. With interval 100 and a stamp of 1000, a call at 1050 hides the glow, while a call at
    // 1100 passes and becomes the new stamp.
    if (interval > 0 && !key.empty()) {
        const std::string stamp_file = "button_alert_time_" + key;
        const int64_t stamp = read_time(PF::read_string(stamp_file), "ReduzManager: " + stamp_file);
        const int64_t now = plat::Clock::now();
        if (now - stamp < interval) {
            PUI::of_find_by_name_set_visible(node, kAlertName, false);
            return;
        }
        PF::save_string(stamp_file, PF::tostring(static_cast<long long>(now)));
    }
    Node* glow = PUI::of_find_by_name(node, kAlertName);
    if (!glow) return;
    glow->setVisible(true);
    // Switching off only hides the glow and leaves its action in place. Finding that action here
    // prevents a second loop on top of it, and prevents sx and sy from being read in the middle of
    // a squash.
    if (glow->getActionByTag(kAlertActionTag)) return;
    const float sx = glow->getScaleX();
    const float sy = glow->getScaleY();
    const float height = glow->getContentSize().height * sy * 0.8f;
    // The jump ends at the glow's own position, so it hops on the spot. The scale steps last 0.25
    // + 0.25 + 0.1 = 0.6 s, longer than the 0.5 s jump, so one round with its pause takes 1.6 s.
    // Ending on sx and sy keeps the size from drifting between rounds.
    auto* hop = plat::Spawn::create(
        plat::JumpTo::create(0.5f, glow->getPosition(), height, 1),
        plat::Sequence::create(plat::ScaleTo::create(0.25f, sx * 0.8f, sy * 1.2f),
                               plat::ScaleTo::create(0.25f, sx * 1.2f, sy * 0.8f),
                               plat::ScaleTo::create(0.1f, sx, sy)));
    auto* action = plat::RepeatForever::create(plat::Sequence::create(hop, plat::DelayTime::create(1.0f)));
    action->setTag(kAlertActionTag);
    glow->runAction(action);
}

void ReduzManager::of_set_button_touch_effect(Node* root, const std::string& button, const std::string& first,
                                              const std::string& second) {
    auto* target = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(root, button));
    if (!target) return;
    // The names are captured by value and looked up again at each touch. root is captured as a
    // plain pointer, so it must stay alive for as long as the button can send touches.
    target->addTouchEventListener([this, root, button, first, second](plat::Ref* sender,
                                                                     plat::ui::Widget::TouchEventType event) {
        on_touch_button_effect(sender, event, root, button, first, second);
    });
}

void ReduzManager::on_touch_button_effect(plat::Ref* sender, plat::ui::TouchEventType event, Node* root,
                                          const std::string& button, const std::string& first,
                                          const std::string& second) {
    if (!root) return;
    Node* n1 = find_or_null(root, first);
    Node* n2 = find_or_null(root, second);
    using Type = plat::ui::Widget::TouchEventType;
    switch (event) {
        case Type::BEGAN:
            // Reset first, so that a node missing now does not leave behind the scale of the
            // button pressed before.
            s_pressed_scale_first = plat::Vec2(1, 1);
            s_pressed_scale_second = plat::Vec2(1, 1);
            if (n1) {
                s_pressed_scale_first = plat::Vec2(n1->getScaleX(), n1->getScaleY());
                n1->setScale(n1->getScaleX() * kPressScale, n1->getScaleY() * kPressScale);
            }
            if (n2) {
                s_pressed_scale_second = plat::Vec2(n2->getScaleX(), n2->getScaleY());
                n2->setScale(n2->getScaleX() * kPressScale, n2->getScaleY() * kPressScale);
            }
            break;
        case Type::MOVED: {
            Node* pressed = PUI::of_find_by_name(root, button);
            auto* widget = dynamic_cast<plat::ui::Widget*>(sender);
            if (!pressed || !widget) break;
            const plat::Vec2 origin = pressed->convertToWorldSpace(plat::Vec2(0, 0));
            const plat::Size size = pressed->getContentSize();
            const plat::Vec2 at = widget->getTouchMovePosition();
            // Points on the edge count as inside: with origin x 100 and width 80, a touch at 180
            // keeps the press and one at 181 ends it. Sliding back in does not shrink the nodes
            // again, since only BEGAN does that.
            if (at.x < origin.x || at.y < origin.y || at.x > origin.x + size.width || at.y > origin.y + size.height) {
                restore_scale(n1, s_pressed_scale_first);
                restore_scale(n2, s_pressed_scale_second);
            }
            break;
        }
        case Type::ENDED:
        case Type::CANCELED:
            restore_scale(n1, s_pressed_scale_first);
            restore_scale(n2, s_pressed_scale_second);
            break;
    }
}

namespace {

// The blur program state of the manager, built from "pub_shader/example_Blur.fsh".
struct BlurShaderKeeper : ReduzManager::ShaderKeeper {
    // Builds the new state completely before touching the old one, so if the program or its state
    // cannot be made, m.blur_program stays as it was.
    void load(ReduzManager& m) override {
        const std::string fragment = plat::FileUtils::getInstance()->getStringFromFile("pub_shader/example_Blur.fsh");
        plat::GLProgram* program = plat::GLProgram::createWithByteArrays(
            plat::GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, fragment.c_str());
        if (!program) return;
        plat::GLProgramState* state = plat::GLProgramState::getOrCreateWithGLProgram(program);
        if (!state) return;
        state->setUniformVec2("resolution", plat::Vec2(200.0f, 200.0f));
        state->setUniformFloat("blurRadius", 1.0f);
        state->setUniformFloat("sampleNum", 3.0f);
        // The manager owns one reference, taken here and given back in drop. Taking it before drop
        // keeps the state alive even if it is the very one that drop releases.
        state->retain();
        drop(m);
        m.blur_program = state;
    }
    void drop(ReduzManager& m) override {
        if (m.blur_program) m.blur_program->release();
        m.blur_program = nullptr;
    }
};

BlurShaderKeeper blur_shader_keeper;

}  // namespace

// Hands out the address of a file-level object that lives as long as the program, so the caller
// must not delete it.
ReduzManager::ShaderKeeper* screens_shader_keeper() { return &blur_shader_keeper; }
