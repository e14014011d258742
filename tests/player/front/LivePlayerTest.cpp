/*
 * Plays files and loopback streams through a whole LivePlayer and checks what its owner can
 * observe: status codes, announcements, drawn pixels, the audio session and recorded files. The
 * engine works on real threads while timers follow a manual clock, so the tests wait with
 * tickUntil, which moves that clock and serves the main run loop until a condition holds. The
 * fixture collects status calls and interruption notices in lists that the tests read back. Audio
 * session, application and audio routes are shared by the process, so they are set before a player
 * is made or put back after use.
 */
#include "player/front/LivePlayer.h"

#include "player/front/LMPlayerView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/MPMusicPlayerController.h"
#include "platform/media/NullSink.h"
#include "tests/player/engine/LoopbackListener.h"
#include "tests/player/engine/MediaFixtures.h"
#include "tests/player/engine/MediaHttpServer.h"
#include "tests/player/front/FrontTestKit.h"
#include "tests/player/recording/AudioKit.h"
#include "player/recording/SpeakerFlag.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/AudioInputRoute.h"
#include "platform/media/WavFileSource.h"
#include "platform/ui/UIApplication.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumora::test {
namespace {

// The defaulted equality lets a test compare a whole list of reports, which also proves that
// nothing else was reported.
struct Status {
    int code, a, b;
    bool operator==(const Status&) const = default;
};

class LivePlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        AVAudioSession::sharedInstance().reset();
        UIApplication::sharedApplication().reset();
        // The route is in place before the player exists, so its sound goes to a sink and needs no
        // audio device.
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        player = LivePlayer::init();
        player->addPlayerStatusHandle([this](int code, int a, int b) { statuses.push_back({code, a, b}); });
        // The sender is given as a filter, so notices posted for another player do not enter the
        // list.
        for (const auto& name : {liveplayer_beginInteruption, liveplayer_endInteruption}) {
            NotificationCenter::defaultCenter().addObserver(this, [this](const Notification& note) {
                announced.push_back(note.name);
            }, name, player.get());
        }
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        // Some tests have already called this themselves, so a second call has to be harmless.
        player->destory();
        setAudioOutputRoute({});
    }

    bool heard(int code) const
    {
        // Looks through everything since the list was last cleared, so a test that plays several
        // times must clear it first or an old report satisfies the wait.
        return std::any_of(statuses.begin(), statuses.end(), [&](const Status& s) { return s.code == code; });
    }
    int countOf(int code) const
    {
        return int(std::count_if(statuses.begin(), statuses.end(), [&](const Status& s) { return s.code == code; }));
    }
    bool waitForStatus(int status)
    {
        return tickUntil([&] { return player->status() == status; });
    }
    static void post(const std::string& name) { NotificationCenter::defaultCenter().postNotificationName(name); }

    std::shared_ptr<LivePlayer> player;
    std::vector<Status> statuses;
    std::vector<std::string> announced;
};

TEST_F(LivePlayerTest, DrawsTheColourBarsOfAFileOnTheRenderTick)
{
    player->playLiveWithPath(mediaFixture("bars.mp4"));
    auto view = player->buildPlayerViewWithFrame(CGRectMake(0, 0, 320, 240));
    ASSERT_TRUE(view);
    // Asking again with another frame has to answer the view already built, not a second one.
    EXPECT_EQ(player->buildPlayerViewWithFrame(CGRectMake(0, 0, 10, 10)), view);
    EXPECT_TRUE(player->renderLoop());
    // The point lies in the first bar, which ends at 1/7 or about 0.14 of the width. That bar is
    // grey, so its red rises as soon as a picture is drawn.
    ASSERT_TRUE(tickUntil([&] { return pixelAt(*view, 0.07, 0.2).r > 100; }));
    EXPECT_EQ(statuses.front(), (Status{PLAYER_EVENT_OPENED, 0, 0}));
    EXPECT_EQ(player->status(), PLAYER_STATUS_PLAYING);

    // The top band: grey, yellow, cyan, green, magenta, red, blue, each a seventh of the width.
    const Rgb bars[] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 7; ++i) {
        // Samples the middle of each bar, away from blurred edges: bar 3 is read at 3.5 / 7 = 0.5.
        const Rgb seen = pixelAt(*view, (i + 0.5) / 7, 0.2);
        SCOPED_TRACE(testing::Message() << "bar " << i << ": " << seen.r << "," << seen.g << "," << seen.b);
        for (auto [on, value] : {std::pair{bars[i].r, seen.r}, {bars[i].g, seen.g}, {bars[i].b, seen.b}}) {
            if (on)
                EXPECT_GT(value, 140);
            else
                EXPECT_LT(value, 60);
        }
    }

    // Two seconds of video end: the loop stops, the input is closed.
    bool completed = false;
    // Set while the video is already playing, so the block must be looked up at the end and not
    // when playback starts.
    player->setOnCompletionBlock([&] { completed = true; });
    ASSERT_TRUE(tickUntil([&] { return heard(PLAYER_EVENT_STOPPED); }));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(player->renderLoop());
    EXPECT_TRUE(waitForStatus(PLAYER_STATUS_STOPPED));
}

