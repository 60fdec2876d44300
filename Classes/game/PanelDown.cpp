/*
 * Binds the widgets of the in-level bar by node name and redraws them from the shared state in
 * g->magic, which holds the booster counts, the armed flags and the charge. Set-up runs once from
 * the constructor, and later changes go through the two refresh methods, which read that state
 * again. A booster tap only changes flags and asks for a redraw. The video box works as a small
 * polling loop: the tap starts the video, and a repeated check ends in a gift or a reopened box.
 * The node pointers can be null, so the refresh code tests them.
 */
#include "game/PanelDown.h"

#include <algorithm>

#include "board/ReduzScreen.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "dialog/DialogGiftShow.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "game/DialogBuyMagic.h"
#include "game/LayerGame.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char* const kBoosters[] = {"hammer", "bomb", "same"};
// Marks the running fill action of the charge ring, so a newer refresh can stop it by tag.
constexpr int kChargeFillTag = 88001;
const char kVideoPlacement[] = "n_video_gaming_box";

// The booster a level gives for free, whatever the count.
bool is_free_here(const std::string& name) {
    return (name == "hammer" && g->level_number == 7) || (name == "bomb" && g->level_number == 30);
}

}  // namespace

PanelDown::PanelDown(LayerGame* scene) : level_scene(scene) {
    of_init();
    of_refresh();
}

void PanelDown::of_init() {
    ui_node = PUI::of_find_by_name(level_scene, "node_gaming_ui");
    ReduzMagic* magic = g->magic;
    if (!magic) return;
    // The nodes are stored in the shared booster items, which the loops below and of_refresh reach
    // by the same names. Every item has its node before the first of_init_gaming call.
    for (const char* name : kBoosters) magic->of_get_magic(name).button_node = PUI::of_find_by_name(ui_node, std::string("node_magic_") + name);
    for (const char* name : kBoosters) {
        ReduzMagicOneCsb& item = magic->of_get_magic(name);
        item.button_kind = 1;
        item.of_init_gaming();
    }
    for (const char* name : kBoosters) {
        plat::Node* button_node = magic->of_get_magic(name).button_node;
        const std::string booster = name;
        dialog_kit::on_click(button_node, "button_magic_for_touch", [this, booster] { on_magic(booster); });
        g->of_set_button_touch_effect(button_node, "button_magic_for_touch", std::string("magic_gaming_") + name, "");
    }
    of_init_charge();
    of_refresh();

    if (auto* box = dialog_kit::on_click(ui_node, "button_video_box_gaming", [this] { on_video_box_ad(); })) {
        // The box starts disabled with its gift animation hidden. The last branch of
        // on_video_box_ad_waiting is where the button is enabled again.
        box->setEnabled(false);
        if (plat::Node* spot = PUI::of_find_by_name(box, "node_spine_parent")) {
            if (auto* gift = plat::spine::SkeletonAnimation::createWithFile("spine/box/spine_box_ad.skel",
                                                                            "spine/box/spine_box_ad.atlas")) {
                gift->setSkin("skin_same");
                gift->setPosition(0, 0);
                gift->setAnimation(0, "act_normal", true);
                gift->setName("spine_lihe_panel_down");
                spot->addChild(gift);
            }
            spot->setVisible(false);
        }
    }
}

void PanelDown::of_refresh() {
    if (ReduzMagic* magic = g->magic)
        for (const char* name : kBoosters) magic->of_get_magic(name).of_set_gaming_state();
    of_refresh_charge();
}

