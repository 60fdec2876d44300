#pragma once
#include <functional>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "manager/ReduzMagic.h"

namespace plat {
class Node;
namespace ui {
class Button;
}
}  // namespace plat

// Small pieces every screen shares: delayed calls, click binding, the
// rewarded-video rule, the shop and the reduced home bar, markers.
namespace dialog_kit {

// Runs the callback after the seconds as an action on the node, so it stops
// with the node. Nothing for a null node.
void after(plat::Node* node, float seconds, const std::function<void()>& callback);

// The named button under the root; null when there is none.
plat::ui::Button* find_button(plat::Node* root, const std::string& name);

// The named button under the root runs the handler when clicked; the
// button, or null when there is none.
plat::ui::Button* on_click(plat::Node* root, const std::string& name, const std::function<void()>& handler);

// The light behind a dialog: "sp_sunlight_back" under the root turns 360
// degrees every 10 s, forever (nothing when it is missing).
void turn_sunlight(plat::Node* root);

// The state of the last rewarded video; a video still playing more than
// 30 s after it started counts as watched from now on.
VideoState video_state();
// The screen that waited for the video has taken its result.
void video_consumed();
// Waits on the node (every 0.1 s, while it lives) for the video's result and
// takes it: `watched` runs for a watched one; a failed one ends the wait, and
// `ended` (when given) runs when the wait ends without a watched video.
void wait_for_video(plat::Node* node, const std::function<void()>& watched,
                    const std::function<void()>& ended = nullptr);

// The shop (dialog_argument names its page) added to the parent at the z
// order; null when it does not load.
DialogPub* open_shop(plat::Node* parent, int z_order, DialogListener* listener);

// The gift dialog (its award text in dialog_argument) added to the parent
// at the z order; null when it does not load.
DialogPub* open_gift(plat::Node* parent, int z_order, DialogListener* listener);

// The home bar reduced to its currency and life counters, named
// "panel_pub_coin", added to the parent.
void add_coin_bar(plat::Node* parent, int z_order, DialogListener* listener);
// The same bar built over steps of a screen built in steps (build_in_steps).
std::vector<std::function<void()>> coin_bar_in_steps(plat::Node* parent, int z_order, DialogListener* listener);

// The named node of the running scene; null when absent.
plat::Node* in_running_scene(const std::string& name);

// "true" is in the marker file.
bool marker_set(const std::string& file);
void set_marker(const std::string& file);

}  // namespace dialog_kit
