// The save readers on arbitrary files: the start's readers of these saves
// run on a writable folder holding them, then every save is written.
// Whatever the files held, the start never fails, counts of goods are never
// below 0, a file kept aside as ".corrupt" holds exactly what was there, and
// a second start reads back what the first one wrote. The game's content
// (the level list and the ladders' table among it) is read once for the
// process; each start has fresh models, as a new process has: the ones it
// reads made over from fresh copies, and every 64th input (the first among
// them) also starts on a whole new manager, which must read and write the
// same.
// Layout: the saves below in order, separated by the byte 0xFE; a missing
// piece leaves that file absent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTask.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char* const kSaves[] = {
    "pub_save_reduz_magic_100",  // wallet
    "pub_save_collection_infos",
    "pub_data_stage_001",  // stage list progress
    "pub_data_star_gift",
    "today_task_0",  // the day's task (no host: day 0)
    "achieve_star.saved",
    "achieve_succ_box.saved",
    "pub_save_key_achieve_count_stars_new",
    "pub_save_key_achieve_count_magicused",
    "pub_key_region_code",
    "pub_key_remote_config",
    "pub_key_count_continue",
    "pub_key_ii_last_level",
    "pub_key_current_level_fail_count",
    "is_country",
    "pub_key_palyer_name",
    "pub_key_palyer_picture",
    "ib_music",
    "pub_adjust_event_count_n_video_time",
    "UserDefault.json",
};
constexpr size_t kSaveCount = sizeof kSaves / sizeof kSaves[0];

std::string g_dir;
fuzz::MemoryDisk* g_disk = nullptr;
std::vector<std::string> g_paths, g_aside_paths;  // each save's full path, and its ".corrupt" copy's

#define check FUZZ_CHECK

// What a start read, to compare with the next start.
struct Seen {
    std::vector<int64_t> goods;   // counts of goods in the wallet
    std::vector<int64_t> wallet;  // the rest of it
    std::vector<int64_t> stage;
    std::vector<int64_t> task;
    std::vector<bool> awarded;
    std::string region, language;
    int64_t last_level = 0, fail_count = 0, continue_succ = 0, continue_fail = 0;
    std::string setting;
};

// Every field of s made over from the manager (its lists keep their room).
void seen(const ReduzManager& m, Seen& s) {
    const ReduzMagic& w = *m.magic;
    s.goods.assign({w.money1,      w.money2,    w.money3,     w.life,       w.box_key_count,
                    w.dice_normal, w.dice_super, w.piece_milk, w.piece_cloth, w.piece_water});
    for (const auto& item : w.items) s.goods.push_back(item.second.count);
    // A full wallet's refill clock starts again at its next look (a tracked
    // event looks without saving): it counts only while lives are missing.
    const int64_t refill_from = w.life < w.max_life ? w.last_life_second : -1;
    s.wallet.assign({w.match3_max_level, refill_from, w.last_tiger_second, w.life_free_second, w.can_goon_times});
    for (const auto& item : w.items) s.wallet.push_back(item.second.time_end);
    s.stage.clear();
    for (const ReduzStagePoint& p : m.stage->points) {
        s.stage.insert(s.stage.end(), {p.opened, p.stars, p.best_score, p.extra_value, p.extra_flag});
    }
    const ReduzTask& t = *m.task;
    s.task.assign({t.today_target_play, t.today_target_succ, t.today_target_use_magic, t.today_target_3star,
                   t.today_real_play,   t.today_real_succ,   t.today_real_use_magic,   t.today_real_3star,
                   t.today_have_award});
    for (const auto& row : t.star_gift_list) s.task.push_back(row.have_award);
    s.awarded.clear();
    for (const auto* list : {&m.achievement->star_list, &m.achievement->succ_box_list})
        for (const auto* rung : *list) s.awarded.push_back(rung->is_awarded);
    s.region = m.region_code;
    s.language = m.language;
    s.last_level = m.last_level;
    s.fail_count = m.level_fail_count;
    s.continue_succ = m.continue_succ_count;
    s.continue_fail = m.continue_fail_count;
    s.setting = plat::UserDefault::getInstance()->getStringForKey("fuzz_key", "none");
}

