#pragma once

// The big spin wheel event. Default state; loads nothing by itself.
class ReduzBigSpin {
public:
    ReduzBigSpin() = default;
};
