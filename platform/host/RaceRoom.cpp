/*
 * Plays a race server in memory. A join picks the kind by the type's prefix and fills a room with
 * made-up players; a later fetch or submit finds that room by its id. Scores of the others are not
 * stored but worked out from the clock at each fetch, so nothing has to be ticked.
 */
#include "host/RaceRoom.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Clock.h"

namespace plat::host {
namespace {

const char* const kNames[] = {"Aino", "Bex",  "Cyra", "Dag",  "Esa",  "Fen",  "Gwen", "Hal",  "Isa",  "Jory",
                              "Kess", "Lio",  "Mads", "Nyx",  "Oli",  "Pim",  "Quill", "Rhys", "Suvi", "Teo",
                              "Ulf",  "Vesa", "Wim",  "Xan",  "Yrsa", "Zev",  "Aldo", "Bryn", "Cai",  "Dina"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

// Empty pieces are kept: "a,,b" gives three, and an empty text gives one empty piece. The
// separator must not be empty, or the search would not advance.
std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

bool starts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Other players a room of the type lists, and the seconds a point takes them.
struct Kind {
    const char* prefix;
    size_t players;
    int64_t seconds_per_point;
    // The score cap for the kind; 0 means none.
    int64_t most;
};
const Kind kKinds[] = {{"race_type_week_rank", 9, 3600, 0},     {"race_type_cup_rank", 29, 1200, 0},
                       {"race_type_continue_pass", 4, 1500, 0}, {"race_type_pass15", 4, 600, 15},
                       {"race_type_same_light", 4, 12, 0}};

}  // namespace

std::string RaceRoom::join(const std::string& request) {
    const std::vector<std::string> fields = split(request, ",");
    if (fields.size() < 2 || fields[0].empty()) return kFail;
    const Kind* kind = nullptr;
    // No prefix in the table begins another, so at most one kind matches.
    for (const Kind& k : kKinds)
        if (starts(fields[0], k.prefix)) kind = &k;
    if (!kind) return kFail;
    Room room;
    room.type = fields[0];
    room.id = "desk" + std::to_string(next_room_++);
    room.opened = Clock::now();
    // Text that is no number reads as 0, which records() takes as a race without an end.
    room.end = std::strtoll(fields[1].c_str(), nullptr, 10);
    // The 23 below is the length of "race_type_continue_pass": a type ending in "pass30" gets a
    // cap of 30, and one with no digits after it gets 0, no cap.
    room.most = kind->most;
    // The continue-pass stages carry their target in the type.
    if (starts(room.type, "race_type_continue_pass")) room.most = std::max<int64_t>(0, std::atoi(room.type.c_str() + 23));
    for (size_t i = 0; i < kind->players; ++i) {
        // The counter has already moved on, so the first room, "desk1", starts at 2 * 7 = 14:
        // "Oli", id "u1014", picture 14 * 13 % 71 = 40. Consecutive indexes keep the players of a
        // room distinct as long as a kind has no more than the 30 names.
        const size_t n = (static_cast<size_t>(next_room_) * 7 + i) % kNameCount;
        Player p;
        p.id = "u" + std::to_string(1000 + n);
        p.name = kNames[n];
        const int head = static_cast<int>((n * 13) % 71);
        p.picture = std::string("user_icon_") + (head < 10 ? "0" : "") + std::to_string(head);
        // Paces from 1.0 to 2.2 times the kind's.
        p.seconds_per_point = kind->seconds_per_point * static_cast<int64_t>(100 + (i * 37) % 121) / 100;
        room.players.push_back(p);
    }
    // Ids are not reused, so a fetch for the dropped room fails from then on.
    if (rooms_.size() >= kMostRooms) rooms_.erase(rooms_.begin());
    rooms_.push_back(room);
    return "RACE_SERVER_JOIN_SUCC:" + room.type + ":" + room.id;
}

const RaceRoom::Room* RaceRoom::find(const std::string& room_id) const {
    for (const Room& room : rooms_)
        if (room.id == room_id) return &room;
    return nullptr;
}

std::string RaceRoom::records(const std::string& room_id) const {
    const Room* room = find(room_id);
    if (!room) return "";
    const int64_t until = room->end > 0 ? std::min(Clock::now(), room->end) : Clock::now();
    std::string text;
    for (const Player& p : room->players) {
        // The clamp gives 0 when the clock or the race's end lies before the opening. At 3600
        // seconds a point, 10000 seconds make 2 points. The pace is never 0, as the smallest in
        // the table is 12 and the factor is at least 1.
        int64_t score = std::max<int64_t>(0, until - room->opened) / p.seconds_per_point;
        if (room->most > 0) score = std::min(score, room->most);
        if (!text.empty()) text += ":";
        text += p.id + "," + std::to_string(score) + "*-*" + p.name + "*-*" + p.picture;
    }
    return text;
}

std::string RaceRoom::fetch(const std::string& request) {
    const std::vector<std::string> fields = split(request, ",");
    if (fields.size() < 2 || !find(fields[1])) return kFail;
    // The type is echoed from the request, not taken from the room.
    return "RACE_SERVER_FETCH_SUCC:+:" + fields[0] + ":+:" + records(fields[1]);
}

void RaceRoom::submit(const std::string& request) {
    const std::vector<std::string> fields = split(request, ",");
    // The score is read from the last field, so commas inside the name do no harm. It replaces the
    // former one even when lower.
    if (fields.size() < 4) return;
    for (Room& room : rooms_)
        if (room.id == fields[1]) room.own_score = std::strtoll(fields.back().c_str(), nullptr, 10);
}

int64_t RaceRoom::ownScore(const std::string& room_id) const {
    const Room* room = find(room_id);
    return room ? room->own_score : -1;
}

}  // namespace plat::host
