#pragma once
#include "platform/foundation/Error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

enum class SKPaymentTransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4 };

// The store's error domain and the code of a payment the user cancelled in the store's dialog.
inline constexpr const char* kSKErrorDomain = "SKErrorDomain";
inline constexpr long SKErrorPaymentCancelled = 2;

struct SKPayment {
    std::string productIdentifier;
    // The application's own opaque mark of the payment, given back with its transaction.
    std::string applicationUsername;

    static SKPayment paymentWithProductIdentifier(std::string identifier) { return {std::move(identifier), {}}; }
};

// One payment in the queue. The queue changes its state; the client reads it.
class SKPaymentTransaction {
public:
    SKPaymentTransaction(SKPayment payment, std::string identifier)
        : m_payment(std::move(payment)), m_identifier(std::move(identifier))
    {
    }

    const SKPayment& payment() const { return m_payment; }
    const std::string& transactionIdentifier() const { return m_identifier; }
    SKPaymentTransactionState transactionState() const;
    // The store's signed record of the purchase; empty until the payment is purchased.
    std::vector<uint8_t> transactionReceipt() const;
    // Set when the payment failed or was cancelled.
    std::optional<Error> error() const;
    // For a restored transaction, the purchase it restores; null otherwise.
    std::shared_ptr<SKPaymentTransaction> originalTransaction() const { return m_original; }

private:
    friend class SKPaymentQueue;
    mutable std::mutex m_mutex;
    SKPayment m_payment;
    std::string m_identifier;
    SKPaymentTransactionState m_state = SKPaymentTransactionState::Purchasing;
    std::vector<uint8_t> m_receipt;
    std::optional<Error> m_error;
    std::shared_ptr<SKPaymentTransaction> m_original;
};

class SKPaymentQueue;

class SKPaymentTransactionObserver {
public:
    virtual ~SKPaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(SKPaymentQueue& queue,
                                                 const std::vector<std::shared_ptr<SKPaymentTransaction>>& transactions)
        = 0;
};

// How the stand-in store answers a payment: as the user would in the store's dialog. Deferred
// leaves the payment waiting (an approval to come), to be answered again later.
enum class SKPaymentOutcome { Purchased, Failed, Cancelled, Deferred };

// The store's signature over a purchase's receipt fields: the payment host checks it, so that
// a forged or changed receipt is refused.
std::string SKReceiptSignature(const std::string& transactionIdentifier, const std::string& productIdentifier);

// The store's default payment queue. Payments may be added from any thread; observers hear of
// every change on the main loop, on a later turn. Transactions stay in the queue until they are
// finished, also across launches: the queue keeps them in the app home, and a new observer hears
// of them all when it registers. A payment still being paid when the process ended is answered
// at the next registration. A damaged queue file is kept aside and logged, never overwritten; a
// write the disk refuses later is told and tried again (WriteRetry).
class SKPaymentQueue {
public:
    static SKPaymentQueue& defaultQueue();

    // Registering an observer already registered changes nothing.
    void addTransactionObserver(const std::shared_ptr<SKPaymentTransactionObserver>& observer);
    void removeTransactionObserver(const SKPaymentTransactionObserver* observer);
    size_t observerCount() const;

    // False when the queue cannot keep the payment on disk (a full disk): it is not started,
    // nothing is charged.
    bool addPayment(const SKPayment& payment);
    // Takes the transaction out of the queue (a transaction still being paid stays).
    void finishTransaction(const std::shared_ptr<SKPaymentTransaction>& transaction);
    // The transactions not yet finished, oldest first.
    std::vector<std::shared_ptr<SKPaymentTransaction>> transactions() const;

    // The stand-in's own: how a new payment is answered (one main-loop turn after it was added
    // and reported purchasing); nothing leaves it waiting for answerPayment. Purchased by default.
    // A process without a test to drive it reads the answer from outcomeFile() at its launch:
    // "purchased", "failed", "cancelled", "deferred" or "hold" (nothing).
    void setAutomaticOutcome(std::optional<SKPaymentOutcome> outcome);
    static std::filesystem::path outcomeFile();
    static std::filesystem::path queueFile();
    // Answers a payment still being paid (purchasing or deferred); false when there is none by
    // that identifier.
    bool answerPayment(const std::string& transactionIdentifier, SKPaymentOutcome outcome);
    // The product identifiers of every payment added since the last reset, in order.
    std::vector<std::string> paymentsAdded() const;
    // As after the process ended: forgets observers and transactions in memory, then reads the
    // unfinished ones back from the app home.
    void relaunch();
    // Forgets everything, the kept transactions too, and answers purchased again.
    void reset();

private:
    SKPaymentQueue() = default;
    struct State;
    State& state() const;
    void deliver(std::vector<std::shared_ptr<SKPaymentTransaction>> transactions,
                 const std::vector<std::weak_ptr<SKPaymentTransactionObserver>>& observers);
    void settle(const std::shared_ptr<SKPaymentTransaction>& transaction, SKPaymentOutcome outcome);
    // Answers, on later turns, the payments an earlier run left being paid.
    void answerKeptPayments(State& s);
    bool write() const;
    bool save() const;

    mutable std::recursive_mutex m_mutex;
    mutable std::unique_ptr<State> m_state;
};

} // namespace lumora
