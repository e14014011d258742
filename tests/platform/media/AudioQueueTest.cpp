/*
 * Plays buffers through audio queues into sinks that count or record bytes, and checks what
 * arrives, when, and with which status codes. Each test sets the process-wide output route before
 * it creates a queue, primes and starts the queue, waits on the sink's byte count, disposes the
 * queue and clears the route again. The wait is what joins the test to playback: reading results
 * earlier would race with the queue. A route pairs a sink with a speed, and 0 means that nothing
 * is paced.
 */
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/AudioQueue.h"
#include "platform/media/MPMusicPlayerController.h"
#include "platform/media/NullSink.h"
#include "platform/media/WavFileSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// A caller that fills each buffer with a running byte pattern and re-enqueues it until it has
// handed out `total` buffers.
struct Feeder {
    // With a total of 4 and three buffers primed, one buffer is refilled once and the other two
    // come back unused.
    int total = 0;
    int filled = 0;
    // Wraps from 255 to 0 and is not restarted between buffers, so byte i of the whole stream is i
    // modulo 256.
    uint8_t next = 0;

    static void callback(void* user, AudioQueueRef queue, AudioQueueBufferRef buffer)
    {
        auto* self = static_cast<Feeder*>(user);
        // A buffer that comes back after the last fill is not enqueued again, which lets the queue
        // run dry.
        if (self->filled >= self->total)
            return;
        self->fill(buffer);
        AudioQueueEnqueueBuffer(queue, buffer);
    }
    void fill(AudioQueueBufferRef buffer)
    {
        auto* p = static_cast<uint8_t*>(buffer->data);
        for (uint32_t i = 0; i < buffer->capacity; ++i)
            p[i] = next++;
        buffer->byteSize = buffer->capacity;
        ++filled;
    }
};

// Plays `feeder.total` buffers of `size` bytes through a new queue on `route` and disposes it.
void play(Feeder& feeder, uint32_t size, const AudioOutputRoute& route, const std::shared_ptr<NullSink>& counter)
{
    // The counter is passed apart from the route because the route's sink may be a wrapper around
    // it, as in the WAV test.
    setAudioOutputRoute(route);
    const auto format = signed16Format(44100, 2);
    AudioQueueRef queue = nullptr;
    ASSERT_EQ(AudioQueueNewOutput(&format, &Feeder::callback, &feeder, &queue), kAudioQueueNoError);
    for (int i = 0; i < 3; ++i) {
        AudioQueueBufferRef buffer = nullptr;
        ASSERT_EQ(AudioQueueAllocateBuffer(queue, size, &buffer), kAudioQueueNoError);
        // Priming calls the callback directly, so these first fills count towards the total like
        // later ones.
        Feeder::callback(&feeder, queue, buffer);
    }
    ASSERT_EQ(AudioQueueStart(queue), kAudioQueueNoError);
    // The wait comes before the dispose so that the test ends only once every byte has been
    // counted. The ten seconds only bound a hang.
    EXPECT_TRUE(counter->waitForBytes(uint64_t(feeder.total) * size, 10s));
    EXPECT_EQ(AudioQueueDispose(queue, false), kAudioQueueNoError);
    // The route is process-wide, so leaving it set would carry this sink into the next test.
    setAudioOutputRoute({});
}

} // namespace

