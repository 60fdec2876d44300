/*
 * Shows one tutorial step and decides for each touch whether it passes through. The step is looked
 * up by id, and after half a second its spot is worked out in teach_root coordinates, which feed
 * both the drawing and the touch test. The touch listener works from the start; until the spot is
 * set it holds every touch. A touch that ends in the spot pushes the step's finish event to
 * StoryManager and closes the overlay.
 */
#include "story/StoryTeachDialog.h"

#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_home/teach/teach_area.csb";
const char kHand[] = "csb/csb_symbol/help_hand/hand_click.csb";
// The scheduled pulse finds the wave again by this name instead of keeping a pointer to it.
const char kRingName[] = "circle2";

// A sprite of the picture, or an empty one when the picture is missing,
// sized (2r, 2r).
plat::Sprite* ring_sprite(const std::string& picture, float radius) {
    plat::Sprite* s = plat::Sprite::create(picture);
    if (!s) s = plat::Sprite::create();
    s->setContentSize(plat::Size(2 * radius, 2 * radius));
    return s;
}

// Growth ends after 0.3 s and the fade after 0.33 s, both before the 0.5 s schedule in
// of_teach_area restarts them, so the wave rests unseen for about 0.17 s each round.
void pulse(plat::Node* ring) {
    ring->runAction(plat::Spawn::create(plat::ScaleTo::create(0.3f, 2.5f), plat::FadeOut::create(0.33f)));
}

}  // namespace

StoryTeachDialog* StoryTeachDialog::create() { return make_dialog<StoryTeachDialog>(nullptr, 0, nullptr); }

StoryTeachDialog::~StoryTeachDialog() = default;

void StoryTeachDialog::of_init_ui() {
    teach_root = PUI::of_create_dialog(this, kLayout, 0, g->dialog_scale, 60);
    g->of_set_ui_by_country(teach_root);
    // Back is taken while the overlay is open: no button answers it.
    of_add_key_listener("", [this](plat::ui::Button*) { on_click(); });

    const std::string step_id = g->dialog_argument;
    // The argument is shared through g, so it is cleared once taken and cannot reach the next
    // dialog.
    g->dialog_argument.clear();
    if (!step_id.empty()) teach_config = StoryManager::getInstance()->get_teach_area_config(step_id);
    if (teach_config.teach_step_id.empty() || !teach_root) {
        // No step to show: an overlay that waits for a spot it never shows
        // would hold every touch, so it goes.
        close_soon();
    } else {
        // The spot is worked out only after this delay, so teach_rect is still empty meanwhile and
        // touches are held.
        runAction(plat::Sequence::create(plat::DelayTime::create(0.5f),
                                         plat::CallFunc::create([this] { of_show_step(); })));
    }

    // The listener is added on the closing path too, so touches stay held until the overlay is
    // gone.
    teach_touch_listener = plat::EventListenerTouchOneByOne::create();
    teach_touch_listener->onTouchBegan = [this](plat::Touch* t, plat::Event* e) { return onTouchBegan(t, e); };
    teach_touch_listener->onTouchMoved = [this](plat::Touch* t, plat::Event* e) { onTouchMoved(t, e); };
    teach_touch_listener->onTouchEnded = [this](plat::Touch* t, plat::Event* e) { onTouchEnded(t, e); };
    plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(teach_touch_listener,
                                                                                               this);
}

void StoryTeachDialog::close_soon() {
    runAction(plat::CallFunc::create([this] { of_close_dialog(); }));
}

void StoryTeachDialog::of_show_step() {
    if (auto* back = dynamic_cast<plat::ui::Widget*>(PUI::of_find_by_name(teach_root, "panel_dialog_back"))) {
        back->setEnabled(false);
    }
    // This has to come before of_teach_area: it writes the click_point that the copy passed there
    // is drawn from.
    if (!of_teach_point(teach_config.teach_step_id)) {
        plat::logWarning("StoryTeachDialog: step %s has no spot; closed", teach_config.teach_step_id.c_str());
        of_close_dialog();
        return;
    }
    of_teach_area(teach_config);
}

// Each branch gives the lower left corner of a w by h rectangle. Terms with a or b follow the
// screen's lower left or upper right corner, while bare numbers stay fixed in the layout.
// Subtracting w / 2 or h / 2 centres the rectangle on that coordinate; without it the number is
// the edge itself.
bool StoryTeachDialog::of_teach_point(const std::string& id) {
    const float w = teach_config.click_size.width;
    const float h = teach_config.click_size.height;
    const plat::Vec2 a = teach_root->convertToNodeSpace(plat::Vec2(g->wide_margin, 0));
    const plat::Vec2 b = teach_root->convertToNodeSpace(plat::Vec2(g->visible_size.width, g->visible_size.height));
    plat::Vec2 corner;
    if (id == "teach_step_001") {
        // This spot moves with the game, so it is read from StoryManager and converted. With p at
        // (500, 300) and a 100 by 80 spot, the corner is (450, 278).
        const plat::Vec2 p = teach_root->convertToNodeSpace(StoryManager::getInstance()->teach_point);
        corner = plat::Vec2(p.x - w / 2, p.y - h / 2 + 18);
    } else if (id == "teach_step_002") {
        // A 200 by 100 spot gets corner (860, 183), which puts its centre at (960, 233).
        corner = plat::Vec2(960 - w / 2, 233 - h / 2);
    } else if (id == "teach_step_003") {
        corner = plat::Vec2(b.x - 140 - w / 2, a.y + 120 - h / 2);
    } else if (id == "teach_step_004") {
        corner = plat::Vec2(a.x + 25, a.y + 15);
    } else if (id == "teach_step_005") {
        corner = plat::Vec2(a.x + 535 - w / 2, 602 - h / 2);
    } else if (id == "teach_step_006") {
        corner = plat::Vec2(a.x + 245 - w / 2, 75);
    } else if (id == "teach_step_007") {
        corner = plat::Vec2(960 - w / 2, a.y + 70 - h / 2);
    } else if (id == "teach_step_008") {
        corner = plat::Vec2(960 - w / 2, 136 - h / 2);
    } else if (id == "teach_step_009") {
        corner = plat::Vec2(1165 - w / 2, 136 - h / 2);
    } else if (id == "teach_step_010") {
        corner = plat::Vec2(a.x + 383, a.y + 17);
    } else if (id == "teach_step_011") {
        corner = plat::Vec2(1320 - w / 2, 760 - h / 2);
    } else {
        return false;
    }
    // The drawn point and the touch rectangle are set together from one corner, so what the player
    // sees and what reacts stay aligned.
    teach_config.click_point = corner;
    teach_rect = plat::Rect(corner.x, corner.y, w, h);
    return true;
}

