#pragma once
// The screens that spend coins, each opened in a room as the room opens it, with a stand-in
// service whose network can be made to lose answers: a fixture for the tests of paid sends.
#include "tests/gifts/GiftCacheFolder.h"
#include "tests/gifts/ShowRoomHost.h"
#include "tests/room/RushSeatFixture.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/PaidSendFaults.h"

#include "gifts/GiftMallInfo.h"
#include "gifts/GiftView.h"
#include "gifts/VodWishView.h"
#include "platform/net/ErrorTexts.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Typing.h"
#include "platform/ui/testing/ViewQuery.h"
#include "room/OptionVCFactory.h"
#include "service/LiveInfo.h"
#include "service/PaidSendEcho.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LeftMenuViewController.h"
#include "shell/ui/SendButton.h"
#include "shell/ui/StarIsLive.h"

namespace paid_screens {

using namespace lumora;

constexpr long long kCoins = 2000;

// One screen of the table, open in the room.
struct OpenScreen {
    std::function<void()> send;        // the user's tap on its send, as the first time
    std::function<bool()> offersSend;  // whether a tap could send again now
    std::function<void()> next;        // a next send on the same screen, where it stays open after one
};

class PaidScreensFixture;

// The screens of the table, each with the method the proxy finds in its request, its price, how
// the room shows its sends ("" where it does not) and what the user is told it sends.
struct Screen {
    const char* name;
    const char* method;
    long long price;
    OpenScreen (PaidScreensFixture::*open)();
    std::string echo;
    const char* what;

    bool echoed() const { return !echo.empty(); }
    // How every message about its send begins.
    std::string named() const { return paidSendName(what, double(price)) + "："; }
};

class PaidScreensFixture : public RushSeatTest {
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

    void arrange(long long coins = kCoins)
    {
        // Each row starts afresh: a read of the user's record that the row before started must
        // not land on this row's balance with that row's figure.
        PaidSend::reset();
        prepare(coins);
    }
    // The wallet and the cached balance as the login left them, whatever came before.
    void prepare(long long coins = kCoins)
    {
        service.clearRequests();
        service.wallets().set(kViewer, coins);
        UserInfo::sharedInstance().coin = double(coins); // as the login left it
    }
    OpenScreen open(const Screen& screen) { return (this->*screen.open)(); }
    // A row of its own for a screen whose sends the room shows: opened in the room, which listens.
    OpenScreen openWhereTheRoomListens(const Screen& screen)
    {
        arrange();
        PaidSend::roomListens(room.get());
        return open(screen);
    }
    // The user sends again: on the same screen where it stays open, else on one opened anew.
    void sendAgain(const Screen& screen, const OpenScreen& opened)
    {
        if (opened.offersSend())
            return opened.send();
        if (opened.next)
            return opened.next();
        RunLoop::main().advance(seconds(1)); // a closing screen has gone
        open(screen).send();
    }
    // The requests of the screen's method the service received.
    size_t sends(const Screen& screen) const
    {
        size_t found = 0;
        for (const auto& request : service.requests())
            found += fieldValue(request.fields, "mtd").find(screen.method) != std::string::npos;
        return found;
    }
    bool told(const std::string& text) const { return messages().find(text) != std::string::npos; }
    // Keeps the window's picture beside the test's home, named by the screen and the moment.
    void keepPicture(const Screen& screen, const std::string& moment) const;
    // Whether the service's wallet comes to have taken `coins`.
    bool paid(long long coins)
    {
        return walletComesTo([coins](long long held) { return held == kCoins - coins; });
    }
    // Whether the viewer's coins at the service come to be as `wanted` says; polled, as a send the
    // peer passes on late brings the client no event (bounded real time).
    bool walletComesTo(const std::function<bool(long long)>& wanted)
    {
        const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!wanted(service.wallets().balance(kViewer)) && std::chrono::steady_clock::now() < due)
            RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20));
        return wanted(service.wallets().balance(kViewer));
    }
    // The user, gone on to another screen, opens the root drawer's left menu there; the balance
    // it reads is in.
    std::shared_ptr<LeftMenuViewController> openLeftMenu()
    {
        RequestsStarted read;
        auto menu = std::make_shared<LeftMenuViewController>();
        auto drawer = std::make_shared<LMDrawerController>(std::make_shared<UIViewController>(), menu);
        window->setRootViewController(drawer);
        drawer->openDrawerSide(DrawerSide::Left, false);
        EXPECT_TRUE(read.waitUntilHandled());
        return menu;
    }
    void closeEverything()
    {
        EXPECT_TRUE(waitFor([] { return !PaidSend::busy(); })) << "the last send is answered";
        RunLoop::main().advance(seconds(3)); // the messages go, closing screens close
        for (const auto& shown : UIAlertView::visibleAlerts())
            shown->removeFromSuperview();
        if (roomScreen->presentedViewController())
            roomScreen->dismissViewControllerAnimated(false);
        for (const auto& view : std::vector(room->subviews()))
            view->removeFromSuperview();
        show->m_giftView = nullptr;
        RunLoop::main().advance(seconds(1));
        PaidSend::roomStopsListening(room.get());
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
    // Whether the screen shows a send button in sight that offers a send, as the user sees it.
    static bool sendOffered(UIView& screen)
    {
        const auto button = uitest::findOfClass<SendButton>(screen);
        return button && inWindow(*button) && uitest::isVisible(*button) && button->offersSend();
    }

public: // the screens of the table, each opened as the room opens it
    OpenScreen giftPanel() { return giftPanelSending(101); } // a rose, 1 coin
    OpenScreen luckyBoxPanel() { return giftPanelSending(1201); }
    OpenScreen giftPanelSending(int giftId)
    {
        auto panel = GiftView::initWithFrame(room->bounds());
        StarInfo receiver = star();
        panel->updateData(GiftReceiver::of(receiver), kRoom);
        room->addSubview(panel);
        EXPECT_TRUE(waitFor([] { return !GiftMallInfo::sharedInstance().arrGift.empty(); }));
        const auto& gifts = GiftMallInfo::sharedInstance().arrGift;
        for (size_t i = 0; i < gifts.size(); ++i)
            if (gifts[i]->giftId == giftId)
                panel->giftScrollView().selectGiftByIndex(int(i));
        return {[panel] { uitest::tap(panel->sendGiftBtn()); },
                [panel] { return sendOffered(*panel); },
                {}};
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
        return {sendOnce, [this] { return show->m_giftView && sendOffered(*show->m_giftView); }, {}};
    }
    OpenScreen songWish()
    {
        StarInfo starOfRoom = star();
        auto dialog = VodWishView::showOver(*room, starOfRoom, std::string("晚风"), 500, {});
        return {[dialog] { dialog->actionCertain(nullptr); },
                [dialog] { return sendOffered(*dialog); },
                {}};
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
        uitest::tap(*overlay->m_bottomBarView()->viewWithTag(RushSeatOverlay::kSeatButtonTag + 2));
        ticketField(*overlay).setText("1");
        return {[overlay] { overlay->actionConfirmTickets(nullptr); },
                [overlay] { return sendOffered(*overlay); },
                [overlay] { bid(*overlay, 1, "1"); }};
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
                [screen] { return sendOffered(*screen->view()); },
                {}};
    }

