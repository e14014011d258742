// The Alipay and UnionPay pages: the amount chooser, the orders, the payments through the
// SDKs' stand-ins, and the balance after a payment.
#include "tests/recharge/LostOrderAnswer.h"
#include "tests/recharge/RechargeLoopback.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/NotChargedSend.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/testing/Typing.h"
#include "recharge/PayByAlipayVC.h"
#include "recharge/PayByAlipayView.h"
#include "recharge/UnionPayCardVC.h"
#include "service/HttpResponseParseMethod.h"
#include "service/OutsidePayment.h"

#include <algorithm>
#include <functional>

using namespace lumora;

namespace {

class ThirdPartyPagesTest : public RechargeLoopbackTest {
protected:
    static constexpr double kAskSeconds = std::chrono::duration<double>(OutsidePayment::kAskEvery).count();
    template <class Page>
    std::shared_ptr<Page> open()
    {
        auto page = std::make_shared<Page>();
        screen->present(page);
        return page;
    }
    static void chooseRow(PayByThirdBaseVC& page, int row)
    {
        uitest::tap(*page.chooser->selectBtn);
        page.chooser->tableViewDidSelectRowAtIndexPath(page.chooser->table.get(), NSIndexPath::indexPathForRow(row, 0));
    }
    // Submits and answers the amount the service was asked for ("" when nothing was sent).
    std::string submit(PayByThirdBaseVC& page)
    {
        const size_t before = payRequests().size();
        uitest::tap(*page.submitBtn);
        RechargeScreen::advance(0.01);
        if (!waitFor([&] { return payRequests().size() > before; }))
            return "";
        settle();
        return fieldValue(payRequests().back(), "amount");
    }
    // Lets the page handle what the service answered.
    void settle() { ServiceLoopbackTest::settle(); }
    // The service's number of the last order handed to the Alipay client.
    static std::string alipayOrder()
    {
        const std::string& order = AlipayApi::payments().back().orderString;
        return order.substr(13, order.find('&') - 13);
    }
    // Lets the next ask about the open payment's order go and be answered.
    void nextAsk()
    {
        const size_t asked = payRequests("getRechargeResult").size();
        RechargeScreen::advance(kAskSeconds);
        ASSERT_TRUE(waitForPayRequests(asked + 1, "getRechargeResult"));
        settle();
    }
    // Lets the next ask about the open payment's order go, and waits until the user is told
    // `message` (at once where an earlier answer told it).
    static bool toldAfterAnAsk(const std::string& message)
    {
        RechargeScreen::advance(kAskSeconds);
        return waitFor([&] { return shown(message); });
    }
    static bool shown(const std::string& message)
    {
        const auto alerts = UIAlertView::visibleAlerts();
        return std::any_of(alerts.begin(), alerts.end(), [&](const auto& alert) { return alert->message() == message; });
    }
    static void closeAlerts()
    {
        for (const auto& alert : UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
    }
};

TEST_F(ThirdPartyPagesTest, TheChooserDecidesTheAmountPaid)
{
    auto page = open<PayByAlipayVC>();
    auto& field = *uitest::findOfClass<UITextField>(*page->view());
    EXPECT_EQ(submit(*page), "10") << "without a choice the page pays 10 yuan";
    EXPECT_EQ(page->submitBtn->frame().origin.y, 208);

    // An open list moves the button under its rows; the button still pays the earlier choice.
    uitest::tap(*page->chooser->selectBtn);
    RechargeScreen::advance(0.3);
    EXPECT_EQ(page->submitBtn->frame().origin.y, 410);
    EXPECT_EQ(page->chooser->frame().size.height, 7 * 34);
    RechargeScreen::render("alipay-list-open");
    EXPECT_EQ(submit(*page), "10");
    page->chooser->tableViewDidSelectRowAtIndexPath(page->chooser->table.get(), NSIndexPath::indexPathForRow(3, 0));
    RechargeScreen::advance(0.3);
    EXPECT_EQ(page->submitBtn->frame().origin.y, 208);
    EXPECT_EQ(submit(*page), "100");

    // The other amount: leading digits count, the hint shows 100 coins a yuan.
    chooseRow(*page, 6);
    RechargeScreen::advance(0.3);
    EXPECT_FALSE(field.isHidden());
    EXPECT_TRUE(field.isEditing());
    EXPECT_EQ(page->submitBtn->frame().origin.y, 249);
    uitest::type(field, "0012");
    RechargeScreen::advance(0.2);
    EXPECT_TRUE(uitest::findByText(*page->view(), "可获得1200星币"));
    RechargeScreen::render("alipay-other-amount");
    EXPECT_EQ(submit(*page), "12");

    // Back to a fixed amount: the field hides and keeps its text; choosing the other amount
    // again empties it.
    chooseRow(*page, 1);
    EXPECT_TRUE(field.isHidden());
    EXPECT_EQ(submit(*page), "30");
    chooseRow(*page, 6);
    EXPECT_EQ(field.text(), "");
}

TEST_F(ThirdPartyPagesTest, AnEmptyOrZeroOtherAmountIsRefusedAndNothingSent)
{
    auto page = open<PayByAlipayVC>();
    auto& field = *uitest::findOfClass<UITextField>(*page->view());
    chooseRow(*page, 6);
    for (const char* typed : {"", "0", "000"}) {
        field.setText(typed);
        field.resignFirstResponder();
        uitest::tap(*page->submitBtn);
        settle();
        auto hud = hudOf(*page->view());
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->detailsLabelText(), "请输入充值金额");
        EXPECT_TRUE(field.isEditing()) << "the cursor is back in the field";
        RechargeScreen::advance(1.5);
        EXPECT_FALSE(hudOf(*page->view())) << "the message goes after one second";
    }
    EXPECT_TRUE(payRequests().empty());
}

TEST_F(ThirdPartyPagesTest, TheAmountHoldsAtMostSevenDigits)
{
    auto page = open<PayByAlipayVC>();
    auto& field = *uitest::findOfClass<UITextField>(*page->view());
    chooseRow(*page, 6);
    uitest::type(field, "99999999");
    EXPECT_EQ(field.text(), "9999999");
    field.deleteBackward();
    EXPECT_EQ(field.text(), "999999");
    // A paste that would make the amount longer is refused whole, even into an empty field.
    field.setText("");
    field.insertText("12345678901");
    EXPECT_EQ(field.text(), "");
    uitest::type(field, "9999999");
    RechargeScreen::advance(0.2);
    EXPECT_TRUE(uitest::findByText(*page->view(), "可获得999999900星币"));
    EXPECT_EQ(submit(*page), "9999999");
    // A touch on the page puts the number pad away and keeps the amount.
    chooseRow(*page, 6);
    uitest::type(field, "5");
    page->touchesBegan({}, nullptr);
    EXPECT_FALSE(field.isEditing());
    EXPECT_EQ(submit(*page), "5");
}

// The Alipay client's word that it was paid is a claim: the user hears it is being confirmed, and
// that the coins came only once the service's order shows them.
TEST_F(ThirdPartyPagesTest, AlipayPaymentIsToldPaidOnlyOnceTheOrderShowsTheCoins)
{
    auto page = open<PayByAlipayVC>();
    EXPECT_EQ(page->xxCount->text(), "1000.00");
    uitest::tap(*page->submitBtn);
    auto hud = hudOf(*page->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->detailsLabelText(), "正在提交...");
    ASSERT_TRUE(waitFor([] { return !AlipayApi::payments().empty(); }));
    EXPECT_EQ(AlipayApi::payments().back().applicationScheme, "lumora");
    EXPECT_EQ(fieldValue(payRequests().back(), "payType"), "30");

    EXPECT_TRUE(PayByAlipayView::parseURL(AlipayApi::returnURL("lumora", 9000), nullptr));
    ASSERT_TRUE(RechargeScreen::alert());
    EXPECT_EQ(RechargeScreen::alert()->message(), "正在确认充值结果，星币到账后会告诉您");
    tapAlertButton("确定");
    for (int ask = 0; ask < 3; ++ask)
        nextAsk();
    EXPECT_FALSE(RechargeScreen::alert()) << "the service has not credited it";
    EXPECT_EQ(page->xxCount->text(), "1000.00");

    ASSERT_TRUE(service.payments().settle(alipayOrder()));
    nextAsk();
    ASSERT_TRUE(RechargeScreen::alert());
    EXPECT_EQ(RechargeScreen::alert()->message(), "充值成功！");
    ASSERT_TRUE(waitFor([&] { return page->xxCount->text() == "2000.00"; })) << page->xxCount->text();
    RechargeScreen::render("alipay-paid");
    const size_t asked = payRequests("getRechargeResult").size();
    RechargeScreen::advance(60);
    settle();
    EXPECT_EQ(payRequests("getRechargeResult").size(), asked) << "no more asks once it showed";
}

// A result is a claim, however it reads: of a payment that may still be paid whatever it says, so
// the user hears what the payment's client reported (a later word in place of an earlier one still
// shown), never that it was not paid, and the coins once the order shows them.
TEST_F(ThirdPartyPagesTest, AResultIsToldAsReportedAndTheCoinsComeWithTheOrder)
{
    const auto alipay = [&](std::vector<int> statuses) {
        return [&, statuses] {
            auto page = open<PayByAlipayVC>();
            EXPECT_EQ(submit(*page), "10");
            for (const int status : statuses)
                EXPECT_TRUE(PayByAlipayView::parseURL(AlipayApi::returnURL("lumora", status), nullptr));
            return alipayOrder();
        };
    };
    const auto unionPay = [&](const char* result) {
        return [&, result] {
            auto page = open<PayByDepositVC>();
            EXPECT_EQ(submit(*page), "10");
            const std::string tn = UnionPayPlugin::payments().back().tn;
            EXPECT_TRUE(UnionPayPlugin::finish(result));
            return tn;
        };
    };
    const struct {
        const char* result;
        std::function<std::string()> pay; // the order
        const char* told;
    } results[] = {
        {"Alipay 9000, paid", alipay({9000}), outside_payment_credit::kConfirming},
        {"Alipay 8000, still processing", alipay({8000}), outside_payment_credit::kConfirming},
        {"Alipay 6004, result unknown", alipay({6004}), outside_payment_credit::kConfirming},
        {"Alipay 6002, network lost", alipay({6002}), outside_payment_credit::kConfirming},
        {"Alipay 6001, cancelled", alipay({6001}), outside_payment_credit::kReportedCancelled},
        {"Alipay 4000, failed", alipay({4000}), outside_payment_credit::kReportedFailed},
        {"Alipay 6001, then 9000: the later word in place of the earlier", alipay({6001, 9000}),
         outside_payment_credit::kConfirming},
        {"UnionPay success", unionPay("success"), outside_payment_credit::kConfirming},
        {"UnionPay cancel", unionPay("cancel"), outside_payment_credit::kReportedCancelled},
        {"UnionPay fail", unionPay("fail"), outside_payment_credit::kReportedFailed},
    };
    for (const auto& r : results) {
        SCOPED_TRACE(r.result);
        screen = std::make_unique<RechargeScreen>(); // each page on a screen of its own
        const std::string order = r.pay();
        RechargeScreen::advance(0.5);
        settle();
        ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
        EXPECT_EQ(RechargeScreen::alert()->message(), r.told);
        closeAlerts();
        nextAsk();
        EXPECT_FALSE(RechargeScreen::alert()) << "nothing more while the order shows no coins";

        ASSERT_TRUE(service.payments().settle(order));
        EXPECT_TRUE(toldAfterAnAsk(outside_payment_credit::kCredited));
        closeAlerts();
        UnionPayPlugin::reset();
    }
}

// A result link handed over again tells nothing more: no second alert over the first, and none
// once the user closed it.
TEST_F(ThirdPartyPagesTest, AResultHandedOverAgainTellsNothingMore)
{
    auto page = open<PayByAlipayVC>();
    ASSERT_EQ(submit(*page), "10");
    const std::string link = AlipayApi::returnURL("lumora", 9000);
    ASSERT_TRUE(PayByAlipayView::parseURL(link, nullptr));
    ASSERT_TRUE(PayByAlipayView::parseURL(link, nullptr));
    EXPECT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    tapAlertButton("确定");
    ASSERT_TRUE(PayByAlipayView::parseURL(link, nullptr));
    EXPECT_FALSE(RechargeScreen::alert());
}

// Only the order's status says a payment was not credited. At the bound, a payment told it is
// being confirmed whose order never answered with a status, or whose last ask brought no answer,
// gets a word that holds all the same: the result could not be confirmed, and where to look.
TEST_F(ThirdPartyPagesTest, AnOrderThatGaveNoStatusAtTheBoundIsToldUnconfirmed)
{
    const struct {
        const char* what;
        const char* answers; // to every ask until the last
        const char* last;    // to the ask at the bound
    } orders[] = {
        {"answers without a status", R"({"error":"订单不存在"})", R"({"error":"订单不存在"})"},
        {"the last answer lost", R"({"status":0})", "<html>502 Bad Gateway</html>"},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.what);
        screen = std::make_unique<RechargeScreen>();
        const Clock::TimePoint opened = Clock::now();
        auto page = open<PayByAlipayVC>();
        ASSERT_EQ(submit(*page), "10");
        service.setRawReply("/index.php", {200, o.answers});
        ASSERT_TRUE(PayByAlipayView::parseURL(AlipayApi::returnURL("lumora", 9000), nullptr));
        settle();
        closeAlerts();
        RechargeScreen::advance(std::chrono::duration<double>(opened + PaidSendLedger::kOutsidePaymentMayCreditFor -
                                                              Clock::now() - seconds(1))
                                    .count());
        settle();
        service.setRawReply("/index.php", {200, o.last});
        RechargeScreen::advance(kAskSeconds);
        EXPECT_TRUE(waitFor([&] {
            settle();
            return shown(outside_payment_credit::kUnconfirmed);
        }));
        EXPECT_FALSE(shown(outside_payment_credit::kNotCredited));
        closeAlerts();
        service.clearOverrides();
    }
}

