#include "platform/sdk/SKPaymentQueue.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace lumora {

struct SKPaymentQueue::State {
    std::filesystem::path home;
    long long nextIdentifier = 1000000001;
    std::vector<std::shared_ptr<SKPaymentTransaction>> transactions;
    std::vector<std::weak_ptr<SKPaymentTransactionObserver>> observers;
    std::optional<SKPaymentOutcome> automaticOutcome = SKPaymentOutcome::Purchased;
    std::vector<std::string> paymentsAdded;
};

namespace {

std::filesystem::path skQueueFile() { return AppFolders::library() / "StoreKit" / "queue.json"; }

// What the store signs for a purchase; the payment host reads the product from it.
std::vector<uint8_t> skReceiptFor(const SKPaymentTransaction& transaction)
{
    std::string text = nlohmann::json{{"transaction-id", transaction.transactionIdentifier()},
                                      {"product-id", transaction.payment().productIdentifier}}
                           .dump();
    return {text.begin(), text.end()};
}

} // namespace

SKPaymentTransactionState SKPaymentTransaction::transactionState() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::vector<uint8_t> SKPaymentTransaction::transactionReceipt() const
{
    std::lock_guard lock(m_mutex);
    return m_receipt;
}

std::optional<Error> SKPaymentTransaction::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

SKPaymentQueue& SKPaymentQueue::defaultQueue()
{
    static SKPaymentQueue queue;
    return queue;
}

// The kept transactions of the current home, read again when the home changed.
SKPaymentQueue::State& SKPaymentQueue::state() const
{
    if (m_state && m_state->home == AppFolders::home())
        return *m_state;
    auto fresh = std::make_unique<State>();
    fresh->home = AppFolders::home();
    if (auto bytes = readWholeFile(skQueueFile())) {
        auto kept = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
        if (kept.is_object()) {
            fresh->nextIdentifier = kept.value("next", fresh->nextIdentifier);
            for (const auto& entry : kept.value("transactions", nlohmann::json::array())) {
                if (!entry.is_object() || !entry.contains("id") || !entry.contains("product"))
                    continue;
                auto transaction = std::make_shared<SKPaymentTransaction>(
                    SKPayment{entry["product"].get<std::string>()}, entry["id"].get<std::string>());
                transaction->m_state = SKPaymentTransactionState::Purchased;
                transaction->m_receipt = skReceiptFor(*transaction);
                fresh->transactions.push_back(transaction);
            }
        }
    }
    if (m_state)
        fresh->automaticOutcome = m_state->automaticOutcome;
    m_state = std::move(fresh);
    return *m_state;
}

// Only purchased transactions outlive the process: one still purchasing was never charged.
void SKPaymentQueue::save() const
{
    const State& s = state();
    nlohmann::json kept{{"next", s.nextIdentifier}, {"transactions", nlohmann::json::array()}};
    for (const auto& transaction : s.transactions)
        if (transaction->transactionState() == SKPaymentTransactionState::Purchased)
            kept["transactions"].push_back(
                {{"id", transaction->transactionIdentifier()}, {"product", transaction->payment().productIdentifier}});
    writeFileAtomically(skQueueFile(), kept.dump());
}

void SKPaymentQueue::addTransactionObserver(const std::shared_ptr<SKPaymentTransactionObserver>& observer)
{
    std::vector<std::shared_ptr<SKPaymentTransaction>> unfinished;
    {
        std::lock_guard lock(m_mutex);
        State& s = state();
        for (const auto& known : s.observers)
            if (known.lock() == observer)
                return;
        s.observers.push_back(observer);
        for (const auto& transaction : s.transactions)
            if (transaction->transactionState() != SKPaymentTransactionState::Purchasing)
                unfinished.push_back(transaction);
    }
    if (!unfinished.empty())
        deliver(std::move(unfinished), {observer});
}

void SKPaymentQueue::removeTransactionObserver(const SKPaymentTransactionObserver* observer)
{
    std::lock_guard lock(m_mutex);
    auto& observers = state().observers;
    std::erase_if(observers, [observer](const auto& known) {
        auto alive = known.lock();
        return !alive || alive.get() == observer;
    });
}

size_t SKPaymentQueue::observerCount() const
{
    std::lock_guard lock(m_mutex);
    const auto& observers = state().observers;
    return std::count_if(observers.begin(), observers.end(), [](const auto& known) { return !known.expired(); });
}

