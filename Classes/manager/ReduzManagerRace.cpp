/*
 * Turns race requests into delimited text for the host side and passes level events on to the race
 * objects. Requests go out through one bridge call that returns nothing; fetch also notes its
 * state and time in magic. Stop, reset and fail all run through one loop over the races that
 * exist.
 */
#include "common/OutsideText.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Director.h"
#include "host/HostBridge.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// The player's part of a request: name and picture behind "*-*".
std::string player_tail() {
    // Both texts go through strip_delimiters because they are joined into a message split by such
    // marks. Name "A" and picture "7" give "*-*A*-*7".
    return "*-*" + strip_delimiters(g->player_name) + "*-*" + strip_delimiters(g->player_icon);
}

void send(const char* method, const std::string& text) {
    plat::host::HostBridge::callVoid(PFJava::BROOK_PUB_CLASS, method, plat::host::sig::kTextToVoid, text);
}

}  // namespace

void ReduzManager::of_server_race_join(const std::string& race_type, int64_t end_time) {
    const std::string text = race_type + "," + PF::tostring(static_cast<long long>(end_time)) + "," +
                             PF::tostring(of_get_race_user_group()) + "," + "0" + player_tail();
    send("of_race_join", text);
}

void ReduzManager::of_server_race_fetch(const std::string& race_type, const std::string& room_id) {
    // An empty room id ends here with the state at answered, so no request appears to be pending.
    // Otherwise the send time is noted before the state changes to sent.
    magic->race_server_state = race_server_state_answered;
    if (room_id.empty()) return;
    magic->race_server_second = plat::Director::getInstance()->getTotalTime();
    magic->race_server_state = race_server_state_sent;
    send("of_race_fetch", race_type + "," + room_id);
}

void ReduzManager::of_server_race_submit(const std::string& race_type, const std::string& room_id,
                                         int64_t score) {
    if (room_id.empty()) return;
    const std::string points = PF::tostring(static_cast<long long>(score));
    // The score goes in twice, before and after the player's part, as in
    // "type,room,120*-*A*-*7,120".
    send("of_race_submit", race_type + "," + room_id + "," + points + player_tail() + "," + points);
}

int ReduzManager::of_get_race_user_group() { return tracker->max_level < 201 ? 1 : 2; }

namespace {

template <class F>
void each_race(ReduzManager* m, F f) {
    // A new race must be added here to receive stop, reset and fail. Null entries are skipped.
    for (UserRaceInfo* race : {m->race_week_rank, m->race_cup_rank, m->race_continue_pass, m->race_pass15,
                               m->race_same_light, m->race_through_ice_river}) {
        if (race) f(race);
    }
}

}  // namespace

void ReduzManager::of_stop_race_result_show() {
    each_race(this, [](UserRaceInfo* r) { r->of_stop_show_result(); });
}

void ReduzManager::of_reset_race_rank_state() {
    each_race(this, [](UserRaceInfo* r) { r->of_reset_race_base_state(); });
}

void ReduzManager::of_race_fail() {
    each_race(this, [](UserRaceInfo* r) { r->of_fail(); });
}