void PanelDown::on_magic(const std::string& name) {
    PanelGame* view = level_scene ? level_scene->board_view : nullptr;
    ReduzMagic* magic = g->magic;
    ReduzScreen* board = g->board;
    if (!view || !magic || view->is_lock) return;
    // A non-empty name means a help step is teaching that booster. The usual of_can_touch_button
    // test is then skipped, and a tap on another booster is ignored: with "bomb" taught, "hammer"
    // returns here.
    const std::string taught = board ? board->helping_magic_gaming : "";
    if (taught.empty() && !level_scene->of_can_touch_button()) return;
    if (!taught.empty() && taught != name) return;

    g->play_click();
    ReduzMagicOneCsb& item = magic->of_get_magic(name);
    // A second tap disarms the booster and drops the points picked for it. During a help step this
    // is skipped, so the taught booster stays armed.
    if (item.is_selected && taught.empty()) {
        item.is_selected = false;
        view->selected_points.clear();
        of_refresh();
        return;
    }
    // With none in stock the tap becomes an offer to buy. The dialog gets the booster's name
    // through g->dialog_argument, and the level stops running first. The help step is ended too,
    // or the bar would go on accepting just the taught booster. A hammer on level 7 passes this
    // test even at count 0.
    if (!is_free_here(name) && item.count < 1) {
        g->dialog_argument = name;
        level_scene->running = false;
        DialogBuyMagic::make(level_scene, 900, level_scene);
        if (board) board->helping_magic_gaming.clear();
        view->of_help_end();
        return;
    }
    // Clearing every flag first keeps at most one booster armed. Arming does not lower the count.
    for (const char* other : kBoosters) magic->of_get_magic(other).is_selected = false;
    item.is_selected = true;
    of_refresh();
    if (!taught.empty()) view->of_help_end();
}

void PanelDown::of_init_charge() {
    ReduzMagic* magic = g->magic;
    plat::Node* root = PUI::of_find_by_name(ui_node, "node_charge_down");
    if (!magic || !root) return;
    charge_pointer = PUI::of_find_by_name(root, "node_fire_progress");
    // The meter is hidden but still built, so the pointers set below and the nodes found by name
    // exist either way.
    if (!magic->charge_enabled) root->setVisible(false);
    if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline("csb/csb_symbol/node_charge_frame.csb")) {
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    plat::Node* tool = PUI::of_find_by_name(root, "node_tool");
    plat::Node* bar = PUI::of_find_by_name(root, "node_bar");
    plat::Node* effect = PUI::of_find_by_name(root, "node_effect");

    std::string icon;
    switch (magic->charge_tool) {
        case 1: icon = "target_row.png"; break;
        case 2: icon = "target_col.png"; break;
        case 4: icon = "target_bomb.png"; break;
        case 5: icon = "same.png"; break;
        case 6: icon = "target_fish.png"; break;
        // An unlisted code is written back to the shared state as 7, not just drawn as the wheel.
        // For example, 0 or 3 both become 7 here.
        default:
            magic->charge_tool = 7;
            icon = "wheel.png";
    }
    if (SpriteBoard* sprite = SpriteBoard::of_create_child(tool, icon, plat::Vec2(0, 0), 1)) {
        sprite->setName("charge_tool_pub_down");
        sprite->setVisible(false);
    }
    if (bar) {
        charge_progress = plat::ProgressTimer::create(SpriteBoard::createWithSpriteFrameName("symbol_charge_progress_circle.png"));
        charge_progress->setType(plat::ProgressTimer::Type::RADIAL);
        charge_progress->setMidpoint(plat::Vec2(0.5f, 0.5f));
        charge_progress->setPosition(0, 0);
        bar->addChild(charge_progress, 1);
        SpriteBoard::of_create_child(bar, "symbol_charge_progress_down.png", plat::Vec2(0, 0), 2);
    }
    PUI::of_create_movie_by_csb_repeatforever(effect, "csb/csb_effect1/effect_juneng_daiji.csb", 0, 0, 1, 0.3f);
    if (plat::Node* full =
            PUI::of_create_movie_by_csb_repeatforever(effect, "csb/csb_effect1/effect_juneng_fly.csb", 0, 0, 1, 0.38f)) {
        // of_refresh_charge finds this effect by its name and shows it once the charge is full.
        full->setName("juneng_effect_full");
        full->setVisible(false);
    }
    if (charge_progress) charge_progress->setPercentage(0);
    of_refresh_charge();
}

