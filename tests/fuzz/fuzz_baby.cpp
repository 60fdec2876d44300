// The baby's save and content readers on arbitrary files: the task table
// and save, the wardrobe tables and its three saves, the everyday targets.
// Whatever they hold, loading never fails, the outfits follow the clothes
// types, the care offer ends and holds rows of the table, a task's state
// read back is the state written, and what a second load reads of the
// wardrobe is what the first one saved.
// Layout: the files below in order, separated by the byte 0xFE; a missing
// piece leaves that file absent.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "common/JsonTable.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace fs = std::filesystem;

namespace {

struct Piece {
    const char* name;
    bool asset;  // else a save in the writable folder
};
const Piece kPieces[] = {
    {"baby/config_baby_task.txt", true}, {"pub_save_baby_task_state", false},
    {"baby/baby_dressup_config.txt", true}, {"baby/baby_clothes.txt", true},
    {"baby/baby_choices.txt", true},      {"baby_dressup_data", false},
    {"baby_now_clothes", false},          {"baby_care_count", false},
    {"baby/everyday_target.txt", true},   {"everyday_target_data.json", false},
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

std::string g_saves, g_assets;
fuzz::MemoryDisk* g_disk = nullptr;

#define check FUZZ_CHECK

// Ids that the save's lines can carry whole, each once.
bool ids_fit_the_save(const BabyTask& t) {
    std::set<std::string> ids;
    for (const BabyTaskOne* task : t.all_tasks) {
        if (task->task_id.find_first_of(",\r\n[]") != std::string::npos) return false;
        if (!ids.insert(task->task_id).second) return false;
    }
    return true;
}

void wardrobe_round(void) {
    BabyDressup first;
    first.of_baby_clothes_load();
    check(first.dressup_types.size() <= 10000);
    check(first.outfit.empty() || first.outfit.size() == first.dressup_types.size());
    check(first.try_on_outfit.size() == first.outfit.size());
    for (const BabyClothes& item : first.clothes_list) check(item.clothes_slots.size() <= 64);
    first.of_set_baby_choices_data();
    check(first.offered_choices.size() <= 3);
    std::set<std::string> ids;
    for (const BabyChoices& row : first.choices_list) ids.insert(row.choices_id);
    for (const BabyChoices& offered : first.offered_choices) check(ids.count(offered.choices_id) == 1);
    first.of_use_baby_choices("baby_food");
    const std::string written = first.of_baby_dressup_lock_save();

    BabyDressup second;
    second.of_baby_clothes_load();
    check(second.clothes_list.size() == first.clothes_list.size());
    for (size_t i = 0; i < first.clothes_list.size(); ++i) {
        // An id that the save's markers cannot carry reads back as it can.
        if (first.clothes_list[i].clothes_id.find_first_of("[]\r\n\t ") != std::string::npos) continue;
        check(second.clothes_list[i].is_owned == first.clothes_list[i].is_owned);
    }
    check(PF::read_string(BabyDressup::kWardrobeSaveFile) == written || first.clothes_list.empty());
}

void tasks_round() {
    BabyTask first;
    first.of_init_baby_task();
    first.of_open_new_baby_task();
    for (BabyTaskOne* task : std::vector<BabyTaskOne*>(first.open_tasks)) {
        task->collected_count = task->need_count;
        first.of_baby_task_finsh_and_award(task);
    }
    for (int i = 0; i < 4; ++i) first.of_total_progress_award_do();
    first.of_init_everyday_target();
    first.of_finish_everyday_target("collect_pieces");
    first.of_save_baby_task_state();

    // The saved targets' values in room kept for the process: a fresh
    // document's pool would take and free a large chunk at every input.
    static char room[1 << 16];
    rapidjson::MemoryPoolAllocator<> pool(room, sizeof room);
    rapidjson::Document everyday(&pool);
    const std::string saved_targets = PF::read_string(BabyTask::kEverydaySaveFile);
    if (!saved_targets.empty()) check(json_table::parse_object(saved_targets, everyday));

    BabyTask second;
    second.of_load_baby_task_config();
    second.of_load_baby_task_state();
    check(second.progress_total == first.progress_total);
    check(second.progress_awarded == first.progress_awarded);
    check(second.baby_health == first.baby_health);
    if (!ids_fit_the_save(first)) return;
    for (size_t i = 0; i < first.all_tasks.size(); ++i) {
        const BabyTaskOne& a = *first.all_tasks[i];
        const BabyTaskOne& b = *second.all_tasks[i];
        if (a.task_state == task_waiting) continue;
        check(b.task_state == a.task_state);
        check(b.start_time == a.start_time);
        check(b.end_time == a.end_time);
        check(b.collected_count == std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, a.collected_count)));
    }
}

// The input's pieces at its 0xFE bytes, found by the C library's search (a
// byte loop here would be traced at every byte); false for the ones past the
// last cut.
void cut(const uint8_t* data, size_t size, std::string (&texts)[kPieceCount], bool (&given)[kPieceCount]) {
    const char* at = reinterpret_cast<const char*>(data);
    const char* const end = at + size;
    bool more = true;  // a piece starts at `at`
    for (size_t k = 0; k < kPieceCount; ++k) {
        given[k] = more;
        if (!more) {
            texts[k].clear();
            continue;
        }
        const char* stop = size ? static_cast<const char*>(std::memchr(at, 0xFE, static_cast<size_t>(end - at))) : nullptr;
        texts[k].assign(at, stop ? stop : end);
        more = stop != nullptr;
        if (more) at = stop + 1;
    }
}

// The whole file by plain writes: a table changes at most inputs.
void write_table(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_saves = fuzz::make_dir("fuzz_baby_saves");
    g_assets = fuzz::make_dir("fuzz_baby_assets");
    auto* files = plat::FileUtils::getInstance();
    files->setWritablePath(g_saves);
    files->setSearchPaths({g_assets, std::string(FW_SOURCE_DIR) + "/Resources/"});
    fs::create_directories(g_assets + "baby");
    g_disk = &fuzz::saves_in_memory();
    // The process-wide manager holds the wallet the tasks pay into; it reads nothing.
    if (!g || !g->magic) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_disk->files().clear();
    plat::UserDefault::destroyInstance();
    // The saves the input gives; every table is the input's piece, an empty
    // file when it gives none, never the shipped one. The game writes no
    // table, so a table is written again only when its text changes.
    static std::string texts[kPieceCount], written[kPieceCount];
    static bool any_written = false;
    bool given[kPieceCount];
    cut(data, size, texts, given);
    for (size_t k = 0; k < kPieceCount; ++k) {
        const Piece& piece = kPieces[k];
        if (!piece.asset) {
            if (given[k]) g_disk->files()[g_saves + piece.name] = texts[k];
            continue;
        }
        if (any_written && written[k] == texts[k]) continue;
        write_table(g_assets + piece.name, texts[k]);
        written[k] = texts[k];
    }
    any_written = true;
    g->magic->piece_milk = static_cast<int64_t>(size % 40);
    wardrobe_round();
    tasks_round();
    // Queued saves and the user defaults left to the next input would count
    // as a leak of this one and cost a leak check.
    plat::UserDefault::destroyInstance();
    fuzz::end_input();
    g_disk->files().clear();
    return 0;
}
