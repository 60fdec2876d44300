/*
 * Runs a purchase in the shop dialog from the tap to the shown goods, and keeps the sale buttons
 * and the countdown text current. on_buy finds the store row for a key and hands it to the wallet;
 * on_buy_end then polls the wallet's purchase_state until the row is confirmed, fails or times
 * out. The two share buying_index, buy_waiting and buy_wait_seconds, which on_buy must set before
 * the first poll. A confirmed purchase opens the gift dialog, then refreshes the sale button or
 * moves the forest park ladder on.
 */
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "event/ForestParkManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kLoadingName[] = "csb_node_buy_loading";
// Seconds between two looks at the wallet, and also the amount each look adds to buy_wait_seconds.
// With 0.1 and a limit of 300, the purchase is given up at about the 3000th look without an
// answer.
constexpr float kBuyPoll = 0.1f;
// A purchase the host has not answered after this much game time counts as failed.
constexpr double kBuyWaitLimit = 300;
// Marks the pulse on a button, so that a refresh can stop that action alone and leave the button's
// other actions running.
constexpr int kPulseTag = 0x5a1e;

// The button, price text and bought mark of a festival or spring product.
struct SaleProduct {
    const char* buy_key;
    const char* button;
    const char* price;
    const char* mark;
};

// Node names are looked up in the open layout, so one name can serve several products, as
// "button_buy_2999" does. A buy_key must stay unique, and a product without a row gets no button,
// price or mark update.
const SaleProduct kSaleProducts[] = {
    {"buyhalloweensale1", "button_buy_399", "text_currency_symbol_price399", "sp_icon_right_1"},
    {"buyhalloweensale2", "button_buy_2999", "text_currency_symbol_price2999", "sp_icon_right_2"},
    {"buyhalloweensale3", "button_buy_1999", "text_currency_symbol_price1999", "sp_icon_right_1"},
    {"buyautumnsale1", "button_buy_699", "text_currency_symbol_price699", "sp_icon_right_1"},
    {"buyautumnsale2", "button_buy_1999", "text_currency_symbol_price1999", "sp_icon_right_2"},
    {"buyallsoulssale1", "button_buy_699", "text_currency_symbol_price699", "sp_icon_right_1"},
    {"buyallsoulssale2", "button_buy_1999", "text_currency_symbol_price1999", "sp_icon_right_2"},
    {"buythanksgivingsale1", "button_buy_999", "text_currency_symbol_price999", "sp_icon_right_1"},
    {"buythanksgivingsale3", "button_buy_4999", "text_currency_symbol_price4999", "sp_icon_right_2"},
    {"buychristmassale2", "button_buy_2999", "text_currency_symbol_price2999", "sp_icon_right_1"},
    {"buychristmassale3", "button_buy_999", "text_currency_symbol_price999", "sp_icon_right_1"},
    {"buychristmassale4", "button_buy_4999", "text_currency_symbol_price4999", "sp_icon_right_2"},
    {"buyblackfridaysale1", "button_buy_999", "text_currency_symbol_price999", "sp_icon_right_1"},
    {"buyblackfridaysale2", "button_buy_4999", "text_currency_symbol_price4999", "sp_icon_right_2"},
    {"buyblackfridaysale3", "button_buy_2999", "text_currency_symbol_price2999", "sp_icon_right_1"},
    {"buynewyearsale1", "button_buy_999", "text_currency_symbol_price999", "sp_icon_right_1"},
    {"buynewyearsale3", "button_buy_4999", "text_currency_symbol_price4999", "sp_icon_right_2"},
    {"buycircussale1", "button_buy_399", "text_currency_symbol_price399", "sp_icon_right_1"},
    {"buycircussale2", "button_buy_2999", "text_currency_symbol_price2999", "sp_icon_right_2"},
    {"buyvalentinesale3", "button_buy_999", "text_currency_symbol_price999", "sp_icon_right_1"},
    {"buyvalentinesale4", "button_buy_4999", "text_currency_symbol_price4999", "sp_icon_right_2"},
    {"buyeastersale2", "button_buy_2999", "text_currency_symbol_price2999", "sp_icon_right_1"},
    {"buyeastersale3", "button_buy_999", "text_currency_symbol_price999", "sp_icon_right_1"},
    {"buyeastersale4", "button_buy_4999", "text_currency_symbol_price4999", "sp_icon_right_2"},
    {"buyspringsale3", "button_buy_1999", "text_currency_symbol_price1999", "sp_icon_right_1"},
    {"buyspringsale4", "button_buy_5699", "text_currency_symbol_price5699", "sp_icon_right_2"},
};

