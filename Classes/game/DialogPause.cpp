/*
 * Shows the menu and the retry question as two layouts of one dialog, the second loaded when retry
 * is pressed. Resume and retry both end in of_answer, whose flag lets one answer through per
 * showing. Each switch is a pair of buttons over one global flag, and of_refresh_switches picks
 * the visible one from that flag after a toggle. The inherited root follows the layout in use,
 * which is why the question looks its nodes up through root.
 */
#include "game/DialogPause.h"

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "track/ReduzZarvoTrack.h"

DialogPause* DialogPause::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogPause>(parent_layer, z_order, listener);
}

void DialogPause::of_init_ui() {
    answered_ = false;
    setName("dialog_pause_current_gaming");
    of_init_layout("csb/csb_ui_1080/dialog_pause.csb", 30, 40);
    dialog_kit::on_click(this, "button_close", [this] { on_resume(); });
    dialog_kit::on_click(this, "button_close_full", [this] { on_resume(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_resume(); });
    dialog_kit::on_click(this, "button_retry", [this] { on_ask(); });
    button_sound_on = dialog_kit::on_click(this, "button_sound", [this] { on_sound(); });
    button_sound_off = dialog_kit::on_click(this, "button_sound2", [this] { on_sound(); });
    button_music_on = dialog_kit::on_click(this, "button_music", [this] { on_music(); });
    button_music_off = dialog_kit::on_click(this, "button_music2", [this] { on_music(); });
    of_refresh_switches();

    // The buttons stand over the bottom bar's pause button.
    plat::Node* group = PUI::of_find_by_name(this, "node_pause_buttons");
    plat::Node* pause = dialog_kit::in_running_scene("button_pause");
    // Without both nodes and their parents the group keeps the position the layout gave it.
    if (!group || !pause || !group->getParent() || !pause->getParent()) return;
    // The two nodes have different parents, so the position goes through world space into the
    // coordinates of the group's parent.
    const plat::Vec2 world = pause->getParent()->convertToWorldSpace(pause->getPosition());
    plat::Vec2 at = group->getParent()->convertToNodeSpace(world);
    // For target type 2 the retry button, not the group's origin, is put on the pause button: with
    // pause at x 500 and retry at 120 inside the group, the group goes to 380.
    if (g->target && g->target->level_target_type == 2) {
        if (plat::Node* retry = PUI::of_find_by_name(group, "button_retry")) at.x -= retry->getPositionX();
    }
    group->setPosition(at);
}

void DialogPause::of_refresh_switches() {
    for (auto [button, shown] : {std::pair{button_music_on, g->music_on}, std::pair{button_music_off, !g->music_on},
                                 std::pair{button_sound_on, g->sound_on}, std::pair{button_sound_off, !g->sound_on}})
        if (button) button->setVisible(shown);
}

void DialogPause::doDialogAction(DialogPub* sender, DialogAction) {
    // The code is ignored; a dialog opened over this one is just closed.
    if (sender) sender->of_close_dialog();
}

bool DialogPause::of_answer(DialogAction code) {
    if (answered_) return false;
    // Set before the listener is called, so an answer arriving from inside that call is refused as
    // well.
    answered_ = true;
    g->of_interval_play("pause");
    g->play_click();
    of_send_action(code);
    return true;
}

void DialogPause::on_resume() { of_answer(pause_resume); }

void DialogPause::on_ask() {
    // Kept because loading the question can replace root and csb_path, and a failed load has to
    // put them back.
    plat::Node* menu = root;
    const std::string menu_path = csb_path;
    if (!of_init_layout("csb/csb_ui_1080/dialog_pause_ask_exit.csb", 50, 100)) {
        // Without the confirmation the menu stays as it was.
        root = menu;
        csb_path = menu_path;
        // The same 40 the menu's own of_init_layout call passes as its last argument.
        close_frame = 40;
        return;
    }
    if (menu) menu->setVisible(false);
    // "No" resumes the level; it doesn't go back to the menu.
    dialog_kit::on_click(root, "button_no", [this] { on_resume(); });
    dialog_kit::on_click(root, "button_yes", [this] { on_retry(); });
    plat::Node* collected = PUI::of_find_by_name_set_visible(root, "node_pause_lost_collected", false);
    // The result picks which loss is shown: true shows the collected items in place of the life.
    if (g->of_get_exit_confirm_reason(collected)) {
        collected->setVisible(true);
        PUI::of_find_by_name_set_visible(root, "node_pause_lost_life", false);
    }
    std::string life = "-1";
    if (g->magic && g->magic->is_life_free_time()) {
        life = "`";
        PUI::of_find_by_name_set_visible(root, "trans_language_lose_exit", false);
    }
    PUI::of_find_by_name_textbmfont_set_text(root, "label_life_count_number", life);
    dialog_kit::turn_sunlight(root);
}

void DialogPause::on_retry() {
    // of_answer is tested first, so a refused second press isn't tracked as a retry.
    if (of_answer(pause_retry) && g->tracker) g->tracker->of_track_pause_retry();
}

void DialogPause::on_sound() {
    g->of_switch_sound();
    of_refresh_switches();
    g->play_click();
}

void DialogPause::on_music() {
    g->of_switch_music(g->of_get_match3_music());
    g->play_click();
    of_refresh_switches();
}