bool same(const Seen& a, const Seen& b) {
    return a.goods == b.goods && a.wallet == b.wallet && a.stage == b.stage && a.task == b.task && a.awarded == b.awarded &&
           a.region == b.region && a.language == b.language && a.last_level == b.last_level &&
           a.fail_count == b.fail_count && a.continue_succ == b.continue_succ &&
           a.continue_fail == b.continue_fail && a.setting == b.setting;
}

// The level list of the pack, as the process's start built it, and the
// stage each start gets: a copy of it, made over the last start's (its texts
// keep their room).
const ReduzStage* g_levels = nullptr;
ReduzStage* g_stage = nullptr;
// The ladders each start gets: the start rebuilds every rung of them, over
// the last start's rung objects.
ReduzAchievement* g_achievement = nullptr;
std::string g_ladder_table;  // the text of their table, read once

// The sub-managers the start reads and changes: each start gets them made
// over from fresh ones (a copy keeps the room of their lists and texts).
struct Changed {
    ReduzMagic magic;
    ReduzTask task;
    ReduzZarvoTrack tracker;
};
const Changed* g_fresh = nullptr;
Changed* g_changed = nullptr;
// A fresh manager made once: a tracked event only looks at its treasure,
// little building and baby tasks (through const reads), so they stay fresh.
ReduzManager* g_looked_at = nullptr;

// A manager for one start. A whole one is what a new process makes (every
// sub-manager fresh); otherwise the manager's own values are fresh and it
// holds the sub-managers above, reset, and no other.
ReduzManager* make_manager(bool whole) {
    if (whole) {
        auto* m = new ReduzManager();
        m->stage = new ReduzStage(*g_levels);
        return m;
    }
    auto* m = new ReduzManager(ReduzManager::WithoutSubManagers{});
    *g_changed = *g_fresh;
    m->magic = &g_changed->magic;
    m->task = &g_changed->task;
    m->tracker = &g_changed->tracker;
    m->treasure = g_looked_at->treasure;
    m->building_little = g_looked_at->building_little;
    m->baby_task = g_looked_at->baby_task;
    *g_stage = *g_levels;
    m->stage = g_stage;
    m->achievement = g_achievement;
    return m;
}

void free_manager(ReduzManager* m, bool whole) {
    if (whole) {
        m->of_delete_sub_managers();
    } else {
        // Borrowed, not owned.
        m->magic = nullptr;
        m->task = nullptr;
        m->tracker = nullptr;
        m->treasure = nullptr;
        m->building_little = nullptr;
        m->baby_task = nullptr;
        m->stage = nullptr;
        m->achievement = nullptr;
    }
    delete m;
}

// The start's readers of these saves on the folder as it stands, in the
// start's order, then every save written; what it read (or, writing, what
// it holds after its saves) goes to result.
void start_and_save(bool whole, bool write, Seen& result) {
    ReduzManager* saved = g;
    ReduzManager* m = make_manager(whole);
    g = pub_game = m;
    plat::UserDefault::destroyInstance();
    plat::FileUtils::getInstance()->finishInterruptedSaves();
    m->of_load_own_saves();
    m->magic->of_load();
    m->task->of_load();
    m->model = "001";
    m->stage->of_load_stage();
    // The ladders' table is content: a new process reads it, the others have it.
    if (whole) m->achievement->of_reset_data(0);
    else m->achievement->of_reset_data_from(g_ladder_table);
    seen(*m, result);
    for (int64_t n : result.goods) check(n >= 0);
    check(m->region_code == "none" || ReduzManager::is_region_code(m->region_code));
    if (write) {
        m->magic->of_save();
        m->magic->of_collection_save();
        m->stage->of_save_stage();
        m->task->of_save();
        m->achievement->of_save();
        m->achievement->of_add_key("pub_save_key_achieve_count_magicused");
        if (ReduzManager::is_region_code(m->region_code)) m->of_set_region_code(m->region_code);
        m->of_adjust_event_time("n_video_time");
        plat::UserDefault* settings = plat::UserDefault::getInstance();
        settings->setStringForKey("fuzz_key", result.setting == "none" ? "set" : result.setting);
        settings->flush();
        seen(*m, result);
    }
    plat::UserDefault::destroyInstance();
    free_manager(m, whole);
    g = pub_game = saved;
}

