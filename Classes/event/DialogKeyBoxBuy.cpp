/*
 * Sells keys for coins in fixed packs, and lends its payment and edge-fitting steps to other
 * dialogs as static functions. A tap on a pack goes through the payment, which checks the balance,
 * then whether the save can land, and only then changes the wallet. The shop and the gift display
 * are told what to show through the shared dialog argument. A repeating timer keeps the two
 * balance labels in step with the wallet.
 */
#include "event/DialogKeyBoxBuy.h"

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_key_box_buy.csb";

struct KeyPack {
    const char* button;
    int64_t keys;
    int64_t coins;
};
// The price per key falls with size: 1500 / 10 is 150 coins, 6000 / 50 is 120, and 35000 / 500 is
// 70.
const KeyPack kPacks[] = {
    {"button_buy_key_box0", 10, 1500},   {"button_buy_key_box1", 30, 4500},   {"button_buy_key_box2", 50, 6000},
    {"button_buy_key_box3", 100, 9000},  {"button_buy_key_box4", 200, 16000}, {"button_buy_key_box5", 500, 35000},
};

std::string number(int64_t n) { return PF::tostring(static_cast<long long>(n)); }

}  // namespace

DialogKeyBoxBuy* DialogKeyBoxBuy::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogKeyBoxBuy>(parent_layer, z_order, listener);
}

DialogKeyBoxBuy* DialogKeyBoxBuy::create() { return make_event_dialog<DialogKeyBoxBuy>(nullptr, 0, nullptr); }

// Each screen point is converted into the space of the node's own parent, since positions are
// relative to it. Only the flagged axis is changed, so the top node keeps its x and the side nodes
// keep their y. Missing nodes are skipped.
void DialogKeyBoxBuy::of_fit_edges(plat::Node* root) {
    const plat::Size v = g->visible_size;
    auto edge = [root](const char* name, const plat::Vec2& screen, bool x, bool y) {
        plat::Node* node = PUI::of_find_by_name(root, name);
        if (!node || !node->getParent()) return;
        const plat::Vec2 at = node->getParent()->convertToNodeSpace(screen);
        if (x) node->setPositionX(at.x);
        if (y) node->setPositionY(at.y);
    };
    edge("node_top_ui_pos", plat::Vec2(0, v.height), false, true);
    edge("node_adjust_to_left_pos", plat::Vec2(0, 0), true, false);
    edge("node_adjust_to_right_pos", plat::Vec2(v.width, 0), true, false);
}

void DialogKeyBoxBuy::of_init_ui() {
    if (!load_layout_closing_at_once(*this, kLayout, 60)) return;
    dialog_kit::on_click(root, "button_close_key_box", [this] { on_close(); });
    of_add_key_listener("button_close_key_box", [this](plat::ui::Button*) { on_close(); });
    for (const KeyPack& pack : kPacks) {
        const int64_t keys = pack.keys;
        const int64_t coins = pack.coins;
        dialog_kit::on_click(root, pack.button, [this, keys, coins] { on_buy_key(keys, coins); });
    }
    of_timing();
    of_fit_edges(root);
}

void DialogKeyBoxBuy::of_timing() {
    PUI::of_find_by_name_textbmfont_set_text(root, "label_coin_count_buy_key", number(g->magic->money1));
    PUI::of_find_by_name_textbmfont_set_text(root, "label_box_key_buy_key", number(g->magic->box_key_count));
    // Schedules itself again every half second, so coins bought in a shop opened on top show up
    // without a callback.
    dialog_kit::after(this, 0.5f, [this] { of_timing(); });
}

bool DialogKeyBoxBuy::of_pay_keys(DialogPub* over, int64_t keys, int64_t coins, const char* shop_mode) {
    ReduzMagic& wallet = *g->magic;
    if (wallet.money1 < coins) {
        g->dialog_argument = shop_mode;
        // The mode is left for the shop to read; if no shop opens, it is cleared so another dialog
        // does not pick it up.
        if (!dialog_kit::open_shop(over, 999, nullptr)) g->dialog_argument.clear();
        return false;
    }
    // Checked before the wallet is touched, so a refusal costs no coins.
    if (!award_saves::can_land("the keys bought")) return false;
    {
        // The coins and the keys land together.
        plat::SaveGroup purchase;
        award_saves::expect_group("the keys' price");
        wallet.money1 -= coins;
        wallet.box_key_count += keys;
        wallet.of_save();
    }
    // Ten keys give "HAVE_AWARDbox_key,10". The wallet already holds them, so a gift dialog that
    // fails to open loses only the display.
    g->dialog_argument = "HAVE_AWARDbox_key," + number(keys);
    if (!dialog_kit::open_gift(over, 999, nullptr)) g->dialog_argument.clear();
    return true;
}

void DialogKeyBoxBuy::on_buy_key(int64_t keys, int64_t coins) {
    // Labels and tracking follow only a completed purchase; the labels are set here rather than
    // waiting up to half a second for the timer.
    if (closed_ || !of_pay_keys(this, keys, coins, "buy_coins")) return;
    PUI::of_find_by_name_textbmfont_set_text(root, "label_coin_count_buy_key", number(g->magic->money1));
    PUI::of_find_by_name_textbmfont_set_text(root, "label_box_key_buy_key", number(g->magic->box_key_count));
    g->of_track_function("get_key_by_coin");
    if (g->tracker) g->tracker->of_track_money1_use("buy_box_key", static_cast<long>(keys), static_cast<long>(coins));
}

void DialogKeyBoxBuy::on_close() {
    if (closed_) return;
    closed_ = true;
    of_close_dialog();
}
