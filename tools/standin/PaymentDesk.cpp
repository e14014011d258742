/*
 * Plays the payment service for web orders (Alipay, UnionPay, phone cards) and for store
 * purchases. A web order is issued by payUrl and credited by settleLocked, reached through settle,
 * through enough polls of rechargeResult, or through settleCheckedCards once a card's time is up.
 * A store purchase takes its number from order and is credited by confirm against a signed
 * receipt. The state is guarded by m_mutex and written to payments.json after changes. keepIn
 * reads it back and credits the wallets again, so setWallets has to come before it.
 */
#include "tools/standin/PaymentDesk.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/sdk/SKPaymentQueue.h"
#include "tools/standin/EnvelopeSignature.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace lumora {
namespace {

using nlohmann::json;

// The whole text must be a number: "5.0", "+5", " 5" and a value too large for int all give 0, as
// do "0" and "-3". Callers treat 0 as no valid amount.
int positiveAmount(const std::string& text)
{
    int amount = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    return error == std::errc() && end == text.data() + text.size() && amount > 0 ? amount : 0;
}

// Alipay and UnionPay buy 100 coins a yuan; a phone card 80 up to 50 yuan of face value, 85 above.
constexpr long long kServiceCoinsPerYuan = 100;
constexpr long long kCardLowFaceValue = 50;
constexpr long long kCardCoinsPerYuanLow = 80;
constexpr long long kCardCoinsPerYuanHigh = 85;

json paymentRefused(const char* message)
{
    return {{"status", 0}, {"error", message}};
}

// "a=b&c=d"; a value keeps every "=" after its first, and one that is no valid escape text
// stays as it came.
FormFields splitQuery(const std::string& text)
{
    FormFields fields;
    size_t start = 0;
    // The <= lets the last pair through and then ends the loop, as `start` becomes size + 1. Empty
    // pairs, as after a trailing "&", are dropped below.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        std::string pair = text.substr(start, end - start);
        size_t equals = pair.find('=');
        std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        // try_emplace keeps the first value of a repeated name. A pair without "=" gets an empty
        // value.
        if (!pair.empty())
            fields.try_emplace(pair.substr(0, equals), percentUnescape(value).value_or(value));
        start = end + 1;
    }
    return fields;
}

} // namespace

PaymentDesk::PaymentDesk(SharedConstants constants)
    : m_constants(std::move(constants))
{
}

json PaymentDesk::webRootAction(const FormFields& query)
{
    std::string action = fieldValue(query, "action");
    if (action == "getMobilePayUrl")
        return payUrl(query);
    if (action == "getRechargeResult")
        return rechargeResult(fieldValue(query, "orderNum"));
    return paymentRefused("未知的操作");
}

json PaymentDesk::payUrl(const FormFields& query)
{
    int amount = positiveAmount(fieldValue(query, "amount"));
    if (fieldValue(query, "userId").empty() || amount == 0)
        return paymentRefused("充值参数错误");
    std::string payType = fieldValue(query, "payType");
    if (payType == "30") {
        std::string orderNumber = issueWebOrder(fieldValue(query, "userId"), amount * kServiceCoinsPerYuan);
        return {{"status", 1},
                {"actionUrl", "out_trade_no=" + orderNumber + "&subject=星币充值&total_fee=" +
                                  std::to_string(amount) + "&coins=" + std::to_string(amount * 100)}};
    }
    if (payType == "35") {
        std::string cardType = fieldValue(query, "cardType");
        if (cardType != "00" && cardType != "01")
            return paymentRefused("不支持的银行卡类型");
        return {{"status", 1}, {"tn", issueWebOrder(fieldValue(query, "userId"), amount * kServiceCoinsPerYuan)}};
    }
    if (payType == "28") {
        const std::string cardNo = fieldValue(query, "cardNo");
        if (cardNo.empty() || fieldValue(query, "cardPwd").empty())
            return paymentRefused("请输入正确的卡号和密码");
        if (cardNo.find_first_not_of("0123456789") != std::string::npos)
            return paymentRefused("充值卡序列号错误");
        {
            std::lock_guard lock(m_mutex);
            // insert both tests and marks the card under one lock, so two calls at once cannot
            // both use it. The card is spent when the order is issued, not when the coins arrive.
            // The block ends before issueWebOrder, which takes the mutex itself.
            if (!m_usedCards.insert(cardNo).second)
                return paymentRefused("该充值卡已被使用");
            saveKeptLocked();
        }
        // A card of 50 yuan gives 50 * 80 = 4000 coins and one of 100 yuan gives 100 * 85 = 8500.
        const long long coins = amount * (amount <= kCardLowFaceValue ? kCardCoinsPerYuanLow : kCardCoinsPerYuanHigh);
        return {{"status", 1}, {"orderNum", issueWebOrder(fieldValue(query, "userId"), coins, true)}};
    }
    return paymentRefused("不支持的支付方式");
}

