/*
 * Runs a prize wheel whose outcome is settled before it turns. of_reset_target draws a slot by
 * weight; on_spin_buy swaps coins for that slot's prize and of_do_spin turns the wheel to it.
 * on_spin_end then shows the prize and frees the buttons. index_target links these steps and must
 * not change during a turn, while spinning_ holds off new spins and the exit.
 */
#include "event/DialogTiger.h"

#include <cmath>
#include <cstdlib>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "event/WeightedDraw.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_spin.csb";
const char kPaidCountFile[] = "pub_key_spin_buyed_count";
const char kVideo[] = "n_video_spin";

// The order matters: of_do_spin turns 45 degrees per index, which fits eight slots and no other
// number. The weights add up to 600, so coin_big,800 with 20 has a share of 1 in 30.
const struct {
    const char* award;
    int64_t weight;
} kSlots[] = {
    {"coin_big,800", 20},     {"hammer,1", 50},          {"coin_normal,200", 100},  {"beforesame,1", 100},
    {"coin_little,100", 30},  {"beforebombbomb,1", 100}, {"beforelineline,1", 100}, {"life_unlimited,1", 100},
};

}  // namespace

DialogTiger* DialogTiger::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogTiger>(parent_layer, z_order, listener);
}

void DialogTiger::of_init_data() {
    // Cleared first, so that a repeated call does not append the slots twice.
    list_tiger_one.clear();
    for (const auto& slot : kSlots) list_tiger_one.push_back({slot.award, slot.weight, 0, 0});
    // Eight slots get 45 degrees each, centred on multiples of 45: slot 0 spans -22.5 to 22.5 and
    // slot 3 spans 112.5 to 157.5.
    const float step = 360.0f / static_cast<float>(list_tiger_one.size());
    for (size_t i = 0; i < list_tiger_one.size(); ++i) {
        list_tiger_one[i].angle_begin = static_cast<float>(i) * step - step / 2;
        list_tiger_one[i].angle_end = static_cast<float>(i) * step + step / 2;
    }
    of_reset_target();
}

void DialogTiger::of_reset_target() {
    std::vector<int64_t> weights;
    for (const TigerOne& slot : list_tiger_one) weights.push_back(slot.weight);
    // The result is not checked here; on_spin_buy, of_free_spin and on_spin_end each test the
    // range before they index with it.
    index_target = of_weighted_index(weights);
}

