#include "player/engine/AudioRenderer.h"

#include "player/engine/AudioQueueOutput.h"
#include "player/engine/StreamDecoder.h"
#include "player/effects/EffectChain.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

struct AudioRenderer {
    StreamDecoder* decoder = nullptr;
    // PCM not yet all handed out: where its rest begins, how much is left, and the
    // allocation that holds it (the decoded frame, or a buffer an effect handed back).
    void* partial = nullptr;
    uint8_t* partial_data = nullptr;
    int32_t partial_bytes = 0;
    bool end_reported = false;
    std::atomic<bool> drop_partial{false}; // a seek: the PCM left belongs to the old place
    int silent_pulls = 0; // whole buffers of silence asked for since the decoder ended
    bool starved_reported = false;
    AudioEndCallback on_end = nullptr;
    AudioBufferingCallback on_buffering = nullptr;
    void* user_data = nullptr;

    std::mutex clock_lock;
    int64_t frame_pts = 0;
    // Sample frames handed out (after the effects) and taken from the decoder, before and
    // including the last frame: effects that add or drop samples shift the position.
    int64_t output_before = 0, output_total = 0;
    int64_t input_before = 0, input_total = 0;
    int64_t silence = 0; // sample frames of silence handed out after the end

    int32_t frame_bytes = 0;
    int32_t rate = 0;
    std::atomic<float> gain{1.0f};
    float saved_gain = 1.0f;
    bool muted = false;
    std::mutex gain_lock; // mute and unmute against each other
    std::mutex tap_lock;
    AudioRendererTap tap = nullptr;
    void* tap_user_data = nullptr;
    std::unique_ptr<EffectChain> effects;
    int32_t channels = 0;
    AudioQueueOutput* output = nullptr;
};

namespace {

void apply_gain(uint8_t* pcm, int32_t bytes, float gain)
{
    auto* samples = reinterpret_cast<int16_t*>(pcm);
    const int32_t count = bytes / 2;
    for (int32_t i = 0; i < count; ++i) {
        const float v = std::trunc(gain * float(samples[i]));
        samples[i] = int16_t(v > 32767.f ? 32767 : v < -32768.f ? -32768 : int(v));
    }
}

void tap(AudioRenderer* r, const void* samples, int32_t bytes)
{
    std::lock_guard guard(r->tap_lock);
    if (r->tap)
        r->tap(r->tap_user_data, samples, bytes);
}

// No frame to hand out: report the end once, or the starvation once, and fill with silence.
// The end is reported only once the output has asked again for every buffer it holds, i.e.
// once the buffers carrying the last sound have been played, so that a close on the end
// does not cut that sound off.
void hand_out_silence(AudioRenderer* r, uint8_t* rest, int32_t bytes, int32_t state, bool whole)
{
    if (state == BUFFER_ENDED) {
        if (whole)
            ++r->silent_pulls;
        if (!r->end_reported && r->silent_pulls >= kAudioQueueOutputBuffers) {
            r->end_reported = true;
            if (r->on_end)
                r->on_end(r->user_data);
        }
    } else if (!r->starved_reported) {
        r->starved_reported = true;
        if (r->on_buffering)
            r->on_buffering(r->user_data, 0);
    }
    if (r->end_reported) {
        std::lock_guard guard(r->clock_lock);
        r->silence += bytes / r->frame_bytes;
    }
    std::memset(rest, 0, size_t(bytes));
    tap(r, rest, bytes);
}

// Runs the effect slots over the PCM; an effect may hand back a new buffer, which then
// replaces (and releases) the one held so far.
void run_effects(AudioRenderer* r)
{
    int32_t bytes = r->partial_bytes;
    int16_t* fresh = r->effects->process(reinterpret_cast<int16_t*>(r->partial_data), &bytes);
    if (fresh) {
        std::free(r->partial);
        r->partial = fresh;
        r->partial_data = reinterpret_cast<uint8_t*>(fresh);
    }
    r->partial_bytes = bytes;
}

void take_frame(AudioRenderer* r, DecodedFrame* frame)
{
    {
        std::lock_guard guard(r->clock_lock);
        r->frame_pts = frame->pts;
        r->input_before = r->input_total;
        r->input_total += frame->size / r->frame_bytes;
    }
    r->partial = frame;
    r->partial_data = frame->data;
    r->partial_bytes = frame->size;
    tap(r, frame->data, frame->size);
    run_effects(r);
    const float gain = r->gain;
    if (gain != 1.0f)
        apply_gain(r->partial_data, r->partial_bytes, gain);
    {
        std::lock_guard guard(r->clock_lock);
        r->output_before = r->output_total;
        r->output_total += r->partial_bytes / r->frame_bytes;
    }
    if (r->starved_reported) {
        r->starved_reported = false;
        if (r->on_buffering)
            r->on_buffering(r->user_data, 1);
    }
}

} // namespace

