/*
 * Fills a notice with the prizes of the present big spin and keeps its countdown running.
 * of_init_ui writes the fixed labels once and starts a repeating action that calls of_timing; the
 * button and the Back key share on_continue. The labels read g->big_spin directly, so it must be
 * set for as long as the dialog is open.
 */
#include "event/DialogBigSpinStart.h"

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "event/ReduzBigSpin.h"
#include "manager/ReduzManager.h"

DialogBigSpinStart* DialogBigSpinStart::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogBigSpinStart>(parent_layer, z_order, listener);
}

void DialogBigSpinStart::of_init_ui() {
    if (!of_init_layout("csb/csb_ui_1080/bigspin/dialog_bigspin_show.csb", 80, 100)) return;
    root->setName("DialogBigSpinStart_current");
    dialog_kit::on_click(root, "button_contine", [this] { on_continue(); });
    of_add_key_listener("button_contine", [this](plat::ui::Button*) { on_continue(); });

    const ReduzBigSpin& spin = *g->big_spin;
    const std::string m = PF::tostring(spin.of_get_current_magic_award());
    PUI::of_find_by_name_textbmfont_set_text(root, "label_coin_biggest", PF::tostring(spin.of_get_current_biggest_award()));
    PUI::of_find_by_name_textbmfont_set_text(root, "label_unlimited_life", "X" + m + "h");
    for (const char* label : {"label_beforelineline", "label_hammer", "label_beforesame"})
        PUI::of_find_by_name_textbmfont_set_text(root, label, "X" + m);
    std::string next = g->of_get_string_by_language("trans_language_next_spin");
    // The text's "%d" becomes the levels still missing: a need of 10 with 4 done shows 6. The cast
    // makes the subtraction 64 bits wide.
    PF::replaceall(next, "%d", PF::tostring(static_cast<long long>(spin.level_need) - spin.current_count));
    PUI::of_find_by_name_text_set_text(root, "trans_language_next_spin", next);

    // Called once directly, because the repeating action waits 0.2 s before its first update.
    of_timing();
    runAction(plat::RepeatForever::create(
        plat::Sequence::create(plat::DelayTime::create(0.2f), plat::CallFunc::create([this] { of_timing(); }))));
}

void DialogBigSpinStart::of_timing() {
    PUI::of_find_by_name_textbmfont_set_text(root, "label_time_left", g->big_spin->of_get_left_time_string());
}

void DialogBigSpinStart::on_continue() {
    // A second press, or Back during the closing, must not report again.
    if (continued_) return;
    continued_ = true;
    if (listener) listener->doDialogAction(nullptr, big_spin_start_continue);
    of_close_dialog();
    g->play_click();
}