// A rise of the payer's balance by the payment's coins was told as what it may be: at the bound, an
// order that still shows no coins never makes that payment one that failed (the user would pay
// again). He hears what is known: the result could not be confirmed, and the rise.
TEST_F(ThirdPartyPagesTest, AtTheBoundAPaymentWhoseCoinsRoseIsNeverToldUnpaid)
{
    const std::string rose = stringWithFormat(outside_payment_credit::kRoseBy, 1000.0);
    const std::string unconfirmed = stringWithFormat(outside_payment_credit::kUnconfirmedRoseBy, 1000.0);
    const struct {
        const char* what;
        std::function<void()> pay;
    } payments[] = {
        {"Alipay",
         [&] {
             auto page = open<PayByAlipayVC>();
             ASSERT_EQ(submit(*page), "10");
             ASSERT_TRUE(PayByAlipayView::parseURL(AlipayApi::returnURL("lumora", 9000), nullptr));
         }},
        {"UnionPay",
         [&] {
             auto page = open<PayByDepositVC>();
             ASSERT_EQ(submit(*page), "10");
             ASSERT_TRUE(UnionPayPlugin::finish("success"));
         }},
    };
    for (const auto& p : payments) {
        SCOPED_TRACE(p.what);
        screen = std::make_unique<RechargeScreen>();
        const Clock::TimePoint opened = Clock::now();
        p.pay();
        RechargeScreen::advance(0.5); // the result handed back
        settle();
        ASSERT_TRUE(shown(outside_payment_credit::kConfirming));
        closeAlerts();
        service.wallets().credit(kUser, 1000); // the service credits it, and its order never tells
        HttpResponseParseMethod::GetUserInfo(kUser, nullptr);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return UserInfo::sharedInstance().coin == 2000;
        }));
        EXPECT_TRUE(toldAfterAnAsk(rose));
        closeAlerts();
        RechargeScreen::advance(std::chrono::duration<double>(opened + PaidSendLedger::kOutsidePaymentMayCreditFor -
                                                              Clock::now() - seconds(1))
                                    .count());
        settle();
        RechargeScreen::advance(kAskSeconds);
        EXPECT_TRUE(waitFor([&] {
            settle();
            return shown(unconfirmed);
        }));
        EXPECT_FALSE(shown(outside_payment_credit::kNotCredited));
        if (p.what == std::string("Alipay"))
            RechargeScreen::render("payment-rose-unconfirmed");
        closeAlerts();
        service.wallets().set(kUser, 1000);
        outside_payment_credit::reset();
        UserInfo::sharedInstance().coin = 1000;
        UnionPayPlugin::reset();
    }
}

