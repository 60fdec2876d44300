#pragma once

#include <time.h>

// CPU time of this thread in seconds: a cost without the time other
// processes of a busy machine take from it.
inline double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
