/*
 * Holds one atomic flag, stored as 0 or 1, that threads can read without a lock.
 */
#include "player/recording/SpeakerFlag.h"

#include <atomic>

namespace {
std::atomic<int> g_through_speaker{1};
}

void speaker_flag_set(int through_speaker)
{
    g_through_speaker.store(through_speaker ? 1 : 0, std::memory_order_relaxed);
}

int speaker_flag()
{
    return g_through_speaker.load(std::memory_order_relaxed);
}
