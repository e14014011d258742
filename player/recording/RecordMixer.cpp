/*
 * Collects backing and voice PCM in two ring buffers and has one thread cut them into
 * encoder-sized blocks for the record files. Depending on backing_kind, the parts are mixed into
 * the backing file or written to separate files. The writing functions only fill the rings; run()
 * polls them and waits until both parts have a block, which keeps the parts aligned. At the end,
 * record_mixer_drain flushes the remainder, and record_mixer_destroy then stops the thread and
 * closes the muxer.
 */
#include "player/recording/RecordMixer.h"

#include "player/recording/M4aMuxer.h"
#include "player/recording/RecordFiles.h"
#include "player/recording/RingBuffer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// About 3 seconds of 16-bit stereo at 44100 Hz: 524288 / 176400 = 2.97.
constexpr uint32_t kRingBytes = 524288;
// Writers to the rings do not signal `wake`, so this is how often the thread looks for new data.
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr auto kDrainLimit = std::chrono::seconds(10);
} // namespace

struct RecordMixer {
    RingBuffer* backing_ring = nullptr;
    RingBuffer* voice_ring = nullptr;
    M4aMuxer* muxer = nullptr;
    int32_t backing_kind = 0;
    int32_t channels = 0;
    std::atomic<int32_t> paused{0};
    std::atomic<int32_t> backing_ended{0};
    std::atomic<int32_t> stop{0};
    int32_t thread_started = 0;
    std::thread thread;
    int32_t block_size = 0;
    // Holds block_size samples, not bytes: a 4096-byte block is 2048 samples, and two of them make
    // 4096.
    std::vector<int16_t> blocks; // backing block, then voice block

    std::mutex stats_lock;
    RecordLevels levels{};

    // Wakes the thread early when it waits for data and is told to stop.
    std::mutex wait_lock;
    // Used in both directions, by callers to wake the thread and by the thread to report
    // `drained`, hence notify_all.
    std::condition_variable wake;
    bool drain_asked = false;
    bool drained = false;

    void run();
    void read_backing(int16_t* backing);
    void write_tail(int16_t* backing, int16_t* voice);
    // A missing ring counts as ready, so without a backing track the voice alone sets the pace.
    bool has_block(RingBuffer* ring) const { return !ring || ring_buffer_used(ring) >= uint32_t(block_size); }
    bool has_backing_block() const { return backing_ended.load() || has_block(backing_ring); }
};

