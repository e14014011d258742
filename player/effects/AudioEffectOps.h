#pragma once
#include "player/effects/EffectParams.h"

#include <cstdint>

// What a kind gives the slot. `create` stores its record in *data before it can fail, so that
// `destroy` cleans up after a failed create too; `destroy` takes a null record.
struct AudioEffectOps {
    int32_t (*create)(void** data, int32_t sample_rate, int32_t channels);
    int32_t (*process)(void* data, int16_t* samples, int32_t bytes, int16_t** new_buffer, int32_t* out_bytes);
    int32_t (*set)(void* data, const EffectParams& params);
    int32_t (*destroy)(void* data);
};

extern const AudioEffectOps reverb_effect_ops;
extern const AudioEffectOps equalizer_effect_ops;
extern const AudioEffectOps soundtouch_effect_ops;
extern const AudioEffectOps noise_effect_ops;
