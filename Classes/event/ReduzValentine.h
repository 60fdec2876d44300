#pragma once
#include <cstdint>
#include <string>

// The valentine event: a 30-day window. Its start, running and button tests
// are always false; only its loader runs. The owner fills the fields when it
// makes it.
class ReduzValentine {
public:
    static constexpr int64_t kLength = 2592000;

    std::string save_file;
    int64_t time_begin = 0;
    int64_t time_end = 0;

    bool of_need_start_valentine(int /*unused*/) const { return false; }
    bool of_is_doing() const { return false; }
    bool of_need_show_button() const { return false; }
    // A window of 30 days from now; saved.
    void of_start_valentine();
    void of_save();
    // Both times, when the file holds at least 10 characters and one of its
    // records; otherwise both 0 (a damaged file is kept aside).
    void of_load();
};