// Where the order never tells, the balance may: a reading of the payer's that rose by the
// payment's coins while it is open is told as what it is, once the order (where a result came and
// it is asked) did not show the coins first. A reading that left once the service could no longer
// credit it says nothing of it, as no ask is made then.
TEST_F(ThirdPartyPagesTest, ARiseOfThePaymentsCoinsIsToldAsSeen)
{
    const std::string rose = stringWithFormat(outside_payment_credit::kRoseBy, 1000.0);
    const struct {
        const char* what;
        bool orderShowsThem; // a result came, and the order is asked
        bool pastTheBound;   // the rise is read once the service could no longer credit the payment
    } cases[] = {
        {"no result, the order never asked", false, false},
        {"the order shows them", true, false},
        {"no result, the rise read past the bound", false, true},
    };
    for (const auto& [what, orderShowsThem, pastTheBound] : cases) {
        SCOPED_TRACE(what);
        screen = std::make_unique<RechargeScreen>();
        auto page = open<PayByAlipayVC>();
        ASSERT_EQ(submit(*page), "10");
        if (pastTheBound)
            RechargeScreen::advance(std::chrono::duration<double>(PaidSendLedger::kOutsidePaymentMayCreditFor).count() + 1);
        if (orderShowsThem) {
            ASSERT_TRUE(PayByAlipayView::parseURL(AlipayApi::returnURL("lumora", 9000), nullptr));
            settle();
            closeAlerts();
            ASSERT_TRUE(service.payments().settle(alipayOrder()));
        } else {
            service.wallets().credit(kUser, 1000); // the service credits it, and its order never tells
        }
        HttpResponseParseMethod::GetUserInfo(kUser, nullptr);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return page->xxCount->text() != "1000.00";
        }));
        if (orderShowsThem) {
            EXPECT_TRUE(toldAfterAnAsk(outside_payment_credit::kCredited));
        }
        EXPECT_EQ(shown(rose), !orderShowsThem && !pastTheBound);
        if (!orderShowsThem && !pastTheBound)
            RechargeScreen::render("payment-balance-rose");
        closeAlerts();
        service.wallets().set(kUser, 1000);
        outside_payment_credit::reset();
        UserInfo::sharedInstance().coin = 1000;
    }
}