// Audio only: nothing is drawn and the engine drops the video; video on again draws from the
// next key frame (one a second) while the sound plays on.
TEST_F(LivePlayerTest, OnlyAudioStopsTheVideoUntilItIsTurnedBackOn)
{
    player->playLiveWithPath(mediaFixture("av.mp4"));
    auto view = player->buildPlayerViewWithFrame(CGRectMake(0, 0, 160, 120));
    ASSERT_TRUE(view);
    ASSERT_TRUE(tickUntil([&] { return player->currentTime() > 0.2f; }));
    auto drawn = view->readPixels();
    // Shows that the picture does change during normal play; without this, the unchanged pixels
    // expected below would prove nothing.
    ASSERT_TRUE(tickUntil([&] { return view->readPixels() != drawn; })); // the picture moves

    player->setOnlyAudio(true);
    EXPECT_TRUE(player->justAudio());
    // Taken again after the switch, as pictures may have been drawn since the last copy.
    drawn = view->readPixels();
    const float audioOnlyFrom = player->currentTime();
    // Playing time has to go on by half a second, which shows that the sound still runs while the
    // view stands still.
    ASSERT_TRUE(tickUntil([&] { return player->currentTime() > audioOnlyFrom + 0.5f; }));
    EXPECT_EQ(view->readPixels(), drawn);

    player->setOnlyAudio(false);
    // The limit is in real time, while each pass of the wait moves the manual clock by 50 ms.
    EXPECT_TRUE(tickUntil([&] { return view->readPixels() != drawn; }, std::chrono::milliseconds(2500)));
    EXPECT_EQ(player->status(), PLAYER_STATUS_PLAYING);
}

struct FailureCase {
    std::string name;
    // A function, so that the address is made when its case runs: the dead port is picked just
    // before it is used and has little time to be taken by someone else.
    std::function<std::string()> url;
    int error;
};

