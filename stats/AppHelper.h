#pragma once
#include <string>

class AppHelper {
public:
    // The device id kept in the keychain item of service "RADOzozu" and the app key as account.
    // A missing or empty item is answered with the device identifier store's value, which is
    // stored as the item unless one exists already; "" when the store has no identifier.
    static std::string getLMSUDIDForAppName(const std::string& appKey);

    static constexpr const char* kKeychainService = "RADOzozu";
};
