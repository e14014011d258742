// Every screen that spends coins, when the network loses the answer to its send: the screen
// learns from the balance read again whether the service took the send, says so, and a user
// who does what it says pays once, whether the service took the send or never saw it.
#include "tests/gifts/GiftCacheFolder.h"
#include "tests/gifts/ShowRoomHost.h"
#include "tests/room/RushSeatFixture.h"
#include "tests/testkit/PaidSendFaults.h"

#include "gifts/GiftMallInfo.h"
#include "gifts/GiftView.h"
#include "gifts/VodWishView.h"
#include "platform/net/ErrorTexts.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Typing.h"
#include "room/OptionVCFactory.h"
#include "service/LiveInfo.h"
#include "shell/ui/StarIsLive.h"

namespace {

using namespace lumora;

constexpr long long kCoins = 2000;

// One screen of the table, open in the room.
struct OpenScreen {
    std::function<void()> send;        // the user's tap on its send, as the first time
    std::function<bool()> offersSend;  // whether a tap could send again now
};

class PaidSendAgainTest : public RushSeatTest {
protected:
    void SetUp() override
    {
        RushSeatTest::SetUp();
        GiftMallInfo::sharedInstance().removeAll();
        LiveInfo::sharedInstance().roomId = "70001";
        LiveInfo::sharedInstance().starUserId = "20002";
        gStarIsLive = true;
        roomScreen = std::make_shared<UIViewController>();
        window->setRootViewController(roomScreen);
        roomScreen->view()->addSubview(room);
        show = std::make_shared<ShowRoomHost>(room);
    }
    void TearDown() override
    {
        gStarIsLive = false;
        LiveInfo::sharedInstance().clear();
        GiftMallInfo::sharedInstance().removeAll();
        RushSeatTest::TearDown();
    }

