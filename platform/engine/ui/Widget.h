#pragma once
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/TouchEventType.h"

namespace plat {
class Sprite;
namespace ui {

// Where a widget's picture comes from: a file, or a frame of the
// sprite-frame cache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

// Base of the UI widgets. A touch-enabled widget registers a one-by-one
// touch listener with scene-graph priority (the widget drawn on top hears
// first) that swallows by default. A touch begins on it when it is visible
// with all its ancestors, enabled with all its widget ancestors, touch
// enabled, and the point lies inside its content box (world space) and
// inside every clipping layout above it.
//
// Phases: a touch that begins highlights the widget (press, BEGAN); while it
// is held each move reports MOVED, and moving out of the widget removes the
// highlight (leave) and moving back in restores it; the release reports
// ENDED and a click when still highlighted, else CANCELED. A cancelled touch
// reports CANCELED.
class Widget : public Node {
public:
    using TouchEventType = ui::TouchEventType;
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    Widget();
    ~Widget() override;
    bool init() override;

    // A disabled widget takes no touch and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Not bright: the disabled look, whatever the enabled flag.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    BrightStyle getBrightStyle() const { return bright_style_; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touch_enabled_; }
    // The pressed look (set while a touch is held on the widget).
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // May be switched at any time, also while a touch is held.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // Whether touch phases are also reported to the widget parent (a scroll
    // view above a button uses them to scroll, cancelling the click).
    void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }
    bool isPropagateTouchEvents() const { return propagate_; }

    // Is the world point inside the content box?
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Is the world point inside every clipping layout above?
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Visible in the tree, enabled with its widget ancestors, touch enabled,
    // hit and inside its clipping parents.
    bool canTakeTouchAt(const Vec2& worldPoint) const;

    void addTouchEventListener(const ccWidgetTouchCallback& cb) { touch_cb_ = cb; }
    void addClickEventListener(const ccWidgetClickCallback& cb) { click_cb_ = cb; }

    // Touch phases as the listener calls them; also usable by a parent.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    const Vec2& getTouchBeganPosition() const { return touch_began_pos_; }
    const Vec2& getTouchMovePosition() const { return touch_move_pos_; }
    const Vec2& getTouchEndPosition() const { return touch_end_pos_; }

    // Size handling. Text widgets with "ignore" on (their default) take the
    // size of their text; setContentSize then only keeps the custom size.
    // Picture widgets (button, image view, loading bar) always apply
    // setContentSize; with "ignore" on, a picture that loads sets the size.
    // Other widgets: setContentSize applies.
    void setContentSize(const Size& size) override;
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignore_size_; }
    const Size& getCustomSize() const { return custom_size_; }
    // What the widget shows measures this (zero when nothing is shown).
    virtual Size getVirtualRendererSize() const { return content_size_; }

    // The nearest ancestor that is a widget, or nullptr.
    Widget* getWidgetParent() const;
    // A name for logs and loaders ("Widget", "Button", ...).
    virtual std::string getDescription() const { return "Widget"; }

    // Called by a child that propagates its touch phases.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    EventListenerTouchOneByOne* getTouchListener() const { return touch_listener_; }
    void onEnter() override;

protected:
    // Look changes (subclasses record what they show).
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}
    void setBrightStyle(BrightStyle style);
    // Re-applies the size rule after what the widget shows has changed.
    void updateContentSizeFromRenderer();
    // Sets the size as given (picture widgets: a custom size always applies).
    void applyContentSize(const Size& size);

    // A sprite of the picture (file or frame) when it exists, else nullptr
    // without a warning.
    static Sprite* makeRenderer(const std::string& file, TextureResType type);

    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    void pushDownEvent();
    void moveEvent();
    void releaseUpEvent();
    void cancelUpEvent();

    bool enabled_ = true;
    bool bright_ = true;
    BrightStyle bright_style_ = BrightStyle::NONE;
    bool touch_enabled_ = false;
    bool highlighted_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool ignore_size_ = false;
    bool hit_ = false;
    Size custom_size_;
    Vec2 touch_began_pos_, touch_move_pos_, touch_end_pos_;
    ccWidgetTouchCallback touch_cb_;
    ccWidgetClickCallback click_cb_;
    EventListenerTouchOneByOne* touch_listener_ = nullptr;  // retained
};

}  // namespace ui
}  // namespace plat
