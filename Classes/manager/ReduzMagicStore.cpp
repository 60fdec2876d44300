/*
 * Holds the product table and carries a purchase from the request to the awarded goods. The table
 * is turned into BuyPoint rows once and shared; StoreRows hands them out for reading and makes a
 * private copy before the first write. of_buy sends the store id of a row to the host and leaves
 * the purchase pending, then of_buy_succ or of_buy_fail settles it. On success the row is found
 * again by its store id, its goods are awarded, special products get their extra marks, and the
 * purchase is counted.
 */
#include <cstdio>
#include <cstdlib>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

// One product as it is sold by default; made_store_rows turns each into a BuyPoint.
struct ProductRow {
    const char* buy_key;
    // The id sent to the host and matched again in of_buy_succ. It has to be unique, because the
    // search there stops at the first match.
    const char* store_id;
    float price;
    // Goods as name,amount pairs separated by semicolons; empty when the product has none to list
    // here.
    const char* award;
};

// The order matters: is_yearly_sale_row goes by position. Rows 17 to 40 run from buyhalloweensale1
// to buyeastersale4, rows 41 to 45 are the forest ladder, and 46 and 47 are the spring sale. A row
// added or moved before the end shifts these, so the ranges there have to follow. of_buy takes the
// same positions as its index.
const ProductRow kProducts[] = {
    // Coin packs.
    {"buy0099", "fernwhistle.coins.0099", 0.99f, "coin_big,1000"},
    {"buy0499", "fernwhistle.coins.0499", 4.99f, "coin_big,5500"},
    {"buy0999", "fernwhistle.coins.0999", 9.99f, "coin_big,12000"},
    {"buy1999", "fernwhistle.coins.1999", 19.99f, "coin_big,25000"},
    {"buy4999", "fernwhistle.coins.4999", 49.99f, "coin_big,70000"},
    {"buy9999", "fernwhistle.coins.9999", 99.99f, "coin_big,150000"},
    // Discount packs.
    {"buydiscount1", "fernwhistle.salespack1.0499", 4.99f,
     "coin_big,10000;beforebombbomb,2;beforelineline,1;life_unlimited,6"},
    {"buydiscount2", "fernwhistle.salespack2.1999", 19.99f,
     "coin_big,50000;beforebombbomb,5;beforelineline,5;life_unlimited,6"},
    {"buydiscount3", "fernwhistle.salespack3.4999", 49.99f,
     "coin_big,160000;beforebombbomb,10;hammer,10;life_unlimited,12"},
    // Bundles; the first one is sold once.
    {"buycoinpack0", "fernwhistle.coinspack0.0199", 1.99f,
     "coin_big,3000;beforesame,1;beforebombbomb,1;hammer,1;life_unlimited,2"},
    {"buycoinpack1", "fernwhistle.coinspack1.0799", 7.99f,
     "coin_big,8500;beforesame,3;beforebombbomb,3;hammer,3;life_unlimited,3"},
    {"buycoinpack2", "fernwhistle.coinspack2.1699", 16.99f,
     "coin_big,20000;beforesame,9;beforebombbomb,9;hammer,9;life_unlimited,9"},
    {"buycoinpack3", "fernwhistle.coinspack3.2499", 24.99f,
     "coin_big,30000;beforesame,12;beforebombbomb,12;hammer,12;bomb,12;life_unlimited,4"},
    {"buycoinpack4", "fernwhistle.coinspack4.3999", 39.99f,
     "coin_big,50000;beforesame,18;beforebombbomb,18;hammer,18;bomb,18;life_unlimited,8"},
    {"buycoinpack5", "fernwhistle.coinspack5.5999", 59.99f,
     "coin_big,100000;beforesame,20;beforebombbomb,20;hammer,20;bomb,20;life_unlimited,20"},
    {"buycoinpack6", "fernwhistle.coinspack6.8999", 89.99f,
     "coin_big,120000;beforesame,50;beforebombbomb,50;hammer,50;bomb,50;life_unlimited,48"},
    // VIP pass: its goods come from the purchase itself.
    {"buypassvip", "fernwhistle.passvip.0999", 9.99f, ""},
    // Festival sales.
    {"buyhalloweensale1", "fernwhistle.halloween1.0399", 3.99f,
     "coin_big,5000;hammer,3;beforebombbomb,3;beforelineline,3;life_unlimited,3"},
    {"buyhalloweensale2", "fernwhistle.halloween2.2999", 29.99f,
     "coin_big,45000;hammer,10;beforebombbomb,120m;beforelineline,10;beforesame,10;bomb,10;life_unlimited,6"},
    {"buyhalloweensale3", "fernwhistle.halloween3.1999", 19.99f,
     "coin_big,25000;hammer,8;beforebombbomb,8;beforelineline,8;beforesame,8;life_unlimited,8"},
    {"buyautumnsale1", "fernwhistle.autumn1.0699", 6.99f,
     "coin_big,10000;hammer,4;beforebombbomb,4;beforelineline,4;life_unlimited,4"},
    {"buyautumnsale2", "fernwhistle.autumn2.1999", 19.99f,
     "coin_big,25000;hammer,8;beforebombbomb,8;beforelineline,8;beforesame,8;life_unlimited,8"},
    {"buyallsoulssale1", "fernwhistle.allsouls1.0699", 6.99f,
     "coin_big,10000;hammer,4;beforebombbomb,4;beforelineline,4;life_unlimited,4"},
    {"buyallsoulssale2", "fernwhistle.allsouls2.1999", 19.99f,
     "coin_big,25000;hammer,8;beforebombbomb,8;beforelineline,8;beforesame,8;life_unlimited,8"},
    {"buythanksgivingsale1", "fernwhistle.thanksgiving1.0999", 9.99f,
     "coin_big,12000;hammer,5;beforebombbomb,5;beforelineline,60m;life_unlimited,5"},
    {"buythanksgivingsale3", "fernwhistle.thanksgiving3.4999", 49.99f,
     "coin_big,90000;hammer,20;beforebombbomb,20;beforesame,20;bomb,10;life_unlimited,10"},
    {"buychristmassale2", "fernwhistle.christmas2.2999", 29.99f,
     "coin_big,45000;hammer,10;beforebombbomb,120m;beforelineline,10;beforesame,10;bomb,10;life_unlimited,6"},
    {"buychristmassale3", "fernwhistle.christmas3.0999", 9.99f,
     "coin_big,12000;hammer,5;beforebombbomb,5;beforelineline,60m;life_unlimited,5"},
    {"buychristmassale4", "fernwhistle.christmas4.4999", 49.99f,
     "coin_big,90000;hammer,20;beforebombbomb,20;bomb,10;beforesame,20;life_unlimited,10"},
    {"buyblackfridaysale1", "fernwhistle.blackfriday1.0999", 9.99f,
     "coin_big,12000;hammer,5;beforebombbomb,5;beforelineline,60m;life_unlimited,5"},
    {"buyblackfridaysale2", "fernwhistle.blackfriday2.4999", 49.99f,
     "coin_big,90000;hammer,20;beforebombbomb,20;bomb,10;beforesame,20;life_unlimited,10"},
    {"buyblackfridaysale3", "fernwhistle.blackfriday3.2999", 29.99f,
     "coin_big,45000;hammer,10;beforebombbomb,120m;beforelineline,10;beforesame,10;bomb,10;life_unlimited,6"},
    {"buynewyearsale1", "fernwhistle.newyear1.0999", 9.99f,
     "coin_big,12000;hammer,5;beforebombbomb,5;beforelineline,60m;life_unlimited,5"},
    {"buynewyearsale3", "fernwhistle.newyear3.4999", 49.99f,
     "coin_big,90000;hammer,20;beforebombbomb,20;bomb,10;beforesame,20;life_unlimited,10"},
    {"buycircussale1", "fernwhistle.circus1.0399", 3.99f,
     "coin_big,5000;hammer,3;beforebombbomb,3;beforelineline,3;life_unlimited,3"},
    {"buycircussale2", "fernwhistle.circus2.2999", 29.99f,
     "coin_big,45000;hammer,10;beforebombbomb,120m;beforelineline,10;beforesame,10;bomb,10;life_unlimited,6"},
    {"buyvalentinesale3", "fernwhistle.valentine3.0999", 9.99f,
     "coin_big,12000;hammer,5;beforebombbomb,5;beforelineline,60m;life_unlimited,5"},
    {"buyvalentinesale4", "fernwhistle.valentine4.4999", 49.99f,
     "coin_big,90000;hammer,20;beforebombbomb,20;bomb,10;beforesame,20;life_unlimited,10"},
    {"buyeastersale2", "fernwhistle.easter2.2999", 29.99f,
     "coin_big,45000;hammer,10;beforebombbomb,120m;beforelineline,10;beforesame,10;bomb,10;life_unlimited,6"},
    {"buyeastersale3", "fernwhistle.easter3.0999", 9.99f,
     "coin_big,12000;hammer,5;beforebombbomb,5;beforelineline,60m;life_unlimited,5"},
    {"buyeastersale4", "fernwhistle.easter3.4999", 49.99f,
     "coin_big,90000;hammer,20;beforebombbomb,20;bomb,10;beforesame,20;life_unlimited,10"},
    // Forest treasure ladder.
    {"buyforesttreasure1", "fernwhistle.forest1.0399", 3.99f, "coin_big,3000;hammer,2;beforebombbomb,2"},
    {"buyforesttreasure2", "fernwhistle.forest2.0499", 4.99f, "coin_big,4000;hammer,3;beforebombbomb,3"},
    {"buyforesttreasure3", "fernwhistle.forest3.0599", 5.99f, "coin_big,5000;hammer,4;beforebombbomb,4"},
    {"buyforesttreasure4", "fernwhistle.forest4.0699", 6.99f, "coin_big,6000;hammer,5;beforebombbomb,5"},
    {"buyforesttreasure5", "fernwhistle.forest5.0999", 9.99f, "coin_big,10000;hammer,8;beforebombbomb,8"},
    // Spring sale.
    {"buyspringsale3", "fernwhistle.spring3.1999", 19.99f,
     "coin_big,25000;hammer,8;beforebombbomb,8;beforelineline,8;beforesame,8;life_unlimited,8"},
    {"buyspringsale4", "fernwhistle.spring4.5699", 56.99f,
     "coin_big,120000;hammer,15;beforebombbomb,15;beforelineline,15;beforesame,15;bomb,15;life_unlimited,15"},
};

