#include "player/effects/AudioEffectOps.h"
#include "player/effects/EffectEngine.h"

#include <algorithm>
#include <new>

namespace {

// Band gains go to a stage the engine does not run; the id only resets it.
constexpr int kEqualizerSwitch = 0x1002;

struct ReverbEffect {
    int32_t bytes_per_frame = 0;
    EffectEngine* engine = nullptr;
};

int32_t reverb_effect_init(void** data, int32_t rate, int32_t channels)
{
    auto* effect = new (std::nothrow) ReverbEffect();
    *data = effect;
    if (!effect || !(effect->engine = effect_engine_create()))
        return -1;
    if (effect_engine_set_sample_rate(effect->engine, rate) < 0 || effect_engine_check_channels(channels) < 0) {
        effect_engine_destroy(effect->engine);
        effect->engine = nullptr;
        return -2;
    }
    effect->bytes_per_frame = 2 * channels;
    return 0;
}

// Type 0: {preset key, level 1, level 2} in hundredths, key 0 switching the reverb off.
// Type 1: a count n, n gains, and n band indexes in the type entries that follow.
int32_t reverb_effect_set(void* data, const EffectParams& params)
{
    auto* effect = static_cast<ReverbEffect*>(data);
    EffectParamsReader reader(params);
    for (size_t i = 0; i < reader.typeCount(); ++i) {
        if (reader.type(i) == 0) {
            const int32_t* v = reader.take(3);
            if (!v)
                continue;
            effect_engine_set_switch(effect->engine, EFFECT_SWITCH_REVERB, v[0] != 0);
            if (v[0] != 0)
                effect_engine_set_reverb(effect->engine, v[0], v[1] / 100.0f, v[2] / 100.0f);
            effect_engine_reset(effect->engine);
        } else if (reader.type(i) == 1) {
            const int32_t* count = reader.take(1);
            if (!count)
                continue;
            const size_t n = *count > 0 ? size_t(*count) : 0;
            reader.take(std::min(n, reader.valuesLeft()));
            i += std::min(n, reader.typeCount() - 1 - i); // the band indexes are not types
            effect_engine_set_switch(effect->engine, kEqualizerSwitch, 1);
            effect_engine_reset(effect->engine);
        }
    }
    return 0;
}

int32_t reverb_effect_process(void* data, int16_t* samples, int32_t bytes, int16_t**, int32_t*)
{
    auto* effect = static_cast<ReverbEffect*>(data);
    effect_engine_process(effect->engine, samples, bytes / effect->bytes_per_frame);
    return 0;
}

int32_t reverb_effect_destroy(void* data)
{
    auto* effect = static_cast<ReverbEffect*>(data);
    if (effect)
        effect_engine_destroy(effect->engine);
    delete effect;
    return 0;
}

} // namespace

const AudioEffectOps reverb_effect_ops = {reverb_effect_init, reverb_effect_process, reverb_effect_set,
                                          reverb_effect_destroy};
