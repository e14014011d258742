#pragma once
#include <cstdint>

namespace lumora {

// Linear PCM as an audio queue plays it: interleaved signed integer samples.
struct AudioStreamDescription {
    double sampleRate = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 16;
    uint32_t bytesPerFrame = 0;

    static AudioStreamDescription signed16(double rate, uint32_t channels)
    {
        return {rate, channels, 16, channels * 2};
    }
};

} // namespace lumora
