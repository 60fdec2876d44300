/*
 * Decides which seasonal offer dialog can be shown today and records sale purchases by year. A
 * dialog method tests its window and passes one or two offers, each marked as still buyable or
 * not, to choose_offer, which answers with a dialog name or "" for none. Those marks come from
 * is_buyed_current_year, which reads what of_set_buyed_state_current_year saved; both take their
 * key from record_name, so they agree on the year. The remaining methods find the running
 * Christmas window, keep the record of bell awards and give the countdown text of a sale. The end
 * days in that countdown repeat the windows tested earlier, so the two have to change together.
 */
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/PF.h"
#include "common/PFJava.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

// Today from the host as yyyymmdd, with its year and month x 100 + day.
struct Today {
    int64_t number;
    int64_t year;
    // January 15 is 115 and December 5 is 1205, so days within one year compare as plain numbers.
    int64_t mmdd;
};

// 20251224 splits into year 2025 and mmdd 1224.
Today read_today() {
    const int64_t today = PFJava::of_get_today_number();
    return {today, today / 10000, today % 10000};
}

// Both ends count as inside. A range over the turn of the year cannot be given, as first would be
// larger than last and nothing would match.
bool within(int64_t mmdd, int64_t first, int64_t last) { return mmdd >= first && mmdd <= last; }

// Without a manager the tester flag counts as off.
bool tester_on() { return g && g->tester_mode; }

// The save key of a product for its sale year, such as buyspringsale3_2026.
std::string record_name(const std::string& buy_key) {
    const Today today = read_today();
    int64_t year = today.year;
    // The Christmas sale runs on to January 15, so those days belong to the year before: on
    // 20260110 the key ends in _2025, and a December purchase still counts as bought.
    if (buy_key.rfind("buychristmas", 0) == 0 && within(today.mmdd, 101, 115)) year -= 1;
    return buy_key + "_" + PF::tostring(year);
}

// One offer and whether it is still a candidate.
using Offer = std::pair<const char*, bool>;

// The offer to show: none outside the window (unless the tester flag opens
// it), else a candidate, drawn at random between two.
std::string choose_offer(bool in_window, bool tester_opens, std::initializer_list<Offer> offers) {
    // The tester flag opens a closed window only for sales that pass tester_opens as true.
    if (!in_window && !(tester_opens && tester_on())) return "";
    std::vector<std::string> candidates;
    for (const Offer& offer : offers) {
        if (offer.second) candidates.emplace_back(offer.first);
    }
    // Everything on offer is already bought, so there is no dialog even inside the window.
    if (candidates.empty()) return "";
    if (candidates.size() == 1) return candidates[0];
    // The draw covers the first two candidates only; a sale with a third offer needs a wider draw
    // here.
    return candidates[static_cast<size_t>(rand() % 2)];
}

// The dates differ from year to year. 2023 has no sale, and a year outside 2023 to 2027 is open on
// every day. The last days of 2024 to 2027 appear again in kNewYear.
bool new_year_window(const Today& t) {
    switch (t.year) {
        case 2023: return false;
        case 2024: return within(t.mmdd, 201, 228);
        case 2025: return within(t.mmdd, 122, 213);
        case 2026: return within(t.mmdd, 210, 304);
        case 2027: return within(t.mmdd, 130, 221);
        default: return true;
    }
}

// Unlike the new year sale, 2023 is open all year here. The last days of 2024 to 2027 appear again
// in kEaster.
bool easter_window(const Today& t) {
    switch (t.year) {
        case 2023: return true;
        case 2024: return within(t.mmdd, 325, 420);
        case 2025: return within(t.mmdd, 419, 517);
        case 2026: return within(t.mmdd, 328, 425);
        case 2027: return within(t.mmdd, 322, 419);
        default: return true;
    }
}

}  // namespace

