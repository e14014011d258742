// The room's gift panel: sending from the shop and the storage against the stand-in's wallet,
// every ending that leaves the panel open enabling the send button again, the pickers and the
// receivers, and the catalogue kept to its room.
#include "tests/gifts/GiftPanelFixture.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/NotChargedSend.h"
#include "tests/testkit/RequestsStarted.h"

#include "platform/foundation/RunLoop.h"
#include "tools/standin/GiftDesk.h"

namespace {

using namespace lumora;
using nlohmann::json;

TEST_F(GiftPanelTest, ASentShopGiftIsPaidCountedAndClosesThePanel)
{
    // The fixture pins the user's record at 1000 coins. With that reply in place the refresh after
    // the send would bring 1000 again, and the wait for 900 below would never end well.
    service.clearOverrides(); // the user's record tells what the wallet holds
    auto panel = openPanel();
    ASSERT_TRUE(waitFor([&] { return panel->starNumLabel().text() == "1000.00"; })) << "the balance is refreshed";
    pick(*panel, 102); // 10 coins
    panel->tableViewDidSelectRowAtIndexPath(&panel->numTableView(), NSIndexPath::indexPathForRow(2, 0)); // "10"
    EXPECT_EQ(panel->numberLabel().text(), "10");
    panel->actionSend(&panel->sendGiftBtn());
    // The button is disabled within the call itself, before the loop runs. Other tests rely on
    // this when they wait for it to be enabled as the sign that a send has ended.
    EXPECT_FALSE(sendEnabled(*panel));
    EXPECT_EQ(RADOzozu::settings().events, 0) << "counted after the reply, not before";

    ASSERT_TRUE(waitFor([&] { return RADOzozu::settings().events == 1; }));
    EXPECT_EQ(RADOzozu::settings().lastEventName, "liveroom_gift");
    // The value counted is price times count, 10 x 10 = 100, and the wallet falls by the same
    // amount from 1000 to 900.
    EXPECT_FLOAT_EQ(RADOzozu::settings().lastEventValue, 100);
    EXPECT_EQ(service.wallets().balance(kViewer), 900);
    EXPECT_TRUE(waitFor([] { return UserInfo::sharedInstance().coin == 900; }))
        << "the balance every screen reads follows the spend";
    auto sent = calls("MobileService.GiftService.sendGift");
    ASSERT_EQ(sent.size(), 1u);
    // Every value goes out as text, the ids and the count included, and the whole dictionary is
    // compared, so an added or missing field fails here.
    EXPECT_EQ(sent[0], json({{"toUserId", "20001"}, {"giftId", "102"}, {"giftNum", "10"}, {"roomId", kRoom}, {"isCustom", "0"}}));
    // The panel leaves with an animation, so it is still in the room when the reply is handled;
    // the loop has to move on before its superview is gone.
    RunLoop::main().advance(seconds(0.4));
    EXPECT_EQ(panel->superview(), nullptr) << "the panel slid away";
}

TEST_F(GiftPanelTest, EveryEndingThatLeavesThePanelOpenEnablesSendAgain)
{
    struct Case {
        const char* what;
        int giftId;
        const char* count;
        double clientCoins;
        long long walletCoins;
        const char* alertTitle; // the low-balance alert, or nullptr
        bool sent;              // the service was asked
    };
    // In the first case the client's record shows 6000 coins and the wallet holds 100, so the
    // client has no reason to stop the send and the refusal comes from the service. In the second
    // the coins suffice and the service refuses for another reason.
    const Case cases[] = {
        {"the service finds too few coins", 201, "1", 6000, 100, "您的星币不足，请先充值", true},
        {"another refusal", 999, "1", 1000, 1000, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the calls of the previous case, as the number of sends is checked for each case
        // separately.
        service.clearRequests();
        recordCoins(c.clientCoins);
        service.wallets().set(kViewer, c.walletCoins);
        auto panel = openPanel();
        // 999 is not picked as a gift: it marks the case that sends gift 101 and has the reply
        // replaced by a refusal.
        if (c.giftId == 999) {
            pick(*panel, 101);
            service.setReply("MobileService.GiftService.sendGift", {{"status", 0}, {"errorcode", "房间已关闭"}});
        } else {
            pick(*panel, c.giftId);
        }
        panel->numberLabel().setText(c.count);
        panel->actionSend(&panel->sendGiftBtn());
        // Since the send disabled the button at once, finding it enabled means that the refusal
        // has been handled.
        ASSERT_TRUE(waitFor([&] { return sendEnabled(*panel); }));
        settle();
        EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), c.sent ? 1u : 0u);
        EXPECT_EQ(panel->superview(), room.get()) << "the panel stays open";
        if (c.alertTitle) {
            ASSERT_TRUE(alert());
            EXPECT_EQ(alert()->title(), c.alertTitle);
            auto recharge = uitest::findByText(*alert(), "马上充值");
            ASSERT_TRUE(recharge);
            uitest::tap(*recharge);
            EXPECT_EQ(host->recharges, 1);
            // The host is shared by all cases of the test, so its count goes back to 0 for the
            // next one.
            host->recharges = 0;
        } else {
            // A refusal that is not about coins appears as text in the room and raises no alert.
            EXPECT_FALSE(alert());
            EXPECT_TRUE(uitest::findByText(*room, "房间已关闭"));
        }
        EXPECT_EQ(service.wallets().balance(kViewer), c.walletCoins) << "nothing was taken";
        // This also removes the pinned user record, not just the refused send, so the record has
        // to be set again afterwards.
        service.clearOverrides();
        recordCoins(1000);
        panel->removeFromSuperview();
        RunLoop::main().advance(seconds(3));
    }
}

