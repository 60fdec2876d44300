/*
 * Turns raw touches into highlight changes, touch callbacks and clicks, and keeps the content size
 * in step with what is shown. The touch listener calls the onTouch methods, which update
 * highlighted_ and pass the phase up to the widget parent before running this widget's own
 * callbacks. A click depends on highlighted_ still being set at release, so a parent can prevent
 * it by clearing the flag.
 */
#include "engine/ui/Widget.h"

#include "engine/NodeCast.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Layout.h"

namespace plat {
namespace ui {

Widget* Widget::create() { return createNode<Widget>(); }

Widget::Widget() { anchor_ = Vec2(0.5f, 0.5f); }

Widget::~Widget() {
    // The listener's lambdas hold a raw this, so it must leave the dispatcher before the widget is
    // gone; release() then gives up the widget's own reference.
    if (touch_listener_) {
        event_dispatcher_->removeEventListener(touch_listener_);
        touch_listener_->release();
    }
}

bool Widget::init() { return true; }

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (bright) {
        // Resetting to NONE makes setBrightStyle() see a change; otherwise a widget disabled from
        // NORMAL would return early there and keep the disabled look.
        bright_style_ = BrightStyle::NONE;
        setBrightStyle(highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (bright_style_ == style) return;
    bright_style_ = style;
    if (style == BrightStyle::NORMAL) onPressStateChangedToNormal();
    else if (style == BrightStyle::HIGHLIGHT) onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // The flag is kept even without the bright look, so setBright(true) can later show the pressed
    // state.
    if (!bright_) {
        onPressStateChangedToDisabled();
        return;
    }
    setBrightStyle(highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touch_enabled_) return;
    touch_enabled_ = enabled;
    if (enabled) {
        touch_listener_ = new EventListenerTouchOneByOne();
        touch_listener_->setSwallowTouches(swallow_);
        // Going through the virtual methods lets subclass overrides receive the phases.
        touch_listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        touch_listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        touch_listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        touch_listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        event_dispatcher_->addEventListenerWithSceneGraphPriority(touch_listener_, this);
    } else if (touch_listener_) {
        event_dispatcher_->removeEventListener(touch_listener_);
        touch_listener_->release();
        touch_listener_ = nullptr;
    }
}

void Widget::onEnter() {
    // Listeners dropped by a dispatcher reset come back with the widget.
    if (touch_listener_ && !touch_listener_->isRegistered())
        event_dispatcher_->addEventListenerWithSceneGraphPriority(touch_listener_, this);
    Node::onEnter();
}

void Widget::setSwallowTouches(bool swallow) {
    // Kept for a listener created later as well as passed to a live one.
    swallow_ = swallow;
    if (touch_listener_) touch_listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // In node space the box runs from (0, 0) to the content size, so a 100 by 40 widget tests
    // against that rectangle wherever it stands.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, content_size_.width, content_size_.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Walks every ancestor node, since plain nodes may sit between the widget and a clipping
    // layout.
    for (Node* n = parent_; n; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::canTakeTouchAt(const Vec2& worldPoint) const {
    if (!isVisibleInTree() || !enabled_ || !touch_enabled_) return false;
    // Ancestors need only be enabled; whether they take touches themselves does not matter.
    for (Widget* w = getWidgetParent(); w; w = w->getWidgetParent())
        if (!w->isEnabled()) return false;
    return hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::getWidgetParent() const {
    for (Node* n = parent_; n; n = n->getParent())
        if (auto* w = node_cast<Widget>(n)) return w;
    return nullptr;
}

void Widget::setContentSize(const Size& size) {
    // The requested size is stored even when the renderer's size is used, so turning ignore off
    // later can restore it.
    custom_size_ = size;
    Node::setContentSize(ignore_size_ ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignore_size_ = ignore;
    Node::setContentSize(ignore ? getVirtualRendererSize() : custom_size_);
    onSizeChanged();
}

void Widget::applyContentSize(const Size& size) {
    custom_size_ = size;
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::updateContentSizeFromRenderer() {
    if (!ignore_size_) return;
    Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

Sprite* Widget::makeRenderer(const std::string& file, TextureResType type) {
    if (file.empty()) return nullptr;
    if (type == TextureResType::PLIST) {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(file);
        return f ? Sprite::createWithSpriteFrameName(file) : nullptr;
    }
    return loadTextureIfPresent(file) ? Sprite::create(file) : nullptr;
}

// --- touches ------------------------------------------------------------------------

bool Widget::onTouchBegan(Touch* touch, Event*) {
    hit_ = false;
    touch_began_pos_ = touch->getLocation();
    if (!canTakeTouchAt(touch_began_pos_)) return false;
    hit_ = true;
    // Callbacks and the parent may release this widget; the reference keeps it until the method
    // returns.
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    if (propagate_) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    touch_move_pos_ = touch->getLocation();
    RefPtr<Widget> keep(this);
    // Set before the parent hears MOVED, so a highlight the parent clears stays off until the next
    // move over the widget.
    setHighlighted(hitTest(touch_move_pos_) && isClippingParentContainsPoint(touch_move_pos_));
    if (propagate_) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touch_end_pos_ = touch->getLocation();
    RefPtr<Widget> keep(this);
    // The parent hears first and highlighted_ is read only afterwards: a parent that cleared it
    // turns this release into CANCELED.
    if (propagate_) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // A widget disabled or hidden while held does not click.
    bool highlighted = highlighted_ && enabled_ && isVisibleInTree();
    // Cleared before the callbacks, so handlers see the widget released.
    setHighlighted(false);
    if (highlighted) releaseUpEvent();
    else cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    touch_end_pos_ = touch->getLocation();
    RefPtr<Widget> keep(this);
    if (propagate_) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

// Climbs one widget at a time through propagateTouchEvent(), stopping at the first whose
// propagate_ is off; sender stays the widget that was touched.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (propagate_) propagateTouchEvent(type, sender, touch);
}

void Widget::pushDownEvent() {
    if (touch_cb_) {
        // Runs a copy, as the handler may replace touch_cb_ while it is running.
        auto cb = touch_cb_;
        cb(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    if (touch_cb_) {
        auto cb = touch_cb_;
        cb(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    if (touch_cb_) {
        auto cb = touch_cb_;
        cb(this, TouchEventType::ENDED);
    }
    // Read after the touch callback, so a click listener set or removed in the ENDED handler
    // counts for this very release.
    if (click_cb_) {
        auto cb = click_cb_;
        cb(this);
    }
}

void Widget::cancelUpEvent() {
    if (touch_cb_) {
        auto cb = touch_cb_;
        cb(this, TouchEventType::CANCELED);
    }
}

}  // namespace ui
}  // namespace plat
