/*
 * Runs a payment queue that answers payments itself and keeps the unfinished ones in a JSON file.
 * addPayment writes a new transaction to disk, tells the observers and, unless payments are held,
 * queues settle, which sets the state, makes the receipt, saves and tells them again;
 * finishTransaction then removes it. They reach the data through state(), which loads the file on
 * first use or after the home folder changes, and must be called with m_mutex held. Observers are
 * called from the main dispatch queue.
 */
#include "platform/sdk/SKPaymentQueue.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WriteRetry.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>

namespace lumora {

// Everything the queue knows for one home folder. state() replaces the whole object when the home
// changes, so a reference to it or its members must not be used after m_mutex is released.
struct SKPaymentQueue::State {
    std::filesystem::path home;
    long long nextIdentifier = 1000000001;
    std::vector<std::shared_ptr<SKPaymentTransaction>> transactions;
    std::vector<std::weak_ptr<SKPaymentTransactionObserver>> observers;
    std::optional<SKPaymentOutcome> automaticOutcome = SKPaymentOutcome::Purchased;
    std::vector<std::string> paymentsAdded;
    // Payments an earlier run left being paid; answered at the next observer registration.
    std::vector<std::shared_ptr<SKPaymentTransaction>> keptBeingPaid;
};

namespace {

// Only the store knows it: what it signs its receipts with.
constexpr const char* kStoreSigningSecret = "lumora-standin-store-2014";

// Read both ways: write() turns a state into its name, and loading turns the name back. Failed and
// Restored are left out, so skStateName gives null for them and write() skips such transactions.
// Changing a name here makes entries already on disk unreadable.
const std::pair<SKPaymentTransactionState, const char*> kKeptStates[] = {
    {SKPaymentTransactionState::Purchasing, "purchasing"},
    {SKPaymentTransactionState::Purchased, "purchased"},
    {SKPaymentTransactionState::Deferred, "deferred"},
};

const char* skStateName(SKPaymentTransactionState state)
{
    for (const auto& [known, name] : kKeptStates)
        if (known == state)
            return name;
    return nullptr;
}

// A kept transaction's state; an entry of the first format, without one, was purchased.
std::optional<SKPaymentTransactionState> skKeptState(const nlohmann::json& entry)
{
    if (!entry.contains("state"))
        return SKPaymentTransactionState::Purchased;
    // A state that is not text, or a name not in the table, gives nothing, and the caller counts
    // the entry as damaged rather than taking it as paid.
    if (!entry["state"].is_string())
        return std::nullopt;
    for (const auto& [known, name] : kKeptStates)
        if (entry["state"] == name)
            return known;
    return std::nullopt;
}

std::optional<SKPaymentOutcome> skOutcomeNamed(const std::string& text)
{
    const std::pair<const char*, std::optional<SKPaymentOutcome>> names[] = {
        {"purchased", SKPaymentOutcome::Purchased}, {"failed", SKPaymentOutcome::Failed},
        {"cancelled", SKPaymentOutcome::Cancelled}, {"deferred", SKPaymentOutcome::Deferred},
        {"hold", std::nullopt}};
    // A match at the beginning is enough, so a file holding "failed" and a line break still means
    // Failed. Text that matches nothing, an empty file included, falls through to Purchased.
    for (const auto& [name, outcome] : names)
        if (text.rfind(name, 0) == 0)
            return outcome;
    return SKPaymentOutcome::Purchased;
}

// What the store signs for a purchase; the payment host reads the product from it.
std::vector<uint8_t> skReceiptFor(const SKPaymentTransaction& transaction)
{
    // The receipt depends on the identifier and product alone, so it can be rebuilt after a
    // restart and need not be stored in the queue file.
    const auto& id = transaction.transactionIdentifier();
    const auto& product = transaction.payment().productIdentifier;
    std::string text = nlohmann::json{{"transaction-id", id}, {"product-id", product},
                                      {"signature", SKReceiptSignature(id, product)}}
                           .dump();
    return {text.begin(), text.end()};
}

// A damaged queue file keeps its bytes under a name of its own ("queue.json.damaged", then
// ".damaged.2"...), so that no purchase it held is lost for good.
void skKeepAside(const std::filesystem::path& file, const std::string& why)
{
    auto aside = file;
    aside += ".damaged";
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
        aside = file;
        aside += ".damaged." + std::to_string(n);
    }
    // Copied, not moved: the original stays in place until a later write replaces it, which is why
    // the copy has to be made while loading.
    std::filesystem::copy_file(file, aside, error);
    Log::write("StoreKit queue file " + file.string() + " is damaged (" + why + "); kept as " + aside.string());
}

bool skBeingPaid(const SKPaymentTransaction& transaction)
{
    const auto state = transaction.transactionState();
    return state == SKPaymentTransactionState::Purchasing || state == SKPaymentTransactionState::Deferred;
}

} // namespace

