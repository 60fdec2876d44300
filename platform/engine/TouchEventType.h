#pragma once

namespace plat::ui {

// The phases of a touch on a widget, as its touch callbacks get them
// (Widget::TouchEventType).
enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

}  // namespace plat::ui
