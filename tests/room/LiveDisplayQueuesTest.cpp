/*
 * Runs the room's overlay queues on the run loop's manual clock and checks to the hundredth of a
 * second when one entry gives way to the next. Broadcasts and site gifts share one bar, while fly
 * screens, agreed songs and sent gifts each have a queue of their own. Gift frames are requested
 * through a callback, and the tests hold or refuse those requests, because the gift queue moves on
 * after an answer or a timeout. The views are found in the overlay by text or by tag.
 */
#include "room/LiveDisplayQueues.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

BroadcastMessage broadcast(const std::string& content)
{
    return {.nickName = "阿北", .userId = "1001", .starNickName = "小星星", .content = content};
}

// The bar joins the number and the gift's name, so this one is looked for as "99个玫瑰".
GlobalGiftMessage globalGift()
{
    return {.senderName = "大方", .receiverName = "小星星", .num = 99, .giftName = "玫瑰", .giftImageURL = "g/1.png"};
}

std::shared_ptr<UIImage> frame()
{
    return UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_gift_m_bg_1.png");
}

// A gift manager that keeps every request until the test answers it.
struct PendingFrames {
    struct Request {
        int giftId;
        std::function<void(const LiveDisplayQueues::GiftFrames&)> success;
        std::function<void(const std::string&)> error;
    };
    std::vector<Request> requests;
    // The returned function keeps a pointer to this object, which therefore has to outlive the
    // queues that call it.
    LiveDisplayQueues::GiftFrameSource source()
    {
        return [this](int giftId, int, auto success, auto error) {
            requests.push_back({giftId, std::move(success), std::move(error)});
        };
    }
    std::vector<int> askedIds() const
    {
        std::vector<int> ids;
        for (const auto& r : requests)
            ids.push_back(r.giftId);
        return ids;
    }
};

// The queues are built from the overlay and the gift source, so both stay declared above them;
// they are also destroyed after them.
struct DisplayQueuesTest : testing::Test {
    std::shared_ptr<UIView> overlay = std::make_shared<UIView>(CGRectMake(0, 0, 320, 240));
    PendingFrames gifts;
    std::shared_ptr<LiveDisplayQueues> queues = LiveDisplayQueues::create(overlay, gifts.source());

    void advance(double s) { RunLoop::main().advance(seconds(s)); }
    bool showing(const std::string& text) { return uitest::findByText(*overlay, text) != nullptr; }
    // The run loop is shared by all tests, so animations still pending are thrown away before the
    // next one starts.
    void TearDown() override { RunLoop::main().discardAll(); }
};

TEST_F(DisplayQueuesTest, BroadcastsAndSiteGiftsShareTheBarInOrderThenItHides)
{
    const auto& bar = queues->m_broadBarView();
    queues->addSystemMessage(broadcast("第一条"));
    queues->addSystemMessage(globalGift());
    queues->addSystemMessage(broadcast("第三条"));
    EXPECT_TRUE(bar->isHidden()); // the first line comes after a short pause

    advance(0.2);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(showing("第一条"));
    // A line holds the bar for 8.8 s. The first begins at 0.2 s, is still there at 8.99 s and
    // gives way at 9.0 s; the next changes follow at 17.8 s and 26.6 s.
    advance(8.79);
    EXPECT_TRUE(showing("第一条"));
    advance(0.01);
    EXPECT_FALSE(showing("第一条"));
    EXPECT_TRUE(showing("99个玫瑰"));
    // The finished line's view has been removed and not just covered.
    EXPECT_EQ(bar->subviews().size(), 1u);
    advance(8.8);
    EXPECT_TRUE(showing("第三条"));
    advance(8.8);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(bar->subviews().empty());
    EXPECT_TRUE(queues->arrSystemMsg().empty());
}

