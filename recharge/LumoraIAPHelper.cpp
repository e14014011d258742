#include "recharge/LumoraIAPHelper.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/LumoraAppHttpClient.h"
#include "service/PaidSendEvidence.h"
#include "service/UserInfo.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

using namespace lumora;

namespace {

std::optional<std::string> iapPresent(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// `status` of a JSON object reply (a number read as its decimal text); nothing otherwise.
std::optional<std::string> iapReplyStatus(const std::vector<uint8_t>& body)
{
    auto reply = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!reply.is_object())
        return std::nullopt;
    return jsonText(reply, "status");
}

bool iapFinalStatus(const std::optional<std::string>& status)
{
    static const std::array<const char*, 5> kFinal = {"0", "-1", "-3", "-5", "-7"};
    return status && std::any_of(kFinal.begin(), kFinal.end(), [&](const char* final) { return *status == final; });
}

int iapResultCode(const std::string& status)
{
    if (status == "0")
        return IAPResultPurchased;
    if (status == "-1")
        return IAPResultIllegal;
    return IAPResultRepeatPurchased;
}

NotificationObject iapTransactionObject(const IAPHelper::Transaction& transaction)
{
    return transaction ? NotificationObject(transaction) : NotificationObject();
}

IAPHelper::Transaction iapQueuedPurchase(const std::string& identifier)
{
    for (const auto& transaction : SKPaymentQueue::defaultQueue().transactions())
        if (transaction->transactionIdentifier() == identifier
            && transaction->transactionState() == SKPaymentTransactionState::Purchased)
            return transaction;
    return nullptr;
}

std::set<std::string> iapProductSet()
{
    std::set<std::string> identifiers;
    for (const auto& suffix : LumoraIAPHelper::productSuffixes())
        identifiers.insert(LumoraIAPHelper::productIdentifier(suffix));
    return identifiers;
}

// A stored dictionary; a value of another type is kept aside under "<key>.damaged" (so that no
// purchase it may describe is dropped unseen) and counts as empty.
nlohmann::json iapStoredDictionary(const char* key)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    auto stored = defaults.objectForKey(key);
    if (!stored || stored->is_object())
        return stored ? *stored : nlohmann::json::object();
    Log::write(std::string("the stored ") + key + " is damaged; kept as " + key + ".damaged");
    defaults.setObject(*stored, std::string(key) + ".damaged");
    defaults.removeObjectForKey(key);
    defaults.synchronize();
    return nlohmann::json::object();
}

// Both stores change together, in one write; false when the disk refused it (it is tried again).
bool iapSaveStores(const nlohmann::json& pending, const nlohmann::json& awaiting)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(pending, udTransactionShouldUpdatefromSeverList);
    defaults.setObject(awaiting, udOrdersAwaitingPayment);
    return defaults.synchronize();
}

} // namespace

const std::vector<std::string>& LumoraIAPHelper::productSuffixes()
{
    static const std::vector<std::string> suffixes = {"400coin",  "800coin",   "2000coin",  "4000coin",
                                                      "7200coin", "13200coin", "19200coin", "39200coin"};
    return suffixes;
}

// The configured prefix may carry the joining dot already.
std::string LumoraIAPHelper::productIdentifier(const std::string& suffix)
{
    std::string prefix = ClientConfig::productIdPrefix();
    if (!prefix.empty() && prefix.back() != '.')
        prefix += '.';
    return prefix + suffix;
}

const std::shared_ptr<LumoraIAPHelper>& LumoraIAPHelper::shareHelper()
{
    // Never destroyed: the store's panels may still ask for it at exit.
    static const auto* helper = new std::shared_ptr<LumoraIAPHelper>(std::make_shared<LumoraIAPHelper>());
    return *helper;
}

LumoraIAPHelper::LumoraIAPHelper()
    : IAPHelper(iapProductSet())
{
}

nlohmann::json LumoraIAPHelper::pendingStore() { return iapStoredDictionary(udTransactionShouldUpdatefromSeverList); }

bool LumoraIAPHelper::hasRestoreTransaction() const { return !pendingStore().empty(); }

bool LumoraIAPHelper::rememberAwaitingOrder(const std::string& order, const std::string& product, const Payer& payer)
{
    nlohmann::json awaiting = iapStoredDictionary(udOrdersAwaitingPayment);
    awaiting[order] = {{"product", product}, {"user", payer.userId}, {"halvane", payer.halvaneId}};
    if (iapSaveStores(pendingStore(), awaiting))
        return true;
    // Not paid, so not kept: the order is forgotten again.
    awaiting.erase(order);
    iapSaveStores(pendingStore(), awaiting);
    return false;
}

