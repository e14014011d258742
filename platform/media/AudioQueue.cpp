/*
 * Plays enqueued buffers on one thread per queue: it takes the oldest, writes it to the sink at
 * the system volume, waits until the frames handed out are due, then returns the buffer through
 * the callback, which may refill and enqueue it. One mutex guards the flags, the list and the
 * pacing, and is released around sink writes and callbacks. The first start creates the thread,
 * pause and stop only hold it, and dispose joins it before freeing the queue.
 */
#include "platform/media/AudioQueue.h"

#include "platform/media/AudioOutputRoute.h"
#include "platform/media/AudioSink.h"
#include "platform/media/MPMusicPlayerController.h"
#include "platform/media/QueueBufferStore.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumora {

using SteadyClock = std::chrono::steady_clock;

struct AudioQueue {
    AudioStreamBasicDescription format;
    AudioQueueOutputCallback callback = nullptr;
    void* userData = nullptr;
    AudioOutputRoute route;

    std::mutex mutex;
    std::condition_variable wake;
    QueueBufferStore buffers;
    // The buffer being played has already left this list, so a reset does not return it.
    std::deque<AudioQueueBuffer*> enqueued;
    bool running = false;
    bool disposed = false;
    bool sinkBegun = false;
    std::vector<uint8_t> scaled; // pull thread only
    std::thread thread;

    // Pacing: frames handed out since `epoch`, the moment of the last start.
    SteadyClock::time_point epoch;
    uint64_t framesSinceEpoch = 0;

    void pull();
    SteadyClock::time_point dueTime() const;
    bool owns(const AudioQueueBuffer* buffer) const;
};

SteadyClock::time_point AudioQueue::dueTime() const
{
    // At 44100 Hz and speed 2, 88200 frames are due 1 s after the epoch. Speed 0 would divide by
    // zero, so pull() asks only when it is positive. Counting from the epoch keeps rounding errors
    // from adding up.
    const double seconds = double(framesSinceEpoch) / format.mSampleRate / route.speed;
    return epoch + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

bool AudioQueue::owns(const AudioQueueBuffer* buffer) const
{
    return buffers.owns(buffer);
}

void AudioQueue::pull()
{
    std::unique_lock lock(mutex);
    for (;;) {
        // Disposal ends the wait even when the queue is paused or empty; otherwise the join in
        // dispose would hang.
        wake.wait(lock, [&] { return disposed || (running && !enqueued.empty()); });
        if (disposed)
            return;
        AudioQueueBuffer* buffer = enqueued.front();
        enqueued.pop_front();
        const bool begin = !sinkBegun;
        sinkBegun = true;

        // Other threads can enqueue or pause while the sink is busy.
        lock.unlock();
        if (begin)
            route.sink->begin(format);
        route.sink->write(atSystemVolume(format, buffer->data, buffer->byteSize, scaled), buffer->byteSize);
        lock.lock();

        // 8192 bytes at 4 bytes a frame add 2048 frames. A start during the write has zeroed the
        // count, so this buffer then counts towards the new epoch.
        framesSinceEpoch += buffer->byteSize / std::max<uint32_t>(1, format.mBytesPerFrame);
        if (route.speed > 0)
            wake.wait_until(lock, dueTime(), [&] { return disposed || !running; });
        // A paused queue hands nothing back: the refill would pull sound the pause must keep.
        wake.wait(lock, [&] { return disposed || running; });
        if (disposed)
            return;

        // A callback that enqueues takes this same mutex and would deadlock if it were still held.
        lock.unlock();
        callback(userData, this, buffer);
        lock.lock();
    }
}

OSStatus AudioQueueNewOutput(const AudioStreamBasicDescription* format, AudioQueueOutputCallback callback,
                             void* userData, AudioQueueRef* outQueue)
{
    if (!format || !callback || !outQueue || format->mSampleRate <= 0 || format->mBytesPerFrame == 0)
        return kAudioQueueInvalidArgument;
    auto* queue = new AudioQueue;
    queue->format = *format;
    queue->callback = callback;
    queue->userData = userData;
    // Fixed here for the queue's life; a later setAudioOutputRoute() reaches new queues only.
    queue->route = audioOutputRoute();
    *outQueue = queue;
    return kAudioQueueNoError;
}

OSStatus AudioQueueAllocateBuffer(AudioQueueRef queue, uint32_t capacity, AudioQueueBufferRef* outBuffer)
{
    if (!queue || !outBuffer || capacity == 0)
        return kAudioQueueInvalidArgument;
    std::lock_guard lock(queue->mutex);
    *outBuffer = queue->buffers.allocate(capacity);
    return kAudioQueueNoError;
}

OSStatus AudioQueueEnqueueBuffer(AudioQueueRef queue, AudioQueueBufferRef buffer)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    {
        std::lock_guard lock(queue->mutex);
        // Ownership is tested first, so the sizes are read only from a buffer of this queue.
        if (!queue->owns(buffer) || buffer->byteSize > buffer->capacity)
            return kAudioQueueInvalidBuffer;
        queue->enqueued.push_back(buffer);
    }
    queue->wake.notify_all();
    return kAudioQueueNoError;
}

OSStatus AudioQueueStart(AudioQueueRef queue)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    {
        std::lock_guard lock(queue->mutex);
        queue->running = true;
        // Without a new epoch, a 10 s pause would count as time played, and the next 10 s of sound
        // would be handed out without waiting.
        queue->epoch = SteadyClock::now();
        queue->framesSinceEpoch = 0;
        // The thread survives a pause and stays joinable, so later starts reuse it.
        if (!queue->thread.joinable())
            queue->thread = std::thread([queue] { queue->pull(); });
    }
    queue->wake.notify_all();
    return kAudioQueueNoError;
}

OSStatus AudioQueuePause(AudioQueueRef queue)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    {
        std::lock_guard lock(queue->mutex);
        queue->running = false;
    }
    queue->wake.notify_all();
    return kAudioQueueNoError;
}

OSStatus AudioQueueStop(AudioQueueRef queue, bool)
{
    // Buffers not yet played stay enqueued, and a later start goes on with them.
    return AudioQueuePause(queue);
}

OSStatus AudioQueueFlush(AudioQueueRef queue)
{
    return queue ? kAudioQueueNoError : kAudioQueueInvalidArgument;
}

OSStatus AudioQueueReset(AudioQueueRef queue)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    std::deque<AudioQueueBuffer*> taken;
    {
        std::lock_guard lock(queue->mutex);
        // Emptied under the lock but returned outside it, on the caller's thread. A buffer the
        // callback enqueues again joins the new list and is not returned twice by this loop.
        taken.swap(queue->enqueued);
    }
    for (AudioQueueBuffer* buffer : taken)
        queue->callback(queue->userData, queue, buffer);
    return kAudioQueueNoError;
}

OSStatus AudioQueueDispose(AudioQueueRef queue, bool)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    // A callback runs on the pull thread, which cannot join itself; the queue is left untouched
    // for another thread to dispose of.
    if (queue->thread.joinable() && queue->thread.get_id() == std::this_thread::get_id())
        return kAudioQueueBusy;
    {
        std::lock_guard lock(queue->mutex);
        // Set under the mutex so that the pull thread cannot miss the wake-up between testing the
        // flag and going to sleep.
        queue->disposed = true;
    }
    queue->wake.notify_all();
    if (queue->thread.joinable())
        queue->thread.join();
    // After the join no write can be in progress, so end() comes last, and only if a buffer
    // reached the sink.
    if (queue->sinkBegun)
        queue->route.sink->end();
    delete queue;
    return kAudioQueueNoError;
}

} // namespace lumora
