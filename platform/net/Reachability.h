#pragma once
#include <optional>

namespace lumora {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// The network reachability monitor, asked synchronously before requests.
class Reachability {
public:
    // Reachable via Wi-Fi when any network interface other than loopback is up; tests force a
    // status with setOverride.
    static NetworkStatus currentReachabilityStatus();
    static bool isReachable() { return currentReachabilityStatus() != NetworkStatus::NotReachable; }

    // A status that replaces the real check until reset with std::nullopt.
    static void setOverride(std::optional<NetworkStatus> status);
};

} // namespace lumora
