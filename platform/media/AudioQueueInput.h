#pragma once
#include "platform/media/AudioQueue.h"
#include "platform/media/AudioStreamBasicDescription.h"

#include <cstdint>

namespace lumora {

// The audio queue input: while started, a capture thread fills the oldest enqueued buffer
// from the input route's microphone, one buffer's worth at a time at the stream's rate, and
// hands it to the input callback on that thread (which usually enqueues it again). Capture
// that finds no enqueued buffer is lost, as on a device. With level metering on, the queue
// keeps the levels of the last buffer per channel.

struct AudioInputQueue;
using AudioInputQueueRef = AudioInputQueue*;

using AudioQueueInputCallback = void (*)(void* userData, AudioInputQueueRef queue, AudioQueueBufferRef buffer,
                                         const AudioTimeStamp* startTime, uint32_t packets, const void* packetDescs);

enum : uint32_t {
    kAudioQueueProperty_EnableLevelMetering = fourCC("aqme"),
    kAudioQueueProperty_CurrentLevelMeterDB = fourCC("aqmd"),
};

struct AudioQueueLevelMeterState {
    float mAveragePower = 0; // dB of the RMS level against full scale
    float mPeakPower = 0;    // dB of the largest magnitude
};

// `runLoop` and `runLoopMode` are accepted for the caller's shape: callbacks always come on
// the queue's own thread.
OSStatus AudioQueueNewInput(const AudioStreamBasicDescription* format, AudioQueueInputCallback callback, void* userData,
                            void* runLoop, const char* runLoopMode, uint32_t flags, AudioInputQueueRef* outQueue);
OSStatus AudioQueueAllocateBuffer(AudioInputQueueRef queue, uint32_t capacity, AudioQueueBufferRef* outBuffer);
OSStatus AudioQueueFreeBuffer(AudioInputQueueRef queue, AudioQueueBufferRef buffer);
OSStatus AudioQueueEnqueueBuffer(AudioInputQueueRef queue, AudioQueueBufferRef buffer, uint32_t packetDescs,
                                 const void* descs);
OSStatus AudioQueueStart(AudioInputQueueRef queue, const AudioTimeStamp* startTime);
OSStatus AudioQueuePause(AudioInputQueueRef queue);
// Capture stops; enqueued buffers are given back empty (byte size 0) through the callback.
OSStatus AudioQueueStop(AudioInputQueueRef queue, bool immediate);
// Not from the queue's own callback (kAudioQueueBusy).
OSStatus AudioQueueDispose(AudioInputQueueRef queue, bool immediate);
OSStatus AudioQueueSetProperty(AudioInputQueueRef queue, uint32_t property, const void* data, uint32_t size);
// The level meter: one AudioQueueLevelMeterState per channel; *ioSize is the room given and
// becomes the bytes written.
OSStatus AudioQueueGetProperty(AudioInputQueueRef queue, uint32_t property, void* data, uint32_t* ioSize);

} // namespace lumora
