// A gift send whose answer the network loses or spoils after the service took the gift: the
// panel reads the balance again, which tells that the gift went, says so in the client's
// language and closes as after any send, so the user is not led to pay twice.
#include "tests/gifts/GiftPanelFixture.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/PaidSendFaults.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "service/PaidSendEcho.h"
#include "shell/ui/SendButton.h"

#include <atomic>
#include <future>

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

// The storage tile of the gift: its index in 仓库 as the panel holds it, and how many it shows.
struct HeldTile {
    int index = -1;
    int number = 0;
};
HeldTile heldTile(GiftView& panel, int giftId)
{
    const auto& held = panel.giftScrollView().arrMyGift();
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i]->giftId == giftId)
            return {int(i), held[i]->number};
    return {};
}

class StorageGiftTest : public GiftPanelTest {
protected:
    // A read of 仓库 leaves, for an earlier outcome heard, and the service answers it before the
    // main loop hears that answer (bounded real time).
    bool storageReadServedUnheard()
    {
        auto served = std::make_shared<std::promise<void>>();
        auto once = std::make_shared<std::atomic<bool>>(false);
        service.setRequestObserver([served, once](const ReceivedRequest& request, int) {
            if (fieldValue(request.fields, "mtd") == "MobileService.RoomService.getStorageByUserId" &&
                !once->exchange(true))
                served->set_value();
        });
        NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_STORAGE_HEARD);
        const bool answered = served->get_future().wait_for(kExchangeWait) == std::future_status::ready;
        service.setRequestObserver({});
        return answered;
    }
    // The news, over whatever shows, that a rose from 仓库 whose outcome the user did not see went.
    static bool toldRoseTaken()
    {
        return alert() && alert()->message().find("玫瑰×1（仓库）：此前未能确认的这次发送已成功") != std::string::npos;
    }
    // Opens the panel on 仓库 once it holds `held` of the gift, and sends one of it through
    // `network`; the panel, once its answer is lost, says it is being confirmed.
    std::shared_ptr<GiftView> sendFromStorage(FaultyNetwork& network, int giftId, int held)
    {
        auto panel = openPanel();
        panel->actionWarehouse();
        EXPECT_TRUE(waitFor([&] { return heldTile(*panel, giftId).number == held; }));
        panel->giftScrollView().selectMyGiftByIndex(heldTile(*panel, giftId).index);
        network.send([&] { uitest::tap(panel->sendGiftBtn()); });
        EXPECT_TRUE(waitFor([&] { return messagesIn(*window).find(PaidSend::kConfirming) != std::string::npos; }))
            << messagesIn(*window);
        return panel;
    }
};

// A rose or a lucky box from 仓库 whose answer is lost after the service took it: once its line
// shows in the room it is told sent (the box opened, once) and the panel closes as after any
// send; 仓库, opened again, holds one fewer, and the service was asked once.
TEST_F(StorageGiftTest, AGiftFromStorageTakenThoughItsAnswerWasLostIsToldAsSent)
{
    service.clearOverrides();
    PaidSend::roomListens(room.get());
    const PaidSendFault taken = lostAnswers()[0];
    const struct {
        int giftId;
        const char* name;
        int held; // in 仓库 before it is sent
    } gifts[] = {{101, "玫瑰×1", 5}, {1201, "幸运宝箱×1", 1}};
    for (const auto& gift : gifts) {
        SCOPED_TRACE(gift.name);
        service.clearRequests();
        FaultyNetwork network(service, "RoomService.useItemFromStorage", taken);
        auto panel = sendFromStorage(network, gift.giftId, gift.held);

        PaidSend::heardInRoom(paid_send_echo::gift(gift.giftId, 1));
        const std::string told =
            std::string(gift.name) + "（仓库）：" + failureWithoutAdvice(taken.description) + "，但已发送成功";
        EXPECT_TRUE(waitFor([&] { return messagesIn(*window).find(told) != std::string::npos; })) << messagesIn(*window);
        settle();
        RunLoop::main().advance(seconds(1));
        EXPECT_FALSE(panel->superview()) << "the panel closes as after any send";
        EXPECT_EQ(calls("MobileService.RoomService.useItemFromStorage").size(), 1u);
        EXPECT_EQ(calls("MobileService.GiftService.openLuckyBox").size(), gift.giftId == 1201 ? 1u : 0u);
        RunLoop::main().advance(seconds(3)); // the message fades

        auto again = openPanel();
        again->actionWarehouse();
        EXPECT_TRUE(waitFor([&] { return heldTile(*again, 101).number > 0; }));
        EXPECT_EQ(heldTile(*again, gift.giftId).number, gift.held - 1) << "仓库 as the service holds it";
        again->actionHide();
        settle();
    }
}

