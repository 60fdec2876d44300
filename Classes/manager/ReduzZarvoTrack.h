#pragma once
#include <cstdint>
#include <string>

// The analytics tracker. Default state; loads nothing by itself. The event
// senders are shells until the tracker is built.
class ReduzZarvoTrack {
public:
    ReduzZarvoTrack() = default;

    int64_t max_level = 0;  // highest level started in pack "001"
    std::string user_creative;
    std::string user_from_type;
    std::string level_hard_mode;
    std::string level_target_type;
    std::string level_story_name;
    int64_t level_moves_total_ori = 0;

    void of_track_enter_background() {}
    void of_track_app_pause(double /*seconds_in_front*/) {}
    void of_track_function_event(const std::string& /*name*/) {}
};
