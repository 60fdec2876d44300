/*
 * Copies the wanted booster's price and pack size into members at init, then charges and grants
 * from those copies on each press of buy. A purchase runs in a fixed order: coin check, save
 * check, grant, charge, save, and after that tracking, the listener's call and the effects. The
 * coin balance, the booster counts and dialog_argument live in the shared manager, so the argument
 * has to be set before make is called.
 */
#include "game/DialogBuyMagic.h"

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kBelowName[] = "node_csbeffect_magic_buy_below";

}  // namespace

DialogBuyMagic* DialogBuyMagic::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogBuyMagic>(parent_layer, z_order, listener);
}

void DialogBuyMagic::of_init_ui() {
    // Copied because dialog_argument is shared and is overwritten later, for one by "buy_coins"
    // below.
    item_name = g->dialog_argument;
    const ReduzMagicOneCsb& item = g->magic->of_get_magic(item_name);
    pack_price = item.pack_price;
    pack_size = item.pack_count;

    of_init_layout("csb/csb_ui_1080/dialog_buy_magic.csb", 80, 100);
    dialog_kit::on_click(this, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    dialog_kit::on_click(this, "button_buy", [this] { on_buy_magic(); });
    for (const auto& entry : g->magic->items)
        PUI::of_find_by_name_set_visible(this, "icon_" + entry.first, entry.first == item_name);
    PUI::of_find_by_name_textbmfont_set_text(this, "label_price", PF::tostring(pack_price));
    dialog_kit::turn_sunlight(this);
    dialog_kit::add_coin_bar(this, 99, nullptr);
}

void DialogBuyMagic::on_close() {
    g->play_click();
    of_send_action(buy_booster_closed);
}

void DialogBuyMagic::on_buy_magic() {
    ReduzMagic* magic = g->magic;
    // A balance equal to the price is enough: 900 coins against a price of 900 go through and
    // leave 0.
    if (magic->money1 < pack_price) {
        g->dialog_argument = "buy_coins";
        dialog_kit::open_shop(this, 999, nullptr);
        return;
    }
    // Nothing has been changed up to here, so this return leaves coins and count as they were.
    if (!award_saves::can_land("the boosters bought")) return;
    // Lives until the method returns, so the grant, the charge and of_save fall within its scope.
    plat::SaveGroup purchase;
    award_saves::expect_group("the boosters' price");
    ReduzMagicOneCsb& item = magic->of_get_magic(item_name);
    item.count = award_add_count(item.count, pack_size);
    magic->money1 -= pack_price;
    magic->of_save();
    g->play_sound("music/sound_buy_magic.mp3");
    if (g->tracker) g->tracker->of_track_money1_use(item_name, pack_size, pack_price);
    // The null sender keeps this dialog open: DialogSelect, for one, closes whichever sender it is
    // handed.
    if (listener) listener->doDialogAction(nullptr, booster_bought);

    // Found by name and removed first, so that quick repeated purchases don't pile up copies
    // behind the icon.
    if (plat::Node* old = PUI::of_find_by_name(this, kBelowName)) old->removeFromParent();
    if (plat::Node* icon = PUI::of_find_by_name(this, "icon_" + item_name)) {
        const plat::Size s = icon->getContentSize();
        if (plat::Node* below = PUI::of_create_movie_by_csb_once(
                icon, "csb/csb_effect1/effect_magic/csbeffect_magic_buy_below.csb", s.width / 2, s.height / 2, -1, 1))
            below->setName(kBelowName);
        PUI::of_create_movie_by_csb_once(icon, "csb/csb_effect1/effect_magic/csbeffect_magic_buy_above.csb",
                                         s.width / 2, s.height / 2, 1, 1);
    }
    // The jump has no displacement, so the count hops 20 units and lands where it started.
    if (plat::Node* count = PUI::of_find_by_name(this, "sp_count"))
        count->runAction(plat::JumpBy::create(0.3f, plat::Vec2(0, 0), 20, 1));
}
