/*
 * Tells whether a new task may open: no passed milestone may await its award, and window, model,
 * level and time must allow it.
 */
#include "manager/ReduzBuildingLittle.h"

#include "manager/ReduzManager.h"

bool ReduzBuildingLittle::of_need_open_task() const {
    for (int64_t m : milestones) {
        if (level_awarded < m && m <= level_passed) return false;
    }
    if (of_is_window_open() && level_awarded <= 11) return false;
    if (!g || g->model != "001" || g->level_number <= 50) return false;
    return plat::Clock::now() >= time_next_task_begin;
}
