// The show room's seat bar, in a host of the show room's shape: opened by a tap on its video,
// told of seat changes on its chat, asked to stop the video, to leave and to recharge.
#include "tests/room/RushSeatFixture.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewRenderer.h"
#include "room/StarLiveRushSeatView.h"
#include "shell/ui/CommonAnimation.h"

namespace {

using namespace lumora;
using nlohmann::json;

// What the show room does with its seat bar, and what it hears from it.
class ShowRoomHost : public StarLiveRushSeatViewDelegate,
                     public QivQivLivingStarBottomViewDelegagte,
                     public std::enable_shared_from_this<ShowRoomHost> {
public:
    // Keeps the room view alive alongside the fixture. The host itself must be owned by a
    // shared_ptr before any tap, because shared_from_this throws without one; SetUp makes it with
    // make_shared.
    explicit ShowRoomHost(std::shared_ptr<UIView> view) : m_view(std::move(view)) {}

    bool isPauseVideo = false;
    bool playerStopped = false;
    std::vector<std::string> calls;

    // A tap that ends in the video area while no board is open.
    std::shared_ptr<StarLiveRushSeatView> tapVideo(const StarInfo& star)
    {
        // The pause state goes in at construction and again through the setter below, so a bar
        // opened over a paused video starts out paused without a tap.
        auto bar = StarLiveRushSeatView::initWithFrame(m_view->frame(), isPauseVideo);
        bar->updateData(star, !playerStopped, shared_from_this());
        // The tag is the one link back to the bar: handleGetRushSeat and exitRoom look it up by
        // this number, and the host keeps no pointer of its own.
        bar->setTag(RushSeatOverlay::kViewTag);
        bar->setIsPauseVideo(isPauseVideo);
        bar->setDelegate(shared_from_this());
        m_view->addSubview(bar);
        CommonAnimation::AppearFromTopAndBottom(0.4, bar->m_topBarView(), bar->m_bottomBarView(), "", nullptr, nullptr);
        return bar;
    }
    // Socket message 606.
    void handleGetRushSeat(const json& message)
    {
        // With no bar open the lookup gives null, the cast stays null and the message is dropped.
        if (auto bar = std::dynamic_pointer_cast<StarLiveRushSeatView>(m_view->viewWithTag(RushSeatOverlay::kViewTag))) {
            bar->setDelegate(shared_from_this());
            bar->updateSeatWithDictionary(message);
        }
    }

    void stopVideo(bool stop) override
    {
        isPauseVideo = stop;
        calls.push_back(stop ? "stopVideo YES" : "stopVideo NO");
    }
    void exitRoom() override
    {
        // Looks for the bar at the moment of the call, so the recorded text tells whether it was
        // still in the room when the exit was asked for.
        calls.push_back(m_view->viewWithTag(RushSeatOverlay::kViewTag) ? "exitRoom with the bar" : "exitRoom");
    }
    void resetLive() override { calls.push_back("resetLive"); }
    void QivGiftViewActionCharge(QivGiftView* giftView) override
    {
        // The two texts tell a recharge asked for by a gift panel from one that comes with a null
        // panel, as the seat bar's does.
        calls.push_back(giftView ? "charge from a panel" : "charge");
    }

private:
    std::shared_ptr<UIView> m_view;
};

class StarLiveRushSeatViewTest : public RushSeatTest {
protected:
    void SetUp() override
    {
        // The base must run first: it creates the room view that the host is built over.
        RushSeatTest::SetUp();
        host = std::make_shared<ShowRoomHost>(room);
    }
    std::shared_ptr<StarLiveRushSeatView> open()
    {
        // Counted before the tap, so that open() works more than once in a test: a second opening
        // waits for the list count to go from 1 to 2.
        const size_t lists = calls("MobileService.RoomService.getSeatInfo").size();
        auto bar = host->tapVideo(star());
        EXPECT_TRUE(waitFor([&] { return calls("MobileService.RoomService.getSeatInfo").size() == lists + 1; }));
        settle();
        // As long as the appearance started in tapVideo, so the bar is handed over with its slide
        // finished.
        RunLoop::main().advance(seconds(0.4));
        return bar;
    }
    // A change as the chat sends it. Its seatid counts from 1 while slots count from 0, so seatid
    // 5 is slot 4.
    static json seatChange(int seatId, const char* nickName)
    {
        return {{"cmd", 606},
                {"content", {{"seatid", seatId}, {"robuserid", "7"}, {"userlogo", ""}, {"nickname", nickName}, {"cost", 100}}}};
    }

