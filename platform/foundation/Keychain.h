#pragma once
#include <optional>
#include <string>

namespace lumora {

// The keychain stand-in: generic-password items by service and account, kept in a file
// under the app home that only the user may read (0600).
class Keychain {
public:
    static std::optional<std::string> password(const std::string& service, const std::string& account);
    // Stores a new item; false when one exists already or the item cannot be stored.
    static bool addPassword(const std::string& password, const std::string& service, const std::string& account);
    // Stores or replaces the item; false when it cannot be stored.
    static bool setPassword(const std::string& password, const std::string& service, const std::string& account);
    static bool deletePassword(const std::string& service, const std::string& account);
};

} // namespace lumora
