#include "player/engine/PlayerController.h"
#include "player/engine/Demuxer.h"
#include "platform/media/AudioOutputRoute.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/LoopbackListener.h"
#include "tests/player/engine/MediaFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace lumora;
using namespace lumora::test;


TEST(PlayerController, PlaysAFileIntoTheSinkAsA440HzToneOfItsDuration)
{
    TestPlayer player;
    ASSERT_TRUE(player.play(mediaFixture("tone.m4a")));
    EXPECT_NEAR(double(player_controller_duration(player.controller)), 3000, 30);
    ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_STOPPED));
    EXPECT_EQ(player_controller_status(player.controller), PLAYER_STATUS_STOPPED);
    EXPECT_FALSE(player.log.has(PLAYER_EVENT_ERROR));

    const Pcm pcm = readWav(player.wav);
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_EQ(pcm.channels, 2);
    const Tone tone = measureTone(pcm);
    EXPECT_NEAR(tone.hertz, 440, 1);
    EXPECT_NEAR(tone.seconds, 3.0, 0.03);
}

TEST(PlayerController, AnInputShorterThanTheBufferMarksOpensAndPlaysToItsEnd)
{
    TestPlayer player;
    ASSERT_TRUE(player.playToEnd(mediaFixture("short.m4a")));
    EXPECT_NEAR(measureTone(readWav(player.wav)).seconds, 0.1, 0.03);
}

TEST(PlayerController, AudioAndVideoInputStopsWhenTheAudioEndsWithoutAView)
{
    for (const char* name : {"av.flv", "av.mp4"}) {
        SCOPED_TRACE(name);
        TestPlayer player;
        ASSERT_TRUE(player.play(mediaFixture(name)));
        EXPECT_EQ(player_controller_video_width(player.controller), 320);
        EXPECT_EQ(player_controller_video_height(player.controller), 240);
        ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_STOPPED));
        EXPECT_NEAR(measureTone(readWav(player.wav)).seconds, 3.0, 0.05);
    }
}

// What the output is handed first, before any starvation can break it up: its three buffers
// of 2048 stereo frames, all from the frames buffered before the open reported itself.
std::vector<int16_t> firstBuffers(const Pcm& pcm)
{
    const size_t samples = std::min(pcm.samples.size(), size_t(3 * 2048 * 2));
    return {pcm.samples.begin(), pcm.samples.begin() + ptrdiff_t(samples)};
}

// What was heard, the gaps a loaded machine's starved output fills with silence left out.
Pcm playedWithDenoise(const char* fixture, int denoise)
{
    TestPlayer player;
    player_controller_set_denoise(player.controller, denoise);
    EXPECT_TRUE(player.playToEnd(mediaFixture(fixture)));
    return withoutSilentRuns(readWav(player.wav));
}

// Noise suppression is for voices: a song plays sample for sample as it would without it, with
// no frame held back and its steady tone kept, while the voice track of a two-track input goes
// through it, which soon takes the voice's steady tone for noise.
TEST(PlayerController, NoiseSuppressionTakesTheVoiceTrackAndLeavesPlaybackAlone)
{
    const Pcm tone = playedWithDenoise("tone.m4a", 0);
    const Pcm toneDenoised = playedWithDenoise("tone.m4a", 1);
    ASSERT_EQ(firstBuffers(tone).size(), size_t(3 * 2048 * 2));
    EXPECT_EQ(firstBuffers(toneDenoised), firstBuffers(tone));
    EXPECT_NEAR(measureTone(toneDenoised).seconds, 3.0, 0.03);
    EXPECT_NEAR(toneAmplitude(toneDenoised, 440, 2.5, 2.9), toneAmplitude(tone, 440, 2.5, 2.9), 30);

    constexpr double kSong = 440, kVoice = 880;
    const Pcm duet = playedWithDenoise("duet.m4a", 0);
    const Pcm duetDenoised = playedWithDenoise("duet.m4a", 1);
    EXPECT_GT(toneAmplitude(duet, kVoice, 1.0, 1.9), 2000);
    EXPECT_LT(toneAmplitude(duetDenoised, kVoice, 1.0, 1.9), 200);
    EXPECT_NEAR(toneAmplitude(duetDenoised, kSong, 1.0, 1.9), toneAmplitude(duet, kSong, 1.0, 1.9), 30);
}

TEST(PlayerController, OpenFailuresReportTheirErrorCodeOnce)
{
    // Named per process: another run of this test elsewhere on the machine removes its own.
    const auto junk = std::filesystem::temp_directory_path() / ("lumora-not-media-" + std::to_string(getpid()) + ".flv");
    std::ofstream(junk) << std::string(4096, 'x');
    struct Case {
        std::string url;
        int error;
    } cases[] = {
        {"/nonexistent/stream.flv", PLAYER_ERROR_LOCAL_OPEN},
        {"https://127.0.0.1:1/live.flv", PLAYER_ERROR_LOCAL_OPEN}, // not a kind of its own
        {junk.string(), PLAYER_ERROR_NO_STREAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TestPlayer player;
        player_controller_open_url(player.controller, c.url.c_str());
        ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_ERROR));
        EXPECT_EQ(player.log.events(), (std::vector<EventLog::Event>{{PLAYER_EVENT_ERROR, c.error}}));
        EXPECT_EQ(player_controller_status(player.controller), PLAYER_STATUS_ERROR);
    }
    std::filesystem::remove(junk);
}

