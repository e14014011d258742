/*
 * Judges the network from the system's interface list, without sending anything, unless a status
 * forced through setOverride takes precedence.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>

namespace lumora {

namespace {

// -1: no override; otherwise the forced NetworkStatus.
std::atomic<int> g_override{-1};

bool anyInterfaceUp()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        // An interface that is running but has neither an IPv4 nor an IPv6 address does not count;
        // the first one that has ends the loop.
        up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

} // namespace

NetworkStatus Reachability::currentReachabilityStatus()
{
    int forced = g_override.load();
    // Zero is a forced NotReachable, so it counts as an override too.
    if (forced >= 0)
        return static_cast<NetworkStatus>(forced);
    return anyInterfaceUp() ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

void Reachability::setOverride(std::optional<NetworkStatus> status)
{
    g_override = status ? static_cast<int>(*status) : -1;
}

} // namespace lumora
