/*
 * Shared helpers for the game's dialogs: delayed callbacks, button hookup, opening screens, the
 * reward video's state and flags kept in files. The video state lives in g->magic and is advanced
 * only when someone asks for it, so callers poll video_state and then call video_consumed.
 */
#include "game/GameDialogs.h"

#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogStandIn.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"

namespace game_dialogs {

namespace {

// A video still playing this long after it started counts as watched.
constexpr double kVideoWatchedSeconds = 30;

}  // namespace

void after(plat::Node* node, float seconds, const std::function<void()>& callback) {
    if (!node) return;
    node->runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::CallFunc::create(callback)));
}

// Returns null, with no handler attached, when the name is missing or belongs to a node that is
// not a button.
plat::ui::Button* on_click(plat::Node* root, const std::string& name, const std::function<void()>& handler) {
    auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(root, name));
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
    // The change happens on reading, and the limit is exclusive: a video started at second 100 is
    // still playing at 130 and becomes rewarded at 130.5.
    if (magic->video_state == video_state_playing && now - magic->video_second > kVideoWatchedSeconds)
        magic->video_state = video_state_rewarded;
    return magic->video_state;
}

void video_consumed() {
    // Without this reset the same video would go on being reported as rewarded.
    if (g->magic) g->magic->video_state = video_state_none;
}

DialogPub* open_shop(plat::Node* parent, int z_order, DialogListener* listener) {
    if (!parent) return nullptr;
    DialogBuyCoin1* shop = DialogBuyCoin1::create();
    if (!shop) return nullptr;
    // Parent and listener are set before addChild, so they are in place when the shop enters the
    // scene.
    shop->parent = parent;
    shop->listener = listener;
    parent->addChild(shop, z_order);
    return shop;
}

void add_coin_bar(plat::Node* parent, int z_order, DialogListener* listener) {
    SceneRouter::open_screen("PanelCoinPubReduced", parent, z_order, listener);
}

DialogPub* open_screen(plat::Node* parent, int z_order, DialogListener* listener, const std::string& screen,
                       int close_code) {
    if (!parent) return nullptr;
    return DialogStandIn::make(parent, z_order, listener, screen, close_code);
}

plat::Node* in_running_scene(const std::string& name) {
    return PUI::of_find_by_name(plat::Director::getInstance()->getRunningScene(), name);
}

// Only the exact text "true" counts as set.
bool marker_set(const std::string& file) { return PF::read_string(file) == "true"; }

void set_marker(const std::string& file) { PF::save_string(file, "true"); }

}  // namespace game_dialogs
