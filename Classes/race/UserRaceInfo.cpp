#include "race/UserRaceInfo.h"

#include "common/PFJava.h"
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

bool UserRaceInfo::of_can_entry_race() {
    if (of_get_race_state() != race_state_none) return false;
    const int64_t now = plat::Clock::now();
    if (now < race_time_begin || now > race_time_end) return false;
    if (race_type == "race_type_same_light" || race_type == "race_type_through_ice_river")
        return PFJava::of_get_today_number() != race_entry_date_last;
    return true;
}

void UserRaceInfo::of_start_level() {
    if (race_type != "race_type_same_light") return;
    same_light_count = 0;
    same_light_bonus = race_entry_state == 1 && plat::Clock::now() < race_time_end;
}
