// The host's messages: recognised by prefix, first match wins.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// Race answers are reported to the tracker up to this host day.
constexpr int64_t kRaceTrackLastDay = 20231230;

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string after(const std::string& text, const char* prefix) {
    return text.substr(std::char_traits<char>::length(prefix));
}

// The head of a message for a log line, printable characters only.
std::string log_head(const std::string& text) {
    std::string head;
    for (size_t i = 0; i < text.size() && head.size() < 32; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        head += std::isprint(c) ? static_cast<char>(c) : '?';
    }
    return head;
}

ReduzZarvoTrack* tracker() { return g ? g->tracker : nullptr; }

// The race a server race type addresses; null for none (the ice river race
// has no server form here).
UserRaceInfo* race_of_server_type(const std::string& type) {
    if (!g) return nullptr;
    if (type == "race_type_continue_pass" || type == "race_type_continue_pass3" ||
        type == "race_type_continue_pass5" || type == "race_type_continue_pass7") {
        return g->race_continue_pass;
    }
    if (type == "race_type_cup_rank") return g->race_cup_rank;
    if (type == "race_type_pass15") return g->race_pass15;
    if (type == "race_type_same_light") return g->race_same_light;
    if (type == "race_type_week_rank") return g->race_week_rank;
    return nullptr;
}

void warn_unknown_race(const std::string& type) {
    if (type != "race_type_through_ice_river") {
        plat::logWarning("ReduzMagic: race answer for unknown race type '%s' ignored", log_head(type).c_str());
    }
}

// The price as the host sends it, without thousands separators and starting
// at its first digit.
std::string clean_price(std::string price) {
    PF::replaceall(price, ",", "");
    const size_t digit = price.find_first_of("0123456789");
    if (digit != std::string::npos) price.erase(0, digit);
    return price;
}

// The folder a room asset path names, as a canonical path: only an existing
// folder given whole (a line break would break the list) that lies inside
// the writable folder; "" for anything else.
std::string room_asset_folder(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find_first_of(std::string("\n\0", 2)) != std::string::npos)
        return "";
    if (!plat::FileUtils::getInstance()->isDirectoryExist(path)) return "";
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(path, ec);
    if (ec) return "";
    const std::filesystem::path home = std::filesystem::canonical(plat::FileUtils::getInstance()->getWritablePath(), ec);
    if (ec || home.empty()) return "";
    // Inside means below it: the writable folder itself holds the saves.
    const auto [h, f] = std::mismatch(home.begin(), home.end(), folder.begin(), folder.end());
    if (h != home.end() || f == folder.end()) return "";
    return folder.string();
}

}  // namespace

