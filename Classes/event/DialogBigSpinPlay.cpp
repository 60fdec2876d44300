/*
 * Runs one turn of the prize wheel, whose result is settled before it moves. of_init_ui fetches
 * the slot index, on_bigspin_play turns the wheel to that slot, and the end of the turn calls
 * on_spin_end, which pays and later shows the close button. spun_, paid_ and closed_ let each of
 * these steps happen once. The dialog is also the listener of the gift dialog it opens for the
 * smaller prizes.
 */
#include "event/DialogBigSpinPlay.h"

#include <cmath>
#include <cstdlib>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "event/ReduzBigSpin.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/bigspin/dialog_bigspin_play.csb";
const char kBiggestLayout[] = "csb/csb_ui_1080/bigspin/node_effect_biggest.csb";
// The wheel's turn back to 0 on the wheel node.
constexpr int kResetTag = 0x5b1a;

const char* const kLabels[] = {"label_hammer",        "label_same",      "label_umlimited1",      "label_beforebombbomb",
                               "label_bomb",          "label_beforelineline", "label_umlimited2", "label_biggest_coin_count"};

}  // namespace

DialogBigSpinPlay* DialogBigSpinPlay::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogBigSpinPlay>(parent_layer, z_order, listener);
}

void DialogBigSpinPlay::of_init_ui() {
    // The index is fixed here and used for both the angle and the payment, so the wheel stops on
    // what is paid.
    award_index = g->big_spin ? g->big_spin->of_get_award_index() : -1;
    if (award_index < 0) {
        plat::logWarning("DialogBigSpinPlay: the wheel has no slot to draw; it does not open");
        return;
    }
    if (!of_init_layout(kLayout, 80, 100)) return;
    dialog_kit::on_click(root, "button_play", [this] { on_bigspin_play(); });
    dialog_kit::on_click(root, "button_close", [this] { on_bigspin_close(); });
    // Hidden until the spin has ended; on_spin_end brings it back.
    PUI::of_find_by_name_set_visible(root, "button_close", false);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_bigspin_close(); });
    PUI::of_find_by_name_set_visible(root, "node_effect_light_run", false);
    of_set_text_by_grade();
}

// Fills in the amounts of the current grade and turns a wheel left at an angle back to 0. The
// angle is first cut to one turn and the time follows the way left: 4275 degrees become 315, and
// the last 45 take 0.25 s.
void DialogBigSpinPlay::of_set_text_by_grade() {
    const ReduzBigSpin& spin = *g->big_spin;
    if (plat::Node* wheel = PUI::of_find_by_name(root, "node_spin")) {
        const float r = wheel->getRotation();
        if (std::fabs(r) > 0.1f) {
            const int b = static_cast<int>(r) % 360;
            wheel->setRotation(static_cast<float>(b));
            const float seconds = std::fabs(static_cast<float>(b) - 360.0f) * 2.0f / 360.0f;
            plat::Action* reset = plat::Sequence::create(
                plat::DelayTime::create(1.0f),
                plat::CallFunc::create([] { g->play_sound("music/sound_bigspin_reset.mp3"); }),
                plat::EaseOut::create(plat::RotateTo::create(seconds, 0.0f), 2.0f));
            // The tag lets on_bigspin_play find and stop this turn if the player is faster.
            reset->setTag(kResetTag);
            wheel->runAction(reset);
        }
    }
    PUI::of_find_by_name_set_visible(root, "sp_current_pie1", spin.current_grade == 1);
    PUI::of_find_by_name_set_visible(root, "sp_current_pie2", spin.current_grade >= 2 && spin.current_grade <= 4);
    for (int i = 0; i < 8; ++i) {
        plat::Node* label = PUI::of_find_by_name(root, kLabels[i]);
        if (!label) continue;
        PUI::of_find_by_name_textbmfont_set_text(root, kLabels[i], spin.of_get_amount_string_by_label_name(kLabels[i]));
        // The layout's scale is read before shrinking, so the label ends at its own size after the
        // overshoot. The labels follow each other by 0.05 s, the first after 0.2 s and the eighth
        // after 0.55 s.
        const float scale = label->getScale();
        label->setVisible(false);
        label->setScale(0.3f * scale);
        label->runAction(plat::Sequence::create(plat::DelayTime::create(0.2f + 0.05f * static_cast<float>(i)),
                                                plat::Show::create(), plat::ScaleTo::create(0.3f, 1.2f * scale),
                                                plat::ScaleTo::create(0.1f, scale)));
    }
}

