// The baby's tasks on arbitrary files: the task table and save, the
// everyday targets' table and save. Whatever they hold, loading never fails
// and a task's state read back is the state written. Layout: BabyInput.h.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "BabyInput.h"
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "common/JsonTable.h"
#include "common/PF.h"

using namespace fuzz_baby;

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return set_up(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool used[kPieceCount] = {true, true, false, false, false, false, false, false, true, true};
    take_input(data, size, used);
    tasks_round();
    end_input();
    return 0;
}