bool is_discount(const std::string& mode) {
    return mode == "discount_1" || mode == "discount_2" || mode == "discount_3";
}

// Month and day a countdown runs to; {0, 0} for no countdown.
}  // namespace

// Starts a purchase and returns at once; the result is picked up by on_buy_end. A call during a
// waiting purchase, or with a key that is not in the store list, changes nothing.
void DialogBuyCoin1::on_buy(const std::string& buy_key) {
    if (buy_waiting) {
        plat::logWarning("DialogBuyCoin1: a purchase is waiting for the host; %s not started", buy_key.c_str());
        return;
    }
    ReduzMagic& wallet = *g->magic;
    int32_t index = -1;
    for (size_t i = 0; i < wallet.store_products.size(); ++i) {
        if (wallet.store_products[i].buy_key == buy_key) {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    if (index < 0) return;

    // The counter is raised and saved before the host is asked, so it also counts purchases that
    // later fail or time out.
    wallet.static_count_open_buy += 1;
    wallet.of_save();
    buying_index = index;
    if (plat::Node* loading =
            PUI::of_create_movie_by_csb_repeatforever(this, "csb/csb_ui_1080/effect_node_buy_loading.csb",
                                                      g->visible_size.width / 2, g->visible_size.height / 2,
                                                      1999, g->scale_x)) {
        loading->setName(kLoadingName);
    }
    // One purchase at a time: the buy buttons wait with it; the ladder keeps
    // its own button states.
    buy_waiting = true;
    // The wait starts from zero for each purchase; time left over from an earlier one would make
    // this one time out too soon.
    buy_wait_seconds = 0;
    if (shop_mode != "buyforestpark") {
        PUI::of_set_buttons_disabled(this);
        // Comes after the sweep over the buttons, so that the player can still press close while
        // the host is silent.
        PUI::of_find_by_name_set_enable(this, "button_close", true);
    }
    wallet.of_buy(index);
    runAction(plat::Sequence::create(plat::DelayTime::create(kBuyPoll),
                                     plat::CallFunc::create([this]() { on_buy_end(); })));
}

// One look at the wallet. It either schedules the next look and returns, or ends the wait; the
// clean-up runs for success and failure alike, and what follows it only for a confirmed purchase.
void DialogBuyCoin1::on_buy_end() {
    ReduzMagic& wallet = *g->magic;
    if (buying_index < 0 || static_cast<size_t>(buying_index) >= wallet.store_products.size()) return;
    const BuyPoint row = wallet.store_products[static_cast<size_t>(buying_index)];

    // Only the confirmation of this row ends the wait as a success; one for
    // another product (a re-delivered purchase) was granted by the wallet.
    const bool confirmed = wallet.purchase_state == purchase_state_done && wallet.last_purchase_store_id == row.store_id;
    // A done state for another store id also keeps the wait going: if this row's id is "a" and "b"
    // was confirmed, the loading animation stays until "a" is confirmed, the state turns to failed
    // or the limit is reached.
    if (!confirmed && wallet.purchase_state != purchase_state_failed) {
        buy_wait_seconds += kBuyPoll;
        if (buy_wait_seconds < kBuyWaitLimit) {
            runAction(plat::Sequence::create(plat::DelayTime::create(kBuyPoll),
                                             plat::CallFunc::create([this]() { on_buy_end(); })));
            return;
        }
        plat::logWarning("DialogBuyCoin1: no answer from the host for %s; the purchase counts as failed",
                         row.store_id.c_str());
        wallet.purchase_state = purchase_state_failed;
    }
    // Released before the failure return below, or a failed purchase would block every later one
    // in this dialog.
    buy_waiting = false;

    if (shop_mode != "buyforestpark") PUI::of_set_buttons_enabled(this);
    if (plat::Node* loading = getChildByName(kLoadingName)) loading->removeFromParent();
    if (!confirmed) return;

    if (plat::Node* label = PUI::of_find_by_name(this, "label_coin_count_pub")) {
        PUI::of_find_by_name_textbmfont_set_text(label, "label_coin_count_pub", PF::tostring(wallet.money1));
        PUI::of_create_movie_by_csb_once(label->getParent(), "csb/csb_effect1/effect_hecheng.csb",
                                         label->getPositionX(), label->getPositionY(), 1, 0.7f);
    }
    if (shop_mode == "buy_coins") of_show_bundle_state();
    if (is_discount(shop_mode)) PUI::of_find_by_name_set_visible(this, "csb_node_buy_coin_current_panel", false);
    if (shop_mode == "buypassvip") {
        PUI::of_find_by_name_set_visible(this, "csb_node_buy_coin_current_panel", false);
        if (listener) listener->doDialogAction(nullptr, pass_bought);
    }

    // The goods reach the gift dialog through g->dialog_argument, so the text is built before the
    // wallet's award is cleared and before the dialog is made.
    g->dialog_argument = "HAVE_AWARD" + wallet.last_purchase_award;
    wallet.last_purchase_award.clear();
    DialogGiftShow::make(this, 999, this);

    of_update_button_state(row.buy_key);
    // With free false the ladder only counts the step and moves on; it gives no goods, as those of
    // a paid step come from the wallet.
    if (shop_mode == "buyforestpark") of_refresh_forest_ui(row.award, false);
}

void DialogBuyCoin1::of_update_button_state(std::string buy_key) {
    const SaleProduct* product = nullptr;
    for (const SaleProduct& p : kSaleProducts) {
        if (buy_key == p.buy_key) product = &p;
    }
    if (!product) return;
    if (g->magic->is_buyed_current_year(buy_key)) {
        PUI::of_find_by_name_set_visible(this, product->button, false);
        PUI::of_find_by_name_set_visible(this, product->mark, true);
        return;
    }
    plat::ui::Button* button = dialog_kit::find_button(this, product->button);
    if (button) {
        button->setVisible(true);
        // One pulse at a time, also when the state is refreshed again.
        button->stopActionByTag(kPulseTag);
        plat::Action* pulse = plat::RepeatForever::create(
            plat::Sequence::create(plat::ScaleTo::create(0.8f, 0.9f), plat::ScaleTo::create(0.8f, 1.0f)));
        pulse->setTag(kPulseTag);
        button->runAction(pulse);
        button->addClickEventListener([this, buy_key](plat::Ref*) { on_buy(buy_key); });
    }
    PUI::of_find_by_name_text_set_text(this, product->price,
                                       g->magic->of_get_price_string_with_currency_symbol(buy_key));
}

// Refreshes the countdown once a second by scheduling itself again. The next call is scheduled
// before the early return, so a layout without a board keeps ticking and shows nothing. Each
// outside call starts a further chain, so one per dialog is enough.
void DialogBuyCoin1::of_times() {
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::CallFunc::create([this]() { of_times(); })));
    plat::Node* count_down = PUI::of_find_by_name(this, "node_count_duwn");
    plat::Node* board = count_down ? PUI::of_find_by_name(count_down, "sp_pub_count_down") : nullptr;
    if (!board) return;
    board->setVisible(true);
    PUI::of_find_by_name_text_set_text(board, "label_time", of_get_countdown_text());
}