TEST_F(LivePlayerTest, OpenFailuresArriveAsErrorCodes)
{
    const FailureCase cases[] = {
        {"missing file", [] { return std::string("/nonexistent/lumora/none.flv"); }, PLAYER_ERROR_LOCAL_OPEN},
        // The listener closes again at once, so nothing listens on its port.
        {"dead port", [] { return "http://127.0.0.1:" + std::to_string(LoopbackListener().port) + "/live.flv"; }, PLAYER_ERROR_CONNECT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is reused, so the previous case's error would otherwise end the wait at once.
        statuses.clear();
        player->playLiveWithPath(c.url());
        ASSERT_TRUE(tickUntil([&] { return heard(PLAYER_EVENT_ERROR); }));
        // Exactly one report is allowed: no opening before the error and no stop after it.
        EXPECT_EQ(statuses, (std::vector<Status>{{PLAYER_EVENT_ERROR, c.error, 0}}));
    }
}

TEST_F(LivePlayerTest, StopAnswersStoppedAndAnEmptyPathDoesNothing)
{
    player->playLiveWithPath("");
    player->stop();
    EXPECT_TRUE(waitForStatus(PLAYER_STATUS_STOPPED));
    player->destory();
    EXPECT_EQ(player->status(), PLAYER_STATUS_STOPPED);
    // Neither the empty path, the stop nor the teardown of a player that never opened anything may
    // send a report.
    EXPECT_TRUE(statuses.empty());
}

// Returning to the foreground plays on an input that is still open, and opens the live stream
// again when it was closed meanwhile: by an interruption in the background or before leaving,
// or by the screen. A player without a view is left alone.
TEST_F(LivePlayerTest, ForegroundReopensTheLiveStreamOnceItWasClosed)
{
    enum Closing { StillOpen, InterruptedInBackground, InterruptedFirst, StoppedByScreen };
    struct Case {
        const char* name;
        Closing closing;
        bool view; // a view once built stays, so the case without one comes first
        bool reopens;
    };
    const Case cases[] = {
        {"no view", InterruptedInBackground, false, false},
        {"still open", StillOpen, true, false},
        {"interrupted in the background", InterruptedInBackground, true, true},
        {"interrupted before leaving", InterruptedFirst, true, true},
        {"stopped by the screen", StoppedByScreen, true, true},
    };
    MediaHttpServer server;
    auto& session = AVAudioSession::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Openings are counted per case: the first play makes one, and a second one can only be
        // the reopening.
        statuses.clear();
        player->playLiveWithPath(server.url("/live/av.flv"));
        if (c.view) {
            ASSERT_TRUE(player->buildPlayerViewWithFrame(CGRectMake(0, 0, 160, 120)));
        }
        ASSERT_TRUE(waitForStatus(PLAYER_STATUS_PLAYING));

        // The two interrupted cases differ only in whether the interruption begins before or after
        // the app resigns.
        if (c.closing == InterruptedFirst)
            session.beginInterruption();
        post("UIApplicationWillResignActiveNotification");
        EXPECT_FALSE(player->renderLoop());
        // While the app is inactive no view is handed out, even in the cases where one was built
        // above.
        EXPECT_FALSE(player->buildPlayerViewWithFrame(CGRectMake(0, 0, 160, 120)));
        if (c.closing == InterruptedInBackground)
            session.beginInterruption();
        if (c.closing == StoppedByScreen)
            player->stop();
        if (c.closing != StillOpen) {
            EXPECT_TRUE(waitForStatus(PLAYER_STATUS_STOPPED));
        }
        // The interruption ends while the app is still inactive, so the reopening has to come from
        // the return to the foreground.
        if (c.closing == InterruptedFirst || c.closing == InterruptedInBackground)
            session.endInterruption();

        post("UIApplicationDidBecomeActiveNotification");
        EXPECT_EQ(player->renderLoop(), c.view);
        if (c.reopens) {
            EXPECT_TRUE(tickUntil([&] { return countOf(PLAYER_EVENT_OPENED) == 2; }));
            EXPECT_TRUE(waitForStatus(PLAYER_STATUS_PLAYING));
        } else {
            // Gives an unwanted reopening time to show itself before the count is checked, since
            // there is no event to wait for.
            RunLoop::main().advance(std::chrono::milliseconds(200));
            EXPECT_EQ(countOf(PLAYER_EVENT_OPENED), 1);
            EXPECT_EQ(player->status(), c.closing == StillOpen ? PLAYER_STATUS_PLAYING : PLAYER_STATUS_STOPPED);
        }
        // Closes the input so that the next case starts from a stopped player; the view stays.
        player->stop();
        ASSERT_TRUE(waitForStatus(PLAYER_STATUS_STOPPED));
    }
}

// Leaving with a view asks for time in the background, which ends itself once the system's
// allowance has run out; without a view it asks for none.
TEST_F(LivePlayerTest, LeavingWithAViewBeginsABackgroundTaskThatEndsWhenItExpires)
{
    auto& application = UIApplication::sharedApplication();
    application.finishLaunching();
    // The pass without a view comes first, because a view once built remains with the player.
    for (const bool view : {false, true}) {
        SCOPED_TRACE(view ? "with a view" : "without a view");
        if (view) {
            ASSERT_TRUE(player->buildPlayerViewWithFrame(CGRectMake(0, 0, 32, 24)));
        }
        application.enterBackground();
        EXPECT_EQ(application.runningBackgroundTaskCount(), view ? 1u : 0u);
        // Moves the manual clock past the whole allowance at once; the pending work then lets the
        // expiry end the task.
        RunLoop::main().advance(std::chrono::seconds(int(UIApplication::kBackgroundAllowanceSeconds)));
        RunLoop::main().runPending();
        EXPECT_EQ(application.runningBackgroundTaskCount(), 0u);
        application.enterForeground();
    }
}

