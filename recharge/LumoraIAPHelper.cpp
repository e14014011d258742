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
    static const std::shared_ptr<LumoraIAPHelper> helper = std::make_shared<LumoraIAPHelper>();
    return helper;
}

LumoraIAPHelper::LumoraIAPHelper()
    : IAPHelper(iapProductSet())
{
}

nlohmann::json LumoraIAPHelper::pendingStore()
{
    auto store = UserDefaults::standardUserDefaults().objectForKey(udTransactionShouldUpdatefromSeverList);
    return store && store->is_object() ? *store : nlohmann::json::object();
}

void LumoraIAPHelper::savePendingStore(const nlohmann::json& store)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(store, udTransactionShouldUpdatefromSeverList);
    defaults.synchronize();
}

bool LumoraIAPHelper::hasRestoreTransaction() const { return !pendingStore().empty(); }

void LumoraIAPHelper::purchaseByProductIdentifier(const std::string& productIdentifier)
{
    {
        std::lock_guard lock(m_lock);
        if (isLoading())
            return;
        setIsLoading(true);
    }
    const auto& user = UserInfo::sharedInstance();
    const std::string url = HttpRequestMethod::packageGetOrder(iapPresent(user.userId), iapPresent(user.halvaneId));
    DispatchQueue::global()->async([this, url, productIdentifier] {
        AppHttpRequest::httpSyncGetRequest(url, [&](const std::optional<std::vector<uint8_t>>& data,
                                                    const std::optional<Error>&) {
            std::optional<std::string> order;
            if (data && iapReplyStatus(*data) == "0") {
                auto reply = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
                {
                    std::lock_guard lock(m_orderMutex);
                    m_currentOrderID = jsonText(reply, "order");
                }
                purchaseStep(productIdentifier);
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
    setIsLoading(true);
    NotificationCenter::defaultCenter().postNotificationName(UpdateServerBegin, transaction);
    m_currentTransaction = transaction;
    m_confirmingKey = transaction->transactionIdentifier();
    const auto receiptBytes = transaction->transactionReceipt();
    const std::string receipt = encode(receiptBytes.data(), receiptBytes.size());

    nlohmann::json store = pendingStore();
    if (auto entry = store.find(m_confirmingKey); entry != store.end() && entry->is_object()) {
        confirm(jsonText(*entry, "order"), receipt, kPendingConfirmTimeout);
        return;
    }
    std::optional<std::string> order;
    {
        std::lock_guard lock(m_orderMutex);
        order.swap(m_currentOrderID);
    }
    if (order) {
        nlohmann::json entry = nlohmann::json::object();
        if (!order->empty())
            entry["order"] = *order;
        if (!receipt.empty())
            entry["receipt"] = receipt;
        store[m_confirmingKey] = entry;
        savePendingStore(store);
    }
    confirm(order, receipt, kConfirmTimeout);
}

void LumoraIAPHelper::confirm(const std::optional<std::string>& order, const std::string& receipt,
                              std::chrono::seconds timeout)
{
    m_confirming = true;
    m_lastTimeout = timeout;
    const auto& user = UserInfo::sharedInstance();
    auto parts = HttpRequestMethod::packageConfirmOrder(iapPresent(user.userId), iapPresent(user.halvaneId), order,
                                                        iapPresent(receipt));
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
    LumoraAppHttpClient::sharedClient().enqueue(this, std::move(request), [this, connection](const HttpResult& result) {
        if (connection != m_connection)
            return;
        if (result.response.statusCode == 0)
            connectionDidFailWithError(result.error.value_or(Error{kURLErrorDomain, URLErrorUnknown, {}}));
        else
            connectionDidFinishLoading(result.response.body);
    });
}

void LumoraIAPHelper::connectionDidFinishLoading(const std::vector<uint8_t>& body)
{
    const auto status = iapReplyStatus(body);
    Transaction transaction = m_currentTransaction;
    const std::string key = m_confirmingKey;
    const bool final = iapFinalStatus(status);
    if (final) {
        if (transaction)
            SKPaymentQueue::defaultQueue().finishTransaction(transaction);
        nlohmann::json store = pendingStore();
        if (store.erase(key))
            savePendingStore(store);
    }
    auto& center = NotificationCenter::defaultCenter();
    if (!m_currentRestoreIdentity) {
        transactionResultNotification(final ? iapResultCode(*status) : IAPResultShouldBeRestored, key);
        center.postNotificationName(UpdateServerEnd, iapTransactionObject(transaction));
        endConfirmation();
        return;
    }
    if (final) {
        nlohmann::json remaining = pendingStore();
        if (!remaining.empty()) {
            center.postNotificationName(ProductRestoredSucceedOnce, iapTransactionObject(transaction));
            m_currentRestoreIdentity = remaining.begin().key();
            m_confirming = false;
            restoreServiceWithContent(*m_currentRestoreIdentity);
            return;
        }
    }
    setIsLoading(false);
    // Every final answer settles the pending purchase, so the restore reports it done.
    transactionResultNotification(final ? IAPResultPurchased : IAPResultShouldBeRestored, key);
    center.postNotificationName(UpdateServerEnd, iapTransactionObject(transaction));
    m_currentRestoreIdentity.reset();
    endConfirmation();
}

void LumoraIAPHelper::connectionDidFailWithError(const Error& error)
{
    Log::write("connection failed: " + error.description());
    Transaction transaction = m_currentTransaction;
    NotificationCenter::defaultCenter().postNotificationName(UpdateServerEnd, iapTransactionObject(transaction));
    if (transaction)
        transactionResultNotification(IAPResultShouldBeRestored, transaction->transactionIdentifier());
    if (m_currentRestoreIdentity)
        transactionResultNotification(IAPResultShouldBeRestored, *m_currentRestoreIdentity);
    m_currentRestoreIdentity.reset();
    endConfirmation();
}

// Clears the confirmation, then starts the next waiting purchase the queue still holds.
void LumoraIAPHelper::endConfirmation()
{
    m_confirming = false;
    m_currentTransaction.reset();
    m_confirmingKey.clear();
    setIsLoading(false);
    while (!m_waiting.empty()) {
        Transaction next = m_waiting.front();
        m_waiting.pop_front();
        if (auto queued = iapQueuedPurchase(next->transactionIdentifier())) {
            recordTransaction(queued);
            return;
        }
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
void LumoraIAPHelper::restoreServiceWithContent(const std::string& key)
{
    if (auto transaction = iapQueuedPurchase(key)) {
        recordTransaction(transaction);
        return;
    }
    nlohmann::json store = pendingStore();
    auto entry = store.find(key);
    const nlohmann::json stored = entry != store.end() && entry->is_object() ? *entry : nlohmann::json::object();
    setIsLoading(true);
    NotificationCenter::defaultCenter().postNotificationName(UpdateServerBegin, nullptr);
    m_currentTransaction.reset();
    m_confirmingKey = key;
    confirm(jsonText(stored, "order"), jsonTextOr(stored, "receipt"), kPendingConfirmTimeout);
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
    m_currentRestoreIdentity.reset();
    m_waiting.clear();
    {
        std::lock_guard lock(m_orderMutex);
        m_currentOrderID.reset();
    }
    setIsLoading(false);
}
