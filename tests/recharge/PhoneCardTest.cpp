// The phone card page: its checks, the order, and the polls for the credit under the paying
// overlay's countdown, on the manual clock against the stand-in service.
#include "tests/recharge/LostOrderAnswer.h"
#include "tests/recharge/RechargeLoopback.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/NotChargedSend.h"

#include "platform/ui/testing/Typing.h"
#include "recharge/PayByAlipayVC.h"
#include "recharge/PayByMobleCardView.h"
#include "service/BalanceReadings.h"
#include "service/PhoneCardCreditWatch.h"

#include <atomic>
#include <chrono>

using namespace lumora;

namespace {

class PhoneCardTest : public RechargeLoopbackTest {
protected:
    static constexpr const char* kGetUserInfo = "MobileService.UserService.getUserInfo";

    void SetUp() override
    {
        RechargeLoopbackTest::SetUp();
        openPage();
    }
    void TearDown() override
    {
        if (page && page->loadview)
            page->loadview->hideAlertView();
        if (page && page->timer)
            page->timer->invalidate();
        PhoneCardCreditWatch::reset();
        RechargeLoopbackTest::TearDown();
    }

    // Opens 手机卡充值 afresh, as the recharge hub does, in place of whatever screen is up.
    void openPage()
    {
        screen->root->dismissViewControllerAnimated(false);
        RechargeScreen::advance(0);
        page = std::make_shared<PayByMobleCardView>();
        screen->present(page);
    }
    // The user backs out of the page to another screen, and nothing keeps the page.
    void leavePage()
    {
        std::weak_ptr<PayByMobleCardView> left = page;
        page->leftDrawerButtonPress(nullptr);
        page = nullptr;
        RechargeScreen::advance(0);
        EXPECT_FALSE(left.lock()) << "the page outlives its screen";
        screen->present(std::make_shared<PayByAlipayVC>());
    }

    void chooseOperator(int row)
    {
        page->SelectType(page->typebtn.get());
        page->tableViewDidSelectRowAtIndexPath(page->typeListTable.get(), NSIndexPath::indexPathForRow(row, 0));
    }
    void enterCard(const std::string& serial, const std::string& password)
    {
        page->cardNo->setText(serial);
        page->cardPwd->setText(password);
    }
    // Submits a valid China Mobile card and waits until the order is answered.
    void orderCard(const std::string& serial = std::string(17, '1'))
    {
        enterCard(serial, std::string(18, '2'));
        const size_t before = payRequests().size();
        uitest::tap(*page->submitBtn);
        ASSERT_TRUE(waitFor([&] { return payRequests().size() > before; }));
        settle();
    }
    // Moves time on by one poll interval and lets the poll's answer arrive.
    void nextPoll()
    {
        const size_t before = payRequests("getRechargeResult").size();
        RechargeScreen::advance(PayByMobleCardView::kPollSeconds);
        ASSERT_TRUE(waitForPayRequests(before + 1, "getRechargeResult"));
        settle();
    }
    std::string message() const
    {
        auto hud = uitest::findOfClass<ProgressHUD>(*page->view());
        return hud ? hud->detailsLabelText() + hud->labelText() : "";
    }

