#pragma once
#include <pthread.h>

// The engine's threads ask for round-robin real-time scheduling at the policy's highest
// priority; where the system refuses, they run with default scheduling and nothing is said.
void realtime_raise_current_thread();
int realtime_thread_start(pthread_t* thread, void* (*body)(void*), void* argument);
