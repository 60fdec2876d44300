/*
 * Finds nodes by name, hangs timed actions or click handlers on them, opens shared screens through
 * SceneRouter and settles the outcome of a rewarded video. The video state lives in g->magic,
 * shared by the screens. wait_for_video polls it through after() and resets it with
 * video_consumed(), so one result is taken once.
 */
#include "common/DialogKit.h"

#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"

namespace dialog_kit {

namespace {

// A video still playing this long after it started counts as watched.
constexpr double kVideoWatchedSeconds = 30;

}  // namespace

void after(plat::Node* node, float seconds, const std::function<void()>& callback) {
    if (!node) return;
    node->runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::CallFunc::create(callback)));
}

plat::ui::Button* find_button(plat::Node* root, const std::string& name) {
    // Null also when a node has the name but is not a Button.
    return dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(root, name));
}

plat::ui::Button* on_click(plat::Node* root, const std::string& name, const std::function<void()>& handler) {
    plat::ui::Button* button = find_button(root, name);
    if (button) button->addClickEventListener([handler](plat::Ref*) { handler(); });
    return button;
}

void turn_sunlight(plat::Node* root) {
    if (plat::Node* light = PUI::of_find_by_name(root, "sp_sunlight_back"))
        light->runAction(plat::RepeatForever::create(plat::RotateBy::create(10.0f, 360.0f)));
}

VideoState video_state() {
    ReduzMagic* magic = g->magic;
    if (!magic) return video_state_none;
    const double now = plat::Director::getInstance()->getTotalTime();
    // Reading can change the state: for a video started at 100 s, a read at 130 s still gives
    // playing, one at 131 s stores and returns rewarded.
    if (magic->video_state == video_state_playing && now - magic->video_second > kVideoWatchedSeconds)
        magic->video_state = video_state_rewarded;
    return magic->video_state;
}

void video_consumed() {
    if (g->magic) g->magic->video_state = video_state_none;
}

// Each poll queues one delayed call on the node, with both callbacks copied into it. For a null
// node after() queues nothing, so a wait on a playing video ends there without a callback.
void wait_for_video(plat::Node* node, const std::function<void()>& watched, const std::function<void()>& ended) {
    switch (video_state()) {
        case video_state_rewarded:
            // Reset before the callback, so that a new video started inside it keeps its own
            // state.
            video_consumed();
            if (watched) watched();
            break;
        case video_state_playing:
            after(node, 0.1f, [node, watched, ended] { wait_for_video(node, watched, ended); });
            break;
        case video_state_failed:
            video_consumed();
            if (ended) ended();
            break;
        // No video was started, or its result is already taken: nothing to reset.
        default:
            if (ended) ended();
            break;
    }
}

DialogPub* open_shop(plat::Node* parent, int z_order, DialogListener* listener) {
    return SceneRouter::open_screen("DialogBuyCoin1", parent, z_order, listener);
}

DialogPub* open_gift(plat::Node* parent, int z_order, DialogListener* listener) {
    return SceneRouter::open_screen("DialogGiftShow", parent, z_order, listener);
}

void add_coin_bar(plat::Node* parent, int z_order, DialogListener* listener) {
    SceneRouter::open_screen("PanelCoinPubReduced", parent, z_order, listener);
}

std::vector<std::function<void()>> coin_bar_in_steps(plat::Node* parent, int z_order, DialogListener* listener) {
    return SceneRouter::screen_steps("PanelCoinPubReduced", parent, z_order, listener);
}

plat::Node* in_running_scene(const std::string& name) {
    return PUI::of_find_by_name(plat::Director::getInstance()->getRunningScene(), name);
}

bool marker_set(const std::string& file) { return PF::read_string(file) == "true"; }

void set_marker(const std::string& file) { PF::save_string(file, "true"); }

}  // namespace dialog_kit
