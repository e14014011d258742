#pragma once
#include "platform/media/RemoteIO.h"

#include <cstdint>

struct VoiceInput;

// The microphone through the RemoteIO unit: every captured block goes to the owner's
// voice_input_process; on the speaker route the unit plays silence, with headphones the
// processed block. Failed audio calls are reported and ignored.
struct RemoteIoUnit;

RemoteIoUnit* remote_io_create(VoiceInput* owner, int32_t sample_rate, int32_t channels);
void remote_io_start(RemoteIoUnit* unit);
// The render callback does nothing from here until remote_io_resume.
void remote_io_stop(RemoteIoUnit* unit);
void remote_io_resume(RemoteIoUnit* unit);
void remote_io_destroy(RemoteIoUnit* unit);
lumora::OSStatus remote_io_render(void* context, lumora::AudioUnitRenderActionFlags* flags,
                                  const lumora::AudioTimeStamp* stamp, uint32_t bus, uint32_t frames,
                                  lumora::AudioBufferList* data);
