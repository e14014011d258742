#pragma once
#include "recharge/IAPHelper.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

// The user-defaults key of the purchases that the payment host has not yet confirmed:
// transaction identifier -> {order, receipt}.
inline constexpr const char* udTransactionShouldUpdatefromSeverList = "udTransactionShouldUpdatefromSeverList";

// The process's App Store helper: before a payment the payment host gives an order id; after
// the store reports the payment purchased, its receipt goes to the payment host, and only a
// definite answer finishes the transaction. A purchase without one stays pending (in the user
// defaults and in the store's queue) until a restore or a later launch confirms it.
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

    // The time-out of the confirmation sent last.
    std::chrono::seconds lastConfirmTimeout() const { return m_lastTimeout; }
    // Forgets a confirmation in flight and every flag, as a new process would start (tests).
    void resetForNewRun();

    LumoraIAPHelper();
    LumoraIAPHelper(const LumoraIAPHelper&) = delete;
    LumoraIAPHelper& operator=(const LumoraIAPHelper&) = delete;

private:
    static nlohmann::json pendingStore();
    static void savePendingStore(const nlohmann::json& store);

    void confirm(const std::optional<std::string>& order, const std::string& receipt, std::chrono::seconds timeout);
    void connectionDidFinishLoading(const std::vector<uint8_t>& body);
    void connectionDidFailWithError(const lumora::Error& error);
    void endConfirmation();

    std::mutex m_lock;
    std::mutex m_orderMutex;
    std::optional<std::string> m_currentOrderID; // written by the order's thread
    // The confirmation in flight (main thread): its transaction (none when a restore re-sends a
    // stored receipt whose transaction the queue no longer holds) and its key.
    bool m_confirming = false;
    Transaction m_currentTransaction;
    std::string m_confirmingKey;
    std::optional<std::string> m_currentRestoreIdentity;
    std::deque<Transaction> m_waiting; // purchased transactions handed over while one was confirmed
    std::chrono::seconds m_lastTimeout{0};
    uint64_t m_connection = 0; // tells a stale reply from the one awaited
};
