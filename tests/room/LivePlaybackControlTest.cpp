/*
 * Checks how the room picks, retries and switches its two streams, with a fake player and a
 * recording host in place of the real ones. Tests put the stream addresses in LiveInfo, start
 * playback, then hand the control type and code pairs as a player would report them. Time is moved
 * by hand on the main run loop, so a pause of half a minute takes no real waiting. What comes out
 * is the list of plays, the tips the host was shown and the global gStarIsLive, which together
 * with LiveInfo is shared between tests and has to be set on entering.
 */
#include "room/LivePlaybackControl.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "player/front/LivePlayer.h"
#include "service/LiveInfo.h"
#include "shell/ui/StarIsLive.h"
#include "tests/room/RoomPlaybackFakes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace lumora;
using namespace lumora::test;

// What the player reports: a type and a code. In these tests type 1 is an opened stream, 3 its
// end, 5 an error with its code, and 6 buffering, where code 0 starts it and 1 ends it.
struct Message {
    int type, code;
};
const Message kOpened{1, 0}, kEnded{3, 0};
Message error(int code)
{
    return {5, code};
}

// The fake player writes into plays and destroyed through pointers, so both are declared before
// the control and outlive it. The player pointer does not own anything: the control does, and once
// the control drops its player the pointer must not be used.
struct PlaybackTest : testing::Test {
    std::vector<std::string> plays;
    bool destroyed = false;
    RecordingHost host;
    FakeRoomPlayer* player = nullptr;
    std::shared_ptr<LivePlaybackControl> control = LivePlaybackControl::create(host, [this] {
        auto made = std::make_unique<FakeRoomPlayer>(&plays, &destroyed);
        player = made.get();
        return made;
    });

    // The addresses must be in LiveInfo before playback starts, since that is where the control
    // finds them. The live flag is raised first so that a case expecting false proves the control
    // lowered it.
    void enter(const std::string& low, const std::string& high)
    {
        LiveInfo::sharedInstance().lowPlayUrl = low;
        LiveInfo::sharedInstance().playUrl = high;
        gStarIsLive = true;
        control->playRoomStreams();
    }
    void TearDown() override
    {
        // The control goes first, while the information it reads is still there. Discarding what
        // is left on the run loop keeps a waiting retry or buffering tip from firing in the next
        // test.
        control.reset();
        LiveInfo::sharedInstance().clear();
        RunLoop::main().discardAll();
    }
};

// The retry and switch rules: plays are "<stream>@<RTMP time-out>".
struct SwitchCase {
    const char* name;
    std::string low, high;
    std::vector<Message> messages;
    std::vector<std::string> plays;
    std::string tip;
    // 0 stands for no stream, 1 for the low one and 2 for the high one, as it is after the last
    // message.
    int streamType;
    bool starIsLive;
};

std::vector<Message> times(int n, Message m)
{
    return std::vector<Message>(n, m);
}

