// The result panel of a lost level: the treasure's broken streak first,
// then the fail panel with the lost life and one button that plays again.
#include "baby/BabyPub.h"
#include "baby/PanelBabyTaskIcons.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "event/ReduzTreasure.h"
#include "game/LayerGame.h"
#include "game/PanelFinish.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"

// Runs in two stages. If a treasure streak was running, its dialog opens first and the method
// returns before awards_granted is set, so a later call can go on to build the panel. If that
// dialog does not open, the panel follows in the same call.
void PanelFinish::of_init_fail() {
    if (!treasure_checked) {
        // Set before the dialog is opened, so the call that continues the chain does not open it
        // again.
        treasure_checked = true;
        ReduzTreasure* treasure = g->treasure;
        if (treasure && treasure->of_is_doing() && treasure->level_succ_continue_count_last >= 1) {
            g->dialog_argument = "NEED_PLAY_MOVE";
            const bool won = g->target && g->target->is_passed();
            // The tag names the step to resume when the dialog closes, and differs for a passed
            // and a failed level.
            if (of_wait_for(SceneRouter::open_screen("DialogTreasureMain", layer_game, 5000, this),
                            won ? "show_treasure_before_succ" : "show_treasure_before_fail"))
                return;
        }
    }
    // From here on the method runs once; a repeated call would build a second panel.
    if (awards_granted) return;
    awards_granted = true;
    if (!of_make_panel("csb/csb_ui_1080/dialog_fail.csb", 120, g->level_kind == "baby")) {
        // Without its panel the level is simply played again.
        layer_game->doDialogAction(nullptr, finish_retry);
        return;
    }
    plat::Node* role = PUI::of_find_by_name(panel_node, "node_role");
    // Puts the panel's role where the scene's role stands, so the picture does not jump. The
    // position is copied without conversion between the parents.
    if (plat::Node* scene_role = PUI::of_find_by_name(layer_game, "node_role"); role && scene_role)
        role->setPosition(scene_role->getPosition());
    if (plat::spine::SkeletonAnimation* baby = BabyPub::getInstance()->createSpine()) {
        if (plat::Node* spot = PUI::of_find_by_name(panel_node, "node_role_position")) {
            baby->setPosition(0, 0);
            baby->addAnimation(0, "fail", true);
            spot->addChild(baby, 0);
        }
    }
    dialog_kit::on_click(panel_node, "button_retry", [this] { on_fail_continue(); });
    g->play_sound("music/sound_baby_fail.mp3");

    if (plat::Node* effect = PUI::of_find_by_name(panel_node, "node_win_effect")) {
        PUI::of_create_movie_by_csb_retain(effect, "csb/csb_effect1/effect_failed.csb", 0, 0, 1, 1);
        // The fail glow starts after 0.5 s and the coin offer follows at 1.5 s. Both hang on the
        // effect node, so without it neither comes.
        effect->runAction(plat::Sequence::create(
            plat::DelayTime::create(0.5f), plat::CallFunc::create([this, effect] { of_play_effect_star(effect, 2); }),
            plat::DelayTime::create(1.0f), plat::CallFunc::create([this] { of_show_coin_buy(); })));
        g->of_set_ui_by_country(effect);
    }
    // While lives are free, the picture of the lost life is hidden.
    if (g->magic && g->magic->is_life_free_time())
        PUI::of_find_by_name_set_visible(panel_node, "sp_life_reduce", false);
    of_init_ui_activie_icons();
    if (plat::Node* strip = PUI::of_find_by_name(layer_game, "csbnode_panel_baby_task_icons")) strip->setOpacity(255);

    if (UserRaceInfo* river = g->race_through_ice_river; river && river->just_failed) {
        // Cleared at once, so one failure shows this dialog a single time.
        river->just_failed = false;
        g->dialog_argument = "fail";
        if (DialogPub* dialog = SceneRouter::open_screen("DialogRaceThroughIceRiver", layer_game, 1999, nullptr))
            dialog->setName("csb_dialog_main_through_ice_river");
        else g->dialog_argument.clear();
    }
    if (g->race_continue_pass && g->race_continue_pass->of_get_race_state() >= race_state_running)
        dialog_kit::after(panel_node, 1.0f, [this] { of_race_post_show_dialog(); });
}

// Starts the retry: the panel's parts fade or slide out within 0.3 s, and the level scene is told
// after 0.5 s, when they are done.
void PanelFinish::on_fail_continue() {
    // One retry: a second press would start the level twice.
    if (retry_pressed) return;
    retry_pressed = true;
    g->of_stop_race_result_show();
    if (plat::Node* life = PUI::of_find_by_name(panel_node, "sp_life_reduce"))
        life->runAction(plat::FadeOut::create(0.3f));
    if (plat::Node* role = PUI::of_find_by_name(panel_node, "node_role"))
        role->runAction(plat::MoveBy::create(0.3f, plat::Vec2(-900, 0)));
    if (plat::Node* effect = PUI::of_find_by_name(panel_node, "node_win_effect"))
        effect->runAction(plat::Sequence::create(plat::DelayTime::create(0.3f), plat::Hide::create()));
    for (const char* name : {"sp_text_continue", "sprite_dialog_back"})
        if (plat::Node* node = PUI::of_find_by_name(panel_node, name)) node->runAction(plat::FadeOut::create(0.3f));
    // The timer hangs on the level scene, not on the panel whose parts are leaving.
    dialog_kit::after(layer_game, 0.5f, [this] { on_fail_continue_do(); });
    g->play_click();
}

// Sends the same message as of_init_fail does when the panel cannot load, so both ways restart the
// level alike.
void PanelFinish::on_fail_continue_do() { layer_game->doDialogAction(nullptr, finish_retry); }