// The coins go to the payer, whoever is logged in when the order shows them: the words say whose.
TEST_F(ThirdPartyPagesTest, CoinsCreditedWhileAnotherAccountIsLoggedInAreToldAsThePayers)
{
    auto page = open<PayByAlipayVC>();
    ASSERT_EQ(submit(*page), "10");
    ASSERT_TRUE(PayByAlipayView::parseURL(AlipayApi::returnURL("lumora", 9000), nullptr));
    settle();
    closeAlerts();
    UserInfo::sharedInstance().userId = "10002";
    UserInfo::sharedInstance().userName = "清风";
    ASSERT_TRUE(service.payments().settle(alipayOrder()));
    EXPECT_TRUE(toldAfterAnAsk(stringWithFormat(outside_payment_credit::kCreditedTo, "晚风听歌")));
    EXPECT_EQ(service.wallets().balance(kUser), 2000);
}

// The plug-in's screen has its way back: it closes, and the payment is told cancelled as its
// client reported, the order still asked about.
TEST_F(ThirdPartyPagesTest, TheUnionPayScreensWayBackCancelsThePayment)
{
    auto page = open<PayByCreditVC>();
    ASSERT_EQ(submit(*page), "10");
    ASSERT_TRUE(UnionPayPlugin::isPaying());
    RechargeScreen::advance(0.5);
    auto plugin = page->presentedViewController();
    ASSERT_TRUE(plugin);
    auto back = std::dynamic_pointer_cast<UIButton>(uitest::findByText(*plugin->view(), UnionPayPlugin::kCancelTitle));
    ASSERT_TRUE(back);
    uitest::tap(*back);
    RechargeScreen::advance(0.5);
    EXPECT_FALSE(UnionPayPlugin::isPaying());
    EXPECT_FALSE(page->presentedViewController());
    ASSERT_TRUE(RechargeScreen::alert());
    EXPECT_EQ(RechargeScreen::alert()->message(), outside_payment_credit::kReportedCancelled);
    RechargeScreen::render("unionpay-cancelled");
    closeAlerts();

    ASSERT_TRUE(service.payments().settle(UnionPayPlugin::payments().back().tn));
    EXPECT_TRUE(toldAfterAnAsk(outside_payment_credit::kCredited));
}

