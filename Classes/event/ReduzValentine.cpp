/*
 * Stores an event window as two times: starting sets both from the clock and saves them, loading
 * brings them back.
 */
#include "event/ReduzValentine.h"

#include "common/PF.h"
#include "engine/Clock.h"
#include "event/EventNumbers.h"
#include "event/EventSaves.h"

void ReduzValentine::of_start_valentine() {
    time_begin = plat::Clock::now();
    time_end = event_add(time_begin, kLength);
    of_save();
}

void ReduzValentine::of_save() {
    PF::save_string(save_file, PF::create_key("time_begin", static_cast<long long>(time_begin)) +
                                   PF::create_key("time_end", static_cast<long long>(time_end)));
}

void ReduzValentine::of_load() {
    const std::string text = PF::read_string(save_file);
    if (!event_save_usable(text, 10, {"time_begin", "time_end"}, save_file)) {
        // An unusable file clears the window instead of keeping the fields, so no earlier times
        // survive a failed load.
        time_begin = time_end = 0;
        return;
    }
    time_begin = PF::keylong(text, "time_begin");
    time_end = PF::keylong(text, "time_end");
}
