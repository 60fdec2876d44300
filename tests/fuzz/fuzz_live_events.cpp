// The competition, big spin, level rush, valentine and seven-day gift save
// readers and the competition's rival list on arbitrary text. Whatever they
// read, the models stay in range and what they save reads back the same.
// Layout: [mode] text...; mode % 6: 0 the competition save, 1 the rival list
// (as the list's plist and as its names), 2 the big spin save, 3 the level
// rush save, 4 the valentine save, 5 the seven-day gift save.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "FuzzSupport.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/DialogSevenDayGift.h"
#include "event/ReduzBigSpin.h"
#include "event/ReduzCompetition.h"
#include "event/ReduzMainLevelRush.h"
#include "event/ReduzValentine.h"

namespace {

std::string g_dir;
fuzz::MemoryDisk* g_disk = nullptr;

// An asset of the search path.
void write_asset(const std::string& name, const std::string& text) { fuzz::write_file(g_dir + name, text); }

// A save as an earlier run left it.
void write_save(const std::string& name, const std::string& text) { g_disk->files()[g_dir + name] = text; }

#define check FUZZ_CHECK

std::string saved(const std::string& name) {
    plat::FileUtils::getInstance()->flushSaves();
    return PF::read_string(name);
}

// Loads the text as the model's save, saves it, loads that into a fresh
// model and saves again: the two saves are the same.
template <class Model, class Load, class Save>
void round_trip(const std::string& file, const std::string& text, Load load, Save save, Model& first) {
    write_save(file, text);
    load(first);
    save(first);
    const std::string once = saved(file);
    Model second;
    if constexpr (std::is_same_v<Model, ReduzValentine>) second.save_file = file;
    load(second);
    save(second);
    check(saved(file) == once);
}

void fuzz_competition(const std::string& text) {
    ReduzCompetition c;
    round_trip<ReduzCompetition>(
        ReduzCompetition::kSaveFile, text, [](ReduzCompetition& m) { m.of_load_data(); },
        [](ReduzCompetition& m) { m.of_save_data(); }, c);
    const long rank = c.of_get_self_rank_index();
    check(rank >= 0 && rank <= static_cast<long>(c.list_row.size()));
    c.of_cal_score_machine(false, 1);
    // A move (stamped now) leaves the board sorted, best first.
    if (!c.list_row.empty() && c.list_row[0].time_last_step == plat::Clock::now())
        for (size_t i = 1; i < c.list_row.size(); ++i) check(c.list_row[i - 1].score >= c.list_row[i].score);
    c.of_finish_competition();
}

void fuzz_rivals(const std::string& text) {
    for (const std::string& line : ReduzCompetition::of_read_rival_lines(text)) check(line.size() >= 4);
    write_asset(ReduzCompetition::kRivalList, text);
    ReduzCompetition c;
    c.of_start_competition(12);
    check(c.list_row.size() <= 29);
    check(c.competition_state == 1);
    for (size_t i = 1; i < c.list_row.size(); ++i) check(c.list_row[i - 1].score >= c.list_row[i].score);
}

void fuzz_big_spin(const std::string& text) {
    ReduzBigSpin s;
    round_trip<ReduzBigSpin>(
        ReduzBigSpin::kSaveFile, text, [](ReduzBigSpin& m) { m.of_load(); }, [](ReduzBigSpin& m) { m.of_save(); }, s);
    check(s.level_need == 1 || s.level_need == 3 || s.level_need == 6 || s.level_need == 10);
    const int slot = s.of_get_award_index();
    check(slot >= 0 && slot < ReduzBigSpin::kSlots);
    check(s.of_get_current_magic_award() >= 1 && s.of_get_current_magic_award() <= 4);
    check(s.of_get_grant_string_by_index(0).rfind("coin_big,", 0) == 0);
    s.of_get_left_time_string();
}

void fuzz_rush(const std::string& text) {
    ReduzMainLevelRush r;
    const std::string file = r.save_file;
    round_trip<ReduzMainLevelRush>(
        file, text, [](ReduzMainLevelRush& m) { m.of_load(); }, [](ReduzMainLevelRush& m) { m.of_save(); }, r);
    r.of_get_time_left_string();
    r.of_get_award_string();
}

void fuzz_valentine(const std::string& text) {
    ReduzValentine v;
    v.save_file = "pub_data_valentine";
    round_trip<ReduzValentine>(
        v.save_file, text, [](ReduzValentine& m) { m.of_load(); }, [](ReduzValentine& m) { m.of_save(); }, v);
}

void fuzz_seven_day(const std::string& text) {
    write_save(DialogSevenDayGift::kSaveFile, text);
    const int64_t day = DialogSevenDayGift::of_get_seven_day_number();
    check(day >= 0 && day <= 8);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    // One folder in memory, both the writable folder and the only search path.
    g_dir = fuzz::make_dir("fuzz_live_events");
    auto* files = plat::FileUtils::getInstance();
    files->setWritablePath(g_dir);
    files->setSearchPaths({g_dir});
    g_disk = &fuzz::saves_in_memory();
    plat::Clock::set(1710239400);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 6) {
        case 0: fuzz_competition(text); break;
        case 1: fuzz_rivals(text); break;
        case 2: fuzz_big_spin(text); break;
        case 3: fuzz_rush(text); break;
        case 4: fuzz_valentine(text); break;
        default: fuzz_seven_day(text); break;
    }
    // This input's saves go with it: the next one starts with none.
    plat::FileUtils::getInstance()->flushSaves();
    g_disk->files().clear();
    fuzz::end_input();
    return 0;
}
