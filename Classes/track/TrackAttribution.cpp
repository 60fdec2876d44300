// Attribution counters with their milestone tokens, verified purchases and ad reports.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// Turns finished levels and spent cash into attribution tokens, and host messages about purchases
// and ads into events. The level and cash counts that outlive a run sit in save files, with
// separate files per day for today's counts. The senders of level results and cash spending call
// in here after handing over their own event. Old day files are cleared first, then the count
// grows, then a token goes out if a milestone was reached.
const char kLevelsTotalFile[] = "adjust_level_played_total";
// The day number completes the file name, while the token with the same beginning ends in the
// count.
const char kLevelsTodayPrefix[] = "today_level_played_";
const char kCashTodayPrefix[] = "today_money3_used_";
constexpr int64_t kFirstDaySeconds = 86400;

std::string decimal(int64_t n) { return PF::tostring(static_cast<long long>(n)); }

// A text shorter than the prefix compares unequal, so short file names are no match.
bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A number sent as text by the host; 0 when it is none.
double host_number(const std::string& text) {
    const double v = std::strtod(text.c_str(), nullptr);
    // strtod also accepts "inf" and "nan" and returns infinity on overflow; all of these become 0
    // here.
    return std::isfinite(v) ? v : 0;
}

}  // namespace

int64_t ReduzZarvoTrack::count_up(const std::string& file, int64_t amount) {
    const std::string stored = PF::read_string(file);
    int64_t n = stored.empty() ? 0 : std::strtoll(stored.c_str(), nullptr, 10);
    if (n < 0) n = 0;  // a negative count reads as none
    // Comparing with the maximum minus the amount avoids signed overflow, so a huge count stays at
    // the maximum.
    n = n > std::numeric_limits<int64_t>::max() - amount ? std::numeric_limits<int64_t>::max() : n + amount;
    PF::save_string(file, decimal(n));
    return n;
}

bool ReduzZarvoTrack::in_first_day() const { return plat::Clock::now() - install_time <= kFirstDaySeconds; }

void ReduzZarvoTrack::remove_past_day_counters(int64_t day) {
    // The file listing runs once per day number; the starting value of -1 lets the first call
    // through.
    if (counters_day_ == day) return;
    counters_day_ = day;
    auto* files = plat::FileUtils::getInstance();
    const std::string today = decimal(day);
    for (const std::string& name : files->listWritableFiles()) {
        for (const std::string prefix : {kLevelsTodayPrefix, kCashTodayPrefix}) {
            if (starts_with(name, prefix) && name != prefix + today)
                files->removeSave(files->getWritablePath() + name);
        }
    }
}

void ReduzZarvoTrack::of_track_level_played_adjust() {
    const int64_t day = PFJava::of_get_today_number();
    remove_past_day_counters(day);
    const int64_t total = count_up(kLevelsTotalFile, 1);
    const int64_t today = count_up(kLevelsTodayPrefix + decimal(day), 1);
    // A total of 10 in the first day sends "day1_level_played_10"; a total of 11 sends nothing.
    if (total % 5 == 0 && in_first_day()) PFJava::of_adjust_track("day1_level_played_" + decimal(total));
    if (today % 5 == 0) PFJava::of_adjust_track("today_level_played_" + decimal(today));
}

void ReduzZarvoTrack::of_track_money3_used_adjust(const long& amount) {
    money3_used_count += amount;
    of_save_track_info();
    const int64_t k = money3_used_count / 1000;
    const int64_t k0 = (money3_used_count - amount) / 1000;
    // Only a crossed thousand sends a token: 800 plus 300 moves k0 = 0 to k = 1 and sends
    // "money3_1000". Going from 800 to 3300 sends "money3_3000" alone.
    if (k0 < k) {
        PFJava::of_adjust_track("money3_" + decimal(k) + "000");
        if (in_first_day()) PFJava::of_adjust_track("day1_money3_" + decimal(k) + "000");
    }
    const int64_t day = PFJava::of_get_today_number();
    remove_past_day_counters(day);
    const int64_t t = count_up(kCashTodayPrefix + decimal(day), amount);
    if ((t - amount) / 1000 < t / 1000) PFJava::of_adjust_track("today_money3_" + decimal(t / 1000) + "000");
}

void ReduzZarvoTrack::of_track_purchase_verified(const std::string& payload) {
    const std::vector<std::string> parts = PF::spilt(payload, "+:::::+");
    if (parts.size() < 3) return;
    // Built before the total grows, so the event carries the total without this purchase.
    std::string text = of_get_pub_string("purchase_succ");
    text += PF::create_track_line("purchase_good_id", parts[0]);
    text += PF::create_track_line("purchase_order_id", parts[1]);
    text += PF::create_track_line("purchase_price", parts[2]);
    of_load_pay_total_verified();
    // The price counts in hundredths here: "499" adds 4.99.
    const double total = user_pay_total_verified + host_number(parts[2]) / 100;
    if (std::isfinite(total)) user_pay_total_verified = total;
    of_save_pay_total_verified();
    send(text);
}

void ReduzZarvoTrack::of_track_ad(const std::string& message) {
    const std::vector<std::string> parts = PF::spilt(message, ":");
    if (parts.size() < 5) return;
    // Other message kinds are still sent, under the event name "none".
    std::string event = "none";
    if (parts[0] == "ON_AD_CLICK") event = "ad_click";
    if (parts[0] == "ON_AD_SHOW") event = "ad_show";
    std::string text = of_get_pub_string(event);
    text += PF::create_track_line("ad_pid", parts[1]);
    text += PF::create_track_line("ad_adtype", parts[2]);
    text += PF::create_track_line("ad_adnet", parts[3]);
    text += PF::create_track_line("ad_page", parts[4]);
    if (parts.size() >= 6) {
        const double read = host_number(parts[5]);
        const double widest = std::numeric_limits<float>::max();
        // Clamped first, because casting a double outside the float range is undefined. A sixth
        // part of "2500000" ends up as 2.5.
        const float value = static_cast<float>(read > widest ? widest : read < -widest ? -widest : read);
        text += PF::create_track_line("ad_value", value / 1000000.0f);
    }
    send(text);
}
