// Audio decoding: packets to packed PCM frames in the decoder's output format.
#include "player/engine/StreamDecoderPrivate.h"

#include <cstdlib>

namespace {

int64_t frame_pts(StreamDecoder* decoder, const AVFrame* in)
{
    // A frame without a timestamp takes audio_clock, the end of the frame before it.
    const int64_t ts = in->best_effort_timestamp;
    return ts == AV_NOPTS_VALUE ? decoder->audio_clock : stream_decoder_ms(decoder, ts);
}

int queue_audio_frame(StreamDecoder* decoder, const AVFrame* in)
{
    const int64_t pts = frame_pts(decoder, in);
    // 1024 samples at 48000 Hz advance the clock by 21 ms, the fraction being dropped. A rate of 0
    // would divide by zero, so the clock then stays put.
    if (in->sample_rate > 0)
        decoder->audio_clock = pts + int64_t(in->nb_samples) * 1000 / in->sample_rate;
    DecodedFrame* frame = nullptr;
    const int ret = pcm_converter_convert(&decoder->pcm, decoder->format, in, pts, &frame);
    stream_decoder_deliver_audio(decoder, frame);
    return ret;
}

} // namespace

int stream_decoder_decode_audio(StreamDecoder* decoder, const AVPacket* packet)
{
    if (!decoder)
        return -1;
    return codec_send(decoder->codec, decoder->picture, packet,
                      [&](const AVFrame* in) { return queue_audio_frame(decoder, in); });
}

int stream_decoder_drain_resampler(StreamDecoder* decoder)
{
    DecodedFrame* frame = nullptr;
    // The samples left in the resampler follow the last decoded frame, so they are stamped with
    // its end time.
    const int ret = pcm_converter_drain(&decoder->pcm, decoder->format, decoder->audio_clock, &frame);
    stream_decoder_deliver_audio(decoder, frame);
    return ret;
}

void stream_decoder_deliver_audio(StreamDecoder* decoder, DecodedFrame* frame)
{
    if (!frame)
        return;
    // Ownership of the frame ends here: an empty one is freed, and any other goes to the two-track
    // mixer or straight to the queue.
    if (frame->size <= 0)
        std::free(frame);
    else if (decoder->second)
        second_track_take_main(decoder, frame);
    else
        stream_decoder_push(decoder, frame);
}
