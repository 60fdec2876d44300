#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/TextUiContent.h"

// One baby task.
class BabyTaskOne {
public:
    std::string task_id;
    TextUiContent task_name;    // in the nine languages
    std::string everyday_type;  // the everyday target it counts for
    std::string collect_type;  // also the base name of its collect icon
    int64_t need_count = 0;       // pieces needed
    int64_t collected_count = 0;  // pieces collected and kept
    int64_t gaming_count = 0;  // gathered in the running level, not yet kept

    int64_t of_get_collected_count() const { return collected_count; }
};

// The baby task model. Default state; loads nothing by itself.
class BabyTask {
public:
    BabyTask() = default;
    ~BabyTask();
    BabyTask(const BabyTask&) = delete;
    BabyTask& operator=(const BabyTask&) = delete;

    // Loads the task saves and tables; a shell until the tasks are built.
    void of_init_baby_task() {}
    // Writes the task save; a shell until the tasks are built.
    void of_save_baby_task_state() {}

    // collected_count of the first open task collecting that type; 0 when none.
    int64_t of_get_task_collected_count(const std::string& collect_type) const;
    // Moves the wallet's stocked milk, water and cloth pieces into open tasks
    // that still need them, earlier tasks first; saves when any moved.
    void of_add_collect_from_pub_piece();
    // A won level keeps what it gathered: each open task's level count
    // joins its collected count; saves.
    void of_match3_succ_do_added();
    // Opens the tasks that are due and gives them (none while the tasks are
    // not built).
    std::vector<BabyTaskOne*> of_open_new_baby_task() { return {}; }
    // Forgets what the running level gathered.
    void of_clear_collected_gaming_temp();

    int64_t progress_total = 0;    // progress points earned
    int64_t progress_awarded = 0;  // progress points paid out as boxes
    int64_t baby_health = 700;
    int64_t baby_happiness = 700;

    std::vector<BabyTaskOne*> all_tasks;   // owned
    std::vector<BabyTaskOne*> open_tasks;  // into all_tasks

    // Stocked-piece kinds that open, unfilled tasks still collect (1 cloth,
    // 2 milk, 3 water), each once, ascending. Empty when none wants pieces.
    std::vector<int32_t> wanted_piece_kinds;
};
