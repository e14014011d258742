/*
 * Puts an equalizer behind the engine's table of effect callbacks. Init builds the equalizer and
 * remembers the channel count, set turns parameter entries into gain blocks, and process filters
 * the caller's buffer in place as 16-bit samples. The state travels between these calls as the
 * untyped pointer that init stores.
 */
#include "player/effects/AudioEffectOps.h"
#include "player/effects/Equalizer.h"

#include <algorithm>
#include <new>

namespace {

struct EqualizerEffect {
    Equalizer* equalizer = nullptr;
    int32_t channels = 0;
};

int32_t equalizer_effect_init(void** data, int32_t rate, int32_t channels)
{
    auto* effect = new (std::nothrow) EqualizerEffect();
    *data = effect;
    // The object is already stored in *data, so after a -1 the destroy callback can still release
    // it.
    if (!effect || !(effect->equalizer = equalizer_create(rate)))
        return -1;
    effect->channels = channels;
    return 0;
}

// Every type-0 entry takes the next ten band gains, in hundredths.
int32_t equalizer_effect_set(void* data, const EffectParams& params)
{
    auto* effect = static_cast<EqualizerEffect*>(data);
    EffectParamsReader reader(params);
    for (size_t i = 0; i < reader.typeCount(); ++i) {
        if (reader.type(i) != 0)
            continue;
        const int32_t* gains = reader.take(10);
        if (!gains)
            continue;
        // The enabled flag and the preamp step stay at 1; just the band gains come from the
        // parameters.
        EqualizerGains block{1, 1, {}};
        std::copy_n(gains, 10, block.band);
        equalizer_set_gains(effect->equalizer, &block);
    }
    return 0;
}

int32_t equalizer_effect_process(void* data, int16_t* samples, int32_t bytes, int16_t**, int32_t*)
{
    auto* effect = static_cast<EqualizerEffect*>(data);
    equalizer_process(effect->equalizer, effect->channels, 16, samples, bytes);
    return 0;
}

int32_t equalizer_effect_destroy(void* data)
{
    auto* effect = static_cast<EqualizerEffect*>(data);
    if (effect)
        equalizer_destroy(&effect->equalizer);
    delete effect;
    return 0;
}

} // namespace

const AudioEffectOps equalizer_effect_ops = {equalizer_effect_init, equalizer_effect_process, equalizer_effect_set,
                                             equalizer_effect_destroy};
