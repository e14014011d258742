#pragma once
#include "platform/foundation/Clock.h"
#include "tools/standin/ReceivedRequest.h"
#include "tools/standin/SharedConstants.h"
#include "tools/standin/Wallets.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>
#include <mutex>
#include <set>
#include <string>

namespace lumora {

// The payment scripts: "index.php" of the web root (payment addresses per pay type, results of
// phone-card orders) and "order.php" / "confirm.php" of the payment host (App Store orders).
// The web root's orders (Alipay, UnionPay, phone cards) wait for their payment and credit the
// payer's wallet when it is made: Alipay and UnionPay orders when settle() is told, as the
// payment services would tell the service; a phone card when the operator's check ends, on a
// result poll or kCardCheckTime after the card was taken, polled or not. A confirmed App Store purchase adds the coins its receipt names, once per store
// transaction, to the user the order was issued to; a receipt the store did not sign is refused.
// Given a folder, every order, credit and used card outlives a restart. Thread-safe.
class PaymentDesk {
public:
    static constexpr std::chrono::seconds kCardCheckTime{15};

    explicit PaymentDesk(SharedConstants constants);

    nlohmann::json webRootAction(const FormFields& query);
    nlohmann::json order(const FormFields& query);
    // The body is the confirmation query text; values may be percent-escaped or not, but a
    // "+" is a plus in either (receipts are Base64). The receipt (`t-order`) is the store's
    // signed record of the purchase; its product ("<prefix>.<N>coin") gives the coins credited.
    // An order is confirmed only by the user it was issued to; a confirmation without an order
    // credits the confirming user (the store's signature proves the payment).
    nlohmann::json confirm(const std::string& body);
    struct StoreReceipt {
        std::string transactionId;
        long long coins = 0;
    };
    // A receipt the store signed for a coin product; nothing for any other text.
    static std::optional<StoreReceipt> readReceipt(const std::string& receipt);
    // Keeps the orders, credits and used phone cards in the folder and reads back those kept
    // there: a restarted desk credits no transaction or order twice, takes no used card again,
    // settles the orders still waiting, and its wallets get the kept credits again.
    bool keepIn(const std::filesystem::path& folder);

    // Where the coins of settled orders go; without wallets orders settle without coins.
    void setWallets(Wallets* wallets);
    // The payment of an Alipay order ("out_trade_no") or a UnionPay transaction ("tn") was
    // made: its coins go to the payer, once. False for an order never issued or settled before.
    bool settle(const std::string& orderNumber);
    // The phone card's operator answers on the n-th result poll of an order (1: the first), or
    // kCardCheckTime after the card was taken if that comes first; 0 keeps every card order waiting.
    void setCardChecksBeforeCredit(int polls);
    // Credits the cards whose check ended by now (Clock::now()); the service runs it before each
    // request it answers, so what a client reads is as of its own time.
    void settleCheckedCards();

private:
    nlohmann::json payUrl(const FormFields& query);
    std::string nextOrderNumber();
    // `auth` and `key` of an order query; the key of a confirmation also covers order and t-order.
    bool signedWell(const FormFields& query, bool confirmation) const;

    const SharedConstants m_constants;
    std::mutex m_mutex;
    long long m_issued = 0;
    struct WebOrder {
        std::string userId;
        long long coins = 0;
        int polls = 0;
        bool settled = false;
        bool card = false;
    };
    nlohmann::json rechargeResult(const std::string& orderNumber);
    std::string issueWebOrder(const std::string& userId, long long coins, bool card = false);
    bool settleLocked(WebOrder& order);

    Wallets* m_wallets = nullptr;
    int m_cardChecks = 2;
    std::map<std::string, WebOrder> m_webOrders;
    std::set<std::string> m_usedCards;
    std::map<std::string, Clock::TimePoint> m_cardChecksEnd; // of card orders not yet settled
    std::map<std::string, std::string> m_storeOrders; // order number -> the user it was issued to
    std::set<std::string> m_confirmedStoreOrders;
    std::set<std::string> m_creditedTransactions;
    struct Credit {
        std::string userId;
        long long coins = 0;
    };
    std::vector<Credit> m_storeCredits;
    std::filesystem::path m_keptFile;
    void saveKeptLocked() const;
    void readKeptWebOrdersLocked(const nlohmann::json& kept);
};

} // namespace lumora
