/*
 * Drives the player controller end to end: recording a simulated microphone over a backing track,
 * converting a file, placing effects, and the volume arithmetic. A Recorder holds the controller
 * and gathers its events, and the tests wait on those before taking the next step. The microphone
 * is a WAV file with an 880 Hz tone, so pitch tells the voice track from the 440 Hz song. A
 * recording test starts, waits, drains the microphone, finishes and stops, and only then decodes
 * the written file.
 */
#include "player/effects/AudioEffect.h"
#include "player/front/PlayerRecording.h"
#include "player/recording/RecordFiles.h"
#include "player/recording/SpeakerFlag.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/AudioInputRoute.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/media/WavFileSource.h"
#include "tests/player/engine/MediaFixtures.h"
#include "tests/player/recording/AudioKit.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;

// A controller whose events are kept for the test to wait on; sound goes nowhere, at real speed.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    // Code and first argument of each event in order of arrival, guarded by `mutex`. Neither
    // waitFor() nor has() removes entries, so a test that expects the same code twice clears the
    // list in between.
    std::vector<std::pair<int, int>> events;
    PlayerController* controller = nullptr;

    Recorder()
    {
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        controller = player_controller_create(callback);
        // callback() uses the user data unchecked, so it has to be set before the controller is
        // asked for anything that raises an event.
        player_controller_set_user_data(controller, this);
        player_controller_set_denoise(controller, 0);
    }
    ~Recorder()
    {
        // A destructor's body runs before the members go, so an event raised during the destroy
        // still finds the mutex and the list alive.
        player_controller_destroy(controller);
        setAudioOutputRoute({});
        setAudioInputRoute({});
    }
    static void callback(PlayerController* controller, int code, int a, int)
    {
        auto* self = static_cast<Recorder*>(player_controller_user_data(controller));
        std::lock_guard lock(self->mutex);
        self->events.emplace_back(code, a);
        self->changed.notify_all();
    }
    // The argument of the first event `code`, or -1 when none came in time.
    int waitFor(int code, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(mutex);
        int a = -1;
        // The predicate also runs before the first sleep and searches from the oldest entry, so an
        // event that came before the call is found at once. With (7, 0) and (7, 5) stored, waiting
        // for 7 gives 0 both times.
        changed.wait_for(lock, timeout, [&] {
            for (const auto& [c, arg] : events)
                if (c == code)
                    return a = arg, true;
            return false;
        });
        return a;
    }
    // Looks once without waiting, so a negative answer means something only after waitFor() has
    // seen a later event.
    bool has(int code)
    {
        std::lock_guard lock(mutex);
        for (const auto& event : events)
            if (event.first == code)
                return true;
        return false;
    }
};

std::string cachePath(const char* name)
{
    return (AppFolders::caches() / name).string();
}

// Each call overwrites the same file. The source is returned as well as routed, because the test
// needs it to learn when the voice has been read to its end.
std::shared_ptr<WavFileSource> microphone(double seconds)
{
    const std::string path = cachePath("microphone.wav");
    writeWav(path, stereoTone(880, seconds, kRate), kRate, 2);
    auto source = std::make_shared<WavFileSource>(path);
    setAudioInputRoute({source, nullptr, 1});
    speaker_flag_set(1);
    return source;
}

} // namespace

// A song longer than the singing, and one that ends and closes its player while the singer
// goes on: either way the voice is kept to its end, over the song and then silence.
TEST(PlayerRecording, RecordsTheMicrophoneOverAPlayingBackingTrack)
{
    struct Case {
        const char* backing;
        // False where the song ends early: dominantHz() averages over the whole track, so the
        // silence after the song would pull its figure below 440.
        bool songHeardThroughout;
    };
    for (const Case c : {Case{"tone.m4a", true}, Case{"short.m4a", false}}) {
        Recorder player;
        auto mic = microphone(2.0);
        const std::string path = cachePath("karaoke.m4a");

        player_controller_start_record(player.controller, mediaFixture(c.backing).c_str(), path.c_str(), 1);
        ASSERT_EQ(player.waitFor(PLAYER_EVENT_RECORD_STARTED), 0);
        EXPECT_TRUE(player.has(PLAYER_EVENT_OPENED));
        EXPECT_EQ(player_controller_record_state(player.controller), PLAYER_RECORD_RUNNING);
        // The whole voice must have been read before the stop, or the length check below would
        // measure the moment of stopping instead.
        ASSERT_TRUE(mic->waitUntilDrained(10s));
        record_files_finish();
        player_controller_stop_record(player.controller);
        EXPECT_EQ(player_controller_record_state(player.controller), PLAYER_RECORD_STOPPED);

        const auto streams = decodeFile(path);
        ASSERT_EQ(streams.size(), 2u);
        for (const auto& stream : streams) {
            EXPECT_EQ(stream.rate, kRate);
            EXPECT_NEAR(stream.seconds(), 2.0, 0.35) << c.backing;
        }
        if (c.songHeardThroughout) {
            EXPECT_NEAR(dominantHz(streams[0]), 440, 20);
        }
        EXPECT_NEAR(dominantHz(streams[1]), 880, 20) << c.backing;
    }
}

