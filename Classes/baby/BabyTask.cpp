#include "baby/BabyTask.h"

#include <algorithm>

#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

BabyTask::~BabyTask() {
    for (BabyTaskOne* t : all_tasks) delete t;
}

int64_t BabyTask::of_get_task_collected_count(const std::string& collect_type) const {
    for (const BabyTaskOne* task : open_tasks) {
        if (task->collect_type == collect_type) return task->collected_count;
    }
    return 0;
}

void BabyTask::of_add_collect_from_pub_piece() {
    if (!g || !g->magic) return;
    ReduzMagic& wallet = *g->magic;
    bool moved = false;
    for (BabyTaskOne* task : open_tasks) {
        const int64_t remaining = task->need_count - task->collected_count;
        if (remaining <= 0) continue;
        int64_t* stock = nullptr;
        if (task->collect_type == "collect_piece_milk") stock = &wallet.piece_milk;
        else if (task->collect_type == "collect_piece_water") stock = &wallet.piece_water;
        else if (task->collect_type == "collect_piece_cloth") stock = &wallet.piece_cloth;
        if (!stock || *stock <= 0) continue;
        const int64_t n = std::min(remaining, *stock);
        *stock -= n;
        task->collected_count += n;
        moved = true;
    }
    if (!moved) return;
    of_save_baby_task_state();
    wallet.of_save();
}
void BabyTask::of_clear_collected_gaming_temp() {
    for (BabyTaskOne* t : open_tasks) t->gaming_count = 0;
}


void BabyTask::of_match3_succ_do_added() {
    for (BabyTaskOne* task : open_tasks) {
        task->collected_count += task->gaming_count;
        task->gaming_count = 0;
    }
    of_save_baby_task_state();
}