    std::shared_ptr<PayByMobleCardView> page;
};

TEST_F(PhoneCardTest, CardChecksPerOperator)
{
    const struct {
        int row;
        size_t serial, password;
        const char* message; // "" when the card passes
    } cases[] = {
        {0, 17, 18, ""},
        {0, 16, 18, "请输入正确长度的序列号"},
        {0, 17, 19, "请输入正确长度的密码"},
        {1, 15, 19, ""},
        {1, 15, 18, "请输入正确长度的密码"},
        {1, 17, 19, "请输入正确长度的序列号"},
        {2, 19, 18, ""},
        {2, 20, 18, ""},
        {2, 21, 18, "请输入正确长度的序列号"},
        {2, 0, 18, "请输入充值卡序列号"},
        {2, 19, 0, "请输入充值卡密码"},
    };
    for (const auto& c : cases) {
        chooseOperator(c.row);
        const size_t before = payRequests().size();
        enterCard(std::string(c.serial, '3'), std::string(c.password, '4'));
        uitest::tap(*page->submitBtn);
        const std::string expected = c.message;
        if (expected.empty()) {
            ASSERT_TRUE(waitFor([&] { return payRequests().size() > before; })) << c.row << " " << c.serial;
            settle();
            if (page->loadview) {
                page->loadview->hideAlertView();
                page->loadview.reset();
            }
            if (page->timer)
                page->timer->invalidate();
            for (const auto& alert : UIAlertView::visibleAlerts())
                alert->removeFromSuperview();
        } else {
            EXPECT_EQ(message(), expected) << c.row << " " << c.serial << " " << c.password;
            const bool serialField = expected.find("序列号") != std::string::npos;
            EXPECT_TRUE((serialField ? page->cardNo : page->cardPwd)->isEditing()) << expected;
            settle();
            EXPECT_EQ(payRequests().size(), before) << "nothing is sent";
        }
        RechargeScreen::advance(3);
    }
    EXPECT_EQ(fieldValue(payRequests().back(), "cardType"), "3");
}

TEST_F(PhoneCardTest, OpeningOneListClosesTheOther)
{
    page->SelectFee(page->feebtn.get());
    RechargeScreen::advance(0.3);
    EXPECT_EQ(page->feeListTable->frame().size.height, 231);
    page->actionTypeDownList(page->typedownlistimg.get());
    RechargeScreen::advance(0.3);
    EXPECT_FALSE(page->feebtn->isSelected());
    EXPECT_EQ(page->feeListTable->frame().size.height, 0);
    EXPECT_EQ(page->typeListTable->frame().size.height, 100);
    RechargeScreen::render("phone-card-type-list");
    page->tableViewDidSelectRowAtIndexPath(page->typeListTable.get(), NSIndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(page->cardType, "2");
    EXPECT_EQ(page->typeselectlabel->text(), "中国联通");
    EXPECT_FALSE(page->typebtn->isSelected());
    page->SelectFee(page->feebtn.get());
    page->tableViewDidSelectRowAtIndexPath(page->feeListTable.get(), NSIndexPath::indexPathForRow(6, 0));
    EXPECT_EQ(page->fee, 500);
    EXPECT_EQ(page->selectlabel->text(), "充值500元可获得42500星币");
}

TEST_F(PhoneCardTest, TypingLiftsThePageAboveTheKeyboardAndATouchPutsItBack)
{
    page->SelectType(page->typebtn.get());
    uitest::tap(*page->cardNo);
    RechargeScreen::advance(0.3);
    EXPECT_TRUE(page->cardNo->isEditing());
    EXPECT_FALSE(page->typebtn->isSelected()) << "an open list closes";
    EXPECT_EQ(page->view()->frame().origin.y, page->view()->frame().size.height - 598);
    page->touchesBegan({}, nullptr);
    RechargeScreen::advance(0.3);
    EXPECT_FALSE(page->cardNo->isEditing());
    EXPECT_EQ(page->view()->frame().origin.y, 0);
}

TEST_F(PhoneCardTest, PollsUntilTheCardIsCreditedThenShowsTheNewBalance)
{
    service.payments().setCardChecksBeforeCredit(3);
    // A broadcast told "not charged so far": the card's credit must not make it unknown.
    const uint64_t unsettled = test::leaveANotChargedSend(kUser, 1000);
    RechargeScreen::render("phone-card");
    orderCard();
    const auto order = payRequests().back();
    EXPECT_EQ(fieldValue(order, "amount"), "30") << "without a choice: 30 yuan";
    EXPECT_EQ(fieldValue(order, "cardType"), "1");
    EXPECT_EQ(fieldValue(order, "payType"), "28");
    ASSERT_TRUE(page->loadview);
    EXPECT_TRUE(page->loadview->isTimer);
    EXPECT_TRUE(page->loadview->touchRemove);
    // The first poll goes at once.
    ASSERT_TRUE(waitForPayRequests(1, "getRechargeResult"));
    settle();
    RechargeScreen::advance(0.4);
    EXPECT_EQ(page->loadview->tiplabel->text().rfind("正在为您充值，请稍后", 0), 0u);
    RechargeScreen::render("phone-card-waiting");
    nextPoll();
    EXPECT_FALSE(RechargeScreen::alert());
    {
        HeldReplies readAfterCredit(service, HeldReplies::method(kGetUserInfo));
        nextPoll();
        auto alert = RechargeScreen::alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "充值成功");
        EXPECT_FALSE(page->timer);
        ASSERT_TRUE(readAfterCredit.waitUntilHeld());
        EXPECT_FALSE(BalanceReadings::cachedIsCurrent()) << "the credit leaves the cache behind until read";
    }
    ASSERT_TRUE(waitFor([&] { return page->xxCount->text() == "3400.00"; })) << page->xxCount->text();
    EXPECT_TRUE(BalanceReadings::cachedIsCurrent());
    EXPECT_TRUE(test::stillNotCharged(unsettled, kUser, 3400)) << "the credit is a known change";
    // Polling has stopped.
    const size_t polls = payRequests("getRechargeResult").size();
    RechargeScreen::advance(20);
    settle();
    EXPECT_EQ(payRequests("getRechargeResult").size(), polls);
}

TEST_F(PhoneCardTest, GivingUpOrRunningOutStopsThePolling)
{
    service.payments().setCardChecksBeforeCredit(0);
    const struct {
        double waitSeconds;
        bool touch;
        const char* title;
        const char* message;
    } cases[] = {
        {20, true, "取消等待", "如果充值不成功请联系客服"},
        {301, false, "充值超时", "如有问题请联系客服"},
    };
    int card = 0;
    for (const auto& c : cases) {
        orderCard(std::string(16, '5') + std::to_string(card++));
        ASSERT_TRUE(page->loadview);
        auto overlay = page->loadview;
        RechargeScreen::advance(c.waitSeconds);
        if (c.touch)
            uitest::tap(*overlay);
        auto alert = RechargeScreen::alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        alert->removeFromSuperview();
        RechargeScreen::advance(0.3);
        EXPECT_EQ(overlay->superview(), nullptr);
        settle();
        const size_t polls = payRequests("getRechargeResult").size();
        RechargeScreen::advance(30);
        settle();
        EXPECT_EQ(payRequests("getRechargeResult").size(), polls) << c.title;
    }
}

// The card's polls run for as long as the ledger counts on, and its credit is out while the last
// poll may still hear it credited: no reading then proves a send was not taken.
TEST_F(PhoneCardTest, TheCardsCreditIsOutAsLongAsItsPollsMayHearIt)
{
    service.payments().setCardChecksBeforeCredit(0);
    const uint64_t send = test::leaveANotChargedSend(kUser, 1000);
    const Clock::TimePoint ordered = Clock::now();
    orderCard();
    const double pollsFor = double(PaidSendLedger::kCardPollsFor.count());
    RechargeScreen::advance(pollsFor - 1);
    EXPECT_TRUE(page->timer) << "still polling";
    RechargeScreen::advance(2);
    EXPECT_FALSE(page->timer) << "its countdown ended";
    const auto lastPollMayBeAnswered = ordered + PaidSendLedger::kCardMayCreditFor - Clock::now();
    RechargeScreen::advance(std::chrono::duration<double>(lastPollMayBeAnswered).count() - 2);
    EXPECT_FALSE(test::stillNotCharged(send, kUser, 1000)) << "its last poll may still be answered credited";
    RechargeScreen::advance(10);
    paid_send_evidence::ledger().reading(kUser, 1000, Clock::now(), Clock::now());
    const uint64_t later = test::leaveANotChargedSend(kUser, 1000);
    EXPECT_TRUE(test::stillNotCharged(later, kUser, 1000));
}

TEST_F(PhoneCardTest, RefusedOrFailedOrdersCloseTheOverlay)
{
    orderCard(std::string(17, '7'));
    page->timer->invalidate();
    page->timer.reset();
    page->loadview->hideAlertView();
    page->loadview.reset();
    RechargeScreen::advance(0.5);

    const struct {
        std::optional<RawReply> reply;
        const char* title;
        const char* message;
    } cases[] = {
        {std::nullopt, "错误提示", "该充值卡已被使用"}, // the same card again
        // Unreadable: the card may have been taken all the same.
        {RawReply{200, "not json", "text/plain"}, "充值结果未知", "未收到充值结果"},
        {RawReply{200, R"({"status":"1","orderNum":"LM1"})"}, "充值结果未知", "未收到充值结果"},
    };
    for (const auto& c : cases) {
        if (c.reply)
            service.setRawReply("/index.php", *c.reply);
        orderCard(std::string(17, '7'));
        auto alert = RechargeScreen::alert();
        ASSERT_TRUE(alert) << c.message;
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message().rfind(c.message, 0), 0u) << alert->message();
        alert->removeFromSuperview();
        EXPECT_FALSE(page->timer);
        PhoneCardCreditWatch::reset();
        RechargeScreen::advance(0.3);
        EXPECT_FALSE(uitest::findOfClass<recharge::LoadingView>(*screen->window)) << c.message;
    }
}

