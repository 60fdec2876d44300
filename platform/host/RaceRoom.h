#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat::host {

// The desktop host's race server, in memory: every join opens a room of
// its own for the race type, with a few other players whose scores grow
// with plat::Clock from the moment the room opened (each at its own pace,
// up to the race's end and its target), and keeps the player's submitted
// score. Texts are the game's race requests and the host's answers.
class RaceRoom {
public:
    // "type,end,group,0*-*name*-*picture": the join answer
    // "RACE_SERVER_JOIN_SUCC:type:room"; a failure answer when unreadable.
    std::string join(const std::string& request);
    // "type,room": "RACE_SERVER_FETCH_SUCC:+:type:+:" and the room's other
    // players ("id,score*-*name*-*picture" joined by ":"); a failure answer
    // for an unknown room.
    std::string fetch(const std::string& request);
    // "type,room,score*-*name*-*picture,score": the player's score kept; no
    // answer.
    void submit(const std::string& request);

    // The records a fetch of the room gives now; "" for an unknown room.
    std::string records(const std::string& room_id) const;
    // The player's last submitted score in the room; -1 for none.
    int64_t ownScore(const std::string& room_id) const;
    size_t roomCount() const { return rooms_.size(); }

    static constexpr const char* kFail = "RACE_SERVER_CALL_FAIL";
    // Rooms kept at most; the oldest goes first.
    static constexpr size_t kMostRooms = 32;

private:
    struct Player {
        std::string id;
        std::string name;
        std::string picture;
        int64_t seconds_per_point = 3600;
    };
    struct Room {
        std::string type;
        std::string id;
        int64_t opened = 0;
        int64_t end = 0;
        int64_t most = 0;  // a score no player passes; 0 for none
        std::vector<Player> players;
        int64_t own_score = -1;
    };
    const Room* find(const std::string& room_id) const;
    int64_t next_room_ = 1;
    std::vector<Room> rooms_;
};

}  // namespace plat::host
