/*
 * Drives App Store purchases and reports their outcome through notifications. A products request
 * ends in a stored list and ProductsLoaded; a purchase goes to the shared payment queue, whose
 * updates come back to paymentQueueUpdatedTransactions and branch by state. Failed and restored
 * transactions are announced and then finished here, while the step for a purchased one only logs
 * it. The result of a purchase is announced through transactionResultNotification, which turns a
 * result code into a notification.
 */
#include "recharge/IAPHelper.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WriteRetry.h"
#include "service/BalanceReadings.h"

using namespace lumora;

IAPHelper::IAPHelper(std::set<std::string> productIdentifiers)
    : m_productIdentifiers(std::move(productIdentifiers))
{
}

void IAPHelper::requestProducts()
{
    m_request = std::make_shared<SKProductsRequest>(m_productIdentifiers);
    // shared_from_this needs the helper to be held by a shared_ptr already, so this cannot be
    // called from its constructor.
    m_request->setDelegate(std::static_pointer_cast<IAPHelper>(shared_from_this()));
    m_request->start();
}

void IAPHelper::cancelRequestProducts()
{
    // Calling this with no request under way changes nothing.
    if (m_request)
        m_request->cancel();
    m_request.reset();
}

void IAPHelper::productsRequestDidReceiveResponse(SKProductsRequest&, const SKProductsResponse& response)
{
    m_products = response.products;
    m_request.reset();
    // Observers get their own copy of the list, so a later response does not alter what they hold.
    NotificationCenter::defaultCenter().postNotificationName(ProductsLoaded,
                                                         std::make_shared<std::vector<SKProduct>>(m_products));
}

void IAPHelper::purchaseByProductIdentifier(const std::string& productIdentifier) { purchaseStep(productIdentifier); }

void IAPHelper::purchaseStep(const std::string& productIdentifier, const std::string& paymentMark)
{
    auto& queue = SKPaymentQueue::defaultQueue();
    std::vector<Transaction> purchased;
    // Purchases still waiting in the queue are confirmed again with each new purchase. They are
    // gathered into a vector of their own, so the closure keeps them alive if it runs later.
    for (const auto& transaction : queue.transactions())
        if (transaction->transactionState() == SKPaymentTransactionState::Purchased)
            purchased.push_back(transaction);
    if (!purchased.empty()) {
        auto completeAll = [this, purchased] {
            for (const auto& transaction : purchased)
                completeTransaction(transaction);
        };
        // Confirmations run on the main loop; a caller may be on another thread.
        if (RunLoop::isMainThread())
            completeAll();
        else
            DispatchQueue::main()->async(completeAll);
    }
    if (!queue.addPayment(SKPayment{productIdentifier, paymentMark}))
        purchaseNotStarted(productIdentifier);
}

void IAPHelper::purchaseNotStarted(const std::string& productIdentifier)
{
    // Read here and carried by value, because tell may run on another thread.
    const WriteFailure failure = lastWriteFailure(); // of the record's write, just made on this thread
    Log::write("purchase of " + productIdentifier + " not started: its record cannot be written");
    // The loading flag is cleared before the notification, so observers find the helper idle. The
    // closure holds a plain this, so the helper must outlive it.
    auto tell = [this, productIdentifier, failure] {
        m_isLoading = false;
        NotificationCenter::defaultCenter().postNotificationName(ProductPurchaseNotStarted, productIdentifier,
                                                                 {{WriteRetry::kWriteFailureKey, failure}});
    };
    if (RunLoop::isMainThread())
        tell();
    else
        DispatchQueue::main()->async(tell);
}

void IAPHelper::paymentQueueUpdatedTransactions(SKPaymentQueue&, const std::vector<Transaction>& transactions)
{
    for (const auto& transaction : transactions) {
        // Of these branches, only a failed or an unlisted state clears m_isLoading; the other
        // three leave it as it was.
        switch (transaction->transactionState()) {
        case SKPaymentTransactionState::Purchasing: purchasingTransaction(transaction); break;
        case SKPaymentTransactionState::Purchased: completeTransaction(transaction); break;
        case SKPaymentTransactionState::Failed:
            failedTransaction(transaction);
            m_isLoading = false;
            break;
        case SKPaymentTransactionState::Restored: restoreTransaction(transaction); break;
        default: m_isLoading = false; break;
        }
    }
}

void IAPHelper::purchasingTransaction(const Transaction& transaction)
{
    Log::write("purchasingTransaction " + transaction->transactionIdentifier());
}

void IAPHelper::recordTransaction(const Transaction& transaction)
{
    Log::write("recordTransaction " + transaction->transactionIdentifier());
}

void IAPHelper::completeTransaction(const Transaction& transaction) { recordTransaction(transaction); }

void IAPHelper::failedTransaction(const Transaction& transaction)
{
    auto error = transaction->error();
    // A cancelled payment is left out of the log, but it is announced and finished like any other
    // failure. A missing error is logged with empty text.
    if (!error || error->code != SKErrorPaymentCancelled)
        Log::write("Transaction error: " + (error ? error->description() : std::string()));
    NotificationCenter::defaultCenter().postNotificationName(ProductPurchaseFailed, transaction);
    // Finished after the notification; an unfinished transaction would stay in the queue and be
    // delivered again.
    SKPaymentQueue::defaultQueue().finishTransaction(transaction);
}

void IAPHelper::restoreTransaction(const Transaction& transaction)
{
    auto original = transaction->originalTransaction();
    // A restored transaction wraps the original purchase, whose product is the one to unlock;
    // without an original its own payment is used. The one finished below is the restored
    // transaction, not the original.
    provideContent((original ? original : transaction)->payment().productIdentifier);
    SKPaymentQueue::defaultQueue().finishTransaction(transaction);
}

void IAPHelper::provideContent(const std::string& productIdentifier)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    // The purchase is stored under the product's own identifier and saved before the notification,
    // so observers already find it recorded.
    defaults.setBool(true, productIdentifier);
    defaults.synchronize();
    m_purchasedProducts.insert(productIdentifier);
    NotificationCenter::defaultCenter().postNotificationName(ProductPurchased, productIdentifier);
}

void IAPHelper::transactionResultNotification(int code, NotificationObject identity)
{
    // Stands for each code not listed below, so an unknown result is still announced.
    const char* name = ProductErrorNotRestored;
    switch (code) {
    case IAPResultPurchased:
        name = ProductPurchased;
        BalanceReadings::changeKnown(); // credited: the cached balance is behind until read again
        break;
    case IAPResultRepeatPurchased: name = ProductRepeatPurchased; break;
    case IAPResultIllegal: name = ProductillegalPurchased; break;
    case IAPResultShouldBeRestored: name = ProductShouldBeRestored; break;
    default: break;
    }
    NotificationCenter::defaultCenter().postNotificationName(name, std::move(identity));
}