TEST(PlayerController, ADamagedFileClaimingGigabytesFailsToOpenWithinTheAllocationBound)
{
    // A 903-byte WAV whose LIST chunk claims 2.2 GB and holds an entry claiming 1.8 GB.
    const auto damaged = std::filesystem::path(LUMORA_SOURCE_FIXTURES) / "media/list-entry-claims-1.8gb.wav";
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    TestPlayer player;
    player_controller_open_url(player.controller, damaged.c_str());
    ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_ERROR));
    EXPECT_EQ(player.log.events(), (std::vector<EventLog::Event>{{PLAYER_EVENT_ERROR, PLAYER_ERROR_NO_STREAM}}));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(size_t(after.ru_maxrss - before.ru_maxrss) * 1024, kDemuxerMostAllocation * 2);
}

TEST(PlayerController, ASecondOpenCutsTheFirstShortSilently)
{
    LoopbackListener listener; // the first open waits there for an answer that never comes
    TestPlayer player;
    const std::string first = "http://127.0.0.1:" + std::to_string(listener.port) + "/first.flv";
    player_controller_open_url(player.controller, first.c_str());
    player_controller_open_url(player.controller, mediaFixture("tone.m4a").c_str());
    ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_OPENED));
    EXPECT_FALSE(player.log.has(PLAYER_EVENT_ERROR));
}

TEST(PlayerController, RtmpUrlsCarryTheLiveAndTimeoutOptions)
{
    TestPlayer player;
    struct Case {
        int timeout;
        const char* url;
        const char* built;
    } cases[] = {
        {10, "rtmp://127.0.0.1/live/a", "rtmp://127.0.0.1/live/a live=1 timeout=10"},
        {0, "RTMP://127.0.0.1/live/a", "RTMP://127.0.0.1/live/a live=1"},
        {10, "http://127.0.0.1/a.flv", "http://127.0.0.1/a.flv"},
        {10, "/tmp/a.flv", "/tmp/a.flv"},
    };
    for (const Case& c : cases) {
        player_controller_set_rtmp_timeout(player.controller, c.timeout);
        char* built = player_controller_build_url(player.controller, c.url);
        EXPECT_STREQ(built, c.built);
        std::free(built);
    }
    EXPECT_EQ(player_url_kind("HTTP://x"), 2);
    EXPECT_EQ(player_url_kind("https://x"), 0);
}

namespace {

// Posts a burst of commands from inside the opened event, while the command thread is busy
// running it: every one of them must still run, in order.
void postBurstWhenOpened(PlayerController* controller, int code, int a, int b)
{
    if (code == PLAYER_EVENT_OPENED) {
        player_controller_seek(controller, 1000);
        for (int i = 0; i < 12; ++i)
            player_controller_switch(controller, i % 2 ? 3 : 2); // mute, unmute
        player_controller_pause(controller);
    }
    EventLog::callback(controller, code, a, b);
}

} // namespace

TEST(PlayerController, CommandsPostedFasterThanTheyRunAreNeverDropped)
{
    setAudioOutputRoute({nullptr, 4});
    EventLog log;
    PlayerController* controller = player_controller_create(postBurstWhenOpened);
    player_controller_set_user_data(controller, &log);
    player_controller_open_url(controller, mediaFixture("av.mp4").c_str());
    // The seek is the oldest of 14 commands: a ring of 8 would have overwritten it.
    ASSERT_TRUE(log.waitFor(PLAYER_EVENT_SEEK_DONE));
    player_controller_destroy(controller);
    setAudioOutputRoute({});
}

TEST(PlayerController, ASeekWhilePausedStaysPausedAtTheTarget)
{
    TestPlayer player;
    ASSERT_TRUE(player.play(mediaFixture("av.mp4")));
    player_controller_pause(player.controller);
    player_controller_seek(player.controller, 2000);
    // The target while seeking, or where the seek landed if the engine's thread is done already:
    // never the old place.
    EXPECT_NEAR(double(player_controller_current_time(player.controller)), 2000, 30);
    ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_SEEK_DONE));
    EXPECT_EQ(player_controller_status(player.controller), PLAYER_STATUS_PAUSED);
    EXPECT_NEAR(double(player_controller_current_time(player.controller)), 2000, 30);
}

// Sound the output had queued before a seek is not played after it: what follows the seek is
// the new place from its first buffer on.
TEST(PlayerController, AfterASeekNothingOfTheOldPlaceIsHeard)
{
    TestPlayer player;
    auto sink = std::make_shared<CaptureSink>();
    setAudioOutputRoute({sink, 1});
    ASSERT_TRUE(player.play(mediaFixture("steps.m4a"))); // 440 Hz, then 880 Hz from 3 s on
    constexpr uint64_t kBytesPerSecond = 44100 * 4;
    ASSERT_TRUE(sink->waitForBytes(kBytesPerSecond / 2, std::chrono::seconds(10)));
    // Paused, the output keeps what it queued from the first place.
    player_controller_pause(player.controller);
    ASSERT_TRUE(waitForStatus(player.controller, PLAYER_STATUS_PAUSED));
    player_controller_seek(player.controller, 4000);
    ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_SEEK_DONE));
    const uint64_t before = sink->bytes();
    player_controller_play(player.controller);
    ASSERT_TRUE(sink->waitForBytes(before + kBytesPerSecond / 2, std::chrono::seconds(10)));

    const Pcm heard = sink->pcm();
    const double from = double(before) / kBytesPerSecond, to = from + 0.2;
    EXPECT_LT(toneAmplitude(heard, 440, from, to), 200) << "the old place played on after the seek";
    EXPECT_GT(toneAmplitude(heard, 880, from, to), 2000);
}

TEST(PlayerController, PlaysALocalHlsPlaylist)
{
    TestPlayer player;
    ASSERT_TRUE(player.playToEnd(mediaFixture("hls") + "/tone.m3u8"));
    EXPECT_NEAR(measureTone(readWav(player.wav)).seconds, 3.0, 0.05);
}
