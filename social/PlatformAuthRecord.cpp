#include "social/PlatformAuthRecord.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace PlatformAuthRecord {
namespace {

constexpr const char* kTokenKey = "AccessTokenKey";
constexpr const char* kExpiryKey = "ExpirationDateKey";

std::string text(const nlohmann::json& record, const std::string& key)
{
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::optional<std::string> usableId(const std::string& key, const std::string& idKey)
{
    auto record = lumora::UserDefaults::standardUserDefaults().objectForKey(key);
    if (!record || !record->is_object())
        return std::nullopt;
    const auto expiry = record->find(kExpiryKey);
    const bool current = expiry != record->end() && expiry->is_number() &&
                         expiry->get<double>() > lumora::Clock::timeIntervalSince1970();
    const std::string id = text(*record, idKey);
    if (text(*record, kTokenKey).empty() || id.empty() || !current)
        return std::nullopt;
    return id;
}

void store(const std::string& key, const nlohmann::json& record)
{
    auto& defaults = lumora::UserDefaults::standardUserDefaults();
    defaults.setObject(record, key);
    defaults.synchronize();
}

} // namespace PlatformAuthRecord