json PaymentDesk::order(const FormFields& query)
{
    const std::string user = fieldValue(query, "user");
    if (user.empty() || !signedWell(query, false))
        return {{"status", "-1"}};
    // nextOrderNumber takes m_mutex itself, so it runs before the lock here. The save below then
    // covers both the new order and the raised counter.
    std::string orderNumber = nextOrderNumber();
    std::lock_guard lock(m_mutex);
    m_storeOrders[orderNumber] = user;
    saveKeptLocked();
    return {{"status", "0"}, {"order", orderNumber}};
}

// "0" credited, "-3" an order or a store transaction redeemed before, "-1" a bad signature, a
// receipt the store did not sign, an order this desk never issued or issued to another user.
json PaymentDesk::confirm(const std::string& body)
{
    FormFields fields = splitQuery(body);
    if (!signedWell(fields, true))
        return {{"status", "-1"}};
    const std::string orderNumber = fieldValue(fields, "order");
    const std::string user = fieldValue(fields, "user");
    const auto receipt = readReceipt(fieldValue(fields, "t-order"));
    if (!receipt)
        return {{"status", "-1"}};
    std::lock_guard lock(m_mutex);
    // This test must precede the search for the order: a confirmed order has left m_storeOrders,
    // so a repeated confirmation would otherwise get "-1" instead of "-3".
    if (m_creditedTransactions.count(receipt->transactionId) || m_confirmedStoreOrders.count(orderNumber))
        return {{"status", "-3"}};
    // A confirmation without an order number skips this check, and the transaction id alone then
    // prevents a second credit.
    if (!orderNumber.empty()) {
        auto issued = m_storeOrders.find(orderNumber);
        if (issued == m_storeOrders.end() || issued->second != user)
            return {{"status", "-1"}};
        m_storeOrders.erase(issued);
        m_confirmedStoreOrders.insert(orderNumber);
    }
    m_creditedTransactions.insert(receipt->transactionId);
    // The credit is recorded even when no wallets are set, because keepIn replays this list after
    // a restart.
    m_storeCredits.push_back({user, receipt->coins});
    if (m_wallets)
        m_wallets->credit(user, receipt->coins);
    saveKeptLocked();
    return {{"status", "0"}};
}

// Decodes the Base64 receipt to JSON, checks its signature and reads the coins from the end of the
// product id. Any step that fails gives nothing, which confirm answers with "-1".
std::optional<PaymentDesk::StoreReceipt> PaymentDesk::readReceipt(const std::string& receipt)
{
    if (receipt.empty() || receipt.size() % 4 != 0)
        return std::nullopt;
    // Four characters decode to three bytes, padding included, so "QUI=" is reported as 3 bytes
    // and cut to 2 below.
    std::string bytes(receipt.size() / 4 * 3 + 1, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                 reinterpret_cast<const unsigned char*>(receipt.data()), static_cast<int>(receipt.size()));
    if (length < 0)
        return std::nullopt;
    // The decoder counts padding as bytes: drop one per "=".
    length -= static_cast<int>(receipt.size() - receipt.find_last_not_of('=') - 1);
    // A receipt of nothing but "=" would bring the length below zero; it becomes an empty text,
    // which then fails to parse.
    bytes.resize(static_cast<size_t>(std::max(length, 0)));
    // Parsing without exceptions yields a discarded value for bad text. That is no object, so each
    // `text` call returns "" and the receipt is refused.
    json record = json::parse(bytes, nullptr, false);
    auto text = [&](const char* key) {
        return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>()
                                                                                    : std::string();
    };
    const std::string id = text("transaction-id"), product = text("product-id");
    if (id.empty() || product.empty() || text("signature") != SKReceiptSignature(id, product))
        return std::nullopt;
    const size_t dot = product.rfind('.');
    // A product id ending in ".600coin" gives the suffix "600coin", with `digits` = 3 and "coin"
    // as the rest. A suffix with no leading digits, or with digits only, is refused.
    const std::string suffix = dot == std::string::npos ? product : product.substr(dot + 1);
    const size_t digits = suffix.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || suffix.substr(digits) != "coin")
        return std::nullopt;
    StoreReceipt read{id, 0};
    // A number too large for the field leaves `coins` at 0, which the next line refuses.
    std::from_chars(suffix.data(), suffix.data() + digits, read.coins);
    return read.coins > 0 ? std::optional(read) : std::nullopt;
}

