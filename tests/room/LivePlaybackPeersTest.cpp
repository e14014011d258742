/*
 * Runs the room's playback with the real player against servers started by the tests, to check
 * that pictures arrive and that real failures lead to the same retries and switches. Entering a
 * room works through LiveInfo, and the tests then tick until a picture, a tip or a status shows
 * up, with a time limit. Sound goes to a null sink, so no audio device is needed. The route,
 * LiveInfo and the live flag are shared by the process, so the first two are reset after each test
 * and the flag is set on entering.
 */
#include "room/LivePlaybackControl.h"

#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "player/front/LMPlayerView.h"
#include "service/LiveInfo.h"
#include "shell/ui/StarIsLive.h"
#include "tests/player/engine/MediaFixtures.h"
#include "tests/player/engine/RtmpServer.h"
#include "tests/player/front/FrontTestKit.h"
#include "tests/room/RoomPlaybackFakes.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

// The room's playback over the real player, against real peers.
struct PlaybackPeersTest : testing::Test {
    RecordingHost host;
    std::shared_ptr<LivePlaybackControl> control = LivePlaybackControl::create(host);

    void SetUp() override { setAudioOutputRoute({std::make_shared<NullSink>(), 1}); }
    void TearDown() override
    {
        // The control and its player go before the audio route is taken away, so that nothing is
        // still playing into a route that has gone.
        control.reset();
        setAudioOutputRoute({});
        LiveInfo::sharedInstance().clear();
    }
    void enter(const std::string& low, const std::string& high)
    {
        LiveInfo::sharedInstance().lowPlayUrl = low;
        LiveInfo::sharedInstance().playUrl = high;
        gStarIsLive = true;
        control->playRoomStreams();
    }
    // The picture view in the video area shows something other than black.
    bool pictureDrawn() const
    {
        // A leftover view with the right tag is not enough: it must also be the view the control
        // is playing in now.
        auto view = std::dynamic_pointer_cast<LMPlayerView>(control->playBgView()->viewWithTag(9998));
        if (!view || view != control->playView())
            return false;
        for (double x : {0.25, 0.5, 0.75}) {
            // Three points on the middle line are enough to find a picture. The threshold keeps
            // nearly black pixels out: 20, 20, 20 adds up to 60 and still counts as black.
            const Rgb p = pixelAt(*view, x, 0.5);
            if (p.r + p.g + p.b > 60)
                return true;
        }
        return false;
    }
    bool shown(const std::string& what) const
    {
        return std::find(host.shown.begin(), host.shown.end(), what) != host.shown.end();
    }
};

TEST_F(PlaybackPeersTest, TheStandinsLiveStreamShowsItsPictureAndItsEndRetriesThenEnds)
{
    StandinService service;
    ASSERT_TRUE(service.start());
    enter(service.webRoot() + "live/room", "");
    ASSERT_TRUE(tickUntil([&] { return pictureDrawn(); }, 15s));
    EXPECT_TRUE(control->isPlayed());
    EXPECT_TRUE(gStarIsLive);
    EXPECT_EQ(host.shown.back(), "dismiss");

    // The stream ends with the server: three retries, then no other stream to go to.
    service.stop();
    // The pauses before the three retries come to 1 + 2 + 4 = 7 seconds; the rest of the limit is
    // for the attempts themselves to fail.
    ASSERT_TRUE(tickUntil([&] { return host.lastTip() == "主播已经结束直播"; }, 40s));
    EXPECT_TRUE(shown("loading:重新连接"));
    EXPECT_EQ(control->playStreamType(), LivePlaybackControl::StreamNone);
    EXPECT_TRUE(tickUntil([&] { return control->playerStatus() == 6; })); // stopped, once the stop has run
}

TEST_F(PlaybackPeersTest, AStreamTheServerRefusesSwitchesToTheOtherAtOnce)
{
    RtmpServer server("av.flv");
    ASSERT_TRUE(server.running());
    // The low address is the one refused, so a picture can come from the high stream alone.
    enter(server.url("/refused/room"), server.url("/live/room"));
    ASSERT_TRUE(tickUntil([&] { return pictureDrawn(); }, 20s));
    EXPECT_EQ(control->playStreamType(), LivePlaybackControl::StreamHigh);
    EXPECT_TRUE(control->isLastOne());
    EXPECT_FALSE(shown("loading:重新连接")); // a refusal is never retried
}

} // namespace
