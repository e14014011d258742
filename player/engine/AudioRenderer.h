#pragma once
#include <cstdint>

struct AudioEffect;
struct AudioRenderer;
struct StreamDecoder;

typedef void (*AudioEndCallback)(void* user_data);
// flowing: 0 the decoder ran dry, 1 audio flows again.
typedef void (*AudioBufferingCallback)(void* user_data, int flowing);
// Gets each frame's PCM as decoded, before the effects, and the silence handed out while there
// is none, so that a recorder's backing-track input keeps in step with what plays. Called once
// with no samples when the renderer goes with the tap still set: nothing more will come.
typedef int32_t (*AudioRendererTap)(void* user_data, const void* samples, int32_t bytes);

// Plays the audio decoder's frames through an audio queue output and keeps the audio clock
// that video follows. The callbacks run on the output's thread.
AudioRenderer* audio_renderer_create(StreamDecoder* decoder, AudioEndCallback on_end,
                                     AudioBufferingCallback on_buffering, void* user_data);
// Fills `bytes` of `buffer` with PCM, silence where the decoder has none; returns bytes (0 for
// a request below 1).
int32_t audio_renderer_pull(AudioRenderer* renderer, uint8_t* buffer, int32_t bytes);
void audio_renderer_start(AudioRenderer* renderer);
void audio_renderer_pause(AudioRenderer* renderer);
void audio_renderer_resume(AudioRenderer* renderer);
// After a seek: the sound queued or half handed out from the old place is dropped, the
// output's buffers are filled again from the new one, and the clock starts from its first
// frame.
void audio_renderer_flush(AudioRenderer* renderer);
// ms of the frame being played; the clock adds the silence played after the end.
int64_t audio_renderer_position(AudioRenderer* renderer);
int64_t audio_renderer_clock(AudioRenderer* renderer);
// With a two-track input the gain is the main track's volume in the mix, and the second
// volume that of the other track; otherwise the second volume does nothing.
void audio_renderer_set_gain(AudioRenderer* renderer, float gain);
void audio_renderer_set_second_volume(AudioRenderer* renderer, float volume);
void audio_renderer_mute(AudioRenderer* renderer, int mute);
// None removes the tap; returns once a frame being tapped is done.
void audio_renderer_set_tap(AudioRenderer* renderer, AudioRendererTap tap, void* user_data);
// An effect of `kind` at the renderer's rate and channels in the first free of its 5 slots,
// run on every frame before the gain; none when no slot is free or the effect cannot be made.
// The renderer owns it. A two-track input takes it on its main track, before the mix, and
// takes second effects on the other track; without one a second effect is none.
AudioEffect* audio_renderer_add_effect(AudioRenderer* renderer, int kind);
AudioEffect* audio_renderer_add_second_effect(AudioRenderer* renderer, int kind);
void audio_renderer_destroy(AudioRenderer* renderer);
