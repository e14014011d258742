/*
 * Mixes two 16-bit tracks block by block into the first one's buffer. Under one lock, each track
 * passes through its effects and its own queue of processed samples, and then the two are added by
 * weight. The queues carry surplus samples over to the next call, so blocks must arrive in
 * playback order.
 */
#include "player/effects/TwoTrackMix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Whatever the volumes (huge, infinite, not a number), the sample stays a 16-bit sample.
int16_t saturate(float value)
{
    // The limits are tested before the cast because converting an out-of-range float to int16_t is
    // undefined. NaN fails both tests and becomes 0 below.
    if (value >= 32767.0f)
        return 32767;
    if (value <= -32768.0f)
        return -32768;
    return std::isnan(value) ? 0 : int16_t(value);
}

} // namespace

TwoTrackMix::TwoTrackMix(int32_t sampleRate, int32_t channels)
    : m_main(sampleRate, channels), m_second(sampleRate, channels)
{
}

void TwoTrackMix::runKeepingLength(Track& track, int16_t* block, int32_t bytes)
{
    int32_t produced = bytes;
    int16_t* fresh = track.chain.process(block, &produced);
    const int16_t* out = fresh ? fresh : block;
    track.pending.insert(track.pending.end(), out, out + std::max(produced, 0) / 2);
    std::free(fresh);

    const size_t wanted = size_t(bytes) / 2;
    const size_t ready = std::min(wanted, track.pending.size());
    // If 1024 samples are wanted and 600 are pending, 424 zeros go in front, so the 600 run on
    // unbroken into the next block.
    const size_t silence = wanted - ready;
    std::fill(block, block + silence, int16_t(0));
    std::copy(track.pending.begin(), track.pending.begin() + ptrdiff_t(ready), block + silence);
    track.pending.erase(track.pending.begin(), track.pending.begin() + ptrdiff_t(ready));
}

void TwoTrackMix::mix(int16_t* main, int32_t mainBytes, int16_t* second, int32_t secondBytes)
{
    if (!main || !second || mainBytes <= 0 || mainBytes != secondBytes)
        return;
    std::lock_guard lock(m_lock);
    runKeepingLength(m_main, main, mainBytes);
    runKeepingLength(m_second, second, secondBytes);
    mix_pcm_weighted(main, m_mainVolume, second, m_secondVolume, mainBytes);
}

void mix_pcm_weighted(int16_t* destination, float a, const int16_t* other, float b, int32_t bytes)
{
    if (!destination || !other || bytes <= 0)
        return;
    for (int32_t i = 0; i < bytes / 2; ++i)
        destination[i] = saturate(std::trunc(a * destination[i]) + std::trunc(b * other[i]));
}
