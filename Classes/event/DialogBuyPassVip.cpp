/*
 * Sells the pass and waits for the purchase to be answered. on_buy finds the product, shows a
 * loading effect and starts the purchase; on_buy_end then looks at the wallet's state every 0.1 s
 * until it is done, failed or out of time. The wallet holds the outcome, while buying_index_ marks
 * a running wait and names the product it is for.
 */
#include "event/DialogBuyPassVip.h"

#include "common/DialogKit.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/golden_ticket/dialog_golden_ticket_buy.csb";
const char kLoadingLayout[] = "csb/csb_ui_1080/effect_node_buy_loading.csb";
const char kLoadingName[] = "csb_node_buy_loading";
constexpr float kPoll = 0.1f;
constexpr double kWaitLimit = 300;

}  // namespace

DialogBuyPassVip* DialogBuyPassVip::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogBuyPassVip>(parent_layer, z_order, listener);
}

void DialogBuyPassVip::of_init_ui() {
    product_key = "buypassvip";
    PFJava::of_static_call_pubfun_void("of_purchase_get_id_infos");
    if (!of_init_layout(kLayout, 60, 0)) return;
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_buy_passvip", [this] { on_buy(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    PUI::of_find_by_name_text_set_text(root, "text_currency_symbol_price",
                                       g->magic->of_get_price_string_with_currency_symbol(product_key));
}

// Reports sent to this dialog are ignored; the purchase is followed through the wallet.
void DialogBuyPassVip::doDialogAction(DialogPub* /*sender*/, DialogAction /*code*/) {}

void DialogBuyPassVip::on_close() {
    if (closed_) return;
    closed_ = true;
    if (listener) listener->doDialogAction(nullptr, pass_buy_closed);
    of_close_dialog();
    g->play_click();
}

// Does nothing when the store list has no product with this key. buying_index_ is set after of_buy
// accepts, so a refused purchase can be tried again at once.
void DialogBuyPassVip::on_buy() {
    // One purchase, one wait.
    if (closed_ || buying_index_ >= 0) return;
    ReduzMagic& wallet = *g->magic;
    int index = -1;
    for (size_t i = 0; i < wallet.store_products.size() && index < 0; ++i)
        if (wallet.store_products[i].buy_key == product_key) index = static_cast<int>(i);
    if (index < 0) return;
    const plat::Size visible = g->visible_size;
    // The effect goes up before the purchase starts and is removed by its name, here on a refusal
    // or in on_buy_end.
    if (plat::Node* loading = PUI::of_create_movie_by_csb_repeatforever(this, kLoadingLayout, visible.width / 2,
                                                                         visible.height / 2, 1999, g->scale_x))
        loading->setName(kLoadingName);
    if (!wallet.of_buy(index)) {
        if (plat::Node* loading = getChildByName(kLoadingName)) loading->removeFromParent();
        return;
    }
    buying_index_ = index;
    waited_ = 0;
    dialog_kit::after(this, kPoll, [this] { on_buy_end(); });
}

void DialogBuyPassVip::on_buy_end() {
    ReduzMagic& wallet = *g->magic;
    // The index is checked again, since the product list could have changed between two polls.
    if (buying_index_ < 0 || static_cast<size_t>(buying_index_) >= wallet.store_products.size()) return;
    const std::string store_id = wallet.store_products[static_cast<size_t>(buying_index_)].store_id;
    // A confirmation of another product (re-delivered) was granted by the
    // wallet; only this product's ends the wait as bought.
    const bool bought = wallet.purchase_state == purchase_state_done && wallet.last_purchase_store_id == store_id;
    // Neither bought nor failed means there is no answer yet, so the wait goes on; another
    // product's confirmation counts as no answer too.
    if (!bought && wallet.purchase_state != purchase_state_failed) {
        // The wait adds up polls, not clock time: 300 s are about 3000 polls of 0.1 s.
        waited_ += kPoll;
        if (waited_ < kWaitLimit) {
            dialog_kit::after(this, kPoll, [this] { on_buy_end(); });
            return;
        }
        plat::logWarning("DialogBuyPassVip: no answer from the host for %s; the purchase counts as failed",
                         store_id.c_str());
        // Running out of time is written to the wallet too, so its state agrees with the end of
        // this wait.
        wallet.purchase_state = purchase_state_failed;
    }
    // Back to idle, so after a failure the player can press buy again.
    buying_index_ = -1;
    PUI::of_set_buttons_enabled(this);
    if (plat::Node* loading = getChildByName(kLoadingName)) loading->removeFromParent();
    // Only a purchase is reported; a failure leaves the dialog open without a message to the
    // listener. The dialog passes itself as sender and does not close itself here.
    if (bought && listener) listener->doDialogAction(this, pass_bought);
}