// The service takes the card, then its answer is lost (the connection drops, or what comes is
// unreadable): the card may be spent, so the page says the result is not known and how to check.
// The user backs out to another screen; the card stays out, so 手机卡充值 opened again does not
// send it a second time. When its coins arrive (the operator's check ends 15 s after the card
// was taken) the user is told over the screen he is on.
TEST_F(PhoneCardTest, ACardWhoseAnswerIsLostStaysOutAfterItsPageIsLeftUntilItsCoinsAreTold)
{
    long long balance = 1000;
    int card = 0;
    for (const auto& lost : LostOrderAnswer::all()) {
        SCOPED_TRACE(lost.what);
        const auto network = lost.network(service.port());
        const std::string serial = std::string(12, '8') + "123" + std::to_string(card++) + "6";
        openPage();
        orderCard(serial);
        ASSERT_TRUE(waitFor([&] { return RechargeScreen::alert() != nullptr; }));
        EXPECT_EQ(network->chosenReceived(), 1) << "the service took the card";
        auto alert = RechargeScreen::alert();
        EXPECT_EQ(alert->title(), "充值结果未知");
        for (const char* told : {"如果充值卡已被受理，星币稍后会到账", "请稍后查看余额", PayByMobleCardView::kServiceQQ})
            EXPECT_NE(alert->message().find(told), std::string::npos) << told << " in " << alert->message();
        EXPECT_FALSE(page->timer) << "nothing to poll for";
        alert->removeFromSuperview();
        leavePage();

        openPage();
        const size_t orders = payRequests().size();
        enterCard(serial, std::string(18, '2'));
        uitest::tap(*page->submitBtn);
        EXPECT_EQ(message(), PhoneCardCreditWatch::kStillConfirming);
        settle();
        if (card == 1) {
            RechargeScreen::advance(0.5); // the message fades in
            RechargeScreen::render("phone-card-still-out");
        }
        EXPECT_EQ(payRequests().size(), orders) << "the same card is not sent again";
        leavePage();

        // 30 yuan: 2400 coins, seen by the reads that go on without the page.
        balance += 2400;
        const auto& readAt = PhoneCardCreditWatch::kReadSeconds;
        for (size_t i = 1; i < readAt.size() && !RechargeScreen::alert(); ++i) {
            const size_t reads = userInfoCalls();
            RechargeScreen::advance(readAt[i] - readAt[i - 1]);
            ASSERT_TRUE(waitFor([&] { return userInfoCalls() > reads; })) << "read " << i;
            settle();
        }
        alert = RechargeScreen::alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), PhoneCardCreditWatch::kTitle);
        EXPECT_EQ(alert->message(), "尾号" + serial.substr(serial.size() - 4) + "的充值卡的2400星币已到账，当前星币余额：" +
                                        std::to_string(balance) + ".00");
        EXPECT_FALSE(PhoneCardCreditWatch::isOut(serial));
        if (card == 1)
            RechargeScreen::render("phone-card-credited-elsewhere");
        alert->removeFromSuperview();
    }
}

