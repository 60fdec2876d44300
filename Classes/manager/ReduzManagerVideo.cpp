/*
 * Decides when a video or an interstitial ad may run, starts it through the host, and records the
 * plays. Both kinds share last_interstitial_time, in engine seconds: an interstitial stamps it
 * with the present, while a video pushes it into the future to hold interstitials back. Limits
 * come from the remote configuration, with built-in defaults for values that are absent or
 * unusable. of_video_play does not repeat the checks of of_video_can_play, so callers ask first.
 */
#include <cctype>
#include <cstdlib>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "host/HostBridge.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

using plat::host::HostBridge;
namespace sig = plat::host::sig;

namespace {

double engine_now() { return plat::Director::getInstance()->getTotalTime(); }

// Remote values read from their leading characters; 0 when not a number,
// below 0 or beyond any count.
int64_t remote_int(const std::string& config, const std::string& key) {
    return read_count(PF::key(config, key), "remote configuration " + key);
}

// Leading decimal characters only (blanks, a sign, digits, one point):
// "inf", "nan" and "0x100" read as 0.
double remote_decimal(const std::string& config, const std::string& key) {
    const std::string value = PF::key(config, key);
    size_t end = 0;
    while (end < value.size() && std::isspace(static_cast<unsigned char>(value[end]))) ++end;
    const size_t start = end;
    if (end < value.size() && (value[end] == '+' || value[end] == '-')) ++end;
    bool digits = false, point = false;
    for (; end < value.size(); ++end) {
        const char c = value[end];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    // Only the scanned part reaches strtod, so an exponent is cut off too: "12.5.3" reads as 12.5
    // and "1e5" as 1.
    return std::strtod(value.substr(start, end - start).c_str(), nullptr);
}

// A total of 0 or less does not count as small, so an unset value blocks no ads.
bool small_device(int64_t memory_total) { return memory_total >= 1 && memory_total <= 299; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Campaign tags of players brought by home-video ads; none are known.
const std::vector<std::string> kHomeVideoCampaigns = {};

constexpr double kVideoHoldsInterstitial = 180;

}  // namespace

bool ReduzManager::of_video_can_play(const std::string& placement) {
    if (small_device(memory_total)) return false;
    const bool main_pack = model == "001";
    // This floor comes before the remote minimums, so a remote level below 10 has no effect on the
    // main pack.
    if (main_pack && level_number < 10) return false;

    double spend_limit = remote_decimal(remote_config, "iapuser_no_ad_min_spend");
    // Written as a negated test so that 0, the result for a missing or malformed value, selects
    // the default.
    if (!(spend_limit > 0)) spend_limit = 10.1;
    if (magic && magic->money_buyed_total > spend_limit) return false;

    const int64_t finish_min = remote_int(remote_config, "video_finish_box_min_level");
    const int64_t other_min = remote_int(remote_config, "video_other_page_min_level");
    if (placement == "n_video_finish_ad_play") {
        // Other packs skip the level tests. In the main pack with no remote value, level 14 is
        // refused and level 15 passes.
        if (main_pack && level_number < (finish_min >= 1 ? finish_min : 15)) return false;
    } else if (placement == "n_video_goon") {
        return false;
    } else if (main_pack && level_number < (other_min >= 1 ? other_min : 10)) {
        return false;
    }
    // A host without the method yields no value, which counts as a refusal.
    return HostBridge::callLong(PFJava::BROOK_PUB_CLASS, "of_vedio_can_play", sig::kTextToLong, placement)
               .value_or(0) == 1;
}

void ReduzManager::of_video_play(const std::string& placement) {
    // Without the host method no video starts: nothing is counted as playing,
    // and the screen waiting for the outcome gets a failure.
    if (!HostBridge::callVoid(PFJava::BROOK_PUB_CLASS, "of_vedio_play", sig::kTextToVoid, placement)) {
        plat::logWarning("of_vedio_play is missing: no video for %s", placement.c_str());
        if (magic) magic->video_state = video_state_failed;
        return;
    }
    const double now = engine_now();
    // The stamp only moves forward. A video started at second 1000 sets it to 1180, so with an
    // interval of 120 the next interstitial comes at 1300 at the earliest.
    if (last_interstitial_time < now + kVideoHoldsInterstitial) last_interstitial_time = now + kVideoHoldsInterstitial;
    if (magic) {
        magic->video_state = video_state_playing;
        magic->video_second = now;
    }
    of_track_function(placement);
    of_track_function("n_video_all");
    of_adjust_event_time("n_video_time");
    if (achievement) achievement->of_add_key("pub_save_key_achieve_count_ad");
}

// Keeps a saved count per event name and reports every fifth one with the count in its name: the
// fifth video sends "n_video_time_5", the tenth "n_video_time_10".
void ReduzManager::of_adjust_event_time(const std::string& name) {
    const std::string file = "pub_adjust_event_count_" + name;
    const std::string stored = PF::read_string(file);
    const int64_t count = (stored.empty() ? 0 : read_count(stored, "ReduzManager: " + file)) + 1;
    PF::save_string(file, PF::tostring(static_cast<long long>(count)));
    if (count % 5 == 0) of_track_function(name + "_" + PF::tostring(static_cast<long long>(count)));
}

// With an empty campaign list the loop has nothing to compare and the answer is false. An empty
// tag in the list would match every player, since an empty string is found in any text.
bool ReduzManager::is_from_home_video_user() {
    if (!tracker) return false;
    for (const std::string& tag : kHomeVideoCampaigns) {
        if (contains(tracker->user_creative, tag)) return true;
    }
    return false;
}

void ReduzManager::of_interval_play(const std::string& reason) {
    if (small_device(memory_total)) return;
    if (reason == "pause") return;
    if (magic && magic->money_buyed_total > 0.1) return;
    const bool main_pack = model == "001";
    if (main_pack && level_number < 5) return;

    int64_t interval = remote_int(remote_config, "interstial_min_interval_second");
    int64_t min_level = remote_int(remote_config, "interstital_min_level");
    // These replace both general values, even when absent; an absent one then takes the built-in
    // default below, not the general setting.
    if (tracker && contains(tracker->user_from_type, "IAP")) {
        interval = remote_int(remote_config, "iap_interstial_second");
        min_level = remote_int(remote_config, "iap_interstial_level");
    }
    if (interval < 1) interval = 120;
    if (min_level < 1) min_level = region_code == "us" ? 15 : 10;

    const char* method = "of_ad_interval_pause";
    // Any reason other than these two goes out through the pause method; "pause" itself has
    // already returned.
    if (reason == "succ") method = "of_ad_interval_success";
    else if (reason == "fail") method = "of_ad_interval_failed";

    if (main_pack && level_number < min_level) return;
    const double now = engine_now();
    // Zero means that no ad has set the clock yet. The first eligible call only starts it: at
    // second 40 with an interval of 120, nothing shows before 160. A video played earlier has
    // already set the stamp, so this step is then skipped.
    if (last_interstitial_time == 0) {
        last_interstitial_time = now;
        return;
    }
    if (now - last_interstitial_time < static_cast<double>(interval)) return;
    of_track_function("ad_interval_show_" + reason);
    // Stamped before the host call, whatever the host then does with the request.
    last_interstitial_time = now;
    PFJava::of_static_call_pubfun_void(method);
}
