#include "recharge/IAPHelper.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

using namespace lumora;

IAPHelper::IAPHelper(std::set<std::string> productIdentifiers)
    : m_productIdentifiers(std::move(productIdentifiers))
{
}

void IAPHelper::purchaseByProductIdentifier(const std::string& productIdentifier) { purchaseStep(productIdentifier); }

void IAPHelper::purchaseStep(const std::string& productIdentifier)
{
    auto& queue = SKPaymentQueue::defaultQueue();
    auto transactions = queue.transactions();
    if (!transactions.empty() && transactions.front()->transactionState() == SKPaymentTransactionState::Purchased) {
        Transaction first = transactions.front();
        // Confirmations run on the main loop; the order step calls this from its own thread.
        if (RunLoop::isMainThread())
            completeTransaction(first);
        else
            DispatchQueue::main()->async([this, first] { completeTransaction(first); });
        return;
    }
    queue.addPayment(SKPayment::paymentWithProductIdentifier(productIdentifier));
}

void IAPHelper::paymentQueueUpdatedTransactions(SKPaymentQueue&, const std::vector<Transaction>& transactions)
{
    for (const auto& transaction : transactions) {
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
    if (!error || error->code != SKErrorPaymentCancelled)
        Log::write("Transaction error: " + (error ? error->description() : std::string()));
    NotificationCenter::defaultCenter().postNotificationName(ProductPurchaseFailed, transaction);
    SKPaymentQueue::defaultQueue().finishTransaction(transaction);
}

void IAPHelper::restoreTransaction(const Transaction& transaction)
{
    auto original = transaction->originalTransaction();
    provideContent((original ? original : transaction)->payment().productIdentifier);
    SKPaymentQueue::defaultQueue().finishTransaction(transaction);
}

void IAPHelper::provideContent(const std::string& productIdentifier)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(true, productIdentifier);
    defaults.synchronize();
    m_purchasedProducts.insert(productIdentifier);
    NotificationCenter::defaultCenter().postNotificationName(ProductPurchased, productIdentifier);
}

void IAPHelper::transactionResultNotification(int code, NotificationObject identity)
{
    const char* name = ProductErrorNotRestored;
    switch (code) {
    case IAPResultPurchased: name = ProductPurchased; break;
    case IAPResultRepeatPurchased: name = ProductRepeatPurchased; break;
    case IAPResultIllegal: name = ProductillegalPurchased; break;
    case IAPResultShouldBeRestored: name = ProductShouldBeRestored; break;
    default: break;
    }
    NotificationCenter::defaultCenter().postNotificationName(name, std::move(identity));
}