// Without a backing URL, what plays is the backing track; with nothing playing stream 0 is
// silence under the voice.
TEST(PlayerRecording, WithoutABackingUrlTheBackingTrackIsWhatPlays)
{
    struct Case {
        const char* playing; // nullptr: nothing
        double backingHz;
    };
    const Case cases[] = {{nullptr, 0}, {"tone.m4a", 440}};
    for (const auto& c : cases) {
        const std::string what = c.playing ? c.playing : "nothing playing";
        Recorder player;
        if (c.playing) {
            player_controller_open_url(player.controller, mediaFixture(c.playing).c_str());
            ASSERT_EQ(player.waitFor(PLAYER_EVENT_OPENED), 0) << what;
            player_controller_play(player.controller);
        }
        auto mic = microphone(1.0);
        const std::string path = cachePath("over-what-plays.m4a");
        player_controller_start_record(player.controller, nullptr, path.c_str(), 1);
        ASSERT_EQ(player.waitFor(PLAYER_EVENT_RECORD_STARTED), 0) << what;
        ASSERT_TRUE(mic->waitUntilDrained(10s)) << what;
        record_files_finish();
        player_controller_stop_record(player.controller);

        const auto streams = decodeFile(path);
        ASSERT_EQ(streams.size(), 2u) << what;
        EXPECT_NEAR(dominantHz(streams[1]), 880, 20) << what;
        // Pitch can't prove silence, so the empty backing is measured by strength, from 0.2 to 0.8
        // s to stay clear of both ends of the one-second recording.
        if (c.backingHz > 0)
            EXPECT_NEAR(dominantHz(streams[0]), c.backingHz, 20) << what;
        else
            EXPECT_LT(toneAmplitude(streams[0], 440, 0.2, 0.8), 0.001) << what;
    }
}

TEST(PlayerRecording, ConversionKeepsTheDurationAndIsRefusedWhilePlaying)
{
    Recorder player;
    const std::string input = cachePath("convert-in.wav");
    const std::string output = cachePath("convert-out.m4a");
    writeWav(input, stereoTone(660, 1.5, kRate), kRate, 2);

    player_controller_start_convert(player.controller, input.c_str(), output.c_str(), 1);
    ASSERT_EQ(player.waitFor(PLAYER_EVENT_CONVERT_DONE), 0);
    EXPECT_TRUE(player.has(PLAYER_EVENT_CONVERT_STARTED));
    player_controller_stop_convert(player.controller);
    EXPECT_EQ(player_controller_status(player.controller), PLAYER_STATUS_STOPPED);
    const auto streams = decodeFile(output);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NEAR(streams[0].seconds(), 1.5, 0.1);

    {
        // The first conversion left its CONVERT_STARTED in the list, where the check that the
        // refused one didn't start would find it. The lock ends with this block because waitFor()
        // takes the same mutex.
        std::lock_guard lock(player.mutex);
        player.events.clear();
    }
    player_controller_open_url(player.controller, mediaFixture("tone.m4a").c_str());
    ASSERT_EQ(player.waitFor(PLAYER_EVENT_OPENED), 0);
    player_controller_play(player.controller);
    player_controller_start_convert(player.controller, input.c_str(), cachePath("refused.m4a").c_str(), 1);
    EXPECT_EQ(player.waitFor(PLAYER_EVENT_ERROR), PLAYER_ERROR_OTHER);
    EXPECT_FALSE(player.has(PLAYER_EVENT_CONVERT_STARTED));
    EXPECT_EQ(player_controller_status(player.controller), PLAYER_STATUS_PLAYING);
}