void DialogTiger::of_init_ui() {
    price_spin = 300;
    of_init_data();
    if (!load_layout_closing_at_once(*this, kLayout, 80)) return;
    root->setName("DialogTiger_current");
    sprite_pie = PUI::of_find_by_name(root, "sp_pie");
    dialog_kit::on_click(root, "button_close", [this] { on_exit(); });
    dialog_kit::on_click(root, "button_coin", [this] { on_spin_buy(); });
    dialog_kit::on_click(root, "button_free", [this] { on_spin(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_exit(); });
    of_refresh_button();
    plat::Node* free = PUI::of_find_by_name(root, "button_free");
    if (free && free->isVisible() && g->of_video_can_play(kVideo))
        g->of_track_function("n_video_spin_button");
}

void DialogTiger::of_refresh_button() {
    // Free spins are not offered: every spin is paid.
    price_spin = 300;
    if (auto* free = PUI::of_find_by_name_set_visible(root, "button_free", false))
        if (auto* button = dynamic_cast<plat::ui::Button*>(free)) button->setEnabled(false);
    PUI::of_find_by_name_set_visible(root, "button_coin", true);
}

void DialogTiger::on_spin_buy() {
    if (spinning_ || closed_) return;
    PUI::of_find_by_name_set_visible(root, "temp_tiger_aim_play", false);
    ReduzMagic& wallet = *g->magic;
    if (wallet.money1 < price_spin) {
        // The shop goes on the parent and gets this dialog's listener, so its reports reach the
        // same receiver. Exactly 300 coins are enough to spin.
        dialog_kit::open_shop(getParent(), 999, listener);
        return;
    }
    // Each paid spin draws afresh, before any coins go, so an index outside the list can still
    // return with nothing changed.
    of_reset_target();
    if (index_target < 0 || static_cast<size_t>(index_target) >= list_tiger_one.size()) {
        plat::logWarning("DialogTiger: no slot can be drawn; nothing is paid");
        return;
    }
    if (!award_saves::can_land("the prize wheel")) return;
    {
        // The price, the prize and the paid count land together; the spin only shows it.
        plat::SaveGroup purchase;
        award_saves::expect_group("the prize wheel's price");
        wallet.money1 -= price_spin;
        wallet.of_award_by_string(list_tiger_one[static_cast<size_t>(index_target)].award, "dialog_gift_show", "");
        const std::string before = PF::read_string(kPaidCountFile);
        // A missing or empty file counts as 0 and is not passed to read_count.
        const int64_t count = before.empty() ? 0 : read_count(before, std::string("DialogTiger: ") + kPaidCountFile);
        PF::save_string(kPaidCountFile, PF::tostring(static_cast<long long>(count + 1)));
    }
    // Called after the block, so the save group has ended before the wheel starts.
    of_do_spin();
}

void DialogTiger::on_spin() {
    if (spinning_ || video_waiting_ || closed_) return;
    if (!g->of_video_can_play(kVideo)) {
        of_free_spin();
        return;
    }
    g->of_video_play(kVideo);
    // Blocks a second tap while the video runs. on_spin_waiting clears it on either outcome, but
    // spins on success only.
    video_waiting_ = true;
    on_spin_waiting();
}

void DialogTiger::on_spin_waiting() {
    dialog_kit::wait_for_video(
        this,
        [this] {
            video_waiting_ = false;
            of_free_spin();
        },
        [this] { video_waiting_ = false; });
}

void DialogTiger::of_free_spin() {
    if (index_target < 0 || static_cast<size_t>(index_target) >= list_tiger_one.size()) return;
    if (!award_saves::can_land("the free spin")) return;
    {
        // The prize, the free spin's time and the paid count back to 0 land together.
        plat::SaveGroup claim;
        g->magic->of_award_by_string(list_tiger_one[static_cast<size_t>(index_target)].award, "dialog_gift_show", "");
        g->magic->of_cal_other_second(true, false, false);
        PF::save_string(kPaidCountFile, "0");
    }
    of_do_spin();
    of_refresh_button();
}

void DialogTiger::of_init_symbol() {}

void DialogTiger::of_play_par() {
    plat::ParticleSystemQuad* sparks = plat::ParticleSystemQuad::create("particle/particle_lihe.plist");
    if (!sparks) return;
    const plat::Size visible = g->visible_size;
    sparks->setPosition(visible.width / 2, visible.height / 2);
    // Scales with the screen from a base width of 480: a visible width of 1080 gives 2.25.
    sparks->setScale(visible.width / 480.0f);
    addChild(sparks, 11);
}

void DialogTiger::of_do_spin() {
    spinning_ = true;
    PUI::of_set_buttons_disabled(this);
    g->play_sound("music/sound_spin.mp3");
    // Without the wheel node nothing can turn, but the prize is already paid, so the end step runs
    // at once to show it and free the buttons.
    if (!sprite_pie) {
        on_spin_end();
        return;
    }
    // Brings the angle left by the last spin under one turn and to whole degrees, so that the
    // wheel starts from exactly the angle used below.
    const int r = static_cast<int>(sprite_pie->getRotation()) % 360;
    sprite_pie->setRotation(static_cast<float>(r));
    // The wheel stops at r + turn = 4680 - 45 * index, thirteen full turns less the slot's angle,
    // wherever it started. From r = 315 to index 3 it turns 360 - 315 - 135 + 4320 = 4230 degrees
    // and stops at 4545, which looks like 225. The extra twelve turns keep the way long and
    // forward: r = 359 and index 7 still give 4006.
    const float turn = static_cast<float>(360 - r - 45 * static_cast<int>(index_target)) + 4320.0f;
    sprite_pie->runAction(plat::Sequence::create(plat::EaseSineOut::create(plat::RotateBy::create(6.0f, turn)),
                                                 plat::CallFunc::create([this] { on_spin_end(); })));
}

void DialogTiger::on_spin_end() {
    if (index_target >= 0 && static_cast<size_t>(index_target) < list_tiger_one.size()) {
        g->dialog_argument = "HAVE_AWARD" + list_tiger_one[static_cast<size_t>(index_target)].award;
        if (!dialog_kit::open_gift(this, 999, nullptr)) g->dialog_argument.clear();
    }
    spinning_ = false;
    PUI::of_set_buttons_enabled(this);
    // Must follow the general enabling, which may switch on the free button as well; this turns it
    // off again.
    of_refresh_button();
    // Sent after each spin although the dialog stays open, and again by on_exit, so a listener
    // cannot take this code to mean that the dialog is gone.
    if (listener) listener->doDialogAction(nullptr, spin_wheel_closed);
}

void DialogTiger::on_exit() {
    // Leaving during a spin is refused because on_spin_end still has to show the prize.
    if (spinning_ || closed_) return;
    closed_ = true;
    if (listener) listener->doDialogAction(nullptr, spin_wheel_closed);
    of_close_dialog();
    g->play_click();
}
