/*
 * Zooms and pans at once: each update scales the content, fits the inner container to it and
 * shifts the container so that the followed point lies on a straight line from its starting place
 * to its goal. The initialiser only stores the arguments. startWithTarget must run before update,
 * because it corrects the goal and measures the starting scale and place.
 */
#include "common/ScrollViewLookTo.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/ui/ScrollView.h"

using plat::Size;
using plat::Vec2;

ScrollViewLookTo* ScrollViewLookTo::create(float duration, plat::ui::ScrollView* scroll_view,
                                           plat::Node* content, const Vec2& content_point,
                                           const Vec2& view_point, float scale) {
    auto* action = new ScrollViewLookTo();
    if (!action->initWithDuration(duration, scroll_view, content, content_point, view_point, scale)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

ScrollViewLookTo::~ScrollViewLookTo() = default;

bool ScrollViewLookTo::initWithDuration(float duration, plat::ui::ScrollView* scroll_view, plat::Node* content,
                                        const Vec2& content_point, const Vec2& view_point, float scale) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    scroll_view_ = scroll_view;
    content_ = content;
    point_ = content_point;
    view_point_ = view_point;
    scale_ = scale;
    return true;
}

Vec2 ScrollViewLookTo::clamp_offset(const Vec2& offset, float scale) const {
    const Size& view = scroll_view_->getContentSize();
    const Size& size = content_->getContentSize();
    const float lo_x = view.width - size.width * scale;
    const float lo_y = view.height - size.height * scale;
    // With a view 800 wide and content 1000 wide at scale 2, the lower limit is -1200: -1500
    // becomes -1200 and 50 becomes 0. Content smaller than the view gives a positive limit, and
    // the outer min then pins the offset to 0.
    return Vec2(std::min(std::max(offset.x, lo_x), 0.0f), std::min(std::max(offset.y, lo_y), 0.0f));
}

Vec2 ScrollViewLookTo::point_in_view() const {
    return scroll_view_->convertToNodeSpace(content_->convertToWorldSpace(point_));
}

void ScrollViewLookTo::startWithTarget(plat::Node* target) {
    if (scroll_view_ && content_) {
        // Where P can really end up: Q moved so that no edge shows a gap.
        const Vec2 offset = clamp_offset(view_point_ - point_ * scale_, scale_);
        // With the view 800 wide, P.x 100, Q.x 400 and scale 2, the offset 200 would leave a gap
        // on the left; it is clamped to 0 and Q.x becomes 200.
        view_point_ = point_ * scale_ + offset;
    }
    ActionInterval::startWithTarget(target);
    if (!scroll_view_ || !content_) return;
    start_scale_ = content_->getScaleX();
    scale_change_ = scale_ - start_scale_;
    start_in_view_ = point_in_view();
    displacement_ = view_point_ - start_in_view_;
}

void ScrollViewLookTo::update(float t) {
    if (!content_ || !scroll_view_) return;
    const float scale = start_scale_ + scale_change_ * t;
    content_->setScale(scale);

    const Size& size = content_->getContentSize();
    // The position is put back after the resize, so the correction below starts from a known
    // place.
    const Vec2 kept = scroll_view_->getInnerContainerPosition();
    scroll_view_->setInnerContainerSize(Size(size.width * scale, size.height * scale));
    scroll_view_->setInnerContainerPosition(kept);

    const Vec2 wanted = start_in_view_ + displacement_ * t;
    // The point is measured after the new scale is set, so adding what it still lacks to the
    // container's position puts it where it should be at t.
    const Vec2 offset = clamp_offset(scroll_view_->getInnerContainerPosition() + (wanted - point_in_view()), scale);

    const Size& view = scroll_view_->getContentSize();
    const float range_x = size.width * scale - view.width;
    const float range_y = size.height * scale - view.height;
    // A range of 0 cannot be divided by, so the position is set directly instead of as
    // percentages.
    if (range_x == 0 || range_y == 0) {
        scroll_view_->setInnerContainerPosition(offset);
    } else {
        // The vertical percentage counts from the top while offsets count from the bottom. With
        // ranges 1200 and 1000, the offset (-300, -250) gives 25 and 75 percent.
        scroll_view_->jumpToPercentBothDirection(Vec2(-100 * offset.x / range_x, 100 + 100 * offset.y / range_y));
    }
}