void LumoraIAPHelper::purchaseByProductIdentifier(const std::string& productIdentifier)
{
    {
        std::lock_guard lock(m_lock);
        if (isLoading())
            return;
        setIsLoading(true);
    }
    const auto& user = UserInfo::sharedInstance();
    const Payer payer{user.userId, user.halvaneId};
    const std::string url = HttpRequestMethod::packageGetOrder(iapPresent(payer.userId), iapPresent(payer.halvaneId));
    DispatchQueue::global()->async([this, url, productIdentifier, payer] {
        AppHttpRequest::httpSyncGetOrder(url, [&](const std::optional<std::vector<uint8_t>>& data,
                                                    const std::optional<Error>&) {
            if (data && iapReplyStatus(*data) == "0") {
                auto reply = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
                const std::string order = jsonTextOr(reply, "order");
                // The order and its payer are written before the payment exists; the payment
                // carries the order as its mark, so its transaction finds them again.
                DispatchQueue::main()->async([this, order, productIdentifier, payer] {
                    if (rememberAwaitingOrder(order, productIdentifier, payer))
                        purchaseStep(productIdentifier, order);
                    else
                        purchaseNotStarted(productIdentifier);
                });
                return;
            }
            DispatchQueue::main()->async([this] {
                transactionResultNotification(IAPResultOrderFailed, nullptr);
                setIsLoading(false);
            });
        });
    });
}

void LumoraIAPHelper::purchasingTransaction(const Transaction& transaction)
{
    NotificationCenter::defaultCenter().postNotificationName(ProductPurchasing, transaction);
}

void LumoraIAPHelper::failedTransaction(const Transaction& transaction)
{
    nlohmann::json awaiting = iapStoredDictionary(udOrdersAwaitingPayment);
    if (awaiting.erase(transaction->payment().applicationUsername))
        iapSaveStores(pendingStore(), awaiting);
    IAPHelper::failedTransaction(transaction);
}

std::optional<LumoraIAPHelper::Payer> LumoraIAPHelper::payerOf(const nlohmann::json& entry)
{
    auto userId = jsonText(entry, "user");
    if (!userId || userId->empty())
        return std::nullopt;
    return Payer{*userId, jsonTextOr(entry, "halvane")};
}

std::optional<nlohmann::json> LumoraIAPHelper::entryFor(const Transaction& transaction, nlohmann::json& awaiting)
{
    nlohmann::json store = pendingStore();
    auto found = store.find(transaction->transactionIdentifier());
    nlohmann::json entry = found != store.end() && found->is_object() ? *found : nlohmann::json::object();
    const std::string mark = transaction->payment().applicationUsername;
    if (auto order = awaiting.find(mark); !mark.empty() && order != awaiting.end() && order->is_object()) {
        entry = {{"user", jsonTextOr(*order, "user")}, {"halvane", jsonTextOr(*order, "halvane")}};
        if (!order.key().empty())
            entry["order"] = order.key();
        awaiting.erase(order);
    }
    if (!payerOf(entry)) {
        const auto& user = UserInfo::sharedInstance();
        if (!user.isLogin || user.userId.empty())
            return std::nullopt;
        entry["user"] = user.userId;
        entry["halvane"] = user.halvaneId;
    }
    return entry;
}

void LumoraIAPHelper::recordTransaction(const Transaction& transaction)
{
    // One confirmation at a time: the store may hand over several purchased transactions at
    // once (all those left unfinished by an earlier run); the others wait their turn.
    if (m_confirming) {
        const auto& id = transaction->transactionIdentifier();
        const bool known = id == m_confirmingKey
            || std::any_of(m_waiting.begin(), m_waiting.end(),
                           [&](const Transaction& waiting) { return waiting->transactionIdentifier() == id; });
        if (!known)
            m_waiting.push_back(transaction);
        return;
    }
    startConfirmation(transaction);
}