// A rose from 仓库 the service never saw: no balance tells anything of it, so after the watch it is
// unknown, 仓库 read again as the service holds it; tapped again, the panel asks first, and 取消
// sends nothing, where a second rose would be spent for the one meant.
TEST_F(StorageGiftTest, AGiftFromStorageWhoseOutcomeIsUnknownAsksBeforeTheNext)
{
    service.clearOverrides();
    PaidSend::roomListens(room.get());
    const PaidSendFault unsent = lostAnswers()[1];
    FaultyNetwork network(service, "RoomService.useItemFromStorage", unsent);
    auto panel = sendFromStorage(network, 101, 5);
    ASSERT_TRUE(watchToTheEnd(Clock::now()));

    const std::string told =
        "玫瑰×1（仓库）：" + failureWithoutAdvice(unsent.description) + "，发送结果未知，请稍后在仓库查看数量";
    EXPECT_TRUE(waitFor([&] { return messagesIn(*window).find(told) != std::string::npos; })) << messagesIn(*window);
    EXPECT_EQ(messagesIn(*window).find("请稍后重试"), std::string::npos) << messagesIn(*window);
    EXPECT_TRUE(waitFor([&] { return heldTile(*panel, 101).number == 5; })) << "仓库 read again";
    panel->giftScrollView().selectMyGiftByIndex(heldTile(*panel, 101).index);
    ASSERT_TRUE(waitFor([&] { return sendEnabled(*panel); }));
    RunLoop::main().advance(seconds(3)); // the message fades
    uitest::tap(panel->sendGiftBtn());
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    EXPECT_NE(alert()->message().find("上次的玫瑰×1（仓库）可能已经送出"), std::string::npos) << alert()->message();
    uitest::tap(*uitest::findByText(*alert(), "取消"));
    settle();
    EXPECT_TRUE(calls("MobileService.RoomService.useItemFromStorage").empty())
        << "the first never reached the service, and 取消 sent none";
}

// A rose or a lucky box from 仓库 whose answer was lost, in a room that shows no lines: its watch
// reads 仓库, which holding one fewer tells it sent (the box opened, once, the panel closed), and
// holding as many leaves it unknown, the panel, still on 仓库, showing what the service holds.
TEST_F(StorageGiftTest, AGiftFromStorageWhoseAnswerWasLostIsToldByStorage)
{
    const struct {
        PaidSendFault fault;
        int giftId;
        const char* name;
        int held; // before it is sent
        bool taken;
    } rows[] = {{lostAnswers()[1], 101, "玫瑰×1", 5, false},
                {lostAnswers()[0], 101, "玫瑰×1", 5, true},
                {lostAnswers()[0], 1201, "幸运宝箱×1", 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.fault.name);
        PaidSend::reset(); // the row before left an unknown send, which would ask first
        service.clearOverrides();
        service.clearRequests();
        FaultyNetwork network(service, "RoomService.useItemFromStorage", row.fault);
        auto panel = sendFromStorage(network, row.giftId, row.held);
        ASSERT_TRUE(watchToTheEnd(Clock::now()));
        const std::string told = std::string(row.name) + "（仓库）：" + failureWithoutAdvice(row.fault.description) +
                                 (row.taken ? "，但已发送成功" : "，发送结果未知，请稍后在仓库查看数量");
        EXPECT_TRUE(waitFor([&] { return messagesIn(*window).find(told) != std::string::npos; })) << messagesIn(*window);
        settle();
        RunLoop::main().advance(seconds(1));
        EXPECT_EQ(calls("MobileService.GiftService.openLuckyBox").size(), row.giftId == 1201 ? 1u : 0u);
        if (row.taken)
            EXPECT_FALSE(panel->superview()) << "the panel closes as after any send";
        else
            EXPECT_TRUE(waitFor([&] { return heldTile(*panel, 101).number == 5; })) << heldTile(*panel, 101).number;
        panel->actionHide();
        RunLoop::main().advance(seconds(3)); // the message fades, the panel closes
    }
}

