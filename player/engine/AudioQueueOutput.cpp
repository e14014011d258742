/*
 * Plays a renderer's PCM through a platform audio queue. Start allocates and fills the buffers;
 * after that the queue's callback refills each one it returns by pulling from the renderer and
 * enqueuing it again. The callback and the control calls that refill share one lock, which also
 * covers the stopping flag that ends the cycle before destruction.
 */
#include "player/engine/AudioQueueOutput.h"

#include "player/engine/AudioRenderer.h"
#include "platform/media/AudioQueue.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

using namespace lumora;

namespace {
constexpr uint32_t kBufferSize = 8192;
} // namespace

struct AudioQueueOutput {
    AudioQueueRef queue = nullptr;
    AudioStreamBasicDescription format;
    AudioQueueBufferRef buffers[kAudioQueueOutputBuffers] = {};
    bool stopping = false;
    std::mutex lock; // the fill callback against destruction
    // Not owned. It is pulled from until stopping is set, so it must outlive this output.
    AudioRenderer* renderer = nullptr;
};

void os_status_check(int32_t status, const char* message)
{
    if (status == 0)
        return;
    const uint32_t code = uint32_t(status);
    char text[16];
    // Many status codes are four packed characters: 0x666D743F prints as 'fmt?'. A code with an
    // unprintable byte, such as -50, prints as a number.
    const char c[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    if (std::isprint(uint8_t(c[0])) && std::isprint(uint8_t(c[1])) && std::isprint(uint8_t(c[2])) &&
        std::isprint(uint8_t(c[3])))
        std::snprintf(text, sizeof text, "'%c%c%c%c'", c[0], c[1], c[2], c[3]);
    else
        std::snprintf(text, sizeof text, "%d", int(status));
    std::fprintf(stderr, "Error: %s (%s)\n", message, text);
}

namespace {

// Caller holds the output's lock.
void fill(AudioQueueOutput* output, AudioQueueRef queue, AudioQueueBufferRef buffer)
{
    // Returning without enqueuing takes the buffer out of circulation and leaves the renderer
    // untouched.
    if (output->stopping)
        return;
    const int32_t got = audio_renderer_pull(output->renderer, static_cast<uint8_t*>(buffer->data),
                                            int32_t(buffer->capacity));
    // A full buffer of silence is queued rather than nothing, because a buffer that is not
    // enqueued would not come back through the callback.
    if (got <= 0) {
        std::printf("no data for liveplayer\n");
        std::memset(buffer->data, 0, buffer->capacity);
        buffer->byteSize = buffer->capacity;
    } else {
        buffer->byteSize = uint32_t(got);
    }
    os_status_check(AudioQueueEnqueueBuffer(queue, buffer), "AudioQueueEnqueueBuffer error!");
}

void audio_queue_output_fill(void* user, AudioQueueRef queue, AudioQueueBufferRef buffer)
{
    auto* output = static_cast<AudioQueueOutput*>(user);
    std::lock_guard guard(output->lock);
    fill(output, queue, buffer);
}

void fill_all(AudioQueueOutput* output)
{
    // Taken once for the whole round; fill does not lock by itself, since a std::mutex cannot be
    // locked twice by the same thread.
    std::lock_guard guard(output->lock);
    for (AudioQueueBufferRef buffer : output->buffers)
        if (buffer)
            fill(output, output->queue, buffer);
}

} // namespace

AudioQueueOutput* audio_queue_output_create(AudioRenderer* renderer, int32_t rate, int32_t channels)
{
    auto* output = new AudioQueueOutput;
    output->renderer = renderer;
    output->format = signed16Format(rate, uint32_t(channels));
    // The output is passed as the callback's user pointer, so it has to stay at this address for
    // as long as the queue lives.
    const OSStatus status = AudioQueueNewOutput(&output->format, audio_queue_output_fill, output, &output->queue);
    os_status_check(status, "AudioQueueNewOutput failed");
    if (status != 0) {
        delete output;
        return nullptr;
    }
    return output;
}

void audio_queue_output_start(AudioQueueOutput* output)
{
    if (!output)
        return;
    // Buffers from an earlier start are kept. A slot still null after a failed allocation is
    // skipped by fill_all.
    for (AudioQueueBufferRef& buffer : output->buffers)
        if (!buffer)
            os_status_check(AudioQueueAllocateBuffer(output->queue, kBufferSize, &buffer),
                            "AudioQueueAllocateBuffer failed");
    // Filled before the start so that the queue has something to play at once.
    fill_all(output);
    os_status_check(AudioQueueStart(output->queue), "AudioQueueStart failed");
}

void audio_queue_output_pause(AudioQueueOutput* output)
{
    if (output)
        os_status_check(AudioQueuePause(output->queue), "AudioQueuePause failed");
}

void audio_queue_output_resume(AudioQueueOutput* output)
{
    if (!output)
        return;
    // A start that fails is tried once more after a flush and a refill; a second failure is only
    // printed.
    const OSStatus status = AudioQueueStart(output->queue);
    os_status_check(status, "AudioQueueStart failed");
    if (status == 0)
        return;
    AudioQueueFlush(output->queue);
    fill_all(output);
    os_status_check(AudioQueueStart(output->queue), "AudioQueueStart failed again");
}

void audio_queue_output_reset(AudioQueueOutput* output)
{
    if (output)
        os_status_check(AudioQueueReset(output->queue), "AudioQueueReset failed");
}

void audio_queue_output_destroy(AudioQueueOutput* output)
{
    if (!output)
        return;
    AudioQueueFlush(output->queue);
    {
        // Waiting for the lock lets a fill in progress finish. Later callbacks see stopping and
        // return before they reach the renderer.
        std::lock_guard guard(output->lock);
        output->stopping = true;
        AudioQueuePause(output->queue);
        AudioQueueStop(output->queue, false);
    }
    // Dispose ends the queue's thread (and frees its buffers) before the output goes.
    AudioQueueDispose(output->queue, false);
    delete output;
}