void SKPaymentQueue::addPayment(const SKPayment& payment)
{
    std::shared_ptr<SKPaymentTransaction> transaction;
    std::optional<SKPaymentOutcome> outcome;
    std::vector<std::weak_ptr<SKPaymentTransactionObserver>> observers;
    {
        std::lock_guard lock(m_mutex);
        State& s = state();
        transaction = std::make_shared<SKPaymentTransaction>(payment, std::to_string(s.nextIdentifier++));
        s.transactions.push_back(transaction);
        s.paymentsAdded.push_back(payment.productIdentifier);
        outcome = s.automaticOutcome;
        observers = s.observers;
        save();
    }
    deliver({transaction}, observers);
    if (outcome)
        DispatchQueue::main()->async([this, transaction, outcome] { settle(transaction, *outcome); });
}

bool SKPaymentQueue::answerPayment(const std::string& transactionIdentifier, SKPaymentOutcome outcome)
{
    std::shared_ptr<SKPaymentTransaction> found;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& transaction : state().transactions)
            if (transaction->transactionIdentifier() == transactionIdentifier
                && transaction->transactionState() == SKPaymentTransactionState::Purchasing)
                found = transaction;
    }
    if (!found)
        return false;
    settle(found, outcome);
    return true;
}

void SKPaymentQueue::settle(const std::shared_ptr<SKPaymentTransaction>& transaction, SKPaymentOutcome outcome)
{
    std::vector<std::weak_ptr<SKPaymentTransactionObserver>> observers;
    {
        std::lock_guard lock(m_mutex);
        State& s = state();
        if (std::find(s.transactions.begin(), s.transactions.end(), transaction) == s.transactions.end())
            return; // forgotten by a relaunch or reset meanwhile
        {
            std::lock_guard inner(transaction->m_mutex);
            if (outcome == SKPaymentOutcome::Purchased) {
                transaction->m_state = SKPaymentTransactionState::Purchased;
            } else {
                transaction->m_state = SKPaymentTransactionState::Failed;
                const bool cancelled = outcome == SKPaymentOutcome::Cancelled;
                transaction->m_error = Error{kSKErrorDomain, cancelled ? SKErrorPaymentCancelled : 0,
                                             {{"description", cancelled ? "Cannot connect to iTunes Store"
                                                                        : "Payment failed"}}};
            }
        }
        if (outcome == SKPaymentOutcome::Purchased) {
            auto receipt = skReceiptFor(*transaction);
            std::lock_guard inner(transaction->m_mutex);
            transaction->m_receipt = std::move(receipt);
        }
        observers = s.observers;
        save();
    }
    deliver({transaction}, observers);
}

void SKPaymentQueue::finishTransaction(const std::shared_ptr<SKPaymentTransaction>& transaction)
{
    if (!transaction || transaction->transactionState() == SKPaymentTransactionState::Purchasing)
        return;
    std::lock_guard lock(m_mutex);
    auto& transactions = state().transactions;
    std::erase_if(transactions, [&](const auto& known) {
        return known->transactionIdentifier() == transaction->transactionIdentifier();
    });
    save();
}

std::vector<std::shared_ptr<SKPaymentTransaction>> SKPaymentQueue::transactions() const
{
    std::lock_guard lock(m_mutex);
    return state().transactions;
}

void SKPaymentQueue::deliver(std::vector<std::shared_ptr<SKPaymentTransaction>> transactions,
                             const std::vector<std::weak_ptr<SKPaymentTransactionObserver>>& observers)
{
    DispatchQueue::main()->async([this, transactions = std::move(transactions), observers] {
        for (const auto& weak : observers) {
            auto observer = weak.lock();
            if (!observer)
                continue;
            {
                // An observer removed after the news was sent hears nothing of it.
                std::lock_guard lock(m_mutex);
                const auto& current = state().observers;
                if (std::none_of(current.begin(), current.end(), [&](const auto& known) { return known.lock() == observer; }))
                    continue;
            }
            observer->paymentQueueUpdatedTransactions(*this, transactions);
        }
    });
}

void SKPaymentQueue::setAutomaticOutcome(std::optional<SKPaymentOutcome> outcome)
{
    std::lock_guard lock(m_mutex);
    state().automaticOutcome = outcome;
}

std::vector<std::string> SKPaymentQueue::paymentsAdded() const
{
    std::lock_guard lock(m_mutex);
    return state().paymentsAdded;
}

void SKPaymentQueue::relaunch()
{
    std::lock_guard lock(m_mutex);
    auto outcome = state().automaticOutcome;
    m_state.reset();
    state().automaticOutcome = outcome;
}

void SKPaymentQueue::reset()
{
    std::lock_guard lock(m_mutex);
    m_state.reset();
    std::error_code ignored;
    std::filesystem::remove(skQueueFile(), ignored);
    state();
}

} // namespace lumora
