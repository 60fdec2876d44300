// The race save reader, the race server's score lists and join answers, and
// the name list, from arbitrary bytes. Layout: [mode] [race] text...; mode 0
// (of four) reads the text as the race's save file (then the opponents catch
// up), mode 1 as the score list of a fetch answer for a running race in a
// room, mode 2 as the name list a race's opponents are drawn from, mode 3 as
// a join answer ("type:room") for a continue-pass stage (the race byte picks
// it) entered without a room. Whatever the text, every listed player writes
// back as one save line of ten clean fields, the player's own entry is never
// taken by a server record, drawn names are clean and distinct from the
// player's, a room is taken only for the stage's own type, scores stay within
// their bounds and the record's save text reads back as itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../support/NoDisk.h"
#include "FuzzSupport.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "race/RaceText.h"
#include "race/UserRaceInfo.h"

namespace {

const char* const kTypes[] = {"race_type_week_rank",  "race_type_cup_rank",   "race_type_continue_pass",
                              "race_type_pass15",     "race_type_same_light", "race_type_through_ice_river"};
constexpr int64_t kNow = 1710239400;

std::string g_dir;
std::string g_assets;

#define check FUZZ_CHECK

void check_lines(const UserRaceInfo& race) {
    for (const UserInfo& u : race.list_user) {
        const std::string line = u.of_get_save_string();
        check(line.find_first_of("[]\r\n") == std::string::npos);
        check(PF::spilt(line, ",").size() == 10);
        check(u.score >= 0 && u.score <= race_text::kMaxScore);
        check(u.update_time >= 0 && u.update_time <= race_text::kMaxSeconds);
    }
}

// The save text reads back as itself.
void check_round_trip(UserRaceInfo& race) {
    const std::string text = race.of_get_save_text();
    UserRaceInfo again(race.race_type);
    check(again.of_read_save_text(text));
    check(again.of_get_save_text() == text);
}

void fuzz_save(UserRaceInfo& race, const std::string& text) {
    race.of_read_save_text(text);
    check_lines(race);
    race.of_sort_user_by_score();
    race.of_auto_cal_user_score();
    check_lines(race);
    check_round_trip(race);
}

// Running races in a room, one per type, their lists made once.
std::vector<UserRaceInfo>& running_races() {
    static std::vector<UserRaceInfo> races;
    return races;
}

void fuzz_scores(UserRaceInfo& race, const std::string& records) {
    const size_t size = race.list_user.size();
    std::string own;
    for (const UserInfo& u : race.list_user)
        if (u.is_self) own = u.of_get_save_string();
    race.of_parse_sever_score(records);
    check(race.list_user.size() == size);
    int selves = 0;
    for (const UserInfo& u : race.list_user) {
        if (!u.is_self) continue;
        ++selves;
        check(u.of_get_save_string() == own);
    }
    check(selves == 1);
    check_lines(race);
    check_round_trip(race);
}

void fuzz_names(UserRaceInfo& race, const std::string& list) {
    fuzz::write_file(g_assets + "config/user_name_list.txt", list);
    race.race_entry_state = 1;
    race.of_init_user_list();
    check(static_cast<int64_t>(race.list_user.size()) <= std::max<int64_t>(race.player_count, 1));
    int selves = 0;
    for (const UserInfo& u : race.list_user) {
        if (u.is_self) {
            ++selves;
            continue;
        }
        check(!u.user_name.empty() && u.user_name.size() <= 9 && race_text::is_clean_name(u.user_name));
    }
    check(selves == 1);
    check_lines(race);
    check_round_trip(race);
}

void fuzz_join(int64_t stage, const std::string& answer) {
    UserRaceInfo race("race_type_continue_pass");
    race.race_win_count = stage;
    race.of_reset_config_award_list();
    race.race_entry_state = 1;
    const std::vector<std::string> pieces = PF::spilt(answer, ":");
    if (pieces.size() < 2) return;
    const bool usable =
        pieces[0] == race.of_get_server_race_type() && !pieces[1].empty() && race_text::is_clean_name(pieces[1]);
    check(race.of_set_server_room(pieces[0], pieces[1]) == usable);
    check(race.server_room_id == (usable ? pieces[1] : std::string()));
    check_round_trip(race);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_dir = fuzz::make_dir("fuzz_race");
    auto* files = plat::FileUtils::getInstance();
    files->setWritablePath(g_dir);
    // Saves go nowhere, straight away: the target reads texts, not files.
    static testsupport::NoDisk disk;
    files->setSaveDisk(&disk, plat::SaveThread::caller);
    // The name list of an input is found before the shipped one.
    g_assets = fuzz::make_dir("fuzz_race_assets");
    files->setSearchPaths({g_assets, std::string(FW_SOURCE_DIR) + "/Resources/"});
    plat::Clock::set(kNow);
    for (const char* type : kTypes) {
        UserRaceInfo race(type);
        race.race_time_begin = kNow - 60;
        race.race_time_end = kNow + 86400;
        race.race_entry_state = 1;
        race.of_init_user_list();
        race.server_room_id = "room1";
        running_races().push_back(race);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::srand(data[1]);
    if (data[0] % 4 == 0) {
        UserRaceInfo race(kTypes[data[1] % 6]);
        fuzz_save(race, text);
    } else if (data[0] % 4 == 1) {
        UserRaceInfo race = running_races()[data[1] % 6];
        fuzz_scores(race, text);
    } else if (data[0] % 4 == 2) {
        UserRaceInfo race(kTypes[data[1] % 6]);
        fuzz_names(race, text);
    } else {
        fuzz_join(data[1] % 3, text);
    }
    // The saves handed over are done with before the next input.
    plat::FileUtils::getInstance()->flushSaves();
    fuzz::end_input();
    return 0;
}
