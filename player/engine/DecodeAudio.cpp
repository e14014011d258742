// Audio decoding: packets to packed PCM frames in the decoder's output format.
#include "player/engine/StreamDecoderPrivate.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdlib>
#include <cstring>

namespace {

DecodedFrame* new_audio_frame(int64_t pts, int bytes)
{
    auto* frame = static_cast<DecodedFrame*>(std::calloc(1, sizeof(DecodedFrame) + size_t(bytes)));
    if (!frame)
        return nullptr;
    frame->pts = pts;
    frame->size = bytes;
    frame->data = reinterpret_cast<uint8_t*>(frame + 1);
    return frame;
}

int output_frame_bytes(const StreamDecoder* decoder)
{
    return decoder->format.channels * av_get_bytes_per_sample(AVSampleFormat(decoder->format.sample_format));
}

bool matches_output(const StreamDecoder* decoder, const AVFrame* in)
{
    return in->format == decoder->format.sample_format && in->ch_layout.nb_channels == decoder->format.channels &&
           in->sample_rate == decoder->format.sample_rate;
}

bool resampler_fits(const StreamDecoder* decoder, const AVFrame* in)
{
    return decoder->resampler && in->format == decoder->resampler_in_format &&
           in->sample_rate == decoder->resampler_in_rate &&
           av_channel_layout_compare(&in->ch_layout, &decoder->resampler_in_layout) == 0;
}

// Built at the first frame that differs from the output, and again whenever the input changes
// (a new stream in the same input), so a frame is never read with another frame's layout.
int ensure_resampler(StreamDecoder* decoder, const AVFrame* in)
{
    if (resampler_fits(decoder, in))
        return 0;
    stream_decoder_release_converters(decoder);
    // The resampler needs a known order; the frame's own layout is what later frames compare to.
    AVChannelLayout in_layout{};
    if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in_layout, in->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&in_layout, &in->ch_layout) < 0)
        return -2;
    AVChannelLayout out_layout{};
    av_channel_layout_default(&out_layout, decoder->format.channels);
    int ret = swr_alloc_set_opts2(&decoder->resampler, &out_layout, AVSampleFormat(decoder->format.sample_format),
                                  decoder->format.sample_rate, &in_layout, AVSampleFormat(in->format),
                                  in->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out_layout);
    av_channel_layout_uninit(&in_layout);
    if (ret < 0 || swr_init(decoder->resampler) < 0 ||
        av_channel_layout_copy(&decoder->resampler_in_layout, &in->ch_layout) < 0) {
        stream_decoder_release_converters(decoder);
        return -2;
    }
    decoder->resampler_in_format = in->format;
    decoder->resampler_in_rate = in->sample_rate;
    return 0;
}

// Converts `samples` input samples (none: flush what the resampler holds) into a new frame.
// The room covers up-sampling and the samples the resampler kept from earlier calls.
int resample(StreamDecoder* decoder, const uint8_t** in, int samples, int64_t pts, DecodedFrame** out)
{
    *out = nullptr;
    const int room = swr_get_out_samples(decoder->resampler, samples);
    if (room < 0)
        return -3;
    if (room == 0)
        return 0;
    DecodedFrame* frame = new_audio_frame(pts, room * output_frame_bytes(decoder));
    if (!frame)
        return -3;
    uint8_t* dst = frame->data;
    const int converted = swr_convert(decoder->resampler, &dst, room, in, samples);
    if (converted < 0) {
        std::free(frame);
        return -3;
    }
    frame->size = converted * output_frame_bytes(decoder);
    *out = frame;
    return 0;
}

int64_t frame_pts(StreamDecoder* decoder, const AVFrame* in)
{
    const int64_t ts = in->best_effort_timestamp;
    return ts == AV_NOPTS_VALUE ? decoder->audio_clock : stream_decoder_ms(decoder, ts);
}

int queue_audio_frame(StreamDecoder* decoder, const AVFrame* in)
{
    const int64_t pts = frame_pts(decoder, in);
    if (in->sample_rate > 0)
        decoder->audio_clock = pts + int64_t(in->nb_samples) * 1000 / in->sample_rate;

    DecodedFrame* frame = nullptr;
    if (!decoder->resampler && matches_output(decoder, in)) {
        const int bytes = av_samples_get_buffer_size(nullptr, in->ch_layout.nb_channels, in->nb_samples,
                                                     AVSampleFormat(in->format), 1);
        if (bytes < 0)
            return -1;
        frame = new_audio_frame(pts, bytes);
        if (!frame)
            return -3;
        std::memcpy(frame->data, in->data[0], size_t(bytes));
    } else {
        if (ensure_resampler(decoder, in) < 0)
            return -2;
        int ret = resample(decoder, const_cast<const uint8_t**>(in->extended_data), in->nb_samples, pts, &frame);
        if (ret < 0)
            return ret;
    }
    if (frame && frame->size > 0)
        stream_decoder_push(decoder, frame);
    else
        std::free(frame);
    return 0;
}

} // namespace

int stream_decoder_decode_audio(StreamDecoder* decoder, const AVPacket* packet)
{
    if (!decoder)
        return -1;
    return stream_decoder_send(decoder, packet, [&](const AVFrame* in) { return queue_audio_frame(decoder, in); });
}

int stream_decoder_drain_resampler(StreamDecoder* decoder)
{
    DecodedFrame* frame = nullptr;
    int ret = resample(decoder, nullptr, 0, decoder->audio_clock, &frame);
    if (frame && frame->size > 0)
        stream_decoder_push(decoder, frame);
    else
        std::free(frame);
    return ret;
}

void stream_decoder_release_converters(StreamDecoder* decoder)
{
    swr_free(&decoder->resampler);
    av_channel_layout_uninit(&decoder->resampler_in_layout);
    decoder->resampler_in_format = -1;
    decoder->resampler_in_rate = 0;
    sws_freeContext(decoder->scaler);
    decoder->scaler = nullptr;
    av_frame_free(&decoder->converted);
}
