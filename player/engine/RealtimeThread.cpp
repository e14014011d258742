/*
 * Asks for round-robin real-time scheduling, either for the calling thread or for a new one
 * through its creation attributes.
 */
#include "player/engine/RealtimeThread.h"

#include <sched.h>

void realtime_raise_current_thread()
{
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_RR);
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

int realtime_thread_start(pthread_t* thread, void* (*body)(void*), void* argument)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) == 0) {
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_RR);
        // Without explicit scheduling, the new thread would inherit its creator's policy and
        // ignore the two attributes set after it.
        const bool set = pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED) == 0 &&
                         pthread_attr_setschedpolicy(&attr, SCHED_RR) == 0 &&
                         pthread_attr_setschedparam(&attr, &param) == 0;
        const int started = set ? pthread_create(thread, &attr, body, argument) : -1;
        pthread_attr_destroy(&attr);
        if (started == 0)
            return 0;
    }
    // Also reached when the real-time start was refused, so a refusal costs priority, not the
    // thread.
    return pthread_create(thread, nullptr, body, argument);
}
