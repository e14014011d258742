#pragma once
#include "tools/standin/ReceivedRequest.h"
#include "tools/standin/SharedConstants.h"
#include "tools/standin/Wallets.h"

#include <nlohmann/json_fwd.hpp>

#include <mutex>
#include <set>
#include <string>

namespace lumora {

// The payment scripts: "index.php" of the web root (payment addresses per pay type, results of
// phone-card orders) and "order.php" / "confirm.php" of the payment host (App Store orders).
// Every order it issues is credited at once; an App Store purchase adds the coins its receipt
// names to the buyer's wallet. Thread-safe.
class PaymentDesk {
public:
    // The wallets are only kept here: they may be built after the desk.
    PaymentDesk(SharedConstants constants, Wallets& wallets);

    nlohmann::json webRootAction(const FormFields& query);
    nlohmann::json order(const FormFields& query);
    // The body is the confirmation query text; values may be percent-escaped or not, but a
    // "+" is a plus in either (receipts are Base64). The receipt (`t-order`) is the store's
    // record of the purchase; its product ("<prefix>.<N>coin") gives the coins credited.
    nlohmann::json confirm(const std::string& body);
    // The coins of a receipt's product; 0 for a receipt that is no store record of a coin product.
    static long long receiptCoins(const std::string& receipt, std::string* transactionId = nullptr);

private:
    nlohmann::json payUrl(const FormFields& query);
    std::string nextOrderNumber();
    // `auth` and `key` of an order query; the key of a confirmation also covers order and t-order.
    bool signedWell(const FormFields& query, bool confirmation) const;

    const SharedConstants m_constants;
    Wallets& m_wallets;
    std::mutex m_mutex;
    long long m_issued = 0;
    std::set<std::string> m_cardOrders;
    std::set<std::string> m_storeOrders;
    std::set<std::string> m_confirmedStoreOrders;
    std::set<std::string> m_creditedTransactions;
};

} // namespace lumora