// 仓库 read again while the panel shows it keeps the gift the user picked picked, wherever it now
// stands; a gift used up leaves none picked, so that send gives nothing rather than the next gift.
TEST_F(StorageGiftTest, ThePickFollowsThePickedGiftWhenStorageIsReadAgain)
{
    auto held = [](int giftId, int num, const char* name) {
        return nlohmann::json{{"itemId", giftId}, {"num", num}, {"itemInfo", {{"name", name}}}};
    };
    const struct {
        int picked;
        std::optional<int> pickedAfter; // once the rose is used up
    } rows[] = {{101, std::nullopt}, {1201, 1201}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picked);
        service.setReply("MobileService.RoomService.getStorageByUserId",
                         {{"status", 1}, {"data", {held(101, 1, "玫瑰"), held(1201, 1, "幸运宝箱")}}});
        auto panel = openPanel();
        panel->actionWarehouse();
        ASSERT_TRUE(waitFor([&] { return heldTile(*panel, 1201).number == 1; }));
        panel->giftScrollView().selectMyGiftByIndex(heldTile(*panel, row.picked).index);

        service.setReply("MobileService.RoomService.getStorageByUserId",
                         {{"status", 1}, {"data", {held(1201, 1, "幸运宝箱")}}});
        NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_STORAGE_HEARD);
        ASSERT_TRUE(waitFor([&] { return panel->giftScrollView().arrMyGift().size() == 1; }));
        const int index = panel->giftScrollView().curSelMyGiftIndex();
        EXPECT_EQ(row.pickedAfter ? std::optional(heldTile(*panel, *row.pickedAfter).index) : std::optional(-1), index);
        if (!row.pickedAfter) {
            uitest::tap(panel->sendGiftBtn());
            settle();
            EXPECT_TRUE(calls("MobileService.RoomService.useItemFromStorage").empty()) << "no gift the user did not pick";
            EXPECT_NE(messagesIn(*window).find(GiftScrollView::kPickFirst), std::string::npos) << "the tap is told why";
            EXPECT_TRUE(sendEnabled(*panel));
        }
        panel->actionHide();
        RunLoop::main().advance(seconds(1));
    }
}

// A rose from 仓库 whose own read of 仓库 is garbled or hangs sends nothing and says so, alone: the
// panel's read after it fails too, quietly, and the grid keeps the roses it showed, the rose still
// picked. Once 仓库 answers again, the next 赠送 reads it afresh and sends the rose, once.
TEST_F(StorageGiftTest, AFailedReadOfStorageLeavesThePanelAsItWas)
{
    const std::string unsent = "玫瑰×1（仓库）：无法读取仓库，未发送，请稍后重试";
    for (const PaidSendFault& f : {paidSendFaults()[1], paidSendFaults()[2]}) {
        SCOPED_TRACE(f.name);
        service.clearRequests();
        auto panel = openPanel();
        panel->actionWarehouse();
        ASSERT_TRUE(waitFor([&] { return heldTile(*panel, 101).number > 0; }));
        const HeldTile rose = heldTile(*panel, 101);
        panel->giftScrollView().selectMyGiftByIndex(rose.index);
        {
            // The send's own read of 仓库, and the panel's after it.
            FaultyNetwork network(service, "RoomService.getStorageByUserId", f, 2);
            RequestsStarted reads;
            uitest::tap(panel->sendGiftBtn());
            ASSERT_TRUE(waitFor([&] { return messagesIn(*window).find(unsent) != std::string::npos; }))
                << messagesIn(*window);
            ASSERT_TRUE(reads.waitUntilHandled());
        }
        EXPECT_EQ(messagesIn(*window), unsent + "\n") << "told alone";
        EXPECT_EQ(heldTile(*panel, 101).number, rose.number) << "the grid keeps what it showed";
        EXPECT_EQ(panel->giftScrollView().curSelMyGiftIndex(), rose.index);
        EXPECT_TRUE(sendEnabled(*panel));
        EXPECT_TRUE(calls("MobileService.RoomService.useItemFromStorage").empty());

        RunLoop::main().advance(seconds(3)); // the message fades
        const size_t readsBefore = calls("MobileService.RoomService.getStorageByUserId").size();
        uitest::tap(panel->sendGiftBtn());
        ASSERT_TRUE(waitFor([&] { return !calls("MobileService.RoomService.useItemFromStorage").empty(); }));
        EXPECT_GT(calls("MobileService.RoomService.getStorageByUserId").size(), readsBefore) << "read afresh";
        settle();
        RunLoop::main().advance(seconds(1));
        EXPECT_FALSE(panel->superview()) << "the panel closes as after any send";
        const auto sends = calls("MobileService.RoomService.useItemFromStorage");
        ASSERT_EQ(sends.size(), 1u);
        EXPECT_EQ(sends[0]["itemId"], "101");
        RunLoop::main().advance(seconds(3));
    }
}