    // Every HUD text shown in the window.
    std::string messages() const
    {
        std::string shown;
        for (const auto& hud : uitest::findAllOfClass<ProgressHUD>(*window))
            shown += hud->labelText() + hud->detailsLabelText() + "\n";
        return shown;
    }
    static bool inWindow(const UIView& view) { return view.window() != nullptr; }

public: // the screens of the table, each opened as the room opens it
    OpenScreen giftPanel()
    {
        auto panel = GiftView::initWithFrame(room->bounds());
        StarInfo receiver = star();
        panel->updateData(GiftReceiver::of(receiver), kRoom);
        room->addSubview(panel);
        EXPECT_TRUE(waitFor([] { return !GiftMallInfo::sharedInstance().arrGift.empty(); }));
        const auto& gifts = GiftMallInfo::sharedInstance().arrGift;
        for (size_t i = 0; i < gifts.size(); ++i)
            if (gifts[i]->giftId == 101) // a rose, 1 coin
                panel->giftScrollView().selectGiftByIndex(int(i));
        return {[panel] { uitest::tap(panel->sendGiftBtn()); },
                [panel] { return inWindow(panel->sendGiftBtn()) && panel->sendGiftBtn().isUserInteractionEnabled(); }};
    }
    // The show room's panel closes at once on a send: each send opens it again.
    OpenScreen showRoomGiftPanel()
    {
        auto sendOnce = [this] {
            auto panel = show->showGiftView();
            ASSERT_TRUE(waitFor([&] { return !panel->giftList().empty(); }));
            RunLoop::main().advance(seconds(0.5));
            window->layoutIfNeeded();
            for (size_t i = 0; i < panel->giftList().size(); ++i)
                if (panel->giftList()[i]->giftId == 102) // 10 coins
                    uitest::tap(*panel->giftItem(int(i)));
            uitest::tap(*uitest::findByText(*panel, "赠送"));
        };
        return {sendOnce, [this] { return show->m_giftView && inWindow(*show->m_giftView); }};
    }
    OpenScreen songWish()
    {
        StarInfo starOfRoom = star();
        auto dialog = VodWishView::showOver(*room, starOfRoom, std::string("晚风"), 500, {});
        return {[dialog] { dialog->actionCertain(nullptr); },
                [dialog] { return inWindow(*dialog) && !dialog->isRequestData; }};
    }
    OpenScreen seatBid()
    {
        auto overlay = LiveRushSeatView::initWithFrame(room->bounds());
        overlay->setTag(RushSeatOverlay::kViewTag);
        overlay->updateData(star(), true, {});
        room->addSubview(overlay);
        EXPECT_TRUE(waitFor([&] { return !calls("MobileService.RoomService.getSeatInfo").empty(); }));
        settle();
        RunLoop::main().advance(seconds(0));
        bid(*overlay, 2, "1");
        return {[overlay] { overlay->actionConfirmTickets(nullptr); },
                [overlay] { return overlay->m_containerView() && inWindow(*overlay->m_containerView()); }};
    }
    OpenScreen broadcast() { return paidMessage(OptionSendViewController::BroadcastType); }
    OpenScreen flyScreen() { return paidMessage(OptionSendViewController::FlyScreenType); }
    OpenScreen paidMessage(int32_t type)
    {
        auto screen = type == OptionSendViewController::BroadcastType ? OptionVCFactory::buildBroadCastVC()
                                                                     : OptionVCFactory::buildFlyScreenVC();
        roomScreen->presentViewController(screen, false);
        screen->setStartId(star().userId);
        screen->setRoomId(kRoom);
        uitest::type(*screen->_textView, "主播加油");
        return {[screen] { uitest::tap(*screen->_sendBtn); },
                [screen] { return inWindow(*screen->_sendBtn) && screen->_sendBtn->isEnabled(); }};
    }

protected:
    GiftCacheFolder cache;
    std::shared_ptr<UIViewController> roomScreen;
    std::shared_ptr<ShowRoomHost> show;
};

TEST_F(PaidSendAgainTest, AUserWhoDoesWhatTheMessageSaysPaysOnce)
{
    struct Screen {
        const char* name;
        const char* method; // as the proxy finds it in the request
        long long price;
        OpenScreen (PaidSendAgainTest::*open)();
    };
    const Screen screens[] = {
        {"the room's gift panel", "GiftService.sendGift", 1, &PaidSendAgainTest::giftPanel},
        {"the show room's gift panel", "GiftService.sendGift", 10, &PaidSendAgainTest::showRoomGiftPanel},
        {"the song request", "SongService.chooseSong", 500, &PaidSendAgainTest::songWish},
        {"the seat bid", "RoomService.robSeat", 100, &PaidSendAgainTest::seatBid},
        {"the broadcast", "addRoomBroadcast", 500, &PaidSendAgainTest::broadcast},
        {"the fly screen", "flyScreen", 1000, &PaidSendAgainTest::flyScreen},
    };
    const std::string lost =
        failureWithoutAdvice(networkErrorText(kURLErrorDomain, URLErrorNetworkConnectionLost));
    for (const Screen& screen : screens) {
        for (const PaidSendFault& f : lostAnswers()) {
            SCOPED_TRACE(std::string(screen.name) + ", " + f.name);
            const bool taken = f.fault.kind == testkit::DroppingProxy::Fault::Close;
            service.clearRequests();
            service.wallets().set(kViewer, kCoins);
            UserInfo::sharedInstance().coin = double(kCoins); // as the login left it
            FaultyNetwork network(service, screen.method, f);
            OpenScreen open = (this->*screen.open)();
            network.send(open.send);

            const std::string told = lost + (taken ? "，但已发送成功" : "，未发送，可以放心重新发送");
            EXPECT_TRUE(waitFor([&] { return messages().find(told) != std::string::npos; })) << messages();
            RunLoop::main().advance(seconds(0.5)); // the message has faded in
            const std::string picture = "paid-send-" + std::to_string(&screen - screens) + (taken ? "-taken" : "-unsent");
            ViewRenderer::renderToPNG(*window, (cache.home().parent_path() / (picture + ".png")).string(), 1);
            RunLoop::main().advance(seconds(2)); // the message has gone, and closing screens with it
            if (taken) {
                EXPECT_FALSE(open.offersSend()) << "left as after a send the service answered";
            } else {
                ASSERT_TRUE(open.offersSend() || screen.open == &PaidSendAgainTest::showRoomGiftPanel);
                open.send();
            }
            EXPECT_TRUE(waitFor([&] { return service.wallets().balance(kViewer) == kCoins - screen.price; }));
            settle();
            EXPECT_EQ(service.wallets().balance(kViewer), kCoins - screen.price) << "paid once";
            RunLoop::main().advance(seconds(3)); // the messages go, closing screens close
            if (roomScreen->presentedViewController())
                roomScreen->dismissViewControllerAnimated(false);
            for (const auto& view : std::vector(room->subviews()))
                view->removeFromSuperview();
            show->m_giftView = nullptr;
            RunLoop::main().advance(seconds(1));
        }
    }
}

} // namespace
