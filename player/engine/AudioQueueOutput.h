#pragma once
#include <cstdint>

struct AudioQueueOutput;

// Buffers the output cycles; the renderer counts them to know when its last sound was heard.
constexpr int kAudioQueueOutputBuffers = 3;
struct AudioRenderer;

// The renderer's audio queue: three buffers that the queue's thread refills from the renderer.
AudioQueueOutput* audio_queue_output_create(AudioRenderer* renderer, int32_t rate, int32_t channels);
void audio_queue_output_start(AudioQueueOutput* output);
void audio_queue_output_pause(AudioQueueOutput* output);
void audio_queue_output_resume(AudioQueueOutput* output);
// The buffers waiting to play are taken back and filled again from the renderer.
void audio_queue_output_reset(AudioQueueOutput* output);
void audio_queue_output_destroy(AudioQueueOutput* output);
// Prints a failed audio-system call as "Error: <message> (<code>)".
void os_status_check(int32_t status, const char* message);
