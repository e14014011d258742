/*
 * Links a RemoteIO unit, which calls back with each captured block, to the tap, the effects and
 * the gain, all run inside that callback. The control calls come from outside it, so the tap is
 * guarded by a lock and the gain is atomic.
 */
#include "player/recording/VoiceInput.h"

#include "player/effects/EffectChain.h"
#include "player/recording/RemoteIoUnit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

struct VoiceInput {
    VoiceInput(int32_t rate, int32_t channels) : effects(rate, channels) {}

    VoiceInputTap tap = nullptr;
    void* tap_user_data = nullptr;
    std::mutex tap_lock;
    std::atomic<float> gain{1.0f};
    RemoteIoUnit* unit = nullptr;
    EffectChain effects;
};

VoiceInput* voice_input_create(int32_t sample_rate, int32_t channels)
{
    if (sample_rate <= 0 || channels <= 0)
        return nullptr;
    auto* input = new VoiceInput(sample_rate, channels);
    input->unit = remote_io_create(input, sample_rate, channels);
    return input;
}

void voice_input_start(VoiceInput* input)
{
    if (input)
        remote_io_start(input->unit);
}

void voice_input_pause(VoiceInput* input)
{
    if (input)
        remote_io_stop(input->unit);
}

void voice_input_resume(VoiceInput* input)
{
    if (input)
        remote_io_resume(input->unit);
}

AudioEffect* voice_input_add_effect(VoiceInput* input, int kind)
{
    return input ? input->effects.add(kind) : nullptr;
}

void voice_input_set_gain(VoiceInput* input, float gain)
{
    if (input)
        input->gain = gain;
}

void voice_input_set_tap(VoiceInput* input, VoiceInputTap tap, void* user_data)
{
    if (!input)
        return;
    // One lock over both fields keeps the callback from pairing a new tap with old user data. As
    // the tap also runs under it, the former tap is no longer running once this returns, and a tap
    // must not call this function itself.
    std::lock_guard lock(input->tap_lock);
    input->tap = tap;
    input->tap_user_data = user_data;
}

void voice_input_process(VoiceInput* input, int16_t* samples, int32_t bytes)
{
    if (!input || !samples || bytes <= 0)
        return;
    {
        std::lock_guard lock(input->tap_lock);
        if (input->tap && input->tap_user_data)
            input->tap(input->tap_user_data, samples, bytes);
    }
    int32_t size = bytes;
    // A non-null result is a separate block that stands in for the samples and is freed below;
    // size is in bytes, so the gain loop halves it.
    int16_t* fresh = input->effects.process(samples, &size);
    int16_t* block = fresh ? fresh : samples;
    const float gain = input->gain;
    // A gain of 1 or a non-finite one leaves the samples alone; otherwise 2.0 on 20000 gives
    // 40000, which is held at 32767.
    if (gain != 1.0f && std::isfinite(gain))
        for (int32_t i = 0; i < size / 2; ++i)
            block[i] = int16_t(std::clamp(gain * block[i], -32768.0f, 32767.0f));
    // Only what the effects changed in place reaches the caller's buffer (the headphones).
    std::free(fresh);
}

void voice_input_destroy(VoiceInput* input)
{
    if (!input)
        return;
    // The unit first, so that no render step runs the slots the chain destroys with the input.
    remote_io_destroy(input->unit);
    delete input;
}
