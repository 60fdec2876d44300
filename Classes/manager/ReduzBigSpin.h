#pragma once

// The big spin wheel event. Default state; loads nothing by itself.
class ReduzBigSpin {
public:
    ReduzBigSpin() = default;

    // Loads the event save; a shell until the event is built.
    void of_load() {}
};
