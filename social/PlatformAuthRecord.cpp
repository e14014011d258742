/*
 * Reads, writes and blanks authorisation records in the user defaults, one under each key. A
 * reader gets a copy only when the token, the id and an expiry are all present. Writers replace
 * the whole record, so a log-out leaves no field of the former one behind.
 */
#include "social/PlatformAuthRecord.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace PlatformAuthRecord {

bool isNil(const nlohmann::json* value) { return !value || !value->is_string() || value->get_ref<const std::string&>().empty(); }

std::optional<Authorisation> usable(const std::string& key, const std::string& idKey)
{
    auto record = lumora::UserDefaults::standardUserDefaults().objectForKey(key);
    if (!record || !record->is_object())
        return std::nullopt;
    auto field = [&](const std::string& name) -> const nlohmann::json* {
        auto it = record->find(name);
        return it == record->end() ? nullptr : &*it;
    };
    const nlohmann::json* token = field("AccessTokenKey");
    const nlohmann::json* id = field(idKey);
    const nlohmann::json* expiry = field("ExpirationDateKey");
    // isNil guards the get calls below: past this line the token and the id are non-empty strings.
    if (isNil(token) || isNil(id) || !expiry || expiry->is_null())
        return std::nullopt;
    // An expiry that is present but not a number, such as a text, is returned as 0 rather than
    // refusing the record.
    return Authorisation{token->get<std::string>(), expiry->is_number() ? expiry->get<double>() : 0,
                         id->get<std::string>()};
}

void store(const std::string& key, const nlohmann::json& record)
{
    auto& defaults = lumora::UserDefaults::standardUserDefaults();
    defaults.setObject(record, key);
    defaults.synchronize();
}

void storeCleared(const std::string& key, const std::string& idKey, std::initializer_list<const char*> extraKeys)
{
    nlohmann::json record = {{"AccesstokenKey", ""},
                             {"ExpirationDateKey", lumora::Clock::timeIntervalSince1970()},
                             {idKey, ""}};
    for (const char* extra : extraKeys)
        record[extra] = "";
    store(key, record);
}

} // namespace PlatformAuthRecord
