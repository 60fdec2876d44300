#include "event/ReduzBuildingLittle.h"

#include "common/PF.h"
#include "manager/ReduzManager.h"

bool ReduzBuildingLittle::of_need_open_task() const {
    for (int64_t m : milestones) {
        if (level_awarded < m && m <= level_passed) return false;
    }
    if (of_is_window_open() && level_awarded <= 11) return false;
    if (!g || g->model != "001" || g->level_number <= 50) return false;
    return plat::Clock::now() >= time_next_task_begin;
}

std::string ReduzBuildingLittle::of_add_level_passed() {
    if (!of_is_window_open() || level_passed >= 12) return "";
    level_passed += 1;
    of_save();
    return "";
}

std::string ReduzBuildingLittle::of_get_left_time() const {
    if (!of_is_window_open()) return "00:00";
    return PF::time_string(time_end - plat::Clock::now());
}

std::string ReduzBuildingLittle::of_get_ui_level_progress_string() const {
    int64_t next = milestones.empty() ? 0 : milestones.back();
    for (int64_t m : milestones) {
        if (m > level_passed) {
            next = m;
            break;
        }
    }
    return PF::tostring(level_passed) + "/" + PF::tostring(next);
}