std::vector<Message> operator+(std::vector<Message> a, const std::vector<Message>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A stream gets its first play and three retries, with time-outs of 4, 4, 6 and 10; the fourth
// failure moves on. With both addresses, four failures give L@4, L@4, L@6, L@10 and then H@4. With
// one address there is nowhere to go, and the tip depends on the row: the one that opened first
// ends with the show being over, the other with the network. A refusal, code 4, skips the retries,
// and an end of stream gets a single retry.
const SwitchCase kSwitchCases[] = {
    {"no_stream", "", "", {}, {}, "该房间还没有直播", 0, false},
    {"low_then_high_after_three_retries", "L", "H", times(4, error(3)),
     {"L@4", "L@4", "L@6", "L@10", "H@4"}, "", 2, true},
    {"only_high_never_played", "", "H", times(4, error(1)), {"H@4", "H@4", "H@6", "H@10"},
     "网络错误，请检查网络", 0, true},
    {"only_high_played_before", "", "H", std::vector{kOpened} + times(4, error(5)),
     {"H@4", "H@4", "H@6", "H@10"}, "主播已经结束直播", 0, true},
    {"refused_switches_at_once_then_ends", "L", "H", times(2, error(4)), {"L@4", "H@4"},
     "当前主播休息喇，先去其它直播间看看吧", 2, false},
    {"end_retries_once_then_rests", "L", "", {kOpened, kEnded, kEnded}, {"L@4", "L@4"},
     "当前主播休息喇，先去其它直播间看看吧", 1, false},
    {"after_a_switch_the_fourth_failure_warns", "L", "H", times(8, error(2)),
     {"L@4", "L@4", "L@6", "L@10", "H@4", "H@4", "H@6", "H@10", "L@4"}, "网络连接出错，点击屏幕重试", 1, true},
    {"opening_resets_the_retries", "L", "H", times(2, error(3)) + std::vector{kOpened} + times(4, error(3)),
     {"L@4", "L@4", "L@6", "L@4", "L@6", "L@10", "H@4"}, "", 2, true},
    {"unknown_error_code_changes_nothing", "L", "H", {error(9)}, {"L@4"}, "", 1, true},
};

// GoogleTest finds this function by the argument's type, so it has to stay in the same namespace
// as SwitchCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

struct SwitchTable : PlaybackTest, testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTable, RetriesAndSwitches)
{
    const SwitchCase& c = GetParam();
    enter(c.low, c.high);
    // Every retry waits its pause; the table is about which stream comes next.
    for (const Message& m : c.messages) {
        control->playChangeStateMsgType(m.type, m.code);
        // The pauses grow with failures in a row and level off at half a minute, so the delay for
        // 99 failures is long enough for whichever pause the message has just started.
        RunLoop::main().advance(LivePlaybackControl::retryDelay(99));
    }
    EXPECT_EQ(plays, c.plays);
    EXPECT_EQ(host.lastTip(), c.tip);
    EXPECT_EQ(control->playStreamType(), c.streamType);
    EXPECT_EQ(gStarIsLive, c.starIsLive);
}

// The row name becomes part of the test name, which is why the rows use letters and underscores
// and no spaces, and why two rows may not share a name.
INSTANTIATE_TEST_SUITE_P(Playback, SwitchTable, testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, OpeningShowsThePictureAndHidesTheLoadingView)
{
    enter("L", "");
    // Lowered by hand after entering, so that the true expected below can come from the opening
    // alone.
    gStarIsLive = false;
    control->playChangeStateMsgType(1, 0);
    // The picture view is found by its tag within the background view, and it must be the same
    // view the control hands out as its play view.
    EXPECT_EQ(control->playBgView()->viewWithTag(9998), player->view);
    EXPECT_EQ(control->playView(), player->view);
    EXPECT_EQ(host.shown.back(), "dismiss");
    EXPECT_TRUE(gStarIsLive);
    EXPECT_TRUE(control->isPlayed());
}

TEST_F(PlaybackTest, BufferingShowsItsTipOnlyAfterThreeSeconds)
{
    enter("L", "");
    control->playChangeStateMsgType(6, 0);
    // The buffering ends 0.1 seconds before its tip is due. The further five seconds show that the
    // end cancelled the waiting tip rather than just getting ahead of it.
    RunLoop::main().advance(seconds(2.9));
    control->playChangeStateMsgType(6, 1);
    RunLoop::main().advance(seconds(5));
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), "loading:缓冲中"), 0);

    // A second spell of buffering must wait the full three seconds again from its own start.
    control->playChangeStateMsgType(6, 0);
    RunLoop::main().advance(seconds(3));
    EXPECT_EQ(host.shown.back(), "loading:缓冲中");
}

TEST_F(PlaybackTest, ObservesInterruptionsOfItsOwnPlayerOnly)
{
    enter("L", "");
    control->playChangeStateMsgType(1, 0);
    auto& center = NotificationCenter::defaultCenter();
    bool otherDestroyed = false;
    // A second player that the control does not own. An interruption posted in its name must leave
    // the control's player at status 1, while the same notice from the control's own player stops
    // it, status 6.
    FakeRoomPlayer other(&plays, &otherDestroyed);
    center.postNotificationName(liveplayer_beginInteruption, &other);
    EXPECT_EQ(player->status(), 1);
    center.postNotificationName(liveplayer_beginInteruption, player);
    EXPECT_EQ(player->status(), 6);

    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    // A time-out of 10 is what a third retry would leave behind. The play after the interruption
    // has to start again from 4.
    player->timeout = 10;
    center.postNotificationName(liveplayer_endInteruption, player);
    EXPECT_EQ(plays.back(), "L@4");
    EXPECT_EQ(host.shown.back(), "loading:重新连接");
    // The idle timer is switched off again with a delay, so the flag cleared above is read after a
    // second has passed.
    RunLoop::main().advance(seconds(1));
    EXPECT_TRUE(UIApplication::sharedApplication().isIdleTimerDisabled());
}