// Only a rise by the card's own coins is its credit, counted from the balance the service held
// when the card left, whatever the cache said: a credit elsewhere is not the card's, and a cache
// behind a spend elsewhere does not hide the card's coins when the first reading already holds
// them.
TEST_F(PhoneCardTest, OnlyTheCardsOwnCoinsCountAsItsCredit)
{
    const struct {
        const char* what;
        double cached;                 // the cache when the card is sent
        int cardChecks;                // 0: the card is never credited
        long long walletAfterSeconds5; // the service's balance 5 s into the watch, moved elsewhere
        int watchReadsLost;            // the first reads of the watch hang
        const char* told;
    } cases[] = {
        {"a credit of 5000 elsewhere, the card never credited", 1000, 0, 6000, 0,
         "暂未查到尾号1116的充值卡的星币到账，当前星币余额：6000.00。如有问题请联系客服QQ：800000000"},
        {"a credit of 500 elsewhere before the card's", 1000, 2, 1500, 0,
         "尾号1126的充值卡的2400星币已到账，当前星币余额：3900.00"},
        {"a cache of 5000 after a spend elsewhere left 1000", 5000, 2, 1000, 2,
         "尾号1136的充值卡的2400星币已到账，当前星币余额：3400.00"},
    };
    int card = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto network = LostOrderAnswer::all().front().network(service.port());
        auto readsSeen = std::make_shared<std::atomic<int>>(0);
        const int lost = c.watchReadsLost;
        HeldReplies lostReads(service, [readsSeen, lost, userInfo = HeldReplies::method(kGetUserInfo)](
                                           const ReceivedRequest& r) {
            if (!userInfo(r))
                return false;
            const int read = ++*readsSeen; // the first is the one before the order
            return read > 1 && read <= 1 + lost;
        });
        service.wallets().set(kUser, 1000);
        UserInfo::sharedInstance().coin = c.cached;
        service.payments().setCardChecksBeforeCredit(c.cardChecks);
        const size_t orders = payRequests().size();
        const size_t reads = userInfoCalls();
        enterCard(std::string(15, '1') + std::to_string(card++) + "6", std::string(18, '2'));
        uitest::tap(*page->submitBtn);
        ASSERT_TRUE(waitFor([&] { return payRequests().size() > orders; }));
        EXPECT_EQ(userInfoCalls(), reads + 1) << "the balance is read before the card leaves";
        ASSERT_TRUE(waitFor([&] { return RechargeScreen::alert() != nullptr; }));
        RechargeScreen::alert()->removeFromSuperview();
        RechargeScreen::advance(5);
        service.wallets().set(kUser, c.walletAfterSeconds5);
        // Each step of the clock waits for the answers it brought before the next: on a loaded
        // machine an answer may take longer than any fixed real time, and a clock run on past it
        // ends the watch early.
        for (int i = 0; i < 12 && !RechargeScreen::alert(); ++i) {
            RechargeScreen::advance(5);
            ASSERT_TRUE(lostReads.waitUntilOthersHandled());
            settle();
        }
        auto alert = RechargeScreen::alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.told);
        alert->removeFromSuperview();
    }
}

