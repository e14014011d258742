#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>

// The user-defaults key of the last remote notification, and the notification that a new one
// arrived while running.
inline constexpr const char* kIOSLatestMessage = "IOSLatestMessage";
inline constexpr const char* kReceiveIOSPushMessage = "ReceiveIOSPushMessage";

namespace PushPayload {

// The text a notice shows: its `aps` → `alert` when that is text, or the alert's `body` when
// the alert is a dictionary with a text body; empty for anything else.
std::string alertText(const nlohmann::json& payload);

} // namespace PushPayload
