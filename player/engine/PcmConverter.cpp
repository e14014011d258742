/*
 * Turns decoded audio frames into newly allocated PCM frames of one output format. A frame already
 * in that format is copied as long as no resampler exists; otherwise a resampler is built or
 * reused for the frame's format, rate and layout, and its output becomes the new frame. The
 * converter keeps the input properties the resampler was built for, so that a change is noticed at
 * the next frame. Draining takes out what the resampler still holds and has to come before a
 * reset, which drops it.
 */
#include "player/engine/PcmConverter.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdlib>
#include <cstring>

namespace {

// A resampler's filters grow with the ratio of its rates: a stream claiming a rate outside
// these would have it take gigabytes and seconds per frame, so such frames are refused.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 768000;

int output_frame_bytes(const AudioFormat& format)
{
    // One sample for each channel: two channels of 16-bit samples make 4 bytes.
    return format.channels * av_get_bytes_per_sample(AVSampleFormat(format.sample_format));
}

bool matches_output(const AudioFormat& format, const AVFrame* in)
{
    return in->format == format.sample_format && in->ch_layout.nb_channels == format.channels &&
           in->sample_rate == format.sample_rate;
}

bool resampler_fits(const PcmConverter* converter, const AVFrame* in)
{
    // The comparison gives 0 only for equal layouts; a difference or an error both lead to a new
    // resampler.
    return converter->resampler && in->format == converter->in_format && in->sample_rate == converter->in_rate &&
           av_channel_layout_compare(&in->ch_layout, &converter->in_layout) == 0;
}

int ensure_resampler(PcmConverter* converter, const AudioFormat& format, const AVFrame* in)
{
    if (resampler_fits(converter, in))
        return 0;
    // Tested before the reset, so a refused frame leaves the current resampler and its samples
    // alone.
    if (in->sample_rate < kLowestRate || in->sample_rate > kHighestRate)
        return -2;
    pcm_converter_reset(converter);
    // The resampler needs a known order; the frame's own layout is what later frames compare to.
    AVChannelLayout in_layout{};
    if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in_layout, in->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&in_layout, &in->ch_layout) < 0)
        return -2;
    AVChannelLayout out_layout{};
    av_channel_layout_default(&out_layout, format.channels);
    int ret = swr_alloc_set_opts2(&converter->resampler, &out_layout, AVSampleFormat(format.sample_format),
                                  format.sample_rate, &in_layout, AVSampleFormat(in->format), in->sample_rate, 0,
                                  nullptr);
    // The resampler has its own copies of the layouts by now, so both are released before the
    // result is looked at, on success and failure alike.
    av_channel_layout_uninit(&out_layout);
    av_channel_layout_uninit(&in_layout);
    if (ret < 0 || swr_init(converter->resampler) < 0 ||
        av_channel_layout_copy(&converter->in_layout, &in->ch_layout) < 0) {
        // Leaves no half-built resampler behind, since a non-null pointer is what the convert and
        // drain calls take for a usable one.
        pcm_converter_reset(converter);
        return -2;
    }
    converter->in_format = in->format;
    converter->in_rate = in->sample_rate;
    return 0;
}

// Converts `samples` input samples (none: flush what the resampler holds) into a new frame.
// The room covers up-sampling and the samples the resampler kept from earlier calls.
int resample(PcmConverter* converter, const AudioFormat& format, const uint8_t** in, int samples, int64_t pts,
             DecodedFrame** out)
{
    // An upper bound, not the exact count: 1000 samples going from 22050 to 44100 Hz need room for
    // at least 2000.
    const int room = swr_get_out_samples(converter->resampler, samples);
    if (room < 0)
        return -3;
    if (room == 0)
        return 0;
    DecodedFrame* frame = audio_frame_new(pts, room * output_frame_bytes(format));
    if (!frame)
        return -3;
    uint8_t* dst = frame->data;
    const int converted = swr_convert(converter->resampler, &dst, room, in, samples);
    if (converted <= 0) {
        std::free(frame);
        // Zero is no failure: the resampler took the input and keeps it for a later call, and *out
        // stays none.
        return converted < 0 ? -3 : 0;
    }
    // Cuts the size from the room allocated to what was really written; the rest of the allocation
    // stays unused.
    frame->size = converted * output_frame_bytes(format);
    *out = frame;
    return 0;
}

} // namespace

DecodedFrame* audio_frame_new(int64_t pts, int bytes)
{
    auto* frame = static_cast<DecodedFrame*>(std::calloc(1, sizeof(DecodedFrame) + size_t(bytes)));
    if (!frame)
        return nullptr;
    frame->pts = pts;
    frame->size = bytes;
    // The PCM bytes start right behind the record, which is why one free releases both.
    frame->data = reinterpret_cast<uint8_t*>(frame + 1);
    return frame;
}

int pcm_converter_convert(PcmConverter* converter, const AudioFormat& format, const AVFrame* in, int64_t pts,
                          DecodedFrame** out)
{
    *out = nullptr;
    // Once a resampler exists, matching frames take the path below too, until a reset.
    if (!converter->resampler && matches_output(format, in)) {
        // An alignment of 1 means no padding: 1024 stereo samples of 16 bits give 4096 bytes.
        const int bytes = av_samples_get_buffer_size(nullptr, in->ch_layout.nb_channels, in->nb_samples,
                                                     AVSampleFormat(in->format), 1);
        if (bytes <= 0)
            return bytes < 0 ? -1 : 0;
        DecodedFrame* frame = audio_frame_new(pts, bytes);
        if (!frame)
            return -3;
        std::memcpy(frame->data, in->data[0], size_t(bytes));
        *out = frame;
        return 0;
    }
    if (ensure_resampler(converter, format, in) < 0)
        return -2;
    // For planar input this holds one pointer per channel, also beyond the eight that the frame's
    // data array has room for.
    return resample(converter, format, const_cast<const uint8_t**>(in->extended_data), in->nb_samples, pts, out);
}

int pcm_converter_drain(PcmConverter* converter, const AudioFormat& format, int64_t pts, DecodedFrame** out)
{
    *out = nullptr;
    return converter->resampler ? resample(converter, format, nullptr, 0, pts, out) : 0;
}

void pcm_converter_reset(PcmConverter* converter)
{
    swr_free(&converter->resampler);
    av_channel_layout_uninit(&converter->in_layout);
    // No real sample format is -1, so a cleared record matches no frame.
    converter->in_format = -1;
    converter->in_rate = 0;
}
