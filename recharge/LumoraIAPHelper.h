#pragma once
#include "platform/foundation/Clock.h"
#include "recharge/IAPHelper.h"
#include "service/PaidSendLedger.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

// The user-defaults key of the purchases that the payment host has not yet confirmed:
// transaction identifier -> {order, receipt, user, halvane} (user and halvane: the payer; an
// entry of an older run may lack them).
inline constexpr const char* udTransactionShouldUpdatefromSeverList = "udTransactionShouldUpdatefromSeverList";
// The orders whose payment was about to join the store's queue: order -> {product, user,
// halvane}. Written before the payment is added, so that a payment charged while the app was
// killed still finds its order and its payer.
inline constexpr const char* udOrdersAwaitingPayment = "udOrdersAwaitingPayment";

// The process's App Store helper: before a payment the payment host gives an order id; after
// the store reports the payment purchased, its receipt goes to the payment host, and only a
// definite answer finishes the transaction. A purchase without one stays pending (in the user
// defaults and in the store's queue) until a restore or a later launch confirms it.
// A purchase belongs to the user who paid: it is confirmed for that user whoever is logged in
// now, and a purchase whose payer is unknown waits until someone is logged in.
class LumoraIAPHelper : public IAPHelper {
public:
    static constexpr std::chrono::seconds kConfirmTimeout{30};
    static constexpr std::chrono::seconds kPendingConfirmTimeout{70};

    // The eight coin products, in the order of the panel's rows.
    static const std::vector<std::string>& productSuffixes();
    static std::string productIdentifier(const std::string& suffix);

    // Made on first use, never destroyed.
    static const std::shared_ptr<LumoraIAPHelper>& shareHelper();

    // The order step, then the purchase step. Ignored without notice while busy.
    void purchaseByProductIdentifier(const std::string& productIdentifier) override;
    // Confirms the pending purchases one after another; false when busy, offline or nothing waits.
    bool restoreAllPurchasedTransaction();
    bool hasRestoreTransaction() const;
    void restoreServiceWithContent(const std::string& key);
    static std::string encode(const uint8_t* bytes, size_t length);

    void purchasingTransaction(const Transaction& transaction) override;
    // The confirmation of a purchased transaction.
    void recordTransaction(const Transaction& transaction) override;
    // A payment that failed drops the order that was waiting for it.
    void failedTransaction(const Transaction& transaction) override;
    // After a login: confirms the purchases that waited for one because their payer is unknown.
    void confirmPurchasesWaitingForALogin();

    // The time-out of the confirmation sent last.
    std::chrono::seconds lastConfirmTimeout() const { return m_lastTimeout; }
    // Forgets a confirmation in flight and every flag, as a new process would start (tests).
    void resetForNewRun();

    LumoraIAPHelper();
    LumoraIAPHelper(const LumoraIAPHelper&) = delete;
    LumoraIAPHelper& operator=(const LumoraIAPHelper&) = delete;

private:
    struct Payer {
        std::string userId;
        std::string halvaneId;
    };
    static nlohmann::json pendingStore();
    // The pending entry of the transaction, made from its waiting order when it has none yet,
    // with the payer filled in; nothing when the payer is unknown and nobody is logged in.
    static std::optional<nlohmann::json> entryFor(const Transaction& transaction, nlohmann::json& awaiting);
    static std::optional<Payer> payerOf(const nlohmann::json& entry);
    // False, the order forgotten again, when the disk refused the record.
    static bool rememberAwaitingOrder(const std::string& order, const std::string& product, const Payer& payer);

    // Starts the confirmation of a purchased transaction; false when it must wait for a login.
    bool startConfirmation(const Transaction& transaction);
    void confirm(const nlohmann::json& entry, const std::string& receipt, std::chrono::seconds timeout);
    // A result is shown only to its payer; another user's purchase is settled quietly.
    void tellResult(int code, const std::string& identity) const;
    // The coins a product brings, 0 for one this client does not sell.
    static double coinsOf(const std::string& product);
    void connectionDidFinishLoading(const std::vector<uint8_t>& body);
    void connectionDidFailWithError(const lumora::Error& error);
    void endRestore(int code, const std::string& key);
    void endConfirmation();

    std::mutex m_lock;
    // The confirmation in flight (main thread): its transaction (none when a restore re-sends a
    // stored receipt whose transaction the queue no longer holds), its key and its payer.
    bool m_confirming = false;
    Transaction m_currentTransaction;
    std::string m_confirmingKey;
    std::string m_confirmingPayer;
    std::optional<PaidSendLedger::Credit> m_confirmCredit; // the service may credit the payer from when it left
    std::set<std::string> m_waitingForALogin; // transactions whose payer is unknown
    std::optional<std::string> m_currentRestoreIdentity;
    std::deque<Transaction> m_waiting; // purchased transactions handed over while one was confirmed
    std::chrono::seconds m_lastTimeout{0};
    uint64_t m_connection = 0; // tells a stale reply from the one awaited
};
