/*
 * Deletes the tasks in all_tasks and zeroes gaming_count of the open ones.
 */
#include "manager/BabyTask.h"

BabyTask::~BabyTask() {
    for (BabyTaskOne* t : all_tasks) delete t;
}

void BabyTask::of_clear_collected_gaming_temp() {
    for (BabyTaskOne* t : open_tasks) t->gaming_count = 0;
}