protected:
    GiftCacheFolder cache;
    std::shared_ptr<UIViewController> roomScreen;
    std::shared_ptr<ShowRoomHost> show;
};

inline const Screen kScreens[] = {
    {"the room's gift panel", "GiftService.sendGift", 1, &PaidScreensFixture::giftPanel, paid_send_echo::gift(101, 1),
     "玫瑰×1"},
    {"the show room's gift panel", "GiftService.sendGift", 10, &PaidScreensFixture::showRoomGiftPanel,
     paid_send_echo::gift(102, 1), "掌声×1"},
    {"the song request", "SongService.chooseSong", 500, &PaidScreensFixture::songWish, "", "点歌《晚风》"},
    {"the seat bid", "RoomService.robSeat", 100, &PaidScreensFixture::seatBid, "", "3号座位"},
    {"the broadcast", "addRoomBroadcast", 500, &PaidScreensFixture::broadcast, paid_send_echo::broadcast("主播加油"),
     "广播"},
    {"the fly screen", "flyScreen", 1000, &PaidScreensFixture::flyScreen, paid_send_echo::flyScreen("主播加油"), "飞屏"},
};

// A lucky box from the room's gift panel: the box it buys opens once the send is taken. Not one
// of the table: its box is a test of its own.
inline const Screen kLuckyBox{"the room's lucky box", "GiftService.sendGift", 100, &PaidScreensFixture::luckyBoxPanel,
                              paid_send_echo::gift(1201, 1), "幸运宝箱×1"};

// The screens a test names.
inline constexpr const Screen& kSong = kScreens[2];
inline constexpr const Screen& kSeatBid = kScreens[3];
inline constexpr const Screen& kBroadcast = kScreens[4];
inline constexpr const Screen& kFlyScreen = kScreens[5];

inline void PaidScreensFixture::keepPicture(const Screen& screen, const std::string& moment) const
{
    const std::string picture = "paid-send-" + std::to_string(&screen - kScreens) + "-" + moment + ".png";
    ViewRenderer::renderToPNG(*window, (cache.home().parent_path() / picture).string(), 1);
}

} // namespace paid_screens
