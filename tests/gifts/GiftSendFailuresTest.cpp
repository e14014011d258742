// A gift send whose answer the network loses or spoils after the service took the gift: the
// panel reads the balance again, which tells that the gift went, says so in the client's
// language and closes as after any send, so the user is not led to pay twice.
#include "tests/gifts/GiftPanelFixture.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/PaidSendFaults.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "service/PaidSendEcho.h"
#include "shell/ui/SendButton.h"

namespace {

using namespace lumora;

TEST_F(GiftPanelTest, AGiftTakenThoughItsAnswerFailedIsToldAsSent)
{
    service.clearOverrides(); // the user's record tells what the wallet holds
    for (const PaidSendFault& f : paidSendFaults()) {
        SCOPED_TRACE(f.name);
        service.clearRequests();
        service.wallets().set(kViewer, 1000);
        UserInfo::sharedInstance().coin = 1000;
        FaultyNetwork network(service, "GiftService.sendGift", f);
        auto panel = openPanel();
        ASSERT_TRUE(waitFor([&] { return panel->starNumLabel().text() == "1000.00"; })) << "the panel's own refresh";
        pick(*panel, 101); // 1 coin, which the service takes before the answer is lost
        panel->numberLabel().setText("1");
        network.send([&] { panel->actionSend(&panel->sendGiftBtn()); });

        const std::string told = "玫瑰×1（1星币）：" + failureWithoutAdvice(f.description) + "，但已发送成功";
        EXPECT_TRUE(waitFor([&] { return uitest::findByText(*window, told) != nullptr; }));
        EXPECT_EQ(panel->starNumLabel().text(), "999.00");
        EXPECT_FALSE(sendEnabled(*panel));
        RunLoop::main().advance(seconds(1));
        EXPECT_FALSE(panel->superview()) << "the panel closes as after any send";
        EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), 1u);
        EXPECT_EQ(service.wallets().balance(kViewer), 999);
        RunLoop::main().advance(seconds(3));
    }
}

// Every short message shown in the window.
std::string messagesIn(UIView& window)
{
    std::string shown;
    for (const auto& hud : uitest::findAllOfClass<ProgressHUD>(window))
        shown += hud->labelText() + hud->detailsLabelText() + "\n";
    return shown;
}

// A rose from 仓库 makes the room line a bought one makes. Tapped while a paid rose's answer is
// lost (the service never saw it) and the balance watched, it leaves nothing: the panel names the
// send it waits for, and the paid rose is not told taken by a line that is not its own.
TEST_F(GiftPanelTest, NoStorageGiftLeavesWhileAPaidGiftIsWatched)
{
    service.clearOverrides();
    PaidSend::roomListens(room.get());
    const PaidSendFault unsent = lostAnswers()[1];
    FaultyNetwork network(service, "GiftService.sendGift", unsent);
    auto paid = openPanel();
    ASSERT_TRUE(waitFor([&] { return paid->starNumLabel().text() == "1000.00"; })) << "the panel's own refresh";
    pick(*paid, 101);
    network.send([&] { uitest::tap(paid->sendGiftBtn()); });
    ASSERT_TRUE(waitFor([&] { return messagesIn(*window).find(PaidSend::kConfirming) != std::string::npos; }));
    const Clock::TimePoint failedAt = Clock::now();
    paid->actionHide();
    RunLoop::main().advance(seconds(0.5));

    auto panel = openPanel();
    panel->actionWarehouse();
    ASSERT_TRUE(waitFor([&] { return panel->giftScrollView().arrMyGift().size() == 2; }));
    uitest::tap(panel->sendGiftBtn());
    settle();
    const size_t storageSends = calls("MobileService.RoomService.useItemFromStorage").size();
    if (storageSends > 0) // the service took it, and the room shows its line
        PaidSend::heardInRoom(paid_send_echo::gift(101, 1));
    EXPECT_EQ(storageSends, 0u);
    EXPECT_NE(messagesIn(*window).find("正在确认上次发送（玫瑰×1 1星币）的结果，请稍候"), std::string::npos)
        << messagesIn(*window);
    EXPECT_TRUE(sendEnabled(*panel)) << "it still takes a tap, to say what it waits for";
    EXPECT_FALSE(static_cast<SendButton&>(panel->sendGiftBtn()).offersSend()) << "drawn faded";
    RunLoop::main().advance(seconds(0.3)); // the message has faded in
    keepScreenRender("storage-gift-waits-for-paid.png");

    ASSERT_TRUE(watchToTheEnd(failedAt));
    const std::string told = "玫瑰×1（1星币）：" + failureWithoutAdvice(unsent.description) + "，目前未扣费";
    EXPECT_TRUE(waitFor([&] { return messagesIn(*window).find(told) != std::string::npos; })) << messagesIn(*window);
    EXPECT_EQ(messagesIn(*window).find("但已发送成功"), std::string::npos) << messagesIn(*window);
    EXPECT_EQ(service.wallets().balance(kViewer), 1000);
}

} // namespace