TEST_F(DisplayQueuesTest, FlyScreensAndAgreedSongsRunSideBySide)
{
    queues->addVodedSongMessage("主播同意演唱《月亮》");
    queues->addVodedSongMessage("主播同意演唱《星星》");
    queues->addFlyScreenMessage(broadcast("飞屏一"));
    queues->addFlyScreenMessage(broadcast("飞屏二"));
    // The song box, tag 10000, appears at once, while the fly screen, tag 9999, first waits its
    // short pause.
    EXPECT_TRUE(overlay->viewWithTag(10000));
    EXPECT_FALSE(overlay->viewWithTag(9999));

    advance(0.2);
    EXPECT_TRUE(showing("飞屏一"));
    EXPECT_TRUE(showing("主播同意演唱《月亮》"));
    advance(2.8); // the first song's 3 s are over: the next follows at once
    EXPECT_FALSE(showing("主播同意演唱《月亮》"));
    EXPECT_TRUE(showing("主播同意演唱《星星》"));
    EXPECT_TRUE(showing("飞屏一"));

    advance(4.0); // 0.2 + 6.8: the first fly screen has run out; the next waits 0.1 s
    EXPECT_FALSE(overlay->viewWithTag(9999));
    advance(0.1);
    EXPECT_TRUE(showing("飞屏二"));
    // The second fly screen runs from 7.1 s to 13.9 s. The second song had already ended at 6.0 s,
    // so both places are empty.
    advance(6.8);
    EXPECT_FALSE(overlay->viewWithTag(9999));
    EXPECT_FALSE(overlay->viewWithTag(10000));
    EXPECT_TRUE(queues->arrFlyScreenMsg().empty());
    EXPECT_TRUE(queues->arrVodedSongMsg().empty());
}

TEST_F(DisplayQueuesTest, TheQueuesGoWithTheRoomWhileTheirAnimationsRun)
{
    queues->addSystemMessage(broadcast("第一条"));
    queues->addSystemMessage(broadcast("第二条"));
    queues->addFlyScreenMessage(broadcast("飞屏"));
    queues->addVodedSongMessage("主播同意演唱《月亮》");
    advance(1);
    std::weak_ptr<LiveDisplayQueues> gone = queues;
    queues.reset();
    // The queues are gone at once although three animations are running, so none of the pending
    // steps may hold a strong reference to them.
    EXPECT_TRUE(gone.expired());
    // The second line would have been due at 9.0 s; 20 s more shows that a leftover step does not
    // bring it up.
    advance(20);
    EXPECT_FALSE(showing("第二条"));
}

// How the gift manager answers the first gift; the second gift must then be asked for.
struct GiftAnswer {
    // Also becomes the end of the test's name, where gtest accepts letters, digits and
    // underscores.
    const char* name;
    std::function<void(PendingFrames::Request&)> answer;
    double secondsUntilNext; // after the answer
};

// A refusal or an empty list moves on within the answer itself, and silence is given up after 10
// s. A single frame stays 3 s and a sequence 5 s, each followed by half a second of shrinking.
const GiftAnswer kGiftAnswers[] = {
    {"failed_download", [](auto& r) { r.error("解压失败!"); }, 0},
    {"empty_frame_list", [](auto& r) { r.success({}); }, 0},
    {"no_answer", [](auto&) {}, 10},
    {"one_frame_then_shrink", [](auto& r) { r.success({frame()}); }, 3.0 + 0.5},
    {"frame_sequence_then_shrink", [](auto& r) { r.success({frame(), frame(), frame()}); }, 5.0 + 0.5},
};

// gtest finds this by its argument's type and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const GiftAnswer& answer, std::ostream* os)
{
    *os << answer.name;
}

struct GiftQueue : DisplayQueuesTest, testing::WithParamInterface<GiftAnswer> {};

