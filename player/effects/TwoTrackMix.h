#pragma once
#include "player/effects/EffectChain.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct AudioEffect;

// Two audio tracks of one input played as one (a song and its voice track): each block pair
// runs through a chain of effects per track, then the second track is added to the main one,
// each weighted by its volume. The mix happens in the main track's block, so both chains keep
// their block's length: what a slot hands back is queued, and a block that a slot has not
// filled yet (the noise suppressor's first frame, SoundTouch starting) begins with silence.
class TwoTrackMix {
public:
    TwoTrackMix(int32_t sampleRate, int32_t channels);

    AudioEffect* addMainEffect(int kind) { return m_main.chain.add(kind); }
    AudioEffect* addSecondEffect(int kind) { return m_second.chain.add(kind); }
    void setMainVolume(float volume) { m_mainVolume = volume; }
    void setSecondVolume(float volume) { m_secondVolume = volume; }

    // Mixes `second` into `main`. Blocks of different lengths leave `main` as it is.
    void mix(int16_t* main, int32_t mainBytes, int16_t* second, int32_t secondBytes);

private:
    struct Track {
        Track(int32_t sampleRate, int32_t channels) : chain(sampleRate, channels, EffectChain::WhenFull::Refuse) {}
        EffectChain chain;
        std::vector<int16_t> pending; // processed samples not yet handed out
    };
    static void runKeepingLength(Track& track, int16_t* block, int32_t bytes);

    std::mutex m_lock; // one block pair at a time
    Track m_main;
    Track m_second;
    std::atomic<float> m_mainVolume{1.0f};
    std::atomic<float> m_secondVolume{1.0f};
};

// destination[i] = (int)(a * destination[i]) + (int)(b * other[i]), saturated, for 16-bit samples.
void mix_pcm_weighted(int16_t* destination, float a, const int16_t* other, float b, int32_t bytes);
