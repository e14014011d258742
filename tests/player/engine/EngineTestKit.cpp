/*
 * Runs a player controller against test outputs and measures what it delivered. Events enter a
 * mutex-guarded log through a static callback, and tests block on that log. Sound ends up in a WAV
 * file or in memory; both become a Pcm, from which silent runs are removed before a tone's length
 * and frequency are taken. Amplitudes are measured on the untouched Pcm, because their time range
 * refers to the original positions.
 */
#include "tests/player/engine/EngineTestKit.h"

#include "player/engine/StreamDecoder.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/AudioStreamBasicDescription.h"
#include "platform/media/WavFileSink.h"
#include "tests/testkit/ToneAmplitude.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace lumora::test {

void EventLog::callback(PlayerController* controller, int code, int a, int)
{
    auto* log = static_cast<EventLog*>(player_controller_user_data(controller));
    {
        // The lock ends before the notification, so a woken waiter can take the mutex at once.
        std::lock_guard lock(log->m_mutex);
        log->m_events.push_back({code, a});
    }
    log->m_changed.notify_all();
}

bool EventLog::waitFor(int code, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The condition searches the whole history, so an event that came before the wait counts, and
    // waiting twice for one code returns at once the second time. A timeout gives false.
    return m_changed.wait_for(lock, timeout, [&] {
        return std::any_of(m_events.begin(), m_events.end(), [&](const Event& e) { return e.code == code; });
    });
}

std::vector<EventLog::Event> EventLog::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

bool EventLog::has(int code) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_events.begin(), m_events.end(), [&](const Event& e) { return e.code == code; });
}

TestPlayer::TestPlayer(double speed)
{
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep parallel tests apart, but two players alive in one test
    // would share this file.
    wav = (std::filesystem::temp_directory_path() /
           ("lumora-" + std::string(test->name()) + "-" + std::to_string(getpid()) + ".wav"))
              .string();
    // The route is set before the controller exists, so nothing it plays can go to another output.
    setAudioOutputRoute({std::make_shared<WavFileSink>(wav), speed});
    controller = player_controller_create(EventLog::callback);
    // Must come before any open, since the callback casts the user data to the log without a
    // check.
    player_controller_set_user_data(controller, &log);
    // The tests measure what the pipeline delivers; noise suppression would reshape a tone.
    player_controller_set_denoise(controller, 0);
}

TestPlayer::~TestPlayer()
{
    // The controller goes first, while the log and the output it reports and plays to still exist.
    // The route is reset next, and only then is the file removed.
    player_controller_destroy(controller);
    setAudioOutputRoute({});
    std::filesystem::remove(wav);
}

bool TestPlayer::play(const std::string& url)
{
    player_controller_open_url(controller, url.c_str());
    // Only the opened event ends this wait early; an open that reports an error instead returns
    // false after the default 10 s.
    if (!log.waitFor(PLAYER_EVENT_OPENED))
        return false;
    player_controller_play(controller);
    return true;
}

bool waitForStatus(PlayerController* controller, int status, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (player_controller_status(controller) != status && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Read once more after the loop, so a status reached right at the deadline still counts.
    return player_controller_status(controller) == status;
}

void CaptureSink::begin(const AudioStreamBasicDescription& format)
{
    std::lock_guard lock(m_pcmMutex);
    m_pcm.rate = int(format.mSampleRate);
    m_pcm.channels = int(format.mChannelsPerFrame);
}

void CaptureSink::write(const void* bytes, size_t size)
{
    {
        std::lock_guard lock(m_pcmMutex);
        const auto* samples = static_cast<const int16_t*>(bytes);
        m_pcm.samples.insert(m_pcm.samples.end(), samples, samples + size / 2);
    }
    // Called outside the lock, so pcm() has to wait only for the append and not for the base
    // class.
    NullSink::write(bytes, size);
}

Pcm CaptureSink::pcm() const
{
    std::lock_guard lock(m_pcmMutex);
    return m_pcm;
}

Pcm readWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    Pcm pcm;
    // 44 bytes is the size of a plain WAV header. A missing, short or foreign file gives an empty
    // Pcm with rate 0, which measureTone answers with a zero tone.
    if (file.size() < 44 || std::memcmp(file.data(), "RIFF", 4) != 0)
        return pcm;
    pcm.channels = file[22] | file[23] << 8;
    // Little-endian: 44100 is stored as 44 AC 00 00 in hex and read as 0x44 | 0xAC << 8. The top
    // byte is widened to unsigned so that its shift cannot reach an int's sign bit.
    pcm.rate = int(file[24] | file[25] << 8 | file[26] << 16 | uint32_t(file[27]) << 24);
    // The sample count comes from the file's length and not from the header's size field.
    pcm.samples.resize((file.size() - 44) / 2);
    std::memcpy(pcm.samples.data(), file.data() + 44, pcm.samples.size() * 2);
    return pcm;
}

