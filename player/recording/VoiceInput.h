#pragma once
#include <cstdint>

struct AudioEffect;

// The microphone side of a recording: each captured block goes untouched to the tap (the
// recorder), then through up to five effects and the gain, which reach the headphones.
struct VoiceInput;

using VoiceInputTap = int32_t (*)(void* user_data, const void* samples, int32_t bytes);

VoiceInput* voice_input_create(int32_t sample_rate, int32_t channels);
void voice_input_start(VoiceInput* input);
void voice_input_pause(VoiceInput* input);
void voice_input_resume(VoiceInput* input);
// The effect goes into the first empty of five slots. With all five taken it is handed back
// but never run. Either way the voice input owns it and destroys it with itself.
AudioEffect* voice_input_add_effect(VoiceInput* input, int kind);
void voice_input_set_gain(VoiceInput* input, float gain);
void voice_input_set_tap(VoiceInput* input, VoiceInputTap tap, void* user_data);
void voice_input_process(VoiceInput* input, int16_t* samples, int32_t bytes);
void voice_input_destroy(VoiceInput* input);
