#pragma once
// The decoder's record, shared by its files (queue and state, audio, video); not for other stages.
#include "player/engine/PcmConverter.h"
#include "player/engine/SlotQueue.h"
#include "player/engine/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <mutex>

struct AVStream;
struct SecondTrack;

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

    // Audio: the resolved output, and the second track mixed into it when the input has one.
    AudioFormat format{};
    PcmConverter pcm;
    int64_t audio_clock = 0; // ms: start of the next sample, for frames without a time
    SecondTrack* second = nullptr; // owned; second_track_close frees it

    // Video: converter into 4:2:0 for other pixel formats.
    SwsContext* scaler = nullptr;
    AVFrame* converted = nullptr;
};

// The stream's decoder, opened; none when there is none or it fails.
AVCodecContext* stream_codec_open(const AVStream* stream);
int64_t stream_decoder_ms(const StreamDecoder* decoder, int64_t timestamp);
// Sends `packet` (none: drain) to `codec` and hands every frame that comes out, in `picture`,
// to `take`.
template <class Take>
int codec_send(AVCodecContext* codec, AVFrame* picture, const AVPacket* packet, Take take)
{
    int ret = avcodec_send_packet(codec, packet);
    if (ret < 0 && ret != AVERROR_EOF)
        return -1;
    for (;;) {
        ret = avcodec_receive_frame(codec, picture);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return 0;
        if (ret < 0)
            return -1;
        int taken = take(picture);
        av_frame_unref(picture);
        if (taken < 0)
            return taken;
    }
}
int stream_decoder_drain_resampler(StreamDecoder* decoder);
void stream_decoder_release_converters(StreamDecoder* decoder);
// A converted main-track frame on its way to the queue (through the mix with a second track).
void stream_decoder_deliver_audio(StreamDecoder* decoder, DecodedFrame* frame);

// The second track's side of the decoder's life (SecondTrack.cpp); each does nothing without one.
void second_track_take_main(StreamDecoder* decoder, DecodedFrame* frame);
void second_track_flush(StreamDecoder* decoder);
int second_track_drain(StreamDecoder* decoder);
void second_track_close(StreamDecoder* decoder);
