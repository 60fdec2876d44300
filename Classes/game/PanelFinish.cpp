#include "game/PanelFinish.h"

#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ui/Button.h"
#include "game/LayerGame.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

PanelFinish::PanelFinish(LayerGame* layer) : layer_game(layer) {
    won = g && g->target && g->target->is_passed();
    if (!layer_game) return;
    PUI::of_find_by_name_set_visible(layer_game, "button_tap_continue", false);
    panel_node = PUI::of_create_dialog(layer_game, won ? "csb/csb_ui_1080/dialog_succ.csb" : "csb/csb_ui_1080/dialog_fail.csb",
                                       900, g->dialog_scale, won ? 170 : 120);
    if (panel_node) g->of_set_ui_by_country(panel_node);
    auto bind = [this](const char* name, DialogAction code, float delay) {
        if (auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(panel_node, name)))
            button->addClickEventListener([this, code, delay](plat::Ref*) { on_button(code, delay); });
    };
    if (won) {
        bind("button_next", finish_next_level, 0);
        bind("button_story_task", finish_story_task, 0);
        LayerGame* scene = layer_game;
        layer_game->runAction(plat::Sequence::create(plat::DelayTime::create(0.5f),
                                                     plat::CallFunc::create([scene] { scene->of_play_yuanhua(4); })));
    } else {
        bind("button_retry", finish_retry, 0.5f);
    }
}

PanelFinish::~PanelFinish() = default;

void PanelFinish::doDialogAction(DialogPub* sender, DialogAction) {
    if (sender) sender->of_close_dialog();
}

void PanelFinish::of_init_ui_show_gaming_video_box_close() {
    if (!layer_game) return;
    if (plat::Node* box = PUI::of_find_by_name(layer_game, "csb_dialog_finish_show_video_box")) box->removeFromParent();
    if (panel_node) panel_node->setVisible(true);
}

void PanelFinish::on_button(DialogAction code, float delay) {
    if (next_pressed || !layer_game) return;
    next_pressed = true;
    g->play_sound("music/sound_button_clicked.mp3");
    LayerGame* scene = layer_game;
    if (delay <= 0) {
        scene->doDialogAction(nullptr, code);
        return;
    }
    scene->runAction(plat::Sequence::create(plat::DelayTime::create(delay),
                                            plat::CallFunc::create([scene, code] { scene->doDialogAction(nullptr, code); })));
}