std::string SKReceiptSignature(const std::string& transactionIdentifier, const std::string& productIdentifier)
{
    // The line breaks mark where each part ends. Without them, identifier "12" with product "3x"
    // would sign the same bytes as "1" with "23x".
    const std::string signed_ = std::string(kStoreSigningSecret) + "\n" + transactionIdentifier + "\n" + productIdentifier;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(signed_.data(), signed_.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, then the low four: the byte 0xa7 becomes "a7", and the 32 bytes of
        // SHA-256 give 64 characters.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::filesystem::path SKPaymentQueue::queueFile() { return AppFolders::library() / "StoreKit" / "queue.json"; }
std::filesystem::path SKPaymentQueue::outcomeFile() { return AppFolders::library() / "StoreKit" / "outcome"; }

SKPaymentTransactionState SKPaymentTransaction::transactionState() const
{
    // settle may change the state from another thread, so each read takes the transaction's own
    // lock. That mutex is not recursive: code already holding it must not call this getter.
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
    static auto* queue = new SKPaymentQueue; // never destroyed: observers may leave at exit
    return *queue;
}

// The kept transactions of the current home, read again when the home changed.
SKPaymentQueue::State& SKPaymentQueue::state() const
{
    if (m_state && m_state->home == AppFolders::home())
        return *m_state;
    // Built apart and put in place at the end. Observers and paymentsAdded are not carried over,
    // so after a change of home the observers must register again.
    auto fresh = std::make_unique<State>();
    fresh->home = AppFolders::home();
    if (m_state) {
        fresh->automaticOutcome = m_state->automaticOutcome;
    } else if (auto chosen = readWholeFile(outcomeFile())) {
        fresh->automaticOutcome = skOutcomeNamed(std::string(chosen->begin(), chosen->end()));
    }
    if (auto bytes = readWholeFile(queueFile())) {
        // The last argument turns exceptions off: broken JSON comes back as a discarded value,
        // which is not an object and so is reported as damage below.
        auto kept = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
        std::string damage = kept.is_object() ? "" : "not a JSON object";
        const auto& entries = kept.is_object() ? kept.value("transactions", nlohmann::json::array()) : nlohmann::json();
        if (kept.is_object() && !entries.is_array())
            damage = "transactions is no list";
        for (const auto& entry : entries.is_array() ? entries : nlohmann::json::array()) {
            auto keptState = entry.is_object() ? skKeptState(entry) : std::nullopt;
            if (!keptState || !entry.contains("id") || !entry["id"].is_string() || !entry.contains("product")
                || !entry["product"].is_string()) {
                // One bad entry does not cost the others: it is skipped, the rest load, and the
                // whole file is copied aside at the end.
                damage = "an unreadable transaction";
                continue;
            }
            const auto mark = entry.value("mark", nlohmann::json());
            auto transaction = std::make_shared<SKPaymentTransaction>(
                SKPayment{entry["product"].get<std::string>(), mark.is_string() ? mark.get<std::string>() : ""},
                entry["id"].get<std::string>());
            transaction->m_state = *keptState;
            if (*keptState == SKPaymentTransactionState::Purchased)
                transaction->m_receipt = skReceiptFor(*transaction);
            else
                fresh->keptBeingPaid.push_back(transaction);
            fresh->transactions.push_back(transaction);
            // Identifiers are numbers counted up; a new one never repeats a kept one.
            long long number = 0;
            const auto& id = transaction->transactionIdentifier();
            // from_chars leaves number at 0 when the identifier does not begin with a number, and
            // the counter then stays as it is. An identifier of 1000000004 moves the counter to at
            // least 1000000005.
            std::from_chars(id.data(), id.data() + id.size(), number);
            fresh->nextIdentifier = std::max(fresh->nextIdentifier, number + 1);
        }
        // The stored counter also covers transactions already finished: with 1000000001 finished
        // and gone from the list, only "next" tells that the following number is 1000000002.
        if (kept.is_object() && kept.contains("next") && kept["next"].is_number_integer())
            fresh->nextIdentifier = std::max(fresh->nextIdentifier, kept["next"].get<long long>());
        if (!damage.empty())
            skKeepAside(queueFile(), damage);
    }
    m_state = std::move(fresh);
    return *m_state;
}

// Every unfinished transaction outlives the process; a failed one was never charged.
bool SKPaymentQueue::write() const
{
    const State& s = state();
    nlohmann::json kept{{"next", s.nextIdentifier}, {"transactions", nlohmann::json::array()}};
    for (const auto& transaction : s.transactions)
        if (const char* name = skStateName(transaction->transactionState()))
            kept["transactions"].push_back({{"id", transaction->transactionIdentifier()},
                                            {"product", transaction->payment().productIdentifier},
                                            {"mark", transaction->payment().applicationUsername},
                                            {"state", name}});
    return writeFileAtomically(queueFile(), kept.dump());
}

// A write the disk refuses is told and tried again until one takes.
bool SKPaymentQueue::save() const
{
    // The callers have already changed the queue in memory, and a refused write does not undo
    // that. A retry writes whatever the queue holds by then, not a copy taken now.
    const bool written = write();
    WriteRetry::note(queueFile(), written, [this, home = AppFolders::home()] {
        std::lock_guard lock(m_mutex);
        return home != AppFolders::home() || write(); // else the home moved on, and its queue with it
    });
    return written;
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
        // Payments still Purchasing are left out; the observer hears of those once settle answers
        // them.
        for (const auto& transaction : s.transactions)
            if (transaction->transactionState() != SKPaymentTransactionState::Purchasing)
                unfinished.push_back(transaction);
        answerKeptPayments(s);
    }
    if (!unfinished.empty())
        deliver(std::move(unfinished), {observer});
}

void SKPaymentQueue::answerKeptPayments(State& s)
{
    // With no automatic outcome the kept payments stay listed, for a later registration or for
    // answerPayment.
    if (!s.automaticOutcome)
        return;
    for (const auto& transaction : s.keptBeingPaid)
        DispatchQueue::main()->async([this, transaction, outcome = *s.automaticOutcome] { settle(transaction, outcome); });
    s.keptBeingPaid.clear();
}

void SKPaymentQueue::removeTransactionObserver(const SKPaymentTransactionObserver* observer)
{
    // Only the state in use can hold it; reading the home again is needless and, at exit, too late.
    std::lock_guard lock(m_mutex);
    if (!m_state)
        return;
    std::erase_if(m_state->observers, [observer](const auto& known) {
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

bool SKPaymentQueue::addPayment(const SKPayment& payment)
{
    std::shared_ptr<SKPaymentTransaction> transaction;
    std::optional<SKPaymentOutcome> outcome;
    std::vector<std::weak_ptr<SKPaymentTransactionObserver>> observers;
    {
        std::lock_guard lock(m_mutex);
        State& s = state();
        transaction = std::make_shared<SKPaymentTransaction>(payment, std::to_string(s.nextIdentifier++));
        // Added before write(), which stores what s.transactions holds. On failure pop_back takes
        // out this same entry, as the lock has been held throughout.
        s.transactions.push_back(transaction);
        // A payment the queue cannot keep is not started: once paid, it could be lost at exit.
        if (!write()) {
            s.transactions.pop_back();
            Log::write("StoreKit queue file " + queueFile().string() + " cannot be written; payment for "
                       + payment.productIdentifier + " not started");
            return false;
        }
        s.paymentsAdded.push_back(payment.productIdentifier);
        outcome = s.automaticOutcome;
        observers = s.observers;
    }
    // Queued ahead of settle, so that observers hear of the Purchasing state before the answer.
    deliver({transaction}, observers);
    if (outcome)
        DispatchQueue::main()->async([this, transaction, outcome] { settle(transaction, *outcome); });
    return true;
}

bool SKPaymentQueue::answerPayment(const std::string& transactionIdentifier, SKPaymentOutcome outcome)
{
    std::shared_ptr<SKPaymentTransaction> found;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& transaction : state().transactions)
            if (transaction->transactionIdentifier() == transactionIdentifier && skBeingPaid(*transaction))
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
        // Compared by pointer, not identifier: after relaunch() the same payment is a new object,
        // and an answer queued for the old one is dropped.
        if (std::find(s.transactions.begin(), s.transactions.end(), transaction) == s.transactions.end()
            || !skBeingPaid(*transaction))
            return; // forgotten by a relaunch or reset, or answered already, meanwhile
        {
            // Taken only after skBeingPaid, which locks this same mutex itself. The order is queue
            // lock first, transaction lock second; taking them the other way round elsewhere could
            // deadlock.
            std::lock_guard inner(transaction->m_mutex);
            if (outcome == SKPaymentOutcome::Purchased) {
                transaction->m_state = SKPaymentTransactionState::Purchased;
            } else if (outcome == SKPaymentOutcome::Deferred) {
                transaction->m_state = SKPaymentTransactionState::Deferred;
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
    if (!transaction || skBeingPaid(*transaction))
        return;
    std::lock_guard lock(m_mutex);
    auto& transactions = state().transactions;
    // Matched by identifier, so a client holding an object from before relaunch() still removes
    // the one read back from disk.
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
    // The transactions are shared, not copied, so an observer reads the state they have when its
    // turn comes, which may be later than the change that sent the news.
    DispatchQueue::main()->async([this, transactions = std::move(transactions), observers] {
        for (const auto& weak : observers) {
            auto observer = weak.lock();
            if (!observer)
                continue;
            {
                // An observer removed after the news was sent hears nothing of it.
                std::lock_guard lock(m_mutex);
                // Looked up anew for each observer, so one removed during an earlier observer's
                // call is skipped, and news queued before relaunch() or reset() does not reach
                // observers those have forgotten.
                const auto& current = state().observers;
                if (std::none_of(current.begin(), current.end(), [&](const auto& known) { return known.lock() == observer; }))
                    continue;
            }
            // The lock taken above is released by now, so other threads can use the queue while
            // the observer works.
            observer->paymentQueueUpdatedTransactions(*this, transactions);
        }
    });
}

void SKPaymentQueue::setAutomaticOutcome(std::optional<SKPaymentOutcome> outcome)
{
    std::lock_guard lock(m_mutex);
    // Answers already queued carry their own outcome; this one applies to payments added later and
    // to kept ones at the next registration.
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
    // Saved and put back because state(), finding nothing in memory, would take the outcome from
    // the outcome file or the default instead.
    auto outcome = state().automaticOutcome;
    m_state.reset();
    state().automaticOutcome = outcome;
}

void SKPaymentQueue::reset()
{
    std::lock_guard lock(m_mutex);
    m_state.reset();
    std::error_code ignored;
    // The file has to go before state() runs, or its transactions would be loaded again. With it
    // gone, numbering starts over, and the outcome comes from the outcome file or the default.
    std::filesystem::remove(queueFile(), ignored);
    state();
}

} // namespace lumora