// Rows whose purchase is recorded for the calendar year.
bool is_yearly_sale_row(size_t index) { return (index >= 17 && index <= 40) || index == 46 || index == 47; }

// Reads the coins out of an award text for the coins field of a row, so the table states the
// amount only once.
int64_t coin_big_count(const std::string& award) {
    const std::string item = "coin_big,";
    const size_t at = award.find(item);
    // strtoll stops at the first character that is no digit: "coin_big,10000;beforebombbomb,2"
    // gives 10000. A text without coins, such as the empty one of the VIP pass, gives 0.
    return at == std::string::npos ? 0 : strtoll(award.c_str() + at + item.size(), nullptr, 10);
}

}  // namespace

// Takes coins and award as separate values and does not compare them; made_store_rows keeps them
// in agreement by deriving one from the other.
BuyPoint::BuyPoint(const std::string& buy_key_, const std::string& store_id_, float price_, int64_t coins_,
                   int64_t extra1_, int64_t extra2_, bool extra_flag_, const std::string& award_,
                   const std::string& currency_symbol_, const std::string& price_text_)
    : buy_key(buy_key_),
      store_id(store_id_),
      price(price_),
      coins(coins_),
      extra1(extra1_),
      extra2(extra2_),
      extra_flag(extra_flag_),
      award(award_),
      currency_symbol(currency_symbol_),
      price_text(price_text_) {}

