#pragma once

// The forest park event. Default state; loads nothing by itself.
class ForestParkManager {
public:
    ForestParkManager() = default;
};
