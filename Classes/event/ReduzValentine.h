#pragma once
#include <cstdint>
#include <string>

// The valentine event. The owner fills the fields when it makes it.
class ReduzValentine {
public:
    std::string save_file;
    int64_t time_begin = 0;
    int64_t time_end = 0;

    // Loads the event save; a shell until the event is built.
    void of_load() {}
};