// A result link that no payment of this run waits for (one forged by another program, or heard
// after a kill) changes nothing: nothing told, nothing read, no credit to the account logged in.
TEST_F(ThirdPartyPagesTest, AResultNoPaymentWaitsForChangesNothing)
{
    const struct {
        std::string url;
        bool handled;
        bool paidBeforeAKill; // by this user, another logged in after it
    } cases[] = {
        {AlipayApi::returnURL("lumora", 9000), true, false},
        {AlipayApi::returnURL("lumora", 6001), true, false},
        {AlipayApi::returnURL("lumora", 9000), true, true},
        {"lumora://room?roomId=60001", false, false},
        {"wxstandin000000000://pay/?ret=0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + (c.paidBeforeAKill ? " after a kill" : ""));
        std::string account = kUser;
        if (c.paidBeforeAKill) {
            auto page = open<PayByAlipayVC>();
            ASSERT_EQ(submit(*page), "10");
            outside_payment_credit::reset(); // killed
            paid_send_evidence::ledger().load();
            account = "10002";
            UserInfo::sharedInstance().userId = account;
        }
        const uint64_t send = test::leaveANotChargedSend(account, 1000);
        const size_t refreshes = userInfoCalls();
        LogCapture log;
        EXPECT_EQ(PayByAlipayView::parseURL(c.url, nullptr), c.handled);
        EXPECT_FALSE(RechargeScreen::alert());
        EXPECT_EQ(log.contains("no payment of ours open"), c.handled);
        RechargeScreen::advance(kAskSeconds);
        settle();
        EXPECT_EQ(userInfoCalls(), refreshes);
        EXPECT_TRUE(payRequests("getRechargeResult").empty());
        EXPECT_TRUE(test::stillNotCharged(send, account, 1000)) << "no credit out for the account logged in";
        UserInfo::sharedInstance().userId = kUser;
        paid_send_evidence::ledger().clear();
    }
}

// An order whose answer is lost (the connection drops once the service took it, or what comes
// is unreadable) may have been made or not: the page says so, and that nothing is paid until the
// user pays in the payment service; no payment starts, and a second tap orders again.
TEST_F(ThirdPartyPagesTest, ALostOrderAnswerIsToldAndOrderingAgainIsSafe)
{
    const std::function<std::shared_ptr<PayByThirdBaseVC>()> pages[] = {[&] { return open<PayByAlipayVC>(); },
                                                                        [&] { return open<PayByDepositVC>(); }};
    for (const auto& lost : LostOrderAnswer::all())
        for (const auto& openPage : pages) {
            SCOPED_TRACE(lost.what);
            const auto network = lost.network(service.port());
            screen = std::make_unique<RechargeScreen>(); // each page on a screen of its own
            auto page = openPage();
            ASSERT_EQ(submit(*page), "10");
            ASSERT_TRUE(waitFor([] { return RechargeScreen::alert() != nullptr; }));
            EXPECT_EQ(network->chosenReceived(), 1);
            auto alert = RechargeScreen::alert();
            EXPECT_EQ(alert->title(), "下单结果未知");
            for (const char* told : {"订单可能已生成，也可能没有", "没有在支付页面完成付款，就不会扣款", "请重新提交"})
                EXPECT_NE(alert->message().find(told), std::string::npos) << told << " in " << alert->message();
            if (lost.fault.kind == testkit::DroppingProxy::Fault::Close)
                RechargeScreen::render("order-answer-lost");
            tapAlertButton("确定");
            EXPECT_TRUE(AlipayApi::payments().empty());
            EXPECT_TRUE(UnionPayPlugin::payments().empty());

            const size_t orders = payRequests().size();
            EXPECT_EQ(submit(*page), "10") << "ordering again";
            EXPECT_EQ(payRequests().size(), orders + 1);
            EXPECT_EQ(AlipayApi::payments().size() + UnionPayPlugin::payments().size(), 1u);
            AlipayApi::reset();
            AlipayApi::setInstalled(true);
            UnionPayPlugin::reset();
            RechargeScreen::advance(0.5);
        }
}

TEST_F(ThirdPartyPagesTest, AlipayFailuresBeforeThePayment)
{
    auto page = open<PayByAlipayVC>();
    // An order the SDK finds badly signed: only the console hears of it.
    service.setRawReply("/index.php", {200, R"({"status":1,"actionUrl":"subject=x"})"});
    EXPECT_EQ(submit(*page), "10");
    EXPECT_FALSE(RechargeScreen::alert());

    // No Alipay client: the offer to install it, whose first button opens its store page.
    service.clearOverrides();
    AlipayApi::setInstalled(false);
    EXPECT_EQ(submit(*page), "10");
    auto alert = RechargeScreen::alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "您还没有安装支付宝快捷支付，请先安装。");
    EXPECT_EQ(alert->tag(), PayByAlipayVC::kNotInstalledAlertTag);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    UIApplication::sharedApplication().setURLOpener([](const std::string&) { return true; }); // the store is installed
    tapAlertButton("确定");
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{PayByAlipayVC::kAlipayStorePage});
}

