#pragma once
#include "platform/media/AudioStreamBasicDescription.h"

#include <cstdint>

namespace lumora {

// The audio queue output that the engine plays through: the caller allocates buffers, fills
// and enqueues them; a pull thread of the queue hands each enqueued buffer to the route's sink
// at the stream's rate (AudioOutputRoute), then gives it back through the output callback on
// that thread, where the caller refills and enqueues it again.

enum : OSStatus {
    kAudioQueueNoError = 0,
    kAudioQueueInvalidArgument = OSStatus(fourCC("parm")),
    kAudioQueueInvalidBuffer = OSStatus(fourCC("bufr")),
    kAudioQueueBusy = OSStatus(fourCC("busy")),
};

struct AudioQueue;
using AudioQueueRef = AudioQueue*;

struct AudioQueueBuffer {
    uint32_t capacity = 0;
    void* data = nullptr;
    uint32_t byteSize = 0; // bytes to play, set by the caller before enqueueing
};
using AudioQueueBufferRef = AudioQueueBuffer*;

using AudioQueueOutputCallback = void (*)(void* userData, AudioQueueRef queue, AudioQueueBufferRef buffer);

OSStatus AudioQueueNewOutput(const AudioStreamBasicDescription* format, AudioQueueOutputCallback callback,
                             void* userData, AudioQueueRef* outQueue);
OSStatus AudioQueueAllocateBuffer(AudioQueueRef queue, uint32_t capacity, AudioQueueBufferRef* outBuffer);
OSStatus AudioQueueEnqueueBuffer(AudioQueueRef queue, AudioQueueBufferRef buffer);
// Starts or resumes the pull thread; the rate is measured afresh from here.
OSStatus AudioQueueStart(AudioQueueRef queue);
OSStatus AudioQueuePause(AudioQueueRef queue);
// Stops pulling; enqueued buffers stay. `immediate` is accepted for the caller's shape only:
// the stand-in has no device latency to play out.
OSStatus AudioQueueStop(AudioQueueRef queue, bool immediate);
// Enqueued buffers are played in order anyway; nothing is held back to push out.
OSStatus AudioQueueFlush(AudioQueueRef queue);
// Takes back every enqueued buffer that has not reached the sink and hands each to the output
// callback, on the caller's thread, in order: sound queued for one place in the stream is not
// played after a jump to another. A buffer already at the sink comes back as usual.
OSStatus AudioQueueReset(AudioQueueRef queue);
// Ends the pull thread (waiting for a callback in progress), ends the sink and frees the queue
// and its buffers. Not from the queue's own callback (kAudioQueueBusy).
OSStatus AudioQueueDispose(AudioQueueRef queue, bool immediate);

} // namespace lumora