TEST_P(GiftQueue, TheNextGiftStartsWhenTheFirstIsDoneAndNeverStalls)
{
    queues->addSendGiftMessage({.giftID = 7, .giftCount = 1, .sendName = "阿北"});
    queues->addSendGiftMessage({.giftID = 8, .giftCount = 2, .sendName = "阿南"});
    // Both gifts are queued, but the second is not asked for while the first is unfinished.
    ASSERT_EQ(gifts.askedIds(), std::vector<int>{7});

    GetParam().answer(gifts.requests[0]);
    const double wait = GetParam().secondsUntilNext;
    // With a wait of 0 the next gift has been asked for already. Otherwise it must still be
    // missing 0.01 s before its time: for one frame, at 3.49 s but not at 3.5 s.
    if (wait > 0) {
        advance(wait - 0.01);
        EXPECT_EQ(gifts.askedIds(), std::vector<int>{7});
        advance(0.01);
    }
    EXPECT_EQ(gifts.askedIds(), (std::vector<int>{7, 8}));
    // The finished gift has left the queue; the one remaining is the second, now waiting for its
    // own frames.
    EXPECT_EQ(queues->arrSendGiftMsg().size(), 1u);
    EXPECT_EQ(overlay->subviews().size(), 1u); // only the bar: the first gift's view is gone

    // A late answer to the first request starts nothing.
    gifts.requests[0].success({frame()});
    gifts.requests[0].error("late");
    EXPECT_EQ(queues->arrSendGiftMsg().size(), 1u);
    EXPECT_EQ(gifts.requests.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(DisplayQueues, GiftQueue, testing::ValuesIn(kGiftAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayQueuesTest, AFloodKeepsTheNewestGiftsWaitingAndRefusalsEmptyThemWithoutRecursing)
{
    // The first gift waits for its frames while 100000 more arrive; every later gift is
    // refused on the spot.
    std::function<void(const std::string&)> firstError;
    std::vector<int> asked;
    // Refuses within the request itself, so the queue gets its answer before its own call has
    // returned. The first error callback is kept so that the test can choose when the refusals
    // begin.
    auto refusing = LiveDisplayQueues::create(overlay, [&](int giftId, int, auto, auto error) {
        asked.push_back(giftId);
        if (asked.size() == 1)
            firstError = error;
        else
            error("未找到图片资源或者ID无效！");
    });
    constexpr int kFlood = 100000;
    for (int i = 0; i < kFlood; ++i)
        refusing->addSendGiftMessage({.giftID = i});
    const auto& waiting = refusing->arrSendGiftMsg();
    // The limit counts the waiting gifts, and the one on screen comes on top of it.
    ASSERT_EQ(waiting.size(), LiveDisplayQueues::kMostWaitingGifts + 1);
    EXPECT_EQ(waiting.front().giftID, 0) << "the gift on screen stays";
    // The oldest waiting gifts are dropped first. With a limit of L the ids left are 100000 - L up
    // to 99999.
    EXPECT_EQ(waiting[1].giftID, kFlood - int(LiveDisplayQueues::kMostWaitingGifts));
    EXPECT_EQ(waiting.back().giftID, kFlood - 1);

    // This one refusal empties the whole queue. Handling each refusal inside the one before would
    // deepen the stack with every gift.
    firstError("无效的URL");
    EXPECT_TRUE(refusing->arrSendGiftMsg().empty());
    // Gifts dropped in the flood were not asked for: the requests are the first gift and those
    // that were kept.
    EXPECT_EQ(asked.size(), LiveDisplayQueues::kMostWaitingGifts + 1);
    EXPECT_EQ(asked.back(), kFlood - 1);
}

TEST_F(DisplayQueuesTest, WhatTheOverlayShows)
{
    // A coloured view behind the overlay, so that its contents stand out in the pictures.
    auto video = std::make_shared<UIView>(CGRectMake(0, 0, 320, 240));
    video->setBackgroundColor(UIColor::rgb255(40, 60, 90));
    video->addSubview(overlay);
    queues->addSystemMessage(globalGift());
    queues->addFlyScreenMessage(broadcast("大家好[微笑]欢迎"));
    queues->addVodedSongMessage("主播同意演唱《月亮代表我的心》");
    queues->addSendGiftMessage({.giftID = 3, .giftCount = 1314, .sendName = "阿北"});
    // With one frame the gift takes 3.5 s, so it belongs in the pictures at 1.0 s and 2.5 s and is
    // gone at 4.0 s.
    gifts.requests[0].success({frame()});

    const auto folder = AppFolders::home();
    for (double at : {1.0, 2.5, 4.0}) {
        // The listed times count from the start, so each step advances by the difference: 1.0, 1.5
        // and 1.5 s.
        advance(at - (at == 1.0 ? 0 : at == 2.5 ? 1.0 : 2.5));
        const auto path = folder / ("room-queues-" + std::to_string(int(at * 10)) + ".png");
        ASSERT_TRUE(ViewRenderer::renderToPNG(*video, path.string()));
    }
    // At 4 s the bar and the fly screen still run; the song box has gone.
    EXPECT_FALSE(queues->m_broadBarView()->isHidden());
    EXPECT_TRUE(overlay->viewWithTag(9999));
    EXPECT_FALSE(overlay->viewWithTag(10000));
}

} // namespace
