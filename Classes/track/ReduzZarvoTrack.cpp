// The tracker's saved facts, its level-start hook and the source class of the install.
#include "track/ReduzZarvoTrack.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/DamagedSaves.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"

namespace {

// Along with kTextKeys, these decide whether a save reads at all. A key added to
// of_save_track_info belongs in one of the two lists.
const char* const kIntegerKeys[] = {"il_max_level", "il_last_level", "il_money1_used_count", "il_money3_used_count",
                                    "il_install_time"};
const char* const kTextKeys[] = {"is_last_model", "is_last_level_version", "is_install_date", "is_install_version"};
// Entry i belongs to entry i of the fields arrays in of_load_adjust_info and of_save_adjust_info,
// so all three have to keep the same order.
const char* const kAttributionKeys[] = {"is_user_tracktoken", "is_user_network", "is_user_campaign",
                                        "is_user_adgroup", "is_user_creative"};
const char kAttributionSeparator[] = "+:::::+";

// A whole record of the key: its value between two markers. A marker alone
// (a save cut short) holds nothing.
bool has_record(const std::string& text, const char* key) { return PF::has_key(text, key); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// Reads the facts first and only then judges the text, so a first start or an unreadable save can
// still overwrite the install facts before anything uses them.
void ReduzZarvoTrack::of_load_track_info() {
    const std::string text = PF::read_string(kTrackInfoFile);
    max_level = PF::keylong(text, "il_max_level");
    last_level = PF::keylong(text, "il_last_level");
    last_model = PF::key_format(text, "is_last_model");
    last_level_version = PF::key_format(text, "is_last_level_version");
    money1_used_count = PF::keylong(text, "il_money1_used_count");
    money3_used_count = PF::keylong(text, "il_money3_used_count");
    install_date = PF::key_format(text, "is_install_date");
    install_version_name = PF::key_format(text, "is_install_version");
    install_time = PF::keylong(text, "il_install_time");

    // Text of two characters or less counts as no save, and is not kept aside.
    bool first_start = text.size() <= 2;
    if (!first_start) {
        // One whole record of any key is enough to accept the file, so a save that lacks some
        // facts keeps the rest.
        bool any = false;
        for (const char* key : kIntegerKeys) any = any || has_record(text, key);
        for (const char* key : kTextKeys) any = any || has_record(text, key);
        if (!any) {
            // Nothing of it reads: kept aside, and the facts start afresh.
            plat::logWarning("ReduzZarvoTrack: %s does not read; kept as %s.corrupt", kTrackInfoFile, kTrackInfoFile);
            DamagedSaves::keep_aside(kTrackInfoFile);
            first_start = true;
        }
    }
    // A first start keeps the pack "001" of a new tracker.
    if (first_start && last_model.empty()) last_model = "001";
    // The install facts are saved at once; the next start then finds records and keeps this date,
    // time and version instead of stamping new ones.
    if (first_start) {
        install_date = PF::tostring(static_cast<long long>(PFJava::of_get_today_number()));
        install_time = plat::Clock::now();
        install_version_name = PFJava::of_static_call_get_app_version_name();
        of_save_track_info();
    }
    // Attribution and the payment total have files of their own, so they load whatever became of
    // the track file.
    of_load_adjust_info();
    of_load_pay_total_verified();
}

// The file is written whole each time, so a fact left out here is lost at the next save.
void ReduzZarvoTrack::of_save_track_info() {
    std::string text;
    text += PF::create_key("il_max_level", static_cast<long long>(max_level));
    text += PF::create_key("il_last_level", static_cast<long long>(last_level));
    text += PF::create_key("is_last_model", last_model);
    text += PF::create_key("is_last_level_version", last_level_version);
    text += PF::create_key("is_install_date", install_date);
    text += PF::create_key("is_install_version", install_version_name);
    text += PF::create_key("il_install_time", static_cast<long long>(install_time));
    text += PF::create_key("il_money1_used_count", static_cast<long long>(money1_used_count));
    text += PF::create_key("il_money3_used_count", static_cast<long long>(money3_used_count));
    PF::save_string(kTrackInfoFile, text);
}

void ReduzZarvoTrack::of_load_adjust_info() {
    const std::string text = PF::read_string(kAttributionFile);
    std::string* const fields[] = {&user_tracktoken, &user_network, &user_campaign, &user_adgroup, &user_creative};
    bool any = false;
    for (size_t i = 0; i < 5; ++i) {
        *fields[i] = PF::key_format(text, kAttributionKeys[i]);
        any = any || has_record(text, kAttributionKeys[i]);
    }
    // Empty text just means no attribution has arrived yet; only text without a single whole
    // record is kept aside.
    if (!text.empty() && !any) {
        plat::logWarning("ReduzZarvoTrack: %s does not read; kept as %s.corrupt", kAttributionFile, kAttributionFile);
        DamagedSaves::keep_aside(kAttributionFile);
    }
    // user_from_type is not saved with the fields, so it is derived again after each load.
    of_reset_user_from_info();
}

void ReduzZarvoTrack::of_save_adjust_info() {
    const std::string* const fields[] = {&user_tracktoken, &user_network, &user_campaign, &user_adgroup,
                                         &user_creative};
    std::string text;
    for (size_t i = 0; i < 5; ++i) text += PF::create_key(kAttributionKeys[i], *fields[i]);
    PF::save_string(kAttributionFile, text);
}

void ReduzZarvoTrack::of_load_pay_total_verified() {
    const std::string text = PF::read_string(kPayTotalFile);
    // Zeroed first, so that each early return below leaves a total of 0.
    user_pay_total_verified = 0;
    if (text.empty()) return;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when it finds no number. The finite test also turns away
    // "nan", "inf" and values too large for a double, such as 1e999. Text after a valid number is
    // ignored.
    if (end == text.c_str() || !std::isfinite(v)) {
        plat::logWarning("ReduzZarvoTrack: %s holds no payment total; kept as %s.corrupt", kPayTotalFile,
                         kPayTotalFile);
        DamagedSaves::keep_aside(kPayTotalFile);
        return;
    }
    user_pay_total_verified = v;
}

void ReduzZarvoTrack::of_save_pay_total_verified() {
    // Every digit the total holds, so that no cent is lost to rounding.
    char text[40];
    // Seventeen significant digits bring any double back exactly. The longest such text has 24
    // characters, so the buffer has room to spare.
    std::snprintf(text, sizeof text, "%.17g", user_pay_total_verified);
    PF::save_string(kPayTotalFile, text);
}

void ReduzZarvoTrack::of_start_level() {
    if (!g) return;
    // Only model "001" raises max_level, and it never drops. With a maximum of 30, starting level
    // 12 leaves 30 in place while last_level becomes 12.
    if (g->model == "001" && max_level < g->level_number) max_level = g->level_number;
    last_level = g->level_number;
    last_model = g->model;
    last_level_version = g->old_model;
    // The level goes out as comma-ended fields: level 12 of model "001" starts with "12,001,".
    PFJava::of_satcic_zarvo_set_level(PF::tostring(static_cast<long long>(last_level)) + "," + last_model + "," +
                                      last_level_version + ",");
    of_save_track_info();
    // These two describe the level just starting and are not part of the track file, so they are
    // reset rather than saved.
    level_second_used = 0;
    level_tools_used.clear();
}

void ReduzZarvoTrack::of_add_magic_used(const std::string& name) {
    // Names add up in order of use, each with its comma, so using "a" twice and then "b" gives
    // "a,a,b,". of_start_level empties the list.
    level_tools_used += name + ",";
    of_track_magic_use(name);
}

// Builds user_from_type from the first strategy tag and the first theme tag found in the joined
// fields. A campaign holding "-IAA-AMO-home" gives "-IAA" plus "-AMO-home"; a group with no match
// adds nothing. List order decides between several matches, and case matters.
void ReduzZarvoTrack::of_reset_user_from_info() {
    // The leading dash keeps tags apart: "-VOIAP" does not contain "-IAP", so it is not caught by
    // the earlier entry.
    static const char* const kStrategies[] = {"-IAP", "-IAA", "-VOIAP", "-VOIAA", "-ALLROAS", "-INS",
                                              "-RET", "-AD",  "-LV",    "-TM",    "Organic"};
    static const char* const kThemes[] = {"-AMO-home", "-AMO-dress", "-AMO-face", "-AMO-start", "-AMO-dera",
                                          "-AMO-pass", "-AMO-mini",  "-MIX-home", "-MIX-dress", "-MIX-face",
                                          "-MIX-start", "-MIX-dera", "-MIX-pass", "-MIX-mini",  "-NAT"};
    const std::string subject = user_campaign + user_adgroup + user_creative + user_network + user_tracktoken;
    std::string strategy;
    for (const char* tag : kStrategies) {
        if (contains(subject, tag)) {
            strategy = tag;
            break;
        }
    }
    std::string theme;
    for (const char* tag : kThemes) {
        if (contains(subject, tag)) {
            theme = tag;
            break;
        }
    }
    user_from_type = strategy + theme;
    // Four characters or less means at most one short tag was found. "-AD" with network "Organic"
    // becomes "Organic", while "-VOIAP" is long enough to stay.
    if (user_from_type.size() <= 4 && user_network == "Organic") user_from_type = "Organic";
}

// Expects token, network, campaign, ad group and creative in that order. With fewer than five
// parts the whole payload is dropped and the earlier attribution stays; parts beyond the fifth are
// ignored.
void ReduzZarvoTrack::of_set_adjust_user_info(const std::string& payload) {
    const std::vector<std::string> parts = PF::spilt(payload, kAttributionSeparator);
    if (parts.size() < 5) return;
    user_tracktoken = parts[0];
    user_network = parts[1];
    user_campaign = parts[2];
    user_adgroup = parts[3];
    user_creative = parts[4];
    of_reset_user_from_info();
    of_save_adjust_info();
}