AudioRenderer* audio_renderer_create(StreamDecoder* decoder, AudioEndCallback on_end,
                                     AudioBufferingCallback on_buffering, void* user_data)
{
    if (!decoder)
        return nullptr;
    const AudioFormat format = stream_decoder_audio_format(decoder);
    if (format.channels <= 0 || format.sample_rate <= 0)
        return nullptr;
    auto* r = new AudioRenderer;
    r->decoder = decoder;
    r->on_end = on_end;
    r->on_buffering = on_buffering;
    r->user_data = user_data;
    r->rate = format.sample_rate;
    r->channels = format.channels;
    r->frame_bytes = format.channels * 2;
    r->effects = std::make_unique<EffectChain>(r->rate, r->channels, EffectChain::WhenFull::Refuse);
    r->output = audio_queue_output_create(r, format.sample_rate, format.channels);
    if (!r->output) {
        delete r;
        return nullptr;
    }
    return r;
}

int32_t audio_renderer_pull(AudioRenderer* r, uint8_t* buffer, int32_t bytes)
{
    if (!r || bytes < 1)
        return 0;
    if (r->drop_partial.exchange(false) && r->partial) {
        std::free(r->partial);
        r->partial = nullptr;
        r->partial_bytes = 0;
    }
    int32_t written = 0;
    while (written < bytes) {
        if (!r->partial) {
            int32_t state = 0;
            DecodedFrame* frame = stream_decoder_pop_audio(r->decoder, &state);
            if (!frame) {
                hand_out_silence(r, buffer + written, bytes - written, state, written == 0);
                return bytes;
            }
            take_frame(r, frame);
        }
        const int32_t n = r->partial_bytes < bytes - written ? r->partial_bytes : bytes - written;
        if (n > 0)
            std::memcpy(buffer + written, r->partial_data, size_t(n));
        written += n;
        r->partial_data += n;
        r->partial_bytes -= n;
        if (r->partial_bytes == 0) {
            std::free(r->partial);
            r->partial = nullptr;
        }
    }
    return bytes;
}

void audio_renderer_start(AudioRenderer* r)
{
    if (r)
        audio_queue_output_start(r->output);
}

void audio_renderer_pause(AudioRenderer* r)
{
    if (!r)
        return;
    audio_queue_output_pause(r->output);
    std::lock_guard guard(r->clock_lock);
    r->output_before = r->output_total = r->input_before = r->input_total = 0;
}

void audio_renderer_resume(AudioRenderer* r)
{
    if (r)
        audio_queue_output_resume(r->output);
}

void audio_renderer_flush(AudioRenderer* r)
{
    if (!r)
        return;
    int64_t first = 0;
    const bool known = stream_decoder_peek_pts(r->decoder, &first);
    r->drop_partial = true;
    audio_queue_output_reset(r->output);
    // The clock starts at the first frame of the new place, whatever the refill took.
    if (known) {
        std::lock_guard guard(r->clock_lock);
        r->frame_pts = first;
        r->input_before = r->input_total;
        r->output_before = r->output_total;
    }
}


int64_t audio_renderer_position(AudioRenderer* r)
{
    if (!r)
        return 0;
    std::lock_guard guard(r->clock_lock);
    return r->frame_pts - (r->input_before - r->output_before) * 1000 / r->rate;
}

int64_t audio_renderer_clock(AudioRenderer* r)
{
    if (!r)
        return 0;
    const int64_t position = audio_renderer_position(r);
    std::lock_guard guard(r->clock_lock);
    return position + r->silence * 1000 / r->rate;
}

// A two-track input is balanced in its decoder, where the tracks are mixed.
void audio_renderer_set_gain(AudioRenderer* r, float gain)
{
    if (!r)
        return;
    if (stream_decoder_has_second(r->decoder))
        stream_decoder_set_main_volume(r->decoder, gain);
    else
        r->gain = gain;
}

void audio_renderer_set_second_volume(AudioRenderer* r, float volume)
{
    if (r)
        stream_decoder_set_second_volume(r->decoder, volume);
}

void audio_renderer_mute(AudioRenderer* r, int mute)
{
    if (!r)
        return;
    std::lock_guard guard(r->gain_lock);
    if (mute && !r->muted) {
        r->saved_gain = r->gain;
        r->gain = 0.0f;
        r->muted = true;
    } else if (!mute && r->muted) {
        r->gain = r->saved_gain;
        r->muted = false;
    }
}

void audio_renderer_set_tap(AudioRenderer* r, AudioRendererTap tap, void* user_data)
{
    if (!r)
        return;
    std::lock_guard guard(r->tap_lock);
    r->tap = tap;
    r->tap_user_data = user_data;
}

AudioEffect* audio_renderer_add_effect(AudioRenderer* r, int kind)
{
    if (!r)
        return nullptr;
    if (stream_decoder_has_second(r->decoder))
        return stream_decoder_add_main_effect(r->decoder, kind);
    return r->effects->add(kind);
}

AudioEffect* audio_renderer_add_second_effect(AudioRenderer* r, int kind)
{
    return r ? stream_decoder_add_second_effect(r->decoder, kind) : nullptr;
}

void audio_renderer_destroy(AudioRenderer* r)
{
    if (!r)
        return;
    audio_queue_output_destroy(r->output);
    tap(r, nullptr, 0);
    std::free(r->partial);
    delete r;
}
