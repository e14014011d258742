#pragma once
#include "player/effects/EffectParams.h"

#include <cstdint>
#include <memory>

// An effect slot: one shape for every effect kind (create, set parameters, process a block of
// interleaved signed 16-bit samples, destroy), an enabled flag and a lock that keeps a set and
// a process of the same slot apart.
//
// The chain that runs a slot owns it and destroys it when the chain goes, which may happen on
// another thread while someone else (the front end) still holds the slot to send it parameters.
// Such a holder retains the slot: destroying then ends the kind's state at once (after a process
// in progress), and the closed slot, which ignores sets and processes from then on, is freed
// with its last holder.
struct AudioEffect;

enum AudioEffectKind {
    AUDIO_EFFECT_REVERB = 0,          // reverb and dynamics engine, voice chain
    AUDIO_EFFECT_EQUALIZER = 1,       // playback chain
    AUDIO_EFFECT_VOICE_EQUALIZER = 2, // voice chain
    AUDIO_EFFECT_PITCH_TEMPO = 3,     // playback chain
    AUDIO_EFFECT_VOICE_PITCH_TEMPO = 4,
    AUDIO_EFFECT_NOISE_SUPPRESSION = 5, // voice chain
};

// None for an unknown kind, when memory runs out or when the kind refuses the rate or channels.
AudioEffect* audio_effect_create(int kind, int32_t sample_rate, int32_t channels);
// The owner's end of the slot (see above); an absent slot does nothing.
void audio_effect_destroy(AudioEffect* effect);
// Another holder; returns the slot.
AudioEffect* audio_effect_retain(AudioEffect* effect);
void audio_effect_release(AudioEffect* effect);
// 0 once the owner has destroyed the slot (or for an absent one), else 1.
int32_t audio_effect_is_open(AudioEffect* effect);

struct AudioEffectRelease {
    void operator()(AudioEffect* effect) const { audio_effect_release(effect); }
};
// A holder's reference to a slot.
using AudioEffectHold = std::unique_ptr<AudioEffect, AudioEffectRelease>;
// The slot processes only while the flag is exactly 1.
void audio_effect_enable(AudioEffect* effect, int32_t flag);
// -2 for an absent or closed slot; otherwise the kind's result.
int32_t audio_effect_set(AudioEffect* effect, const EffectParams& params);
// Rewrites `samples` in place and may lower *out_bytes, or hands back a new buffer through
// *new_buffer (with its size in *out_bytes) that the caller releases with std::free. Returns 0.
int32_t audio_effect_process(AudioEffect* effect, int16_t* samples, int32_t bytes, int16_t** new_buffer,
                             int32_t* out_bytes);