// An order reply that carries no order text is a failed order: the payment service is never
// started without one, and the page says so.
TEST_F(ThirdPartyPagesTest, AnOrderReplyWithoutItsOrderTextIsAFailedOrder)
{
    const struct {
        const char* reply;
        const char* shown;
    } replies[] = {
        {R"({"status":0,"error":"充值参数错误"})", "充值参数错误"},
        {R"({"status":1})", "下单失败，请重试"},
        {R"({"status":1,"actionUrl":"","tn":""})", "下单失败，请重试"},
        {R"({"status":1,"actionUrl":7,"tn":7})", "下单失败，请重试"},
    };
    for (const auto& r : replies) {
        SCOPED_TRACE(r.reply);
        service.setRawReply("/index.php", {200, r.reply});
        const std::function<std::shared_ptr<PayByThirdBaseVC>()> pages[] = {[&] { return open<PayByAlipayVC>(); },
                                                                            [&] { return open<PayByCreditVC>(); }};
        for (const auto& openPage : pages) {
            auto page = openPage();
            ASSERT_EQ(submit(*page), "10");
            auto huds = uitest::findAllOfClass<ProgressHUD>(*page->view());
            ASSERT_FALSE(huds.empty());
            EXPECT_EQ(huds.back()->detailsLabelText(), r.shown);
            page->backAction();
            RechargeScreen::advance(2.5);
        }
    }
    EXPECT_TRUE(AlipayApi::payments().empty());
    EXPECT_TRUE(UnionPayPlugin::payments().empty());
    EXPECT_FALSE(RechargeScreen::alert());
}