TEST_F(PlaybackTest, AfterLeavingNothingPlaysOrShows)
{
    enter("L", "");
    // The callback is copied out while the player still exists, because leaving the room destroys
    // the player and the pointer with it.
    auto handle = player->handle;
    // Starts the three-second wait for the buffering tip, so that leaving has something pending to
    // cancel.
    control->playChangeStateMsgType(6, 0);
    control->exitRoom();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(control->hasPlayer());
    RunLoop::main().advance(seconds(5));
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), "loading:缓冲中"), 0);
    // Asking for a play after leaving is refused: the count stays at the one play made on
    // entering.
    control->startPlay("L");
    EXPECT_EQ(plays.size(), 1u);

    // A message that was on its way when the room went does nothing.
    control.reset();
    const size_t shown = host.shown.size();
    // The control is gone by now, so the callback must notice that by itself instead of reaching
    // for the old object.
    handle(5, 3);
    EXPECT_EQ(host.shown.size(), shown);
}

// A stream that fails as soon as it is asked for: each next attempt waits longer, from a
// second up to half a minute, across retries and switches alike.
TEST_F(PlaybackTest, AttemptsOnAFastFailingStreamAreSpacedAndGrow)
{
    using namespace std::chrono_literals;
    enter("L", "H");
    // The pause doubles from one second up to 16, and the next step of 32 is cut to 30. Nine
    // failures cross two switches: three retries of the low stream, the move to the high one, its
    // three retries, the move back and one more retry. The pauses keep growing all the way.
    const std::vector<Clock::Duration> pauses = {1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s, 30s};
    for (Clock::Duration pause : pauses) {
        const size_t before = plays.size();
        control->playChangeStateMsgType(5, 3);
        // Stopping a millisecond short and then adding it pins the pause from both sides: no play
        // too early and none too late.
        RunLoop::main().advance(pause - 1ms);
        EXPECT_EQ(plays.size(), before) << "a play before its pause of " << pause.count() << " ns";
        RunLoop::main().advance(1ms);
        EXPECT_EQ(plays.size(), before + 1);
    }
    // Opening starts the pauses over.
    control->playChangeStateMsgType(1, 0);
    control->playChangeStateMsgType(5, 3);
    RunLoop::main().advance(1s);
    // The first play on entering, one for each of the nine pauses and one after the opening make
    // 11, which is the number of pauses plus 2.
    EXPECT_EQ(plays.size(), pauses.size() + 2);
}

// The same control plays another star, or the room again after a reset: the stream before it
// leaves no pause, retry count or switch behind, and its pending retry is dropped.
TEST_F(PlaybackTest, AnotherStarOrAResetRoomStartsThePausesOver)
{
    using namespace std::chrono_literals;
    // Two ways to start over: a new address handed to a running control, and a stop followed by a
    // new start. Both must leave the same clean state.
    const std::pair<const char*, std::function<void(LivePlaybackControl&)>> restarts[] = {
        {"the star changes", [](LivePlaybackControl& c) { c.startPlay(LivePlaybackControl::StreamLow, "L2"); }},
        {"the room is reset",
         [](LivePlaybackControl& c) {
             c.stopPlayer();
             c.startPlay(LivePlaybackControl::StreamLow, "L2");
         }},
    };
    for (const auto& [name, restart] : restarts) {
        SCOPED_TRACE(name);
        enter("L", "H");
        // Seven failures, each waited out with its own pause, use up three retries of the low
        // stream, the switch to the high one and its three retries. The control is then as far
        // from its starting state as the rules take it before the warning.
        for (int failure = 0; failure < 7; ++failure) {
            control->playChangeStateMsgType(5, 3);
            RunLoop::main().advance(LivePlaybackControl::retryDelay(failure + 1));
        }
        control->playChangeStateMsgType(5, 3); // the next attempt waits half a minute
        // The plays so far are dropped, so from here on the list holds what follows the restart,
        // and a late play of an old stream would show up in it.
        plays.clear();
        LiveInfo::sharedInstance().lowPlayUrl = "L2"; // the new room's information
        restart(*control);
        EXPECT_EQ(plays, std::vector<std::string>{"L2@4"}) << "the new stream plays at once";
        control->playChangeStateMsgType(5, 3);
        RunLoop::main().advance(1s);
        EXPECT_EQ(plays, (std::vector<std::string>{"L2@4", "L2@4"})) << "its first retry waits a second";
        // A minute is twice the longest pause, so the retry left waiting before the restart would
        // have fired by now.
        RunLoop::main().advance(1min);
        EXPECT_EQ(plays.size(), 2u) << "nothing of the old stream plays later";
        // The second way runs on the same control, and the failure above has no part in it.
        RunLoop::main().discardAll();
    }
}

