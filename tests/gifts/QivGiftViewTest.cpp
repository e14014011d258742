// The show room's gift panel in a host of the room's shape, against the stand-in's show gift
// list and wallet: the grid, picking a gift and a count, the balance check, sending and closing,
// the lucky box, and the answers that come after the panel has gone.
#include "tests/gifts/GiftPanelFixture.h"
#include "tests/gifts/ShowRoomHost.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/PaidSendFaults.h"

#include "platform/foundation/RunLoop.h"
#include "service/LiveInfo.h"
#include "service/PaidSend.h"

namespace {

using namespace lumora;
using nlohmann::json;

class QivGiftViewTest : public GiftPanelTest {
protected:
    static constexpr const char* kShowRoom = "70001";
    static constexpr const char* kGuest = "20002";

    void SetUp() override
    {
        GiftPanelTest::SetUp();
        service.clearOverrides(); // the viewer's record comes from the stand-in's wallet
        LiveInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().roomId = kShowRoom;
        LiveInfo::sharedInstance().starUserId = kGuest;
        show = std::make_shared<ShowRoomHost>(room);
    }
    void TearDown() override
    {
        LiveInfo::sharedInstance().clear();
        GiftPanelTest::TearDown();
    }

    // Opens the panel as the room does and waits for the show's gifts.
    std::shared_ptr<QivGiftView> open()
    {
        auto panel = show->showGiftView();
        EXPECT_TRUE(waitFor([&] { return !panel->giftList().empty(); }));
        RunLoop::main().advance(seconds(0.5));
        window->layoutIfNeeded();
        return panel;
    }
    static int indexOf(QivGiftView& panel, int giftId)
    {
        for (size_t i = 0; i < panel.giftList().size(); ++i)
            if (panel.giftList()[i]->giftId == giftId)
                return int(i);
        ADD_FAILURE() << "no gift " << giftId;
        return -1;
    }
    // Taps the gift's tile, as a finger does.
    static void tapGift(QivGiftView& panel, int giftId)
    {
        auto tile = panel.giftItem(indexOf(panel, giftId));
        ASSERT_TRUE(tile);
        uitest::tap(*tile);
    }
    bool hudOnRoom(const std::string& text) const
    {
        auto found = uitest::findByText(*room, text);
        return found && uitest::isVisible(*found);
    }

    std::shared_ptr<ShowRoomHost> show;
};

TEST_F(QivGiftViewTest, TheShowsGiftsFillRowsOfFourAndOneTileStaysSelected)
{
    auto panel = open();
    EXPECT_EQ(calls("MobileService.GiftService.getInterviewGiftList").at(0), json({{"roomId", kShowRoom}}));
    ASSERT_EQ(panel->giftList().size(), 5u) << "the catalogue without its hidden category";
    EXPECT_EQ(panel->giftTableView().numberOfRowsInSection(0), 2);
    EXPECT_EQ(panel->giftTableView().cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))->contentView().subviews().size(), 1u);
    auto first = panel->giftItem(0);
    EXPECT_EQ(first->giftName().text(), "玫瑰");
    EXPECT_EQ(first->giftPrice().text(), "1");
    EXPECT_EQ(first->frame().origin.x, 0);
    EXPECT_EQ(panel->giftItem(3)->frame().origin.x, 240);
    EXPECT_EQ(panel->remainLabel().text(), "1000.00");
    EXPECT_EQ(panel->receiverNameLabel().text(), "采访嘉宾");

    tapGift(*panel, 102);
    tapGift(*panel, 201);
    tapGift(*panel, 201);
    EXPECT_EQ(panel->curSelectedItem(), indexOf(*panel, 201));
    int selected = 0;
    for (size_t i = 0; i < panel->giftList().size(); ++i)
        selected += panel->giftItem(int(i))->selected();
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(panel->giftItem(indexOf(*panel, 201))->giftBtn().isSelected());
    ASSERT_TRUE(waitFor([&] { return first->giftImageView().image() != nullptr; })) << "the gift's picture loads";
    keepRender(*room, "ShowRoomGiftPanel.png");

    service.setReply("MobileService.GiftService.getInterviewGiftList", {{"status", 1}, {"data", {{"list", json::array()}}}});
    panel->updateData();
    ASSERT_TRUE(waitFor([&] { return panel->giftList().empty() && panel->giftTableView().numberOfRowsInSection(0) == 0; }));
    EXPECT_EQ(panel->curSelectedItem(), -1);
}

