#pragma once
#include "platform/foundation/Error.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumora {

// Kinds of alert a registration asks for; the launch asks for all three (7).
enum PushNotificationType { PushNotificationTypeBadge = 1, PushNotificationTypeSound = 2, PushNotificationTypeAlert = 4 };

// The push-notification service's SDK: registration, set-up with the launch options, tags, an
// alias per user, the device token and incoming payloads. Every call is kept so that tests can
// read what the client asked; the service itself is not reached. The system's side answers the
// application's delegate as the phone does: a registration with the device token (or an error)
// on a later turn of the main loop, a pushed message when one is received.
class PushService {
public:
    static void registerForRemoteNotificationTypes(int types);
    // A message pushed while the application runs: handed to its delegate now.
    static void receiveRemoteNotification(const nlohmann::json& payload);
    static void setupWithOption(const nlohmann::json& launchOptions);
    // Tags the service accepts: 1 to 40 bytes, no whitespace, no control characters, no ",".
    static std::set<std::string> filterValidTags(const std::set<std::string>& tags);
    static void setTags(const std::set<std::string>& tags);
    // An empty alias clears the device's alias.
    static void setAlias(const std::string& alias);
    static void registerDeviceToken(const std::vector<uint8_t>& token);
    static void handleRemoteNotification(const nlohmann::json& payload);
    // The SDK's own identifier of this installation: 40 lower-case hex digits, kept in the app
    // home so that it stays the same from launch to launch.
    static std::string openUDID();

    // Registrations fail with this error from now on (none: they succeed).
    static void setRegistrationError(std::optional<Error> error);
    // The token the system gives this device: the bytes of openUDID().
    static std::vector<uint8_t> systemDeviceToken();

    // What the client asked, for tests.
    static int registeredTypes();
    static const nlohmann::json& launchOptions();
    static const std::set<std::string>& tags();
    static const std::string& alias();
    // Hex text of the last token handed over ("" before any).
    static std::string deviceToken();
    static const std::vector<nlohmann::json>& handledNotifications();
    static void reset();
};

} // namespace lumora
