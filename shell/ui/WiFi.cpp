/*
 * Looks up the device's IPv4 address in the system's interface list and keeps a few small text and
 * date helpers beside it.
 */
#include "shell/ui/WiFi.h"

#include "platform/foundation/DateFormat.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace WiFi {

std::optional<std::string> ipv4AddressOf(const ifaddrs* interfaces, std::string_view name)
{
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        // An interface has one entry for each of its addresses, and an entry may have no address
        // at all, so the walk goes on past entries that do not fit.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        if (!i->ifa_name || name != i->ifa_name)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            return std::string(text);
    }
    return std::nullopt;
}

std::optional<std::string> getWiFiIPAddress()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return std::nullopt;
    // The address comes back as a string of its own, so the list can be freed before returning.
    auto address = ipv4AddressOf(interfaces, "en0");
    freeifaddrs(interfaces);
    return address;
}

std::optional<std::string> getDeviceSSID()
{
    return std::nullopt;
}

std::optional<std::string> getDeviceName(std::string_view text)
{
    // "a-b-c" gives "a-b", while "-c" gives an empty text, not nullopt.
    const size_t dash = text.rfind('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    return std::string(text.substr(0, dash));
}

std::optional<std::chrono::system_clock::time_point> dateWithFormate(std::string_view text, std::string_view format)
{
    return lumora::parseDate(text, format);
}

} // namespace WiFi