// Taps go through a real window. The overlay is added after the video's background, so it lies on
// top and receives them, and the control has to work out from the position whether the video was
// meant.
struct TapOnVideo : PlaybackTest {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<UIView> overlay = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));

    void SetUp() override
    {
        window->makeKeyAndVisible();
        window->addSubview(control->playBgView());
        window->addSubview(overlay);
        auto recognizer = std::make_shared<UITapGestureRecognizer>();
        recognizer->addTarget(control, &LivePlaybackControl::tapGesture);
        overlay->addGestureRecognizer(recognizer);
    }
};

TEST_F(TapOnVideo, WhileTheNetworkTipShowsATapRetriesAtOnce)
{
    enter("L", "H");
    // Seven failures take the low stream through its three retries and the switch, and then the
    // high one through its three retries. The next failure is the one that warns.
    for (int i = 0; i < 7; ++i) {
        control->playChangeStateMsgType(5, 2);
        RunLoop::main().advance(LivePlaybackControl::retryDelay(99));
    }
    // The fourth failure after a switch: the tip, and the switch back waits its pause.
    control->playChangeStateMsgType(5, 2);
    ASSERT_EQ(host.lastTip(), "网络连接出错，点击屏幕重试");
    const size_t before = plays.size();
    uitest::tapAt(*overlay, CGPointMake(160, 120));
    EXPECT_TRUE(host.rushSeats.empty());
    // Exactly one play, and it is the low stream with the first time-out: the tap carries out the
    // waiting switch instead of repeating the high stream.
    ASSERT_EQ(plays.size(), before + 1);
    EXPECT_EQ(plays.back(), "L@4");
    EXPECT_EQ(host.shown.back(), "loading:重新连接");
    // The pause that was waiting plays nothing more.
    RunLoop::main().advance(LivePlaybackControl::retryDelay(99));
    // Had the tap left the pause running, the switch would be played a second time here.
    EXPECT_EQ(plays.size(), before + 1);
    // Once the stream opens, a tap opens the rush seat again.
    control->playChangeStateMsgType(1, 0);
    uitest::tapAt(*overlay, CGPointMake(160, 120));
    EXPECT_EQ(host.rushSeats.size(), 1u);
}

TEST_F(TapOnVideo, ClosesBoardsFirstAndOpensTheRushSeatOtherwise)
{
    enter("L", "");

    // The overlay covers the whole window, but a point at height 300 is outside the video and must
    // do nothing.
    uitest::tapAt(*overlay, CGPointMake(160, 300)); // below the video
    EXPECT_TRUE(host.rushSeats.empty());
    // While the host says a board is open, a tap on the video closes it and goes no further; the
    // rush seat needs another tap.
    host.acting = true;
    uitest::tapAt(*overlay, CGPointMake(160, 120));
    EXPECT_EQ(host.boardsClosed, 1);
    EXPECT_TRUE(host.rushSeats.empty());
    host.acting = false;
    uitest::tapAt(*overlay, CGPointMake(160, 120));
    control->stopPlayer();
    uitest::tapAt(*overlay, CGPointMake(160, 120));
    // The host is told with the request whether there is playback: true for the tap during play,
    // false for the one after the stop.
    EXPECT_EQ(host.rushSeats, (std::vector<bool>{true, false}));
}

} // namespace
