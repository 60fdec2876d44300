#pragma once
#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace plat {
class Node;
namespace ui {
class ScrollView;
}
}  // namespace plat

// Zooms a scroll view's content node to a scale while bringing point P of
// the content to point Q of the view, never leaving a gap at an edge. Run it
// on the content node. No reverse, no copy.
class ScrollViewLookTo : public plat::ActionInterval {
public:
    static ScrollViewLookTo* create(float duration, plat::ui::ScrollView* scroll_view, plat::Node* content,
                                    const plat::Vec2& content_point, const plat::Vec2& view_point, float scale);
    bool initWithDuration(float duration, plat::ui::ScrollView* scroll_view, plat::Node* content,
                          const plat::Vec2& content_point, const plat::Vec2& view_point, float scale);

    ~ScrollViewLookTo() override;
    void startWithTarget(plat::Node* target) override;
    void update(float t) override;
    ScrollViewLookTo* clone() const override { return nullptr; }
    ScrollViewLookTo* reverse() const override { return nullptr; }

private:
    // P as the scroll view sees it now.
    plat::Vec2 point_in_view() const;
    // Per axis into [view size - content size x scale, 0].
    plat::Vec2 clamp_offset(const plat::Vec2& offset, float scale) const;

    plat::RefPtr<plat::ui::ScrollView> scroll_view_;
    plat::RefPtr<plat::Node> content_;
    plat::Vec2 point_;
    plat::Vec2 view_point_;
    float scale_ = 1;
    float start_scale_ = 1;
    float scale_change_ = 0;
    plat::Vec2 start_in_view_;
    plat::Vec2 displacement_;
};
