/*
 * Decides whether to open the coin shop as a sale offer and which offer it carries. Early returns
 * filter the request, then the mode is chosen in layers that can overwrite each other: a discount
 * by past spending, the pass offer, a random seasonal offer and last a festival's own day. The
 * result goes to the shop through g->dialog_argument, and a shop that opens raises
 * g->sale_offer_count, which limits later calls.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "common/PFJava.h"
#include "dialog/DialogBuyCoin1.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

namespace {

// A fraction from 0 to 0.9999 drawn from the platform's generator.
float draw() { return static_cast<float>(static_cast<double>(rand() % 10000) / 10000.0); }

bool one_of(int64_t today, std::initializer_list<int64_t> days) {
    for (int64_t day : days) {
        if (today == day) return true;
    }
    return false;
}

}  // namespace

DialogBuyCoin1* DialogBuyCoin1::of_show_sale_dialog(plat::Node* layer, DialogListener* listener, float chance) {
    // A chance of 1 or more skips the count limit and also passes the draw below, which stays
    // under 1.
    if (chance < 1 && g->sale_offer_count > 7) return nullptr;
    if (draw() > chance) return nullptr;
    if (!g->stage || g->stage->of_get_opened_index_max() < 10) return nullptr;
    if (g->level_number < 3) return nullptr;

    ReduzMagic& wallet = *g->magic;
    const float spend = wallet.money_buyed_total;
    // b is the share of discount_1 and a that of discount_2; discount_3 gets the rest. Spending up
    // to 0.1 gives 60, 20 and 20 percent, above 0.1 it is 30, 40 and 30, and above 9 it is 0, 40
    // and 60.
    float b = 0.6f;
    float a = 0.2f;
    if (spend > 9.0f) {
        b = 0;
        a = 0.4f;
    } else if (spend > 0.1f) {
        b = 0.3f;
        a = 0.4f;
    }
    const float r2 = draw();
    std::string mode = r2 < b ? "discount_1" : (r2 < a + b ? "discount_2" : "discount_3");

    if (g->golden_ticket && g->golden_ticket->of_need_show_golden_ticket_purchase() && draw() < 0.1f) {
        mode = "buypassvip";
    }

    const std::string halloween = wallet.of_get_dialog_msg_halloween();
    const std::string autumn = wallet.of_get_dialog_msg_autumn();
    const std::string thanksgiving = wallet.of_get_dialog_msg_thanksday();
    const std::string christmas = wallet.of_get_dialog_msg_christmas();
    const std::string allsouls = wallet.of_get_dialog_msg_allsoulssale();
    const std::string blackfriday = wallet.of_get_dialog_msg_blackfriday();
    const std::string newyear = wallet.of_get_dialog_msg_newyear();
    const std::string circus = wallet.of_get_dialog_msg_circus();
    const std::string valentine = wallet.of_get_dialog_msg_valentine();
    const std::string easter = wallet.of_get_dialog_msg_easter();
    std::vector<std::string> candidates;
    for (const std::string* answer :
         {&halloween, &autumn, &thanksgiving, &christmas, &allsouls, &blackfriday, &newyear, &circus, &valentine,
          &easter}) {
        if (!answer->empty()) candidates.push_back(*answer);
    }
    // Three times in ten the mode chosen so far stays, even with seasonal offers at hand.
    if (!candidates.empty() && draw() < 0.7f) {
        mode = candidates[static_cast<size_t>(rand()) % candidates.size()];
    }

    // Festival days: a later rule wins.
    const int64_t today = PFJava::of_get_today_number();
    const int64_t mmdd = today % 10000;
    if (mmdd >= 1224 && mmdd <= 1226 && !christmas.empty()) mode = christmas;
    if (mmdd >= 1031 && mmdd <= 1101 && !halloween.empty()) mode = halloween;
    if ((mmdd == 214 || mmdd == 215) && !valentine.empty()) mode = valentine;
    // These days move from year to year, so they are listed in full; a further year needs its own
    // entry.
    if (one_of(today, {20240210, 20250129, 20260217, 20270206}) && !newyear.empty()) mode = newyear;
    if (one_of(today, {20231124, 20241129, 20251128, 20261127}) && !blackfriday.empty()) mode = blackfriday;
    if (one_of(today, {20231123, 20241128, 20251127, 20261126}) && !thanksgiving.empty()) mode = thanksgiving;

    if (!layer) return nullptr;
    g->dialog_argument = mode;
    DialogBuyCoin1* shop = create();
    if (!shop) return nullptr;
    of_attach(shop, layer, 999, listener);
    // Counted once the shop exists, so a failed create() uses up no offer.
    g->sale_offer_count += 1;
    return shop;
}