// Reading never copies. Before any rows are set it gives one shared empty list, so callers can
// loop over it or ask its size without a null check.
const std::vector<BuyPoint>& StoreRows::rows() const {
    static const std::vector<BuyPoint> none;
    return rows_ ? *rows_ : none;
}

// Gives rows that can be written to, copying them first if they are shared. A reference or
// iterator taken from rows() earlier can point to the old list after this call.
std::vector<BuyPoint>& StoreRows::edit() {
    // One wallet on the main thread owns it alone once the count is 1; the
    // rows it writes to are always a copy made here, never const ones.
    if (!own_ || rows_.use_count() > 1) {
        // rows() also covers the case of no rows yet, which makes a new empty list. The assignment
        // lets go of the shared list, and its other holders keep their values.
        rows_ = std::make_shared<std::vector<BuyPoint>>(rows());
        own_ = true;
    }
    // Casting const away is allowed because the vector itself was created non-const by the
    // make_shared above.
    return const_cast<std::vector<BuyPoint>&>(*rows_);
}

// Returns a full copy, so changes to it do not reach the shared rows.
std::vector<BuyPoint> ReduzMagic::of_create_store_products() { return *made_store_rows(); }

// Hands out the shared default rows. They stay as built, since StoreRows::edit copies before it
// writes.
std::shared_ptr<const std::vector<BuyPoint>> ReduzMagic::made_store_rows() {
    // The same rows for every wallet: made once, then shared.
    static const auto made = [] {
        // Built as a changeable vector and turned into a const one on return, so nobody who
        // receives it can alter it by accident.
        auto rows = std::make_shared<std::vector<BuyPoint>>();
        rows->reserve(sizeof kProducts / sizeof kProducts[0]);
        for (const ProductRow& row : kProducts) {
            char price_text[32];
            // Two decimals hide the float's rounding: 4.99f is slightly below 4.99 but prints as
            // "4.99". This text and the "$" stand until the host sends its own price for the
            // product.
            snprintf(price_text, sizeof price_text, "%.2f", static_cast<double>(row.price));
            rows->emplace_back(row.buy_key, row.store_id, row.price, coin_big_count(row.award), 0, 0, false, row.award,
                               "$", price_text);
        }
        return std::shared_ptr<const std::vector<BuyPoint>>(std::move(rows));
    }();
    return made;
}

