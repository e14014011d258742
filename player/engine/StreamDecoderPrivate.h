#pragma once
// The decoder's record, shared by its files (queue and state, audio, video); not for other stages.
#include "player/engine/SlotQueue.h"
#include "player/engine/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <mutex>

struct StreamDecoder {
    SlotQueue* frames = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    std::atomic<int32_t> buffer_state{BUFFER_EMPTY};
    std::mutex lock;
    std::atomic<int32_t> ended{0};
    std::atomic<int32_t> waiting_for_key_frame{0};
    int32_t enough = 0, capacity = 0, some = 0;
    AVRational time_base{0, 1};

    // Audio: the resolved output and the resampler, rebuilt whenever the input format changes.
    AudioFormat format{};
    SwrContext* resampler = nullptr;
    int32_t resampler_in_rate = 0, resampler_in_format = -1;
    AVChannelLayout resampler_in_layout{};
    int64_t audio_clock = 0; // ms: start of the next sample, for frames without a time

    // Video: converter into 4:2:0 for other pixel formats.
    SwsContext* scaler = nullptr;
    AVFrame* converted = nullptr;
};

int64_t stream_decoder_ms(const StreamDecoder* decoder, int64_t timestamp);
// Sends `packet` (none: drain) and hands every frame that comes out to `take`.
template <class Take>
int stream_decoder_send(StreamDecoder* decoder, const AVPacket* packet, Take take)
{
    int ret = avcodec_send_packet(decoder->codec, packet);
    if (ret < 0 && ret != AVERROR_EOF)
        return -1;
    for (;;) {
        ret = avcodec_receive_frame(decoder->codec, decoder->picture);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return 0;
        if (ret < 0)
            return -1;
        int taken = take(decoder->picture);
        av_frame_unref(decoder->picture);
        if (taken < 0)
            return taken;
    }
}
int stream_decoder_drain_resampler(StreamDecoder* decoder);
void stream_decoder_release_converters(StreamDecoder* decoder);