namespace {

std::vector<int16_t> firstChannel(const Pcm& pcm)
{
    std::vector<int16_t> first;
    // Needs at least one channel, because a step of 0 would loop forever; measureTone checks this
    // first.
    for (size_t i = 0; i < pcm.samples.size(); i += size_t(pcm.channels))
        first.push_back(pcm.samples[i]);
    return first;
}

} // namespace

Pcm withoutSilentRuns(const Pcm& pcm)
{
    Pcm heard{pcm.rate, pcm.channels, {}};
    if (pcm.channels <= 0)
        return heard;
    const size_t channels = size_t(pcm.channels);
    const size_t frames = pcm.samples.size() / channels;
    const auto silent = [&](size_t frame) {
        const auto first = pcm.samples.begin() + ptrdiff_t(frame * channels);
        return std::all_of(first, first + ptrdiff_t(channels), [](int16_t s) { return s == 0; });
    };
    size_t runStart = 0;
    // Runs one step past the last frame so that a silent run at the very end is judged as well.
    for (size_t frame = 0; frame <= frames; ++frame) {
        if (frame < frames && silent(frame))
            continue;
        // The frames from runStart up to this one are silent. With runStart 10, a sound at frame
        // 41 ends a run of 31, which is kept along with it; at frame 42 the run is 32 long and
        // only the sound is copied.
        const size_t keepFrom = frame - runStart < 32 ? runStart : frame;
        const size_t keepTo = std::min(frames, frame + 1);
        heard.samples.insert(heard.samples.end(), pcm.samples.begin() + ptrdiff_t(keepFrom * channels),
                             pcm.samples.begin() + ptrdiff_t(keepTo * channels));
        runStart = frame + 1;
    }
    return heard;
}

Tone measureTone(const Pcm& pcm)
{
    if (pcm.channels <= 0 || pcm.rate <= 0)
        return {};
    const Pcm heard = withoutSilentRuns(Pcm{pcm.rate, 1, firstChannel(pcm)});
    const std::vector<int16_t>& tone = heard.samples;
    // Frequency over the middle 80%: a coded tone's first and last milliseconds are not clean.
    const size_t from = tone.size() / 10, to = tone.size() - tone.size() / 10;
    size_t rising = 0;
    for (size_t i = from + 1; i < to; ++i)
        rising += tone[i - 1] < 0 && tone[i] >= 0;
    Tone result;
    result.seconds = double(tone.size()) / pcm.rate;
    // Each period crosses zero upward once. For 3 s of 440 Hz at 44100 Hz, the middle 105840
    // samples hold about 1056 crossings, and 1056 * 44100 / 105840 = 440. One crossing more or
    // less shifts the result by about 0.4 Hz.
    result.hertz = to > from ? rising * double(pcm.rate) / double(to - from) : 0;
    return result;
}

double toneAmplitude(const Pcm& pcm, double hertz, double fromSeconds, double toSeconds)
{
    if (pcm.channels <= 0)
        return 0;
    const size_t frames = pcm.samples.size() / size_t(pcm.channels);
    const size_t from = std::min(frames, size_t(fromSeconds * pcm.rate));
    // Times past the end, or an end before the start, shrink to an empty range instead of reading
    // outside the samples.
    const size_t to = std::clamp(size_t(toSeconds * pcm.rate), from, frames);
    return toneAmplitude(pcm.samples.data() + from * size_t(pcm.channels), to - from, size_t(pcm.channels), pcm.rate,
                         hertz);
}

std::vector<DecodedFrame*> popAll(StreamDecoder* decoder, std::chrono::milliseconds timeout)
{
    std::vector<DecodedFrame*> frames;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int32_t state = 0;
        // A null frame alone does not mean the end: the queue may just be empty for now, and the
        // state tells the two apart. The caller receives the frames, which are not freed here;
        // after a timeout it gets those popped so far.
        if (DecodedFrame* frame = stream_decoder_pop(decoder, &state))
            frames.push_back(frame);
        else if (state == BUFFER_ENDED)
            break;
        else
            std::this_thread::yield(); // the read thread refills as the queue drains
    }
    return frames;
}

} // namespace lumora::test
