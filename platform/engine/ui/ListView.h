#pragma once
#include <sys/types.h>

#include <vector>

#include "engine/ui/ScrollView.h"

namespace plat {
namespace ui {

// A scroll view whose items are laid out in a line (top to bottom, or left
// to right), with a margin between them. The inner container grows to hold
// them. Items are laid out again at every change; call doLayout() after
// resizing an item.
class ListView : public ScrollView {
public:
    // Vertical lists use LEFT, RIGHT, CENTER_HORIZONTAL (others: left);
    // horizontal lists TOP, BOTTOM, CENTER_VERTICAL (others: centre).
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    // An index past the end appends.
    void insertCustomItem(Widget* item, ssize_t index);
    void removeLastItem();
    void removeItem(ssize_t index);
    void removeAllItems();
    // nullptr when out of range.
    Widget* getItem(ssize_t index) const;
    // In list order.
    std::vector<Widget*> getItems() const;
    // -1 when not an item.
    ssize_t getIndex(Widget* item) const;

    void setGravity(Gravity g);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setDirection(Direction d) override;

    void doLayout();
    void forceDoLayout() { doLayout(); }
    void requestDoLayout() { doLayout(); }

    // Puts the point of the item at itemAnchorPoint (fractions of its box) on
    // the point of the view at positionRatioInView, as far as the scroll
    // range allows.
    void jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                      float time = 1.0f);

    // A widget added as a child becomes the last item.
    void addChild(Node* child, int localZOrder) override;
    using ScrollView::addChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void setContentSize(const Size& size) override;
    std::string getDescription() const override { return "ListView"; }

protected:
    Vec2 positionForItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    std::vector<RefPtr<Widget>> items_;
    Gravity gravity_ = Gravity::CENTER_VERTICAL;
    float margin_ = 0;
};

}  // namespace ui
}  // namespace plat