    std::shared_ptr<ShowRoomHost> host;
};

TEST_F(StarLiveRushSeatViewTest, TheBarShowsTheStarTheCountAndFiveSeatsFromTheList)
{
    // Each entry claims seat "1", so the names can land in slots 0 to 4 only by their order in the
    // list.
    auto entry = [](const char* name) {
        return json{{"roomId", kRoom}, {"seatId", "1"}, {"userId", "1"}, {"time", "0"}, {"userLogo", ""}, {"nickName", name}, {"cost", "100"}};
    };
    // Seven entries for five seats: the last two must be left out, which the missing name label
    // for slot 5 confirms.
    service.setReply("MobileService.RoomService.getSeatInfo",
                     {{"status", 1}, {"data", {entry("甲"), entry("乙"), entry("丙"), entry("丁"), entry("戊"), entry("己"), entry("庚")}}});
    auto bar = open();
    EXPECT_EQ(bar->inviteNameLabel().text(), "小鹿唱歌");
    EXPECT_EQ(bar->onlineNumberLabel().text(), "在线人数：5"); // the stand-in's audience of a live room
    EXPECT_EQ(calls("MobileService.RoomService.getViewerCount").at(0), json({{"starId", "20001"}, {"roomId", kRoom}}));
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(holderName(*bar, slot), std::string(std::vector<const char*>{"甲", "乙", "丙", "丁", "戊"}[slot]));
    EXPECT_FALSE(bar->m_bottomBarView()->viewWithTag(RushSeatOverlay::kHolderNameTag + 5));

    // Kept with the test binary's files (LUMORA_KEEP_TEST_FILES), to be looked at.
    ViewRenderer::renderToPNG(*room, (AppFolders::home() / "rush-seats-show.png").string(), 1);
}

TEST_F(StarLiveRushSeatViewTest, NoViewerCountLeavesTheLabelEmptyAndTheSeatsStillLoad)
{
    // A successful reply that counts 0 viewers, then a refusal; the label is empty for both.
    const json replies[] = {{{"status", 1}, {"data", 0}}, {{"status", 0}, {"errorcode", "房间不存在"}}};
    for (const auto& reply : replies) {
        service.setReply("MobileService.RoomService.getViewerCount", reply);
        auto bar = open();
        EXPECT_EQ(bar->onlineNumberLabel().text(), "") << reply;
        EXPECT_EQ(holderName(*bar, 0), "夜航船") << reply;
        // Takes this round's bar away, so the next round does not leave two views with the same
        // tag in the room.
        bar->removeFromSuperview();
    }
}

TEST_F(StarLiveRushSeatViewTest, TheVideoButtonStopsAndRestartsTheVideo)
{
    auto bar = open();
    // The first tap pauses (tap 0 expects true) and the second restarts, which leaves the host's
    // own flag false again.
    for (int tap = 0; tap < 2; ++tap) {
        uitest::tap(bar->stopVideoBtn());
        EXPECT_EQ(bar->isPauseVideo(), tap == 0);
    }
    EXPECT_EQ(host->calls, (std::vector<std::string>{"stopVideo YES", "stopVideo NO"}));
    EXPECT_FALSE(host->isPauseVideo);

    // Now the pause comes from the host alone: nobody taps the new bar's button, yet it must
    // already show the picture of a stopped video.
    host->isPauseVideo = true;
    auto paused = open();
    EXPECT_EQ(paused->stopVideoBtn().imageForState(UIControlStateNormal),
              UIImage::imageNamed(StarLiveRushSeatView::kStopVideoPicture));
}

TEST_F(StarLiveRushSeatViewTest, ASuccessfulBidReloadsTheSeatsAndTheBalanceAtOnce)
{
    auto bar = open();
    // Slot 4 goes out as seatId "5", and 2 tickets at 100 coins each cost 200, which takes the
    // wallet from 1000 to 800.
    bid(*bar, 4, "2");
    // The first list belongs to the opening; the second is the reload that the bid sets off.
    ASSERT_TRUE(waitFor([&] { return calls("MobileService.RoomService.getSeatInfo").size() == 2; }));
    EXPECT_EQ(calls("MobileService.RoomService.robSeat").at(0), json({{"roomId", kRoom}, {"seatId", "5"}, {"cost", "200"}}));
    ASSERT_TRUE(waitFor([&] { return !calls("MobileService.UserService.getUserInfo").empty(); }));
    settle();
    RunLoop::main().advance(seconds(0.3));
    EXPECT_EQ(holderName(*bar, 4), "晚风听歌") << "before any chat message";
    EXPECT_EQ(service.wallets().balance(kViewer), 800);
    EXPECT_EQ(RADOzozu::settings().events, 0);

    // An empty wallet cannot pay for even one ticket, so this bid ends in the alert whose recharge
    // button must reach the host.
    service.wallets().set(kViewer, 0);
    bid(*bar, 3, "1");
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    alert()->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*alert(), "马上充值"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"charge"});
}

TEST_F(StarLiveRushSeatViewTest, SeatChangesOnTheChatReachTheOpenBar)
{
    auto bar = open();
    // Seat numbers just outside 1 to 5. Slot 4 must stay empty afterwards, which shows that 6 is
    // not pushed down into the last seat.
    host->handleGetRushSeat(seatChange(6, "甲"));
    host->handleGetRushSeat(seatChange(0, "甲"));
    EXPECT_TRUE(seatEmpty(*bar, 4));
    host->handleGetRushSeat(seatChange(5, "乙"));
    RunLoop::main().advance(seconds(1.5));
    EXPECT_EQ(holderName(*bar, 4), "乙");
    ASSERT_TRUE(bar->arrSeat()[4]);
    EXPECT_EQ(bar->arrSeat()[4]->seatId, 4) << "a pushed change keeps its slot";
}

TEST_F(StarLiveRushSeatViewTest, ExitRemovesTheBarBeforeTheRoomLeaves)
{
    auto bar = open();
    bar->actionExit(nullptr);
    EXPECT_EQ(bar->superview(), nullptr);
    // The plain text, without "with the bar", proves the order: the bar had left the room view
    // before the host was told.
    EXPECT_EQ(host->calls, std::vector<std::string>{"exitRoom"});
}

} // namespace