TEST_F(QivGiftViewTest, TheCountPickerOpensAboveTheCountAndClosesOnAPick)
{
    auto panel = open();
    uitest::tap(panel->numLabel());
    auto list = panel->countTableView();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->frame().maxY(), panel->sendView().frame().origin.y + panel->numLabel().frame().origin.y);
    EXPECT_EQ(list->numberOfRowsInSection(0), 14);
    RunLoop::main().advance(seconds(0.3));
    EXPECT_FALSE(panel->dropListView().transform().isIdentity()) << "the arrow points up";

    panel->tableViewDidSelectRowAtIndexPath(list.get(), NSIndexPath::indexPathForRow(8, 0));
    RunLoop::main().advance(seconds(0.3));
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(panel->dropListView().transform().isIdentity()) << "the arrow points down";
    EXPECT_EQ(panel->numLabel().text(), "520");
}

// The balance the client knows decides: a count that it pays exactly is sent and the panel
// closes at once; one coin short raises the alert and leaves the panel open with its gift.
TEST_F(QivGiftViewTest, TheBalanceDecidesBetweenSendingAndTheRechargeAlert)
{
    struct Case {
        const char* what;
        double coins;
        bool sent;
    };
    for (const Case& c : {Case{"exactly enough", 100, true}, Case{"one coin short", 99, false}}) {
        SCOPED_TRACE(c.what);
        service.clearRequests();
        service.wallets().set(kViewer, 1000);
        auto panel = open();
        UserInfo::sharedInstance().coin = c.coins;
        tapGift(*panel, 102); // 10 coins
        panel->numLabel().setText("10");
        uitest::tap(*uitest::findByText(*panel, "赠送"));
        if (c.sent) {
            ASSERT_TRUE(waitFor([&] { return hudOnRoom("赠送成功!"); }));
            EXPECT_EQ(service.wallets().balance(kViewer), 900);
            EXPECT_EQ(calls("MobileService.GiftService.sendGift").at(0),
                      json({{"toUserId", kGuest}, {"giftId", "102"}, {"giftNum", "10"}, {"roomId", kShowRoom}, {"isCustom", "0"}}));
            ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().coin == 900; })) << "the balance is refreshed";
            RunLoop::main().advance(seconds(0.5));
            EXPECT_EQ(panel->superview(), nullptr);
            EXPECT_EQ(show->m_giftView, nullptr) << "the host forgot the closed panel";
        } else {
            ASSERT_TRUE(alert());
            EXPECT_EQ(alert()->title(), "您的星币不足，请先充值");
            window->layoutIfNeeded();
            uitest::tap(*uitest::findByText(*alert(), "马上充值"));
            EXPECT_EQ(show->recharges, 1);
            RunLoop::main().advance(seconds(0.5));
            EXPECT_EQ(panel->superview(), room.get()) << "the panel stays open";
            EXPECT_TRUE(panel->giftItem(panel->curSelectedItem())->selected());
            settle();
            EXPECT_TRUE(calls("MobileService.GiftService.sendGift").empty());
            panel->dismissSelf();
            RunLoop::main().advance(seconds(0.5));
        }
        RunLoop::main().advance(seconds(2));
    }
}

// The service may have taken a gift whose answer was lost or spoiled: the room is told so in
// Chinese and the user's record is read again.
TEST_F(QivGiftViewTest, ASendTakenThoughItsAnswerFailedIsToldAsSent)
{
    for (const PaidSendFault& f : paidSendFaults()) {
        SCOPED_TRACE(f.name);
        service.wallets().set(kViewer, 1000);
        FaultyNetwork network(service, "GiftService.sendGift", f);
        auto panel = open();
        UserInfo::sharedInstance().coin = 1000;
        tapGift(*panel, 102); // 10 coins
        panel->numLabel().setText("1");
        network.send([&] { uitest::tap(*uitest::findByText(*panel, "赠送")); });
        EXPECT_TRUE(waitFor([&] { return hudOnRoom("掌声×1（10星币）：" + failureWithoutAdvice(f.description) + "，但已发送成功"); }));
        EXPECT_EQ(UserInfo::sharedInstance().coin, 990);
        EXPECT_EQ(service.wallets().balance(kViewer), 990) << "taken once";
        panel->dismissSelf();
        RunLoop::main().advance(seconds(2.5));
    }
}

