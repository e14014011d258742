// Orders move money though they are GETs: each reaches the transport marked to be sent once, so
// that no kept-alive connection can ever carry it to the service a second time. A question (the
// phone card's result) may be asked again.
#include "tests/recharge/RechargeLoopback.h"

#include "platform/net/HttpClient.h"
#include "platform/sdk/SKPaymentQueue.h"
#include "recharge/LumoraIAPHelper.h"
#include "recharge/PayByAlipayVC.h"
#include "recharge/PayByMobleCardView.h"
#include "recharge/UnionPayCardVC.h"

#include <functional>
#include <mutex>

using namespace lumora;

namespace {

class OrdersSentOnceTest : public RechargeLoopbackTest {
protected:
    struct Sent {
        std::mutex mutex;
        std::vector<std::pair<std::string, bool>> requests; // URL, sent once
    };
    void SetUp() override
    {
        RechargeLoopbackTest::SetUp();
        watchRequestsSent([sent = m_sent](const HttpRequest& request) {
            std::lock_guard lock(sent->mutex);
            sent->requests.emplace_back(request.url, request.sendOnce);
        });
    }
    void TearDown() override
    {
        watchRequestsSent({});
        stopCardPage();
        SKPaymentQueue::defaultQueue().reset();
        LumoraIAPHelper::shareHelper()->resetForNewRun();
        RechargeLoopbackTest::TearDown();
    }
    // Whether the first request whose URL holds `part` was marked to be sent once; nothing when
    // none was sent in time.
    std::optional<bool> sendOnceOf(const std::string& part)
    {
        std::optional<bool> found;
        waitFor([&] {
            std::lock_guard lock(m_sent->mutex);
            for (const auto& [url, once] : m_sent->requests)
                if (url.find(part) != std::string::npos) {
                    found = once;
                    return true;
                }
            return false;
        });
        return found;
    }

    // Ends the card page's wait, so that nothing it sends reaches a later row.
    void stopCardPage()
    {
        if (cardPage && cardPage->loadview)
            cardPage->loadview->hideAlertView();
        if (cardPage && cardPage->timer)
            cardPage->timer->invalidate();
        cardPage.reset();
    }
    void forgetSent()
    {
        std::lock_guard lock(m_sent->mutex);
        m_sent->requests.clear();
    }

    std::shared_ptr<PayByMobleCardView> cardPage;

private:
    std::shared_ptr<Sent> m_sent = std::make_shared<Sent>();
};

TEST_F(OrdersSentOnceTest, EveryOrderIsSentOnceOnly)
{
    const auto submit = [this](std::shared_ptr<PayByThirdBaseVC> page) {
        screen->present(page);
        uitest::tap(*page->submitBtn);
    };
    // A card of its own for each row: the service takes a card once.
    const auto orderCard = [this](char digit) {
        cardPage = std::make_shared<PayByMobleCardView>();
        screen->present(cardPage);
        cardPage->cardNo->setText(std::string(17, digit));
        cardPage->cardPwd->setText(std::string(18, '2'));
        uitest::tap(*cardPage->submitBtn);
    };
    const struct {
        const char* what;
        std::function<void()> start;
        const char* urlHolds;
        bool sendOnce;
    } cases[] = {
        {"the phone card's order", [&] { orderCard('1'); }, "payType=28", true},
        {"the question for its result", [&] { orderCard('3'); }, "getRechargeResult", false},
        {"the Alipay order", [&] { submit(std::make_shared<PayByAlipayVC>()); }, "payType=30", true},
        {"the UnionPay order", [&] { submit(std::make_shared<PayByCreditVC>()); }, "payType=35", true},
        {"the App Store order",
         [] { LumoraIAPHelper::shareHelper()->purchaseByProductIdentifier(LumoraIAPHelper::productIdentifier("400coin")); },
         "order.php", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetSent();
        screen = std::make_unique<RechargeScreen>(); // each page on a screen of its own
        c.start();
        EXPECT_EQ(sendOnceOf(c.urlHolds), c.sendOnce);
        settle();
        stopCardPage();
        for (const auto& alert : UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
    }
}

} // namespace
