/*
 * Tracks a current page over the ListView items and turns drags into page changes. A release picks
 * a target, scrollToPage clamps it and starts a centred scroll, and onAutoScrollEnded then tells
 * the page listener. The insert and remove methods shift current_ so that it keeps naming the same
 * page.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace plat {
namespace ui {

namespace {
const Vec2 kMiddle(0.5f, 0.5f);
}

PageView* PageView::create() { return createNode<PageView>(); }

bool PageView::init() {
    ListView::init();
    ListView::setDirection(Direction::HORIZONTAL);
    return true;
}

ssize_t PageView::clampIndex(ssize_t index) const {
    ssize_t n = static_cast<ssize_t>(items_.size());
    if (n == 0) return 0;
    return std::max<ssize_t>(0, std::min(index, n - 1));
}

void PageView::addPage(Widget* page) { pushBackCustomItem(page); }

void PageView::insertPage(Widget* page, int index) {
    insertCustomItem(page, index);
    // With current_ at 2, an insert at 1 makes it 3. A first page leaves it at 0.
    if (index <= current_ && items_.size() > 1) current_ = clampIndex(current_ + 1);
}

void PageView::removePage(Widget* page) { removePageAtIndex(getIndex(page)); }

void PageView::removePageAtIndex(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return;
    removeItem(index);
    // If the current page itself goes, its successor takes over the index, or clampIndex falls
    // back to the new last page.
    if (index < current_) --current_;
    current_ = clampIndex(current_);
}

void PageView::removeAllPages() {
    removeAllItems();
    current_ = 0;
}

void PageView::scrollToPage(ssize_t index) { scrollToPage(index, kPageScrollTime); }

void PageView::scrollToPage(ssize_t index, float time) {
    if (items_.empty()) return;
    current_ = clampIndex(index);
    // Set first, because startAutoScroll calls onAutoScrollEnded before returning when the time is
    // not positive.
    page_scroll_ = true;
    scrollToItem(current_, kMiddle, kMiddle, time);
}

void PageView::setCurrentPageIndex(ssize_t index) {
    if (items_.empty()) return;
    current_ = clampIndex(index);
    jumpToItem(current_, kMiddle, kMiddle);
}

void PageView::handlePressLogic(Touch* touch) {
    page_scroll_ = false;
    ListView::handlePressLogic(touch);
}

void PageView::handleReleaseLogic(Touch* touch) {
    if (!scrolling_) return;
    RefPtr<PageView> keep(this);
    scrolling_ = false;
    dispatchScrollEvent(ScrollView::EventType::SCROLLING_ENDED);
    if (items_.empty()) return;
    Vec2 moved = touch->getLocation() - press_location_;
    const bool vertical = direction_ == Direction::VERTICAL;
    float span = vertical ? content_size_.height : content_size_.width;
    // A view 300 wide with no custom threshold needs more than 150: a drag of -160 in x gives 160
    // along, so the next page.
    float threshold = threshold_ > 0 ? threshold_ : span / 2;
    // Dragging the content towards the start of the row shows the next page.
    float along = vertical ? moved.y : -moved.x;
    ssize_t target = current_;
    if (along > threshold) ++target;
    else if (along < -threshold) --target;
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    if (!page_scroll_) return;
    page_scroll_ = false;
    if (page_cb_) {
        // The flag is already clear and the callback copied, so the listener may start another
        // page scroll or replace itself.
        auto cb = page_cb_;
        cb(this, EventType::TURNING);
    }
}

}  // namespace ui
}  // namespace plat
