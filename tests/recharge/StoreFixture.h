#pragma once
// The App Store path against the stand-in service on loopback and the stand-in store: a logged
// in buyer, the helper registered as the queue's observer, and every notification it posts.
#include "recharge/LumoraIAPHelper.h"
#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/SKPaymentQueue.h"
#include "service/HttpRequestMethod.h"
#include "service/UserInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lumora::test {

inline constexpr const char* kBuyer = "10001";

struct PostedNote {
    std::string name;
    NotificationObject object;
};

class StoreFixture : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        auto& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = kBuyer;
        user.halvaneId = "h20140001";
        user.userName = "lumora_demo";
        SKPaymentQueue::defaultQueue().reset();
        SKPaymentQueue::defaultQueue().setAutomaticOutcome(std::nullopt);
        UserDefaults::standardUserDefaults().removeObjectForKey(udTransactionShouldUpdatefromSeverList);
        UserDefaults::standardUserDefaults().removeObjectForKey(udOrdersAwaitingPayment);
        helper().resetForNewRun();
        static const char* kNames[] = {ProductPurchasing, UpdateServerBegin, UpdateServerEnd, ProductPurchased,
                                       ProductRepeatPurchased, ProductillegalPurchased, ProductShouldBeRestored,
                                       ProductErrorNotRestored, ProductPurchaseFailed, ProductRestoredSucceedOnce};
        for (const char* name : kNames)
            NotificationCenter::defaultCenter().addObserver(
                this, [this](const Notification& note) { posted.push_back({note.name, note.object}); }, name);
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        SKPaymentQueue::defaultQueue().removeTransactionObserver(&helper());
        SKPaymentQueue::defaultQueue().reset();
        helper().resetForNewRun();
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    static LumoraIAPHelper& helper() { return *LumoraIAPHelper::shareHelper(); }
    static void observe() { SKPaymentQueue::defaultQueue().addTransactionObserver(LumoraIAPHelper::shareHelper()); }
    static std::string product(const char* suffix) { return LumoraIAPHelper::productIdentifier(suffix); }

    // Starts a purchase; the identifier of the payment the store then holds open (empty when the
    // order step put none there).
    std::string startPurchase(const char* suffix)
    {
        const size_t before = count(ProductPurchasing);
        helper().purchaseByProductIdentifier(product(suffix));
        if (!waitFor([&] { return count(ProductPurchasing) > before; }))
            return {};
        for (const auto& t : SKPaymentQueue::defaultQueue().transactions())
            if (t->transactionState() == SKPaymentTransactionState::Purchasing)
                return t->transactionIdentifier();
        return {};
    }
    // Buys the product and lets the store charge it; true once the helper posted UpdateServerEnd.
    bool buy(const char* suffix)
    {
        const size_t ends = count(UpdateServerEnd);
        std::string id = startPurchase(suffix);
        return !id.empty() && SKPaymentQueue::defaultQueue().answerPayment(id, SKPaymentOutcome::Purchased)
            && waitFor([&] { return count(UpdateServerEnd) > ends; });
    }

    // A purchase charged by the store whose confirmation never came: an order of the payment
    // host, an unfinished transaction in the queue and its pending entry. No observer hears of it.
    std::string seedPending(const char* suffix)
    {
        auto reply = HttpClient::getSynchronously(HttpRequestMethod::packageGetOrder(std::string(kBuyer), std::string("h20140001")),
                                                  std::chrono::seconds(5));
        auto order = nlohmann::json::parse(reply.response.text(), nullptr, false);
        auto& queue = SKPaymentQueue::defaultQueue();
        queue.addPayment(SKPayment::paymentWithProductIdentifier(product(suffix)));
        auto transaction = queue.transactions().back();
        queue.answerPayment(transaction->transactionIdentifier(), SKPaymentOutcome::Purchased);
        auto receipt = transaction->transactionReceipt();
        auto store = pending();
        store[transaction->transactionIdentifier()]
            = {{"order", order.value("order", "")}, {"receipt", LumoraIAPHelper::encode(receipt.data(), receipt.size())}};
        UserDefaults::standardUserDefaults().setObject(store, udTransactionShouldUpdatefromSeverList);
        return transaction->transactionIdentifier();
    }

    size_t count(const std::string& name) const
    {
        return std::count_if(posted.begin(), posted.end(), [&](const PostedNote& n) { return n.name == name; });
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& n : posted)
            all.push_back(n.name);
        return all;
    }
    static nlohmann::json pending()
    {
        return UserDefaults::standardUserDefaults().objectForKey(udTransactionShouldUpdatefromSeverList).value_or(
            nlohmann::json::object());
    }
    static size_t unfinished() { return SKPaymentQueue::defaultQueue().transactions().size(); }
    long long coins() { return service.wallets().balance(kBuyer); }
    // Confirmations are answered with this body until overrides are cleared.
    void answerConfirmations(const std::string& body) { service.setRawReply("/pay/confirm.php", {200, body}); }

    std::vector<PostedNote> posted;
};

} // namespace lumora::test
