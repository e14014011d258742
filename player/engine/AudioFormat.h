#pragma once
#include <cstdint>

// PCM as the engine hands it on. -1 in the rate, the channels or the sample format asks the
// decoder to take the stream's own; the decoder writes the resolved values back.
struct AudioFormat {
    int32_t sample_rate;
    int32_t channels;
    int32_t sample_format; // FFmpeg's sample-format number; 1 = signed 16-bit interleaved
    int32_t reserved;
};