TEST_F(GiftPanelTest, TheServiceAloneDecidesWhetherTheCoinsCoverASend)
{
    struct Case {
        const char* what;
        double clientCoins; // what the client's record says
        long long walletCoins;
    };
    // Ten coins for a price of 10 leave 0, so an equal balance is enough. In the second case the
    // client believes it has 0 coins while the wallet holds 500 and ends at 490: a check against
    // the client's record would wrongly block that send.
    const Case cases[] = {
        {"a price equal to the balance", 10, 10},
        {"a record older than a recharge", 0, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait below is for exactly one event; the event of the previous case would satisfy it
        // before this send was answered.
        RADOzozu::reset();
        recordCoins(c.clientCoins);
        service.wallets().set(kViewer, c.walletCoins);
        auto panel = openPanel();
        pick(*panel, 102); // 10 coins
        panel->actionSend(&panel->sendGiftBtn());
        ASSERT_TRUE(waitFor([&] { return RADOzozu::settings().events == 1; }));
        EXPECT_EQ(service.wallets().balance(kViewer), c.walletCoins - 10);
        EXPECT_FALSE(alert());
        // Gives the panel of this case time to slide away before the next one is opened in the
        // same room.
        RunLoop::main().advance(seconds(0.4));
    }
}

TEST_F(GiftPanelTest, APriceTimesCountBeyondAnyBalanceIsSentUnwrappedForTheServiceToRefuse)
{
    service.setReply("MobileService.GiftService.getGiftList",
                     {{"status", 1},
                      {"data",
                       {{"category", {{{"classId", 1}, {"sortIndex", 1}, {"className", "热门"}}}},
                        {"list", {{{"id", 5}, {"name", "城堡"}, {"price", 2000000000}, {"category", 1}}}}}}});
    // Nothing is picked here: the only gift of the catalogue is already the chosen one once the
    // panel is open.
    auto panel = openPanel();
    panel->numberLabel().setText("9999");
    panel->actionSend(&panel->sendGiftBtn());
    // 2,000,000,000 x 9999 is about 2.0e13, far above the 2,147,483,647 a 32-bit integer can hold.
    // The total must therefore be worked out in floating point; a wrapped product could come out
    // small or negative and look affordable.
    EXPECT_FLOAT_EQ(panel->giftScrollView().sendGiftTotalPrice(), 2e9f * 9999);
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    EXPECT_TRUE(sendEnabled(*panel));
    EXPECT_EQ(calls("MobileService.GiftService.sendGift").at(0)["giftNum"], "9999");
    EXPECT_EQ(RADOzozu::settings().events, 0);
}

TEST_F(GiftPanelTest, AOneAtATimeGiftIsSentSingly)
{
    auto panel = openPanel();
    pick(*panel, 202); // 888 coins, special type 3
    panel->numberLabel().setText("99");
    // For such a gift the number button puts the count back to 1 and shows a message in place of
    // the list of counts.
    panel->actionNumber();
    EXPECT_EQ(panel->numberLabel().text(), "1");
    EXPECT_TRUE(panel->popupView().isHidden());
    EXPECT_TRUE(uitest::findByText(*panel, GiftView::kOneAtATimeMessage));
    // Setting the label directly goes round the number button, so this checks that the send itself
    // holds the count to 1. The value counted is then 888, not 99 x 888 = 87,912.
    panel->numberLabel().setText("99"); // however the count got there
    panel->actionSend(&panel->sendGiftBtn());
    ASSERT_TRUE(waitFor([&] { return RADOzozu::settings().events == 1; }));
    EXPECT_EQ(calls("MobileService.GiftService.sendGift").at(0)["giftNum"], "1");
    EXPECT_FLOAT_EQ(RADOzozu::settings().lastEventValue, 888);
}

TEST_F(GiftPanelTest, StorageSendsGiveHeldGiftsAndALuckyBoxOpensBeforeThePanelCloses)
{
    auto panel = openPanel();
    panel->actionWarehouse();
    // The storage is read from the service when its page is opened, so the held gifts are there
    // only after its reply.
    ASSERT_TRUE(waitFor([&] { return panel->giftScrollView().arrMyGift().size() == 2; }));
    EXPECT_EQ(panel->giftScrollView().curPageIndex(), 1);
    EXPECT_EQ(panel->numberLabel().text(), "1");

    panel->numberLabel().setText("6"); // one more rose than held
    panel->actionSend(&panel->sendGiftBtn());
    // The refusal happens in the client, within the call: the button is enabled before the loop
    // runs, and settling afterwards shows that no request was made.
    EXPECT_TRUE(sendEnabled(*panel));
    settle();
    EXPECT_TRUE(calls("MobileService.RoomService.useItemFromStorage").empty());

    service.setReply("MobileService.RoomService.useItemFromStorage", {{"status", 0}, {"errorcode", "赠送失败"}});
    panel->numberLabel().setText("1");
    panel->actionSend(&panel->sendGiftBtn());
    ASSERT_TRUE(waitFor([&] { return sendEnabled(*panel); })) << "a failed storage send enables it too";
    ASSERT_TRUE(waitFor([&] { return calls("MobileService.RoomService.getStorageByUserId").size() >= 3; }))
        << "仓库 read again";
    // Settling before the exact count makes a fourth read fail the test; the wait above would
    // accept any number from 3 up.
    settle();
    EXPECT_EQ(calls("MobileService.RoomService.getStorageByUserId").size(), 3u) << "the panel's, the send's own, the panel's again";
    EXPECT_EQ(panel->giftScrollView().arrMyGift().size(), 2u);
    service.clearOverrides();

    // A broadcast told "not charged so far": the box's prize must not make it unknown.
    const uint64_t unsettled = test::leaveANotChargedSend(kViewer, 1000);
    // Sending the box takes two steps: it is used from the storage, then opened, and the opening
    // credits the prize. The panel closes after that, and the wallet ends at 1000 plus the prize,
    // as nothing is charged for a held gift.
    panel->giftScrollView().selectMyGiftByIndex(1); // the lucky box
    panel->actionSend(&panel->sendGiftBtn());
    ASSERT_TRUE(waitFor([&] { return !calls("MobileService.GiftService.openLuckyBox").empty(); }));
    ASSERT_TRUE(waitFor([&] { return service.wallets().balance(kViewer) == 1000 + GiftDesk::kLuckyBoxPrize; }));
    settle();
    RunLoop::main().advance(seconds(0.4));
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(RADOzozu::settings().events, 0) << "storage sends are not counted";
    EXPECT_TRUE(test::stillNotCharged(unsettled, kViewer, 1000 + GiftDesk::kLuckyBoxPrize)) << "the prize is a known change";
}

TEST_F(GiftPanelTest, ReceiversAreListedOnceAndChosenInThePicker)
{
    auto panel = openPanel();
    EXPECT_EQ(panel->receiverLabel().text(), "小鹿唱歌");
    EXPECT_TRUE(panel->anchorImg().isHidden());
    panel->actionReciver();
    EXPECT_TRUE(panel->popupView().isHidden()) << "one receiver: nothing to choose";

    // Created before the updates, because it has to see the requests they start.
    RequestsStarted reads; // the balance read of each update
    // An unknown id is added behind the star and becomes the chosen receiver, index 1; with two to
    // choose from, the picker's image appears.
    panel->updateData({"900001", "路人甲"}, kRoom);
    EXPECT_FALSE(panel->anchorImg().isHidden());
    EXPECT_EQ(panel->curRecvIndex(), 1);
    // This id is already in the list, so the update only moves the choice back to index 0 and the
    // list stays at two.
    panel->updateData({"20001", "小鹿唱歌"}, kRoom);
    EXPECT_EQ(panel->arrReceiver().size(), 2u);
    EXPECT_EQ(panel->curRecvIndex(), 0);

    panel->actionReciver();
    EXPECT_FALSE(panel->popupView().isHidden());
    panel->tableViewDidSelectRowAtIndexPath(&panel->recverTableView(), NSIndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(panel->receiverLabel().text(), "路人甲");
    EXPECT_TRUE(panel->popupView().isHidden());
    pick(*panel, 101);
    // Reads that cross the send's own read of the balance each time it asks fail the send: the
    // updates' reads end first, however the machine orders them.
    ASSERT_TRUE(reads.waitUntilHandled());
    panel->actionSend(&panel->sendGiftBtn());
    ASSERT_TRUE(waitFor([&] { return !calls("MobileService.GiftService.sendGift").empty(); }));
    // The send goes to the receiver picked in the list, not to the one the last update chose.
    EXPECT_EQ(calls("MobileService.GiftService.sendGift")[0]["toUserId"], "900001");
}

TEST_F(GiftPanelTest, APanelReopenedWhileTheFirstCatalogueRequestRunsShowsTheShop)
{
    // The wait for two requests counts from here, so requests made earlier must not be in it.
    service.clearRequests();
    auto first = GiftView::initWithFrame(room->bounds());
    StarInfo star;
    star.userId = "20001";
    first->updateData(GiftReceiver::of(star), kRoom);
    room->addSubview(first);
    ASSERT_TRUE(service.waitForRequests(2, kExchangeWait)); // the catalogue and the user
    // The closed panel's answer is in first; the reopened panel's comes after it.
    HeldReplies held(service, HeldReplies::method("MobileService.GiftService.getGiftList"));
    // The panel is taken away and its last reference in the test released while its catalogue
    // request is unanswered; the reply has to be handled without it.
    first->removeFromSuperview();
    first.reset();

    auto second = GiftView::initWithFrame(room->bounds());
    second->updateData(GiftReceiver::of(star), kRoom);
    room->addSubview(second);
    // The order is forced in three steps: the second panel's request reaches the service and its
    // reply is held, the first panel's reply fills the catalogue, and only then is the held one
    // let through.
    ASSERT_TRUE(held.waitUntilHeld());
    ASSERT_TRUE(held.waitUntilOthersHandled());
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    EXPECT_EQ(calls("MobileService.GiftService.getGiftList").size(), 2u);
    // Both replies carry the same five gifts. The later one is refused by the filled catalogue, or
    // there would be ten, and the second panel must show the shop even though its own reply added
    // nothing.
    EXPECT_EQ(GiftMallInfo::sharedInstance().arrGift.size(), 5u) << "filled once";
    // The counts 2, 2 and 1 take a row each in a grid of three columns; five gifts without a break
    // between categories would fit in two rows.
    EXPECT_EQ(second->giftScrollView().leftTableView().numberOfRowsInSection(0), 3) << "a row for each category's gifts";
    EXPECT_TRUE(uitest::findByTag(second->giftScrollView().categoryColumn(), GiftScrollView::kCategoryTagBase + 2));
}

TEST_F(GiftPanelTest, TheCatalogueIsAskedForOncePerRoomAndNeverCarriedIntoTheNext)
{
    // The first panel has filled the catalogue for this room before the second opens, unlike in
    // the test above, so here one request serves both.
    auto first = openPanel();
    auto second = openPanel();
    EXPECT_EQ(calls("MobileService.GiftService.getGiftList").size(), 1u) << "the reopened panel uses the catalogue";
    EXPECT_EQ(GiftMallInfo::sharedInstance().arrGift.size(), 5u);

    service.setReply("MobileService.GiftService.getGiftList",
                     {{"status", 1},
                      {"data",
                       {{"category", {{{"classId", 1}, {"sortIndex", 1}, {"className", "热门"}}}},
                        {"list", {{{"id", 7}, {"name", "别处的礼物"}, {"price", 1}, {"category", 1}}}}}}});
    // The catalogue held belongs to the other room, so it is asked for again, and the new gift
    // replaces the five old ones: the size must be 1, not 6.
    auto elsewhere = openPanel("60002");
    EXPECT_EQ(calls("MobileService.GiftService.getGiftList").size(), 2u);
    ASSERT_EQ(GiftMallInfo::sharedInstance().arrGift.size(), 1u);
    EXPECT_EQ(GiftMallInfo::sharedInstance().arrGift[0]->giftName, "别处的礼物");
}

} // namespace
