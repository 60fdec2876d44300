#pragma once

// The forest park event. Default state; loads nothing by itself.
class ForestParkManager {
public:
    ForestParkManager() = default;

    // Loads the event save and configuration; a shell until the event is built.
    void of_load_config_forest_park() {}
};