bool LumoraIAPHelper::startConfirmation(const Transaction& transaction)
{
    const std::string key = transaction->transactionIdentifier();
    const bool firstConfirmation = !pendingStore().contains(key);
    nlohmann::json awaiting = iapStoredDictionary(udOrdersAwaitingPayment);
    auto entry = entryFor(transaction, awaiting);
    if (!entry) {
        Log::write("purchase " + key + " waits for a login: its payer is unknown");
        m_waitingForALogin.insert(key);
        return false;
    }
    m_waitingForALogin.erase(key);
    const auto receiptBytes = transaction->transactionReceipt();
    const std::string receipt = encode(receiptBytes.data(), receiptBytes.size());
    if (!receipt.empty())
        (*entry)["receipt"] = receipt;
    nlohmann::json store = pendingStore();
    store[key] = *entry;
    iapSaveStores(store, awaiting);

    setIsLoading(true);
    NotificationCenter::defaultCenter().postNotificationName(UpdateServerBegin, transaction);
    m_currentTransaction = transaction;
    m_confirmingKey = key;
    confirm(*entry, receipt, firstConfirmation ? kConfirmTimeout : kPendingConfirmTimeout);
    return true;
}

void LumoraIAPHelper::confirmPurchasesWaitingForALogin()
{
    const std::set<std::string> waiting = m_waitingForALogin;
    for (const auto& id : waiting)
        if (auto transaction = iapQueuedPurchase(id))
            recordTransaction(transaction);
}

void LumoraIAPHelper::confirm(const nlohmann::json& entry, const std::string& receipt, std::chrono::seconds timeout)
{
    m_confirming = true;
    m_lastTimeout = timeout;
    const auto payer = payerOf(entry).value_or(Payer{});
    m_confirmingPayer = payer.userId;
    auto parts = HttpRequestMethod::packageConfirmOrder(iapPresent(payer.userId), iapPresent(payer.halvaneId),
                                                        jsonText(entry, "order"), iapPresent(receipt));
    HttpRequest request;
    request.method = "POST";
    for (const auto& [name, value] : parts) {
        if (name == "url")
            request.url = value;
        else if (name == "data")
            request.body.assign(value.begin(), value.end());
    }
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.timeout = timeout;
    request.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    const uint64_t connection = ++m_connection;
    m_confirmCredit = payer.userId.empty() ? std::nullopt : std::optional(paid_send_evidence::creditLeaves(payer.userId));
    LumoraAppHttpClient::sharedClient().enqueue(this, std::move(request), [this, connection](const HttpResult& result) {
        if (connection != m_connection)
            return;
        if (result.response.statusCode == 0)
            connectionDidFailWithError(result.error.value_or(Error{kURLErrorDomain, URLErrorUnknown, {}}));
        else
            connectionDidFinishLoading(result.response.body);
    });
}

double LumoraIAPHelper::coinsOf(const std::string& product)
{
    for (const std::string& suffix : productSuffixes())
        if (product == productIdentifier(suffix))
            return std::stod(suffix); // "2000coin": 2000 coins
    return 0;
}

void LumoraIAPHelper::tellResult(int code, const std::string& identity) const
{
    const auto& user = UserInfo::sharedInstance();
    if (user.isLogin && user.userId == m_confirmingPayer)
        transactionResultNotification(code, identity);
    else
        Log::write("purchase " + identity + " of user " + m_confirmingPayer + " settled with result " + std::to_string(code));
}

// Every answer is reported as it is, during a restore too: a refusal is never told as a credit.
void LumoraIAPHelper::connectionDidFinishLoading(const std::vector<uint8_t>& body)
{
    const auto status = iapReplyStatus(body);
    Transaction transaction = m_currentTransaction;
    const std::string key = m_confirmingKey;
    const bool final = iapFinalStatus(status);
    const int code = final ? iapResultCode(*status) : IAPResultShouldBeRestored;
    if (final) {
        if (transaction)
            SKPaymentQueue::defaultQueue().finishTransaction(transaction);
        nlohmann::json store = pendingStore();
        // The coins of a purchase are a known change of its payer's balance, whoever is logged in now.
        if (m_confirmCredit) {
            const bool credited = code == IAPResultPurchased && transaction && store.contains(key);
            paid_send_evidence::credited(*m_confirmCredit,
                                         credited ? coinsOf(transaction->payment().productIdentifier) : 0);
            m_confirmCredit.reset();
        }
        if (store.erase(key))
            iapSaveStores(store, iapStoredDictionary(udOrdersAwaitingPayment));
    }
    auto& center = NotificationCenter::defaultCenter();
    if (!m_currentRestoreIdentity) {
        tellResult(code, key);
        center.postNotificationName(UpdateServerEnd, iapTransactionObject(transaction));
        endConfirmation();
        return;
    }
    if (final) {
        nlohmann::json remaining = pendingStore();
        if (!remaining.empty()) {
            if (code == IAPResultPurchased)
                center.postNotificationName(ProductRestoredSucceedOnce, iapTransactionObject(transaction));
            else
                tellResult(code, key);
            m_currentRestoreIdentity = remaining.begin().key();
            m_confirming = false;
            restoreServiceWithContent(*m_currentRestoreIdentity);
            return;
        }
    }
    endRestore(code, key);
}

