#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Layout.h"

namespace plat {
namespace ui {

// A clipping box over a larger inner container that holds the children.
// The inner container is at least as large as the view; its position
// ranges over [view size - inner size, 0] on each axis (more while a drag
// overshoots with bounce on). Percentages: vertical 0 shows the top and
// 100 the bottom; horizontal 0 shows the left and 100 the right.
//
// Events, to the one listener: SCROLLING and CONTAINER_MOVED on each move of
// the container; SCROLL_TO_TOP/BOTTOM/LEFT/RIGHT when a move reaches that
// edge; BOUNCE_TOP/BOTTOM/LEFT/RIGHT when a released overshoot starts back;
// SCROLLING_BEGAN and SCROLLING_ENDED around a drag; AUTOSCROLL_ENDED when a
// timed scroll (or bounce back) ends. Timed scrolls run on the scheduler
// while the view is running.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;
    // Seconds a released overshoot takes to come back.
    static constexpr float kBounceBackTime = 0.3f;
    // A held child loses its press when the touch moves this far.
    static constexpr float kChildFocusCancelOffset = 10;

    static ScrollView* create();
    ScrollView();
    ~ScrollView() override;
    bool init() override;

    virtual void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    Layout* getInnerContainer() const { return inner_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& pos);
    const Vec2& getInnerContainerPosition() const;

    // Children go to the inner container.
    void addChild(Node* child, int localZOrder) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;

    void setBounceEnabled(bool e) { bounce_ = e; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool e) { inertia_ = e; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setScrollBarEnabled(bool e) { scroll_bar_ = e; }
    bool isScrollBarEnabled() const { return scroll_bar_; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // Timed scrolls; a time of 0 or less jumps. Attenuated: eases out.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    bool isAutoScrolling() const { return auto_scrolling_; }
    void stopAutoScroll();
    // True while a drag is moving the container.
    bool isScrolling() const { return scrolling_; }

    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    Vec2 getScrolledPercentBothDirection() const;

    void addEventListener(const ccScrollViewCallback& cb) { scroll_cb_ = cb; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void setContentSize(const Size& size) override;
    std::string getDescription() const override { return "ScrollView"; }

protected:
    // Inner container position range on each axis.
    Vec2 minPosition() const;
    Vec2 clampPosition(const Vec2& p) const;
    Vec2 positionForPercent(const Vec2& percent) const;
    // Moves the container and reports the events.
    void moveInnerTo(const Vec2& pos);
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    void autoScrollStep(float dt);
    void dispatchScrollEvent(EventType type);
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    // Called when a timed scroll ends (PageView reports its turn here).
    virtual void onAutoScrollEnded() {}
    void startBounceBackIfNeeded();

    Layout* inner_ = nullptr;  // a real child
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool inertia_ = true;
    bool scroll_bar_ = true;
    bool scrolling_ = false;
    bool auto_scrolling_ = false;
    bool auto_attenuated_ = false;
    float auto_time_ = 0;
    double auto_elapsed_ = 0;
    Vec2 auto_start_, auto_target_;
    Vec2 press_location_;
    ccScrollViewCallback scroll_cb_;
};

}  // namespace ui
}  // namespace plat
