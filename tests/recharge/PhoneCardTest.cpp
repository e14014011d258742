// The phone card page: its checks, the order, and the polls for the credit under the paying
// overlay's countdown, on the manual clock against the stand-in service.
#include "tests/recharge/LostOrderAnswer.h"
#include "tests/recharge/RechargeLoopback.h"
#include "tests/testkit/HeldReplies.h"

#include "platform/ui/testing/Typing.h"
#include "recharge/PayByMobleCardView.h"
#include "service/UserInfoRefresh.h"

using namespace lumora;

namespace {

class PhoneCardTest : public RechargeLoopbackTest {
protected:
    void SetUp() override
    {
        RechargeLoopbackTest::SetUp();
        page = std::make_shared<PayByMobleCardView>();
        screen->present(page);
    }
    void TearDown() override
    {
        if (page->loadview)
            page->loadview->hideAlertView();
        if (page->timer)
            page->timer->invalidate();
        RechargeLoopbackTest::TearDown();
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
    nextPoll();
    auto alert = RechargeScreen::alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "充值成功");
    EXPECT_FALSE(page->timer);
    ASSERT_TRUE(waitFor([&] { return page->xxCount->text() == "3400.00"; })) << page->xxCount->text();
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
        page->creditWatch.reset();
        RechargeScreen::advance(0.3);
        EXPECT_FALSE(uitest::findOfClass<recharge::LoadingView>(*screen->window)) << c.message;
    }
}

// The service takes the card, then its answer is lost (the connection drops, or what comes is
// unreadable): the card is spent, so the page does not call it failed. It says the result is not
// known and how to check, and watches the balance: when the card's coins arrive (the operator's
// check ends 15 s after the card was taken) it shows them, says so and empties the card fields.
TEST_F(PhoneCardTest, ACardWhoseAnswerIsLostIsWatchedForUntilItsCoinsArrive)
{
    long long balance = 1000;
    int card = 0;
    for (const auto& lost : LostOrderAnswer::all()) {
        SCOPED_TRACE(lost.what);
        const auto network = lost.network(service.port());
        const size_t balanceReads = userInfoCalls();
        orderCard(std::string(16, '8') + std::to_string(card++));
        ASSERT_TRUE(waitFor([&] { return RechargeScreen::alert() != nullptr; }));
        EXPECT_EQ(network->chosenReceived(), 1) << "the service took the card";
        auto alert = RechargeScreen::alert();
        EXPECT_EQ(alert->title(), "充值结果未知");
        for (const char* told : {"如果充值卡已被受理，星币稍后会到账", "请稍后查看余额", PayByMobleCardView::kServiceQQ})
            EXPECT_NE(alert->message().find(told), std::string::npos) << told << " in " << alert->message();
        EXPECT_FALSE(page->timer) << "nothing to poll for";
        ASSERT_TRUE(waitFor([&] { return userInfoCalls() > balanceReads; })) << "the balance is read at once";
        settle();
        EXPECT_EQ(page->xxCount->text(), std::to_string(balance) + ".00");
        if (card == 1)
            RechargeScreen::render("phone-card-answer-lost");
        alert->removeFromSuperview();
        RechargeScreen::advance(0.3);
        EXPECT_FALSE(uitest::findOfClass<recharge::LoadingView>(*screen->window));

        // Meanwhile the same card is not sent again.
        const size_t orders = payRequests().size();
        uitest::tap(*page->submitBtn);
        EXPECT_EQ(message(), PayByMobleCardView::kStillWatching);
        settle();
        EXPECT_EQ(payRequests().size(), orders);

        // The later reads, on the page's clock, until the coins are there (30 yuan: 2400).
        balance += 2400;
        const std::string credited = std::to_string(balance) + ".00";
        const auto& readAt = CardCreditWatch::kReadSeconds;
        for (size_t i = 1; i < readAt.size() && page->creditWatch; ++i) {
            const size_t reads = userInfoCalls();
            RechargeScreen::advance(readAt[i] - readAt[i - 1]);
            ASSERT_TRUE(waitFor([&] { return userInfoCalls() > reads; })) << "read " << i;
            settle();
        }
        EXPECT_EQ(page->xxCount->text(), credited);
        alert = RechargeScreen::alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "充值卡已到账，当前星币余额：" + credited);
        EXPECT_EQ(page->cardNo->text(), "");
        EXPECT_EQ(page->cardPwd->text(), "");
        EXPECT_FALSE(page->creditWatch);
        if (card == 1)
            RechargeScreen::render("phone-card-credited");
        alert->removeFromSuperview();
    }
}

// A card that is never credited, and balance reads that hang: each read is given up after its
// short limit, and once the last is over the page says the coins have not been seen, with the
// balance and where to ask; the card stays filled in, and the page takes orders again.
TEST_F(PhoneCardTest, AWatchThatSeesNoCreditEndsOnTimeAndSaysSo)
{
    service.payments().setCardChecksBeforeCredit(0);
    const auto network = LostOrderAnswer::all().front().network(service.port());
    {
        HeldReplies hanging(service, HeldReplies::method("MobileService.UserService.getUserInfo"));
        orderCard(std::string(16, '9') + "1");
        ASSERT_TRUE(waitFor([&] { return RechargeScreen::alert() != nullptr; }));
        RechargeScreen::alert()->removeFromSuperview();
        const auto& reads = CardCreditWatch::kReadSeconds;
        for (size_t i = 0; i < reads.size(); ++i) {
            RechargeScreen::advance(reads[i] - (i ? reads[i - 1] : reads[0]));
            ASSERT_TRUE(hanging.waitUntilHeld(int(i) + 1)) << "read " << i;
            EXPECT_FALSE(RechargeScreen::alert()) << "read " << i;
        }
        // The last read still hangs: its limit ends the watch.
        RechargeScreen::advance(CardCreditWatch::kReadLimitSeconds);
        auto alert = RechargeScreen::alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), std::string("暂未查到充值卡的星币到账，当前星币余额：1000.00。如有问题请联系客服QQ：") +
                                        PayByMobleCardView::kServiceQQ);
        EXPECT_FALSE(page->creditWatch);
        EXPECT_EQ(page->cardNo->text(), std::string(16, '9') + "1");
        alert->removeFromSuperview();
    }
    settle();
    EXPECT_EQ(page->xxCount->text(), "1000.00") << "a given-up read changes nothing";
    const size_t orders = payRequests().size();
    uitest::tap(*page->submitBtn);
    EXPECT_TRUE(waitForPayRequests(orders + 1)) << "the page takes orders again";
}

} // namespace