TEST_F(ThirdPartyPagesTest, UnionPayCardsPayThroughThePlugin)
{
    const struct {
        std::function<std::shared_ptr<UnionPayCardVC>()> make;
        const char* title;
        const char* cardType;
    } pages[] = {
        {[] { return std::make_shared<PayByCreditVC>(); }, "信用卡充值", "00"},
        {[] { return std::make_shared<PayByDepositVC>(); }, "储蓄卡充值", "01"},
    };
    long long coins = 1000;
    for (const auto& p : pages) {
        UnionPayPlugin::reset();
        auto page = p.make();
        screen->present(page);
        EXPECT_TRUE(uitest::findByText(*page->view(), p.title));
        chooseRow(*page, 2);
        EXPECT_EQ(submit(*page), "50");
        EXPECT_EQ(fieldValue(payRequests().back(), "cardType"), p.cardType);
        EXPECT_EQ(fieldValue(payRequests().back(), "payType"), "35");
        ASSERT_TRUE(UnionPayPlugin::isPaying());
        const UnionPayPayment payment = UnionPayPlugin::payments().back();
        EXPECT_EQ(payment.mode, "00");
        EXPECT_EQ(page->presentedViewController() != nullptr, true) << "the plug-in's screen is over the page";
        RechargeScreen::advance(0.5);
        if (std::string(p.cardType) == "00")
            RechargeScreen::render("unionpay-plugin");

        ASSERT_TRUE(service.payments().settle(payment.tn));
        coins += 5000;
        ASSERT_TRUE(UnionPayPlugin::finish("success"));
        EXPECT_FALSE(UnionPayPlugin::finish("success")) << "the result comes once";
        RechargeScreen::advance(0.5);
        for (const auto& alert : UIAlertView::visibleAlerts())
            EXPECT_NE(alert->message(), "success") << "the plug-in's word is a claim, told as one";
        const std::string balance = std::to_string(coins) + ".00";
        EXPECT_TRUE(waitFor([&] { return page->xxCount->text() == balance; })) << page->xxCount->text();
        EXPECT_TRUE(waitFor([&] {
            settle();
            return shown("充值成功！");
        })) << "once the order shows the coins";
        closeAlerts();
        page->backAction();
        RechargeScreen::advance(0.5);
    }
}

TEST_F(ThirdPartyPagesTest, UnionPayFailedOrCancelledLeavesTheBalance)
{
    auto page = std::make_shared<PayByDepositVC>();
    screen->present(page);
    const std::pair<const char*, const char*> results[] = {{"cancel", outside_payment_credit::kReportedCancelled},
                                                           {"fail", outside_payment_credit::kReportedFailed}};
    for (const auto& [result, told] : results) {
        ASSERT_EQ(submit(*page), "10");
        ASSERT_TRUE(UnionPayPlugin::isPaying());
        const size_t refreshes = userInfoCalls();
        UnionPayPlugin::finish(result);
        RechargeScreen::advance(0.5);
        ASSERT_TRUE(RechargeScreen::alert());
        EXPECT_EQ(RechargeScreen::alert()->message(), told);
        tapAlertButton("确定");
        settle();
        EXPECT_EQ(userInfoCalls(), refreshes);
        EXPECT_EQ(page->xxCount->text(), "1000.00");
    }
    // A refresh the service refuses after a payment: its text in an alert, the balance kept.
    service.setReply("MobileService.UserService.getUserInfo", {{"status", 0}, {"errorcode", "用户不存在"}});
    {
        // The refusal is answered only once the payment's own alert is closed, so that the tap
        // cannot close the refusal's alert instead.
        HeldReplies held(service, HeldReplies::method("MobileService.UserService.getUserInfo"));
        ASSERT_EQ(submit(*page), "10");
        UnionPayPlugin::finish("success");
        RechargeScreen::advance(0.5);
        tapAlertButton("确定");
    }
    ASSERT_TRUE(waitFor([] { return RechargeScreen::alert() && RechargeScreen::alert()->title().empty(); }));
    EXPECT_EQ(page->xxCount->text(), "1000.00");
}

