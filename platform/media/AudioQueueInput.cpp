/*
 * Records signed 16-bit PCM into buffers lent by the caller and returns them through a callback.
 * Enqueued buffers wait in `enqueued`; each CaptureThread tick runs captureOnce(), which takes the
 * front one, fills it from the route's microphone, meters it if asked and calls back. The mutex
 * guards the buffer store, the waiting list and the metering state, and is not held during a read
 * or a callback, so the callback can enqueue again. At least one buffer must be allocated before
 * the first start, which derives the tick length from it.
 */
#include "platform/media/AudioQueueInput.h"

#include "platform/media/AudioInputRoute.h"
#include "platform/media/AudioSource.h"
#include "platform/media/CaptureThread.h"
#include "platform/media/QueueBufferStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace lumora {

struct AudioInputQueue {
    AudioStreamBasicDescription format;
    AudioQueueInputCallback callback = nullptr;
    void* userData = nullptr;

    std::mutex mutex;
    QueueBufferStore buffers;
    std::deque<AudioQueueBuffer*> enqueued;
    bool metering = false;
    std::vector<AudioQueueLevelMeterState> levels;
    std::vector<uint8_t> spill; // capture that found no buffer
    // Frames delivered so far, which is the start time of the next buffer. Only the capture thread
    // advances it, and no start, pause or stop resets it.
    double sampleTime = 0;

    AudioInputRoute route;
    std::unique_ptr<CaptureThread> thread;

    bool owns(const AudioQueueBuffer* buffer) const
    {
        return buffers.owns(buffer);
    }
    bool captureOnce();
    void meter(const AudioQueueBuffer& buffer);
};

namespace {

// Converts a level in sample units to dB against 32768, floored at -120: 16384 gives 20 *
// log10(0.5), about -6 dB, and level 0 gives the floor without taking a logarithm.
float decibels(double level)
{
    return level > 0 ? float(std::max(-120.0, 20.0 * std::log10(level / 32768.0))) : -120.0f;
}

} // namespace

// Works out RMS and peak into a local vector and locks only to swap it in, so
// AudioQueueGetProperty sees the levels of one whole buffer.
void AudioInputQueue::meter(const AudioQueueBuffer& buffer)
{
    const uint32_t channels = format.mChannelsPerFrame;
    const auto* samples = static_cast<const int16_t*>(buffer.data);
    const size_t frames = buffer.byteSize / format.mBytesPerFrame;
    std::vector<AudioQueueLevelMeterState> out(channels);
    for (uint32_t c = 0; c < channels; ++c) {
        double squares = 0;
        int peak = 0;
        for (size_t f = 0; f < frames; ++f) {
            const int s = samples[f * channels + c];
            squares += double(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        out[c] = {decibels(frames ? std::sqrt(squares / frames) : 0), decibels(peak)};
    }
    std::lock_guard lock(mutex);
    levels = std::move(out);
}

// Returns false when the source gave less than asked, upon which CaptureThread idles until the
// next start.
bool AudioInputQueue::captureOnce()
{
    AudioQueueBuffer* buffer = nullptr;
    {
        std::lock_guard lock(mutex);
        if (!enqueued.empty()) {
            buffer = enqueued.front();
            enqueued.pop_front();
        }
    }
    const size_t frameBytes = format.mBytesPerFrame;
    // Whole frames only: a 4098-byte buffer at 4 bytes per frame asks for 4096. With no buffer
    // waiting, the read goes to `spill`, so the microphone still advances with the clock.
    size_t wanted = buffer ? buffer->capacity / frameBytes * frameBytes : spill.size();
    void* into = buffer ? buffer->data : spill.data();
    const size_t got = route.microphone ? route.microphone->read(into, wanted, format) : wanted;
    if (!route.microphone)
        std::memset(into, 0, wanted);
    if (!buffer)
        return got == wanted;
    if (got == 0) { // a dry source keeps the buffer for when capture resumes
        std::lock_guard lock(mutex);
        // Back at the front, so that the buffers keep the order in which they were enqueued.
        enqueued.push_front(buffer);
        return false;
    }
    buffer->byteSize = uint32_t(got);
    bool meteringOn;
    {
        std::lock_guard lock(mutex);
        meteringOn = metering;
    }
    if (meteringOn)
        meter(*buffer);
    const AudioTimeStamp stamp{sampleTime};
    sampleTime += double(got / frameBytes);
    // isSigned16Interleaved does not check mBytesPerPacket, so 0 can arrive here; it reports 0
    // packets instead of dividing.
    const uint32_t packets = format.mBytesPerPacket ? uint32_t(got / format.mBytesPerPacket) : 0;
    callback(userData, this, buffer, &stamp, packets, nullptr);
    return got == wanted;
}

OSStatus AudioQueueNewInput(const AudioStreamBasicDescription* format, AudioQueueInputCallback callback, void* userData,
                            void*, const char*, uint32_t, AudioInputQueueRef* outQueue)
{
    // The format check also guarantees an mBytesPerFrame of at least 2, which the later divisions
    // rely on.
    if (!format || !callback || !outQueue || !isSigned16Interleaved(*format))
        return kAudioQueueInvalidArgument;
    auto* queue = new AudioInputQueue;
    queue->format = *format;
    queue->callback = callback;
    queue->userData = userData;
    *outQueue = queue;
    return kAudioQueueNoError;
}

OSStatus AudioQueueAllocateBuffer(AudioInputQueueRef queue, uint32_t capacity, AudioQueueBufferRef* outBuffer)
{
    if (!queue || !outBuffer || capacity == 0)
        return kAudioQueueInvalidArgument;
    std::lock_guard lock(queue->mutex);
    *outBuffer = queue->buffers.allocate(capacity);
    return kAudioQueueNoError;
}

OSStatus AudioQueueFreeBuffer(AudioInputQueueRef queue, AudioQueueBufferRef buffer)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    std::lock_guard lock(queue->mutex);
    if (std::find(queue->enqueued.begin(), queue->enqueued.end(), buffer) != queue->enqueued.end())
        return kAudioQueueBusy;
    return queue->buffers.release(buffer) ? kAudioQueueNoError : kAudioQueueInvalidBuffer;
}

OSStatus AudioQueueEnqueueBuffer(AudioInputQueueRef queue, AudioQueueBufferRef buffer, uint32_t, const void*)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    std::lock_guard lock(queue->mutex);
    // A buffer smaller than one frame is refused because captureOnce() would ask for 0 bytes and
    // take the result for a dry source. One already waiting is refused so that it is not listed
    // twice.
    if (!queue->owns(buffer) || buffer->capacity < queue->format.mBytesPerFrame ||
        std::find(queue->enqueued.begin(), queue->enqueued.end(), buffer) != queue->enqueued.end())
        return kAudioQueueInvalidBuffer;
    queue->enqueued.push_back(buffer);
    return kAudioQueueNoError;
}

