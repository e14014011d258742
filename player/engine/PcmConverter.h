#pragma once
// Decoded audio to packed PCM frames of one output format; engine-internal.
#include "player/engine/AudioFormat.h"
#include "player/engine/DecodedFrame.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <cstdint>

// The resampler of one audio track, built at the first frame that differs from the output and
// again whenever the input changes, so a frame is never read with another frame's layout.
struct PcmConverter {
    SwrContext* resampler = nullptr;
    int32_t in_rate = 0, in_format = -1;
    AVChannelLayout in_layout{};
};

// An audio frame of `bytes` PCM bytes, record and PCM in one allocation (released with free).
DecodedFrame* audio_frame_new(int64_t pts, int bytes);
// `in` as a new frame in `format`, copied when it already matches; *out stays none while the
// resampler keeps every sample. 0, or -1 bad frame, -2 no resampler for it (a rate beyond what
// one can take, or a failure), -3 allocation failure.
int pcm_converter_convert(PcmConverter* converter, const AudioFormat& format, const AVFrame* in, int64_t pts,
                          DecodedFrame** out);
// The samples the resampler still holds, as a frame (or none).
int pcm_converter_drain(PcmConverter* converter, const AudioFormat& format, int64_t pts, DecodedFrame** out);
void pcm_converter_reset(PcmConverter* converter);
