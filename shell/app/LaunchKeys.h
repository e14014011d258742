#pragma once
#include "shell/ui/LaunchCount.h"

// The user-defaults keys and the notification of the launch and the push messages.
namespace LaunchKeys {

// The last push payload, read by the home list's push bar.
inline constexpr const char* IOSLatestMessage = "IOSLatestMessage";
// Set by the first-launch guide once it has been seen.
inline constexpr const char* everLaunched = "everLaunched";
// The version of the last launch, and how many launches that version has had.
inline constexpr const char* currentVersion = "currentVersion";
inline constexpr const char* launchCount = LaunchCount::key;
// Posted (without an object) when a push payload arrives while the client runs.
inline constexpr const char* ReceiveIOSPushMessage = "ReceiveIOSPushMessage";

} // namespace LaunchKeys