// While the last send's outcome is learned, the panel sends nothing more.
TEST_F(QivGiftViewTest, NoSecondSendWhileTheFirstOneIsSettled)
{
    service.wallets().set(kViewer, 1000);
    UserInfo::sharedInstance().coin = 1000;
    const PaidSendFault dropped = lostAnswers()[0];
    FaultyNetwork network(service, "GiftService.sendGift", dropped);
    auto panel = open();
    tapGift(*panel, 102);
    // The balance read after the lost answer waits (the gift's own read before it does not), so
    // the outcome is still unknown.
    HeldReplies held(service, HeldReplies::after(1, HeldReplies::method("MobileService.UserService.getUserInfo")));
    network.send([&] { uitest::tap(*uitest::findByText(*panel, "赠送")); });
    ASSERT_TRUE(waitFor([&] {
        return hudOnRoom("掌声×1（10星币）：" + failureWithoutAdvice(dropped.description) + "，正在确认是否已发送");
    }));
    RunLoop::main().runPending(); // the read at once leaves
    ASSERT_TRUE(held.waitUntilHeld(1));
    RunLoop::main().advance(seconds(1));
    auto again = open();
    tapGift(*again, 102);
    EXPECT_FALSE(again->sendButton().isEnabled()) << "no second send offered while the first is watched";
    uitest::tap(*uitest::findByText(*again, "赠送"));
    held.release();
    EXPECT_TRUE(waitFor([&] { return hudOnRoom("掌声×1（10星币）：" + failureWithoutAdvice(dropped.description) + "，但已发送成功"); }));
    settle();
    EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), 1u);
    EXPECT_EQ(service.wallets().balance(kViewer), 990);
}

TEST_F(QivGiftViewTest, SendWithoutAGiftDoesNothing)
{
    auto panel = open();
    panel->sendGift();
    RunLoop::main().advance(seconds(0.5));
    settle();
    EXPECT_EQ(panel->superview(), room.get());
    EXPECT_FALSE(alert());
    EXPECT_TRUE(calls("MobileService.GiftService.sendGift").empty());
}

// The panel has gone when the service answers: a refusal is shown over the room, not lost
// with the panel.
TEST_F(QivGiftViewTest, ARefusalThatArrivesAfterThePanelClosedIsShownOverTheRoom)
{
    ASSERT_TRUE(balanceRead()); // 1000
    service.wallets().set(kViewer, 5); // the client still believes in 1000 coins
    auto panel = open();
    tapGift(*panel, 102);
    HeldReplies held(service, HeldReplies::method("MobileService.GiftService.sendGift"));
    panel->sendGift();
    ASSERT_TRUE(held.waitUntilHeld());
    RunLoop::main().advance(seconds(0.5));
    ASSERT_EQ(panel->superview(), nullptr);
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    ASSERT_TRUE(waitFor([&] { return hudOnRoom("您的星币不足，请先充值"); }));
    EXPECT_EQ(service.wallets().balance(kViewer), 5);
    EXPECT_FALSE(hudOnRoom("赠送成功!"));
}

TEST_F(QivGiftViewTest, OnlyALuckyBoxGiftOpensTheRoomsLuckyBox)
{
    struct Case {
        int giftId;
        size_t boxesOpened;
    };
    for (const Case& c : {Case{1201, 1}, Case{101, 0}}) {
        SCOPED_TRACE(c.giftId);
        service.clearRequests();
        auto panel = open();
        tapGift(*panel, c.giftId);
        panel->sendGift();
        ASSERT_TRUE(waitFor([&] { return hudOnRoom("赠送成功!"); }));
        if (c.boxesOpened) {
            ASSERT_TRUE(waitFor([&] { return calls("MobileService.GiftService.openLuckyBox").size() == 1; }));
        }
        settle();
        auto boxes = calls("MobileService.GiftService.openLuckyBox");
        EXPECT_EQ(boxes.size(), c.boxesOpened);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0], json({{"roomId", kShowRoom}}));
        }
        RunLoop::main().advance(seconds(2.5));
    }
}

// Opening the panel again before the first list arrived: the older answer is not added.
TEST_F(QivGiftViewTest, AnOlderGiftListAnswerIsDropped)
{
    HeldReplies held(service, HeldReplies::first(HeldReplies::method("MobileService.GiftService.getInterviewGiftList")));
    auto panel = show->showGiftView();
    ASSERT_TRUE(held.waitUntilHeld());
    panel->updateData();
    ASSERT_TRUE(waitFor([&] { return !panel->giftList().empty(); }));
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    EXPECT_EQ(panel->giftList().size(), 5u);
}

TEST_F(QivGiftViewTest, ATapAboveThePanelClosesItOnce)
{
    auto panel = open();
    uitest::tap(panel->tapView());
    uitest::tap(panel->tapView());
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(show->panelsClosed, 1);
    EXPECT_NE(show->showGiftView(), panel) << "the next opening makes a new panel";
}

} // namespace