void LumoraIAPHelper::endRestore(int code, const std::string& key)
{
    setIsLoading(false);
    tellResult(code, key);
    NotificationCenter::defaultCenter().postNotificationName(UpdateServerEnd, iapTransactionObject(m_currentTransaction));
    m_currentRestoreIdentity.reset();
    endConfirmation();
}

// One alert for one failed confirmation, during a restore too.
void LumoraIAPHelper::connectionDidFailWithError(const Error& error)
{
    Log::write("connection failed: " + error.description());
    Transaction transaction = m_currentTransaction;
    NotificationCenter::defaultCenter().postNotificationName(UpdateServerEnd, iapTransactionObject(transaction));
    if (m_currentRestoreIdentity)
        tellResult(IAPResultShouldBeRestored, *m_currentRestoreIdentity);
    else if (transaction)
        tellResult(IAPResultShouldBeRestored, transaction->transactionIdentifier());
    m_currentRestoreIdentity.reset();
    endConfirmation();
}

// Clears the confirmation, then starts the next waiting purchase the queue still holds.
void LumoraIAPHelper::endConfirmation()
{
    m_confirming = false;
    m_currentTransaction.reset();
    m_confirmingKey.clear();
    m_confirmingPayer.clear();
    setIsLoading(false);
    while (!m_waiting.empty()) {
        Transaction next = m_waiting.front();
        m_waiting.pop_front();
        if (auto queued = iapQueuedPurchase(next->transactionIdentifier()); queued && startConfirmation(queued))
            return;
    }
}

bool LumoraIAPHelper::restoreAllPurchasedTransaction()
{
    std::lock_guard lock(m_lock);
    if (isLoading())
        return false;
    setIsLoading(true);
    nlohmann::json store = pendingStore();
    if (Reachability::isReachable() && !store.empty()) {
        m_currentRestoreIdentity = store.begin().key();
        restoreServiceWithContent(*m_currentRestoreIdentity);
        return true;
    }
    setIsLoading(false);
    return false;
}

// The pending purchase's own transaction is confirmed when the queue still holds it; when it
// does not (finished elsewhere, or the queue was lost), the stored order and receipt are sent.
// A purchase whose payer is unknown while nobody is logged in ends the restore undecided.
void LumoraIAPHelper::restoreServiceWithContent(const std::string& key)
{
    if (auto transaction = iapQueuedPurchase(key)) {
        if (!startConfirmation(transaction))
            endRestore(IAPResultShouldBeRestored, key);
        return;
    }
    nlohmann::json store = pendingStore();
    auto found = store.find(key);
    nlohmann::json entry = found != store.end() && found->is_object() ? *found : nlohmann::json::object();
    if (!payerOf(entry)) {
        const auto& user = UserInfo::sharedInstance();
        if (!user.isLogin || user.userId.empty())
            return endRestore(IAPResultShouldBeRestored, key);
        entry["user"] = user.userId;
        entry["halvane"] = user.halvaneId;
    }
    setIsLoading(true);
    NotificationCenter::defaultCenter().postNotificationName(UpdateServerBegin, nullptr);
    m_currentTransaction.reset();
    m_confirmingKey = key;
    confirm(entry, jsonTextOr(entry, "receipt"), kPendingConfirmTimeout);
}

std::string LumoraIAPHelper::encode(const uint8_t* bytes, size_t length)
{
    if (length == 0)
        return {};
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(length));
    text.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return text;
}

void LumoraIAPHelper::resetForNewRun()
{
    ++m_connection;
    m_confirming = false;
    m_currentTransaction.reset();
    m_confirmingKey.clear();
    m_confirmingPayer.clear();
    m_currentRestoreIdentity.reset();
    m_waiting.clear();
    m_waitingForALogin.clear();
    setIsLoading(false);
}
