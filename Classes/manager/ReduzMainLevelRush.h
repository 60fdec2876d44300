#pragma once

// The level rush event. Default state; loads nothing by itself.
class ReduzMainLevelRush {
public:
    ReduzMainLevelRush() = default;
};
