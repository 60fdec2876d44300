#pragma once
#include <cstdint>
#include <string>

#include "engine/Clock.h"

// The one-day competition against generated rivals. Made with the type "line"
// and every number 0.
class ReduzCompetition {
public:
    int64_t competition_count_all = 0;
    int32_t competition_state = 0;
    std::string competition_type = "line";
    int32_t score_self = 0;
    int64_t time_begin = 0;
    int64_t time_end = 0;
    int64_t time_next_competition_begin = 0;
    int64_t level_begin = 0;
    int64_t level_count = 0;
    int64_t level_end = 0;
    int32_t score_pending = 0;  // points of the running level, not yet booked

    // Loads the competition save; a shell until the competition is built.
    void of_load_data() {}
    // The competition never starts from a level.
    bool of_need_start_competition() const { return false; }
    // Running (state 1) and now within its begin and end.
    bool is_in_competing() const {
        const int64_t now = plat::Clock::now();
        return competition_state == 1 && time_begin <= now && now <= time_end;
    }
    // Running and past its end.
    bool is_need_award() const { return competition_state == 1 && plat::Clock::now() > time_end; }
};