// Call it once, after setWallets: each call adds the stored credits again, and without wallets
// they reach nobody. False means that the file exists but holds no JSON object.
bool PaymentDesk::keepIn(const std::filesystem::path& folder)
{
    std::lock_guard lock(m_mutex);
    // The path is set before reading, so a folder without the file is accepted and gets one at the
    // first save.
    m_keptFile = folder / "payments.json";
    auto bytes = readWholeFile(m_keptFile);
    if (!bytes)
        return true;
    json kept = json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!kept.is_object())
        return false;
    // Taking the larger value keeps the counter from going back, which would issue a number twice.
    m_issued = std::max(m_issued, kept.value("issued", 0LL));
    // items() refers to the json it is called on, so the lists live in named values for as long as
    // the loops run.
    const json orders = kept.value("orders", json::object()), confirmed = kept.value("confirmed", json::array()),
               transactions = kept.value("transactions", json::array()), credits = kept.value("credits", json::array());
    for (const auto& [order, owner] : orders.items())
        if (owner.is_string())
            m_storeOrders[order] = owner.get<std::string>();
    for (const auto& order : confirmed)
        if (order.is_string())
            m_confirmedStoreOrders.insert(order.get<std::string>());
    for (const auto& transaction : transactions)
        if (transaction.is_string())
            m_creditedTransactions.insert(transaction.get<std::string>());
    for (const auto& credit : credits) {
        if (!credit.is_object() || !credit.contains("user") || !credit["user"].is_string()
            || !credit.contains("coins") || !credit["coins"].is_number_integer())
            continue;
        m_storeCredits.push_back({credit["user"].get<std::string>(), credit["coins"].get<long long>()});
        if (m_wallets)
            m_wallets->credit(m_storeCredits.back().userId, m_storeCredits.back().coins);
    }
    readKeptWebOrdersLocked(kept);
    return true;
}

// The Alipay, UnionPay and phone-card orders with their state, and the cards used; a settled
// order's coins go to its payer's wallet again.
void PaymentDesk::readKeptWebOrdersLocked(const json& kept)
{
    const json orders = kept.value("webOrders", json::object()), cards = kept.value("usedCards", json::array());
    for (const auto& [number, order] : orders.items()) {
        if (!order.is_object() || !order.contains("user") || !order["user"].is_string() ||
            !order.contains("coins") || !order["coins"].is_number_integer())
            continue;
        WebOrder& restored = m_webOrders[number] = WebOrder{order["user"].get<std::string>(), order["coins"].get<long long>()};
        restored.polls = order.value("polls", json(0)).is_number_integer() ? order["polls"].get<int>() : 0;
        // Comparing as json makes a missing or non-boolean value count as false instead of
        // throwing.
        restored.settled = order.value("settled", json(false)) == true;
        restored.card = order.value("card", json(false)) == true;
        // A card's deadline is not stored, so an unsettled card order waits the full
        // kCardCheckTime again from the moment of loading.
        if (restored.settled && m_wallets)
            m_wallets->credit(restored.userId, restored.coins);
        else if (restored.card && !restored.settled)
            m_cardChecksEnd[number] = Clock::now() + kCardCheckTime;
    }
    for (const auto& card : cards)
        if (card.is_string())
            m_usedCards.insert(card.get<std::string>());
}

// Writes the whole state each time, with the caller holding the lock. Until keepIn has set a path
// it does nothing, and the desk lives in memory only.
void PaymentDesk::saveKeptLocked() const
{
    if (m_keptFile.empty())
        return;
    json credits = json::array();
    for (const auto& credit : m_storeCredits)
        credits.push_back({{"user", credit.userId}, {"coins", credit.coins}});
    json webOrders = json::object();
    for (const auto& [number, order] : m_webOrders)
        webOrders[number] = {{"user", order.userId}, {"coins", order.coins}, {"polls", order.polls}, {"settled", order.settled},
                            {"card", order.card}};
    const json kept{{"issued", m_issued},
                    {"orders", m_storeOrders},
                    {"confirmed", m_confirmedStoreOrders},
                    {"transactions", m_creditedTransactions},
                    {"credits", credits},
                    {"webOrders", webOrders},
                    {"usedCards", m_usedCards}};
    writeFileAtomically(m_keptFile, kept.dump());
}

void PaymentDesk::setWallets(Wallets* wallets)
{
    std::lock_guard lock(m_mutex);
    m_wallets = wallets;
}

// Sets how many polls of rechargeResult settle a card order. With 0 neither polls nor elapsed time
// credit a card, and only settle does.
void PaymentDesk::setCardChecksBeforeCredit(int polls)
{
    std::lock_guard lock(m_mutex);
    m_cardChecks = polls;
}

