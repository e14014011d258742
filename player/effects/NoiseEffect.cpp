#include "player/effects/AudioEffectOps.h"
#include "player/effects/NoiseSuppressor.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The suppressor returns whole hops, so one call can give fewer or more samples than it was
// handed. The carry starts with one frame of silence less one sample, the most the suppressor
// can lag behind, and keeps the excess for the next call: every block comes back at its own
// length, one frame later.
struct NoiseEffect {
    NoiseSuppressor* suppressor = nullptr;
    std::vector<int16_t> carry;
};

int32_t noise_effect_init(void** data, int32_t rate, int32_t channels)
{
    auto* effect = new (std::nothrow) NoiseEffect();
    *data = effect;
    if (!effect || rate <= 0 || !(effect->suppressor = noise_suppressor_create(uint32_t(rate), channels)))
        return -1;
    const int width = channels == 2 ? 2 : 1;
    try {
        effect->carry.assign(size_t(noise_suppressor_frame_size(effect->suppressor) - 1) * width, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

int32_t noise_effect_set(void*, const EffectParams&)
{
    return 0;
}

int32_t noise_effect_process(void* data, int16_t* samples, int32_t bytes, int16_t**, int32_t*)
{
    auto* effect = static_cast<NoiseEffect*>(data);
    const size_t count = size_t(bytes) / 2;
    try {
        noise_suppressor_process(effect->suppressor, samples, static_cast<int32_t>(count), effect->carry);
    } catch (const std::bad_alloc&) {
        return 0; // the block passes unchanged
    }
    // Only a stereo block with an odd sample count can find the carry short; silence fills in.
    const size_t taken = std::min(count, effect->carry.size());
    std::copy_n(effect->carry.begin(), taken, samples);
    std::fill(samples + taken, samples + count, 0);
    effect->carry.erase(effect->carry.begin(), effect->carry.begin() + taken);
    return 0;
}

int32_t noise_effect_destroy(void* data)
{
    auto* effect = static_cast<NoiseEffect*>(data);
    if (effect)
        noise_suppressor_destroy(effect->suppressor);
    delete effect;
    return 0;
}

} // namespace

const AudioEffectOps noise_effect_ops = {noise_effect_init, noise_effect_process, noise_effect_set,
                                         noise_effect_destroy};