void StoryTeachDialog::of_teach_area(TeachAreaConfig step) {
    const float r = static_cast<float>(step.circle_radius);
    // Back from the corner to the centre: (860, 183) with size 200 by 100 gives (960, 233).
    const plat::Vec2 c(step.click_point.x + step.click_size.width / 2, step.click_point.y + step.click_size.height / 2);

    // Placed at (-240, -180), the layer spans x from -240 to 2160 and y from -180 to 1260, a 1920
    // by 1080 area with a margin on each side.
    plat::LayerColor* dark = plat::LayerColor::create(plat::Color4B(0, 0, 0, 150), 2400, 1440);
    dark->setPosition(-240, -180);
    plat::Sprite* stencil = ring_sprite("story_config/part_ui/scene_buy1_1.png", r);
    stencil->setPosition(c);
    plat::ClippingNode* clip = plat::ClippingNode::create(stencil);
    // Inverted clipping draws the dark layer only outside the stencil. The alpha threshold makes
    // the transparent rim of the picture count as outside; otherwise the hole would be the
    // sprite's full square.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.3f);
    clip->setContentSize(dark->getContentSize());
    clip->setPosition(0, 0);
    clip->addChild(dark);
    teach_root->addChild(clip);

    plat::Sprite* ring = ring_sprite("story_config/circle/circle1.png", r);
    ring->setScale(1.15f);
    ring->setPosition(c);
    teach_root->addChild(ring, 3);

    plat::Sprite* wave = ring_sprite("story_config/circle/circle2.png", r);
    wave->setScale(1.7f);
    wave->setPosition(c);
    teach_root->addChild(wave, 2, kRingName);
    pulse(wave);
    schedule(
        [this](float) {
            plat::Node* ring2 = teach_root->getChildByName(kRingName);
            if (!ring2) return;
            // FadeOut and ScaleTo leave the wave transparent and enlarged, so both are set back
            // before the next pulse.
            ring2->setOpacity(255);
            ring2->setScale(1.7f);
            pulse(ring2);
        },
        0.5f, "schedule_callback");

    PUI::of_create_movie_by_csb_repeatforever(teach_root, kHand, c.x, c.y, 3, 1);
}

bool StoryTeachDialog::touchInBreakArea(plat::Touch* touch) const {
    // The size test keeps this false until of_teach_point has run, which is what holds touches
    // during the opening delay.
    return teach_root && teach_rect.size.width > 0 && teach_rect.size.height > 0 &&
           teach_rect.containsPoint(teach_root->convertToNodeSpace(touch->getLocation()));
}

bool StoryTeachDialog::onTouchBegan(plat::Touch* touch, plat::Event* /*event*/) {
    // Swallowing is chosen anew for each touch: one in the spot goes on to the button below, any
    // other stops here. Returning true claims the touch, without which onTouchEnded would not be
    // called.
    teach_touch_listener->setSwallowTouches(!touchInBreakArea(touch));
    return true;
}

void StoryTeachDialog::onTouchMoved(plat::Touch* /*touch*/, plat::Event* /*event*/) {}

void StoryTeachDialog::onTouchEnded(plat::Touch* touch, plat::Event* /*event*/) {
    // The end point decides. A finger that starts in the spot and slides off does not finish the
    // step, and the overlay stays.
    if (!touchInBreakArea(touch)) {
        teach_touch_listener->setSwallowTouches(true);
        return;
    }
    teach_touch_listener->setSwallowTouches(false);
    // A step without a finish action just closes the overlay.
    if (!teach_config.action_finished.empty()) {
        StoryManager* m = StoryManager::getInstance();
        StoryEvent event;
        event.action_type = m->of_action_builded(teach_config.action_finished);
        event.action_parameter = teach_config.action_finished_parameter;
        m->of_push_story_event(event);
        // Raised after the push, so code that sees the flag finds the event already queued.
        m->new_story_event = true;
    }
    of_close_dialog();
}

// It only logs, so pressing back leaves the overlay open.
void StoryTeachDialog::on_click() { plat::log(plat::LogLevel::Debug, "StoryTeachDialog", "on_click!!!!!!!!!!!!"); }