// A rose from 仓库 told unknown by its watch, its panel still on 仓库: its line, heard later, is news
// that it went, and the panel reads 仓库 again, showing what the service holds now; also where a
// read of 仓库 was out then, which the service may have served before it took the rose.
TEST_F(StorageGiftTest, ALaterLineOfAGiftFromStorageReadsStorageAgain)
{
    for (const bool readOut : {false, true}) {
        SCOPED_TRACE(readOut ? "a read out" : "no read out");
        PaidSend::reset(); // the row before left its rose's line owed
        PaidSend::roomListens(room.get());
        service.clearOverrides();
        FaultyNetwork network(service, "RoomService.useItemFromStorage", lostAnswers()[1]);
        auto panel = sendFromStorage(network, 101, 5);
        ASSERT_TRUE(watchToTheEnd(Clock::now()));
        ASSERT_TRUE(waitFor([&] { return heldTile(*panel, 101).number == 5; })) << "仓库 read after the watch";
        settle();
        if (readOut) {
            ASSERT_TRUE(storageReadServedUnheard());
        }

        // The service took it after all.
        const nlohmann::json rose = {{"itemId", 101}, {"num", 4}, {"itemInfo", {{"name", "玫瑰"}}}};
        service.setReply("MobileService.RoomService.getStorageByUserId", {{"status", 1}, {"data", {rose}}});
        PaidSend::heardInRoom(paid_send_echo::gift(101, 1));
        EXPECT_TRUE(waitFor([] { return toldRoseTaken(); })) << (alert() ? alert()->message() : "no news");
        EXPECT_TRUE(waitFor([&] { return heldTile(*panel, 101).number == 4; })) << heldTile(*panel, 101).number;
        settle();
        EXPECT_EQ(heldTile(*panel, 101).number, 4) << "no older answer comes after";
        for (const auto& shown : UIAlertView::visibleAlerts())
            shown->removeFromSuperview();
        panel->actionHide();
        RunLoop::main().advance(seconds(3)); // the messages fade, the panel closes
    }
}

// The user closes the panel while its rose from 仓库 is out and opens another on 仓库: the answer,
// taken, waits on no panel, so it is news over whatever shows, and the panel open reads 仓库 again.
TEST_F(StorageGiftTest, AnAnswerAfterItsPanelClosedIsNewsAndReadsStorageAgain)
{
    service.clearOverrides();
    auto first = openPanel();
    first->actionWarehouse();
    ASSERT_TRUE(waitFor([&] { return heldTile(*first, 101).number == 5; }));
    first->giftScrollView().selectMyGiftByIndex(heldTile(*first, 101).index);
    HeldReplies answer(service, HeldReplies::first(HeldReplies::methodHolding("useItemFromStorage")));
    uitest::tap(first->sendGiftBtn());
    ASSERT_TRUE(answer.waitUntilHeld());
    first->actionHide();
    RunLoop::main().advance(seconds(1));
    ASSERT_FALSE(first->superview()) << "closed while the send is out";

    auto panel = openPanel();
    panel->actionWarehouse();
    ASSERT_TRUE(waitFor([&] { return heldTile(*panel, 101).number == 5; })) << "the service has not taken it yet";
    ASSERT_TRUE(answer.releaseAndWaitUntilHandled());
    EXPECT_TRUE(waitFor([] { return toldRoseTaken(); })) << (alert() ? alert()->message() : "no news");
    EXPECT_TRUE(waitFor([&] { return heldTile(*panel, 101).number == 4; })) << heldTile(*panel, 101).number;
    EXPECT_EQ(calls("MobileService.RoomService.useItemFromStorage").size(), 1u);
}

} // namespace