void PanelDown::of_refresh_charge() {
    const ReduzMagic* magic = g->magic;
    // A need below 1 would make the division below meaningless, so the meter is left as it is.
    if (!magic || magic->charge_need < 1) return;
    const double p = std::min(100.0, magic->charge_count * 100.0 / magic->charge_need);
    // A full charge covers 340 of the circle's 360 degrees, plus a tenth of a degree. With 5 of 10
    // collected, p is 50 and v about 47.25; at 10 of 10 or more, v is about 94.47.
    const float v = static_cast<float>(p * 340.0 / 360.0 + 1.0 / 36.0);
    if (charge_progress) {
        // An earlier fill may still be running, and two of them would both write the percentage.
        charge_progress->stopActionByTag(kChargeFillTag);
        plat::Action* fill = plat::ProgressTo::create(0.2f, v);
        fill->setTag(kChargeFillTag);
        charge_progress->runAction(fill);
    }
    if (charge_pointer) {
        // Turns the percentage into degrees, so 47.25 gives about 170. The time matches the ring's
        // fill, which keeps the pointer at the end of the arc.
        charge_pointer->runAction(plat::RotateTo::create(0.2f, v * 360.0f / 100.0f));
        charge_pointer->setVisible(magic->charge_count > 0);
    }
    PUI::of_find_by_name_set_visible(ui_node, "juneng_effect_full", magic->charge_count >= magic->charge_need);
}

void PanelDown::on_video_box_ad() {
    // Disabled before the video starts, so a second tap cannot ask for another one.
    PUI::of_find_by_name_set_enable(ui_node, "button_video_box_gaming", false);
    if (PanelGame* view = level_scene ? level_scene->board_view : nullptr) view->is_video_active_ready = false;
    video_waiting = true;
    g->of_video_play(kVideoPlacement);
    on_video_box_ad_waiting();
}

// Each call handles one of three cases: the reward is due, the video is still playing, or there is
// nothing to wait for. Only the playing case schedules another call.
void PanelDown::on_video_box_ad_waiting() {
    ReduzMagic* magic = g->magic;
    PanelGame* view = level_scene ? level_scene->board_view : nullptr;
    if (!magic || !view) return;
    if (dialog_kit::video_state() == video_state_rewarded) {
        // The result is used up before the gift is given, so a later check cannot give it twice.
        magic->video_state = video_state_none;
        video_waiting = false;
        // Once the level is won a board gift has no use, so 30 coins are given and the box goes
        // away. Otherwise the board is flagged to create the gift, and do_clear is started at once
        // only if the board is not locked.
        if (view->is_succ) {
            DialogGiftShow::of_grant_coins(level_scene, 30);
            PUI::of_find_by_name_set_visible(ui_node, "button_video_box_gaming", false);
            if (g->tracker) g->tracker->of_track_award("coin_little", 30, "one", "video", "gameing_box");
        } else {
            view->need_video_gift_create = true;
            if (!view->is_lock) view->do_clear(clear_action::none);
            if (g->tracker) g->tracker->of_add_magic_used("ad_gaming_box_tool");
        }
        return;
    }
    if (magic->video_state == video_state_playing) {
        // The delay runs on ui_node, so the polling ends together with that node.
        if (ui_node)
            ui_node->runAction(plat::Sequence::create(plat::DelayTime::create(0.1f),
                                                      plat::CallFunc::create([this] { on_video_box_ad_waiting(); })));
        return;
    }
    // No video, or it failed: the box shows while a video can play.
    if (magic->video_state == video_state_failed) magic->video_state = video_state_none;
    video_waiting = false;
    PUI::of_find_by_name_set_visible(ui_node, "button_video_box_gaming", g->of_video_can_play(kVideoPlacement));
    PUI::of_find_by_name_set_enable(ui_node, "button_video_box_gaming", true);
}

void PanelDown::on_pause() {
    if (level_scene) level_scene->do_pause();
}
