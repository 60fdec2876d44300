/*
 * Handles long presses on parts, taps on the baby and pinch zoom. A new finger is converted to the
 * area layout's space and tested against click_area_list; a hit on an unlocked part with a chosen
 * skin starts a tick that shows an arrow. Too much movement, a second finger or a lifted finger
 * ends the press. Two fingers scale the layout around pinch_anchor, which is set when the second
 * one lands.
 */
#include <algorithm>
#include <cmath>

#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Event.h"
#include "home/DialogRoomLayer.h"
#include "home/HomeNodes.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

const char kLongPressKey[] = "LongPressTick";

std::vector<plat::Vec2> corners_of(const PartData& area) {
    std::vector<plat::Vec2> corners;
    for (const auto& c : area.corners) corners.emplace_back(static_cast<float>(c.first), static_cast<float>(c.second));
    return corners;
}

// Each axis is tested on its own: with limit 5, an offset of (4, 4) is still within, although its
// length is about 5.7.
bool moved_beyond(const plat::Vec2& a, const plat::Vec2& b, float limit) {
    return std::fabs(a.x - b.x) > limit || std::fabs(a.y - b.y) > limit;
}

}  // namespace

// Tests on which side of each edge the point lies; inside means the same side four times,
// whichever way the corners run. In a square from (0, 0) to (10, 10), the point (5, 5) gives the
// same sign four times, while (15, 5) gives both signs. A point on an edge gives 0 and counts as
// outside. The corners must form a convex shape.
bool DialogRoomLayer::IsPointInQuad(const std::vector<plat::Vec2>& c, const plat::Vec2& p) {
    if (c.size() < 4) return false;
    int above = 0;
    int below = 0;
    for (size_t i = 0; i < 4; ++i) {
        const plat::Vec2& a = c[i];
        const plat::Vec2& b = c[(i + 1) % 4];
        const float side = (b.y - a.y) * (p.x - a.x) - (b.x - a.x) * (p.y - a.y);
        if (side > 0) ++above;
        if (side < 0) ++below;
    }
    return above == 4 || below == 4;
}

void DialogRoomLayer::onTouchesBegan(const std::vector<plat::Touch*>& touches, plat::Event* /*event*/) {
    plat::Node* layout = of_area_layout();
    // Fingers are counted one by one, so a call that brings two new touches at once is ignored.
    if (scale_busy || !layout || touches.size() != 1) return;
    const plat::Vec2 loc = touches.front()->getLocation();
    touch_points.push_back(loc);
    if (touch_count < 2) ++touch_count;
    ClearLongPress();

    StoryManager* m = StoryManager::getInstance();
    const plat::Vec2 q = layout->convertToNodeSpace(loc);
    // Goes from the end, so where areas overlap the later entry wins.
    for (auto it = click_area_list.rbegin(); it != click_area_list.rend(); ++it) {
        if (!IsPointInQuad(corners_of(*it), q)) continue;
        if (baby_place >= 0 && it->node_name == "node_baby_" + std::to_string(baby_place)) {
            // A hidden baby does not take the touch; the search goes on with the areas beneath it.
            if (!m->baby_show) continue;
            // Below 5 ticks the tap is still used up but starts no action, which spaces the
            // actions out.
            if (baby_tick >= 5) {
                baby_tick = 30;
                of_baby_action(0);
            }
            return;
        }
        press_time = plat::Clock::now();
        touch_start = loc;
        const PartConfig part = m->get_part_config(it->node_name);
        // A locked part, or one without a chosen skin, lets the search continue with the areas
        // below.
        if (!m->of_unlock_part(part.part_id) || !home_nodes::chosen_skin(part)) continue;
        if (of_part_dialog()) return;
        long_press_part = it->node_name;
        if (plat::Node* arrow = PUI::of_find_by_name(this, "node_jiantou")) {
            arrow->setPosition(q);
            long_press_percent = 0;
            schedule([this](float dt) { LongPressTick(dt); }, 0.01f, kLongPressKey);
        }
        break;
    }
    if (touch_count == 2) {
        // Needed again here, because the loop above may just have started a press for the second
        // finger.
        ClearLongPress();
        if (touch_points.size() >= 2) {
            // The midpoint is kept in layout coordinates, which do not change while the layout is
            // scaled.
            pinch_anchor = layout->convertToNodeSpace((touch_points[0] + touch_points[1]) * 0.5f);
        }
    }
}

