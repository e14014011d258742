#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

// An authorisation kept in the user defaults under `key`: the token under "AccessTokenKey", its
// expiry (seconds since 1970) under "ExpirationDateKey" and the account id under `idKey`.
namespace PlatformAuthRecord {

struct Authorisation {
    std::string token;
    double expirationDate = 0;
    std::string id;
};

// The record when its token and id are texts of at least one character and it has an expiry.
// The expiry itself is not compared with the clock: the service says when a token has gone.
std::optional<Authorisation> usable(const std::string& key, const std::string& idKey);
// Writes the record and synchronises the defaults.
void store(const std::string& key, const nlohmann::json& record);
// The record written at a log-out: empty texts under "AccesstokenKey" (so it never passes
// `usable`) and `idKey`, plus `extraKeys`, and the expiry set to now.
void storeCleared(const std::string& key, const std::string& idKey,
                  std::initializer_list<const char*> extraKeys = {});
// True for nothing, a null, a value that is not a text, or an empty text.
bool isNil(const nlohmann::json* value);

} // namespace PlatformAuthRecord