// What the two starts of an input saw; their lists keep their room.
Seen g_written, g_again, g_whole;

// Inputs run so far. The first and every 64th also run their first start
// on a whole new manager, which must read and write the same as the start
// on reset sub-managers.
uint64_t g_inputs = 0;
constexpr uint64_t kWholeEvery = 64;
std::vector<std::pair<std::string, std::string>> g_whole_files;

bool same_files(const fuzz::MemoryDisk::Files& disk, const std::vector<std::pair<std::string, std::string>>& kept) {
    return disk.size() == kept.size() &&
           std::equal(disk.begin(), disk.end(), kept.begin(), [](const auto& a, const auto& b) {
               return a.first == b.first && a.second == b.second;
           });
}

// The folder holding only the input's files.
void put_input(const std::string_view* given, const bool* present) {
    g_disk->clear();
    for (size_t i = 0; i < kSaveCount; ++i)
        if (present[i]) g_disk->file(g_paths[i]).assign(given[i]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_dir = fuzz::game_folder("fuzz_saves");
    g_disk = &fuzz::saves_in_memory();
    // The whole start once, on the empty folder: the content every start reads the same.
    g->of_init_app_data();
    g->of_init_model("001");
    g_levels = new ReduzStage(*g->stage);
    g_stage = new ReduzStage(*g_levels);
    g_achievement = new ReduzAchievement();
    g_ladder_table = plat::FileUtils::getInstance()->getStringFromFile("level/level_config/achievement_config");
    g_fresh = new Changed();
    g_changed = new Changed();
    g_looked_at = new ReduzManager();
    for (const char* name : kSaves) {
        g_paths.push_back(g_dir + name);
        g_aside_paths.push_back(g_paths.back() + ".corrupt");
    }
    plat::FileUtils::getInstance()->flushSaves();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* files = plat::FileUtils::getInstance();
    // The last input ended with its saves written: the folder holds only this one's.
    fuzz::MemoryDisk::Files& disk = g_disk->files();

    std::string_view given[kSaveCount];  // each piece of the input
    bool present[kSaveCount] = {};
    // Each cut found by memchr: a loop over the bytes here would cost more
    // than some of the readers.
    size_t from = 0;
    for (size_t index = 0; index < kSaveCount && from <= size; ++index) {
        const void* cut = size > from ? std::memchr(data + from, 0xFE, size - from) : nullptr;
        const size_t end = cut ? static_cast<size_t>(static_cast<const uint8_t*>(cut) - data) : size;
        given[index] = std::string_view(reinterpret_cast<const char*>(data) + from, end - from);
        present[index] = true;
        from = end + 1;
    }

    const bool whole = g_inputs++ % kWholeEvery == 0;
    if (whole) {
        // Both starts in one second of the clock: a wallet's first write
        // keeps the second it was made.
        plat::Clock::set(plat::Clock::now());
        put_input(given, present);
        std::srand(1);
        start_and_save(true, true, g_whole);
        files->flushSaves();
        g_whole_files.assign(disk.begin(), disk.end());
    }

    put_input(given, present);
    std::srand(1);
    Seen& written = g_written;
    start_and_save(false, true, written);
    files->flushSaves();
    if (whole) {
        plat::Clock::useSystem();
        check(same(written, g_whole));
        check(same_files(disk, g_whole_files));
        g_whole_files.clear();  // its texts go with the input (a text kept would count as a leak of it)
    }
    // A copy kept aside is the file as it was given, byte for byte.
    for (size_t i = 0; i < kSaveCount; ++i) {
        const auto aside = disk.find(g_aside_paths[i]);
        if (aside != disk.end()) check(present[i] && aside->second == given[i]);
    }
    // Nothing half written is left.
    for (const auto& file : disk) {
        const std::string& path = file.first;
        check(path.size() < 4 || path.compare(path.size() - 4, 4, ".tmp") != 0);
    }

    // The next start reads what this one wrote.
    Seen& again = g_again;
    start_and_save(false, false, again);
    files->flushSaves();
    check(same(written, again));
    // The input's files go with it; their room serves the next input's.
    g_disk->clear();
    fuzz::end_input();
    return 0;
}
