// The replay video view against the stand-in's media (a 2-second clip with byte ranges), on the
// manual clock: loading, play to the end, seeking with the slider, a failing address, full
// screen and the time texts.
#include "showroom/AVVideoView.h"

#include "player/front/LMPlayerView.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/MPMusicPlayerController.h"
#include "platform/media/NullSink.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "tests/player/front/FrontTestKit.h"
#include "tests/service/ServiceLoopback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumora::test {
namespace {

using namespace std::chrono_literals;

// Stands in for the screen that owns the view. It writes down what the view asks for and does none
// of it, so a test that wants the change that should follow, such as the full-screen frame after
// "setRight", has to make it itself.
struct RecordingOwner : AVVideoViewDelegate {
    std::vector<std::string> calls;
    void setRight() override { calls.push_back("setRight"); }
    void setUp() override { calls.push_back("setUp"); }
    // Constant, and the full-screen test counts on it: there a return outside full screen has to
    // end in closeOnReturn.
    bool closesOnReturn() const override { return true; }
    void closeOnReturn() override { calls.push_back("close"); }
};

// Gives each test a fresh view with a recording owner. Nothing is loaded here: a test calls load()
// and then waits with ready() or for a failure, since the item's status only changes while the run
// loop turns.
class AVVideoViewTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the service that load() takes its
        // addresses from is there for the view's whole life.
        ServiceLoopbackTest::SetUp();
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        // The application object is shared by the whole process, and the full-screen test reads
        // its status bar, so a state left by an earlier test must not show through.
        UIApplication::sharedApplication().reset();
        // 320 by 180 is 16:9, the clip's shape in the full-screen test too. That test expects
        // exactly this frame again after leaving full screen, so the two places change together.
        view = AVVideoView::initWithFrame(CGRectMake(0, 44, 320, 180));
        view->setAvPlayerViewControllerDelegate(owner);
    }
    void TearDown() override
    {
        // The player is closed while the route and the service still stand; the steps undo SetUp
        // in reverse.
        view->closePlayer();
        view.reset();
        setAudioOutputRoute({});
        ServiceLoopbackTest::TearDown();
    }

    // Only starts the loading. The player's item is not ready when this returns.
    void load(const std::string& file) { view->playMovieWithURLStr(service.webRoot() + "media/" + file, "周末回放", ""); }
    // Call it after load(), because the condition reads the current item. An item that fails never
    // meets the condition, so the wait then ends with false; the tests assert on the result before
    // they go on.
    bool ready()
    {
        return tickUntil([&] { return view->player()->currentItem()->status() == AVPlayerItemStatus::ReadyToPlay; });
    }
    // A whole drag in one go: finger down, the new value, the change, and the given release event.
    // Tests that look at the view between the change and the release send these events themselves.
    void slideTo(float value, unsigned release)
    {
        auto& slider = *view->playSlider();
        slider.sendActionsForControlEvents(UIControlEventTouchDown);
        slider.setValue(value);
        // Sent by hand, because setting a UISlider's value from code does not send the event to
        // its targets.
        slider.sendActionsForControlEvents(UIControlEventValueChanged);
        slider.sendActionsForControlEvents(release);
    }
    // Takes the time's bare value without dividing by its timescale, so it reads as milliseconds
    // only while the player counts in thousandths of a second.
    int64_t playedMs() const { return view->player()->currentTime().value; }

    // Shared with the test so that it can read the recorded calls. Declared before the view, it is
    // also destroyed after it.
    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
    std::shared_ptr<AVVideoView> view;
};

