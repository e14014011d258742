/*
 * Wraps an effect kind's function table in a reference-counted slot that can be closed while
 * others still hold it. A new slot has one holder, its owner; set and process then reach the
 * kind's functions under the lock. Destroying closes the slot under that same lock and gives up
 * the owner's reference, and the memory goes with the last release.
 */
#include "player/effects/AudioEffect.h"

#include "player/effects/AudioEffectOps.h"

#include <atomic>
#include <mutex>
#include <new>
#include <utility>

struct AudioEffect {
    std::atomic<int32_t> enabled{1};
    std::mutex lock;
    const AudioEffectOps* ops = nullptr;
    void* data = nullptr;
    bool closed = false; // under lock
    std::atomic<int32_t> holders{1};
};

namespace {

// Indexed by AudioEffectKind, so order and length must match that enum; kinds 1 and 2 share one
// table, as do 3 and 4.
const AudioEffectOps* const kKinds[] = {
    &reverb_effect_ops,     &equalizer_effect_ops,  &equalizer_effect_ops,
    &soundtouch_effect_ops, &soundtouch_effect_ops, &noise_effect_ops,
};

} // namespace

AudioEffect* audio_effect_create(int kind, int32_t sample_rate, int32_t channels)
{
    if (kind < 0 || kind > AUDIO_EFFECT_NOISE_SUPPRESSION)
        return nullptr;
    auto* effect = new (std::nothrow) AudioEffect();
    if (!effect)
        return nullptr;
    effect->ops = kKinds[kind];
    if (effect->ops->create(&effect->data, sample_rate, channels) < 0) {
        effect->ops->destroy(effect->data);
        delete effect;
        return nullptr;
    }
    return effect;
}

void audio_effect_destroy(AudioEffect* effect)
{
    if (!effect)
        return;
    {
        std::lock_guard<std::mutex> hold(effect->lock);
        if (!effect->closed)
            effect->ops->destroy(std::exchange(effect->data, nullptr));
        effect->closed = true;
    }
    // Outside the locked block, since this may free the slot and its mutex with it.
    audio_effect_release(effect);
}

AudioEffect* audio_effect_retain(AudioEffect* effect)
{
    if (effect)
        effect->holders.fetch_add(1, std::memory_order_relaxed);
    return effect;
}

void audio_effect_release(AudioEffect* effect)
{
    // fetch_sub returns the count before the drop, so 1 means this was the last holder.
    if (effect && effect->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete effect;
}

int32_t audio_effect_is_open(AudioEffect* effect)
{
    if (!effect)
        return 0;
    std::lock_guard<std::mutex> hold(effect->lock);
    return effect->closed ? 0 : 1;
}

void audio_effect_enable(AudioEffect* effect, int32_t flag)
{
    if (effect)
        effect->enabled = flag;
}

int32_t audio_effect_set(AudioEffect* effect, const EffectParams& params)
{
    if (!effect || !effect->ops->set)
        return -2;
    std::lock_guard<std::mutex> hold(effect->lock);
    return effect->closed ? -2 : effect->ops->set(effect->data, params);
}

int32_t audio_effect_process(AudioEffect* effect, int16_t* samples, int32_t bytes, int16_t** new_buffer,
                             int32_t* out_bytes)
{
    // The outputs are set before any check, so a skipped block reads as unchanged: no new buffer
    // and the same size.
    if (new_buffer)
        *new_buffer = nullptr;
    if (out_bytes)
        *out_bytes = bytes;
    if (!effect || effect->enabled != 1 || !samples || bytes <= 0 || !new_buffer || !out_bytes)
        return 0;
    std::lock_guard<std::mutex> hold(effect->lock);
    if (!effect->closed)
        effect->ops->process(effect->data, samples, bytes, new_buffer, out_bytes);
    return 0;
}
