#pragma once

namespace plat {

// While one lives the game acts on the player's behalf: a frame runs, an
// input event is dispatched or a host callback is handled. Outside all of
// them only the embedding program (a test's own set-up) is at work.
class PlayerTurn {
public:
    PlayerTurn();
    ~PlayerTurn();
    PlayerTurn(const PlayerTurn&) = delete;
    PlayerTurn& operator=(const PlayerTurn&) = delete;
    static bool active();
};

}  // namespace plat
