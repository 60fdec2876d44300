#pragma once
#include <string>

// The little-building event. Default state; loads nothing by itself.
class ReduzBuildingLittle {
public:
    ReduzBuildingLittle() = default;

    std::string role_name = "snowman";  // the event's edition: "cake" or "snowman"
};
