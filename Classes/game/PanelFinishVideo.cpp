// The rewarded-video box that may come before the result panel: a watched
// video opens the gift box for 60 to 110 coins.
#include <cstdlib>

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Actions.h"
#include "engine/ui/Button.h"
#include "game/LayerGame.h"
#include "game/PanelFinish.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// Each later step finds the box again by this name instead of keeping a pointer. Once the name is
// cleared, those steps act as if no box were there.
const char kBox[] = "csb_dialog_finish_show_video_box";
const char kPlacement[] = "n_video_finish_ad_play";

}  // namespace

// Darkens the level, hides the task icons and puts up the box. Both video buttons lead to the same
// handler, while the close button goes straight to the results.
void PanelFinish::of_init_ui_show_gaming_video_box() {
    PUI::of_find_by_name_set_visible(layer_game, "sp_black_screen_for_dialog", true);
    PUI::of_find_by_name_set_visible(layer_game, "node_bay_task_icons_position", false);
    plat::Node* box =
        PUI::of_create_dialog(layer_game, "csb/csb_ui_1080/dialog_finish_show_video_box.csb", 999, g->dialog_scale, 50);
    if (!box) {
        // Without the box the result follows at once.
        of_init_ui_show_gaming_video_box_close();
        return;
    }
    box->setName(kBox);
    g->of_set_ui_by_country(box);
    for (const char* name : {"button_video_ad_show", "button_video_box_gaming"})
        dialog_kit::on_click(box, name, [this] { of_init_ui_show_gaming_video_box_video(); });
    dialog_kit::on_click(box, "button_close", [this] { of_init_ui_show_gaming_video_box_close(); });
    plat::Node* spot = PUI::of_find_by_name(PUI::of_find_by_name(box, "button_video_box_gaming"), "node_spine_parent");
    // The gift skeleton is decoration: if the spot or the spine files are missing, the box still
    // works. The skeleton gets a name so that the reward step can find it and play its closing
    // act.
    if (spot) {
        if (auto* gift = plat::spine::SkeletonAnimation::createWithBinaryFile("spine/box/spine_box_ad.skel",
                                                                              "spine/box/spine_box_ad.atlas", 1)) {
            gift->setPosition(0, 0);
            gift->setSkin("skin_coin");
            gift->setAnimation(0, "act_normal", true);
            gift->setName("spine_lihe_panel_down");
            spot->addChild(gift);
        }
    }
    g->of_track_function("n_video_finish_ad_dialog");
}

// Disables the buttons before starting the video, so a second touch cannot start another one, then
// begins polling for the outcome.
void PanelFinish::of_init_ui_show_gaming_video_box_video() {
    PUI::of_find_by_name_set_visible(layer_game, "sp_black_screen_for_dialog", false);
    plat::Node* box = PUI::of_find_by_name(layer_game, kBox);
    if (!box) return;
    PUI::of_set_buttons_disabled(box);
    g->of_video_play(kPlacement);
    of_init_ui_show_gaming_video_box_video_waiting();
}

// Polls by calling itself again every 0.1 s while the video plays. Any other state ends the
// polling and is handled once.
void PanelFinish::of_init_ui_show_gaming_video_box_video_waiting() {
    const VideoState state = dialog_kit::video_state();
    if (state == video_state_playing) {
        dialog_kit::after(layer_game, 0.1f, [this] { of_init_ui_show_gaming_video_box_video_waiting(); });
        return;
    }
    // Done for every outcome, ahead of the checks below that may return early.
    dialog_kit::video_consumed();
    plat::Node* box = PUI::of_find_by_name(layer_game, kBox);
    // Closed meanwhile: the result panel is open already.
    if (!box || ui_done) return;
    // Without a reward the player may try again as long as another video can play. Otherwise the
    // box goes and the results open directly.
    if (state != video_state_rewarded) {
        if (g->of_video_can_play(kPlacement)) {
            PUI::of_set_buttons_enabled(box);
        } else {
            box->removeFromParent();
            of_init_ui();
        }
        return;
    }
    auto* gift = dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(box, "spine_lihe_panel_down"));
    if (gift) {
        gift->setAnimation(0, "act_close", false);
        PUI::of_create_movie_by_csb_once(PUI::of_find_by_name(box, "node_panel_down_gift_pos_effect"),
                                         "csb/csb_effect1/effect_lihe.csb", 0, 0, 1, 1);
    }
    // From here the box is on its way out: Back and its buttons do no more.
    box->setName("");
    PUI::of_set_buttons_disabled(box);
    box->runAction(plat::Sequence::create(plat::DelayTime::create(0.2f), plat::RemoveSelf::create()));

    // Five rolls, each adding 10 coins about one time in four. Two hits give 60 + 20 = 80, and
    // five give the top of 110.
    int64_t coins = 60;
    for (int i = 0; i < 5; ++i)
        if (std::rand() % 4 == 0) coins += 10;
    DialogGiftShow* shown = DialogGiftShow::of_grant_coins(layer_game, coins);
    if (g->tracker) g->tracker->of_track_award("coin_little", coins, "one", "video", "finish_ad_box");
    // The timer belongs to the layer because the box removes itself after 0.2 s. The gift dialog
    // is told to close at 1.1 s, so it goes before the results are built at 2.0 s.
    dialog_kit::after(layer_game, 2.0f, [this] { of_init_ui(); });
    if (shown) dialog_kit::after(shown, 1.1f, [shown] { shown->on_button_close(); });
}

// Also the way out when the box could not be created, so a missing box is allowed here.
void PanelFinish::of_init_ui_show_gaming_video_box_close() {
    PUI::of_find_by_name_set_visible(layer_game, "sp_black_screen_for_dialog", false);
    if (plat::Node* box = PUI::of_find_by_name(layer_game, kBox)) box->removeFromParent();
    // Closed by a touch or a key: the results come in the frames after it.
    of_build_step([this] { of_init_ui(); });
}