// Anything but the exact text "true" counts as not bought.
bool ReduzMagic::is_buyed_current_year(const std::string& buy_key) {
    return PF::read_string(record_name(buy_key)) == "true";
}

// Takes a product key such as buyeastersale3, not a dialog name such as buyeastersale_a, which can
// stand for two products.
void ReduzMagic::of_set_buyed_state_current_year(const std::string& buy_key) {
    PF::save_string(record_name(buy_key), "true");
}

// Offer a stays until both of its products are bought, offer b until its single one is. With
// products 1 and 2 bought, only b is left and the draw is skipped.
std::string ReduzMagic::of_get_dialog_msg_halloween() {
    const Today t = read_today();
    return choose_offer(
        within(t.mmdd, 1010, 1115), true,
        {{"buyhalloweensale_a",
          !(is_buyed_current_year("buyhalloweensale1") && is_buyed_current_year("buyhalloweensale2"))},
         {"buyhalloweensale_b", !is_buyed_current_year("buyhalloweensale3")}});
}

std::string ReduzMagic::of_get_dialog_msg_allsoulssale() {
    const Today t = read_today();
    return choose_offer(
        within(t.mmdd, 1010, 1130), false,
        {{"buyallsoulssale", !(is_buyed_current_year("buyallsoulssale1") && is_buyed_current_year("buyallsoulssale2"))}});
}

std::string ReduzMagic::of_get_dialog_msg_autumn() {
    const Today t = read_today();
    return choose_offer(
        within(t.mmdd, 910, 1120), false,
        {{"buyautumnsale", !(is_buyed_current_year("buyautumnsale1") && is_buyed_current_year("buyautumnsale2"))}});
}

// The pair is products 1 and 3; the product table has no buythanksgivingsale2.
std::string ReduzMagic::of_get_dialog_msg_thanksday() {
    const Today t = read_today();
    return choose_offer(within(t.mmdd, 1101, 1210), false,
                        {{"buythanksgivingsale", !(is_buyed_current_year("buythanksgivingsale1") &&
                                                   is_buyed_current_year("buythanksgivingsale3"))}});
}

// The window runs from December 1 to January 15, over the turn of the year, so it is tested from
// both sides instead of with within.
std::string ReduzMagic::of_get_dialog_msg_christmas() {
    const Today t = read_today();
    return choose_offer(
        t.mmdd < 116 || t.mmdd > 1200, true,
        {{"buychristmassale_a",
          !(is_buyed_current_year("buychristmassale3") && is_buyed_current_year("buychristmassale4"))},
         {"buychristmassale_b", !is_buyed_current_year("buychristmassale2")}});
}

std::string ReduzMagic::of_get_dialog_msg_blackfriday() {
    const Today t = read_today();
    return choose_offer(
        within(t.mmdd, 1110, 1215), true,
        {{"buyblackfridaysale_a",
          !(is_buyed_current_year("buyblackfridaysale1") && is_buyed_current_year("buyblackfridaysale2"))},
         {"buyblackfridaysale_b", !is_buyed_current_year("buyblackfridaysale3")}});
}

std::string ReduzMagic::of_get_dialog_msg_newyear() {
    const Today t = read_today();
    return choose_offer(
        new_year_window(t), false,
        {{"buynewyearsale", !(is_buyed_current_year("buynewyearsale1") && is_buyed_current_year("buynewyearsale3"))}});
}

// Open all year. Since the purchase records carry the year, a sold out offer comes back on January
// 1.
std::string ReduzMagic::of_get_dialog_msg_circus() {
    return choose_offer(
        true, false,
        {{"buycircussale", !(is_buyed_current_year("buycircussale1") && is_buyed_current_year("buycircussale2"))}});
}

std::string ReduzMagic::of_get_dialog_msg_valentine() {
    const Today t = read_today();
    return choose_offer(within(t.mmdd, 201, 228), true,
                        {{"buyvalentinesale", !(is_buyed_current_year("buyvalentinesale3") &&
                                                is_buyed_current_year("buyvalentinesale4"))}});
}

