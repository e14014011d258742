#pragma once
#include "platform/foundation/Notification.h"
#include "platform/sdk/SKPaymentQueue.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>

// What the purchase helper tells the panel, on the default notification centre (main thread).
inline constexpr const char* ProductPurchasing = "ProductPurchasing";
inline constexpr const char* UpdateServerBegin = "UpdateServerBegin";
inline constexpr const char* UpdateServerEnd = "UpdateServerEnd";
inline constexpr const char* ProductPurchased = "ProductPurchased";
inline constexpr const char* ProductRepeatPurchased = "ProductRepeatPurchased";
inline constexpr const char* ProductillegalPurchased = "ProductillegalPurchased";
inline constexpr const char* ProductShouldBeRestored = "ProductShouldBeRestored";
inline constexpr const char* ProductErrorNotRestored = "ProductErrorNotRestored";
inline constexpr const char* ProductPurchaseFailed = "ProductPurchaseFailed";
inline constexpr const char* ProductRestoredSucceedOnce = "ProductRestoredSucceedOnce";
inline constexpr const char* ProductsLoaded = "ProductsLoaded";

// Results of a confirmation, each posted as its own notification.
enum IAPResultCode {
    IAPResultPurchased = 0,       // credited
    IAPResultRepeatPurchased = 1, // redeemed before
    IAPResultIllegal = 2,         // refused as illegal
    IAPResultShouldBeRestored = 3, // no definite answer: the purchase stays pending
    IAPResultOrderFailed = 4,
};

// A StoreKit helper: the products it knows, the purchase step and the routing of each
// transaction by its state. What a purchased transaction needs (recordTransaction) is left to a
// subclass.
class IAPHelper : public lumora::SKPaymentTransactionObserver {
public:
    using Transaction = std::shared_ptr<lumora::SKPaymentTransaction>;

    explicit IAPHelper(std::set<std::string> productIdentifiers);

    const std::set<std::string>& productIdentifiers() const { return m_productIdentifiers; }
    // Products delivered through restored transactions.
    const std::set<std::string>& purchasedProducts() const { return m_purchasedProducts; }
    // Set while an order, a confirmation or a restore is under way.
    bool isLoading() const { return m_isLoading; }

    // A purchased transaction first in the queue is completed instead of buying again;
    // otherwise a payment for the product joins the queue.
    virtual void purchaseByProductIdentifier(const std::string& productIdentifier);

    void paymentQueueUpdatedTransactions(lumora::SKPaymentQueue& queue, const std::vector<Transaction>& transactions) override;
    virtual void purchasingTransaction(const Transaction& transaction);
    virtual void recordTransaction(const Transaction& transaction);
    // Hands a purchased transaction to recordTransaction; it stays unfinished.
    void completeTransaction(const Transaction& transaction);
    void failedTransaction(const Transaction& transaction);
    void restoreTransaction(const Transaction& transaction);
    void provideContent(const std::string& productIdentifier);
    // Posts the notification of the code (any unknown code: ProductErrorNotRestored).
    static void transactionResultNotification(int code, lumora::NotificationObject identity);

protected:
    void setIsLoading(bool loading) { m_isLoading = loading; }
    // The base purchase step; `productIdentifier` goes into a new payment when nothing purchased
    // waits first in the queue.
    void purchaseStep(const std::string& productIdentifier);

private:
    const std::set<std::string> m_productIdentifiers;
    std::set<std::string> m_purchasedProducts;
    // Read and written from the order's background thread and the main thread.
    std::atomic<bool> m_isLoading{false};
};