void DialogRoomLayer::LongPressTick(float /*dt*/) {
    // A press_time of 0 means that no press is running; the arrow appears once the clock has moved
    // past the start.
    if (press_time == 0 || plat::Clock::now() <= press_time) return;
    PUI::of_find_by_name_set_visible(this, "node_jiantou", true);
    of_show_jiantou();
}

void DialogRoomLayer::ClearLongPress() {
    press_time = 0;
    unschedule(kLongPressKey);
    PUI::of_find_by_name_set_visible(this, "node_jiantou", false);
}

void DialogRoomLayer::onTouchesMoved(const std::vector<plat::Touch*>& touches, plat::Event* /*event*/) {
    if (scale_busy || touches.empty()) return;
    if (touches.size() >= 2) {
        plat::Node* layout = of_area_layout();
        plat::ui::ScrollView* scroll = of_scroll_view();
        if (!layout || !scroll) return;
        const plat::Touch* t0 = touches[0];
        const plat::Touch* t1 = touches[1];
        const float d1 = t0->getLocation().distance(t1->getLocation());
        const float d0 = t0->getPreviousLocation().distance(t1->getPreviousLocation());
        const float u = g->dialog_scale;
        // Fingers that were on one point give no ratio to scale by.
        if (d0 > 0 && u > 0) {
            const float low = StoryManager::getInstance()->area_id == "map" ? 1.3f : 1.0f;
            // The layout's scale is zoom times dialog_scale, so dividing by u gives the present
            // zoom. At zoom 1.2, fingers going from 200 to 220 apart give 1.32; the result is held
            // between the area's lower limit and 1.9.
            const float k = std::clamp(d1 / d0 * (layout->getScale() / u), low, 1.9f);
            const plat::Size content = layout->getContentSize();
            layout->setScale(k * u);
            const plat::Size inner(content.width * k * u, content.height * k * u);
            // The new size must be set before the jump, whose percentages refer to it.
            scroll->setInnerContainerSize(inner);
            if (inner.width > 0 && inner.height > 0) {
                // Zoom cancels out: an anchor at x 1000 in a layout 4000 wide gives 25 at any
                // scale. The vertical value counts from the top.
                scroll->jumpToPercentBothDirection(plat::Vec2(100 * pinch_anchor.x * k * u / inner.width,
                                                              100 - 100 * pinch_anchor.y * k * u / inner.height));
            }
        }
        for (const plat::Touch* t : {t0, t1}) {
            if (moved_beyond(convertToWorldSpace(t->getLocation()), touch_start, 5)) {
                ClearLongPress();
            }
        }
        return;
    }
    if (moved_beyond(convertToWorldSpace(touches.front()->getLocation()), touch_start, 10)) {
        ClearLongPress();
    }
}

void DialogRoomLayer::onTouchesEnded(const std::vector<plat::Touch*>& /*touches*/, plat::Event* /*event*/) {
    // One lifted finger ends the whole gesture, so the next touch counts as the first again.
    touch_count = 0;
    ClearLongPress();
    PlayNoMoreScaleAni();
    touch_points.clear();
}

void DialogRoomLayer::onTouchesCancelled(const std::vector<plat::Touch*>& touches, plat::Event* event) {
    onTouchesEnded(touches, event);
}

void DialogRoomLayer::PlayNoMoreScaleAni() {
    plat::ui::ScrollView* scroll = of_scroll_view();
    if (!scroll) return;
    const float s = scroll->getScale();
    float to = 0;
    if (s == 0.9f) to = StoryManager::getInstance()->area_id == "map" ? 1.3f : 1.0f;
    else if (s == 1.9f) to = 1.9f;
    else return;
    // While this is set, new and moving touches are ignored; the callback after the animation
    // releases them.
    scale_busy = true;
    scroll->runAction(plat::Sequence::create(plat::ScaleTo::create(0.3f, to),
                                             plat::CallFunc::create([this] { scale_busy = false; })));
}