std::string ReduzMagic::of_get_dialog_msg_easter() {
    const Today t = read_today();
    return choose_offer(
        easter_window(t), true,
        {{"buyeastersale_a", !(is_buyed_current_year("buyeastersale3") && is_buyed_current_year("buyeastersale4"))},
         {"buyeastersale_b", !is_buyed_current_year("buyeastersale2")}});
}

std::string ReduzMagic::of_get_dialog_msg_spring() {
    const Today t = read_today();
    return choose_offer(
        within(t.mmdd, 301, 329), true,
        {{"buyspringsale", !(is_buyed_current_year("buyspringsale3") && is_buyed_current_year("buyspringsale4"))}});
}

// Both days of a window count as inside and the first match wins; {0, 0} means that no window is
// running.
std::pair<int64_t, int64_t> ReduzMagic::of_christmas_get_current() {
    const int64_t today = read_today().number;
    for (const auto& window : christmas_windows) {
        if (window.first <= today && today <= window.second) return window;
    }
    return {0, 0};
}

// Replaces the earlier record with all numbers from 0 to count: a count of 2 saves ",0,1,2,". The
// commas on both ends let of_christmas_bell_need_award look for whole numbers.
void ReduzMagic::of_save_christmas_bell_have_award(const std::string& name, int64_t count) {
    std::string text = ",";
    for (int64_t i = 0; i <= count; ++i) text += PF::tostring(i) + ",";
    PF::save_string("christmas_bell_have_award_done_" + name, text);
}

// Looks up n - 1 in the record: with ",0,1,2," saved, n = 3 finds ",2," and needs no award, while
// n = 4 does. The commas keep 1 from matching inside 11.
bool ReduzMagic::of_christmas_bell_need_award(const std::string& name, int64_t n) {
    const std::string text = PF::read_string("christmas_bell_have_award_done_" + name);
    // The smallest value has no n - 1; the subtraction would overflow.
    if (n == INT64_MIN) return true;
    return text.find("," + PF::tostring(n - 1) + ",") == std::string::npos;
}

// Takes today as yyyymmdd and returns "" for a sale name it does not know.
std::string ReduzMagic::of_get_sale_countdown(const std::string& sale, int64_t today) {
    struct EndDay {
        const char* sale;
        int month;
        int day;
    };
    static const EndDay kEnds[] = {
        {"halloween", 11, 15}, {"autumn", 11, 20},      {"allsouls", 11, 30}, {"christmas", 1, 15},
        {"thanksgiving", 12, 10}, {"blackfriday", 12, 15}, {"circus", 12, 31}, {"valentine", 2, 28},
        {"spring", 3, 29},
    };
    // The new year and Easter sales end on a day of their own each year, from 2024.
    static const int kNewYear[4][2] = {{2, 28}, {2, 13}, {3, 4}, {2, 21}};
    static const int kEaster[4][2] = {{4, 20}, {5, 17}, {4, 25}, {4, 19}};
    const int64_t year = today / 10000;
    const int64_t mmdd = today % 10000;
    if (sale == "newyear" || sale == "easter") {
        // Keeps the row index year - 2024 between 0 and 3, the size of both tables; 2026 reads row
        // 2, which is March 4 for the new year sale.
        if (year < 2024 || year > 2027) return "";
        const int* end = (sale == "newyear" ? kNewYear : kEaster)[year - 2024];
        return g->of_get_time_string_by_end_day(end[0], end[1], false);
    }
    // The last argument is true only for Christmas in December, when the end day, January 15, lies
    // in the following year.
    for (const EndDay& e : kEnds)
        if (sale == e.sale)
            return g->of_get_time_string_by_end_day(e.month, e.day, sale == "christmas" && mmdd >= 1201 && mmdd <= 1231);
    return "";
}
