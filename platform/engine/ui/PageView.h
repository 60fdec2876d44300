#pragma once
#include <functional>

#include "engine/ui/ListView.h"

namespace plat {
namespace ui {

// Pages side by side (horizontal by default); one page is current. A drag
// released more than the scroll threshold (half the view by default) away
// from where it began turns to the next or previous page; else it goes back.
// TURNING is reported when a page scroll (turn or scrollToPage) ends.
class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;
    static constexpr float kPageScrollTime = 0.3f;

    static PageView* create();
    bool init() override;

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    std::vector<Widget*> getPages() const { return getItems(); }

    void scrollToPage(ssize_t index);
    void scrollToPage(ssize_t index, float time);
    // Jumps.
    void setCurrentPageIndex(ssize_t index);
    ssize_t getCurrentPageIndex() const { return current_; }

    void setCustomScrollThreshold(float t) { threshold_ = t; }
    float getCustomScrollThreshold() const { return threshold_; }

    void addEventListener(const ccPageViewCallback& cb) { page_cb_ = cb; }
    using ScrollView::addEventListener;

    std::string getDescription() const override { return "PageView"; }

protected:
    void handlePressLogic(Touch* touch) override;
    void handleReleaseLogic(Touch* touch) override;
    void onAutoScrollEnded() override;

private:
    ssize_t clampIndex(ssize_t index) const;
    ssize_t current_ = 0;
    bool page_scroll_ = false;
    float threshold_ = 0;
    ccPageViewCallback page_cb_;
};

}  // namespace ui
}  // namespace plat