// Takes the position in store_products. True means that the request went out, not that the
// purchase succeeded; the outcome shows in purchase_state.
bool ReduzMagic::of_buy(int32_t index) {
    // Clears the result of an earlier purchase, so a refused index leaves idle and not an old done
    // or failed.
    purchase_state = purchase_state_idle;
    if (index < 0 || static_cast<size_t>(index) >= store_products.size()) return false;
    // Set before the host call, because that call can already mark the purchase failed; setting it
    // afterwards would overwrite the failure.
    purchase_state = purchase_state_pending;
    // Without the host method this marks the purchase failed.
    PFJava::of_buy(store_products[static_cast<size_t>(index)].store_id);
    return true;
}

// Gives out a purchase the host reports by its store id. It needs no matching of_buy call: the row
// is searched anew, and the position found also decides whether the purchase is recorded for the
// year.
void ReduzMagic::of_buy_succ(std::string store_id) {
    // Emptied first, so an unknown product does not leave the award of the purchase before it on
    // show.
    last_purchase_award.clear();
    last_purchase_store_id.clear();
    size_t index = 0;
    while (index < store_products.size() && store_products[index].store_id != store_id) ++index;
    // The search ran to the end without a match; nothing is awarded, counted or saved.
    if (index == store_products.size()) {
        plat::logWarning("ReduzMagic: purchase of an unknown product ignored");
        return;
    }
    // A copy, so the values used below stay the same even if the product rows are edited or
    // replaced meanwhile.
    const BuyPoint row = store_products[index];
    // The goods, the product's marks and its purchase count land together.
    plat::SaveGroup purchase;

    // Adds the table price, not the price text from the host, so the total does not mix
    // currencies.
    money_buyed_total += row.price;
    // The cheapest row costs 0.99, so a first purchase on a total of zero already passes this
    // limit.
    if (static_cast<double>(money_buyed_total) >= 0.1) PFJava::of_static_call_pubfun_void("of_noad_set");

    of_award_by_string(row.award, "purchase", store_id);
    last_purchase_award = row.award;
    last_purchase_store_id = store_id;

    // The marks depend on the product, and at most one branch applies. Coin, discount, later
    // bundle and forest rows match none and leave only the purchase count.
    if (row.buy_key == "buycoinpack0") {
        PF::save_string("pub_saved_buyed_package0", "true");
    } else if (row.buy_key == "buypassvip") {
        max_life = 8;
        life = 8;
        if (g && g->golden_ticket) g->golden_ticket->of_set_vip_mode();
        // The award text of this row is empty, so the field is filled here with what the pass
        // gave. It is only stored and not passed to of_award_by_string.
        last_purchase_award = "golden_ticket,1;life_one_8,1;golden_ticket_head,1";
    } else if (is_yearly_sale_row(index)) {
        // The dialog methods of the sales read this record to drop an offer that is bought. The
        // key is the product's own, so each product of an offer is marked separately.
        of_set_buyed_state_current_year(row.buy_key);
    }

    of_save();
    of_save_buy_log(store_id);
    // Set last, so whoever sees done also finds the goods, the marks and the count in place.
    purchase_state = purchase_state_done;
}

void ReduzMagic::of_buy_fail() { purchase_state = purchase_state_failed; }

// Joins symbol and price with a space, as in "$ 4.99" for buy0499 before the host has sent a
// price. An unknown key gives "".
std::string ReduzMagic::of_get_price_string_with_currency_symbol(const std::string& buy_key) {
    for (const BuyPoint& row : store_products) {
        if (row.buy_key == buy_key) return row.currency_symbol + " " + row.price_text;
    }
    return "";
}

// Keeps one counter per product, saved under the store id itself.
void ReduzMagic::of_save_buy_log(std::string store_id) {
    const std::string text = PF::read_string(store_id);
    // An empty text is a first purchase and counts as 0 without going through read_count, so 1 is
    // saved.
    const int64_t count = (text.empty() ? 0 : read_count(text, "ReduzMagic: purchase count " + store_id)) + 1;
    PF::save_string(store_id, PF::tostring(static_cast<long long>(count)));
}
