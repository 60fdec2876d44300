#pragma once

// The level rush event. Default state; loads nothing by itself.
class ReduzMainLevelRush {
public:
    ReduzMainLevelRush() = default;

    // Loads the event save; a shell until the event is built.
    void of_load() {}
};
