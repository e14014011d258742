#pragma once
#include <optional>
#include <string>

// What the statistics records say of the device and its network.
class DeviceHelper {
public:
    // This device has no telephony: neither answers anything.
    static std::optional<std::string> getImei();
    static std::optional<std::string> getImsi();

    // The SIM carrier's mobile country and network codes.
    struct Carrier {
        std::string mobileCountryCode;
        std::string mobileNetworkCode;
    };
    // A machine without a SIM has no carrier; tests set one.
    static std::optional<Carrier> carrier();
    static void setCarrier(std::optional<Carrier> carrier);

    // The `machine` field of uname, "" when it cannot be read.
    static std::string machine();
    // The first preferred language: the "AppleLanguages" preference when it holds one, else the
    // language of the locale environment ("zh_CN.UTF-8" -> "zh-CN"), else "en".
    static std::string preferredLanguage();
    // "WIFI" while the Wi-Fi interface has an IPv4 address, else "2G/3G".
    static std::string networkType();
};
