#pragma once
#include <string>

#include "common/DialogPub.h"
#include "engine/Types.h"
#include "story/StoryPub.h"
#include "story/StoryRecords.h"

namespace plat {
class EventListenerTouchOneByOne;
class Touch;
class Event;
}  // namespace plat

// The home tutorial overlay: darkens the screen except a round hole over
// one spot, rings it with a pulsing circle and a tapping hand, and lets a
// touch through only there. A touch that ends in the spot queues the step's
// finish action as a story event and closes the overlay. The step id comes
// in dialog_argument.
class StoryTeachDialog : public DialogPub, public StoryPub {
public:
    static StoryTeachDialog* create();
    ~StoryTeachDialog() override;

    void of_init_ui() override;
    bool onTouchBegan(plat::Touch* touch, plat::Event* event);
    void onTouchMoved(plat::Touch* touch, plat::Event* event);
    void onTouchEnded(plat::Touch* touch, plat::Event* event);
    // The spot of the step in teach_root coordinates; false for a step
    // without a known spot.
    bool of_teach_point(const std::string& step_id);
    void of_teach_area(TeachAreaConfig step);
    bool touchInBreakArea(plat::Touch* touch) const;
    void on_click();

    plat::EventListenerTouchOneByOne* teach_touch_listener = nullptr;
    plat::Node* teach_root = nullptr;
    TeachAreaConfig teach_config;
    plat::Rect teach_rect;

private:
    void of_show_step();
    // Closes on the next frame: the overlay may not be in its parent yet.
    void close_soon();
};
