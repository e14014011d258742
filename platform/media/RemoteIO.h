#pragma once
#include "platform/media/AudioQueue.h"
#include "platform/media/AudioStreamBasicDescription.h"

#include <cstdint>

namespace lumora {

// The RemoteIO unit: bus 1 brings the microphone (AudioUnitRender on it reads the input
// route's microphone), bus 0 is what the speaker plays. Once started, a render thread calls the
// render callback for every output buffer of 256 frames and hands the filled buffer to the
// route's speaker.

struct AudioComponentDescription {
    uint32_t componentType = 0;
    uint32_t componentSubType = 0;
    uint32_t componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;
};

enum : uint32_t {
    kAudioUnitType_Output = fourCC("auou"),
    kAudioUnitSubType_RemoteIO = fourCC("rioc"),
    kAudioUnitManufacturer_Apple = fourCC("appl"),
};

enum : uint32_t {
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioOutputUnitProperty_EnableIO = 2003,
};

enum : uint32_t {
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
};

enum : OSStatus {
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_FormatNotSupported = -10868,
};

using AudioUnitRenderActionFlags = uint32_t;
using AURenderCallback = OSStatus (*)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                      const AudioTimeStamp* inTimeStamp, uint32_t inBusNumber,
                                      uint32_t inNumberFrames, AudioBufferList* ioData);
struct AURenderCallbackStruct {
    AURenderCallback inputProc = nullptr;
    void* inputProcRefCon = nullptr;
};

struct AudioComponentRecord;
using AudioComponent = const AudioComponentRecord*;
struct RemoteIOInstance;
using AudioUnit = RemoteIOInstance*;

// The RemoteIO output unit is the only component there is.
AudioComponent AudioComponentFindNext(AudioComponent after, const AudioComponentDescription* description);
OSStatus AudioComponentInstanceNew(AudioComponent component, AudioUnit* outUnit);
OSStatus AudioComponentInstanceDispose(AudioUnit unit);
OSStatus AudioUnitSetProperty(AudioUnit unit, uint32_t property, uint32_t scope, uint32_t element, const void* data,
                              uint32_t size);
OSStatus AudioUnitInitialize(AudioUnit unit);
OSStatus AudioUnitUninitialize(AudioUnit unit);
OSStatus AudioOutputUnitStart(AudioUnit unit);
// Returns once a render callback in progress has finished (unless called from it).
OSStatus AudioOutputUnitStop(AudioUnit unit);
// From the render callback: fills the list's first buffer from the microphone (bus 1).
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                         uint32_t inBusNumber, uint32_t inNumberFrames, AudioBufferList* ioData);

} // namespace lumora
