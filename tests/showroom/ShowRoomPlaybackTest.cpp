// The show room's playback rules on the manual clock, over a player that records what it was
// asked to play ("<stream>@<RTMP time-out>").
#include "showroom/QivLivingStarViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "player/front/LivePlayer.h"
#include "service/LiveInfo.h"
#include "tests/room/RoomPlaybackFakes.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

struct Message {
    int type, code;
};
const Message kOpened{1, 0}, kStopped{3, 0};
Message error(int code) { return {5, code}; }

std::vector<Message> times(int n, Message m) { return std::vector<Message>(n, m); }
std::vector<Message> operator+(std::vector<Message> a, const std::vector<Message>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ShowRoomPlaybackTest : testing::Test {
    std::vector<std::string> plays;
    bool destroyed = false;
    bool starLiving = true;
    RecordingHost host;
    FakeRoomPlayer* player = nullptr;
    std::shared_ptr<LivePlaybackControl> control = LivePlaybackControl::create(
        host,
        [this] {
            auto made = std::make_unique<FakeRoomPlayer>(&plays, &destroyed);
            player = made.get();
            return made;
        },
        QivLivingStarViewController::playbackRules(&starLiving));

    void enter(const std::string& low, const std::string& high)
    {
        LiveInfo::sharedInstance().lowPlayUrl = low;
        LiveInfo::sharedInstance().playUrl = high;
        control->playRoomStreams();
    }
    void send(const std::vector<Message>& messages)
    {
        for (const auto& m : messages)
            control->playChangeStateMsgType(m.type, m.code);
    }
    bool shown(const std::string& what) const
    {
        return std::find(host.shown.begin(), host.shown.end(), what) != host.shown.end();
    }
    void TearDown() override
    {
        control.reset();
        LiveInfo::sharedInstance().clear();
        RunLoop::main().discardAll();
    }
};

struct RuleCase {
    const char* name;
    std::string low, high;
    std::vector<Message> messages;
    std::vector<std::string> plays;
    std::string tip;
    bool starLiving;
};

const RuleCase kRuleCases[] = {
    // No stream: nothing plays and the loading view keeps its first animation.
    {"no_stream", "", "", {}, {}, "", true},
    {"low_only_retries_4_6_10_then_gives_up", "L", "", times(5, error(2)),
     {"L@4", "L@4", "L@6", "L@10"}, "网络错误，请检查网络", true},
    {"low_then_high_after_three_retries", "L", "H", times(4, error(3)), {"L@4", "L@4", "L@6", "L@10", "H@4"}, "", true},
    {"refused_first_stream_switches_at_once", "L", "H", {error(4)}, {"L@4", "H@4"}, "", true},
    {"refused_after_a_switch_ends_with_the_rest_tip", "L", "H", {error(4), error(4)}, {"L@4", "H@4"},
     "当前主播休息喇，先去其它直播间看看吧", false},
    // A stop keeps the star on air: it is retried like an error.
    {"stop_while_on_air_retries", "L", "", {kOpened, kStopped, kStopped}, {"L@4", "L@4", "L@6"}, "", true},
    {"stop_after_the_star_went_off_air_only_says_so", "L", "H", {error(4), error(4), kStopped}, {"L@4", "H@4"},
     "当前主播休息喇，先去其它直播间看看吧", false},
    {"an_open_stream_resets_the_retries", "L", "H", times(3, error(1)) + std::vector{kOpened} + times(3, error(1)),
     {"L@4", "L@4", "L@6", "L@10", "L@4", "L@6", "L@10"}, "", true},
    {"other_errors_try_nothing", "L", "H", {error(7)}, {"L@4"}, "", true},
};

class PlaybackRules : public ShowRoomPlaybackTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(PlaybackRules, RetriesAndSwitchesAsTheShowRoomDoes)
{
    const RuleCase& c = GetParam();
    enter(c.low, c.high);
    // Every retry waits its pause; the table is about which stream comes next.
    for (const auto& m : c.messages) {
        send({m});
        RunLoop::main().advance(LivePlaybackControl::retryDelay(99));
    }
    EXPECT_EQ(plays, c.plays);
    EXPECT_EQ(host.lastTip(), c.tip);
    EXPECT_EQ(starLiving, c.starLiving);
    // The live room's end-of-show texts never appear here.
    EXPECT_FALSE(shown("tip:主播已经结束直播") || shown("tip:该房间还没有直播") || shown("tip:网络连接出错，点击屏幕重试"));
}

INSTANTIATE_TEST_SUITE_P(ShowRoom, PlaybackRules, testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowRoomPlaybackTest, ASwitchSaysReconnectingAndEachPictureSitsAloneInTheVideoArea)
{
    enter("L", "H");
    send({error(4)});
    EXPECT_TRUE(shown("loading:重新连接"));
    send({kOpened, kOpened});
    auto& area = *control->playBgView();
    EXPECT_EQ(area.frame(), CGRectMake(0, 0, area.frame().size.width, QivLivingStarViewController::kVideoHeight));
    int pictures = 0;
    for (const auto& view : area.subviews())
        pictures += view->tag() == QivLivingStarViewController::kPictureTag;
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(area.viewWithTag(QivLivingStarViewController::kPictureTag), player->view);
    EXPECT_EQ(host.shown.back(), "dismiss");
}

TEST_F(ShowRoomPlaybackTest, BufferingShowsItsTextOnlyAfterThreeSeconds)
{
    enter("L", "");
    send({kOpened, {6, 0}});
    RunLoop::main().advance(2900ms);
    send({{6, 1}});
    RunLoop::main().advance(1s);
    EXPECT_FALSE(shown("loading:缓冲中"));
    send({{6, 0}});
    RunLoop::main().advance(3s);
    EXPECT_TRUE(shown("loading:缓冲中"));
}

TEST_F(ShowRoomPlaybackTest, AnInterruptionStopsAndItsEndPlaysAgainOnlyWhileTheStarIsOnAir)
{
    auto& app = UIApplication::sharedApplication();
    enter("L", "");
    auto& center = NotificationCenter::defaultCenter();
    center.postNotificationName(liveplayer_beginInteruption, player);
    EXPECT_EQ(player->status(), 6);
    app.setIdleTimerDisabled(false);
    center.postNotificationName(liveplayer_endInteruption, player);
    EXPECT_EQ(plays.back(), "L@4");
    EXPECT_EQ(host.lastTip(), "重新连接"); // a still tip, not the animation
    RunLoop::main().advance(999ms);
    EXPECT_FALSE(app.isIdleTimerDisabled());
    RunLoop::main().advance(1ms);
    EXPECT_TRUE(app.isIdleTimerDisabled());

    starLiving = false;
    const size_t played = plays.size();
    app.setIdleTimerDisabled(false);
    center.postNotificationName(liveplayer_endInteruption, player);
    RunLoop::main().advance(1s);
    EXPECT_EQ(plays.size(), played);
    EXPECT_TRUE(app.isIdleTimerDisabled());
}

} // namespace