// A card that is never credited, and balance reads that hang: each read is given up after its
// limit on the run loop's clock, and once the last is over the user is told the coins have not
// been seen, with the balance and where to ask. The card is then no longer out.
TEST_F(PhoneCardTest, AWatchThatSeesNoCreditEndsOnTimeAndSaysSo)
{
    service.payments().setCardChecksBeforeCredit(0);
    const auto network = LostOrderAnswer::all().front().network(service.port());
    const std::string serial = std::string(16, '9') + "1";
    {
        // The read before the order is answered; the watch's reads hang.
        auto readsSeen = std::make_shared<std::atomic<int>>(0);
        HeldReplies hanging(service, [readsSeen, userInfo = HeldReplies::method(kGetUserInfo)](const ReceivedRequest& r) {
            return userInfo(r) && ++*readsSeen > 1;
        });
        orderCard(serial);
        ASSERT_TRUE(waitFor([&] { return RechargeScreen::alert() != nullptr; }));
        RechargeScreen::alert()->removeFromSuperview();
        const auto& reads = PhoneCardCreditWatch::kReadSeconds;
        for (size_t i = 0; i < reads.size(); ++i) {
            RechargeScreen::advance(reads[i] - (i ? reads[i - 1] : reads[0]));
            ASSERT_TRUE(hanging.waitUntilHeld(int(i) + 1)) << "read " << i;
            EXPECT_FALSE(RechargeScreen::alert()) << "read " << i;
        }
        // The last read still hangs: its limit ends the watch, not a moment before.
        const double limit = std::chrono::duration<double>(PhoneCardCreditWatch::kReadLimit).count();
        RechargeScreen::advance(limit - 0.01);
        EXPECT_FALSE(RechargeScreen::alert());
        RechargeScreen::advance(0.01);
        auto alert = RechargeScreen::alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), std::string("暂未查到尾号9991的充值卡的星币到账，当前星币余额：1000.00。如有问题请联系客服QQ：") +
                                        PayByMobleCardView::kServiceQQ);
        EXPECT_FALSE(PhoneCardCreditWatch::isOut(serial));
        EXPECT_EQ(page->cardNo->text(), serial);
        RechargeScreen::render("phone-card-credit-not-seen");
        alert->removeFromSuperview();
    }
    settle();
    EXPECT_EQ(page->xxCount->text(), "1000.00") << "a given-up read changes nothing";
    const size_t orders = payRequests().size();
    uitest::tap(*page->submitBtn);
    EXPECT_TRUE(waitForPayRequests(orders + 1)) << "the card can be sent again";
}

