#pragma once
#include "platform/foundation/Notification.h"
#include "platform/sdk/SKPaymentQueue.h"
#include "platform/sdk/SKProductsRequest.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
// A purchase not started because its record could not be kept: nothing was charged. Its user
// information holds why, as the WriteFailure under WriteRetry::kWriteFailureKey.
inline constexpr const char* ProductPurchaseNotStarted = "ProductPurchaseNotStarted";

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
class IAPHelper : public lumora::SKPaymentTransactionObserver,
                  public lumora::SKProductsRequestDelegate,
                  public std::enable_shared_from_this<IAPHelper> {
public:
    using Transaction = std::shared_ptr<lumora::SKPaymentTransaction>;

    explicit IAPHelper(std::set<std::string> productIdentifiers);

    const std::set<std::string>& productIdentifiers() const { return m_productIdentifiers; }
    // Filled by the answer to requestProducts; the client fixes its products' titles and
    // prices and never asks.
    const std::vector<lumora::SKProduct>& products() const { return m_products; }
    // The product information request under way.
    const std::shared_ptr<lumora::SKProductsRequest>& request() const { return m_request; }
    void requestProducts();
    void cancelRequestProducts();
    // Keeps the products, drops the request and posts ProductsLoaded with them.
    void productsRequestDidReceiveResponse(lumora::SKProductsRequest& request,
                                           const lumora::SKProductsResponse& response) override;
    // Products delivered through restored transactions.
    const std::set<std::string>& purchasedProducts() const { return m_purchasedProducts; }
    // Set while an order, a confirmation or a restore is under way.
    bool isLoading() const { return m_isLoading; }

    // Purchased transactions still in the queue are completed through their own records, then a
    // payment for the product joins the queue.
    virtual void purchaseByProductIdentifier(const std::string& productIdentifier);

    void paymentQueueUpdatedTransactions(lumora::SKPaymentQueue& queue, const std::vector<Transaction>& transactions) override;
    virtual void purchasingTransaction(const Transaction& transaction);
    virtual void recordTransaction(const Transaction& transaction);
    // Hands a purchased transaction to recordTransaction; it stays unfinished.
    void completeTransaction(const Transaction& transaction);
    virtual void failedTransaction(const Transaction& transaction);
    void restoreTransaction(const Transaction& transaction);
    void provideContent(const std::string& productIdentifier);
    // Posts the notification of the code (any unknown code: ProductErrorNotRestored).
    static void transactionResultNotification(int code, lumora::NotificationObject identity);

protected:
    void setIsLoading(bool loading) { m_isLoading = loading; }
    // The base purchase step: every purchased transaction waiting in the queue is completed (each
    // is confirmed as its own purchase), then a new payment for the product, marked with
    // `paymentMark`, joins the queue. Older purchases never take the new payment's order. A
    // payment the queue cannot keep is not started: ProductPurchaseNotStarted says so.
    void purchaseStep(const std::string& productIdentifier, const std::string& paymentMark = {});
    // Ends a purchase that was not started because its record could not be kept.
    void purchaseNotStarted(const std::string& productIdentifier);

private:
    const std::set<std::string> m_productIdentifiers;
    std::set<std::string> m_purchasedProducts;
    std::vector<lumora::SKProduct> m_products;
    std::shared_ptr<lumora::SKProductsRequest> m_request;
    // Read and written from the order's background thread and the main thread.
    std::atomic<bool> m_isLoading{false};
};
