/*
 * Lays out widgets in a row or column inside the scroll view's inner container. The items_ vector
 * holds the list order and a reference to each item, while the container holds the same widgets as
 * children, so adding and removing must update both. Changes to the items or the layout settings
 * end in doLayout, which sizes the container and then places the items. Jumping and scrolling lay
 * out first and then compute a container position from the result.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/Log.h"

namespace plat {
namespace ui {

ListView* ListView::create() { return createNode<ListView>(); }

bool ListView::init() {
    ScrollView::init();
    direction_ = Direction::VERTICAL;
    return true;
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(items_.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return;
    if (item->getParent()) {
        logWarning("ListView: item '%s' already has a parent", item->getName().c_str());
        return;
    }
    // Clamped so the insert position is valid: in a list of 3, index 7 becomes 3 (append) and -2
    // becomes 0.
    index = std::max<ssize_t>(0, std::min<ssize_t>(index, static_cast<ssize_t>(items_.size())));
    items_.insert(items_.begin() + index, RefPtr<Widget>(item));
    // The base version is named outright, because ListView::addChild would enter the item in
    // items_ a second time. The item must have its parent before doLayout, which drops entries
    // that are not in the container.
    ScrollView::addChild(item, item->getLocalZOrder());
    doLayout();
}

void ListView::addChild(Node* child, int localZOrder) {
    auto* w = dynamic_cast<Widget*>(child);
    // These children go to the base class without becoming items. A null child also stops at !w,
    // before getParent is reached.
    if (!w || !inner_ || child->getParent()) {
        ScrollView::addChild(child, localZOrder);
        return;
    }
    items_.push_back(RefPtr<Widget>(w));
    ScrollView::addChild(child, localZOrder);
    doLayout();
}

void ListView::removeItem(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return;
    // This reference keeps the widget alive after the erase, as the list's own may have been the
    // last.
    RefPtr<Widget> item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    if (item->getParent() == inner_) inner_->removeChild(item.get(), true);
    doLayout();
}

// An empty list passes -1, which removeItem ignores.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(items_.size()) - 1); }

void ListView::removeAllItems() { removeAllChildrenWithCleanup(true); }

void ListView::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const RefPtr<Widget>& w) { return w.get() == child; });
    if (it != items_.end()) {
        removeItem(it - items_.begin());
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    items_.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> out;
    out.reserve(items_.size());
    for (const auto& w : items_) out.push_back(w.get());
    return out;
}

ssize_t ListView::getIndex(Widget* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<ssize_t>(i);
    return -1;
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setDirection(Direction d) {
    ScrollView::setDirection(d);
    doLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    doLayout();
}

void ListView::doLayout() {
    if (!inner_) return;
    // Items taken out of the container behind the list's back are dropped.
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const RefPtr<Widget>& w) { return w->getParent() != inner_; }),
                 items_.end());
    const bool horizontal = direction_ == Direction::HORIZONTAL;
    float total = 0;
    for (const auto& w : items_) total += horizontal ? w->getContentSize().width : w->getContentSize().height;
    // Margins lie only between items: three items 40 high with margin 10 need 120 + 20 = 140. The
    // empty check matters because size() - 1 is unsigned and would wrap.
    if (!items_.empty()) total += margin_ * static_cast<float>(items_.size() - 1);
    Size in = inner_->getContentSize();
    // The size is read back afterwards, since the positions must fit the size the container really
    // has.
    setInnerContainerSize(horizontal ? Size(total, in.height) : Size(in.width, total));
    in = inner_->getContentSize();

    // Y grows upwards, so a vertical list starts at the top edge and counts down. With height 140,
    // items 40 high, margin 10 and anchor y 0.5, the items land at y 120, 70 and 20.
    float cursor = horizontal ? 0 : in.height;
    for (const auto& w : items_) {
        Size s = w->getContentSize();
        Vec2 a = w->getAnchorPoint();
        Vec2 p;
        if (horizontal) {
            p.x = cursor + a.x * s.width;
            // Each case finds the item's lower edge and adds the anchor offset. For an item 40
            // high in a container of 100 with anchor y 0.5, top gives 80, bottom 20 and centre 50.
            switch (gravity_) {
                case Gravity::TOP: p.y = in.height - s.height + a.y * s.height; break;
                case Gravity::BOTTOM: p.y = a.y * s.height; break;
                default: p.y = (in.height - s.height) / 2 + a.y * s.height; break;
            }
            cursor += s.width + margin_;
        } else {
            p.y = cursor - s.height + a.y * s.height;
            switch (gravity_) {
                case Gravity::RIGHT: p.x = in.width - s.width + a.x * s.width; break;
                case Gravity::CENTER_HORIZONTAL: p.x = (in.width - s.width) / 2 + a.x * s.width; break;
                default: p.x = a.x * s.width; break;
            }
            cursor -= s.height + margin_;
        }
        w->setPosition(p);
    }
}

Vec2 ListView::positionForItem(ssize_t index, const Vec2& ratio, const Vec2& itemAnchor) {
    doLayout();
    Widget* item = getItem(index);
    // A bad index yields the current position, so the container has nowhere to move.
    if (!item) return inner_->getPosition();
    Size s = item->getContentSize();
    Vec2 corner = item->getPosition() - item->getAnchorPointInPoints();
    Vec2 itemPoint = corner + Vec2(itemAnchor.x * s.width, itemAnchor.y * s.height);
    Vec2 viewPoint(ratio.x * content_size_.width, ratio.y * content_size_.height);
    // The container goes where the two points meet. Item point (100, 80) and view point (100, 50)
    // give (0, -30), which is then limited to the scroll range.
    return clampPosition(viewPoint - itemPoint);
}

void ListView::jumpToItem(ssize_t index, const Vec2& ratio, const Vec2& itemAnchor) {
    Vec2 p = positionForItem(index, ratio, itemAnchor);
    stopAutoScroll();
    moveInnerTo(p);
}

void ListView::scrollToItem(ssize_t index, const Vec2& ratio, const Vec2& itemAnchor, float time) {
    startAutoScroll(positionForItem(index, ratio, itemAnchor), time, true);
}

}  // namespace ui
}  // namespace plat