// The coins are fixed here, when the order is issued; settling later pays this amount. Only card
// orders get a deadline for settleCheckedCards.
std::string PaymentDesk::issueWebOrder(const std::string& userId, long long coins, bool card)
{
    std::string orderNumber = nextOrderNumber();
    std::lock_guard lock(m_mutex);
    m_webOrders[orderNumber] = WebOrder{userId, coins, 0, false, card};
    if (card)
        m_cardChecksEnd[orderNumber] = Clock::now() + kCardCheckTime;
    saveKeptLocked();
    return orderNumber;
}

// Credits card orders whose check time has run out, however few polls came in.
void PaymentDesk::settleCheckedCards()
{
    std::lock_guard lock(m_mutex);
    if (m_cardChecks == 0)
        return;
    const auto now = Clock::now();
    for (auto it = m_cardChecksEnd.begin(); it != m_cardChecksEnd.end();) {
        auto order = m_webOrders.find(it->first);
        // An order already settled by a poll or by settle only loses its deadline here.
        if (order == m_webOrders.end() || order->second.settled)
            it = m_cardChecksEnd.erase(it);
        else if (it->second <= now) {
            settleLocked(order->second);
            // erase returns the next element, which keeps the loop valid while entries are
            // removed.
            it = m_cardChecksEnd.erase(it);
        } else
            ++it;
    }
}

// False for an unknown order and for one settled before, so a repeated call credits nothing.
bool PaymentDesk::settle(const std::string& orderNumber)
{
    std::lock_guard lock(m_mutex);
    auto found = m_webOrders.find(orderNumber);
    return found != m_webOrders.end() && settleLocked(found->second);
}

// The flag is tested and set under the caller's lock, so whichever of the ways to settle comes
// first pays, and the others find the order settled.
bool PaymentDesk::settleLocked(WebOrder& order)
{
    if (order.settled)
        return false;
    order.settled = true;
    if (m_wallets)
        m_wallets->credit(order.userId, order.coins);
    saveKeptLocked();
    return true;
}

json PaymentDesk::rechargeResult(const std::string& orderNumber)
{
    std::lock_guard lock(m_mutex);
    auto found = m_webOrders.find(orderNumber);
    if (found == m_webOrders.end())
        return paymentRefused("订单不存在");
    // With m_cardChecks = 3 the first two polls of a card order answer "in progress"; the third
    // raises `polls` to 3, settles the order and already answers status 1. The conditions stop at
    // the first false one, so polls of other orders are not counted. The else branch saves the
    // raised count.
    WebOrder& order = found->second;
    // Only a phone card's operator answers on a poll; Alipay and UnionPay orders wait for settle().
    if (!order.settled && order.card && m_cardChecks > 0 && ++order.polls >= m_cardChecks)
        settleLocked(order);
    else
        saveKeptLocked();
    return order.settled ? json{{"status", 1}} : json{{"status", 0}, {"error", "充值处理中"}};
}

// Recomputes the two signature fields from the request. `auth` is the first six hex digits of an
// MD5 over the device, user, channel, constant and time bucket; `key` is a full MD5 that also
// takes in `auth`. Fields are joined without separators, so their order must match the sender's.
bool PaymentDesk::signedWell(const FormFields& query, bool confirmation) const
{
    std::string ts = fieldValue(query, "ts");
    long long seconds = 0;
    auto [end, error] = std::from_chars(ts.data(), ts.data() + ts.size(), seconds);
    // Without a configured constant every request is refused, as is a `ts` that is not a whole
    // number from end to end.
    if (m_constants.orderConstant.empty() || error != std::errc() || end != ts.data() + ts.size())
        return false;
    // Rounding puts nearby times in one bucket: with a factor of 0.01, 1000 and 1040 would both
    // give 10.
    std::string bucket = std::to_string(std::llround(static_cast<double>(seconds) * m_constants.orderTimeFactor));
    std::string signer = fieldValue(query, "device") + fieldValue(query, "user") + fieldValue(query, "channel");
    std::string auth = envelope::md5Hex(signer + m_constants.orderConstant + bucket).substr(0, 6);
    if (fieldValue(query, "auth") != auth)
        return false;
    // The order number and receipt join only after `auth` is computed, so `key` alone covers them.
    if (confirmation)
        signer += fieldValue(query, "order") + fieldValue(query, "t-order");
    return fieldValue(query, "key") == envelope::md5Hex(signer + auth + m_constants.orderConstant);
}

// Web and store orders share this counter, so no number occurs in both tables. It takes the lock
// itself, and callers must not hold it yet.
std::string PaymentDesk::nextOrderNumber()
{
    std::lock_guard lock(m_mutex);
    char number[24];
    // The 42nd number is "LM00000000000042"; even the largest long long fits in the 24 characters.
    std::snprintf(number, sizeof number, "LM%014lld", ++m_issued);
    return number;
}

} // namespace lumora
