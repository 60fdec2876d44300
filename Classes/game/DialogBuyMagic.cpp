#include "game/DialogBuyMagic.h"

#include "common/PUI.h"
#include "engine/ui/Button.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

DialogBuyMagic* DialogBuyMagic::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogBuyMagic>(parent_layer, z_order, listener);
}

void DialogBuyMagic::of_init_ui() {
    magic_name = g->dialog_argument;
    g->dialog_argument.clear();
    of_init_layout("csb/csb_ui_1080/dialog_buy_magic.csb", 60, 80);
    of_bind_action("button_close", buy_booster_closed);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { of_send_action(buy_booster_closed); });
    if (auto* buy = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(this, "button_buy")))
        buy->addClickEventListener([this](plat::Ref*) { on_buy_magic(); });
}

void DialogBuyMagic::on_buy_magic() {
    ReduzMagic* magic = g->magic;
    if (!magic || magic_name.empty()) return;
    ReduzMagicOneCsb& item = magic->of_get_magic(magic_name);
    if (magic->money1 < item.pack_price) return;
    magic->money1 -= item.pack_price;
    item.count += item.pack_count;
    magic->of_save();
    if (listener) listener->doDialogAction(nullptr, booster_bought);
}
