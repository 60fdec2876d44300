// A race's save file: its key records and one line per listed player.
#include <utility>

#include "common/DamagedSaves.h"
#include "common/PF.h"
#include "engine/Log.h"
#include "race/RaceText.h"
#include "race/UserRaceInfo.h"

namespace {

// Must match the number of fields that of_get_save_string writes and the indexes that
// of_parse_load_string reads.
constexpr size_t kFields = 10;
// A save line shorter than this holds no player.
constexpr size_t kShortestLine = 11;

const char* const kRecords[] = {"race_time_begin",      "race_time_end",  "race_entry_state", "race_score_self",
                                "race_entry_date_last", "race_win_count", "list_user",        "server_room_id"};

// Anything but 1 reads as 0, so a damaged flag cannot carry another value into the record.
int32_t flag(const std::string& text) { return race_text::leading_int(text) == 1 ? 1 : 0; }

// A complete record of the key: its marker twice.
bool has_record(const std::string& text, const std::string& key) {
    // A text cut off inside a record has only the opening marker, and that record does not count.
    const std::string marker = "[" + key + "]";
    const size_t first = text.find(marker);
    return first != std::string::npos && text.find(marker, first + marker.size()) != std::string::npos;
}

}  // namespace

// The field order is a contract with of_parse_load_string, which reads by index. Names must
// already be free of commas, as nothing is escaped here.
std::string UserInfo::of_get_save_string() const {
    auto n = [](int64_t v) { return PF::tostring(static_cast<long long>(v)); };
    return user_name + "," + user_icon + "," + n(is_vip) + "," + n(score) + "," + n(score_shown) + "," +
           n(rank_shown) + "," + n(update_time) + "," + n(slot) + "," + n(is_self) + "," + user_id;
}

void UserInfo::of_parse_load_string(const std::string& line) {
    const std::vector<std::string> p = PF::spilt(line, ",");
    if (p.size() < kFields) return;
    // Whatever the file holds, nothing that could shift a line or a record
    // comes back in.
    user_name = race_text::cleaned_name(p[0]);
    user_icon = race_text::cleaned_name(p[1]);
    is_vip = flag(p[2]);
    score = race_text::clamp_score(race_text::leading_int(p[3]));
    score_shown = race_text::clamp_score(race_text::leading_int(p[4]));
    rank_shown = race_text::clamp_score(race_text::leading_int(p[5]));
    update_time = race_text::clamp_seconds(race_text::leading_int(p[6]));
    slot = race_text::clamp_score(race_text::leading_int(p[7]));
    is_self = flag(p[8]);
    user_id = race_text::cleaned_name(p[9]);
}

// The player lines go in list order, each closed by a line end, inside one record. The race type
// on top is not read back.
std::string UserRaceInfo::of_get_save_text() const {
    std::string lines;
    for (const UserInfo& u : list_user) lines += u.of_get_save_string() + "\n";
    auto n = [](int64_t v) { return static_cast<long long>(v); };
    std::string content = race_type + "\n\n";
    content += PF::create_key("race_time_begin", n(race_time_begin)) + "\n";
    content += PF::create_key("race_time_end", n(race_time_end)) + "\n";
    content += PF::create_key("race_entry_state", race_entry_state) + "\n";
    content += PF::create_key("race_score_self", race_score_self) + "\n";
    content += PF::create_key("race_entry_date_last", n(race_entry_date_last)) + "\n";
    content += PF::create_key("race_win_count", n(race_win_count)) + "\n";
    content += PF::create_key("list_user", lines) + "\n";
    content += PF::create_key("server_room_id", server_room_id) + "\n";
    return content;
}

void UserRaceInfo::of_save_race_info() { PF::save_string(of_save_file_name(), of_get_save_text()); }

// One complete record among the known keys is enough to count as usable. The fields are
// overwritten and the list is cleared whatever the result, so after false the earlier values are
// gone.
bool UserRaceInfo::of_read_save_text(const std::string& text) {
    bool usable = false;
    for (const char* key : kRecords) usable = usable || has_record(text, key);
    server_room_id = race_text::cleaned_name(PF::key(text, "server_room_id"));
    auto number = [&text](const char* key) { return race_text::leading_int(PF::key(text, key)); };
    race_time_begin = race_text::clamp_seconds(number("race_time_begin"));
    race_time_end = race_text::clamp_seconds(number("race_time_end"));
    // The clamp to 2147483647 comes before the cast, so a huge number in the file cannot wrap to a
    // negative state; the score below relies on the same order.
    race_entry_state = static_cast<int32_t>(race_text::clamp_score(number("race_entry_state")));
    race_score_self = static_cast<int32_t>(race_text::clamp_score(number("race_score_self")));
    race_entry_date_last = race_text::clamp_seconds(number("race_entry_date_last"));
    race_win_count = race_text::clamp_score(number("race_win_count"));
    list_user.clear();
    std::string lines = PF::key(text, "list_user");
    // Line ends changed to the two-character form would otherwise leave a carriage return on each
    // line.
    PF::replaceall(lines, "\r\n", "\n");
    size_t dropped = 0;
    for (const std::string& line : PF::spilt(lines, "\n")) {
        if (line.size() < kShortestLine) {
            // Empty pieces are expected between line ends and are not counted as lost players.
            if (!line.empty()) ++dropped;
            continue;
        }
        UserInfo u;
        u.of_parse_load_string(line);
        // A line with too few fields leaves the entry untouched, so its empty icon name is the
        // sign that parsing failed. Icon names under four characters are dropped as well.
        if (u.user_icon.size() >= 4) list_user.push_back(std::move(u));
        else ++dropped;
    }
    if (dropped) plat::logWarning("%s: %zu player lines did not read", of_save_file_name().c_str(), dropped);
    return usable;
}

// Reads the file, lets the simulated players catch up, then closes a race that was lost in the
// meantime.
void UserRaceInfo::of_load_race_info() {
    const std::string text = PF::read_string(of_save_file_name());
    // An empty text means there was nothing to read, so only a text with content is reported and
    // kept aside.
    if (!of_read_save_text(text) && !text.empty()) {
        plat::logWarning("%s did not read; the race starts afresh", of_save_file_name().c_str());
        DamagedSaves::keep_aside(of_save_file_name());
    }
    // The file brought new wins and players, so target and awards must follow before the race is
    // judged: one saved win in continue pass means target 5.
    of_reset_config_award_list();
    // Ranked before the race is judged (the catch-up below asks its state
    // too): ranks are not saved, and a won race must keep its award.
    of_sort_user_by_score();
    of_auto_cal_user_score();
    if (of_get_race_state() == race_state_lost) race_entry_state = 3;
    // The catch-up may have changed scores and the list, so ranks and award rows are worked out
    // again.
    of_sort_user_by_score();
    of_reset_config_award_list();
    // A handled or lost race goes straight back to not entered and is saved, which lets the next
    // period open. A won race is not touched and keeps its award.
    if (race_entry_state == 3) {
        race_entry_state = 0;
        of_reset_config_award_list();
        of_save_race_info();
    }
}