void ReduzMagic::of_send_message(const std::string& text) {
    const std::string message = text;
    const int64_t today = PFJava::of_get_today_number();
    const bool track_race = today <= kRaceTrackLastDay;

    if (starts_with(message, "offerwall")) {
        std::string amount = message;
        PF::replaceall(amount, "offerwall", "");
        const int64_t coins = leading_number(amount);
        if (coins < 1 || coins > kCountMax) {
            plat::logWarning("ReduzMagic: offer wall message without a coin amount in range ignored");
            return;
        }
        money1 = award_add_count(money1, coins);
        of_save();
    } else if (starts_with(message, "ROOM_ASSET_PATH:")) {
        const std::string path = after(message, "ROOM_ASSET_PATH:");
        const std::string folder = room_asset_folder(path);
        if (folder.empty()) {
            plat::logWarning("ReduzMagic: room asset path '%s' is no folder under the writable folder, ignored",
                             log_head(path).c_str());
            return;
        }
        // One folder however it is written ("/a/b", "/a/b/", "/a//b", a link to it).
        const std::string entry = "\n" + folder + "\n";
        if (room_asset_paths.find(entry) != std::string::npos) return;
        room_asset_paths += entry;
        plat::FileUtils::getInstance()->addSearchPath(folder, false);
    } else if (starts_with(message, "ROOM_ASSET_DOWN_STATE:")) {
        room_asset_down_state = after(message, "ROOM_ASSET_DOWN_STATE:");
    } else if (starts_with(message, "VIDEO_PLAY_")) {
        // A result is taken only for a video that plays; a late or repeated one is no new reward.
        if (video_state != video_state_playing) {
            plat::logWarning("ReduzMagic: video result '%s' while no video plays, ignored", log_head(message).c_str());
            return;
        }
        video_state = starts_with(message, "VIDEO_PLAY_SUCC") ? video_state_rewarded : video_state_failed;
    } else if (starts_with(message, "OPEN_STORY_PLAY_SKIP_CLICKED")) {
        story_skip_clicked = 1;
    } else if (starts_with(message, "ON_AD_CLICK:") || starts_with(message, "ON_AD_SHOW:")) {
        if (tracker()) tracker()->of_track_ad(message);
    } else if (starts_with(message, "ON_PURCHASE_VERIFIED:")) {
        if (tracker()) tracker()->of_track_purchase_verified(after(message, "ON_PURCHASE_VERIFIED:"));
    } else if (starts_with(message, "ON_ADJUST_USER_INFO_GET:")) {
        if (tracker()) tracker()->of_set_adjust_user_info(after(message, "ON_ADJUST_USER_INFO_GET:"));
    } else if (starts_with(message, "SKU_ID_INFOS:")) {
        std::string list = after(message, "SKU_ID_INFOS:");
        PF::format_string(list);
        for (const std::string& line : PF::spilt(list, "\n")) {
            const std::vector<std::string> pieces = PF::spilt(line, ":+:");
            if (pieces.size() < 3) {
                if (!line.empty()) plat::logWarning("ReduzMagic: short price line '%s' ignored", log_head(line).c_str());
                continue;
            }
            bool known = false;
            for (BuyPoint& row : store_products.edit()) {
                if (row.store_id != pieces[0]) continue;
                row.currency_symbol = pieces[1];
                row.price_text = clean_price(pieces[2]);
                known = true;
            }
            if (!known) plat::logWarning("ReduzMagic: price for unknown product '%s' ignored", log_head(pieces[0]).c_str());
        }
    } else if (starts_with(message, "ON_GET_REG:")) {
        // of_set_region_code refuses (and warns of) anything but a region code.
        if (g) g->of_set_region_code(after(message, "ON_GET_REG:"));
    } else if (starts_with(message, "FIREBASE_REMOTE_CONFIG:")) {
        if (!g) return;
        g->remote_config = message;
        PF::save_string("pub_key_remote_config", g->remote_config);
        if (tracker()) tracker()->of_track_function_time("on_firebase_config_get", 0, g->remote_config);
    } else if (starts_with(message, "RACE_SERVER_CALL_FAIL")) {
        race_server_state = race_server_state_failed;
        if (track_race && tracker()) tracker()->of_track_function_time("RACE_SERVER_CALL_FAIL", 1, "fail");
    } else if (starts_with(message, "RACE_SERVER_FETCH_SUCC")) {
        if (track_race && tracker()) tracker()->of_track_function_time("RACE_SERVER_FETCH_SUCC", 1, message);
        race_server_state = race_server_state_answered;
        const std::vector<std::string> pieces = PF::spilt(message, ":+:");
        if (pieces.size() < 3) {
            plat::logWarning("ReduzMagic: race score answer without a list");
            return;
        }
        UserRaceInfo* race = race_of_server_type(pieces[1]);
        if (!race) {
            warn_unknown_race(pieces[1]);
        } else if (race->of_get_server_race_type() != pieces[1]) {
            // The scores of an earlier continue-pass stage's room are not this stage's.
            plat::logWarning("ReduzMagic: race scores of an earlier stage ignored");
        } else {
            race->of_parse_sever_score(pieces[2]);
        }
    } else if (starts_with(message, "RACE_SERVER_JOIN_SUCC")) {
        if (track_race && tracker()) tracker()->of_track_function_time("RACE_SERVER_JOIN_SUCC", 1, message);
        const std::vector<std::string> pieces = PF::spilt(message, ":");
        if (pieces.size() < 3) {
            plat::logWarning("ReduzMagic: race join answer without a room id");
            return;
        }
        UserRaceInfo* race = race_of_server_type(pieces[1]);
        if (!race) {
            warn_unknown_race(pieces[1]);
            return;
        }
        // The room id goes into the race's save records and requests.
        if (pieces[2].find_first_of("[],\r\n") != std::string::npos) {
            plat::logWarning("ReduzMagic: race room id with delimiters ignored");
            return;
        }
        race->of_set_server_room(pieces[1], pieces[2]);
    } else {
        plat::logWarning("ReduzMagic: unknown host message '%s' ignored", log_head(message).c_str());
    }
}
