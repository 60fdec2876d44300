/*
 * Derives a race's state from its entry number (0 none, 3 lost, otherwise running) and shows its
 * icon before the end time or in any state but none.
 */
#include "manager/UserRaceInfo.h"

#include "engine/Clock.h"

UserRaceInfo::UserRaceInfo(const std::string& race_type_key) : race_type(race_type_key) {}

int UserRaceInfo::of_get_race_state() {
    if (race_entry_state == 0) return race_state_none;
    if (race_entry_state == 3) return race_state_lost;
    return race_state_running;
}

bool UserRaceInfo::of_need_show_icon() {
    return plat::Clock::now() < race_time_end || of_get_race_state() != race_state_none;
}