OSStatus AudioQueueStart(AudioInputQueueRef queue, const AudioTimeStamp*)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    // The first start fixes route, spill and tick length; later ones only restart the thread's
    // clock. A first buffer of 8192 bytes at 4 bytes per frame gives 2048 frames, a tick about
    // every 46 ms at 44100 Hz and speed 1.
    if (!queue->thread) {
        uint32_t capacity;
        {
            std::lock_guard lock(queue->mutex);
            if (queue->buffers.empty())
                return kAudioQueueInvalidBuffer;
            capacity = queue->buffers.firstCapacity();
        }
        const uint32_t frames = std::max<uint32_t>(1, capacity / queue->format.mBytesPerFrame);
        queue->spill.assign(size_t(frames) * queue->format.mBytesPerFrame, 0);
        queue->route = audioInputRoute();
        queue->thread = std::make_unique<CaptureThread>(queue->format.mSampleRate, frames, queue->route.speed,
                                                        [queue] { return queue->captureOnce(); });
    }
    queue->thread->start();
    return kAudioQueueNoError;
}

OSStatus AudioQueuePause(AudioInputQueueRef queue)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    if (queue->thread)
        queue->thread->stop();
    return kAudioQueueNoError;
}

OSStatus AudioQueueStop(AudioInputQueueRef queue, bool)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    if (queue->thread)
        queue->thread->stop();
    std::deque<AudioQueueBuffer*> returned;
    {
        std::lock_guard lock(queue->mutex);
        // Swapped out under the mutex but called back after its release: a callback that enqueues
        // its buffer again puts it on the new list, so the loop below still ends.
        returned.swap(queue->enqueued);
    }
    for (AudioQueueBuffer* buffer : returned) {
        buffer->byteSize = 0;
        queue->callback(queue->userData, queue, buffer, nullptr, 0, nullptr);
    }
    return kAudioQueueNoError;
}

OSStatus AudioQueueDispose(AudioInputQueueRef queue, bool)
{
    if (!queue)
        return kAudioQueueInvalidArgument;
    // Joins the thread first, since its tick holds the bare queue pointer. Buffers still enqueued
    // get no callback here, unlike in AudioQueueStop.
    queue->thread.reset();
    delete queue;
    return kAudioQueueNoError;
}

OSStatus AudioQueueSetProperty(AudioInputQueueRef queue, uint32_t property, const void* data, uint32_t size)
{
    if (!queue || !data)
        return kAudioQueueInvalidArgument;
    if (property != kAudioQueueProperty_EnableLevelMetering || size != sizeof(uint32_t))
        return kAudioQueueInvalidArgument;
    std::lock_guard lock(queue->mutex);
    queue->metering = *static_cast<const uint32_t*>(data) != 0;
    // Switching metering on or off resets each channel to the floor, so a read before the next
    // metered buffer does not find old levels.
    queue->levels.assign(queue->format.mChannelsPerFrame, {-120.0f, -120.0f});
    return kAudioQueueNoError;
}

OSStatus AudioQueueGetProperty(AudioInputQueueRef queue, uint32_t property, void* data, uint32_t* ioSize)
{
    if (!queue || !data || !ioSize || property != kAudioQueueProperty_CurrentLevelMeterDB)
        return kAudioQueueInvalidArgument;
    std::lock_guard lock(queue->mutex);
    if (!queue->metering)
        return kAudioQueueInvalidArgument;
    // Whole entries only: with two channels and 12 bytes of room, 12 / 8 gives one entry, and
    // *ioSize becomes 8.
    const uint32_t count = std::min<uint32_t>(uint32_t(queue->levels.size()), *ioSize / sizeof(AudioQueueLevelMeterState));
    std::memcpy(data, queue->levels.data(), count * sizeof(AudioQueueLevelMeterState));
    *ioSize = count * sizeof(AudioQueueLevelMeterState);
    return kAudioQueueNoError;
}

} // namespace lumora
