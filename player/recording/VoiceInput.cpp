#include "player/recording/VoiceInput.h"

#include "player/effects/AudioEffect.h"
#include "player/recording/RemoteIoUnit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {
constexpr int kSlots = 5;
}

struct VoiceInput {
    VoiceInputTap tap = nullptr;
    void* tap_user_data = nullptr;
    std::mutex tap_lock;
    int32_t sample_rate = 0;
    int32_t channels = 0;
    std::atomic<float> gain{1.0f};
    RemoteIoUnit* unit = nullptr;
    std::atomic<AudioEffect*> effects[kSlots] = {};
    std::mutex slots_lock; // orders two callers adding effects at once
    std::vector<AudioEffect*> unplaced; // under slots_lock: made with all five slots taken
};

VoiceInput* voice_input_create(int32_t sample_rate, int32_t channels)
{
    if (sample_rate <= 0 || channels <= 0)
        return nullptr;
    auto* input = new VoiceInput;
    input->sample_rate = sample_rate;
    input->channels = channels;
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
    if (!input)
        return nullptr;
    AudioEffect* effect = audio_effect_create(kind, input->sample_rate, input->channels);
    if (!effect)
        return nullptr;
    std::lock_guard lock(input->slots_lock);
    for (auto& slot : input->effects)
        if (!slot.load()) {
            slot.store(effect);
            return effect;
        }
    input->unplaced.push_back(effect);
    return effect;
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
    int16_t* block = samples;
    int32_t size = bytes;
    for (auto& slot : input->effects) {
        AudioEffect* effect = slot.load();
        if (!effect)
            continue;
        int16_t* fresh = nullptr;
        int32_t out = size;
        audio_effect_process(effect, block, size, &fresh, &out);
        if (fresh) {
            if (block != samples)
                std::free(block);
            block = fresh;
        }
        size = out;
    }
    const float gain = input->gain;
    if (gain != 1.0f && std::isfinite(gain))
        for (int32_t i = 0; i < size / 2; ++i)
            block[i] = int16_t(std::clamp(gain * block[i], -32768.0f, 32767.0f));
    if (block != samples)
        std::free(block);
}

void voice_input_destroy(VoiceInput* input)
{
    if (!input)
        return;
    remote_io_destroy(input->unit);
    for (auto& slot : input->effects)
        audio_effect_destroy(slot.exchange(nullptr));
    for (AudioEffect* effect : input->unplaced)
        audio_effect_destroy(effect);
    delete input;
}
