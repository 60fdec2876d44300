/*
 * Moves an inner container behind a clipping view and reports the movement to one listener. Drags,
 * percentage jumps and timed scrolls all pass through moveInnerTo, which sets the position and
 * works out which edges were reached. Timed scrolls advance in autoScrollStep on the scheduler,
 * and a press or a new jump stops them. A drag runs through press, move and release logic, whether
 * the touch lands on the view or is forwarded by a child, and a release beyond an edge starts a
 * timed scroll back. The y axis points up, so the lowest container position shows the top.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace ui {

namespace {
// Absorbs float rounding when a position is compared with an edge.
constexpr float kEdgeEpsilon = 1e-3f;
// schedule and unschedule must use the same key, or a stopped scroll would stay on the scheduler.
const char* const kAutoScrollKey = "scroll_view_auto_scroll";
bool near(float a, float b) { return std::fabs(a - b) <= kEdgeEpsilon; }
}  // namespace

ScrollView* ScrollView::create() { return createNode<ScrollView>(); }

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    Layout::init();
    setClippingEnabled(true);
    inner_ = Layout::create();
    // Calls Node's version directly: inner_ is already set, so this class's addChild would try to
    // add the container to itself.
    Node::addChild(inner_, 1);
    setTouchEnabled(true);
    return true;
}

// --- children go inside -------------------------------------------------------------

void ScrollView::addChild(Node* child, int localZOrder) {
    if (inner_) inner_->addChild(child, localZOrder);
    else Node::addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (!inner_) return Node::removeChild(child, cleanup);
    // The container itself cannot be removed this way, since inner_ is used without a null check
    // in most of the class.
    if (child != inner_) inner_->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (inner_) inner_->removeAllChildrenWithCleanup(cleanup);
    else Node::removeAllChildrenWithCleanup(cleanup);
}

const std::vector<Node*>& ScrollView::getChildren() const {
    return inner_ ? inner_->getChildren() : Node::getChildren();
}

size_t ScrollView::getChildrenCount() const { return inner_ ? inner_->getChildrenCount() : 0; }

Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_ ? inner_->getChildByName(name) : Node::getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return inner_ ? inner_->getChildByTag(tag) : Node::getChildByTag(tag);
}

// --- geometry --------------------------------------------------------------------------

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // A larger view may need a larger container, and the position range changes too. inner_ is
    // still null if this runs before init has created it.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    Size old = inner_->getContentSize();
    Size s(std::max(size.width, content_size_.width), std::max(size.height, content_size_.height));
    inner_->setContentSize(s);
    // Keep the top edge where it was, then close any gap at an edge.
    Vec2 p = inner_->getPosition();
    // In a view 200 high, a container of height 300 at y -100 shows its top. Growing it to 500
    // gives -100 + 300 - 500 = -300, which is again the top.
    p.y += old.height - s.height;
    inner_->setPosition(clampPosition(p));
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

// The position is taken as given, without clamping, and only CONTAINER_MOVED is sent, not
// SCROLLING or the edge events.
void ScrollView::setInnerContainerPosition(const Vec2& pos) {
    if (pos == inner_->getPosition()) return;
    inner_->setPosition(pos);
    dispatchScrollEvent(EventType::CONTAINER_MOVED);
}

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

Vec2 ScrollView::minPosition() const {
    const Size& in = inner_->getContentSize();
    return Vec2(std::min(0.0f, content_size_.width - in.width), std::min(0.0f, content_size_.height - in.height));
}

Vec2 ScrollView::clampPosition(const Vec2& p) const {
    Vec2 lo = minPosition();
    return Vec2(std::min(0.0f, std::max(lo.x, p.x)), std::min(0.0f, std::max(lo.y, p.y)));
}

// Percentages outside 0..100 are clamped. The vertical one is reversed: with lo.y at -300, 0 gives
// -300 (top), 25 gives -225 and 100 gives 0 (bottom).
Vec2 ScrollView::positionForPercent(const Vec2& percent) const {
    Vec2 lo = minPosition();
    float px = std::min(100.0f, std::max(0.0f, percent.x));
    float py = std::min(100.0f, std::max(0.0f, percent.y));
    return Vec2(lo.x * px / 100, lo.y * (1 - py / 100));
}

void ScrollView::moveInnerTo(const Vec2& pos) {
    Vec2 old = inner_->getPosition();
    if (pos == old) return;
    // A listener may drop the last reference to the view during one of the dispatches below.
    RefPtr<ScrollView> keep(this);
    inner_->setPosition(pos);
    dispatchScrollEvent(EventType::SCROLLING);
    dispatchScrollEvent(EventType::CONTAINER_MOVED);
    Vec2 lo = minPosition();
    // An edge is reported on arrival only, so moving along it or resting there stays silent. On an
    // axis where the container just fits, lo is 0 and both of its edges are reached together.
    if (near(pos.y, lo.y) && !near(old.y, lo.y)) dispatchScrollEvent(EventType::SCROLL_TO_TOP);
    if (near(pos.y, 0) && !near(old.y, 0)) dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
    if (near(pos.x, 0) && !near(old.x, 0)) dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
    if (near(pos.x, lo.x) && !near(old.x, lo.x)) dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::dispatchScrollEvent(EventType type) {
    if (!scroll_cb_) return;
    // The copy keeps the running function alive if the listener replaces itself through
    // addEventListener.
    auto cb = scroll_cb_;
    cb(this, type);
}

// --- jumps and timed scrolls ----------------------------------------------------------------

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }
void ScrollView::jumpToTopLeft() { jumpToPercentBothDirection(Vec2(0, 0)); }
void ScrollView::jumpToTopRight() { jumpToPercentBothDirection(Vec2(100, 0)); }
void ScrollView::jumpToBottomLeft() { jumpToPercentBothDirection(Vec2(0, 100)); }
void ScrollView::jumpToBottomRight() { jumpToPercentBothDirection(Vec2(100, 100)); }

void ScrollView::jumpToPercentVertical(float percent) {
    // A timed scroll left running would overwrite the jumped position at its next step.
    stopAutoScroll();
    moveInnerTo(Vec2(inner_->getPositionX(), positionForPercent(Vec2(0, percent)).y));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    moveInnerTo(Vec2(positionForPercent(Vec2(percent, 0)).x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopAutoScroll();
    moveInnerTo(positionForPercent(percent));
}

void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100, time, attenuated); }
void ScrollView::scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
void ScrollView::scrollToRight(float time, bool attenuated) {
    scrollToPercentHorizontal(100, time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    // The target is fixed here from the present sizes, and x stays where it is now. Resizing the
    // container during the scroll does not move the target.
    startAutoScroll(Vec2(inner_->getPositionX(), positionForPercent(Vec2(0, percent)).y), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(positionForPercent(Vec2(percent, 0)).x, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    startAutoScroll(positionForPercent(percent), time, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    stopAutoScroll();
    // Written as a negation so that NaN also jumps. The end is still reported, so listeners and
    // onAutoScrollEnded see the same finish as after a timed scroll.
    if (!(time > 0)) {
        moveInnerTo(target);
        dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        return;
    }
    auto_scrolling_ = true;
    auto_attenuated_ = attenuated;
    auto_time_ = time;
    auto_elapsed_ = 0;
    auto_start_ = inner_->getPosition();
    auto_target_ = target;
    schedule([this](float dt) { autoScrollStep(dt); }, kAutoScrollKey);
}

void ScrollView::autoScrollStep(float dt) {
    if (!auto_scrolling_) return;
    RefPtr<ScrollView> keep(this);
    auto_elapsed_ += dt;
    float t = static_cast<float>(std::min(1.0, auto_elapsed_ / auto_time_));
    // Summed frame times can fall just short of the total; the tolerance avoids an extra frame for
    // the remainder.
    if (auto_elapsed_ + 1e-6 >= auto_time_) t = 1;
    // Cubic ease-out: halfway through the time, k is 1 - 0.5 * 0.5 * 0.5 = 0.875, so the movement
    // is fast first and slow at the end.
    float k = auto_attenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    moveInnerTo(t >= 1 ? auto_target_ : auto_start_ + (auto_target_ - auto_start_) * k);
    // A listener called by moveInnerTo may have stopped the scroll, in which case no end is
    // reported.
    if (t < 1 || !auto_scrolling_) return;
    // Stopping comes before the reports so that a new scroll started by the listener is not
    // cancelled here.
    stopAutoScroll();
    dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
    onAutoScrollEnded();
}

// Silent: an interrupted scroll sends no AUTOSCROLL_ENDED and does not call onAutoScrollEnded.
void ScrollView::stopAutoScroll() {
    if (!auto_scrolling_) return;
    auto_scrolling_ = false;
    unschedule(kAutoScrollKey);
}

float ScrollView::getScrolledPercentVertical() const {
    float lo = minPosition().y;
    // Reverses positionForPercent: lo -300 and y -225 give 25. An overshoot leaves the range, so y
    // -330 gives -10. With nothing to scroll, lo is 0 and the division is skipped.
    return lo == 0 ? 0 : (1 - inner_->getPositionY() / lo) * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float lo = minPosition().x;
    return lo == 0 ? 0 : inner_->getPositionX() / lo * 100;
}

Vec2 ScrollView::getScrolledPercentBothDirection() const {
    return Vec2(getScrolledPercentHorizontal(), getScrolledPercentVertical());
}

// --- touches ------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    bool taken = Layout::onTouchBegan(touch, event);
    if (taken) handlePressLogic(touch);
    return taken;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch ends the drag like a normal release, so an overshoot still returns to the
    // edge.
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!touch_enabled_) {
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            // Until the touch is more than 10 from the press point, the child keeps its highlight
            // and the container stays still, so a slightly shaky tap does not scroll.
            if (touch->getLocation().distance(press_location_) > kChildFocusCancelOffset) {
                if (sender) sender->setHighlighted(false);
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            break;
    }
}

void ScrollView::handlePressLogic(Touch* touch) {
    stopAutoScroll();
    scrolling_ = false;
    press_location_ = touch->getLocation();
}

void ScrollView::handleMoveLogic(Touch* touch) {
    Vec2 d = touch->getDelta();
    switch (direction_) {
        case Direction::NONE: return;
        case Direction::VERTICAL: d.x = 0; break;
        case Direction::HORIZONTAL: d.y = 0; break;
        case Direction::BOTH: break;
    }
    // A drag purely across the allowed axis ends up zero here and does not begin a scroll.
    if (d == Vec2::ZERO) return;
    RefPtr<ScrollView> keep(this);
    if (!scrolling_) {
        scrolling_ = true;
        dispatchScrollEvent(EventType::SCROLLING_BEGAN);
    }
    Vec2 target = inner_->getPosition() + d;
    moveInnerTo(bounce_ ? target : clampPosition(target));
}

void ScrollView::handleReleaseLogic(Touch*) {
    // A tap that never moved the container sends no SCROLLING_ENDED.
    if (!scrolling_) return;
    RefPtr<ScrollView> keep(this);
    // Cleared before the dispatch so that isScrolling() is already false for the listener.
    scrolling_ = false;
    dispatchScrollEvent(EventType::SCROLLING_ENDED);
    startBounceBackIfNeeded();
}

void ScrollView::startBounceBackIfNeeded() {
    Vec2 p = inner_->getPosition();
    Vec2 c = clampPosition(p);
    if (c == p) return;
    Vec2 lo = minPosition();
    // With lo.y at -300, a release at -330 is past the top and returns to -300. A release beyond a
    // corner reports one bounce for each axis.
    if (p.y < lo.y) dispatchScrollEvent(EventType::BOUNCE_TOP);
    if (p.y > 0) dispatchScrollEvent(EventType::BOUNCE_BOTTOM);
    if (p.x > 0) dispatchScrollEvent(EventType::BOUNCE_LEFT);
    if (p.x < lo.x) dispatchScrollEvent(EventType::BOUNCE_RIGHT);
    startAutoScroll(c, kBounceBackTime, true);
}

}  // namespace ui
}  // namespace plat