TEST_F(AVVideoViewTest, WaitsPausedThenPlaysToTheEndAndRewinds)
{
    // The label does not exist until something is loaded; after load() the same getter is
    // dereferenced.
    EXPECT_FALSE(view->loadingLabel());
    load("replay.mp4");
    ASSERT_TRUE(ready());
    EXPECT_NEAR(CMTimeGetSeconds(view->player()->currentItem()->duration()), 2, 0.1);
    // Being ready is not enough to start: the clip waits behind the big button until it is tapped.
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(view->bigPlaybackBtn()->isHidden());
    EXPECT_TRUE(view->loadingLabel()->isHidden());
    EXPECT_EQ(view->videoCurrentTimeLabel()->text(), "0:00") << "the first second reads as every later one";

    uitest::tap(*view->bigPlaybackBtn());
    EXPECT_TRUE(view->isPlaying());
    EXPECT_TRUE(view->bigPlaybackBtn()->isHidden());
    EXPECT_TRUE(view->previewImageView()->isHidden());
    // The clip's test picture is drawn, and the tick of each second shows the times.
    ASSERT_TRUE(tickUntil([&] {
        // The three channels add up to 765 at most and to 0 for black, so a sum over 60 only tells
        // that something was drawn, not what.
        const Rgb seen = pixelAt(*view->playerLayer(), 0.5, 0.5);
        return seen.r + seen.g + seen.b > 60;
    }));
    // The text is rounded, so "0:01" stands from about 0.5 to 1.5 seconds. With 1 of 2 whole
    // seconds shown as played, 1 is left.
    ASSERT_TRUE(tickUntil([&] { return view->videoCurrentTimeLabel()->text() == "0:01"; }));
    // The two times add up to the clip's two seconds.
    EXPECT_EQ(view->videoLeftTimeLabel()->text(), "-0:01");
    // "0:01" is shown from half a second on: the slider has moved at least a quarter of the clip.
    EXPECT_GT(view->playSlider()->value(), 0.2f);

    // The end rewinds to the start and waits behind the big play button.
    ASSERT_TRUE(tickUntil([&] { return !view->isPlaying(); }));
    EXPECT_FALSE(view->bigPlaybackBtn()->isHidden());
    // Playing stops before the rewind has necessarily taken effect, so the test waits for the item
    // and the position together. The position must fall from about 2000 to under 500.
    ASSERT_TRUE(tickUntil([&] { return view->player()->currentItem()->status() == AVPlayerItemStatus::ReadyToPlay && playedMs() < 500; }));

    // And plays again from there.
    uitest::tap(*view->bigPlaybackBtn());
    ASSERT_TRUE(tickUntil([&] { return playedMs() > 300; }));
}

// Elapsed and remaining in the same whole seconds: never more than the clip between them.
TEST(AVVideoViewTimes, TheTwoTimesAlwaysMakeTheDuration)
{
    // Both times are first brought to whole seconds, then subtracted. For 1.6 of 2.0 the elapsed
    // time reads 2 and 2 - 2 leaves 0; 1.96 counts as 2. Elapsed time is held between 0 and the
    // duration, so 2.3 of 2.0 reads 2 and -1 reads 0. A half goes up: 599.5 reads 600, "10:00".
    // For 61 of 3725.2, 3725 - 61 = 3664 seconds, which is "1:01:04".
    struct Case {
        double elapsed, duration;
        const char *shown, *left;
    } cases[] = {
        {1.6, 2.0, "0:02", "-0:00"},   {1.4, 2.0, "0:01", "-0:01"}, {0, 1.96, "0:00", "-0:02"},
        {2.3, 2.0, "0:02", "-0:00"},   {-1, 2.0, "0:00", "-0:02"},  {599.5, 600, "10:00", "-0:00"},
        {61, 3725.2, "1:01", "-1:01:04"},
    };
    for (const auto& c : cases) {
        // The pair is in the labels' order, elapsed first. The remaining time carries its minus
        // sign even at zero.
        const auto [shown, left] = AVVideoView::timeTexts(c.elapsed, c.duration);
        EXPECT_EQ(shown, c.shown) << c.elapsed << " of " << c.duration;
        EXPECT_EQ(left, c.left) << c.elapsed << " of " << c.duration;
    }
}