// Empty for a mode with no countdown, and for the forest park while there is no park manager. The
// table holds shop modes, not buy keys: "buychristmassale_a" and "buychristmassale_b" both use the
// "christmas" countdown.
std::string DialogBuyCoin1::of_get_countdown_text() const {
    if (shop_mode == "buyforestpark") {
        return g->forest_park ? g->forest_park->of_get_forest_park_time_left_string() : "";
    }
    // The shop modes of the seasonal sales and the sale each counts down.
    static const char* const kSales[][2] = {
        {"buyhalloweensale_a", "halloween"}, {"buyhalloweensale_b", "halloween"},
        {"buyautumnsale", "autumn"},         {"buyallsoulssale", "allsouls"},
        {"buythanksgivingsale", "thanksgiving"}, {"buyblackfridaysale_a", "blackfriday"},
        {"buyblackfridaysale_b", "blackfriday"}, {"buychristmassale_a", "christmas"},
        {"buychristmassale_b", "christmas"}, {"buynewyearsale", "newyear"},
        {"buyvalentinesale", "valentine"},   {"buyeastersale_a", "easter"},
        {"buyeastersale_b", "easter"},       {"buyspringsale", "spring"},
    };
    for (const auto& sale : kSales)
        if (shop_mode == sale[0]) return ReduzMagic::of_get_sale_countdown(sale[1], PFJava::of_get_today_number());
    return "";
}
