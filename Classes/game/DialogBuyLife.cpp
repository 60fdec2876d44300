/*
 * Sells a full refill of lives and keeps its own display current. of_init_ui wires the buttons and
 * starts of_timing, which updates the life count and decides whether buying is possible. A
 * purchase ends through on_close, and closed_ then stops further presses of either kind.
 */
#include "game/DialogBuyLife.h"

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

DialogBuyLife* DialogBuyLife::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogBuyLife>(parent_layer, z_order, listener);
}

void DialogBuyLife::of_init_ui() {
    closed_ = false;
    of_init_layout("csb/csb_ui_1080/dialog_buy_life.csb", 80, 100);
    for (const char* name : {"button_close", "button_close_unneed"})
        dialog_kit::on_click(this, name, [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    dialog_kit::on_click(this, "button_buy", [this] { on_buy(); });
    dialog_kit::turn_sunlight(this);
    of_timing();
}

void DialogBuyLife::of_timing() {
    // Each pass plans the next one, so the single call in of_init_ui keeps the display going.
    dialog_kit::after(this, 0.2f, [this] { of_timing(); });
    ReduzMagic* magic = g->magic;
    magic->of_cal_life();
    const bool unlimited = magic->is_life_free_time();
    // Full lives or a running unlimited time make a refill pointless: the buy button is disabled
    // and the other close button appears.
    const bool needed = magic->life < magic->max_life && !unlimited;
    PUI::of_find_by_name_set_visible(this, "sp_text_unlimited", unlimited);
    PUI::of_find_by_name_set_visible(this, "button_close_unneed", !needed);
    PUI::of_find_by_name_set_visible(this, "sp_text_unneed", !needed);
    PUI::of_find_by_name_set_visible(this, "sp_text_nextlife", needed);
    PUI::of_find_by_name_set_enable(this, "button_buy", needed);
    PUI::of_find_by_name_textbmfont_set_text(this, "label_life_count", unlimited ? "`" : PF::tostring(magic->life));
    PUI::of_find_by_name_text_set_text(this, "text_life_time", magic->of_get_life_second_string(g->language));
}

void DialogBuyLife::on_close() {
    // A second press while the dialog closes does nothing.
    if (closed_) return;
    closed_ = true;
    of_close_dialog();
    g->play_click();
}

void DialogBuyLife::on_buy() {
    if (closed_) return;
    ReduzMagic* magic = g->magic;
    // The dialog stays open under the shop with closed_ unset, so the player can press buy again
    // after getting coins.
    if (magic->money1 < kPrice) {
        dialog_kit::open_shop(this, 999, nullptr);
        return;
    }
    if (!award_saves::can_land("the lives bought")) return;
    // The group lasts until the function returns, so the save below falls inside it.
    plat::SaveGroup purchase;
    award_saves::expect_group("the lives' price");
    magic->money1 -= kPrice;
    // The lives are set, not added: a refill from 1 missing life costs the same 900 coins as one
    // from 0.
    magic->life = magic->max_life;
    magic->of_cal_life();
    magic->of_save();
    on_close();
    if (g->tracker) g->tracker->of_track_money1_use("buy_life", 1, kPrice);
}
