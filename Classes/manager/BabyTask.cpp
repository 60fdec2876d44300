#include "manager/BabyTask.h"

BabyTask::~BabyTask() {
    for (BabyTaskOne* t : all_tasks) delete t;
}
