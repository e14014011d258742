#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

// An authorisation kept in the user defaults under `key`: the token, its expiry (seconds since
// 1970) and the account id under `idKey`. A record whose token or id is empty, missing or no
// text, or whose expiry has passed, is unusable.
namespace PlatformAuthRecord {

// The account id of a usable record, or nothing.
std::optional<std::string> usableId(const std::string& key, const std::string& idKey);
void store(const std::string& key, const nlohmann::json& record);

} // namespace PlatformAuthRecord