// A payment made outside the program may be credited at any moment until its bound, of any amount,
// whatever result was heard: until a reading left after that bound, none proves a send was not
// taken (its take and a credit of its price read as nothing). A result that says paid is told
// unpaid once the order still shows no coins then; one that says cancelled hears nothing more.
TEST_F(ThirdPartyPagesTest, APaymentIsACreditOutForItsWholeBoundWhateverItsResultSays)
{
    const auto alipay = [&](int status) {
        return [&, status] {
            auto page = open<PayByAlipayVC>();
            ASSERT_EQ(submit(*page), "10");
            ASSERT_TRUE(PayByAlipayView::parseURL(AlipayApi::returnURL("lumora", status), nullptr));
            page->backAction();
        };
    };
    const auto unionPay = [&](const char* result) {
        return [&, result] {
            auto page = open<PayByDepositVC>();
            ASSERT_EQ(submit(*page), "10");
            ASSERT_TRUE(UnionPayPlugin::finish(result));
            page->backAction();
        };
    };
    const struct {
        const char* what;
        std::function<void()> pay;
        bool toldUnpaid; // at the bound
    } payments[] = {
        {"Alipay", alipay(9000), true},
        {"Alipay, cancelled", alipay(6001), false},
        {"UnionPay", unionPay("success"), true},
        {"UnionPay, cancelled", unionPay("cancel"), false},
        {"UnionPay, while an Alipay result link comes from another program",
         [&] {
             auto page = open<PayByDepositVC>();
             ASSERT_EQ(submit(*page), "10");
             ASSERT_TRUE(PayByAlipayView::parseURL(AlipayApi::returnURL("lumora", 9000), nullptr));
         },
         true},
    };
    for (const auto& p : payments) {
        SCOPED_TRACE(p.what);
        screen = std::make_unique<RechargeScreen>(); // each page on a screen of its own
        const Clock::TimePoint opened = Clock::now();
        p.pay();
        RechargeScreen::advance(0.5); // the result handed back
        settle();
        closeAlerts();
        RechargeScreen::advance(std::chrono::duration<double>(PaidSendLedger::kServiceMayTakeFor).count());
        paid_send_evidence::ledger().reading(kUser, 1000, Clock::now(), Clock::now());
        const uint64_t send = test::leaveANotChargedSend(kUser, 1000);
        EXPECT_FALSE(test::stillNotCharged(send, kUser, 1000)) << "a credit of its price may be in it";
        // Asked about until the service can no longer credit it.
        RechargeScreen::advance(std::chrono::duration<double>(opened + PaidSendLedger::kOutsidePaymentMayCreditFor -
                                                              Clock::now() - seconds(1))
                                    .count());
        settle();
        EXPECT_FALSE(shown("未成功充值！"));
        RechargeScreen::advance(kAskSeconds);
        if (p.toldUnpaid) {
            EXPECT_TRUE(waitFor([&] {
                settle();
                return shown("未成功充值！");
            }));
        } else {
            settle();
            EXPECT_FALSE(RechargeScreen::alert()) << "a payment told cancelled hears no closing word";
        }
        closeAlerts();
        UnionPayPlugin::reset();
    }
}

// While the user is still paying in the payment's own screens, its coins may come at any moment.
TEST_F(ThirdPartyPagesTest, APaymentStillOpenMayBeCreditedAnyMoment)
{
    auto page = open<PayByAlipayVC>();
    ASSERT_EQ(submit(*page), "10");
    RechargeScreen::advance(std::chrono::duration<double>(std::chrono::minutes(5)).count());
    const uint64_t send = test::leaveANotChargedSend(kUser, 1000);
    EXPECT_FALSE(test::stillNotCharged(send, kUser, 1000));
}

} // namespace