TEST_F(AVVideoViewTest, SlidingShowsTheTargetAndReleasingSeeksAndPlays)
{
    load("replay.mp4");
    ASSERT_TRUE(ready());
    auto& slider = *view->playSlider();
    slider.sendActionsForControlEvents(UIControlEventTouchDown);
    // 0.6 of 2 seconds is 1.2, which reads as 1 and leaves 1.
    slider.setValue(0.6f);
    slider.sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(view->videoCurrentTimeLabel()->text(), "0:01");
    EXPECT_EQ(view->videoLeftTimeLabel()->text(), "-0:01");
    // A second passes with the finger still down. Had the change alone made the player seek, the
    // position would be near 1200 here.
    RunLoop::main().advance(1s);
    EXPECT_LT(playedMs(), 500);
    EXPECT_FLOAT_EQ(slider.value(), 0.6f) << "the tick leaves the slider to the finger";

    // A finger often leaves the slider before it lifts, so a release outside has to seek just like
    // one inside. The failing-address test covers the release inside.
    slider.sendActionsForControlEvents(UIControlEventTouchUpOutside);
    ASSERT_TRUE(tickUntil([&] { return view->isPlaying(); }));
    EXPECT_TRUE(view->bigPlaybackBtn()->isHidden());
    // The target is 1200; the slack allows for a seek that lands a little early.
    EXPECT_GE(playedMs(), 1000);
}

TEST_F(AVVideoViewTest, AFailingAddressSaysSoAndNothingDividesByAnUnknownDuration)
{
    load("missing.mp4");
    // The failure arrives through the run loop, so the label is read only after the item has
    // reported it.
    ASSERT_TRUE(tickUntil([&] { return view->player()->currentItem()->status() == AVPlayerItemStatus::Failed; }));
    EXPECT_FALSE(view->loadingLabel()->isHidden());
    EXPECT_EQ(view->loadingLabel()->text(), "无法播放");

    // Gives the every-second tick a chance to run while the duration is unknown.
    RunLoop::main().advance(1s);
    EXPECT_EQ(view->videoCurrentTimeLabel()->text(), "0:00");
    EXPECT_EQ(view->videoLeftTimeLabel()->text(), "");
    // Half of an unknown duration is no position to seek to, and the release that normally starts
    // playing must not do so here.
    slideTo(0.5f, UIControlEventTouchUpInside);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(view->videoLeftTimeLabel()->text(), "");
}

TEST_F(AVVideoViewTest, GoingToTheBackgroundPausesAndNeverStarts)
{
    load("replay.mp4");
    ASSERT_TRUE(ready());
    // The notification is posted by hand, so the view is tested on its reaction alone, without an
    // application that really leaves the screen.
    auto background = [] {
        NotificationCenter::defaultCenter().postNotificationName(UIApplicationDidEnterBackgroundNotification);
    };
    // The clip is ready but paused. A handler that merely toggled playing would start it here.
    background();
    EXPECT_FALSE(view->isPlaying());
    uitest::tap(*view->playBackBtn());
    // An assertion, since the pause expected next would prove nothing if the clip were not
    // playing.
    ASSERT_TRUE(view->isPlaying());
    background();
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(view->bigPlaybackBtn()->isHidden());
}

TEST_F(AVVideoViewTest, FullScreenGoesThroughTheOwnerAndTheReturnMaskLeavesIt)
{
    load("replay.mp4");
    uitest::tap(*view->fullBtn());
    // The button does no more than ask; the frame changes only with the setFullScreenFrame call
    // below.
    EXPECT_EQ(owner->calls, std::vector<std::string>{"setRight"});
    view->setFullScreenFrame();
    EXPECT_TRUE(view->isFullScreen());
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    // The portrait screen of 320 by 568 turned on its side.
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 568, 320));
    // At full width a 16:9 picture is 568 * 9 / 16 = 319.5 high, so it sits 0.25 below the top to
    // stay centred in 320.
    EXPECT_EQ(view->playerLayer()->frame(), CGRectMake(0, (320 - 568 * 9.0 / 16) / 2, 568, 568 * 9.0 / 16));
    EXPECT_FALSE(view->upBanner()->isHidden());
    // The bar hangs on the bottom edge: 320 - 42 = 278.
    EXPECT_EQ(view->downBanner()->frame(), CGRectMake(0, 278, 568, 42));
    EXPECT_TRUE(view->fullBtn()->isHidden());
    EXPECT_FALSE(view->closeFullBtn()->isHidden());
    // Kept for looking at; nothing compares the picture.
    ViewRenderer::renderToPNG(*view, (AppFolders::home() / "replay-full-screen.png").string());

    // The mask over the return button takes the tap in full screen.
    view->returnMaskBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(owner->calls.back(), "setUp");
    view->setCloseFullScreenFrame();
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(view->frame(), CGRectMake(0, 44, 320, 180));
    EXPECT_TRUE(view->upBanner()->isHidden());
    EXPECT_FALSE(view->fullBtn()->isHidden());
    ViewRenderer::renderToPNG(*view, (AppFolders::home() / "replay-portrait.png").string());

    // Outside full screen the mask does nothing; a tap on the video hides the controls.
    view->returnMaskBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Still just "setRight" and "setUp".
    EXPECT_EQ(owner->calls.size(), 2u);
    view->actionShowSetting(nullptr);
    EXPECT_TRUE(view->downBanner()->isHidden());
    EXPECT_TRUE(view->fullBtn()->isHidden());
    // In portrait the same return closes the view through the owner instead of asking for the turn
    // back.
    view->actionReturn(nullptr);
    EXPECT_EQ(owner->calls.back(), "close");
}