// Playback kinds (equaliser 1, pitch 3) go to the renderer; voice kinds to the voice track of
// a two-track input, else to the microphone.
TEST(PlayerRecording, EffectsGoToTheChainOfTheirKind)
{
    struct Case {
        const char* state;
        bool placed[7]; // kinds 0..6
    };
    // The rows share one controller and run in this order; idle has to come first, while nothing
    // has been opened. Kinds 1 and 3 need a song, kinds 0, 2, 4 and 5 a voice, and kind 6 is
    // refused in every row.
    const Case cases[] = {
        {"idle", {false, false, false, false, false, false, false}},
        {"tone.m4a", {false, true, false, true, false, false, false}},
        {"duet.m4a", {true, true, true, true, true, true, false}},
        {"recording", {true, false, true, false, true, true, false}},
    };
    Recorder player;
    auto mic = microphone(30.0);
    for (const auto& c : cases) {
        const std::string state = c.state;
        if (state.ends_with(".m4a")) {
            player_controller_stop(player.controller);
            {
                // The OPENED of an earlier row would otherwise satisfy the wait below before the
                // new song is open.
                std::lock_guard lock(player.mutex);
                player.events.clear();
            }
            player_controller_open_url(player.controller, mediaFixture(state).c_str());
            ASSERT_EQ(player.waitFor(PLAYER_EVENT_OPENED), 0);
        } else if (state == "recording") {
            player_controller_stop(player.controller);
            player_controller_start_record(player.controller, nullptr, cachePath("voice.m4a").c_str(), 1);
            ASSERT_EQ(player.waitFor(PLAYER_EVENT_RECORD_STARTED), 0);
        }
        for (int kind = 0; kind < 7; ++kind) {
            AudioEffectHold effect(player_controller_add_effect(player.controller, kind));
            EXPECT_EQ(effect != nullptr, c.placed[kind]) << state << " kind " << kind;
        }
    }
    player_controller_stop_record(player.controller);
}

// The slot runs on the audio queue's thread; a stop closes the renderer on the command thread
// while the caller keeps setting the slot it was given.
TEST(PlayerRecording, AnEffectOutlivesTheChainThatAStopCloses)
{
    Recorder player;
    player_controller_open_url(player.controller, mediaFixture("tone.m4a").c_str());
    ASSERT_EQ(player.waitFor(PLAYER_EVENT_OPENED), 0);
    player_controller_play(player.controller);
    AudioEffectHold eq(player_controller_add_effect(player.controller, AUDIO_EFFECT_EQUALIZER));
    ASSERT_TRUE(eq);
    EffectParams gains{{4, 40, 0, 58, 58, 58, 42, 25, 0, -42, -58, -83, -67}};
    std::thread front([&] {
        // The loop ends only when a set is refused, which the stop has to bring about before
        // join() can return. The thread borrows `eq` and `gains` by reference, so both must live
        // until then.
        while (audio_effect_set(eq.get(), gains) == 0)
            std::this_thread::yield();
    });
    player_controller_stop(player.controller);
    front.join();
    EXPECT_FALSE(audio_effect_is_open(eq.get()));
}

// The factor is 10^(dB/20), and only negative values are multiplied by the scale first: -2 at
// scale 5 is -10 dB, or 0.3162, while 6 gives 1.9953 at either scale.
TEST(PlayerRecording, VolumesInDecibelsBecomeFactors)
{
    struct Case {
        int32_t db, scale;
        float gain;
    };
    const Case cases[] = {
        {-2, 5, 0.3162f}, // playback: -2 counts as -10 dB
        {-3, 2, 0.5012f}, // microphone: -3 counts as -6 dB
        {0, 5, 1.0f},
        {6, 5, 1.9953f},
        {6, 2, 1.9953f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(player_volume_gain(c.db, c.scale), c.gain, 1e-3) << c.db << " dB, scale " << c.scale;
}

// In the equal and half rows the record factor is the play factor times backing sum over voice
// sum, and the scaled peaks add up to one common total: 1.6453 * (8000 + 8000) is about 26325, and
// so is 2.1937 * 4000 + 1.0969 * 16000. Peaks of 100 would need a factor of about 132, far beyond
// 5, so both rates fall back to 1.
TEST(PlayerRecording, SuggestedFactorsFromTheRecordingsLevels)
{
    struct Case {
        const char* what;
        RecordLevels levels; // backing sum, voice sum, backing peak, voice peak
        float record, play;
    };
    const Case cases[] = {
        {"no backing", {0, 500, 0, 9000}, 1.0f, 1.0f},
        {"voice too quiet", {10000, 100, 16384, 300}, 1.0f, 1.1247f},
        {"equal levels", {1000, 1000, 8000, 8000}, 1.6453f, 1.6453f},
        {"voice at half", {1000, 500, 16000, 4000}, 2.1937f, 1.0969f},
        {"beyond 5 falls back", {1000, 1000, 100, 100}, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(player_suggested_record_rate(c.levels), c.record, 1e-3) << c.what;
        EXPECT_NEAR(player_suggested_play_rate(c.levels), c.play, 1e-3) << c.what;
    }
    EXPECT_FLOAT_EQ(player_controller_record_volume_rate(nullptr), 1.0f);
}
