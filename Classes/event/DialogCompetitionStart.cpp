/*
 * Binds the continue button and the Back key to one handler, which starts the competition at the
 * current level, then tells the listener, then closes. The flag is set before those calls, so a
 * second press while the dialog is closing neither restarts the competition nor reports twice.
 */
#include "event/DialogCompetitionStart.h"

#include "common/DialogKit.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "event/ReduzCompetition.h"
#include "manager/ReduzManager.h"

DialogCompetitionStart* DialogCompetitionStart::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogCompetitionStart>(parent_layer, z_order, listener);
}

void DialogCompetitionStart::of_init_ui() {
    if (!of_init_layout("csb/csb_ui_1080/ranking_board/line/dialog_rank_start.csb", 40, 50)) return;
    dialog_kit::on_click(root, "button_continue", [this] { on_continue(); });
    of_add_key_listener("button_continue", [this](plat::ui::Button*) { on_continue(); });
}

void DialogCompetitionStart::on_continue() {
    if (continued_) return;
    continued_ = true;
    if (g->competition) g->competition->of_start_competition(static_cast<long>(g->level_number));
    if (listener) listener->doDialogAction(nullptr, competition_start_continue);
    of_close_dialog();
}
