#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct ifaddrs;

// Network and device facts used by the statistics and the screens. This system has no Wi-Fi
// facility, so the network name is never known.
namespace WiFi {

// The IPv4 address of the first interface named "en0" that has one and is not a loopback.
std::optional<std::string> getWiFiIPAddress();
std::optional<std::string> ipv4AddressOf(const ifaddrs* interfaces, std::string_view name);

std::optional<std::string> getDeviceSSID();

// The text before its last "-"; nothing for a text without one.
std::optional<std::string> getDeviceName(std::string_view text);

// The text read as a date with the pattern; nothing when it does not match.
std::optional<std::chrono::system_clock::time_point> dateWithFormate(std::string_view text, std::string_view format);

} // namespace WiFi