TEST_F(AVVideoViewTest, TheVolumeSliderAndTheProcessVolumeFollowEachOther)
{
    load("replay.mp4");
    auto& music = MPMusicPlayerController::applicationMusicPlayer();
    // First from the process to the slider, then, with the slider moved by an event, the other
    // way.
    music.setVolume(0.25f);
    EXPECT_FLOAT_EQ(view->volumnSlider()->value(), 0.25f);
    view->volumnSlider()->setValue(0.75f);
    view->volumnSlider()->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_FLOAT_EQ(music.volume(), 0.75f);
    // The volume belongs to the process and outlives this test, so it goes back to full for the
    // tests that follow.
    music.setVolume(1);
}

TEST_F(AVVideoViewTest, TheReplayIsHeardAtTheVolumeTheSliderSets)
{
    auto sink = std::make_shared<LevelSink>();
    // Replaces the fixture's silent sink before anything is loaded, so the clip's sound goes to
    // the sink being measured.
    setAudioOutputRoute({sink, 1});
    load("replay.mp4");
    ASSERT_TRUE(ready());
    // Hands back an action instead of moving the slider at once, so that peakAfter can run it
    // itself. The value is copied, as the argument is gone by the time the action runs.
    auto slide = [&](float value) {
        return [this, value] {
            view->volumnSlider()->setValue(value);
            view->volumnSlider()->sendActionsForControlEvents(UIControlEventValueChanged);
        };
    };
    uitest::tap(*view->bigPlaybackBtn());
    // Both levels are measured well within the clip's two seconds.
    const uint64_t tenthOfASecond = 8820; // mono 16-bit at 44100 Hz
    const int full = peakAfter(*sink, slide(1), tenthOfASecond);
    const int quarter = peakAfter(*sink, slide(0.25f), tenthOfASecond);
    // Set back before the assertion, which leaves the test at once when it fails and would
    // otherwise pass the quarter volume on.
    MPMusicPlayerController::applicationMusicPlayer().setVolume(1);
    // Also guards the division below against a silent first measurement.
    ASSERT_GT(full, 1000) << "the clip's tone was not heard";
    EXPECT_NEAR(double(quarter) / full, 0.25, 0.03);
}

TEST(AVVideoViewTimeText, WholeSecondsReadAsTheLabelsShowThem)
{
    // Minutes stand unpadded until there is an hour in front of them, then take two digits: 605 is
    // "10:05", while 3670 = 3600 + 60 + 10 is "1:01:10". Seconds take two digits throughout.
    const std::pair<long long, const char*> cases[] = {
        {0, "0:00"}, {9, "0:09"}, {10, "0:10"}, {59, "0:59"}, {60, "1:00"}, {605, "10:05"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3605, "1:00:05"}, {4205, "1:10:05"}, {4210, "1:10:10"}, {3670, "1:01:10"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(AVVideoView::convertTimeToString(seconds), text) << seconds;
}

} // namespace
} // namespace lumora::test