namespace {

int16_t saturate(int32_t value)
{
    // Two loud samples of 30000 and 10000 add up to 40000 and are held at 32767 instead of
    // wrapping to a negative value.
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

void account(const int16_t* block, size_t samples, double& sum, int32_t& peak)
{
    // Looks at every second sample, which in interleaved stereo is the first channel. Widening to
    // 32 bits lets the magnitude of -32768 be held as 32768.
    for (size_t i = 0; i < samples; i += 2) {
        const int32_t magnitude = std::abs(int32_t(block[i]));
        sum += magnitude;
        peak = std::max(peak, magnitude);
    }
}

} // namespace

void RecordMixer::run()
{
    const size_t samples = size_t(block_size) / 2;
    int16_t* backing = blocks.data();
    int16_t* voice = blocks.data() + samples;
    for (;;) {
        {
            std::unique_lock lock(wait_lock);
            while (!(has_backing_block() && has_block(voice_ring))) {
                // Reached only when no full pair of blocks is left, so the tail follows all of
                // them. The lock is released during the file write, and `drained` stays set, so
                // the tail is written once.
                if (drain_asked && !drained) {
                    lock.unlock();
                    write_tail(backing, voice);
                    lock.lock();
                    drained = true;
                    wake.notify_all();
                }
                // Tested only while waiting, so full blocks already in the rings are still written
                // before the thread ends.
                if (stop.load())
                    return;
                wake.wait_for(lock, kPoll);
            }
        }
        read_backing(backing);
        ring_buffer_read(voice_ring, voice, uint32_t(block_size));
        // The voice is added into the backing block and only that file is written. Levels are not
        // gathered in this mode.
        if (backing_kind == RECORD_BACKING_MIXED) {
            for (size_t i = 0; i < samples; ++i)
                backing[i] = saturate(int32_t(backing[i]) + voice[i]);
            m4a_muxer_write_music_pcm(muxer, backing, 1);
            continue;
        }
        {
            std::lock_guard lock(stats_lock);
            account(backing, samples, levels.backing_sum, levels.backing_peak);
            account(voice, samples, levels.voice_sum, levels.voice_peak);
        }
        // Without a backing ring this block is silence, which keeps the backing file as long as
        // the voice.
        m4a_muxer_write_music_pcm(muxer, backing, 1);
        m4a_muxer_write_voice_pcm(muxer, voice);
    }
}

// A block of the backing track; once it has ended, what is left of it and then silence.
void RecordMixer::read_backing(int16_t* backing)
{
    if (!backing_ring)
        return;
    // Rounds down to whole 16-bit samples: 1001 bytes left give 1000, so 500 samples are followed
    // by silence.
    const uint32_t bytes = std::min(ring_buffer_used(backing_ring), uint32_t(block_size)) & ~1u;
    ring_buffer_read(backing_ring, backing, bytes);
    std::fill(backing + bytes / 2, backing + block_size / 2, int16_t(0));
}

// The rings' rest: both parts padded with silence to the longer one. One part may hold more
// than a block (a backing track played ahead of the voice); what lies beyond a block is past
// the recording's end and is left out, and the block buffers are never overrun.
void RecordMixer::write_tail(int16_t* backing, int16_t* voice)
{
    const uint32_t rest = std::max(ring_buffer_used(backing_ring), ring_buffer_used(voice_ring));
    // Rounds down to 4 bytes, a whole stereo frame: 1030 bytes become 1028, which is 257 stereo or
    // 514 mono frames.
    const uint32_t bytes = std::min(rest, uint32_t(block_size)) & ~3u;
    if (bytes == 0 || channels <= 0)
        return;
    // Clears the previous block first, so what the shorter part does not cover is silence.
    std::fill(blocks.begin(), blocks.end(), 0);
    ring_buffer_read(backing_ring, backing, bytes);
    ring_buffer_read(voice_ring, voice, bytes);
    const int32_t frames = int32_t(bytes) / (2 * channels);
    if (backing_kind == RECORD_BACKING_MIXED) {
        for (uint32_t i = 0; i < bytes / 2; ++i)
            backing[i] = saturate(int32_t(backing[i]) + voice[i]);
        // Written straight to the record file, because m4a_muxer_write_music_pcm takes a full
        // encoder frame and the tail may be shorter.
        aac_file_write_music(frames, channels, backing, int32_t(bytes));
        return;
    }
    aac_file_write_music(frames, channels, backing, int32_t(bytes));
    aac_file_write_voice(frames, channels, voice, int32_t(bytes));
}

namespace {
std::mutex g_current_lock;
RecordMixer* g_current = nullptr;
} // namespace

RecordMixer* record_mixer_create(const char* path, const char* muxer_name, int32_t backing_kind, int32_t sample_rate,
                                 int32_t channels)
{
    auto* mixer = new RecordMixer;
    mixer->backing_kind = backing_kind;
    mixer->channels = channels;
    auto give_up = [&] {
        record_mixer_destroy(mixer);
        return nullptr;
    };
    if (!(mixer->voice_ring = ring_buffer_create(kRingBytes)))
        return give_up();
    if (backing_kind != RECORD_BACKING_NONE && !(mixer->backing_ring = ring_buffer_create(kRingBytes)))
        return give_up();
    // A mixed recording needs one stream; otherwise there are two, even without a backing track.
    const int32_t streams = backing_kind == RECORD_BACKING_MIXED ? 1 : 2;
    if (!(mixer->muxer = m4a_muxer_create(path, muxer_name, streams, sample_rate, channels, 0)))
        return give_up();
    mixer->block_size = m4a_muxer_frame_bytes(mixer->muxer);
    // A block larger than the ring could never be complete and the thread would wait for it
    // endlessly; an odd size would split a sample.
    if (mixer->block_size <= 0 || mixer->block_size % 2 || uint32_t(mixer->block_size) > kRingBytes)
        return give_up();
    mixer->blocks.assign(size_t(mixer->block_size), 0);
    // Started last, since run() uses the rings, the muxer and the blocks without checking that
    // they are set up.
    mixer->thread = std::thread([mixer] { mixer->run(); });
    mixer->thread_started = 1;
    std::lock_guard lock(g_current_lock);
    g_current = mixer;
    return mixer;
}

int32_t record_mixer_write_music(RecordMixer* mixer, const void* samples, int32_t bytes)
{
    // Pausing drops backing audio only; record_mixer_write_voice does not look at the flag.
    if (!mixer || bytes <= 0 || mixer->paused.load())
        return 0;
    return int32_t(ring_buffer_write(mixer->backing_ring, samples, uint32_t(bytes)));
}

int32_t record_mixer_write_voice(RecordMixer* mixer, const void* samples, int32_t bytes)
{
    if (!mixer || bytes <= 0)
        return 0;
    return int32_t(ring_buffer_write(mixer->voice_ring, samples, uint32_t(bytes)));
}

RecordLevels record_mixer_levels(RecordMixer* mixer)
{
    if (!mixer)
        return {};
    std::lock_guard lock(mixer->stats_lock);
    return mixer->levels;
}

void record_mixer_end_backing(RecordMixer* mixer)
{
    if (!mixer)
        return;
    // From here on run() no longer waits for backing data, so a voice that outlasts the track is
    // still written, over silence.
    mixer->backing_ended = 1;
    mixer->wake.notify_all();
}

void record_mixer_set_paused(RecordMixer* mixer, int32_t paused)
{
    if (mixer)
        mixer->paused = paused ? 1 : 0;
}

void record_mixer_drain(RecordMixer* mixer)
{
    if (!mixer || !mixer->thread_started)
        return;
    std::unique_lock lock(mixer->wait_lock);
    mixer->drain_asked = true;
    mixer->wake.notify_all();
    // Gives up after kDrainLimit, so ending a recording cannot hang on a stuck thread. A repeated
    // call returns at once because `drained` is still set.
    mixer->wake.wait_for(lock, kDrainLimit, [&] { return mixer->drained; });
}

RecordMixer* record_mixer_current()
{
    std::lock_guard lock(g_current_lock);
    // The lock covers the pointer only; the mixer must not be destroyed while the caller uses it.
    return g_current;
}

void record_mixer_destroy(RecordMixer* mixer)
{
    if (!mixer)
        return;
    {
        std::lock_guard lock(g_current_lock);
        // Unpublished before anything is torn down, and only if no newer mixer has taken its
        // place.
        if (g_current == mixer)
            g_current = nullptr;
    }
    {
        std::lock_guard lock(mixer->wait_lock);
        // Set under wait_lock so that the change cannot fall between the thread's test and its
        // wait, where the wake-up would be missed.
        mixer->stop = 1;
    }
    mixer->wake.notify_all();
    if (mixer->thread_started)
        mixer->thread.join();
    ring_buffer_free(mixer->backing_ring);
    ring_buffer_free(mixer->voice_ring);
    // Writes the trailer, so record_files_finish must have copied its packets by now.
    m4a_muxer_destroy(mixer->muxer);
    delete mixer;
}
