/*
 * Reads the monotonic clock in microseconds and puts a thread to sleep, resuming the sleep when a
 * signal cuts it short.
 */
#include "OS.h"

#include <cerrno>
#include <ctime>

bigtime_t system_time() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return bigtime_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

status_t snooze(bigtime_t microseconds) {
    if (microseconds <= 0)
        return B_OK;
    timespec remaining{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    // On EINTR nanosleep has stored the time left in remaining.
    while (nanosleep(&remaining, &remaining) != 0) {
        if (errno != EINTR)
            return StatusFromErrno();
    }
    return B_OK;
}