void DialogBigSpinPlay::on_bigspin_play() {
    if (spun_ || closed_) return;
    // Asked before spun_ is set, so a refusal leaves the play button working for another try.
    if (!award_saves::can_land("the big spin")) return;
    spun_ = true;
    const double offset = (std::rand() % 10000) / 10000.0 - 0.5;
    g->play_sound("music/sound_bigspin_play.mp3");
    PUI::of_find_by_name_set_visible(root, "button_play", false);
    plat::Node* wheel = PUI::of_find_by_name(root, "node_spin");
    // Without a wheel node there is nothing to turn, and the prize is paid at once.
    if (!wheel) {
        on_spin_end();
        return;
    }
    // A turn back still on its way would carry the wheel off its slot.
    if (wheel->getActionByTag(kResetTag)) {
        wheel->stopActionByTag(kResetTag);
        wheel->setRotation(0);
    }
    // Twelve full turns (4320) less 45 degrees for each slot, plus up to 15 degrees either way so
    // that the stop looks natural yet stays within the slot. Slot 3 with offset 0 gives 4185,
    // which rests at 225. RotateBy adds to the present angle, so the wheel must start from 0.
    const float angle = static_cast<float>(offset * 30.0 - 45.0 * award_index + 4320.0);
    wheel->runAction(plat::Sequence::create(
        plat::EaseQuadraticActionOut::create(plat::EaseQuadraticActionInOut::create(plat::RotateBy::create(8.0f, angle))),
        plat::CallFunc::create([this] { on_spin_end(); })));
}

// The close button comes back even when the award step returned early, so the player can leave.
void DialogBigSpinPlay::on_spin_end() {
    on_spin_end_award();
    dialog_kit::after(this, 1.5f, [this] { PUI::of_find_by_name_set_visible(root, "button_close", true); });
}

void DialogBigSpinPlay::on_spin_end_award() {
    // can_land is asked again because 8 s may have passed since the play button was pressed.
    if (paid_ || !award_saves::can_land("the big spin")) return;
    paid_ = true;
    ReduzBigSpin& spin = *g->big_spin;
    // All three values are read before of_do_upgrade raises the grade, so they belong to the grade
    // that was spun. award is the text to show, goods the text to grant.
    const std::string award = spin.of_get_award_string_by_index(award_index);
    const std::string goods = spin.of_get_grant_string_by_index(award_index);
    const int biggest = spin.of_get_current_biggest_award();
    {
        // The booked spin (grade up, count back to 0) and its goods land together.
        plat::SaveGroup claim;
        spin.of_do_upgrade();
        g->magic->of_award_by_string(goods, "big_spin", "");
    }
    g->of_track_function("bigspin_" + award);
    // Slot 0 is the biggest prize and gets its own effect; the others go to the gift dialog,
    // marked as granted since they were paid above.
    if (award_index != 0) {
        g->dialog_argument = "HAVE_AWARD" + award;
        // If the gift dialog does not open, the text is removed so that no later dialog picks it
        // up.
        if (!dialog_kit::open_gift(this, 999, this)) g->dialog_argument.clear();
        return;
    }
    const plat::Size visible = g->visible_size;
    if (plat::Node* effect = PUI::of_create_movie_by_csb_once(this, kBiggestLayout, visible.width / 2, visible.height / 2,
                                                               999, visible.width / 480.0f)) {
        g->of_set_ui_by_country(effect);
        PUI::of_find_by_name_textbmfont_set_text(effect, "label_biggest_getted_effect", PF::tostring(biggest));
    }
    g->play_sound("music/sound_bigspin_award.mp3");
}

void DialogBigSpinPlay::on_bigspin_close() {
    if (closed_) return;
    closed_ = true;
    // The report goes out before the closing starts, and with no sender the listener has nothing
    // to close.
    if (listener) listener->doDialogAction(nullptr, big_spin_play_closed);
    of_close_dialog();
    g->play_click();
}

// The gift dialog leaves its closing to its listener, so it is closed here whatever the code.
void DialogBigSpinPlay::doDialogAction(DialogPub* sender, DialogAction /*code*/) {
    if (sender) sender->of_close_dialog();
}