// The session is set for recording while it runs; an interruption pauses the backing track
// and the recording instead of closing them, and its end resumes both, so the whole voice is
// recorded; the next plain play sets the session back.
TEST_F(LivePlayerTest, RecordsOverABackingTrackAndPausesItOnInterruptions)
{
    const std::string mic = (AppFolders::caches() / "mic.wav").string();
    // One second of 880 Hz stands in for the voice, so length and pitch can both be checked in the
    // recorded file.
    writeWav(mic, stereoTone(880, 1.0, 44100), 44100, 2);
    auto source = std::make_shared<WavFileSource>(mic);
    setAudioInputRoute({source, nullptr, 1});
    speaker_flag_set(1);
    const std::string path = (AppFolders::caches() / "song.m4a").string();

    player->startRecordWithPath(path, 1, mediaFixture("tone.m4a"));
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSessionCategoryPlayAndRecord);
    EXPECT_TRUE(player->isRecording());
    // Both the recording and the backing track must be running first, or the interruption would
    // test the pausing of only one of them.
    ASSERT_TRUE(tickUntil([&] { return heard(PLAYER_EVENT_RECORD_STARTED) && player->status() == PLAYER_STATUS_PLAYING; }));
    AVAudioSession::sharedInstance().beginInterruption();
    EXPECT_TRUE(waitForStatus(PLAYER_STATUS_PAUSED));
    AVAudioSession::sharedInstance().endInterruption();
    EXPECT_EQ(announced, (std::vector<std::string>{liveplayer_beginInteruption, liveplayer_endInteruption}));
    EXPECT_TRUE(waitForStatus(PLAYER_STATUS_PLAYING));
    // Stopping earlier would cut the voice short. The whole second has to be read from the source,
    // including what was left when the interruption came.
    ASSERT_TRUE(source->waitUntilDrained(std::chrono::seconds(10)));
    player->stopRecrod();
    EXPECT_FALSE(player->isRecording());
    setAudioInputRoute({});
    const auto streams = decodeFile(path);
    ASSERT_EQ(streams.size(), 2u);
    // The second stream is the voice: a length near one second shows that the interruption neither
    // dropped the rest nor added a long gap.
    EXPECT_NEAR(streams[1].seconds(), 1.0, 0.25);
    EXPECT_NEAR(dominantHz(streams[1]), 880, 20);

    player->playLiveWithPath(mediaFixture("tone.m4a"));
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSessionCategoryPlayback);
}

TEST_F(LivePlayerTest, APlayerMadeWithAPathPlaysItAndAnEmptyPathMakesNone)
{
    EXPECT_FALSE(LivePlayer::initWithPath(""));
    auto withPath = LivePlayer::initWithPath(mediaFixture("tone.m4a"));
    ASSERT_TRUE(withPath);
    EXPECT_TRUE(tickUntil([&] { return withPath->status() == PLAYER_STATUS_PLAYING; }));
    EXPECT_EQ(withPath->playVolume(), 0.0f);
    // A negative fraction must read back unchanged, so the setter may neither clamp at zero nor
    // round.
    withPath->setPlayVolume(-3.5f);
    EXPECT_EQ(withPath->playVolume(), -3.5f);
    EXPECT_EQ(withPath->recordPitch(), 0);
    // This player is separate from the fixture's, which TearDown takes care of, so it is closed
    // here.
    withPath->destory();
}

TEST_F(LivePlayerTest, ADroppedPlayerHearsNothingMore)
{
    player->playLiveWithPath(mediaFixture("bars.mp4"));
    std::weak_ptr<LivePlayer> weak = player;
    player->buildPlayerViewWithFrame(CGRectMake(0, 0, 32, 24));
    player.reset(); // without destory: the render tick does not keep it alive
    // The fixture held the only lasting reference: status handler, observers and render tick must
    // not own the player.
    EXPECT_TRUE(weak.expired());
    // Lets several render ticks fall due after the player is gone; one that still reached for it
    // would fail here.
    RunLoop::main().advance(std::chrono::milliseconds(200));
    player = LivePlayer::init(); // for TearDown
}

TEST_F(LivePlayerTest, TheStreamIsHeardAtTheProcessVolume)
{
    auto sink = std::make_shared<LevelSink>();
    setAudioOutputRoute({sink, 1});
    player->playLiveWithPath(mediaFixture("tone.m4a"));
    // A second is 44100 frames of 4 bytes, 176400 in all, so a quarter is 44100 bytes. peakAfter
    // first lets 11025 bytes pass, then measures over the full 44100.
    const uint64_t quarterSecond = 44100; // stereo 16-bit at 44100 Hz
    auto& music = MPMusicPlayerController::applicationMusicPlayer();
    const int full = peakAfter(*sink, [&] { music.setVolume(1); }, quarterSecond);
    const int quarter = peakAfter(*sink, [&] { music.setVolume(0.25f); }, quarterSecond);
    // The volume belongs to the process, so it is put back before the assertion, which would leave
    // the test on failure.
    music.setVolume(1);
    ASSERT_GT(full, 1000) << "the tone was not heard";
    // Comparing the two peaks makes the check independent of how loud the tone is; the assertion
    // above keeps silence or a timeout's -1 from being the divisor.
    EXPECT_NEAR(double(quarter) / full, 0.25, 0.03);
}

} // namespace
} // namespace lumora::test