TEST(AudioQueue, HandsEveryEnqueuedBufferToTheSinkAndCountsWithoutWaiting)
{
    auto sink = std::make_shared<NullSink>();
    Feeder feeder{.total = 500};
    const auto start = std::chrono::steady_clock::now();
    play(feeder, 8192, {sink, 0}, sink);
    EXPECT_EQ(sink->bytes(), 500u * 8192);
    // 500 buffers are 23 s of sound at 44100 Hz stereo: unpaced, they pass in far less.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// A reset takes back what was queued before it reached the sink: the owner refills it, and only
// the refill is played.
TEST(AudioQueue, AResetHandsQueuedBuffersBackToBeFilledAgain)
{
    auto sink = std::make_shared<NullSink>();
    setAudioOutputRoute({sink, 0});
    const auto format = signed16Format(44100, 2);
    // Six fills are three to prime the queue and three to refill the buffers that the reset
    // returns.
    Feeder feeder{.total = 6};
    AudioQueueRef queue = nullptr;
    ASSERT_EQ(AudioQueueNewOutput(&format, &Feeder::callback, &feeder, &queue), kAudioQueueNoError);
    for (int i = 0; i < 3; ++i) {
        AudioQueueBufferRef buffer = nullptr;
        ASSERT_EQ(AudioQueueAllocateBuffer(queue, 100, &buffer), kAudioQueueNoError);
        Feeder::callback(&feeder, queue, buffer);
    }
    // Never started: nothing reached the sink, all three come back at once, on this thread.
    ASSERT_EQ(AudioQueueReset(queue), kAudioQueueNoError);
    // The callback ran three times inside the reset, taking the count from 3 to 6, and each call
    // enqueued its buffer again.
    EXPECT_EQ(feeder.filled, 6);
    EXPECT_EQ(sink->bytes(), 0u);
    ASSERT_EQ(AudioQueueStart(queue), kAudioQueueNoError);
    // The three refills hold 3 x 100 bytes. Had the first fills been kept too, the total would
    // reach 600.
    EXPECT_TRUE(sink->waitForBytes(300, 10s));
    EXPECT_EQ(AudioQueueDispose(queue, false), kAudioQueueNoError);
    EXPECT_EQ(sink->bytes(), 300u) << "the first fill was played after the reset";
    EXPECT_EQ(AudioQueueReset(nullptr), kAudioQueueInvalidArgument);
    setAudioOutputRoute({});
}

TEST(AudioQueue, PacesAtTheStreamRateTimesTheSpeed)
{
    auto sink = std::make_shared<NullSink>();
    Feeder feeder{.total = 22}; // 22 x 8192 bytes = 1.02 s at 44100 Hz stereo
    const auto start = std::chrono::steady_clock::now();
    // At speed 4 the first 21 buffers take 21 x 8192 / 176400 / 4 = 0.244 s, just above the 240 ms
    // bound.
    play(feeder, 8192, {sink, 4}, sink);
    // The last buffer is written once the previous ones' time has passed: at least 21/22 of
    // 1.02 s / 4.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 240ms);
}

TEST(AudioQueue, WavSinkHoldsTheBytesInOrderBehindAHeaderOfTheFormat)
{
    const auto path = (std::filesystem::temp_directory_path() / "lumora-audioqueue.wav").string();
    auto wav = std::make_shared<WavFileSink>(path);
    auto counter = std::make_shared<NullSink>();
    // The WAV sink behind a counting tee, so the test knows when everything arrived.
    struct Tee : AudioSink {
        std::shared_ptr<AudioSink> a, b;
        // In each method the WAV sink goes first. Once the counter reports the last byte, the WAV
        // sink has already been given it.
        void begin(const AudioStreamBasicDescription& f) override { a->begin(f), b->begin(f); }
        void write(const void* p, size_t n) override { a->write(p, n), b->write(p, n); }
        void end() override { a->end(), b->end(); }
    };
    auto tee = std::make_shared<Tee>();
    tee->a = wav;
    tee->b = counter;
    Feeder feeder{.total = 4};
    play(feeder, 1000, {tee, 0}, counter);

    // The file is read only after play() has disposed the queue, when the header can be checked
    // against the full length.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(file.size(), 44u + 4000);
    // Builds a little-endian value from single bytes. The top byte is widened to unsigned first,
    // since shifting an int of 128 or more left by 24 does not fit in a signed 32-bit int.
    auto u32 = [&](size_t at) { return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return file[at] | file[at + 1] << 8; };
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    // The RIFF size leaves out the 8 bytes of the tag and the size field itself: 44 + 4000 - 8 =
    // 4036.
    EXPECT_EQ(u32(4), 36u + 4000);
    EXPECT_EQ(u16(22), 2);       // channels
    EXPECT_EQ(u32(24), 44100u);  // rate
    // 44100 frames x 2 channels x 2 bytes.
    EXPECT_EQ(u32(28), 176400u); // bytes per second
    EXPECT_EQ(u16(34), 16);
    // The length of the sample data alone, 4 buffers x 1000 bytes.
    EXPECT_EQ(u32(40), 4000u);
    for (size_t i = 0; i < 4000; ++i)
        ASSERT_EQ(file[44 + i], uint8_t(i)) << i;
    std::filesystem::remove(path);
}

TEST(AudioQueue, RefusesBuffersItDidNotAllocateAndDisposeFromItsOwnCallback)
{
    // Tries to dispose the queue from inside the queue's callback and keeps the status. The object
    // must outlive the queue, which holds its address.
    struct Probe {
        OSStatus disposeStatus = 0;
        std::shared_ptr<NullSink> sink = std::make_shared<NullSink>();
        static void callback(void* user, AudioQueueRef queue, AudioQueueBufferRef)
        {
            auto* self = static_cast<Probe*>(user);
            self->disposeStatus = AudioQueueDispose(queue, true);
            // One extra byte tells the test that the callback has run. It is counted after the
            // status is stored, so the status is set by the time the wait returns.
            self->sink->write(nullptr, 1);
        }
    } probe;
    setAudioOutputRoute({probe.sink, 0});
    const auto format = signed16Format(8000, 1);
    AudioQueueRef queue = nullptr;
    ASSERT_EQ(AudioQueueNewOutput(&format, &Probe::callback, &probe, &queue), kAudioQueueNoError);
    // A buffer made on the stack belongs to no queue, so enqueuing it must be refused.
    AudioQueueBuffer foreign;
    EXPECT_EQ(AudioQueueEnqueueBuffer(queue, &foreign), kAudioQueueInvalidBuffer);

    AudioQueueBufferRef buffer = nullptr;
    ASSERT_EQ(AudioQueueAllocateBuffer(queue, 16, &buffer), kAudioQueueNoError);
    buffer->byteSize = 16;
    ASSERT_EQ(AudioQueueEnqueueBuffer(queue, buffer), kAudioQueueNoError);
    ASSERT_EQ(AudioQueueStart(queue), kAudioQueueNoError);
    // 16 bytes from the buffer plus the callback's one.
    ASSERT_TRUE(probe.sink->waitForBytes(17, 5s));
    EXPECT_EQ(probe.disposeStatus, kAudioQueueBusy);
    // The refused dispose left the queue usable, and the same call succeeds from outside the
    // callback.
    EXPECT_EQ(AudioQueueDispose(queue, true), kAudioQueueNoError);
    setAudioOutputRoute({});
}

TEST(AudioQueue, PlaysAtTheProcessVolumeAndLeavesTheCallersSamplesAlone)
{
    // Keeps the samples of the latest write only, so a case compares equal only if its 12 bytes
    // arrive in one write.
    struct Recorder : NullSink {
        std::vector<int16_t> heard;
        void write(const void* p, size_t n) override
        {
            const auto* s = static_cast<const int16_t*>(p);
            heard.assign(s, s + n / 2);
            // Counted after the copy, so whoever waits for the bytes finds the samples already
            // stored.
            NullSink::write(p, n);
        }
    };
    struct Once {
        // Does nothing with the returned buffer, so it is played once and its memory can still be
        // inspected.
        static void callback(void*, AudioQueueRef, AudioQueueBufferRef) {}
    };
    const std::vector<int16_t> samples = {1000, -1000, 32767, -32768, 3, 0};
    struct Case {
        float volume;
        std::vector<int16_t> heard;
    };
    // At half volume 32767 becomes 16383.5 and is heard as 16384, and 3 becomes 1.5 and is heard
    // as 2: results are rounded, not cut off. At full volume the samples pass unchanged.
    const Case cases[] = {
        {1.0f, samples},
        {0.5f, {500, -500, 16384, -16384, 2, 0}},
        {0.0f, {0, 0, 0, 0, 0, 0}},
    };
    auto& music = MPMusicPlayerController::applicationMusicPlayer();
    for (const auto& c : cases) {
        music.setVolume(c.volume);
        // A new sink for each case starts the byte count at zero, so the wait cannot be satisfied
        // by an earlier case.
        auto sink = std::make_shared<Recorder>();
        setAudioOutputRoute({sink, 0});
        const auto format = signed16Format(8000, 2);
        AudioQueueRef queue = nullptr;
        ASSERT_EQ(AudioQueueNewOutput(&format, &Once::callback, nullptr, &queue), kAudioQueueNoError);
        AudioQueueBufferRef buffer = nullptr;
        ASSERT_EQ(AudioQueueAllocateBuffer(queue, 12, &buffer), kAudioQueueNoError);
        std::memcpy(buffer->data, samples.data(), 12);
        buffer->byteSize = 12;
        ASSERT_EQ(AudioQueueEnqueueBuffer(queue, buffer), kAudioQueueNoError);
        ASSERT_EQ(AudioQueueStart(queue), kAudioQueueNoError);
        ASSERT_TRUE(sink->waitForBytes(12, 5s));
        // The volume must be applied to a copy. Scaling in place would make a caller that enqueues
        // the same data again hear it quieter each time.
        EXPECT_EQ(std::memcmp(buffer->data, samples.data(), 12), 0) << "the caller refills what it gave";
        EXPECT_EQ(AudioQueueDispose(queue, true), kAudioQueueNoError);
        EXPECT_EQ(sink->heard, c.heard) << "volume " << c.volume;
    }
    // The volume belongs to the whole process, so full volume is restored for the tests that
    // follow.
    music.setVolume(1);
    setAudioOutputRoute({});
}