// What became of a card is the business of the account that sent it: after a logout and another
// login nothing is told, and the card stays with its account, to be told when he is back.
TEST_F(PhoneCardTest, ACardsOutcomeIsNotToldToAnotherAccount)
{
    const auto network = LostOrderAnswer::all().front().network(service.port());
    orderCard(std::string(17, '5'));
    ASSERT_TRUE(waitFor([&] { return RechargeScreen::alert() != nullptr; }));
    RechargeScreen::alert()->removeFromSuperview();
    UserInfo& user = UserInfo::sharedInstance();
    user.userId = "10002";
    service.wallets().set("10002", 500);
    for (double after : PhoneCardCreditWatch::kReadSeconds) {
        RechargeScreen::advance(after);
        settle();
    }
    RechargeScreen::advance(std::chrono::duration<double>(PhoneCardCreditWatch::kReadLimit).count());
    EXPECT_FALSE(RechargeScreen::alert());
    EXPECT_TRUE(PhoneCardCreditWatch::isOut(std::string(17, '5'))) << "kept for its account, told when he is back";
}

// The balance the card is judged against cannot be read: nothing is sent, and the user is told.
TEST_F(PhoneCardTest, ACardIsNotSentWithoutAFreshBalance)
{
    HeldReplies hanging(service, HeldReplies::method(kGetUserInfo));
    enterCard(std::string(17, '6'), std::string(18, '2'));
    uitest::tap(*page->submitBtn);
    ASSERT_TRUE(hanging.waitUntilHeld());
    RechargeScreen::advance(std::chrono::duration<double>(PhoneCardCreditWatch::kReadLimit).count());
    auto alert = RechargeScreen::alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), PayByMobleCardView::kBalanceUnread);
    EXPECT_FALSE(page->loadview);
    EXPECT_TRUE(payRequests().empty());
}

} // namespace
